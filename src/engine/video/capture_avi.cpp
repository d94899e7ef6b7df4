/*
 * Writes a recording front to back into a temporary file, leaving zeros where sizes and counts are
 * not yet known. start() creates the file and its header, remembering the offsets of those zeros.
 * Each append() adds a video and a sound chunk and keeps their index rows in memory. finish()
 * writes the index, patches the remembered places, flushes to disk and renames the file to its
 * destination. All writing goes through bytes(), whose running size_ doubles as the current file
 * offset, so patch() must restore both.
 */
#include "engine/video/capture_avi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

namespace eng {

namespace {

std::string errno_text(const char* what, const std::string& path, int err) {
    return std::string(what) + " '" + path + "': " + std::strerror(err);
}

// The directory finish() syncs: "clip.avi" gives ".", "/clip.avi" gives "/", "out/clip.avi" gives
// "out".
std::string parent_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The temporaries' pattern of the atomic writer (name, ".tmp.", the process id and 16 hex
// digits), so the start-up sweep knows a recording a killed game left behind.
std::string temporary_name(const std::string& path) {
    static std::mt19937_64 bits{std::random_device{}() ^
                                uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())};
    char text[48];
    std::snprintf(text, sizeof text, ".tmp.%d.%016llx", int(::getpid()),
                  (unsigned long long)bits());
    return path + text;
}

}  // namespace

CaptureAvi::~CaptureAvi() {
    // A writer dropped mid-recording leaves no temporary behind.
    if (file_) close_and_remove();
}

void CaptureAvi::close_and_remove() {
    std::fclose(file_);
    file_ = nullptr;
    ::unlink(temp_path_.c_str());
}

// The result of fwrite is not looked at here: a failure stays in the stream's error flag, which
// append() and finish() read. size_ grows by the requested length either way.
void CaptureAvi::bytes(std::string_view data) {
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), file_);
    size_ += data.size();
}

void CaptureAvi::tag(std::string_view code) {
    char four[4] = {' ', ' ', ' ', ' '};
    std::memcpy(four, code.data(), std::min<size_t>(code.size(), 4));
    bytes(std::string_view(four, 4));
}

void CaptureAvi::u16(uint32_t value) {
    const char b[2] = {char(value & 0xFF), char((value >> 8) & 0xFF)};
    bytes(std::string_view(b, 2));
}

// Lowest byte first, whatever the machine's byte order; bits above 32 are dropped.
void CaptureAvi::u32(uint64_t value) {
    const char b[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                       char((value >> 24) & 0xFF)};
    bytes(std::string_view(b, 4));
}

// Overwrites four bytes already written, then returns to the end. u32() also adds 4 to size_, so
// the old value is put back.
void CaptureAvi::patch(uint64_t at, uint64_t value) {
    const uint64_t end = size_;
    std::fseek(file_, long(at), SEEK_SET);
    u32(value);
    std::fseek(file_, long(end), SEEK_SET);
    size_ = end;
}

// Returns the offset of the size field, which end_list() needs to fill it in.
uint64_t CaptureAvi::begin_list(std::string_view kind) {
    tag("LIST");
    const uint64_t at = size_;
    u32(0);
    tag(kind);
    return at;
}

// The size counts everything after its own field, the kind tag included: the sound list has its
// field at 216 and ends at 312, so 92 is stored.
void CaptureAvi::end_list(uint64_t at) { patch(at, size_ - at - 4); }

void CaptureAvi::chunk(std::string_view id, std::string_view data) {
    const uint64_t at = size_;
    tag(id);
    u32(data.size());
    bytes(data);
    // Chunks start at even offsets. The padding byte is left out of the chunk's own size but
    // counts in the enclosing list.
    if (data.size() % 2) bytes(std::string_view("\0", 1));
    char row[16];
    std::memcpy(row, id.data(), 4);
    auto put = [&](int o, uint64_t v) {
        for (int i = 0; i < 4; ++i) row[o + i] = char((v >> (8 * i)) & 0xFF);
    };
    put(4, 0x10);
    // Offsets count from the "movi" tag, so the first chunk, right behind that tag, is at 4. A
    // first chunk of 5 bytes takes 8 + 5 + 1, which puts the next one at 18.
    put(8, at - movie_start_);
    put(12, data.size());
    index_.append(row, sizeof row);
}

