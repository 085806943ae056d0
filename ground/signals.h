// The observer base: an ordered list of (callback, user data) listeners.
#pragma once

#include <vector>

class SignalDispatcher;

// Called with the sending dispatcher, the user data given at registration and a code.
using ListenerCallback = void (*)(SignalDispatcher* sender, void* userData, int code);

class SignalDispatcher {
  public:
    virtual ~SignalDispatcher() = default;

    void addListener(ListenerCallback callback, void* userData);
    // Removes the first registration with this callback, whatever its user data.
    void removeListener(ListenerCallback callback);
    void notify(int code);

    int listenerCount() const { return static_cast<int>(listeners_.size()); }

  private:
    struct Listener {
        ListenerCallback callback;
        void* userData;
    };
    std::vector<Listener> listeners_;
};
