// What render and ray share before they draw, so that both draw the frame the window draws: the
// frame size checked against what an offscreen context allows, the context itself, the loaders'
// alerts turned into warnings on standard error, and the draw state (no markers, the mode and
// the tessellation quality asked for).
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "dialogs.h"
#include "drawState.h"
#include "renderOptions.h"

class AnimationSession;
class OffscreenContext;

// The frame size asked for, or the script's movie size; none, with the line on err, when it is
// out of what a context allows.
std::optional<FrameSize> checkedFrameSize(const std::optional<FrameSize>& asked,
                                          AnimationSession& session, const std::string& file,
                                          std::ostream& err);

// Alerts of the loaders become warnings on standard error; nothing is ever asked.
class WarningDialogs : public UnattendedDialogs {
  public:
    explicit WarningDialogs(std::ostream& err) : err_(err) {}
    void alert(const std::string& message) override;

  private:
    std::ostream& err_;
};

struct DrawSettings {
    int drawMode = NORMAL;
    int quality = MEDIUM;
};

class RenderSetup {
  public:
    // Makes a w x h offscreen context, current on this thread (its failure is said on err; see
    // ready), installs the warnings for as long as it lives and sets the draw state.
    RenderSetup(int w, int h, std::ostream& err, DrawSettings settings = {});
    ~RenderSetup();
    RenderSetup(const RenderSetup&) = delete;
    RenderSetup& operator=(const RenderSetup&) = delete;

    bool ready() const { return context_ != nullptr; }
    OffscreenContext& context() { return *context_; }
    // Lets the context go once nothing more is drawn (its teardown then overlaps with what is
    // still being encoded).
    void releaseContext();

  private:
    std::unique_ptr<OffscreenContext> context_;
    WarningDialogs warnings_;
    bool installed_ = false;
};