std::string CaptureAvi::start(const std::string& destination, glm::ivec2 size) {
    // Starting again while a recording is open discards the unfinished one.
    if (file_) close_and_remove();
    path_ = destination;
    frames_ = 0;
    index_.clear();
    size_ = 0;
    // Something other than a file where the video should go (a folder, a device, a link to
    // one) stays as it is.
    struct stat st {};
    if (::stat(destination.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return "not a regular file: '" + destination + "'";
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp_path_ = temporary_name(destination);
        // O_EXCL refuses a name that already exists, so no other file is overwritten. Only that
        // case is retried, with a fresh random name; other errors end the start at once.
        fd = ::open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0644);
        if (fd < 0 && errno != EEXIST) return errno_text("cannot create", temp_path_, errno);
    }
    if (fd < 0) return "cannot create a temporary file beside '" + destination + "'";
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        // The message is built before close and unlink, which may change errno.
        std::string e = errno_text("cannot open", temp_path_, errno);
        ::close(fd);
        ::unlink(temp_path_.c_str());
        return e;
    }
    const uint64_t w = uint64_t(std::max(size.x, 0)), h = uint64_t(std::max(size.y, 0));
    const uint64_t picture = w * h * 3;

    tag("RIFF");
    u32(0);
    tag("AVI ");
    const uint64_t header = begin_list("hdrl");
    tag("avih");
    u32(56);
    // Microseconds per frame, in whole numbers: 1000000 / 24 gives 41666.
    u32(1000000 / FPS);
    u32(picture * FPS);
    u32(0);
    u32(0x110);
    total_frames_at_ = size_;
    u32(0);
    u32(0);
    u32(2);
    u32(picture);
    u32(w);
    u32(h);
    for (int i = 0; i < 4; ++i) u32(0);

    const uint64_t video = begin_list("strl");
    tag("strh");
    u32(56);
    tag("vids");
    tag("MJPG");
    u32(0);
    u16(0);
    u16(0);
    u32(0);
    u32(1);
    u32(FPS);
    u32(0);
    video_length_at_ = size_;
    u32(0);
    u32(picture);
    u32(0xFFFFFFFFu);
    u32(0);
    u16(0);
    u16(0);
    u16(uint32_t(w));
    u16(uint32_t(h));
    tag("strf");
    u32(40);
    u32(40);
    u32(w);
    u32(h);
    u16(1);
    u16(24);
    tag("MJPG");
    u32(picture);
    for (int i = 0; i < 4; ++i) u32(0);
    end_list(video);

    const uint64_t sound = begin_list("strl");
    tag("strh");
    u32(56);
    tag("auds");
    bytes(std::string_view("\0\0\0\0", 4));
    u32(0);
    u16(0);
    u16(0);
    u32(0);
    u32(4);
    // Rate divided by the scale above gives 192000 / 4 = 48000 sample blocks a second, so the
    // stream's length is counted in blocks, not bytes.
    u32(SAMPLE_RATE * 4);
    u32(0);
    audio_length_at_ = size_;
    u32(0);
    u32(SAMPLES_PER_FRAME * 4);
    u32(0xFFFFFFFFu);
    u32(4);
    for (int i = 0; i < 4; ++i) u16(0);
    tag("strf");
    u32(16);
    u16(1);
    u16(2);
    u32(SAMPLE_RATE);
    u32(SAMPLE_RATE * 4);
    u16(4);
    u16(16);
    end_list(sound);
    end_list(header);

    movie_size_at_ = begin_list("movi");
    // Steps over the 4-byte size field to the "movi" tag, the base of the index offsets.
    movie_start_ = movie_size_at_ + 4;
    return "";
}

bool CaptureAvi::append(std::string_view jpeg, std::string_view audio) {
    if (!file_) return false;
    // Checked before anything is written, so a refused frame leaves the file whole and finish()
    // can still complete it. The index rows count too, because finish() adds them to the file.
    if (size_ + jpeg.size() + audio.size() + index_.size() > max_bytes) return false;
    chunk("00dc", jpeg);
    chunk("01wb", audio);
    ++frames_;
    return std::ferror(file_) == 0;
}

std::string CaptureAvi::finish() {
    if (!file_) return NOT_STARTED;
    // The movie list must be closed before the index is written, or its size would include the
    // index.
    end_list(movie_size_at_);
    tag("idx1");
    u32(index_.size());
    bytes(index_);
    index_.clear();
    patch(total_frames_at_, uint64_t(frames_));
    patch(video_length_at_, uint64_t(frames_));
    // Sound length is in sample blocks: 48 frames give 96000, two seconds.
    patch(audio_length_at_, uint64_t(frames_) * SAMPLES_PER_FRAME);
    // Patched once the index is in, as this size covers the whole file except its first 8 bytes.
    patch(4, size_ - 8);
    std::string err;
    // Data has to reach the disk before the rename, so that the final name never stands for
    // content still unwritten. The error flag may come from an earlier write with errno since
    // cleared, hence the EIO fallback.
    if (std::fflush(file_) != 0 || std::ferror(file_))
        err = errno_text("cannot write", temp_path_, errno ? errno : EIO);
    else if (::fsync(::fileno(file_)) != 0)
        err = errno_text("cannot sync", temp_path_, errno);
    if (!err.empty()) {
        close_and_remove();
        return err;
    }
    if (std::fclose(file_) != 0) {
        // The stream is gone even when fclose fails, so the destructor must not close it again.
        file_ = nullptr;
        err = errno_text("cannot close", temp_path_, errno);
        ::unlink(temp_path_.c_str());
        return err;
    }
    file_ = nullptr;
    // Replaces an existing file of that name in one step.
    if (::rename(temp_path_.c_str(), path_.c_str()) != 0) {
        err = errno_text("cannot name", path_, errno);
        ::unlink(temp_path_.c_str());
        return err;
    }
    // Syncing the directory makes the new name itself last through a power cut. Failure here is
    // not reported, as the video is already in place.
    int dfd = ::open(parent_of(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return "";
}

}  // namespace eng
