#pragma once

#include <exception>
#include <functional>
#include <utility>
#include "engine/core/Coroutine.h"

namespace engine {

// A timed sequence: a coroutine that waits in game time between its steps. It is started by
// Component::StartSequence, runs its first step at once, and is resumed by the world after the
// frame's updates. `co_await Seconds(t)`, `co_await NextFrame()`, `co_await WaitUntil(f)`.
class Sequence {
public:
    enum class Wait { None, NextFrame, Seconds, RealSeconds, Until };

    struct promise_type {
        Wait wait = Wait::None;
        double amount = 0;
        std::function<bool()> until;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    promise_type& promise() const { return handle_.promise(); }

    // Runs the next step; a fault raised inside it is handed back to the caller.
    void Resume() {
        promise().wait = Wait::None;
        handle_.resume();
        if (auto error = std::exchange(promise().error, nullptr)) std::rethrow_exception(error);
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct SequenceWait {
    Sequence::Wait wait;
    double amount = 0;
    std::function<bool()> until;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept {
        h.promise().wait = wait;
        h.promise().amount = amount;
        h.promise().until = std::move(until);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (held while the time scale is 0).
inline detail::SequenceWait Seconds(double seconds) {
    return {Sequence::Wait::Seconds, seconds, {}};
}
// Waits `seconds` of real time, whatever the time scale.
inline detail::SequenceWait RealSeconds(double seconds) {
    return {Sequence::Wait::RealSeconds, seconds, {}};
}
// Waits until the next frame's resumption pass.
inline detail::SequenceWait NextFrame() {
    return {Sequence::Wait::NextFrame, 0, {}};
}
// Checks `condition` once a frame and goes on when it holds.
inline detail::SequenceWait WaitUntil(std::function<bool()> condition) {
    return {Sequence::Wait::Until, 0, std::move(condition)};
}

}  // namespace engine
