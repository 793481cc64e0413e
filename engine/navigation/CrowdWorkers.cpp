#include "engine/navigation/CrowdWorkers.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t Ns(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
}

// The CPU time of the calling thread.
std::int64_t CpuNs() {
#if defined(__linux__)
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
#else
    return 0;
#endif
}

// Each thread's share of a pass is at least this much CPU: waking and parking a thread costs
// some microseconds on each side, which a smaller share would not repay.
constexpr double kMinShareNs = 120'000;
// Sharing must make the pass this much quicker than one thread, and each step up to more
// threads this much quicker than the step below...
constexpr double kWallGain = 0.9, kStepGain = 0.95;
// ...while all threads together spend at most this much more CPU on it than one alone.
constexpr double kCpuCost = 1.1;
// The first passes of a kind (a crowd's first frames, heavier than the rest) are not measured.
constexpr int kWarmUpPasses = 8;
// Every so many passes of a kind a neighbouring way is tried once more: soon after a change,
// more and more seldom while the same way keeps winning (a shared try on a loaded machine
// costs CPU for nothing).
constexpr int kRetryFirst = 16, kRetryMost = 512;

} // namespace

CrowdWorkers::CrowdWorkers(int threads) : threads_(std::max(threads, 1)) {
    // Helpers keep their place: each parks on its own word.
    helpers_.reserve(static_cast<std::size_t>(threads_ - 1));
}

