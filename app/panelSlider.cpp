/*
 * Draws and drives the property panel's slider, which has a typed-value box on its left. A press
 * in the box starts editing with the formatted value as text to be replaced. Keys then build
 * typed_: Enter hands it to applyTyped, while Escape, losing focus or a press on the slider part
 * drops it. Every other event goes to the slider part drawn to the right of the box. keyStateColor
 * picks the box's fill from the state set by showKeyState.
 */
#include "panelSlider.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

#include "timeText.h"

// Any state not listed, NONE included, keeps the usual text-field background.
Fl_Color keyStateColor(KeyState state) {
    switch (state) {
        case KeyState::KEYED:
            return fl_rgb_color(255, 214, 64);  // yellow: a key on this frame
        case KeyState::ANIMATED:
            return fl_rgb_color(150, 215, 150);  // green: keys elsewhere
        case KeyState::CHANGED:
            return fl_rgb_color(255, 140, 90);  // orange: changed, not keyed yet
        case KeyState::NONE:
            break;
    }
    return FL_BACKGROUND2_COLOR;
}

PanelSlider::PanelSlider(int x, int y, int w, int h) : Fl_Value_Slider(x, y, w, h) {
    type(FL_HOR_SLIDER);
    textsize(TEXT_SIZE);
    tooltip(
        "Drag, or click the number, type a value and press Enter (Escape restores it). The "
        "number is yellow when the property has a key on this frame, green when it has keys "
        "elsewhere, orange when it was changed here and not keyed yet.");
}

void PanelSlider::showKeyState(KeyState state) {
    // Setting the same state again costs no redraw.
    if (state == keyState_) return;
    keyState_ = state;
    redraw();
}

void PanelSlider::beginEditing() {
    char text[128];
    // format writes the value as the slider would show it, so editing starts from the displayed
    // text.
    format(text);
    typed_ = text;
    editing_ = true;
    // The number shown is taken as selected: the first key typed replaces it.
    replaceOnType_ = true;
    redraw();
}

void PanelSlider::endEditing() {
    if (!editing_) return;
    editing_ = false;
    typed_.clear();
    redraw();
}

void PanelSlider::applyTyped() {
    const auto v = parseKeyValue(typed_);
    // An unparsable entry beeps and leaves the box open with its text, so the user can correct it.
    if (!v) {
        fl_beep();
        return;
    }
    double lo = minimum(), hi = maximum();
    // Bounds may be reversed, with the minimum above the maximum. After the swap, a typed 200 with
    // bounds 180 to -180 clamps to 180.
    if (lo > hi) std::swap(lo, hi);
    const double within = std::fmin(std::fmax(*v, lo), hi);
    // Editing ends even when the number equals the current value; in that case no callback runs.
    endEditing();
    // A typed number is taken as typed (clamped only): precise posing is what the box is for.
    if (within != value()) {
        value(within);
        set_changed();
        do_callback();
    }
}

int PanelSlider::handle(int event) {
    // The value box is the leftmost VALUE_BOX_WIDTH pixels at the widget's full height.
    const int bx = x(), by = y(), bw = VALUE_BOX_WIDTH, bh = h();
    switch (event) {
        case FL_PUSH:
            if (Fl::event_inside(bx, by, bw, bh)) {
                Fl::focus(this);
                beginEditing();
                return 1;
            }
            // A press on the slider part drops any typing and is then handled as a slider press
            // below.
            endEditing();
            break;
        case FL_FOCUS:
            return 1;
        case FL_UNFOCUS:
            endEditing();
            return 1;
        case FL_KEYBOARD:
            // With no box open, keys go to the slider's own handling.
            if (!editing_) break;
            switch (Fl::event_key()) {
                case FL_Enter:
                case FL_KP_Enter:
                    applyTyped();
                    return 1;
                case FL_Escape:
                    endEditing();
                    return 1;
                case FL_BackSpace:
                    // Backspace on the still-selected number empties it; otherwise it removes the
                    // last typed character.
                    if (replaceOnType_)
                        typed_.clear();
                    else if (!typed_.empty())
                        typed_.pop_back();
                    replaceOnType_ = false;
                    redraw();
                    return 1;
                default:
                    break;
            }
            // Only characters that can appear in a number are accepted: typing 1, e, 3 gives
            // "1e3".
            if (Fl::event_length() == 1) {
                const char c = Fl::event_text()[0];
                if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' ||
                    c == 'E') {
                    if (replaceOnType_) typed_.clear();
                    replaceOnType_ = false;
                    typed_ += c;
                    redraw();
                    return 1;
                }
            }
            // Every other key stays with the box while typing.
            return 1;
        default:
            break;
    }
    // The slider part lies right of the value box.
    const int sx = x() + VALUE_BOX_WIDTH, sw = w() - VALUE_BOX_WIDTH;
    // A press on the slider part takes the keyboard focus when visible focus is on, so later keys
    // reach this widget.
    if (event == FL_PUSH && Fl::visible_focus()) Fl::focus(this);
    // The slider gets only its own part inside the box frame, so drag positions map to values
    // across that part alone.
    return Fl_Slider::handle(event, sx + Fl::box_dx(box()), y() + Fl::box_dy(box()),
                             sw - Fl::box_dw(box()), h() - Fl::box_dh(box()));
}

void PanelSlider::draw() {
    const int sx = x() + VALUE_BOX_WIDTH, sw = w() - VALUE_BOX_WIDTH;
    // The slider part's frame is drawn only on full damage.
    if (damage() & FL_DAMAGE_ALL) draw_box(box(), sx, y(), sw, h(), color());
    Fl_Slider::draw(sx + Fl::box_dx(box()), y() + Fl::box_dy(box()), sw - Fl::box_dw(box()),
                    h() - Fl::box_dh(box()));
    draw_box(FL_DOWN_BOX, x(), y(), VALUE_BOX_WIDTH, h(), keyStateColor(keyState_));
    char text[128];
    if (editing_ && replaceOnType_) {
        // Shown selected until the first key replaces it.
        fl_font(textfont(), textsize());
        const int tw = static_cast<int>(fl_width(typed_.c_str()));
        fl_color(FL_SELECTION_COLOR);
        // The highlight is the text's width plus two pixels, capped to stay inside the box's
        // frame.
        fl_rectf(x() + 3, y() + 3, std::min(tw + 2, VALUE_BOX_WIDTH - 6), h() - 6);
    }
    // While editing, the text ends with a bar as a caret and is left-aligned; otherwise the
    // formatted value is centred.
    if (editing_)
        snprintf(text, sizeof text, "%s|", typed_.c_str());
    else
        format(text);
    fl_font(textfont(), textsize());
    fl_color(active_r() ? textcolor() : fl_inactive(textcolor()));
    fl_draw(text, x() + 2, y(), VALUE_BOX_WIDTH - 4, h(),
            static_cast<Fl_Align>((editing_ ? FL_ALIGN_LEFT : FL_ALIGN_CENTER) | FL_ALIGN_CLIP));
}
