#pragma once
// What the benchmarks share: timing one call, summing up a set of timings the same way in
// every benchmark, and a fresh folder for the files a benchmark writes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>  // mkdtemp

namespace bench {

// The time f takes, in milliseconds.
template <typename F>
double timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A set of timings summed up. Sorted from the fastest and numbered from 0, of n samples the
// median is number n / 2 (the upper of the two middle ones when n is even) and the p99 number
// floor(0.99 n), so the slowest one when there are fewer than a hundred. All zero when empty.
struct Summary {
    double mean = 0.0;
    double median = 0.0;
    double p99 = 0.0;
    double fastest = 0.0;
};

inline Summary summarize(std::vector<double> samples) {
    Summary s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    for (double x : samples) s.mean += x;
    const size_t n = samples.size();
    s.mean /= static_cast<double>(n);
    s.median = samples[n / 2];
    s.p99 = samples[std::min(n - 1, n * 99 / 100)];
    s.fastest = samples.front();
    return s;
}

// A new, empty folder named after the benchmark under the system's temp folder, its own for
// every call (so two runs at once never share one). The benchmark removes it when done.
inline std::filesystem::path benchFolder(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path parent = fs::temp_directory_path();
    std::string pattern = (parent / ("danmu-bench-" + name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror(pattern.c_str());
        std::exit(1);
    }
    return pattern;
}

}  // namespace bench
