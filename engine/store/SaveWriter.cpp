#include "engine/store/SaveWriter.h"

#include <exception>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/DurableFile.h"
#include "engine/store/PagePersistence.h"
#include "engine/store/StoreError.h"

namespace eng {

namespace fs = std::filesystem;

SaveWriter::SaveWriter(Paths paths) : paths_(std::move(paths)) {
    if constexpr (kThreaded) thread_ = std::thread([this] { run(); });
}

SaveWriter::~SaveWriter() {
    if constexpr (!kThreaded) {
        writeWaiting();
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void SaveWriter::submit(std::uint64_t ticket, std::vector<std::uint8_t> bytes) {
    {
        const std::lock_guard lock(mutex_);
        waiting_ = Job{ticket, std::move(bytes)};
    }
    work_.notify_one();
}

std::vector<SaveWriter::Outcome> SaveWriter::take() {
    if constexpr (!kThreaded) writeWaiting();
    const std::lock_guard lock(mutex_);
    return std::exchange(done_, {});
}

void SaveWriter::wait() {
    if constexpr (!kThreaded) {
        writeWaiting();
        return;
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void SaveWriter::setHooks(Hook hook, Hook fault) {
    const std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
    fault_ = std::move(fault);
}

void SaveWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stop_ || waiting_; });
        if (!waiting_) return;
        Job job = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        const Hook hook = hook_;
        const Hook fault = fault_;
        lock.unlock();
        Outcome outcome = write(job.ticket, job.bytes, hook, fault);
        lock.lock();
        writing_ = false;
        done_.push_back(std::move(outcome));
        if (!waiting_) idle_.notify_all();
    }
}

void SaveWriter::writeWaiting() {
    if (persisting_) {
        // The last file written waits for the browser's storage before it counts as written.
        const PagePersistence::State state = PagePersistence::state();
        if (state == PagePersistence::State::Pending) return;
        Outcome outcome = std::exchange(persisting_, std::nullopt).value();
        if (state == PagePersistence::State::Failed)
            outcome.failure = Failure{Step::FolderSynced,
                                      paths_.file.string() + ": the browser did not keep the save (" +
                                          PagePersistence::failure() + "); it lasts only while the page is open",
                                      true};
        done_.push_back(std::move(outcome));
    }
    if (!waiting_) return;
    const Job job = std::exchange(waiting_, std::nullopt).value();
    Outcome outcome = write(job.ticket, job.bytes, hook_, fault_);
    if (!outcome.failure && PagePersistence::available()) {
        PagePersistence::persist();
        persisting_ = std::move(outcome);
        return;
    }
    done_.push_back(std::move(outcome));
}

SaveWriter::Outcome SaveWriter::write(std::uint64_t ticket, const std::vector<std::uint8_t>& bytes, const Hook& hook,
                                      const Hook& fault) const {
    std::optional<Step> done;
    bool hadSave = false;
    const auto step = [&](Step which, const auto& operation) {
        if (fault) fault(which);
        operation();
        done = which;
        if (hook) hook(which);
    };
    std::string message;
    try {
        step(Step::TempWritten, [&] { DurableFile::writeSynced(paths_.temp, bytes); });
        hadSave = DurableFile::exists(paths_.file);
        if (hadSave) step(Step::OldSaveMovedToBackup, [&] { DurableFile::rename(paths_.file, paths_.backup); });
        step(Step::NewSaveInPlace, [&] { DurableFile::rename(paths_.temp, paths_.file); });
        step(Step::FolderSynced, [&] { DurableFile::syncFolder(paths_.folder); });
        return {ticket, std::nullopt};
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = paths_.file.string() + ": the write failed for an unknown reason";
    }
    const bool kept = takeBack(done, hadSave);
    message += kept ? "; the new save could not be taken back, so it stands (the folder may not be flushed)"
                    : "; the disk keeps the previous save";
    return {ticket, Failure{done, std::move(message), kept}};
}

bool SaveWriter::takeBack(std::optional<Step> lastStepDone, bool hadSave) const {
    std::error_code ignored;
    if (lastStepDone == Step::FolderSynced) return true;
    if (lastStepDone == Step::NewSaveInPlace) {
        // The new save has its name, but the folder did not reach the disk: put the previous save
        // back (or take away a first one), so that the last acknowledged save is what an open reads.
        try {
            if (hadSave) DurableFile::rename(paths_.backup, paths_.file);
            else if (fs::remove(paths_.file, ignored); ignored) return true;
        } catch (const StoreError&) {
            return true;
        }
        try {
            DurableFile::syncFolder(paths_.folder);
        } catch (const StoreError& e) {
            // Unflushed either way: a power cut may bring back the new save, as a kill between the
            // two renames would.
            Log::warn(std::string("save: ") + e.what());
        }
        return false;
    }
    if (lastStepDone == Step::OldSaveMovedToBackup) {
        // The save is the backup now; put it back under its name. Should that fail, the next open
        // takes it up from the backup all the same.
        try {
            DurableFile::rename(paths_.backup, paths_.file);
        } catch (const StoreError& e) {
            Log::warn(std::string("save: ") + e.what() + " (the next open takes the backup)");
        }
    }
    fs::remove(paths_.temp, ignored);
    return false;
}

}  // namespace eng
