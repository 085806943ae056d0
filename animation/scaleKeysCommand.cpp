/*
 * Reads a factor through the dialogs seam and checks it strictly. It then scales the selected
 * keys' times about the current frame, snapped when snapping is on, in one undo step, and reports
 * the outcome on the status line.
 */
#include "scaleKeysCommand.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "animation.h"
#include "dialogs.h"
#include "frames.h"
#include "statusMessages.h"

void scaleSelectedKeys(Animation& animation) {
    AnimationModel& model = animation.model();
    if (model.keySelection().empty()) {
        animation.say("Scale Keys: select keys first");
        return;
    }
    // During a render the command does nothing and says nothing.
    if (animation.isRendering()) return;
    const auto answer = Dialogs::instance().input(
        "Scale Keys", "Scale the selected keys in time about the current frame by:", "2");
    if (!answer) return;
    char* end = nullptr;
    const double factor = std::strtod(answer->c_str(), &end);
    // The whole answer must be a number, so "2 " or "2x" is refused. !(factor > 0) also refuses
    // NaN, and isfinite refuses "inf".
    if (end == answer->c_str() || *end != '\0' || !(factor > 0) || !std::isfinite(factor)) {
        showAlert("The factor must be a number above 0, such as 2 or 0.5.");
        return;
    }
    float pivot = animation.currentTime();
    if (animation.snapToFrames()) pivot = snapToFrame(pivot, animation.framesPerSecond());
    double used;
    {
        ChangeScope change(animation, "Scale Keys");
        used = model.scaleSelectedKeyTimes(factor, pivot);
    }
    animation.say(scaledKeysStatus(model.keySelection().count(), *answer, used, factor));
}
