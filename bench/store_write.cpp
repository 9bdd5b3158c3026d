// The cost of writing the profile through the save store: what the calling thread pays to hand a
// write over (encode, encrypt, the hand-over to the writer thread) and the time until it is on
// the disk (temp file, fsync, renames, folder fsync), next to a plain fsynced write of the same number of bytes, the
// processor's share of a write, and the cost of opening the store (key derivation). Each benchmark times every single
// operation and reports the median and the 99th percentile as counters, in milliseconds.
//
// The files go to a fresh folder under the system's temp folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/store/SaveCipher.h"
#include "engine/store/SaveCodec.h"
#include "engine/store/SaveHeader.h"
#include "engine/store/SaveStore.h"

#include "bench/BenchSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGame = "bench";
constexpr const char* kPassword = "mqzrtv";

eng::Record keycap(int id) {
    eng::Record r;
    r.set("id", id).set("k", "K" + std::to_string(id)).set("quality", id % 4 - 1);
    r.set("sEffect", eng::SaveValue::IntArray{id % 3, 2, 4, 8});
    return r;
}

eng::Record attributes() {
    eng::Record r;
    for (const char* name :
         {"bloodMax", "bloodMaxBase", "damage", "damageBase", "bloodNow", "wordNum", "ignoreNum", "secondDamage",
          "word0", "word45", "word90", "word135", "comboNum", "plusNum", "fantanNum", "suddenSkillRatio", "bossHeal"})
        r.set(name, 10);
    for (const char* name : {"shotSpeedBase", "shotSpeed", "moveSpeed", "shotSpeedHurt", "bossDamage", "bossShotSpeed",
                             "criticalRatio", "hurtSRatio", "killLikeRatio", "killHeal", "scale"})
        r.set(name, 1.5f);
    return r;
}

// The profile and a run save: fifteen keys, one of them the list of 24 keycap records.
void fill(eng::SaveStore& store) {
    eng::SaveValue::RecordList keys;
    for (int id = 1; id <= 24; ++id) keys.push_back(keycap(id));
    store.setMany({
        {"startState", 0},
        {"diamond", 1200},
        {"keyList", keys},
        {"stepNum", 3},
        {"endLessHigh", 12},
        {"bgmVolume", 0.8f},
        {"sfxVolume", 1.0f},
        {"isFullScreen", false},
        {"lastDate", eng::DateTime::now()},
        {"adsDiamondTimes", 2},
        {"guideStep", 4},
        {"haveSave", true},
        {"playerAttr", attributes()},
        {"buffPack", eng::SaveValue::IntArrayList{{3, 1}, {7, 2}, {12, 1}, {20, 3}}},
        {"stationName", eng::SaveValue::StringArray{"Morning Rush", "Neon Alley"}},
    });
}

// Report the median and the 99th percentile of the timed operations.
void report(benchmark::State& state, const std::vector<double>& ms) {
    const bench::Summary s = bench::summarize(ms);
    state.counters["median_ms"] = s.median;
    state.counters["p99_ms"] = s.p99;
}

// One key set: timed until the store hands the write over (what the frame pays) or until flush()
// reports it on the disk. Each write is on the disk before the next one starts.
void storeWriteOneKey(benchmark::State& state, bool untilOnDisk) {
    const fs::path folder = bench::benchFolder("store");
    std::vector<double> ms;
    {
        eng::SaveStore store(folder, kGame, kPassword);
        fill(store);
        store.flush();
        int diamond = 0;
        for (auto _ : state) {
            const double t = bench::timed([&] {
                store.set("diamond", ++diamond);
                if (untilOnDisk) store.flush();
            });
            if (!untilOnDisk) store.flush();
            state.SetIterationTime(t / 1000.0);
            ms.push_back(t);
        }
        state.counters["file_bytes"] = static_cast<double>(fs::file_size(store.file()));
    }
    report(state, ms);
    fs::remove_all(folder);
}

void plainFsyncedWrite(benchmark::State& state) {
    const fs::path folder = bench::benchFolder("store");
    std::size_t size = 0;
    {
        eng::SaveStore store(folder, kGame, kPassword);
        fill(store);
        store.flush();
        size = static_cast<std::size_t>(fs::file_size(store.file()));
    }
    const std::vector<char> bytes(size, 'x');
    const fs::path path = folder / "plain.bin";
    std::vector<double> ms;
    for (auto _ : state) {
        const double t = bench::timed([&] {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
                ::fsync(fd) != 0 || ::close(fd) != 0)
                std::abort();
        });
        state.SetIterationTime(t / 1000.0);
        ms.push_back(t);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
    report(state, ms);
    fs::remove_all(folder);
}

// The processor's share of a write: encode the same fifteen keys and encrypt them.
void encodeAndEncrypt(benchmark::State& state) {
    const fs::path folder = bench::benchFolder("store");
    eng::SaveCodec::Values values;
    {
        eng::SaveStore store(folder, kGame, kPassword);
        fill(store);
        for (const std::string& key : store.keys()) values.emplace(key, store.get(key));
    }
    const eng::SaveCipher cipher(kGame, kPassword, std::array<std::uint8_t, 16>{}, 1000);
    eng::SaveHeader header;
    std::vector<double> ms;
    for (auto _ : state) {
        const double t = bench::timed([&] {
            const std::vector<std::uint8_t> body = eng::SaveCodec::encode(values);
            eng::SaveCipher::randomBytes(header.nonce);
            header.bodySize = static_cast<std::uint32_t>(body.size());
            benchmark::DoNotOptimize(cipher.seal(header.encode(), header.nonce, body));
        });
        state.SetIterationTime(t / 1000.0);
        ms.push_back(t);
    }
    report(state, ms);
    fs::remove_all(folder);
}

void storeOpen(benchmark::State& state) {
    const fs::path folder = bench::benchFolder("store");
    {
        eng::SaveStore store(folder, kGame, kPassword);
        fill(store);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const double t =
            bench::timed([&] { benchmark::DoNotOptimize(eng::SaveStore(folder, kGame, kPassword).generation()); });
        state.SetIterationTime(t / 1000.0);
        ms.push_back(t);
    }
    report(state, ms);
    fs::remove_all(folder);
}

}  // namespace

BENCHMARK_CAPTURE(storeWriteOneKey, handed_over, false)
    ->Name("store/write_one_key_handed_over")
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(storeWriteOneKey, on_disk, true)
    ->Name("store/write_one_key_on_disk")
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(plainFsyncedWrite)
    ->Name("plain/fsynced_write")
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(encodeAndEncrypt)
    ->Name("store/encode_encrypt")
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(storeOpen)->Name("store/open")->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
