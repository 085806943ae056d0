// A slider of the property panel: the value box on its left takes a typed number (click it, type,
// Enter applies within the slider's bounds, Escape restores), and its colour says how the
// property stands at the current time (keyed on this frame, animated, changed but not keyed).
#pragma once

#include <FL/Fl_Value_Slider.H>

#include <string>

#include "playbackRange.h"

class PanelSlider : public Fl_Value_Slider {
  public:
    // Wide enough for "-180.00" in the text size below.
    static constexpr int VALUE_BOX_WIDTH = 58;
    static constexpr int TEXT_SIZE = 12;

    PanelSlider(int x, int y, int w, int h);

    int handle(int event) override;

    // Typing into the value box.
    bool editing() const { return editing_; }
    const std::string& typed() const { return typed_; }

    void showKeyState(KeyState state);
    KeyState keyState() const { return keyState_; }

  protected:
    void draw() override;

  private:
    void beginEditing();
    void endEditing();
    // Enter: the typed number, within the bounds and on the step, becomes the value.
    void applyTyped();

    bool editing_ = false;
    bool replaceOnType_ = false;
    std::string typed_;
    KeyState keyState_ = KeyState::NONE;
};

// The value box colours, also named in the panel's tooltip.
Fl_Color keyStateColor(KeyState state);
