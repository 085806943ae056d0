/*
 * Collects a group's RangeProperty children in panel order, looking one level into RGBProperty
 * children for their channels. From such a list, it picks the ones "Set Key" keys.
 */
#include "poseKeys.h"

#include <algorithm>

#include "properties.h"

std::vector<RangeProperty*> panelRangeProperties(GroupProperty* group) {
    std::vector<RangeProperty*> out;
    if (!group) return out;
    for (Property* p : *group->children()) {
        if (auto* range = dynamic_cast<RangeProperty*>(p)) {
            out.push_back(range);
        } else if (dynamic_cast<RGBProperty*>(p)) {
            for (Property* channel : *p->children())
                if (auto* r = dynamic_cast<RangeProperty*>(channel)) out.push_back(r);
        }
    }
    return out;
}

std::vector<RangeProperty*> setKeyTargets(const std::vector<RangeProperty*>& shown,
                                          const std::vector<const RangeProperty*>& changed,
                                          RangeProperty* selected) {
    std::vector<RangeProperty*> out;
    for (RangeProperty* p : shown)
        if (std::find(changed.begin(), changed.end(), p) != changed.end()) out.push_back(p);
    if (out.empty() && selected) out.push_back(selected);
    return out;
}
