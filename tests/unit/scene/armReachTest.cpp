// The claw's reach and the picking of the arm's parts, against the drawing's own placements.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "armGeometry.h"
#include "armPick.h"
#include "armReach.h"
#include "drawState.h"

namespace {

float uniform(std::mt19937& random, const JointRange& r) {
    return std::uniform_real_distribution<float>(r.min, r.max)(random);
}

// A pose with every joint and length somewhere in its range.
ArmPose randomPose(std::mt19937& random) {
    ArmPose p;
    p.theta = uniform(random, THETA_RANGE);
    p.phi = uniform(random, PHI_RANGE);
    p.psi = uniform(random, PSI_RANGE);
    p.cr = uniform(random, CR_RANGE);
    p.h1 = uniform(random, {0.5f, 10});
    p.h2 = uniform(random, {1, 10});
    p.h3 = uniform(random, {1, 10});
    return p;
}

float distance(const Vec3& a, const Vec3& b) {
    return std::sqrt(dot(a - b, a - b));
}

// Turns of the turret are the same every 360 degrees.
float turnDifference(float a, float b) {
    return std::fabs(std::remainder(a - b, 360.0f));
}

void expectInRanges(const ArmPose& p, const std::string& what) {
    for (int j = 0; j < JOINT_COUNT; ++j) {
        EXPECT_GE(jointValue(p, j), jointRange(j).min) << what << " joint " << j;
        EXPECT_LE(jointValue(p, j), jointRange(j).max) << what << " joint " << j;
    }
}

void expectSameLengths(const ArmPose& a, const ArmPose& b, const std::string& what) {
    EXPECT_EQ(a.h1, b.h1) << what;
    EXPECT_EQ(a.h2, b.h2) << what;
    EXPECT_EQ(a.h3, b.h3) << what;
}

// The nearest tip of a coarse walk through every joint, for judging a nearest reach.
float coarseNearest(ArmPose p, const Vec3& target) {
    float best = 1e30f;
    for (float theta = -180; theta < 180; theta += 3)
        for (float phi = PHI_RANGE.min; phi <= PHI_RANGE.max; phi += 2)
            for (float psi = PSI_RANGE.min; psi <= PSI_RANGE.max; psi += 2) {
                p.theta = theta;
                p.phi = phi;
                p.psi = psi;
                best = std::min(best, distance(clawTipPosition(p), target));
            }
    return best;
}

}  // namespace

// ---- Reachable points ------------------------------------------------------------------

TEST(ArmReach, PointsMadeFromJointValuesInTheRangesAreReached) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 300; ++i) {
        const ArmPose made = randomPose(random);
        const Vec3 target = clawTipPosition(made);
        // Starting from elsewhere, with the claw rotation and the lengths of the pose made.
        ArmPose current = randomPose(random);
        current.cr = made.cr;
        current.h1 = made.h1;
        current.h2 = made.h2;
        current.h3 = made.h3;
        const std::string what = "pose " + std::to_string(i);
        const Reach reach = solveReach(current, target);
        EXPECT_TRUE(reach.reached) << what << " missed by " << reach.distance;
        EXPECT_LE(distance(clawTipPosition(reach.pose), target), 1e-4f) << what;
        EXPECT_NEAR(reach.distance, distance(clawTipPosition(reach.pose), target), 1e-6f);
        EXPECT_EQ(reach.pose.cr, made.cr) << what;
        expectSameLengths(reach.pose, made, what);
        expectInRanges(reach.pose, what);

        // Starting from the pose itself, the solver keeps it: no other pose that reaches too.
        const Reach same = solveReach(made, target);
        EXPECT_LT(turnDifference(same.pose.theta, made.theta), 1e-2f) << what;
        EXPECT_NEAR(same.pose.phi, made.phi, 1e-2f) << what;
        EXPECT_NEAR(same.pose.psi, made.psi, 1e-2f) << what;
    }
}

TEST(ArmReach, KeepingTheClawAngleTheClawRotationFollows) {
    std::mt19937 random(7);
    int reachedCount = 0;
    for (int i = 0; i < 200; ++i) {
        const ArmPose made = randomPose(random);
        const Vec3 target = clawTipPosition(made);
        ArmPose current = randomPose(random);
        current.h1 = made.h1;
        current.h2 = made.h2;
        current.h3 = made.h3;
        // The same angle to the floor as the pose made, with other joint values.
        current.cr = clawAngle(made) - current.phi - current.psi;
        const std::string what = "pose " + std::to_string(i);
        const Reach reach = solveReach(current, target, {true});
        EXPECT_TRUE(reach.reached) << what << " missed by " << reach.distance;
        expectInRanges(reach.pose, what);
        reachedCount += reach.reached;
        if (reach.reached) {
            EXPECT_LT(turnDifference(clawAngle(reach.pose), clawAngle(made)), 1e-3f) << what;
        }
    }
    EXPECT_EQ(reachedCount, 200);
}

