// Keying a pose set in the property panel: which properties "Set Key" keys. Plain logic.
#pragma once

#include <vector>

class GroupProperty;
class RangeProperty;

// The range properties the panel shows for a group, in its order: the group's own range
// properties and the channels of its colours (subgroups have a panel of their own).
std::vector<RangeProperty*> panelRangeProperties(GroupProperty* group);

// What "Set Key" keys: the shown properties that were changed in the panel since the last time
// change, in the panel's order; with none of them changed, the selected property, if any.
std::vector<RangeProperty*> setKeyTargets(const std::vector<RangeProperty*>& shown,
                                          const std::vector<const RangeProperty*>& changed,
                                          RangeProperty* selected);
