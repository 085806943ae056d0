/*
 * Tests the property objects and the listener dispatcher they notify through. A SignalDispatcher
 * calls its listeners in registration order with the user pointer given when each was added, and
 * removal drops only the first listener whose function matches. Setters on range, boolean, choice
 * and group properties notify on every call, even when the value is unchanged. Range values are
 * stored as given while boundedValue clamps them. An RGB property has three child ranges and
 * notifies a child before itself, and a group lists child pointers without owning them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "properties.h"

namespace {

// Records every notification as "<tag>:<sender name or address>".
struct Log {
    // Entries are appended in notification order, so comparing the whole vector checks the order
    // too.
    std::vector<std::string> calls;
};

void recordF(SignalDispatcher*, void* user, int code) {
    // The user pointer must point at a pair of log and tag; the entry reads "f:tag:code", so the
    // code passed to notify is checked as well.
    auto* p = static_cast<std::pair<Log*, const char*>*>(user);
    p->first->calls.push_back(std::string("f:") + p->second + ":" + std::to_string(code));
}
void recordG(SignalDispatcher*, void* user, int) {
    auto* p = static_cast<std::pair<Log*, const char*>*>(user);
    // Ignores the code; a different function lets removal by function tell its listener apart from
    // recordF's.
    p->first->calls.push_back(std::string("g:") + p->second);
}

}  // namespace

TEST(SignalDispatcher, NotifiesInRegistrationOrderAndRemovesFirstMatchOnly) {
    Log log;
    std::pair<Log*, const char*> u1{&log, "u1"}, u2{&log, "u2"}, u3{&log, "u3"};
    SignalDispatcher d;
    // Notifying with no listeners does nothing.
    d.notify(0);  // no listeners: nothing happens
    EXPECT_TRUE(log.calls.empty());

    d.addListener(recordF, &u1);
    d.addListener(recordG, &u2);
    d.addListener(recordF, &u3);
    d.notify(7);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"f:u1:7", "g:u2", "f:u3:7"}));

    log.calls.clear();
    // u1 and u3 both use recordF; removal stops at the first match, so only u1's listener goes and
    // u3 keeps being notified after u2.
    d.removeListener(recordF);
    d.notify(0);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"g:u2", "f:u3:0"}));

    d.removeListener(nullptr);  // no such pair: nothing changes
    // The count stays 2 because no registered listener has a null function.
    EXPECT_EQ(d.listenerCount(), 2);
}

TEST(Properties, NewPropertyIsUnboundLeafWithoutListeners) {
    RangeProperty r("r", 0, 1, 0.5f, 0.1f);
    BooleanProperty b("b", true);
    ChoiceProperty c("c", "a|b|c", 1);
    // -1 means no curve is bound.
    EXPECT_EQ(r.curveIndex(), -1);
    EXPECT_EQ(r.listenerCount(), 0);
    EXPECT_EQ(r.children(), nullptr);
    EXPECT_EQ(b.children(), nullptr);
    EXPECT_EQ(c.children(), nullptr);
    r.setCurveIndex(4);
    EXPECT_EQ(r.curveIndex(), 4);
}

TEST(Properties, SettersStoreUnclampedThenNotifyEvenWhenUnchanged) {
    Log log;
    std::pair<Log*, const char*> u{&log, "p"};
    RangeProperty r("r", 0, 1, 0.5f, 0.1f);
    float seen = 0;
    r.addListener([](SignalDispatcher* s, void* user,
                     int) { *static_cast<float*>(user) = static_cast<RangeProperty*>(s)->value(); },
                  &seen);
    r.setValue(3.5f);  // outside [min, max]: stored as given
    EXPECT_FLOAT_EQ(r.value(), 3.5f);
    EXPECT_FLOAT_EQ(seen, 3.5f);  // listener sees the new value

    BooleanProperty b("b", false);
    b.addListener(recordF, &u);
    // Setting the same value twice still notifies twice.
    b.setValue(false);
    b.setValue(false);
    EXPECT_EQ(log.calls.size(), 2u);

    ChoiceProperty c("c", "a|b", 0);
    c.addListener(recordF, &u);
    c.setValue(1);
    EXPECT_EQ(c.value(), 1);
    // log.calls is shared, so counts add up across properties: 2 after b, 3 after c and 4 after g.
    EXPECT_EQ(log.calls.size(), 3u);

    GroupProperty g("g");
    g.addListener(recordF, &u);
    g.setCollapsed(true);
    EXPECT_TRUE(g.collapsed());
    EXPECT_EQ(log.calls.size(), 4u);
}

// The stored value stays as given; the bounded one is what sizes memory and work.
TEST(Properties, BoundedValueStaysWithinTheRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value, bounded;
    } cases[] = {
        {2.5f, 2.5f},  {0.0f, 0.0f}, {5.0f, 5.0f}, {1e8f, 5.0f},
        {-3.0f, 0.0f}, {inf, 5.0f},  {-inf, 0.0f}, {std::nanf(""), 0.0f},
    };
    for (const auto& c : cases) {
        // The range is 0 to 5, so values below and above clamp to its ends.
        RangeProperty p("particle count (pc)", 0, 5, 5, 0.1f);
        p.setValue(c.value);
        // NaN bounds to the minimum 0, and each infinity to the nearer end.
        EXPECT_EQ(p.boundedValue(), c.bounded) << c.value;
    }
}

TEST(Properties, RGBSetColorNotifiesComponentsFirstThenTheColour) {
    Log log;
    std::pair<Log*, const char*> onColour{&log, "colour"}, onGreen{&log, "green"};
    RGBProperty rgb("Diffuse", 0.1f, 0.2f, 0.3f);
    rgb.addListener(recordF, &onColour);
    rgb.greenProperty().addListener(recordF, &onGreen);
    rgb.setColor(1, 0.5f, 0.25f);
    // The green component's listener runs before the colour's own listener.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"f:green:0", "f:colour:0"}));
    EXPECT_FLOAT_EQ(rgb.red(), 1);
    EXPECT_FLOAT_EQ(rgb.green(), 0.5f);
    EXPECT_FLOAT_EQ(rgb.blue(), 0.25f);

    auto* kids = rgb.children();
    ASSERT_NE(kids, nullptr);
    ASSERT_EQ(kids->size(), 3u);
    EXPECT_STREQ((*kids)[0]->name(), "Red");
    EXPECT_STREQ((*kids)[1]->name(), "Green");
    EXPECT_STREQ((*kids)[2]->name(), "Blue");
    auto* red = static_cast<RangeProperty*>((*kids)[0]);
    EXPECT_FLOAT_EQ(red->min(), 0);
    EXPECT_FLOAT_EQ(red->max(), 1);
    // Each component is a range from 0 to 1 stepping by 0.1.
    EXPECT_FLOAT_EQ(red->step(), 0.1f);
}

TEST(Properties, GroupKeepsOrderAndDoesNotOwnChildren) {
    RangeProperty a("a", 0, 1, 0, 0.1f), b("b", 0, 1, 0, 0.1f);
    {
        GroupProperty g("g");
        // add returns the group, so calls chain, and children keep insertion order.
        g.add(&a)->add(&b);
        ASSERT_EQ(g.children()->size(), 2u);
        EXPECT_EQ((*g.children())[0], &a);
        EXPECT_EQ((*g.children())[1], &b);
    }
    // The group is gone; its former children are intact.
    a.setValue(0.25f);
    EXPECT_FLOAT_EQ(a.value(), 0.25f);
    EXPECT_STREQ(b.name(), "b");
}
