// Which properties "Set Key" keys, and what the panel shows of a group.
#include <gtest/gtest.h>

#include "poseKeys.h"
#include "scene.h"

TEST(PoseKeys, PanelRangePropertiesAreTheGroupsOwnAndItsColourChannels) {
    Scene scene;
    const auto arm = panelRangeProperties(scene.arm.properties());
    ASSERT_EQ(arm.size(), 12u);
    EXPECT_EQ(arm.front(), &scene.arm.baseRotation);
    EXPECT_EQ(arm[1], &scene.arm.lowerTilt);
    // The scene's own group holds only groups: nothing of its own to key.
    EXPECT_TRUE(panelRangeProperties(scene.properties()).empty());
    EXPECT_TRUE(panelRangeProperties(nullptr).empty());
    // A light: its colours' channels in the panel's order, then its own range properties.
    const auto lightProperties = panelRangeProperties(scene.pointLight.properties());
    ASSERT_EQ(lightProperties.size(), 15u);
    EXPECT_STREQ(lightProperties[0]->name(), "Red");
    EXPECT_STREQ(lightProperties[9]->name(), "Light X");
}

TEST(PoseKeys, SetKeyTakesTheChangedShownPropertiesElseTheSelectedOne) {
    RangeProperty a("a", 0, 1, 0, 0.1f), b("b", 0, 1, 0, 0.1f), c("c", 0, 1, 0, 0.1f);
    RangeProperty elsewhere("elsewhere", 0, 1, 0, 0.1f), selected("selected", 0, 1, 0, 0.1f);
    const std::vector<RangeProperty*> shown = {&a, &b, &c};
    struct Case {
        const char* name;
        std::vector<const RangeProperty*> changed;
        RangeProperty* selected;
        std::vector<RangeProperty*> keyed;
    };
    const Case cases[] = {
        {"changed ones in the panel's order", {&c, &a}, &selected, {&a, &c}},
        {"changes of another group do not count", {&elsewhere}, &selected, {&selected}},
        {"mixed", {&elsewhere, &b}, &selected, {&b}},
        {"nothing changed: the selected property", {}, &selected, {&selected}},
        {"nothing changed, nothing selected", {}, nullptr, {}},
        {"the selected one is shown and unchanged", {&b}, &a, {&b}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(setKeyTargets(shown, k.changed, k.selected), k.keyed) << k.name;
}
