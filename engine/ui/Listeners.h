#pragma once
#include <algorithm>
#include <functional>
#include <vector>

namespace eng {

// Handlers attached to an interface event (a button's click, a slider's change). A copy of a
// component starts without handlers: they belong to whoever attached them.
template <typename... Args>
class Listeners {
public:
    using Function = std::function<void(Args...)>;

    Listeners() = default;
    Listeners(const Listeners&) {}
    Listeners& operator=(const Listeners&) { return *this; }

    // Attach a handler; the id removes it again.
    int addListener(Function function) {
        entries_.push_back({next_, std::move(function)});
        return next_++;
    }
    // Detach one handler; false when the id is not attached.
    bool removeListener(int id) {
        return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0;
    }
    // Detach every handler.
    void removeAllListeners() { entries_.clear(); }
    // Handlers attached.
    size_t count() const { return entries_.size(); }
    // Call the handlers attached now, in order. A handler may add or remove handlers: those
    // removed before their turn are skipped, those added wait for the next call.
    void invoke(Args... args) {
        std::vector<Entry> snapshot = entries_;
        for (Entry& e : snapshot) {
            bool attached = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == e.id; });
            if (attached && e.function) e.function(args...);
        }
    }

private:
    struct Entry {
        int id;
        Function function;
    };
    std::vector<Entry> entries_;
    int next_ = 1;
};

}  // namespace eng
