#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace eng {

// The save store's writer thread: it takes whole sealed save files from the store and puts each
// on the disk by the durable steps (temporary file, fsync, the save renamed to the backup, the
// temporary file renamed to the save, fsync of the folder), one at a time and in order. A file
// handed over while another is waiting replaces the waiting one: every file is a whole store, so
// the newer holds everything the older did. A step that fails is taken back as far as it can be
// (the rules in SaveStore.h) and the outcome says so.
//
// submit(), take(), wait() and setHooks() may be called from any one thread (the store's); the
// writer touches only its own copy of the bytes and paths, and everything the two share is
// guarded by one mutex. The hooks run on the writer thread.
//
// Where there are no threads (the web build), the file handed over waits until the store next
// takes the outcomes (its poll, once a frame) or waits, and is written then on the store's own
// thread, by the same steps and with the same outcomes: the write is handed over at the end of
// the frame instead of at once. The hooks then run on the store's thread. A page that keeps its
// save folder in the browser's storage (PagePersistence) has each written file copied there
// before its outcome is given: until then the next file waits, and wait() cannot wait for the
// copy (the browser finishes it on its own time).
class SaveWriter {
public:
    // Whether the writes run on a thread of the writer's own.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kThreaded = false;
#else
    static constexpr bool kThreaded = true;
#endif

    // The steps of one write, in order.
    enum class Step {
        TempWritten,           // the new save is complete and flushed under its temporary name
        OldSaveMovedToBackup,  // the previous save has become the backup
        NewSaveInPlace,        // the new save has its own name
        FolderSynced,          // the renames are on the disk: the write is done
    };

    // How a write went wrong.
    struct Failure {
        // The last step that completed (none: nothing reached the disk, or the write was refused).
        std::optional<Step> lastStepDone;
        // The StoreError's message: the file and the system's reason.
        std::string message;
        // True when the new save could not be taken back, so a later open reads it; false when a
        // later open reads the previous save.
        bool newValuesKept = false;
    };

    // What became of one file handed over: written, or how it failed. Files replaced while
    // waiting have no outcome of their own; the one that replaced them stands for them.
    struct Outcome {
        // The number the store gave the file when it handed it over.
        std::uint64_t ticket = 0;
        std::optional<Failure> failure;
    };

    // The files of one store.
    struct Paths {
        std::filesystem::path folder, file, backup, temp;
    };

    // Called with each step of a write, on the writer thread.
    using Hook = std::function<void(Step)>;

    // Start the writer thread for these files.
    explicit SaveWriter(Paths paths);
    // Write what was handed over, then end the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Hand over a whole save file under a number that rises with every file; it replaces one
    // still waiting.
    void submit(std::uint64_t ticket, std::vector<std::uint8_t> bytes);
    // The outcomes of the writes finished since the last call, in order.
    std::vector<Outcome> take();
    // Block until every file handed over is written or has failed.
    void wait();
    // `hook` after each step of every write that starts from now on, `fault` before each; a
    // StoreError the fault throws stands for that step failing.
    void setHooks(Hook hook, Hook fault);

private:
    // The thread's loop: take the waiting file, write it, report, until stopped with none left.
    void run();
    // Without a thread: write the waiting file now, if there is one, and keep its outcome.
    void writeWaiting();
    // One durable write; touches only the paths and the bytes.
    Outcome write(std::uint64_t ticket, const std::vector<std::uint8_t>& bytes, const Hook& hook,
                  const Hook& fault) const;
    // Undo a write that failed after `lastStepDone`; true when the new save stands all the same.
    bool takeBack(std::optional<Step> lastStepDone, bool hadSave) const;

    const Paths paths_;
    std::mutex mutex_;
    // Wakes the thread for a file or the stop.
    std::condition_variable work_;
    // Wakes wait() when the thread has nothing left.
    std::condition_variable idle_;
    struct Job {
        std::uint64_t ticket;
        std::vector<std::uint8_t> bytes;
    };
    std::optional<Job> waiting_;
    // Without threads: a file written, waiting for the browser's storage to keep it.
    std::optional<Outcome> persisting_;
    bool writing_ = false;
    bool stop_ = false;
    std::vector<Outcome> done_;
    Hook hook_;
    Hook fault_;
    // Started once everything above is made (none without threads).
    std::thread thread_;
};

}  // namespace eng