// ---- The table of special points ---------------------------------------------------------

TEST(ArmReach, AxisEdgeAndUnreachablePoints) {
    const ArmPose start;  // the arm as it starts: theta 0, phi 55, psi 30, cr 0
    ArmPose atLimits = start;
    atLimits.phi = PHI_RANGE.max;
    atLimits.psi = PSI_RANGE.min;
    ArmPose folded = start;
    folded.phi = PHI_RANGE.min;
    folded.psi = PSI_RANGE.max;
    folded.theta = 120;
    // The furthest reach: the two segments in one line.
    ArmPose stretched = start;
    stretched.psi = static_cast<float>(std::atan2(3.0, -0.1) * 180 / M_PI -
                                       std::atan2(2.5 + 1.0, 0.5) * 180 / M_PI);
    stretched.phi = 60;
    const Vec3 far = clawTipPosition(stretched);
    const Vec3 shoulder = {0, 0.8f + 0.8f, 0};
    const Vec3 out = far - shoulder;
    const Vec3 beyond = far + out * (0.05f / std::sqrt(dot(out, out)));

    const struct {
        const char* name;
        Vec3 target;
        bool reached;
    } cases[] = {
        {"a pose with two joints at their limits", clawTipPosition(atLimits), true},
        {"a pose folded at the other limits", clawTipPosition(folded), true},
        {"the furthest reach", far, true},
        {"just beyond the furthest reach", beyond, false},
        {"on the base's axis", {0, 3, 0}, false},
        {"on the base's axis, high above", {0, 12, 0}, false},
        {"far out on the floor", {20, 0, 5}, false},
        {"under the floor, near", {1, -6, 1}, false},
        {"behind the turret's back, high", {-0.5f, 9, 0.3f}, false},
    };
    for (const auto& c : cases) {
        const Reach reach = solveReach(start, c.target);
        const float tipDistance = distance(clawTipPosition(reach.pose), c.target);
        EXPECT_EQ(reach.reached, c.reached) << c.name << ": distance " << reach.distance;
        EXPECT_NEAR(reach.distance, tipDistance, 1e-5f) << c.name;
        expectInRanges(reach.pose, c.name);
        EXPECT_EQ(reach.pose.cr, start.cr) << c.name;
        if (c.reached) {
            EXPECT_LE(tipDistance, 1e-4f) << c.name;
            continue;
        }
        EXPECT_GT(reach.distance, REACH_TOLERANCE) << c.name;
        // The nearest pose: no pose of a walk through the joints comes nearer, and no small turn
        // of a joint (within its range) brings the tip nearer.
        EXPECT_LE(reach.distance, coarseNearest(start, c.target) + 1e-5f) << c.name;
        for (int j = 0; j < JOINT_COUNT - 1; ++j)
            for (float step : {-0.01f, 0.01f}) {
                ArmPose moved = reach.pose;
                const float v = jointValue(moved, j) + step;
                if (v < jointRange(j).min || v > jointRange(j).max) continue;
                setJointValue(moved, j, v);
                EXPECT_GE(distance(clawTipPosition(moved), c.target), reach.distance - 1e-5f)
                    << c.name << ": joint " << j << " by " << step;
            }
    }
    // Just beyond the furthest reach, the arm stretches towards the point.
    EXPECT_NEAR(solveReach(start, beyond).distance, 0.05f, 1e-3f);
    // On the base's axis every turn of the turret is as near: it keeps its turn.
    EXPECT_EQ(solveReach(start, {0, 3, 0}).pose.theta, start.theta);
}

// ---- Continuity ---------------------------------------------------------------------------

