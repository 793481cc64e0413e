#pragma once

#include <DetourCrowd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace engine {

// Threads that share out the crowd's per-agent passes, the calling thread working too. Each
// kind of pass is timed as it runs, wall and CPU, the waking and joining of helpers included,
// on one thread and on 2, 4 or 8: it runs the way that was quickest lately by a clear margin
// while costing little more CPU in all than one thread, which is one thread whenever in doubt.
// Now and then a neighbouring way (one step more or fewer threads) is tried again, as the
// machine's load changes. A pass too short to repay waking a thread never wakes one, so scenes
// with a handful of agents never start one. A helper parks as soon as it finds no work left;
// one woken late finds the pass over and parks again, and the calling thread never waits for a
// helper that has not started.
class CrowdWorkers final : public dtCrowdWorkers {
public:
    using Pass = void (*)(void* context, int begin, int end, int worker);

    explicit CrowdWorkers(int threads);
    ~CrowdWorkers() override;
    CrowdWorkers(const CrowdWorkers&) = delete;
    CrowdWorkers& operator=(const CrowdWorkers&) = delete;

    int workerCount() const override { return threads_; }
    void run(int kind, int count, Pass pass, void* context) override;

    // The hardware threads this process may use, at most 8: beyond that the waking costs more
    // than the crowd's passes save.
    static int DefaultThreads();

    // Tests: every pass shared among all the workers, whatever it costs.
    static inline std::atomic<bool> shareAlways{false};
    // How many threads in all the last pass of this kind ran on (1: the calling thread alone).
    int threadsOfLastPass(int kind) const;
    int startedThreads() const { return static_cast<int>(helpers_.size()); }

private:
    static constexpr int kKinds = 4;
    struct alignas(64) Helper {
        std::atomic<std::uint32_t> wake{0};
        std::thread thread;
    };
    // The last few measures of one thing, in nanoseconds.
    struct Recent {
        double at[5] = {};
        int n = 0;
        void Add(double ns);
        double Mean() const;
        double Median() const;
        double Least() const;
    };
    // The ways a pass may run: 1, 2, 4 or 8 threads in all.
    static constexpr int kWays = 4;
    // What the runs of one kind of pass have shown, each way: wall and CPU time (the CPU time
    // of all threads, waking and parking included).
    struct Timing {
        Recent wall[kWays], cpu[kWays];
        int way = 0; // the way taken now
        // The runs alone's figures when alone was last the way taken.
        double steadyWall = 0, steadyCpu = 0;
        int passes = 0, sinceTried = 0, retryEvery = 16;
        bool tryMore = true; // the next try: one way up (else one down)
        int last = 1;
    };
    void Loop(int worker, Helper& h);
    // Takes pieces of the current pass until none are left.
    void Claim(int worker);
    // Runs the pass with so many helpers, and notes its times in t.
    void Run(Timing& t, int way, int helpers, int count, Pass pass, void* context);
    int HelpersOf(int way) const;
    // The highest way in which each thread still gets a fair share of the pass's CPU time alone.
    int TopWay(const Timing& t) const;
    void Decide(Timing& t) const;

    const int threads_;
    std::vector<std::unique_ptr<Helper>> helpers_;
    std::atomic<bool> stop_{false};
    // The next agent of the current pass to hand out, kClosed between passes.
    static constexpr std::int64_t kClosed = std::int64_t{1} << 62;
    std::atomic<std::int64_t> next_{kClosed};
    std::atomic<int> busy_{0};                 // helpers inside Claim
    std::atomic<std::int64_t> helperCpuNs_{0}; // this pass's CPU time in the helpers
    // The current pass, written while next_ is closed and no helper is in Claim.
    Pass pass_ = nullptr;
    void* context_ = nullptr;
    int count_ = 0;
    int chunk_ = 1;
    Timing timings_[kKinds];
};

} // namespace engine
