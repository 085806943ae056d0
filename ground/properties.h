// Observable named values: every animatable parameter of the scene is one of these.
#pragma once

#include <vector>

#include "signals.h"

// ---- Property --------------------------------------------------------------

class Property : public SignalDispatcher {
  public:
    explicit Property(const char* name) : name_(name) {}
    ~Property() override = default;

    const char* name() const { return name_; }

    // Index of the curve that animates this property, -1 when unbound. Setting it notifies nobody.
    int curveIndex() const { return curveIndex_; }
    void setCurveIndex(int index) { curveIndex_ = index; }

    // Child properties, or null for a leaf.
    virtual std::vector<Property*>* children() { return nullptr; }

  private:
    const char* name_;
    int curveIndex_ = -1;
};

// ---- GroupProperty ---------------------------------------------------------

// Lists its children without owning them: they are members of the models.
class GroupProperty : public Property {
  public:
    GroupProperty(const char* name, bool collapsed = false)
        : Property(name), collapsed_(collapsed) {}

    GroupProperty* add(Property* child) {
        children_.push_back(child);
        return this;
    }

    bool collapsed() const { return collapsed_; }
    void setCollapsed(bool collapsed);

    std::vector<Property*>* children() override { return &children_; }

  private:
    std::vector<Property*> children_;
    bool collapsed_;
};

// ---- RangeProperty ---------------------------------------------------------

// A float with slider bounds; the stored value itself is never clamped.
class RangeProperty : public Property {
  public:
    RangeProperty(const char* name, float min, float max, float value, float step)
        : Property(name), value_(value), min_(min), max_(max), step_(step) {}

    float value() const { return value_; }
    // The value brought into [min, max] (not a number gives min): for uses whose memory or work
    // grows with the value, so that a curve keyed far beyond the range costs no more than the
    // range allows.
    float boundedValue() const;
    float min() const { return min_; }
    float max() const { return max_; }
    float step() const { return step_; }
    void setValue(float value);

  private:
    float value_, min_, max_, step_;
};

// ---- BooleanProperty -------------------------------------------------------

class BooleanProperty : public Property {
  public:
    BooleanProperty(const char* name, bool value) : Property(name), value_(value) {}

    bool value() const { return value_; }
    void setValue(bool value);

  private:
    bool value_;
};

// ---- RGBProperty -----------------------------------------------------------

// A colour shown as a group of three 0..1 components named "Red", "Green" and "Blue".
class RGBProperty : public Property {
  public:
    RGBProperty(const char* name, float r, float g, float b);

    float red() const { return red_.value(); }
    float green() const { return green_.value(); }
    float blue() const { return blue_.value(); }
    // Sets red, green, blue in that order (each notifies), then notifies on the colour itself.
    void setColor(float r, float g, float b);

    RangeProperty& redProperty() { return red_; }
    RangeProperty& greenProperty() { return green_; }
    RangeProperty& blueProperty() { return blue_; }

    std::vector<Property*>* children() override { return group_.children(); }

  private:
    GroupProperty group_;
    RangeProperty red_, green_, blue_;
};

// ---- ChoiceProperty --------------------------------------------------------

// Selects one of the "|"-separated labels of `choices` by index.
class ChoiceProperty : public Property {
  public:
    ChoiceProperty(const char* name, const char* choices, int value)
        : Property(name), value_(value), choices_(choices) {}

    int value() const { return value_; }
    void setValue(int value);
    const char* choices() const { return choices_; }

  private:
    int value_;
    const char* choices_;
};
