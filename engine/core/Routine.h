#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>

namespace engine {

enum class RoutineWait : std::uint8_t { None, Frame, Seconds };

// A timed routine: a C++20 coroutine that a behaviour starts. Its first pass runs at once;
// `co_await NextFrame{}` and `co_await WaitSeconds(s)` resume it on later frames.
class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        float seconds = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        // Frames come from a recycling pool: guards start routines every frame.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = RoutineWait::Frame; }
    void await_resume() const noexcept {}
};

// Resumes on the first frame whose accumulated frame times reach the duration. Reusable.
class WaitSeconds {
public:
    explicit WaitSeconds(float seconds = 0) : seconds_(seconds) {}
    float seconds() const { return seconds_; }
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::Seconds;
        h.promise().seconds = seconds_;
    }
    void await_resume() const noexcept {}

private:
    float seconds_;
};

// Identifies one started routine; reads as not running once it ended or was stopped.
struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0; // 0: none
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

} // namespace engine
