#include "engine/navigation/CrowdWorkers.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

namespace {

// About 50 microseconds of spinning before a wait goes to sleep.
constexpr int kSpins = 2000;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

CrowdWorkers::CrowdWorkers(int threads) : threads_(std::max(threads, 1)) {}

CrowdWorkers::~CrowdWorkers() {
    stop_.store(true);
    { std::lock_guard lock(mutex_); }
    wake_.notify_all();
    for (std::thread& t : pool_)
        t.join();
}

int CrowdWorkers::DefaultThreads() {
    int cpus = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
    // The CPUs this process may run on, which a container or taskset may make fewer.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cpus = CPU_COUNT(&set);
#endif
    return std::clamp(cpus, 1, 8);
}

void CrowdWorkers::run(int count, Pass pass, void* context) {
    if (threads_ == 1 || count < kMinAgentsToSplit) {
        pass(context, 0, count, 0);
        return;
    }
    if (pool_.empty()) {
        pool_.reserve(static_cast<std::size_t>(threads_ - 1));
        for (int w = 1; w < threads_; ++w)
            pool_.emplace_back(&CrowdWorkers::Loop, this, w);
    }
    pass_ = pass;
    context_ = context;
    count_ = count;
    // Small pieces, so that a worker that wakes late still finds some.
    chunk_ = std::max(8, count / (threads_ * 4));
    next_.store(0, std::memory_order_relaxed);
    running_.store(threads_ - 1, std::memory_order_relaxed);
    // A worker counts itself a sleeper before it last looks at the generation, and both sides
    // use sequentially consistent order, so either it sees this pass or this sees it asleep.
    generation_.fetch_add(1);
    if (sleepers_.load() > 0) {
        // Under the lock, so that a sleeper between its check and its wait is not missed.
        { std::lock_guard lock(mutex_); }
        wake_.notify_all();
    }
    Work(0);
    for (int i = 0; i < kSpins && running_.load(std::memory_order_acquire) != 0; ++i)
        Pause();
    if (running_.load(std::memory_order_acquire) != 0) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return running_.load(std::memory_order_acquire) == 0; });
    }
}

void CrowdWorkers::Loop(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
        std::uint64_t now = generation_.load(std::memory_order_acquire);
        for (int i = 0; i < kSpins && now == seen && !stop_.load(std::memory_order_relaxed); ++i) {
            Pause();
            now = generation_.load(std::memory_order_acquire);
        }
        if (now == seen) {
            std::unique_lock lock(mutex_);
            sleepers_.fetch_add(1);
            wake_.wait(lock, [&] {
                now = generation_.load();
                return stop_.load() || now != seen;
            });
            sleepers_.fetch_sub(1);
        }
        if (stop_.load()) return;
        seen = now;
        Work(worker);
        if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard lock(mutex_);
            done_.notify_one();
        }
    }
}

void CrowdWorkers::Work(int worker) {
    for (;;) {
        const int begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
        if (begin >= count_) return;
        pass_(context_, begin, std::min(begin + chunk_, count_), worker);
    }
}

} // namespace engine