TEST(ArmReach, ClosePointsAlongAPathNeverFlipTheArm) {
    const struct {
        const char* name;
        ArmPose from, to;
    } paths[] = {
        {"a sweep round the base",
         {-150, 40, 20, 10, 0.8f, 3, 2.5f},
         {150, 70, 90, 10, 0.8f, 3, 2.5f}},
        {"up and down near the body", {10, 90, 120, 60, 1.5f, 4, 3}, {40, 20, 5, 60, 1.5f, 4, 3}},
        {"long arms, small steps", {-30, 50, 60, -20, 0.5f, 9, 9}, {-10, 55, 70, -20, 0.5f, 9, 9}},
    };
    for (const auto& path : paths) {
        ArmPose current = path.from;
        constexpr int STEPS = 400;
        for (int i = 1; i <= STEPS; ++i) {
            const float f = static_cast<float>(i) / STEPS;
            ArmPose along = path.from;
            along.theta += f * (path.to.theta - path.from.theta);
            along.phi += f * (path.to.phi - path.from.phi);
            along.psi += f * (path.to.psi - path.from.psi);
            const Reach reach = solveReach(current, clawTipPosition(along));
            ASSERT_TRUE(reach.reached) << path.name << " step " << i;
            // Each step moves every joint by a small turn, as the path does.
            EXPECT_LT(turnDifference(reach.pose.theta, current.theta), 2.0f)
                << path.name << " step " << i;
            EXPECT_LT(std::fabs(reach.pose.phi - current.phi), 2.0f) << path.name << " " << i;
            EXPECT_LT(std::fabs(reach.pose.psi - current.psi), 2.0f) << path.name << " " << i;
            current = reach.pose;
        }
        EXPECT_NEAR(current.phi, path.to.phi, 1e-2f) << path.name;
        EXPECT_NEAR(current.psi, path.to.psi, 1e-2f) << path.name;
    }
}

// ---- Picking ------------------------------------------------------------------------------

TEST(ArmPick, ARayPicksTheNearestPartItMeets) {
    ArmPose turned;
    turned.theta = 90;
    // A point of a part, in its own frame, carried into the world as the drawing places it.
    const auto at = [](const ArmPose& p, int part, Vec3 local) {
        const Vec4 w = armPartMatrix(part, p) * Vec4(local.x, local.y, local.z, 1);
        return Vec3{w.x, w.y, w.z};
    };
    const ArmPose start;
    const Vec3 down = {0, -1, 0}, back = {0, 0, -1};
    const struct {
        const char* name;
        ArmPose pose;
        Vec3 aim;
        Vec3 direction;
        int part;
    } cases[] = {
        {"the base from the side", start, {0, 0.4f, 0}, {-1, 0, 0}, ARM_BASE},
        {"the turret from the side", start, {0, 1.2f, 0}, {-1, 0, 0}, ARM_TURRET},
        {"the lower arm from the front", start, at(start, ARM_LOWER_ARM, {0, 1.5f, 0}), back,
         ARM_LOWER_ARM},
        {"the upper arm from the front", start, at(start, ARM_UPPER_ARM, {0, 1.2f, 0}), back,
         ARM_UPPER_ARM},
        {"the claw from the front", start, at(start, ARM_CLAW, {0.3f, 0.3f, 0}), back, ARM_CLAW},
        {"the claw from above", start, at(start, ARM_CLAW, {0.2f, 0.1f, 0}), down, ARM_CLAW},
        {"the lower arm, turned with the turret",
         turned,
         at(turned, ARM_LOWER_ARM, {0, 1.5f, 0}),
         {-1, 0, 0},
         ARM_LOWER_ARM},
        {"where the lower arm was before the turn", turned, at(start, ARM_LOWER_ARM, {0, 1.5f, 0}),
         back, -1},
        {"beside the arm", start, {6, 3, 0}, back, -1},
    };
    for (const auto& c : cases) {
        const Ray ray = {c.aim - c.direction * 20, c.direction};
        const ArmPick pick = pickArmPart(c.pose, ray, MEDIUM);
        EXPECT_EQ(pick.part, c.part) << c.name << " (" << armPartName(pick.part) << ")";
        if (pick.part < 0) continue;
        // Where it meets the part lies on the ray, before the point aimed at inside it.
        EXPECT_LE(pick.along, 20.0f) << c.name;
        EXPECT_GT(pick.along, 18.0f) << c.name;
    }
}

TEST(ArmPick, ARayMeetsAPlaneFacingIt) {
    Vec3 hit;
    ASSERT_TRUE(rayPlane({{0, 0, 10}, {0, 0, -2}}, {1, 2, 3}, {0, 0, 1}, hit));
    EXPECT_FLOAT_EQ(hit.z, 3);
    EXPECT_FLOAT_EQ(hit.x, 0);
    EXPECT_FALSE(rayPlane({{0, 0, 10}, {1, 0, 0}}, {1, 2, 3}, {0, 0, 1}, hit)) << "along it";
    EXPECT_FALSE(rayPlane({{0, 0, 10}, {0, 0, 1}}, {1, 2, 3}, {0, 0, 1}, hit)) << "behind";
}
