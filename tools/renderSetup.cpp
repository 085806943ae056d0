/*
 * Shared setup for rendering: checkedFrameSize picks and bounds the frame size, WarningDialogs
 * turns alerts into standard-error lines, and RenderSetup owns the offscreen context, the
 * installed dialogs and the draw state for as long as it lives.
 */
#include "renderSetup.h"

#include "animationSession.h"
#include "cliCommand.h"
#include "offscreenContext.h"

std::optional<FrameSize> checkedFrameSize(const std::optional<FrameSize>& asked,
                                          AnimationSession& session, const std::string& file,
                                          std::ostream& err) {
    FrameSize size =
        asked ? *asked
              : FrameSize{session.animation().movieWidth(), session.animation().movieHeight()};
    const int max = OffscreenContext::MAX_SIZE;
    // The same bounds apply whether the size was asked for or taken from the script.
    if (size.width < 1 || size.height < 1 || size.width > max || size.height > max) {
        const std::string text = std::to_string(size.width) + "x" + std::to_string(size.height);
        const std::string reason =
            "size " + text + " is out of range (1 to " + std::to_string(max) + " on each side)";
        // An asked size is reported alone; the script's own movie size is reported under the
        // script's name.
        err << (asked ? "korvel-cli: " + reason + "\n"
                      : fileError(file, "the script's movie " + reason));
        return std::nullopt;
    }
    return size;
}

void WarningDialogs::alert(const std::string& message) {
    std::string line = message;
    // Newlines become spaces so each warning stays on one line.
    for (char& c : line)
        if (c == '\n') c = ' ';
    err_ << "korvel-cli: warning: " << line << '\n';
}

RenderSetup::RenderSetup(int w, int h, std::ostream& err, DrawSettings settings) : warnings_(err) {
    // On failure ready() turns false and the dialogs and draw state are left untouched.
    if (const Result made = OffscreenContext::create(w, h, context_); !made) {
        err << "korvel-cli: cannot create an offscreen OpenGL context: " << made.reason << '\n';
        context_.reset();
        return;
    }
    // installed_ makes the destructor uninstall only what was installed.
    Dialogs::install(&warnings_);
    installed_ = true;
    DrawState& state = *DrawState::instance();
    state.setDrawMode(settings.drawMode);
    state.setQuality(settings.quality);
    state.showMarkers = false;
}

RenderSetup::~RenderSetup() {
    // The context goes before the dialogs are uninstalled; after releaseContext this reset does
    // nothing.
    context_.reset();
    if (installed_) Dialogs::install(nullptr);
}

void RenderSetup::releaseContext() {
    context_.reset();
}
