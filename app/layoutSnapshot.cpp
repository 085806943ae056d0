/*
 * Records the place of every widget under a group and puts each one back later. take walks the
 * tree with a stack and fills a map keyed by widget. restore resizes each widget still found in
 * the map, parents before their children, then calls init_sizes on every group so the next resize
 * scales from the restored places. clear forgets everything, so taken() is false until the next
 * take.
 */
#include "layoutSnapshot.h"

#include <FL/Fl_Group.H>

#include <vector>

void LayoutSnapshot::take(Fl_Group* root) {
    // Without this, widgets from an earlier snapshot would stay in the map.
    clear();
    root_ = root;
    width_ = root->w();
    height_ = root->h();
    // Depth first, every descendant.
    std::vector<Fl_Group*> groups{root};
    while (!groups.empty()) {
        Fl_Group* g = groups.back();
        groups.pop_back();
        for (int i = 0; i < g->children(); ++i) {
            Fl_Widget* w = g->child(i);
            places_[w] = {w->x(), w->y(), w->w(), w->h()};
            if (Fl_Group* sub = w->as_group()) groups.push_back(sub);
        }
    }
}

void LayoutSnapshot::restore() {
    if (!root_) return;
    restoreUnder(root_);
    rebase(root_);
}

void LayoutSnapshot::clear() {
    root_ = nullptr;
    width_ = height_ = 0;
    places_.clear();
}

void LayoutSnapshot::restoreUnder(Fl_Group* group) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* w = group->child(i);
        const auto found = places_.find(w);
        if (found != places_.end()) {
            const Place& p = found->second;
            // A group scales its children as it resizes; they are put back right after.
            if (w->x() != p.x || w->y() != p.y || w->w() != p.w || w->h() != p.h)
                w->resize(p.x, p.y, p.w, p.h);
        }
        // Children come after their parent's resize, which scales them first.
        if (Fl_Group* sub = w->as_group()) restoreUnder(sub);
    }
}

void LayoutSnapshot::rebase(Fl_Group* group) {
    group->init_sizes();
    for (int i = 0; i < group->children(); ++i)
        if (Fl_Group* sub = group->child(i)->as_group()) rebase(sub);
}
