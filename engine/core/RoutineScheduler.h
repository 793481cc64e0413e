#pragma once

#include "engine/core/Routine.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace engine {

class Behaviour;

// Runs every started routine; resumes them once a frame in the order they were started.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour* owner, Routine routine, std::int64_t frame);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour* owner);
    bool IsRunning(RoutineHandle handle) const;
    // Resumes the routines due in this frame; those started during the pass wait for the next.
    void ResumeDue(float stepTime, std::int64_t frame);
    std::size_t running() const { return live_; }

private:
    struct Slot {
        Routine::Handle h;
        Behaviour* owner = nullptr;
        std::uint32_t generation = 1;
        double elapsed = 0;
        std::int64_t suspendedFrame = 0;
        bool live = false;
        bool resuming = false;
        bool stopRequested = false;
    };
    void Resume(std::uint32_t index, std::int64_t frame);
    void Finish(std::uint32_t index);

    std::deque<Slot> slots_; // stable addresses while routines start routines
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> order_;
    std::size_t live_ = 0;
};

} // namespace engine
