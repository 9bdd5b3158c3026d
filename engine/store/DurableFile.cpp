#include "engine/store/DurableFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/DateTime.h"
#include "engine/store/StoreError.h"

namespace eng {

namespace {

// The error number is passed in as an argument so that errno is read before building the message
// can change it.
[[noreturn]] void fail(const std::filesystem::path& path, const char* what, int error) {
    throw StoreError(path.string() + ": " + what + ": " + std::strerror(error));
}

// Closes a descriptor on every path out; close() of a written file is checked by its owner.
class Descriptor {
public:
    // Takes ownership of the descriptor. A failed open's -1 is accepted, so callers wrap first and
    // test get() afterwards.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Leaves -1 behind so that the destructor does not close the same number again; by then it
    // could belong to another open file.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Flush a descriptor's data to the disk; macOS needs F_FULLFSYNC for that, fsync() is not enough.
int syncDescriptor(int fd) {
#ifdef __APPLE__
    // Some file systems refuse F_FULLFSYNC; fsync() is then the best that is left.
    if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
#endif
    return ::fsync(fd);
}

}  // namespace

bool DurableFile::exists(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A missing name can be reported as an error too, but here it is an answer, not a failure.
    if (error && error != std::errc::no_such_file_or_directory)
        throw StoreError(path.string() + ": cannot inspect: " + error.message());
    return std::filesystem::exists(status);
}

std::vector<std::uint8_t> DurableFile::read(const std::filesystem::path& path, std::size_t maxSize) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) fail(path, "cannot open for reading", errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) fail(path, "cannot read its size", errno);
    // The sign is tested first, since a negative size would become a huge one in the cast. A file
    // of exactly maxSize bytes passes.
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxSize)
        throw StoreError(path.string() + ": file of " + std::to_string(info.st_size) +
                         " bytes is larger than a save can be");

    std::vector<std::uint8_t> bytes;
    // The size only sets the reservation; the loop reads to the end of the file, which may have
    // changed since fstat.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(path, "read error", errno);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
        // Checked after each chunk, so a growing file can take the buffer at most one chunk past
        // maxSize.
        if (bytes.size() > maxSize)
            throw StoreError(path.string() + ": file grew larger than a save can be while being read");
    }
    return bytes;
}

void DurableFile::writeSynced(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // An existing file is emptied at once, so its old content is gone before the new bytes are
    // down. The mode 0600 applies only to a newly created file.
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0) fail(path, "cannot create", errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(path, "write error", errno);
        }
        // write() may take only part: if it accepts 60000 of 100000 bytes, the next call starts at
        // offset 60000 and asks for 40000.
        done += static_cast<std::size_t>(n);
    }
    if (syncDescriptor(fd.get()) != 0) fail(path, "cannot flush to disk", errno);
    // A late write error can surface at close, so its result counts. The descriptor is released
    // first because it must not be closed twice, even when close fails.
    if (::close(fd.release()) != 0) fail(path, "error on close", errno);
}

void DurableFile::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Both names must lie on the same file system; the rename fails otherwise.
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw StoreError(from.string() + ": cannot rename to " + to.filename().string() + ": " + std::strerror(errno));
}

void DurableFile::syncFolder(const std::filesystem::path& folder) {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) fail(folder, "cannot open folder to flush it", errno);
    if (syncDescriptor(fd.get()) != 0) fail(folder, "cannot flush folder to disk", errno);
}

std::filesystem::path DurableFile::asideName(const std::filesystem::path& folder, const std::string& name,
                                             const std::string& why) {
    const DateTime d = DateTime::now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    const std::string base = name + "." + why + "-" + stamp;
    std::filesystem::path target = folder / base;
    for (int n = 2; exists(target); ++n) target = folder / (base + "-" + std::to_string(n));
    return target;
}

}  // namespace eng
