/*
 * Keeps the claw's path over the whole animation cached and rebuilds it only when needed. The
 * model listener registered in the constructor marks it stale on any model change, and path() also
 * compares the frame rate, the last frame and the values of undriven pose channels with those it
 * was last computed from. draw() calls path() each time the guide is shown, so the cache is
 * checked once per drawn frame.
 */
#include "clawPathGuide.h"

#include <cmath>

#include "animation.h"
#include "frames.h"
#include "robotArm.h"

ClawPathGuide::ClawPathGuide(Animation& animation, RobotArm& arm)
    : animation_(animation), arm_(arm) {
    // Registered here and removed in the destructor, so that the model does not call back into a
    // destroyed guide.
    animation_.model().addListener(this);
}

ClawPathGuide::~ClawPathGuide() {
    animation_.model().removeListener(this);
}

ArmChannels armChannels(const Animation& animation, const RobotArm& arm) {
    const RangeProperty* values[ARM_POSE_VALUES] = {
        &arm.baseRotation, &arm.lowerTilt,   &arm.upperTilt,  &arm.clawRotation,
        &arm.baseHeight,   &arm.lowerLength, &arm.upperLength};
    ArmChannels out;
    const AnimationModel& model = animation.model();
    for (int i = 0; i < ARM_POSE_VALUES; ++i) {
        const int k = animation.curveOf(*values[i]);
        out[i].still = values[i]->value();
        // A pose value that no curve drives keeps only its still value.
        if (k < 0) continue;
        out[i].curve = model.curve(k);
        out[i].curveType = model.curveType(k);
    }
    return out;
}

const ClawPath& ClawPathGuide::path() {
    const ArmChannels now = armChannels(animation_, arm_);
    const int fps = animation_.framesPerSecond();
    const int last = lastFrame(animation_.length(), fps);
    // Only undriven values go into the comparison, and driven ones stay 0. A driven value changing
    // as time moves therefore forces no recompute, since changes to the curves themselves arrive
    // through stale_.
    std::array<float, ARM_POSE_VALUES> stills{};
    for (int i = 0; i < ARM_POSE_VALUES; ++i)
        if (!now[i].curve) stills[i] = now[i].still;
    if (stale_ || fps != fps_ || last != lastFrame_ || stills != stills_) {
        path_ = computeClawPath(now, 0, last, fps);
        fps_ = fps;
        lastFrame_ = last;
        stills_ = stills;
        stale_ = false;
    }
    return path_;
}

int ClawPathGuide::currentFrame() const {
    return static_cast<int>(
        std::lround(frameOf(animation_.currentTime(), animation_.framesPerSecond())));
}

void ClawPathGuide::draw() {
    if (shown_) drawClawPath(path(), currentFrame());
}
