/*
 * Builds the onion-skin ghosts from the arm's keyed frames around the current frame and draws them
 * faintest first. ghosts() rounds the current time to a frame and splits the keyed frames around
 * it with two binary searches, which relies on keyedFrames returning them in ascending order. It
 * then walks outward on each side and gives each ghost a strength that falls linearly with its
 * distance in keys. draw() only reorders that list and paints it.
 */
#include "ghostGuide.h"

#include <algorithm>
#include <cmath>

#include "animation.h"
#include "armHighlight.h"
#include "clawPath.h"
#include "clawPathGuide.h"
#include "frames.h"
#include "robotArm.h"

namespace {

// The nearest ghost's strength; each further one weaker by the same step.
constexpr float NEAREST_STRENGTH = 0.55f;

}  // namespace

std::vector<Ghost> GhostGuide::ghosts() const {
    std::vector<Ghost> out;
    const int fps = animation_.framesPerSecond();
    // A count of zero or less gives no ghosts, so the division by eachSide_ in the strength below
    // only ever sees a positive count.
    if (eachSide_ <= 0 || fps <= 0) return out;
    const ArmChannels channels = armChannels(animation_, arm_);
    const std::vector<int> keyed = keyedFrames(channels, fps);
    const int current = static_cast<int>(
        std::lround(frameOf(animation_.currentTime(), animation_.framesPerSecond())));
    // after is the first key past the current frame and before is the first key at or past it, so
    // a key on the current frame belongs to neither walk.
    const auto after = std::upper_bound(keyed.begin(), keyed.end(), current);
    const auto before = std::lower_bound(keyed.begin(), keyed.end(), current);
    const auto add = [&](int frame, int rank) {
        // With eachSide_ 2, rank 1 gives 0.55 * 2 / 2 = 0.55 and rank 2 gives 0.55 * 1 / 2 =
        // 0.275, so the furthest ghost is faint but never zero.
        const float strength =
            NEAREST_STRENGTH * static_cast<float>(eachSide_ + 1 - rank) / eachSide_;
        out.push_back({frame, poseAt(channels, frameTime(frame, fps)), strength});
    };
    int rank = 1;
    // Decrementing before each read takes the keys below the current frame, nearest first, and
    // stops at the first key or after eachSide_ of them.
    for (auto f = before; f != keyed.begin() && rank <= eachSide_; ++rank) add(*--f, rank);
    rank = 1;
    for (auto f = after; f != keyed.end() && rank <= eachSide_; ++f, ++rank) add(*f, rank);
    return out;
}

void GhostGuide::draw(int quality) const {
    if (!shown_) return;
    // The weakest first: the nearer ghosts lie over the further ones.
    std::vector<Ghost> all = ghosts();
    std::stable_sort(all.begin(), all.end(),
                     [](const Ghost& a, const Ghost& b) { return a.strength < b.strength; });
    for (const Ghost& g : all) drawArmGhost(g.pose, g.strength, quality);
}
