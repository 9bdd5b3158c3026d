// Helper for the store's crash tests: writes the key "counter" and a payload that repeats it, in
// one setMany, again and again, printing each value once the store's flush has reported it
// written (acknowledged). The write hook that kills it runs on the store's writer thread. The test kills it at
// random moments, or it kills itself at a given step of its first write.
//
//   store_writer <folder> <game> <password> [--die-at <step>]
//
// Prints "ready" once the store is open, then one line per acknowledged value.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "engine/store/SaveStore.h"

namespace {

// Written straight to the descriptor: a killed process loses nothing that was printed.
void say(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) std::exit(3);
        done += static_cast<std::size_t>(n);
    }
}

// Twenty-four records that all carry the counter, so that a torn write would show.
eng::SaveValue payload(int counter) {
    eng::SaveValue::RecordList records;
    for (int i = 0; i < 24; ++i) {
        eng::Record r;
        r.set("id", i).set("counter", counter).set("label", "record " + std::to_string(counter));
        r.set("values", eng::SaveValue::IntArray{counter, i, counter * 2});
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 6 && std::strcmp(argv[4], "--die-at") == 0)) {
        std::fprintf(stderr, "usage: store_writer <folder> <game> <password> [--die-at <step>]\n");
        return 2;
    }
    try {
        eng::SaveStore store(argv[1], argv[2], argv[3]);
        if (store.openResult().needsAttention()) {
            std::fprintf(stderr, "store_writer: %s\n", store.openResult().describe().c_str());
            return 1;
        }
        int counter = store.exists("counter") ? store.getInt("counter") : 0;
        if (argc == 6) {
            const auto dieAt = static_cast<eng::SaveStore::WriteStep>(std::atoi(argv[5]));
            store.setWriteHook([dieAt](eng::SaveStore::WriteStep step) {
                if (step == dieAt) ::kill(::getpid(), SIGKILL);
            });
        }
        say("ready");
        // Bounded, so that a writer whose test has gone away stops by itself.
        for (int i = 0; i < 100000 && ::getppid() != 1; ++i) {
            ++counter;
            store.setMany({{"counter", counter}, {"payload", payload(counter)}});
            // Acknowledged once the store reports it on the disk.
            const auto reports = store.flush();
            if (reports.empty() || reports.back().failure) {
                std::fprintf(stderr, "store_writer: %s\n",
                             reports.empty() ? "no report" : reports.back().failure->message.c_str());
                return 1;
            }
            say(std::to_string(counter));
        }
    } catch (const eng::StoreError& error) {
        std::fprintf(stderr, "store_writer: %s\n", error.what());
        return 1;
    }
    return 0;
}
