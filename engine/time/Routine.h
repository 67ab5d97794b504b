#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineRecord;

// A routine: a behaviour's member coroutine that runs over several frames.
//
//     engine::Routine Weapon::burst(int shots) {      // parameters by value
//         for (int i = 0; i < shots; ++i) { fire(); co_await engine::waitSeconds(delay); }
//     }
//     startRoutine(burst(3));                         // runs up to the first wait now
//
// Calling the member only builds the routine; Behaviour::startRoutine runs its first
// step at once and hands it to the world's scheduler, which owns it from then on.
class Routine {
public:
    struct promise_type {
        RoutineRecord* record = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Suspend at the end so the scheduler, not the coroutine, frees the frame.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        // Frames come from a pool of size classes: a steady game reuses them.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the frame over (to the scheduler).
    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

// Names a started routine. Empty when the start was refused; a handle to a routine
// that has ended stays valid to hold and to stop (stopping it does nothing).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool running() const;
    friend bool operator==(RoutineHandle a, RoutineHandle b) = default;

    // co_await handle: resumes once that routine has ended.
    bool await_ready() const noexcept { return !running(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}

private:
    std::uint64_t id_ = 0;
};

// What a routine waits for. Only the scheduler reads it.
enum class WaitKind { None,
                      NextFrame,
                      GameSeconds,
                      RealSeconds,
                      EndOfFrame,
                      Routine,
                      Until };

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

// Resumes after `seconds` of game time (stands still at time scale 0). A wait of zero
// or less resumes on the next frame.
inline WaitAwaiter waitSeconds(float seconds) { return {WaitKind::GameSeconds, seconds}; }
// Resumes after `seconds` of real time, whatever the time scale.
inline WaitAwaiter waitRealSeconds(float seconds) { return {WaitKind::RealSeconds, seconds}; }
// Resumes in the next frame's update pass, also at time scale 0.
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0.0}; }
// Resumes at the end of this frame, after drawing.
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0.0}; }
// Resumes in the first update pass in which `condition` holds (checked once per frame).
inline UntilAwaiter waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

} // namespace engine
