/*
 * Reads, replaces, lists and cleans up files through POSIX calls, finds the user's data and
 * picture folders, and locks a folder against a second running copy. Most operations that change
 * files return an error text, empty on success. write_atomic writes to a uniquely named temporary
 * beside the target and renames it into place. A temporary left by an interrupted write is
 * recognised later by that name and removed by the sweep functions, so the name's format is shared
 * between unique_suffix and temporary_base_length.
 */
#include "engine/core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ctime>
#include <random>
#include <utility>

#include "engine/core/app_info.h"

namespace eng::files {

namespace testing {
// Stands in for ::rename inside write_atomic when set, which lets a test make that step fail; null
// means the real call. rename_file does not use it.
std::atomic<int (*)(const char* from, const char* to)> rename_hook{nullptr};
}

namespace {

// Uses the realtime clock so that the value can be compared with file modification times.
int64_t wall_clock_ns() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Taken while the program loads, before any writer of this process can have made a file.
const int64_t PROCESS_START_NS = wall_clock_ns();

std::string errno_text(const char* what, const std::string& path, int err) {
    return std::string(what) + " '" + path + "': " + std::strerror(err);
}

std::string home_dir() {
    const char* h = std::getenv("HOME");
    return (h && *h) ? h : "/tmp";
}

// Works on the text alone: "save.json" gives ".", "/save.json" gives "/", and "/a/save.json" gives
// "/a".
std::string parent_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Value of XDG_PICTURES_DIR in user-dirs.dirs, with $HOME expanded; "" when absent.
std::string xdg_pictures_from_config() {
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    std::string base = (cfg && *cfg) ? cfg : home_dir() + "/.config";
    std::ifstream in(base + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        size_t k = line.find_first_not_of(" \t");
        // The key must be the first thing on the line after blanks, so a line commented out with
        // '#' does not match. The first match decides the result.
        if (k == std::string::npos || line.compare(k, key.size(), key) != 0) continue;
        std::string v = line.substr(k + key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // With a home of /home/u, "$HOME/Bilder" becomes "/home/u/Bilder". A value that is still
        // relative after this is refused below.
        if (v.rfind("$HOME", 0) == 0) v = home_dir() + v.substr(5);
        if (v.empty() || v[0] != '/') return "";
        // "$HOME/" alone means the feature is off; fall back.
        if (v == home_dir() || v == home_dir() + "/") return "";
        return v;
    }
    return "";
}

// write may take fewer bytes than asked, so this goes on from where it stopped, and starts again
// after a signal. On failure errno is left for the caller to report.
bool write_all(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

// Follows a chain of symbolic links at path (a dangling last link names the file to create).
std::string resolve_links(const std::string& path, std::string& out) {
    std::string cur = path;
    // The limit ends a ring of links with an error instead of looping for good.
    for (int hops = 0; hops < 16; ++hops) {
        struct stat st {};
        // A path that lstat cannot find counts as resolved, which is what lets a new file be
        // created.
        if (::lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            out = cur;
            return "";
        }
        char buf[4096];
        ssize_t n = ::readlink(cur.c_str(), buf, sizeof buf - 1);
        if (n < 0) return errno_text("cannot read link", cur, errno);
        // readlink adds no terminating NUL, so the length has to come from its result.
        std::string link(buf, size_t(n));
        // A relative link is read from the folder that holds it: "/saves/a" pointing to "../b/a"
        // goes on as "/saves/../b/a".
        cur = (!link.empty() && link[0] == '/') ? link : join(parent_of(cur), link);
    }
    return "too many links: '" + path + "'";
}

// A name part no other writer picks: the process, a counter and random bits.
std::string unique_suffix() {
    static std::atomic<uint64_t> counter{0};
    static const uint64_t seed = [] {
        std::random_device rd;
        return (uint64_t(rd()) << 32) ^ rd();
    }();
    uint64_t n = counter.fetch_add(1) + 1;
    // The counter sets apart two calls in one process, even at the same clock reading; the seed,
    // process id and time set apart different runs.
    uint64_t mix =
        (seed ^ (n * 0x9e3779b97f4a7c15ull)) + uint64_t(::getpid()) * 0xff51afd7ed558ccdull;
    mix ^= uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    char text[40];
    // Keep this in step with temporary_base_length, which expects decimal digits, a dot and
    // exactly 16 lowercase hex digits. With another format, leftovers would no longer be
    // recognised.
    std::snprintf(text, sizeof text, "%d.%016llx", int(::getpid()), (unsigned long long)mix);
    return text;
}

}  // namespace

// An absolute second part does not replace the first: "/a" and "/b" give "/a/b". If one part is
// empty, the other comes back unchanged.
std::string join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out(a);
    if (out.back() != '/') out += '/';
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    out += b;
    return out;
}

std::string data_dir() {
    const char* x = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, so the result does not depend on the working folder.
    std::string base = (x && *x && x[0] == '/') ? x : home_dir() + "/.local/share";
    std::string dir = base + "/" + app_info().data_folder;
    make_dirs(dir);
    return dir;
}

std::string pictures_dir() {
    std::string d = xdg_pictures_from_config();
    return d.empty() ? home_dir() + "/Pictures" : d;
}

// On failure out keeps its former content, because the bytes are gathered in a local buffer and
// moved over at the end.
bool read_file(const std::string& path, std::string& out, size_t max_bytes, std::string* err) {
    // Never blocks: a FIFO or a device at the path is refused after the open, not waited on.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (err) *err = errno_text("cannot open", path, errno);
        return false;
    }
    struct stat st {};
    // Asks the open descriptor and not the path, so the file checked is the same one that is read,
    // even if the path is replaced in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (err) *err = "not a regular file: '" + path + "'";
        ::close(fd);
        return false;
    }
    if (size_t(st.st_size) > max_bytes) {
        if (err)
            *err = "file too large: '" + path + "' (" + std::to_string(st.st_size) +
                   " bytes, limit " + std::to_string(max_bytes) + ")";
        ::close(fd);
        return false;
    }
    std::string buf;
    buf.reserve(size_t(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The text is built before close, which may change errno.
            if (err) *err = errno_text("cannot read", path, errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // The file may grow after fstat: keep to the limit.
        if (buf.size() + size_t(n) > max_bytes) {
            if (err) *err = "file too large: '" + path + "'";
            ::close(fd);
            return false;
        }
        buf.append(chunk, size_t(n));
    }
    ::close(fd);
    out = std::move(buf);
    return true;
}

// The order matters: write, sync, check the size, close, rename, then sync the folder. Until the
// rename, a failure leaves the old file untouched and removes the temporary.
std::string write_atomic(const std::string& path, std::string_view data) {
    if (path.empty()) return "write: empty path";
    // A save kept elsewhere through a link stays there: write to what the link names.
    std::string target;
    if (std::string err = resolve_links(path, target); !err.empty()) return err;
    // A device, FIFO or folder where the file should be stays as it is: the rename would
    // otherwise put a regular file in its place.
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return "not a regular file: '" + target + "' (left as it is, nothing written)";
    // A temporary file of this write's own, created fresh beside the target and never through
    // a link, so two writers at once each publish a whole file.
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        // The temporary lies in the target's own folder because rename cannot cross file systems.
        tmp = target + ".tmp." + unique_suffix();
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // A name already taken is worth another try with a new suffix; any other error would come
        // back each time.
        if (fd < 0 && errno != EEXIST) return errno_text("cannot create", tmp, errno);
    }
    if (fd < 0) return "cannot create a temporary file beside '" + target + "'";
    if (!write_all(fd, data)) {
        // Taken before close and unlink, which may overwrite errno.
        std::string e = errno_text("cannot write", tmp, errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return e;
    }
    // Without this sync, a power cut after the rename could leave the real name on a file whose
    // data never reached the disk.
    if (::fsync(fd) != 0) {
        std::string e = errno_text("cannot sync", tmp, errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return e;
    }
    // Check what landed on disk before it replaces the real file.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || size_t(st.st_size) != data.size()) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return "write check failed: '" + tmp + "' has the wrong size";
    }
    // Some file systems report a delayed write error at close, so its result counts as well.
    if (::close(fd) != 0) {
        std::string e = errno_text("cannot close", tmp, errno);
        ::unlink(tmp.c_str());
        return e;
    }
    int (*const hook)(const char*, const char*) = testing::rename_hook.load();
    auto do_rename = hook ? hook : ::rename;
    if (do_rename(tmp.c_str(), target.c_str()) != 0) {
        std::string e = errno_text("cannot replace", target, errno);
        ::unlink(tmp.c_str());
        return e;
    }
    // Make the rename itself durable.
    int dfd = ::open(parent_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is no failure: the new file is already in its place.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return "";
}

// Holds the whole file in memory, up to max_bytes. The destination is replaced through
// write_atomic, so a failed read leaves it as it was.
std::string copy_file(const std::string& from, const std::string& to, size_t max_bytes) {
    std::string data, err;
    if (!read_file(from, data, max_bytes, &err)) return err;
    return write_atomic(to, data);
}

// Replaces an existing file at the new name, and fails when the two paths lie on different file
// systems.
std::string rename_file(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        return errno_text("cannot rename", from, errno) + " to '" + to + "'";
    return "";
}

// Removes a symbolic link itself, not the file it points to.
std::string remove_file(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return errno_text("cannot remove", path, errno);
    return "";
}

// stat follows links, so a link to nothing counts as missing.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool is_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_dir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string make_dirs(const std::string& path) {
    if (path.empty()) return "make_dirs: empty path";
    if (is_dir(path)) return "";
    std::string cur;
    size_t i = 0;
    // Creates one prefix at a time: "/a/b" gives "" (skipped), "/a" and "/a/b". The end of the
    // path counts as a last slash, which is why i may equal the size.
    while (i <= path.size()) {
        size_t slash = path.find('/', i);
        if (slash == std::string::npos) slash = path.size();
        cur = path.substr(0, slash);
        if (!cur.empty() && !is_dir(cur)) {
            // EEXIST is let through because another process may have made the folder just now. If
            // a plain file is in the way, the final is_dir check reports it.
            if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST)
                return errno_text("cannot create folder", cur, errno);
        }
        i = slash + 1;
    }
    return is_dir(path) ? "" : "cannot create folder '" + path + "'";
}

// Returns bare names, without the folder. Links to regular files are included, since is_file
// follows them; a folder that cannot be opened gives an empty list.
std::vector<std::string> list_files(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (is_file(join(dir, name))) out.push_back(name);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

// Returns -1 when the path cannot be examined, which keeps that apart from an empty file's 0.
long long file_size(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return (long long)st.st_size;
}

namespace {

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool dec_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the name part before a temporary's ".tmp.<pid>.<16 hex>" ending, or npos.
size_t temporary_base_length(std::string_view name) {
    constexpr size_t HEX = 16;
    if (name.size() < HEX + 1) return std::string_view::npos;
    // Reads the name from its end. For "save.json.tmp.4321.00112233445566aa" (35 characters) the
    // hex part starts at 19, the dot is at 18, the digits start at 14 and ".tmp." at 9, so the
    // result is 9.
    size_t i = name.size() - HEX;
    for (size_t k = i; k < name.size(); ++k)
        if (!hex_digit(name[k])) return std::string_view::npos;
    if (name[--i] != '.') return std::string_view::npos;
    size_t digits_end = i;
    while (i > 0 && dec_digit(name[i - 1])) --i;
    size_t digits = digits_end - i;
    // Ten digits are enough for the largest 32-bit process id, 2147483647.
    if (digits == 0 || digits > 10) return std::string_view::npos;
    constexpr std::string_view TMP = ".tmp.";
    // The extra 1 asks for at least one character before ".tmp.", so a name made of the ending
    // alone is not a temporary.
    if (i < TMP.size() + 1 || name.substr(i - TMP.size(), TMP.size()) != TMP)
        return std::string_view::npos;
    return i - TMP.size();
}

int64_t mtime_ns(const struct stat& st) {
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Removes the stale temporaries among the entries of an open folder; `only_base` limits them
// to one file's. Every entry is looked at without following links.
void sweep_folder(int dfd, const std::string& shown, int64_t before_ns, bool subfolders,
                  std::string_view only_base, std::vector<std::string>& removed) {
    // closedir closes the descriptor given to fdopendir. The duplicate takes that, and dfd stays
    // open for the calls below.
    int list_fd = ::dup(dfd);
    if (list_fd < 0) return;
    DIR* d = ::fdopendir(list_fd);
    if (!d) {
        ::close(list_fd);
        return;
    }
    // The names are gathered before anything is removed, so the folder does not change under
    // readdir. Sorting them gives the removed list a steady order.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode) && subfolders) {
            int sub = ::openat(dfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) continue;
            // Passing false here stops the descent after one level.
            sweep_folder(sub, join(shown, name), before_ns, false, only_base, removed);
            ::close(sub);
            continue;
        }
        // A file changed at or after the limit stays, as a writer may still be at work on it.
        if (!S_ISREG(st.st_mode) || mtime_ns(st) >= before_ns) continue;
        size_t base = temporary_base_length(name);
        if (base == std::string_view::npos || base == 0) continue;
        // The whole base must match: a sweep for "save.json" leaves the temporaries of
        // "old_save.json" alone.
        if (!only_base.empty() && std::string_view(name).substr(0, base) != only_base) continue;
        if (::unlinkat(dfd, name.c_str(), 0) == 0) removed.push_back(join(shown, name));
    }
}

}  // namespace

// Judges the name alone; age and file type are checked in sweep_folder.
bool is_temporary_name(std::string_view name) {
    size_t base = temporary_base_length(name);
    return base != std::string_view::npos && base > 0;
}

int64_t process_start_ns() { return PROCESS_START_NS; }

std::vector<std::string> remove_stale_temporaries(const std::string& dir, int64_t before_ns,
                                                  bool subfolders) {
    std::vector<std::string> removed;
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return removed;
    sweep_folder(dfd, dir, before_ns, subfolders, {}, removed);
    ::close(dfd);
    return removed;
}

std::vector<std::string> remove_stale_temporaries_of(const std::string& path, int64_t before_ns) {
    std::vector<std::string> removed;
    std::string target;
    // Resolved as in write_atomic, since the temporaries lie beside the file a link names and not
    // beside the link.
    if (!resolve_links(path, target).empty()) return removed;
    size_t slash = target.find_last_of('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) return removed;
    std::string dir = parent_of(target);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return removed;
    sweep_folder(dfd, dir, before_ns, false, base, removed);
    ::close(dfd);
    return removed;
}

// The lock is the flock on the open file, not the file's presence, so a lock file left from an
// earlier run does no harm. The kernel drops the lock when the process ends, even by a crash. The
// attempt does not wait: the outcome is in state_, with a reason in error_ unless the lock is
// held.
FolderLock::FolderLock(const std::string& dir) {
    const std::string path = join(dir, FILE_NAME);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                 0644);
    if (fd_ < 0) {
        // Saved before lstat, which may change errno. O_NOFOLLOW makes a symbolic link fail to
        // open, and lstat then reports it as another kind of file.
        const int err = errno;
        struct stat st {};
        const bool other_kind = ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        state_ = other_kind ? State::NOT_A_FILE : State::UNAVAILABLE;
        error_ = other_kind ? "the lock file is not a regular file: '" + path + "'"
                            : errno_text("cannot open the lock file", path, err);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        state_ = State::NOT_A_FILE;
        error_ = "the lock file is not a regular file: '" + path + "'";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    int r;
    do {
        r = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) {
        state_ = State::HELD;
        return;
    }
    const int err = errno;
    // EWOULDBLOCK means that another open of the file has the lock. Other errors say nothing about
    // a second copy, so they get a state of their own.
    state_ = err == EWOULDBLOCK ? State::BUSY : State::UNAVAILABLE;
    error_ = err == EWOULDBLOCK ? "another running copy holds '" + path + "'"
                                : errno_text("cannot lock", path, err);
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    // Closing the descriptor releases the lock. The file itself stays in the folder.
    if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1 and UNLOCKED, so its destructor does not release the lock that has
// moved here.
FolderLock::FolderLock(FolderLock&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      state_(std::exchange(o.state_, State::UNLOCKED)),
      error_(std::move(o.error_)) {}

FolderLock& FolderLock::operator=(FolderLock&& o) noexcept {
    // Without this check, a self-move would close the descriptor and still keep its number and the
    // HELD state.
    if (this != &o) {
        // A lock already held by this object is released before the other one is taken over.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
        state_ = std::exchange(o.state_, State::UNLOCKED);
        error_ = std::move(o.error_);
    }
    return *this;
}

}  // namespace eng::files
