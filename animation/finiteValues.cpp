/*
 * Finds which curve makes output non-finite. finiteCurves and finitePoints stop at the first curve
 * with a non-finite value. For curves that are all finite, overflowReason measures how far each
 * bound curve's value lies outside its property's range. nonFiniteReason tries the first check,
 * then the second.
 */
#include "finiteValues.h"

#include <cmath>
#include <cstdio>

#include "animation.h"
#include "animationModel.h"
#include "curve.h"
#include "properties.h"

namespace {

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string curveName(const std::vector<std::string>& paths, int i) {
    // A curve with no name in paths is named by its index, so a short list still gives a reason.
    return "curve \"" + (i < static_cast<int>(paths.size()) ? paths[i] : std::to_string(i)) + "\"";
}

}  // namespace

Result finiteCurves(const Animation& animation, const std::vector<std::string>& paths, float t) {
    const AnimationModel& model = animation.model();
    for (int i = 0; i < model.curveCount(); ++i)
        if (!std::isfinite(model.curve(i)->valueAt(t)))
            return Result::failure(curveName(paths, i) + " is not a finite number at time " +
                                   number(t));
    return Result::success();
}

Result finitePoints(const Animation& animation, const std::vector<std::string>& paths) {
    const AnimationModel& model = animation.model();
    for (int i = 0; i < model.curveCount(); ++i)
        for (const CurvePoint& p : model.curve(i)->evaluatedPoints())
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return Result::failure(curveName(paths, i) +
                                       " has a point that is not a finite number");
    return Result::success();
}

std::string overflowReason(const Animation& animation, const std::vector<std::string>& paths,
                           float t) {
    const AnimationModel& model = animation.model();
    const std::vector<RangeProperty*>& bound = animation.boundProperties();
    int worst = -1;
    double furthest = 0.0;
    // Curves and bound properties are paired by index, and only as far as the shorter of the two
    // lists reaches.
    for (int i = 0; i < model.curveCount() && i < static_cast<int>(bound.size()); ++i) {
        const double v = model.curve(i)->valueAt(t);
        const double lo = bound[i]->min(), hi = bound[i]->max();
        const double outside = v < lo ? lo - v : v > hi ? v - hi : 0.0;
        // Distance outside the range, measured in range widths: a range of 0 to 10 with a value of
        // 25 gives 15 / 10 = 1.5. An empty or reversed range counts one width per unit.
        const double widths = outside / (hi > lo ? hi - lo : 1.0);
        // Strictly greater, so a value inside its range (0 widths) is never picked, and a tie
        // keeps the earlier curve.
        if (widths > furthest) {
            furthest = widths;
            worst = i;
        }
    }
    std::string reason = "a number in it is not finite";
    // When no curve lies outside its range, only the general reason is given.
    if (worst < 0) return reason;
    return reason + ", from " + curveName(paths, worst) + " at time " + number(t) + " (" +
           number(model.curve(worst)->valueAt(t)) + ", outside its range " +
           number(bound[worst]->min()) + " to " + number(bound[worst]->max()) + ")";
}

std::string nonFiniteReason(const Animation& animation, const std::vector<std::string>& paths,
                            float t) {
    const Result finite = finiteCurves(animation, paths, t);
    // On success the curves are all finite and overflowReason is asked; otherwise the first
    // non-finite curve's reason is returned as it stands.
    return finite ? overflowReason(animation, paths, t) : finite.reason;
}
