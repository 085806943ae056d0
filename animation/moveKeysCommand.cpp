/*
 * Asks for a whole number of frames and moves the selected keys in time by that many. The move is
 * cut down to the whole frames that the neighbouring keys and the animation's ends allow. The
 * outcome goes to the status line, and the line says when the move was cut short.
 */
#include "moveKeysCommand.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "animation.h"
#include "dialogs.h"
#include "statusMessages.h"

void moveSelectedKeysByFrames(Animation& animation) {
    AnimationModel& model = animation.model();
    if (model.keySelection().empty()) {
        animation.say("Move Keys: select keys first");
        return;
    }
    if (animation.isRendering()) return;
    const auto answer = Dialogs::instance().input(
        "Move Keys",
        "Move the selected keys in time by this many frames (negative: earlier):", "1");
    if (!answer) return;
    char* end = nullptr;
    errno = 0;
    const long frames = std::strtol(answer->c_str(), &end, 10);
    // The text is rejected when no digits were read, characters follow the number, the number is
    // out of range, or it is 0. "5" and "-12" pass, while "5.5" stops at the dot and fails.
    if (end == answer->c_str() || *end != '\0' || errno == ERANGE || frames == 0) {
        showAlert("The number of frames must be a whole number other than 0, such as 5 or -12.");
        return;
    }
    const int fps = model.framesPerSecond();
    // Whole frames only: a move the neighbours stop goes as many whole frames as they allow.
    const auto [lo, hi] = model.selectedKeysShiftLimits();
    long made = frames;
    if (static_cast<double>(frames) / fps > hi) made = static_cast<long>(std::floor(hi * fps));
    if (static_cast<double>(frames) / fps < lo) made = static_cast<long>(std::ceil(lo * fps));
    // A move cut down to 0 opens no undo step and changes nothing, but the message below is still
    // shown.
    if (made != 0) {
        ChangeScope change(animation, "Move Keys");
        model.moveSelectedKeys(static_cast<float>(static_cast<double>(made) / fps));
    }
    const int keys = model.keySelection().count();
    std::string text = "Moved " + counted(keys, "key", "keys") + " by " +
                       counted(static_cast<int>(made), "frame", "frames");
    // The requested number is added whenever the limits changed it, so the user sees both the
    // frames asked for and the frames made.
    if (made != frames)
        text += ", not " + std::to_string(frames) +
                ": the keys stop at their neighbours and the animation's ends";
    animation.say(text);
}
