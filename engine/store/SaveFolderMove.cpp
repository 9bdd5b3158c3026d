#include "engine/store/SaveFolderMove.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <system_error>

#include "engine/store/DurableFile.h"
#include "engine/store/SaveHeader.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// The save and its backup in a folder.
std::vector<std::string> saveCopies(std::string_view saveFile) {
    return {std::string(saveFile), std::string(saveFile) + ".bak"};
}

// When the newest copy of the save in `folder` was written; nothing when it holds none.
std::optional<fs::file_time_type> newestSave(const fs::path& folder, std::string_view saveFile) {
    std::optional<fs::file_time_type> newest;
    for (const std::string& name : saveCopies(saveFile)) {
        const fs::path copy = folder / name;
        if (!DurableFile::exists(copy)) continue;
        std::error_code error;
        const fs::file_time_type written = fs::last_write_time(copy, error);
        if (error) throw StoreError(copy.string() + ": cannot read when it was written: " + error.message());
        if (!newest || written > *newest) newest = written;
    }
    return newest;
}

// The salts of the copies of the save in `folder` that read as save files.
std::vector<std::array<std::uint8_t, 16>> salts(const fs::path& folder, std::string_view saveFile) {
    std::vector<std::array<std::uint8_t, 16>> out;
    for (const std::string& name : saveCopies(saveFile)) {
        const fs::path copy = folder / name;
        if (!DurableFile::exists(copy)) continue;
        SaveHeader header;
        const auto bytes = DurableFile::read(copy, SaveHeader::kSize + SaveHeader::kMaxBodySize + SaveHeader::kTagSize);
        if (header.parse(bytes).problem == SaveHeader::Problem::None) out.push_back(header.salt);
    }
    return out;
}

// Keep `path` in `folder` under a name no other file has; the line for the log.
std::string keepAside(const fs::path& path, const fs::path& folder) {
    const fs::path target = DurableFile::asideName(folder, path.filename().string(), "older");
    DurableFile::rename(path, target);
    return "kept " + path.string() + " as " + target.string();
}

}  // namespace

fs::path SaveFolderMove::oldFolder(const fs::path& folder, std::string_view game) { return folder / game; }

std::vector<std::string> SaveFolderMove::run(const fs::path& from, const fs::path& to, std::string_view saveFile) {
    std::vector<std::string> log;
    std::error_code error;
    if (!fs::is_directory(from, error)) return log;
    fs::create_directories(to, error);
    if (error) throw StoreError(to.string() + ": cannot create the data folder: " + error.message());

    const std::optional<fs::file_time_type> oldSave = newestSave(from, saveFile);
    const std::optional<fs::file_time_type> newSave = newestSave(to, saveFile);
    const bool oldWins = oldSave && (!newSave || *oldSave > *newSave);
    // Copies under one salt are one profile, split by a move that was cut short: they join up.
    // Otherwise the losing side's save copies go aside together, so that a save never sits
    // beside another profile's backup.
    const auto oldSalts = salts(from, saveFile);
    const auto newSalts = salts(to, saveFile);
    const bool oneProfile = std::any_of(oldSalts.begin(), oldSalts.end(), [&newSalts](const auto& salt) {
        return std::find(newSalts.begin(), newSalts.end(), salt) != newSalts.end();
    });
    if (oldSave && newSave && !oneProfile) {
        const fs::path& loser = oldWins ? to : from;
        for (const std::string& name : saveCopies(saveFile))
            if (DurableFile::exists(loser / name)) log.push_back(keepAside(loser / name, to));
    }

    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) entries.push_back(entry.path());
    if (error) throw StoreError(from.string() + ": cannot list the old data folder: " + error.message());
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        const fs::path target = to / entry.filename();
        // The old folder's own name (it lies inside the new one) is never given up.
        if (target == from || (DurableFile::exists(target) && !oldWins)) {
            log.push_back(keepAside(entry, to));
            continue;
        }
        if (DurableFile::exists(target)) log.push_back(keepAside(target, to));
        DurableFile::rename(entry, target);
        log.push_back("moved " + entry.string() + " to " + target.string());
    }
    DurableFile::syncFolder(to);
    fs::remove(from, error);
    if (error) log.push_back("could not remove the old data folder " + from.string() + ": " + error.message());
    else DurableFile::syncFolder(from.parent_path());
    return log;
}

fs::path SaveFolderMove::intoPlatformFolder(std::string_view game, std::vector<std::string>& log) {
    const fs::path folder = SaveStore::platformFolder(game);
    const fs::path old = oldFolder(folder, game);
    for (std::string& line : run(old, folder, SaveStore::kDefaultFileName)) log.push_back("data folder: " + line);
    return folder;
}

}  // namespace eng
