#pragma once
#include <algorithm>
#include <functional>
#include <vector>

namespace sh {

// A static broadcast: handlers subscribe with an owner key (usually `this`) and run in
// subscription order. Handlers may subscribe or unsubscribe while it is being raised.
template <class... Args>
class Event {
  public:
    void Add(const void* owner, std::function<void(Args...)> handler) {
        handlers_.push_back({owner, std::move(handler), true});
    }
    void Remove(const void* owner) {
        for (auto& h : handlers_) {
            if (h.owner == owner) h.live = false;
        }
        if (depth_ == 0) Compact();
    }
    bool empty() const {
        return std::none_of(handlers_.begin(), handlers_.end(), [](const Entry& e) { return e.live; });
    }
    void Invoke(Args... args) {
        ++depth_;
        for (size_t i = 0, n = handlers_.size(); i < n; ++i) {
            if (handlers_[i].live) {
                auto fn = handlers_[i].fn;  // the entry may move while it runs
                fn(args...);
            }
        }
        if (--depth_ == 0) Compact();
    }
    void Clear() { handlers_.clear(); }

  private:
    struct Entry {
        const void* owner;
        std::function<void(Args...)> fn;
        bool live;
    };
    void Compact() {
        handlers_.erase(
            std::remove_if(handlers_.begin(), handlers_.end(), [](const Entry& e) { return !e.live; }),
            handlers_.end());
    }
    std::vector<Entry> handlers_;
    int depth_ = 0;
};

}  // namespace sh
