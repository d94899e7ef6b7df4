#pragma once
// File system helpers. Paths are UTF-8; errors come back as English text ("" = success).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::files {

// $XDG_DATA_HOME/<data folder>, else ~/.local/share/<data folder> (app_info.h); created on
// first use.
std::string data_dir();
// The user's pictures folder (XDG user dirs, else ~/Pictures); not created.
std::string pictures_dir();
// Joins with one "/" between the parts.
std::string join(std::string_view a, std::string_view b);

// Reads the whole file; refuses (false, *err set) when it is larger than max_bytes or is not a
// regular file (a FIFO or device is refused without blocking).
bool read_file(const std::string& path, std::string& out, size_t max_bytes,
               std::string* err = nullptr);
// Writes a temporary file of its own beside path (created exclusively, never through a link),
// fsyncs and checks it, renames it over path and fsyncs the folder. When path is a symbolic
// link the file it names is replaced and the link kept. Something other than a regular file
// at the path (a device, a FIFO, a folder, or a link to one) is refused and left as it is.
// On failure the old file is untouched and the temporary file removed.
std::string write_atomic(const std::string& path, std::string_view data);

// Whether a file name is one of write_atomic's temporaries: a name, ".tmp.", the writer's
// process id and 16 hex digits.
bool is_temporary_name(std::string_view name);
// Wall-clock nanoseconds since the epoch at which this process started.
int64_t process_start_ns();
// Removes write_atomic's temporaries left in dir (and in its folders one level down) by
// writers that died mid-write: regular files only, last changed before `before_ns`. Links are
// never followed nor removed. Returns the paths removed.
std::vector<std::string> remove_stale_temporaries(const std::string& dir, int64_t before_ns,
                                                  bool subfolders = true);
// The same for the temporaries of one file, beside the file its links name.
std::vector<std::string> remove_stale_temporaries_of(const std::string& path, int64_t before_ns);

// An advisory lock on a folder (a lock file in it), held until the object goes. A second
// holder on the same folder, in this process or another, finds it BUSY; a link, a folder or
// anything but a regular file at the lock file's name is NOT_A_FILE and never followed.
class FolderLock {
  public:
    enum class State { UNLOCKED, HELD, BUSY, NOT_A_FILE, UNAVAILABLE };
    static constexpr const char* FILE_NAME = "instance.lock";

    FolderLock() = default;
    explicit FolderLock(const std::string& dir);
    ~FolderLock();
    FolderLock(FolderLock&& o) noexcept;
    FolderLock& operator=(FolderLock&& o) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::HELD; }
    // Why the lock is not held (English), "" when it is.
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    State state_ = State::UNLOCKED;
    std::string error_;
};
// Copies through write_atomic, so the target is never half-written.
std::string copy_file(const std::string& from, const std::string& to,
                      size_t max_bytes = size_t(256) << 20);
std::string rename_file(const std::string& from, const std::string& to);
std::string remove_file(const std::string& path);
bool exists(const std::string& path);
bool is_file(const std::string& path);
bool is_dir(const std::string& path);
// Creates the folder and its parents; "" when it exists afterwards.
std::string make_dirs(const std::string& path);
// Names (not paths) of the regular files in dir, sorted; empty when dir cannot be read.
std::vector<std::string> list_files(const std::string& dir);
// Size in bytes, or -1.
long long file_size(const std::string& path);

// Test seam: replaces the rename step of write_atomic (null = the real rename).
namespace testing {
// Atomic: background writers read it while a test on the main thread sets it.
extern std::atomic<int (*)(const char* from, const char* to)> rename_hook;
}

}  // namespace eng::files
