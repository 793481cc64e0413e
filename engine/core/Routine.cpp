/*
 * Recycles coroutine frame memory and drives started routines from a table of slots. Start takes
 * the handle out of the Routine, gives it a slot and runs the first pass; ResumeDue later
 * continues those whose wait is over. Both go through Resume, which passes ended routines to
 * Finish. Finish destroys the coroutine but leaves its index in order_, and the sweep closing
 * ResumeDue moves that index to free_. Frame numbers must rise between calls, or suspended
 * routines are skipped.
 */
#include "engine/core/Routine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <vector>

namespace engine {

namespace {
// Free lists of coroutine frames by 64-byte size class; larger frames use the heap.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 16;
struct FramePool {
    std::array<std::vector<void*>, kClasses> free;
    ~FramePool() {
        for (auto& list : free)
            for (void* p : list)
                ::operator delete(p);
    }
};
FramePool& pool() {
    static FramePool p;
    return p;
}
} // namespace

// Sizes round up to whole classes: 100 bytes gives c = 2, so list 1 and a 128-byte block. Above
// 1024 bytes the heap serves the request.
void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = (size + kClass - 1) / kClass;
    if (c == 0 || c > kClasses) return ::operator new(size);
    auto& list = pool().free[c - 1];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    // Takes the full class size, because the block may later be reused for a larger frame of the
    // same class.
    return ::operator new(c* kClass);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    std::size_t c = (size + kClass - 1) / kClass;
    if (c == 0 || c > kClasses) {
        ::operator delete(p);
        return;
    }
    // Growing the list can throw, which must not leave a noexcept function; the block then goes
    // back to the heap.
    try {
        pool().free[c - 1].push_back(p);
    } catch (...) {
        ::operator delete(p);
    }
}

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an exception");
    }
    wait = RoutineWait::None;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : slots_)
        if (s.live && s.h) s.h.destroy();
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine, std::int64_t frame) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.h = h;
    s.owner = owner;
    s.live = true;
    s.stopRequested = false;
    s.elapsed = 0;
    ++live_;
    order_.push_back(index);
    // Built before Resume, because the first pass may already end the routine and Finish then
    // changes the generation; the caller gets a handle that reads as not running.
    RoutineHandle handle{index, s.generation};
    Resume(index, frame);
    return handle;
}

void RoutineScheduler::Resume(std::uint32_t index, std::int64_t frame) {
    {
        Slot& s = slots_[index];
        s.resuming = true;
        s.h.promise().wait = RoutineWait::None;
        s.h.resume();
    }
    Slot& s = slots_[index];
    s.resuming = false;
    if (s.stopRequested || s.h.done() || s.h.promise().wait == RoutineWait::None) {
        Finish(index);
        return;
    }
    s.suspendedFrame = frame;
    s.elapsed = 0;
}

void RoutineScheduler::Finish(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.live) return;
    if (s.resuming) {
        // Stopped from inside its own pass: destroyed once it suspends.
        s.stopRequested = true;
        return;
    }
    // The slot is emptied before destroy, since destructors of the coroutine's locals may call the
    // scheduler and must find this routine already ended.
    Routine::Handle h = s.h;
    s.h = {};
    s.live = false;
    s.owner = nullptr;
    // Old handles to this slot stop matching. Zero is skipped on wrap-around because it marks an
    // empty handle.
    if (++s.generation == 0) s.generation = 1;
    --live_;
    h.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Finish(handle.slot);
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (std::uint32_t index : order_) {
        Slot& s = slots_[index];
        if (s.live && s.owner == owner) Finish(index);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle || handle.slot >= slots_.size()) return false;
    const Slot& s = slots_[handle.slot];
    return s.live && !s.stopRequested && s.generation == handle.generation;
}

void RoutineScheduler::ResumeDue(float stepTime, std::int64_t frame) {
    // A tolerance keeps float frame times from missing the frame that reaches the wait.
    constexpr double kTolerance = 1e-5;
    // The count is fixed first: routines started during the pass land beyond n. Indexing also
    // stays valid when order_ reallocates.
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t index = order_[i];
        Slot& s = slots_[index];
        if (!s.live || s.stopRequested || s.suspendedFrame >= frame) continue;
        if (s.h.promise().wait == RoutineWait::Seconds) {
            s.elapsed += stepTime;
            // With 0.02 steps, a wait of 0.05 ends on the third one, at 0.06; the surplus is not
            // carried into the next wait.
            if (s.elapsed + kTolerance < s.h.promise().seconds) continue;
        }
        Resume(index, frame);
    }
    // Drop the ended ones in place, keeping start order. Their slots are reused only from
    // here on, so an index stands in the order at most once.
    std::size_t w = 0;
    for (std::uint32_t index : order_) {
        if (slots_[index].live) {
            order_[w++] = index;
        } else {
            free_.push_back(index);
        }
    }
    order_.resize(w);
}

} // namespace engine
