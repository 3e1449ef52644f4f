#pragma once
// Timed routines as C++20 coroutines: `Routine Fade() { co_await WaitForSeconds(1); ... }`,
// started with Component::StartCoroutine and resumed by the world once per frame.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace sh {

enum class WaitKind { None, NextFrame, ScaledTime, RealTime, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;           // scaled or real time, by kind
    std::function<bool()> ready;  // WaitKind::Until
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using handle_type = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(handle_type h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    handle_type release() { return std::exchange(handle_, {}); }

  private:
    handle_type handle_;
};

namespace detail {
double ScaledNow();
double RealNow();
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of scaled time: frozen while the game is paused.
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
    return {{WaitKind::ScaledTime, detail::ScaledNow() + seconds, {}}};
}
// Seconds of real time: keeps running in a pause.
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {{WaitKind::RealTime, detail::RealNow() + seconds, {}}};
}
inline detail::WaitAwaiter NextFrame() {
    return {{WaitKind::NextFrame, 0.0, {}}};
}
// Resumes in the first frame in which `ready` returns true (checked once per frame).
inline detail::WaitAwaiter WaitUntil(std::function<bool()> ready) {
    return {{WaitKind::Until, 0.0, std::move(ready)}};
}

}  // namespace sh