CrowdWorkers::~CrowdWorkers() {
    stop_.store(true);
    for (auto& h : helpers_) {
        h->wake.fetch_add(1);
        h->wake.notify_one();
    }
    for (auto& h : helpers_)
        h->thread.join();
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

int CrowdWorkers::threadsOfLastPass(int kind) const {
    return kind >= 0 && kind < kKinds ? timings_[kind].last : 1;
}

void CrowdWorkers::Recent::Add(double ns) {
    at[n % 5] = ns;
    ++n;
}

double CrowdWorkers::Recent::Mean() const {
    const int k = std::min(n, 5);
    double sum = 0;
    for (int i = 0; i < k; ++i)
        sum += at[i];
    return k ? sum / k : 0;
}

double CrowdWorkers::Recent::Least() const {
    const int k = std::min(n, 5);
    return k ? *std::min_element(at, at + k) : 0;
}

double CrowdWorkers::Recent::Median() const {
    const int k = std::min(n, 5);
    if (k == 0) return 0;
    double v[5];
    for (int i = 0; i < k; ++i) {
        int j = i;
        for (; j > 0 && v[j - 1] > at[i]; --j)
            v[j] = v[j - 1];
        v[j] = at[i];
    }
    return v[k / 2];
}

int CrowdWorkers::HelpersOf(int way) const {
    return std::min((1 << way) - 1, threads_ - 1);
}

int CrowdWorkers::TopWay(const Timing& t) const {
    const int fair = static_cast<int>(t.wall[0].n ? t.cpu[0].Median() / kMinShareNs : 0) - 1;
    int top = 0;
    while (top + 1 < kWays && HelpersOf(top + 1) > HelpersOf(top) && HelpersOf(top + 1) <= fair)
        ++top;
    return top;
}

void CrowdWorkers::Decide(Timing& t) const {
    // Wall times of shared runs by their mean: a helper preempted in the middle of its piece
    // holds up the whole pass, and such runs must count in full; runs alone by their median,
    // so that the odd heavy frame does not tip the choice towards sharing. CPU times (which a
    // preempted thread does not spend) by their median, alone by their least: runs alone tried
    // while the pass was being shared find the agents in the helpers' caches and cost more than
    // alone runs among alone runs. Those are remembered too, and the lower figures count (one
    // from a quieter time counts against sharing: in doubt, alone).
    if (t.way == 0) {
        t.steadyWall = t.wall[0].Median();
        t.steadyCpu = t.cpu[0].Least();
    }
    const double aloneCpu = std::min(t.cpu[0].Least(), t.steadyCpu);
    double beat = std::min(t.wall[0].Median(), t.steadyWall) * kWallGain;
    t.way = 0;
    for (int way = 1; way <= TopWay(t); ++way) {
        if (t.wall[way].n == 0 || t.cpu[way].Median() > aloneCpu * kCpuCost) continue;
        if (t.wall[way].Mean() < beat) {
            t.way = way;
            beat = t.wall[way].Mean() * kStepGain;
        }
    }
}

void CrowdWorkers::run(int kind, int count, Pass pass, void* context) {
    Timing& t = timings_[std::clamp(kind, 0, kKinds - 1)];
    if (shareAlways.load(std::memory_order_relaxed) && threads_ > 1) {
        Run(t, kWays - 1, threads_ - 1, count, pass, context);
        return;
    }
    if (t.passes < kWarmUpPasses) {
        ++t.passes;
        pass(context, 0, count, 0);
        t.last = 1;
        return;
    }
    const int top = TopWay(t);
    if (t.way > top) t.way = top; // the pass has become short
    int way = t.way;
    // Now and then a neighbouring way, as the machine's load may have changed since.
    const bool trying = top > 0 && ++t.sinceTried >= t.retryEvery;
    if (trying) {
        t.sinceTried = 0;
        const bool up = way < top && (t.tryMore || way == 0);
        way += up ? 1 : -1;
        t.tryMore = !t.tryMore;
    }
    Run(t, way, HelpersOf(way), count, pass, context);
    const int before = t.way;
    Decide(t);
    if (t.way != before)
        t.retryEvery = kRetryFirst;
    else if (trying)
        t.retryEvery = std::min(t.retryEvery * 2, kRetryMost);
}

void CrowdWorkers::Run(Timing& t, int way, int helpers, int count, Pass pass, void* context) {
    const Clock::time_point start = Clock::now();
    const std::int64_t cpu = CpuNs();
    if (helpers == 0 || count < 2) {
        pass(context, 0, count, 0);
        t.wall[0].Add(static_cast<double>(Ns(start, Clock::now())));
        t.cpu[0].Add(static_cast<double>(CpuNs() - cpu));
        t.last = 1;
        return;
    }
    // The first shared pass starts every helper: one started later, when a wider way is tried,
    // would allocate in the middle of a steady frame.
    while (static_cast<int>(helpers_.size()) < threads_ - 1) {
        helpers_.push_back(std::make_unique<Helper>());
        Helper& h = *helpers_.back();
        h.thread = std::thread(&CrowdWorkers::Loop, this, static_cast<int>(helpers_.size()), std::ref(h));
    }
    pass_ = pass;
    context_ = context;
    count_ = count;
    // Small pieces, so that a helper that wakes late still finds some.
    chunk_ = std::max(1, count / ((helpers + 1) * 8));
    helperCpuNs_.store(0, std::memory_order_relaxed);
    next_.store(0);
    for (int i = 0; i < helpers; ++i) {
        helpers_[static_cast<std::size_t>(i)]->wake.fetch_add(1);
        helpers_[static_cast<std::size_t>(i)]->wake.notify_one();
    }
    Claim(0);
    // Closed first: a helper not yet in Claim finds nothing, so only those in a piece are
    // waited for.
    next_.store(kClosed);
    for (int b = busy_.load(); b != 0; b = busy_.load())
        busy_.wait(b);
    t.wall[way].Add(static_cast<double>(Ns(start, Clock::now())));
    // A helper that woke too late for this pass adds its bit to the next one: near enough.
    t.cpu[way].Add(static_cast<double>(CpuNs() - cpu + helperCpuNs_.load()));
    t.last = helpers + 1;
}

void CrowdWorkers::Loop(int worker, Helper& h) {
    std::uint32_t seen = 0;
    std::int64_t woke = 0;
    for (;;) {
        h.wake.wait(seen);
        woke = CpuNs();
        seen = h.wake.load();
        if (stop_.load()) return;
        busy_.fetch_add(1);
        Claim(worker);
        helperCpuNs_.fetch_add(CpuNs() - woke);
        if (busy_.fetch_sub(1) == 1) busy_.notify_one();
    }
}

void CrowdWorkers::Claim(int worker) {
    // A helper counts itself busy before it looks at next_, and the calling thread closes next_
    // before it waits for the busy ones: the pass's fields stay put while anyone may read them.
    std::int64_t at = next_.load();
    for (;;) {
        if (at == kClosed || at >= count_) return; // between passes, or nothing left
        if (!next_.compare_exchange_weak(at, at + chunk_)) continue;
        const int begin = static_cast<int>(at);
        pass_(context_, begin, std::min(begin + chunk_, count_), worker);
        at = next_.load();
    }
}

} // namespace engine
