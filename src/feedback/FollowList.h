#pragma once
#include <algorithm>
#include <vector>

#include "platform/engine/App.h"

namespace sh {

// Live components that only follow something (a button's state, a number), run from short lists
// once a frame after the updates instead of each taking a turn of its own: the menus waiting
// off-screen through a round then cost a loop, not a call per piece. One part of the frame holds
// the lists of every kind. A member joins in OnEnable and leaves in OnDisable; T::Follow() does its
// frame's work and must neither switch objects on or off nor make or destroy components. A kind
// that can tell when none of its members has anything to follow gives a static
// T::FollowEvery(members, count) that runs the whole list instead.
class FollowLists : public Subsystem {
  public:
    explicit FollowLists(App&) {}
    static FollowLists& Current() { return App::Current().Get<FollowLists>(); }

    template <class T>
    void Join(T* member) {
        ListOf<T>().members.push_back(member);
    }
    template <class T>
    void Leave(T* member) {
        std::vector<void*>& m = ListOf<T>().members;
        auto it = std::find(m.begin(), m.end(), static_cast<void*>(member));
        if (it == m.end()) return;
        *it = m.back();  // members do not depend on each other's order
        m.pop_back();
    }
    template <class T>
    size_t Count() {
        return ListOf<T>().members.size();
    }

    void AfterUpdate() override {
        for (const List& l : lists_) l.follow(l.members.data(), l.members.size());
    }

  private:
    struct List {
        const void* kind;
        void (*follow)(void* const* members, size_t count);
        std::vector<void*> members;
    };
    template <class T>
    static void FollowAll(void* const* members, size_t count) {
        if constexpr (requires { T::FollowEvery(members, count); }) {
            T::FollowEvery(members, count);
        } else {
            for (size_t i = 0; i < count; ++i) static_cast<T*>(members[i])->Follow();
        }
    }
    template <class T>
    List& ListOf() {
        static const char kind = 0;
        for (List& l : lists_) {
            if (l.kind == &kind) return l;
        }
        lists_.push_back({&kind, &FollowAll<T>, {}});
        return lists_.back();
    }
    std::vector<List> lists_;
};

}  // namespace sh
