#pragma once
// Counts every heap allocation of the program that includes it (once, in its one source
// file), so a benchmark can show that a warm frame allocates nothing. While tracing is on
// (AllocationTrace::start), every counted allocation also keeps its call stack in room taken
// beforehand, so tracing allocates nothing itself; AllocationTrace::report then prints the
// stacks seen most often, resolved to functions and lines with addr2line.
//
//   bench::AllocationTrace::start();   // before the frames to look into
//   ...                                // the frames
//   bench::AllocationTrace::stop();
//   bench::AllocationTrace::report(12);
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

inline std::atomic<long long> gAllocations{0};

namespace bench {
// Keep the stack of this allocation while tracing is on.
[[gnu::noinline]] void noteAllocation();
}  // namespace bench

void* operator new(std::size_t n) {
    ++gAllocations;
    bench::noteAllocation();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Kept out of line, so the compiler never pairs an inlined free with this operator new.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench {

class AllocationTrace {
public:
    // Frames kept of each stack (after the counting operator new itself).
    static constexpr int kDepth = 14;
    // Stacks kept at the most; later ones are counted, not kept.
    static constexpr size_t kCapacity = 1 << 16;

    // Keep the stack of every allocation from now on.
    static void start() {
        auto& t = self();
        if (!t.stacks) t.stacks = static_cast<Stack*>(std::calloc(kCapacity, sizeof(Stack)));
        void* warmUp[2];
        ::backtrace(warmUp, 2);  // the first call loads the unwinder, which allocates
        t.on.store(true);
    }
    static void stop() { self().on.store(false); }
    // Where the trace stands, to forget what comes after it (rollBack).
    static size_t mark() { return self().used.load(); }
    static void rollBack(size_t to) { self().used.store(std::min(self().used.load(), to)); }

    // Called by operator new.
    static void note() {
        auto& t = self();
        if (!t.on.load(std::memory_order_relaxed) || inside()) return;
        const size_t i = t.used.fetch_add(1);
        if (i >= kCapacity) return;
        inside() = true;
        void* frames[kDepth + 2];
        const int n = ::backtrace(frames, kDepth + 2);
        Stack& s = t.stacks[i];
        s.count = std::max(0, n - 2);
        std::memcpy(s.frames.data(), frames + 2, sizeof(void*) * static_cast<size_t>(s.count));
        inside() = false;
    }

    // Print the `top` stacks seen most often, each with its count, innermost frame first.
    static void report(size_t top) {
        auto& t = self();
        const size_t kept = std::min(t.used.load(), kCapacity);
        std::printf("allocation stacks: %zu allocations traced\n", t.used.load());
        std::map<std::vector<void*>, size_t> seen;
        for (size_t i = 0; i < kept; ++i)
            ++seen[std::vector<void*>(t.stacks[i].frames.begin(), t.stacks[i].frames.begin() + t.stacks[i].count)];
        std::vector<std::pair<size_t, const std::vector<void*>*>> order;
        for (const auto& [stack, n] : seen) order.emplace_back(n, &stack);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t k = 0; k < std::min(top, order.size()); ++k) {
            std::printf("-- %zu allocations:\n", order[k].first);
            for (void* frame : *order[k].second) std::printf("     %s\n", resolve(frame).c_str());
        }
    }

private:
    struct Stack {
        int count;
        std::array<void*, kDepth> frames;
    };
    std::atomic<bool> on{false};
    std::atomic<size_t> used{0};
    Stack* stacks = nullptr;

    static AllocationTrace& self() {
        static AllocationTrace t;
        return t;
    }
    static bool& inside() {
        thread_local bool in = false;
        return in;
    }
    // "function at file:line" of a return address, through addr2line on the module holding it.
    static std::string resolve(void* frame) {
        Dl_info info{};
        if (!::dladdr(frame, &info) || !info.dli_fname) return "??";
        // A return address points past its call; step back into it.
        const auto offset = reinterpret_cast<uintptr_t>(frame) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
        char command[1024];
        std::snprintf(command, sizeof command, "addr2line -C -f -i -e '%s' 0x%zx 2>/dev/null", info.dli_fname,
                      static_cast<size_t>(offset));
        std::string out;
        if (FILE* pipe = ::popen(command, "r")) {
            char line[1024];
            std::vector<std::string> lines;
            while (std::fgets(line, sizeof line, pipe)) lines.emplace_back(line, std::strcspn(line, "\n"));
            ::pclose(pipe);
            // Pairs of function and place, the inlined ones first.
            for (size_t i = 0; i + 1 < lines.size(); i += 2) {
                std::string place = lines[i + 1];
                if (const auto cut = place.rfind('/'); cut != std::string::npos) place = place.substr(cut + 1);
                if (!out.empty()) out += "\n       (inlined in) ";
                out += lines[i].substr(0, 110) + "  " + place;
            }
        }
        return out.empty() ? info.dli_fname : out;
    }
};

// Kept out of line, so the stack's first two frames are always this and operator new.
[[gnu::noinline]] void noteAllocation() { AllocationTrace::note(); }

}  // namespace bench
