// Key marks where the user looks: ticks on the time slider, a mark beside animated properties in
// the Curves tree, and the colours of the panel's value boxes.
#include <FL/Fl_Pack.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Tree.H>

#include <algorithm>
#include <cstdint>

#include "graphWidget.h"
#include "mainWindow.h"
#include "panelSlider.h"
#include "playbackRange.h"
#include "properties.h"
#include "timeSlider.h"

namespace {

// A small blue diamond beside the name of a property that has keys.
constexpr int MARK_SIZE = 9;
// Built on the first call and kept in statics, so every later call returns the same image and tree
// icons can be compared by pointer.
Fl_RGB_Image* animatedMark() {
    static unsigned char pixels[MARK_SIZE * MARK_SIZE * 4];
    static Fl_RGB_Image* image = nullptr;
    if (image) return image;
    const int c = MARK_SIZE / 2;
    for (int y = 0; y < MARK_SIZE; ++y)
        for (int x = 0; x < MARK_SIZE; ++x) {
            unsigned char* p = pixels + (y * MARK_SIZE + x) * 4;
            // A pixel is opaque where |x-c|+|y-c| is at most c: with MARK_SIZE 9, c is 4, so (4,0)
            // is inside and the corner (0,0), at 8, is transparent.
            const bool inside = std::abs(x - c) + std::abs(y - c) <= c;
            p[0] = 40;
            p[1] = 100;
            p[2] = 220;
            p[3] = inside ? 255 : 0;
        }
    image = new Fl_RGB_Image(pixels, MARK_SIZE, MARK_SIZE, 4);
    return image;
}

}  // namespace

// Finds the leaf whose user data is the curve's index and reports whether it carries an icon;
// false when no leaf has that index.
bool MainWindow::curveIsMarked(int curve) const {
    for (Fl_Tree_Item* i = curvesTree->first(); i; i = curvesTree->next(i))
        if (!i->has_children() && reinterpret_cast<intptr_t>(i->user_data()) == curve)
            return i->usericon() != nullptr;
    return false;
}

void MainWindow::showKeyMarks() {
    if (!animation_) return;
    const AnimationModel& model = animation_->model();
    const float t = animation_->currentTime();
    const int fps = animation_->framesPerSecond();

    timeSlider->setKeyMarks(keyMarkTimes(model, curveEditor->activeCurves()));

    bool treeChanged = false;
    for (Fl_Tree_Item* i = curvesTree->first(); i; i = curvesTree->next(i)) {
        // Only leaves stand for curves, so the root and group items are skipped.
        if (i->has_children() || i == curvesTree->root()) continue;
        const int k = static_cast<int>(reinterpret_cast<intptr_t>(i->user_data()));
        // The index is checked before model.curve is asked for it, and a curve whose keys are all
        // gone loses its mark.
        const bool animated =
            k >= 0 && k < model.curveCount() && !model.curve(k)->controlPoints().empty();
        Fl_Image* mark = animated ? animatedMark() : nullptr;
        // Icons are set only where they differ, and the tree redraws once, only if any of them
        // did.
        if (i->usericon() != mark) {
            i->usericon(mark);
            treeChanged = true;
        }
    }
    if (treeChanged) curvesTree->redraw();

    const auto& changes = animation_->panelChanges();
    for (int i = 0; i < propertyPack->children(); ++i) {
        auto* slider = dynamic_cast<PanelSlider*>(propertyPack->child(i));
        if (!slider) continue;
        auto* p = static_cast<RangeProperty*>(slider->user_data());
        // changed is true when the slider's property is among the animation's panel changes; it
        // goes with the time and rate into keyStateOf.
        const bool changed = std::find(changes.begin(), changes.end(), p) != changes.end();
        slider->showKeyState(keyStateOf(model, animation_->curveOf(*p), t, fps, changed));
    }
}

void MainWindow::showPlaybackRange(const PlaybackRange& range) {
    if (!animation_ || !range.isSet()) {
        // With no animation or no range set, the slider is given a start above its end.
        timeSlider->setRange(1.0f, 0.0f);
        return;
    }
    timeSlider->setRange(animation_->firstPlayedTime(), animation_->lastPlayedTime());
}
