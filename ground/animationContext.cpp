/*
 * Holds the installed context in one file-local pointer, null until installed.
 */
#include "animationContext.h"

namespace {
AnimationContext* current = nullptr;
}

AnimationContext* AnimationContext::instance() {
    return current;
}

void AnimationContext::install(AnimationContext* context) {
    current = context;
}
