// Undo and redo of the document (its curves, length, frame rate and movie size), and whether it
// differs from what was last saved or loaded. Plain logic: the window only shows the names and
// forwards the commands.
//
// The history keeps a copy of the document as the last step left it (the recorded state, the
// model's script: animationScript.h). A change is found by comparing the model with that copy,
// exactly, when the change ends, so a command never has to say what it touches; a step stores
// the curves that differ, before and after, and the settings. Undo and redo write the step back
// into the model through its operations, whose change notices tell whoever shows the document.
// Commands record themselves through the Animation (animation.h), which owns the model and the
// history.
//
// Memory: at most MAX_STEPS steps and MAX_BYTES bytes of stored curves; the oldest steps go
// first, but the newest step is always kept, however large. The recorded copy adds one copy of
// the animation's curves.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "animationScript.h"
#include "curveState.h"

class AnimationModel;

// ---- The history

class UndoHistory {
  public:
    static constexpr std::size_t MAX_STEPS = 100;
    static constexpr std::size_t MAX_BYTES = 16u << 20;

    explicit UndoHistory(AnimationModel& model);

    // Forgets every step and takes the document as it is now as recorded and saved.
    void reset();

    // ---- Recording
    // Changes between begin and the matching commit become one step. Begins nest; the outermost
    // pair records, under the name its commit gives or else the name its begin gave.
    void begin(const std::string& name);
    // True when a step was recorded (the document, as it is now, differed from the recorded
    // state). With mergeWithLast, a change that continues the last step (same name, nothing
    // undone or saved since) becomes part of it: one drag of a slider is one step, however many
    // edits it makes.
    bool commit(const std::string& name = {}, bool mergeWithLast = false);
    bool recording() const { return depth_ > 0; }
    // The document the next step starts from.
    const AnimationScript& recorded() const { return recorded_; }

    // ---- Undo and redo (refused while a change is being recorded)
    bool canUndo() const { return depth_ == 0 && position_ > 0; }
    bool canRedo() const { return depth_ == 0 && position_ < steps_.size(); }
    // The name of the step that undo or redo would take; empty when there is none.
    std::string undoName() const;
    std::string redoName() const;
    // Each writes the step's settings and curves back into the model and fills `restored` with
    // the curves it wrote back, in index order.
    bool undo(std::vector<int>* restored = nullptr);
    bool redo(std::vector<int>* restored = nullptr);

    // ---- Saved state
    // The animation as it is now is what the file holds.
    void markSaved();
    // The animation differs from the saved state: it is not at the step where it was saved.
    bool changed() const;

    // ---- Size
    std::size_t stepCount() const { return steps_.size(); }
    std::size_t bytes() const { return bytes_; }

  private:
    // The document apart from its curves.
    struct Settings {
        float length = 0.0f;
        int framesPerSecond = 0;
        int movieWidth = 0;
        int movieHeight = 0;
    };
    static Settings settingsOf(const AnimationScript& script);
    static bool sameSettings(const Settings& a, const Settings& b);

    struct Step {
        std::string name;
        Settings settingsBefore, settingsAfter;
        std::vector<int> curves;  // indices of the changed curves, ascending
        std::vector<CurveState> before, after;
        std::size_t bytes = 0;
    };

    void push(Step step);
    // Folds a step into the last one: its curves' "after" states, and "before" states for
    // curves the last step did not touch.
    void mergeIntoLast(Step step);
    static std::size_t sizeOfStep(const Step& step);
    // Takes settings and curve states into the recorded state, then makes the model match it.
    void apply(const Settings& settings, const std::vector<int>& curves,
               const std::vector<CurveState>& states, std::vector<int>* restored);
    // Absolute number of the present position, counting steps dropped at the front.
    long long at() const { return dropped_ + static_cast<long long>(position_); }

    AnimationModel& model_;
    AnimationScript recorded_;
    std::deque<Step> steps_;
    std::size_t position_ = 0;  // steps before it are done, from it on undone
    std::size_t bytes_ = 0;
    long long dropped_ = 0;
    long long saved_ = 0;  // absolute position of the saved state; -1 when it cannot come back
    int depth_ = 0;
    std::string name_;
};
