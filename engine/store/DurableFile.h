#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace eng {

// The file operations a crash-safe save needs, each checked: every failure throws StoreError
// naming the file and the system's reason.
class DurableFile {
public:
    // True when something has this name; throws when it cannot be told (permissions, I/O).
    static bool exists(const std::filesystem::path& path);
    // Read a whole file; throws when it cannot be read or is larger than `maxSize` bytes.
    static std::vector<std::uint8_t> read(const std::filesystem::path& path, std::size_t maxSize);
    // Create or replace a file with these bytes and flush them to the disk before returning.
    static void writeSynced(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    // Rename a file, replacing the target if there is one (atomic on POSIX).
    static void rename(const std::filesystem::path& from, const std::filesystem::path& to);
    // Flush a folder's entries (renames, new files) to the disk.
    static void syncFolder(const std::filesystem::path& folder);
    // A free name in `folder` to keep a file under, moved aside: "profile.sav.damaged-20240517-134502"
    // for `name` "profile.sav" and `why` "damaged", at the local time; "-2", "-3" … follow when
    // the name is taken.
    static std::filesystem::path asideName(const std::filesystem::path& folder, const std::string& name,
                                           const std::string& why);
};

}  // namespace eng
