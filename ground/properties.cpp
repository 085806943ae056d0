/*
 * Setters for the property types: each stores the new value first and then notifies with code 0,
 * so listeners read the value already changed.
 */
#include "properties.h"

void GroupProperty::setCollapsed(bool collapsed) {
    collapsed_ = collapsed;
    notify(0);
}

float RangeProperty::boundedValue() const {
    // The negated test also sends NaN to min, since NaN >= min is false; with min 0 and max 1, 1.5
    // gives 1 and -0.2 gives 0.
    if (!(value_ >= min_)) return min_;  // below, or not a number
    return value_ > max_ ? max_ : value_;
}

void RangeProperty::setValue(float value) {
    value_ = value;
    notify(0);
}

void BooleanProperty::setValue(bool value) {
    value_ = value;
    notify(0);
}

RGBProperty::RGBProperty(const char* name, float r, float g, float b)
    : Property(name),
      group_(name, false),
      red_("Red", 0.0f, 1.0f, r, 0.1f),
      green_("Green", 0.0f, 1.0f, g, 0.1f),
      blue_("Blue", 0.0f, 1.0f, b, 0.1f) {
    // Chaining works because add returns the group, which lists the three components as the
    // colour's children.
    group_.add(&red_)->add(&green_)->add(&blue_);
}

void RGBProperty::setColor(float r, float g, float b) {
    red_.setValue(r);
    green_.setValue(g);
    blue_.setValue(b);
    notify(0);
}

void ChoiceProperty::setValue(int value) {
    value_ = value;
    notify(0);
}
