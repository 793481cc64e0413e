#pragma once

#include <DetourCrowd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Threads that share out the crowd's per-agent passes. The calling thread works too. Between
// passes the others spin for a moment (the passes of one frame follow each other closely), then
// sleep until the next. They are started by the first pass with enough agents to be worth
// splitting, so scenes with a handful of agents never start one.
class CrowdWorkers final : public dtCrowdWorkers {
public:
    using Pass = void (*)(void* context, int begin, int end, int worker);
    // Passes over fewer agents than this run on the calling thread alone: for them the waking
    // would cost more CPU than the sharing saves time.
    static constexpr int kMinAgentsToSplit = 128;

    explicit CrowdWorkers(int threads);
    ~CrowdWorkers() override;
    CrowdWorkers(const CrowdWorkers&) = delete;
    CrowdWorkers& operator=(const CrowdWorkers&) = delete;

    int workerCount() const override { return threads_; }
    void run(int count, Pass pass, void* context) override;

    // The hardware threads this process may use, at most 8: beyond that the waking costs more
    // than the crowd's passes save.
    static int DefaultThreads();

private:
    void Loop(int worker);
    void Work(int worker);

    const int threads_;
    std::vector<std::thread> pool_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::atomic<std::uint64_t> generation_{0}; // one per pass; a worker runs each one once
    std::atomic<int> running_{0};              // workers not yet through the current pass
    std::atomic<bool> stop_{false};
    std::atomic<int> sleepers_{0}; // workers asleep on wake_: only they need waking
    // The current pass, written before its generation starts.
    Pass pass_ = nullptr;
    void* context_ = nullptr;
    int count_ = 0;
    int chunk_ = 1;
    std::atomic<int> next_{0};
};

} // namespace engine
