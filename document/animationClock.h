// The running animation's clock as the views of the document read it: the current time, and the
// frame rate that added and dragged keys land on. The animation keeps both (the rate from the
// model's frame rate and its "Snap to Frames" toggle); the views keep no copy, so that what they
// draw and where their edits land never lag behind.
#pragma once

class AnimationClock {
  public:
    virtual ~AnimationClock() = default;

    virtual float currentTime() const = 0;
    // Added and dragged keys land on whole frames of this rate; 0 leaves them where the pointer
    // puts them.
    virtual int snapRate() const = 0;
};
