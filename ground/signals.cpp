#include "signals.h"

#include <cstddef>

void SignalDispatcher::addListener(ListenerCallback callback, void* userData) {
    listeners_.push_back({callback, userData});
}

void SignalDispatcher::removeListener(ListenerCallback callback) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->callback == callback) {
            listeners_.erase(it);
            return;
        }
    }
}

void SignalDispatcher::notify(int code) {
    // Index loop: listeners must not change the list while being called, but a copy-free
    // loop keeps notification cheap on the time-change path.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        const Listener& l = listeners_[i];
        l.callback(this, l.userData, code);
    }
}
