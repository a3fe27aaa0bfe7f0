#pragma once
// Tells subscribers when the app goes to the background or comes back.

#include <functional>
#include <map>

namespace plat {

class AppStateNotifier {
public:
    using Listener = std::function<void(bool foreground)>;
    int subscribe(Listener l) {
        int id = next_++;
        listeners_[id] = std::move(l);
        return id;
    }
    void unsubscribe(int id) { listeners_.erase(id); }
    bool foreground() const { return foreground_; }
    // Delivers a change; a repeat of the current state is delivered too, as a device would.
    void notify(bool foreground) {
        foreground_ = foreground;
        auto copy = listeners_;
        for (auto& [id, l] : copy) {
            if (listeners_.count(id)) l(foreground);
        }
    }

private:
    std::map<int, Listener> listeners_;
    int next_ = 1;
    bool foreground_ = true;
};

}  // namespace plat
