// The recording writer's files: every header field where a player looks for it, the chunks and
// the index of a frame, the size limit, and a real decoder's reading when one is installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/render/image.h"
#include "engine/video/capture_avi.h"

using namespace eng;

namespace {

// Creates the folder if needed and empties it of files, so leftovers of an earlier run cannot
// upset the tests that compare the whole folder listing. Subfolders stay.
std::string temp_dir(const char* name) {
    std::string d = files::join(files::data_dir(), name);
    files::make_dirs(d);
    for (const std::string& f : files::list_files(d)) files::remove_file(files::join(d, f));
    return d;
}

// Reads at most 64 MiB. A failed read is recorded with EXPECT, so the caller still gets a string
// back and its own size checks must stop the test.
std::string read_all(const std::string& path) {
    std::string s;
    EXPECT_TRUE(files::read_file(path, s, size_t(64) << 20)) << path;
    return s;
}

// Builds the number from its highest byte down: 10 01 00 00 gives 0, 0, 0x1, then 0x110. Past the
// end it returns a marker value, so a short file shows up as a failed comparison instead of a read
// out of bounds.
uint32_t le32(const std::string& s, size_t at) {
    if (at + 4 > s.size()) return 0xDEADBEEF;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s[at + size_t(i)]);
    return v;
}

// The marker for a short file is wider than 16 bits, so it can never equal a value really read
// from two bytes.
uint32_t le16(const std::string& s, size_t at) {
    if (at + 2 > s.size()) return 0xDEADBEEF;
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8;
}

// One field of the header: a four-character code, or a number of 2 or 4 bytes.
struct Field {
    size_t at;
    int bytes;  // 2 or 4; 0 for a code
    uint32_t value;
    // When set, this decides the comparison, and bytes and value are ignored; numbers leave it
    // null.
    const char* code;
};

// Codes are compared as exactly four characters, so the trailing space of "AVI " counts. substr
// throws when the offset lies beyond the file, which is why the tests assert the file size before
// passing lists with codes.
void expect_fields(const std::string& file, const std::vector<Field>& fields) {
    for (const Field& f : fields) {
        SCOPED_TRACE("offset " + std::to_string(f.at));
        if (f.code)
            EXPECT_EQ(file.substr(f.at, 4), std::string(f.code, 4));
        else if (f.bytes == 2)
            EXPECT_EQ(le16(file, f.at), f.value);
        else
            EXPECT_EQ(le32(file, f.at), f.value);
    }
}

// Every field of the header that does not depend on the frame size, for a finished file of
// `frames` frames.
std::vector<Field> fixed_fields(uint32_t frames, uint32_t file_size) {
    // The list sizes must agree with the offsets: 20 + 292 = 312 is where the "movi" list starts,
    // and the two stream lists end at 96 + 116 = 212 and 220 + 92 = 312. At 24 frames a second a
    // frame lasts 1000000 / 24 = 41666 whole microseconds and carries 48000 / 24 = 2000 stereo
    // samples, or 8000 bytes at 4 bytes each. The frame count therefore appears directly at 48 and
    // 140, and times 2000 at 264.
    return {
        {0, 0, 0, "RIFF"},    {4, 4, file_size - 8, nullptr}, {8, 0, 0, "AVI "},
        {12, 0, 0, "LIST"},   {16, 4, 292, nullptr},          {20, 0, 0, "hdrl"},
        {24, 0, 0, "avih"},   {28, 4, 56, nullptr},           {32, 4, 41666, nullptr},
        {40, 4, 0, nullptr},  {44, 4, 0x110, nullptr},        {48, 4, frames, nullptr},
        {52, 4, 0, nullptr},  {56, 4, 2, nullptr},            {72, 4, 0, nullptr},
        {76, 4, 0, nullptr},  {80, 4, 0, nullptr},            {84, 4, 0, nullptr},
        {88, 0, 0, "LIST"},   {92, 4, 116, nullptr},          {96, 0, 0, "strl"},
        {100, 0, 0, "strh"},  {104, 4, 56, nullptr},          {108, 0, 0, "vids"},
        {112, 0, 0, "MJPG"},  {116, 4, 0, nullptr},           {120, 2, 0, nullptr},
        {122, 2, 0, nullptr}, {124, 4, 0, nullptr},           {128, 4, 1, nullptr},
        {132, 4, 24, nullptr}, {136, 4, 0, nullptr},          {140, 4, frames, nullptr},
        {148, 4, 0xFFFFFFFFu, nullptr}, {152, 4, 0, nullptr}, {156, 2, 0, nullptr},
        {158, 2, 0, nullptr}, {164, 0, 0, "strf"},            {168, 4, 40, nullptr},
        {172, 4, 40, nullptr}, {184, 2, 1, nullptr},          {186, 2, 24, nullptr},
        {188, 0, 0, "MJPG"},  {196, 4, 0, nullptr},           {200, 4, 0, nullptr},
        {204, 4, 0, nullptr}, {208, 4, 0, nullptr},           {212, 0, 0, "LIST"},
        {216, 4, 92, nullptr}, {220, 0, 0, "strl"},           {224, 0, 0, "strh"},
        {228, 4, 56, nullptr}, {232, 0, 0, "auds"},           {236, 4, 0, nullptr},
        {240, 4, 0, nullptr}, {244, 2, 0, nullptr},           {246, 2, 0, nullptr},
        {248, 4, 0, nullptr}, {252, 4, 4, nullptr},           {256, 4, 192000, nullptr},
        {260, 4, 0, nullptr}, {264, 4, frames * 2000, nullptr}, {268, 4, 8000, nullptr},
        {272, 4, 0xFFFFFFFFu, nullptr}, {276, 4, 4, nullptr}, {280, 4, 0, nullptr},
        {284, 4, 0, nullptr}, {288, 0, 0, "strf"},            {292, 4, 16, nullptr},
        {296, 2, 1, nullptr}, {298, 2, 2, nullptr},           {300, 4, 48000, nullptr},
        {304, 4, 192000, nullptr}, {308, 2, 4, nullptr},      {310, 2, 16, nullptr},
        {312, 0, 0, "LIST"},  {320, 0, 0, "movi"},
    };
}

// Three bytes per pixel and 24 frames a second: 1280x720 gives 2764800 bytes a picture and
// 66355200 a second. Width and height are also stored in two bytes at 160 and 162, so both must
// stay below 65536.
std::vector<Field> size_fields(uint32_t w, uint32_t h) {
    const uint32_t picture = w * h * 3;
    return {{36, 4, picture * 24, nullptr}, {60, 4, picture, nullptr}, {64, 4, w, nullptr},
            {68, 4, h, nullptr},            {144, 4, picture, nullptr}, {160, 2, w, nullptr},
            {162, 2, h, nullptr},           {176, 4, w, nullptr},       {180, 4, h, nullptr},
            {192, 4, picture, nullptr}};
}

// One video frame's worth of sound. The seed shifts the whole pattern, so blocks with seeds 1 and
// 2 differ in every byte and a swapped or stale block would be noticed.
std::string pcm_block(int seed) {
    std::string pcm(8000, '\0');
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = char((i * 7 + size_t(seed)) & 0xFF);
    return pcm;
}

// Walks the RIFF tree: every chunk lies inside its list, the lists add up, and the index
// names each chunk of the "movi" list at its place. Returns the frames found.
int walk_riff(const std::string& f) {
    // EXPECT does not stop the walk, so the bounds checks below also return -1 before anything is
    // read from a chunk that does not fit.
    EXPECT_EQ(f.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(f, 4) + 8ull, f.size());
    struct Chunk {
        std::string id;
        // Offset of the chunk's header, and its payload length without header or pad byte.
        size_t at, size;
    };
    std::vector<Chunk> movi;
    size_t movi_type = 0;
    std::string index;
    // Lists are entered; other chunks are stepped over with their pad byte.
    std::vector<size_t> ends = {f.size()};
    // Skips "RIFF", the size and the "AVI " type; the first chunk follows at 12.
    size_t p = 12;
    while (p < f.size()) {
        while (p >= ends.back() && ends.size() > 1) ends.pop_back();
        EXPECT_LE(p + 8, ends.back()) << "chunk header past its list at " << p;
        if (p + 8 > ends.back()) return -1;
        std::string id = f.substr(p, 4);
        size_t size = le32(f, p + 4);
        EXPECT_LE(p + 8 + size, ends.back()) << id << " at " << p;
        if (p + 8 + size > ends.back()) return -1;
        if (id == "LIST") {
            if (f.substr(p + 8, 4) == "movi") movi_type = p + 8;
            ends.push_back(p + 8 + size);
            // Steps over "LIST", the size and the list type only, so the next round reads the
            // list's first child.
            p += 12;
            continue;
        }
        // The innermost open list is "movi" when its end equals the end computed from the movi
        // size field, which sits four bytes before the type code. Header chunks come earlier,
        // while movi_type is still 0.
        if (movi_type && ends.back() == movi_type + le32(f, movi_type - 4))
            movi.push_back({id, p, size});
        if (id == "idx1") index = f.substr(p + 8, size);
        // The size field leaves out the pad byte, so an odd payload moves one byte further: 1001
        // bytes take 8 + 1001 + 1 = 1010.
        p += 8 + size + (size & 1);
    }
    EXPECT_EQ(index.size(), movi.size() * 16);
    int frames = 0;
    // The second condition keeps the loop inside an index that is too short, since the size check
    // above does not end the function.
    for (size_t i = 0; i < movi.size() && i * 16 + 16 <= index.size(); ++i) {
        SCOPED_TRACE("chunk " + std::to_string(i));
        EXPECT_EQ(index.substr(i * 16, 4), movi[i].id);
        EXPECT_EQ(le32(index, i * 16 + 4), 16u);
        // Index offsets count from the "movi" type code, not from the start of the file: the first
        // chunk at 324 has offset 324 - 320 = 4.
        EXPECT_EQ(le32(index, i * 16 + 8), movi[i].at - movi_type);
        EXPECT_EQ(le32(index, i * 16 + 12), movi[i].size);
        // Chunks alternate picture, sound; counting the even ones gives the number of frames.
        EXPECT_EQ(movi[i].id, i % 2 ? "01wb" : "00dc");
        frames += i % 2 ? 0 : 1;
    }
    return frames;
}

// Returns what the command prints to standard output, or an empty string if it cannot be started.
// The exit status is dropped, so a command that needs it must print it itself.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
    return out;
}

}  // namespace

TEST(CaptureAvi, OneFrameLaysOutHeaderChunksAndIndex) {
    const std::string dir = temp_dir("avi-one");
    const std::string path = files::join(dir, "one.avi");
    CaptureAvi avi;
    ASSERT_EQ(avi.start(path, {1280, 720}), "");
    // The whole header, up to and including the "movi" type code, is already counted before the
    // first frame.
    EXPECT_EQ(avi.size(), 324u);
    // The file takes its name only when it is finished.
    EXPECT_FALSE(files::exists(path));
    // An odd length, so that the pad byte is exercised. The bytes need not be a real JPEG for the
    // writer to take them.
    const std::string jpeg(1001, '\x5a');
    ASSERT_TRUE(avi.append(jpeg, pcm_block(3)));
    ASSERT_EQ(avi.finish(), "");
    EXPECT_EQ(avi.frames(), 1);
    EXPECT_EQ(avi.path(), path);
    EXPECT_EQ(files::list_files(dir), std::vector<std::string>{"one.avi"});

    const std::string f = read_all(path);
    // Header, padded picture chunk, sound chunk, index header and two index entries of 16 bytes.
    // The chunks thus start at 324, 1334 and 9342.
    ASSERT_EQ(f.size(), 324u + 1010u + 8008u + 8u + 32u);
    ASSERT_EQ(f.size(), 9382u);
    expect_fields(f, fixed_fields(1, 9382));
    expect_fields(f, size_fields(1280, 720));
    // The movi size covers its type code and both chunks but not the index. The second index
    // offset is 1334 - 320 = 1014, and the index records 1001 bytes for the picture, without the
    // pad.
    expect_fields(f, {{316, 4, 4 + 1010 + 8008, nullptr},
                      {324, 0, 0, "00dc"},
                      {328, 4, 1001, nullptr},
                      {1334, 0, 0, "01wb"},
                      {1338, 4, 8000, nullptr},
                      {9342, 0, 0, "idx1"},
                      {9346, 4, 32, nullptr},
                      {9350, 0, 0, "00dc"},
                      {9354, 4, 16, nullptr},
                      {9358, 4, 4, nullptr},
                      {9362, 4, 1001, nullptr},
                      {9366, 0, 0, "01wb"},
                      {9370, 4, 16, nullptr},
                      {9374, 4, 1014, nullptr},
                      {9378, 4, 8000, nullptr}});
    EXPECT_EQ(f.substr(332, 1001), jpeg);
    EXPECT_EQ(f[1333], '\0');  // the odd JPEG's pad byte
    EXPECT_EQ(f.substr(1342, 8000), pcm_block(3));
    EXPECT_EQ(walk_riff(f), 1);
}

TEST(CaptureAvi, EmptyRecordingIsHeaderEmptyListAndIndex) {
    const std::string path = files::join(temp_dir("avi-empty"), "empty.avi");
    CaptureAvi avi;
    ASSERT_EQ(avi.start(path, {1280, 720}), "");
    ASSERT_EQ(avi.finish(), "");
    const std::string f = read_all(path);
    // 324 header bytes plus an index chunk header of 8; the index is written even with no entries,
    // and the movi size of 4 is just its type code.
    ASSERT_EQ(f.size(), 332u);
    expect_fields(f, fixed_fields(0, 332));
    expect_fields(f, {{316, 4, 4, nullptr}, {324, 0, 0, "idx1"}, {328, 4, 0, nullptr}});
}

TEST(CaptureAvi, SizeFieldsFollowTheFrameSize) {
    struct Case {
        int w, h;
        uint32_t per_second, buffer;
    };
    // The first two rows hold the results as plain numbers, so they also check the formula in
    // size_fields. The last row is a portrait frame, which would reveal swapped width and height.
    for (const Case& c : {Case{1920, 1080, 149299200u, 6220800u}, Case{1280, 720, 66355200u, 2764800u},
                          Case{540, 960, 540u * 960 * 3 * 24, 540u * 960 * 3}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string path = files::join(temp_dir("avi-sizes"), "size.avi");
        CaptureAvi avi;
        ASSERT_EQ(avi.start(path, {c.w, c.h}), "");
        ASSERT_TRUE(avi.append(std::string(2000, '\x11'), pcm_block(0)));
        ASSERT_EQ(avi.finish(), "");
        const std::string f = read_all(path);
        EXPECT_EQ(le32(f, 36), c.per_second);
        EXPECT_EQ(le32(f, 60), c.buffer);
        expect_fields(f, size_fields(uint32_t(c.w), uint32_t(c.h)));
    }
}

TEST(CaptureAvi, SizeLimitRefusesWithoutWritingAndFinishStillCompletes) {
    const std::string path = files::join(temp_dir("avi-limit"), "limit.avi");
    CaptureAvi avi;
    ASSERT_EQ(avi.start(path, {64, 36}), "");
    const std::string jpeg(999, '\x33');
    // Room for exactly two frames: each takes 1008 + 8008 bytes and 32 bytes of index to come;
    // the check counts the written bytes, the payloads and the index gathered so far.
    const uint64_t after_two = 324 + 2 * (1000 + 8 + 8008);
    // The third frame would count 18356 + 999 + 8000 + 64 = 27419 bytes, where 64 is the index of
    // two frames; the limit is set one below that.
    avi.max_bytes = after_two + 999 + 8000 + 64 - 1;
    ASSERT_TRUE(avi.append(jpeg, pcm_block(1)));
    ASSERT_TRUE(avi.append(jpeg, pcm_block(2)));
    EXPECT_EQ(avi.size(), after_two);
    EXPECT_FALSE(avi.append(jpeg, pcm_block(3)));
    EXPECT_EQ(avi.size(), after_two);  // nothing of the refused frame
    EXPECT_EQ(avi.frames(), 2);
    // The limit is inclusive, and a refused frame does not end the recording: the writer accepts
    // the next call that fits.
    avi.max_bytes += 1;  // one byte more and the same frame fits
    EXPECT_TRUE(avi.append(jpeg, pcm_block(3)));
    ASSERT_EQ(avi.finish(), "");
    const std::string f = read_all(path);
    EXPECT_EQ(walk_riff(f), 3);
    EXPECT_EQ(le32(f, 48), 3u);
    EXPECT_EQ(le32(f, 264), 6000u);
    // The finished file may pass the limit by what the check leaves out: two chunk headers (16),
    // the pad bytes (up to 2), the index header (8) and the last frame's own index entries (32),
    // 58 at most. Here it is 57, as the sound needs no pad.
    EXPECT_LE(f.size(), avi.max_bytes + 58);
}

TEST(CaptureAvi, CallsOutOfOrderAreRefused) {
    const std::string dir = temp_dir("avi-order");
    CaptureAvi never;
    EXPECT_EQ(never.finish(), CaptureAvi::NOT_STARTED);
    EXPECT_FALSE(never.append("x", "y"));

    const std::string path = files::join(dir, "order.avi");
    CaptureAvi avi;
    ASSERT_EQ(avi.start(path, {32, 32}), "");
    ASSERT_TRUE(avi.append(std::string(10, 'j'), pcm_block(0)));
    ASSERT_EQ(avi.finish(), "");
    // Taken after the first finish, to show that the refused calls below do not touch the finished
    // file, while its frame count and path stay readable.
    const long long size = files::file_size(path);
    EXPECT_FALSE(avi.append(std::string(10, 'j'), pcm_block(0)));
    EXPECT_EQ(avi.finish(), CaptureAvi::NOT_STARTED);
    EXPECT_EQ(files::file_size(path), size);
    EXPECT_EQ(avi.frames(), 1);
    EXPECT_EQ(avi.path(), path);

    // A folder where the video should go is left alone; a missing folder is an open error.
    files::make_dirs(files::join(dir, "taken.avi"));
    // One writer is used for both failures: a failed start leaves it refusing frames, yet start
    // may be called on it again.
    CaptureAvi blocked;
    EXPECT_NE(blocked.start(files::join(dir, "taken.avi"), {32, 32}), "");
    EXPECT_FALSE(blocked.append("x", "y"));
    EXPECT_NE(blocked.start(files::join(dir, "missing/x.avi"), {32, 32}), "");
    EXPECT_TRUE(files::is_dir(files::join(dir, "taken.avi")));

    // A writer dropped mid-recording leaves no temporary file.
    {
        CaptureAvi dropped;
        ASSERT_EQ(dropped.start(files::join(dir, "dropped.avi"), {32, 32}), "");
        ASSERT_TRUE(dropped.append(std::string(10, 'j'), pcm_block(0)));
    }
    // The listing holds files only, so the folder "taken.avi" does not appear in it although it is
    // still there.
    EXPECT_EQ(files::list_files(dir), std::vector<std::string>{"order.avi"});
}

TEST(CaptureAvi, DecoderReadsMotionJpegAndPcm) {
    if (std::system("command -v ffprobe >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffprobe is not installed";
    const std::string path = files::join(temp_dir("avi-probe"), "probe.avi");
    // A real picture in two colours, because here the frames must survive an actual decoder.
    Image picture(320, 180, 0x3080c0ff);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 320; ++x) picture.set(x, y, 0xf0e0a0ff);
    const std::string jpeg = encode_jpeg(picture, 90);
    ASSERT_FALSE(jpeg.empty());
    CaptureAvi avi;
    ASSERT_EQ(avi.start(path, {320, 180}), "");
    // 48 frames at 24 a second last 2 seconds, and 48 blocks of 2000 samples at 48000 a second
    // last the same, so both streams should report that duration.
    for (int i = 0; i < 48; ++i) ASSERT_TRUE(avi.append(jpeg, pcm_block(i)));
    ASSERT_EQ(avi.finish(), "");
    EXPECT_EQ(walk_riff(read_all(path)), 48);

    const std::string probe = "ffprobe -v error -show_entries "
                              "stream=codec_type,codec_name,width,height,r_frame_rate,nb_frames,"
                              "sample_rate,channels,duration -of default=nw=1 '" +
                              path + "' 2>&1";
    const std::string out = run(probe);
    for (const char* line : {"codec_name=mjpeg", "width=320", "height=180", "r_frame_rate=24/1",
                             "nb_frames=48", "codec_name=pcm_s16le", "sample_rate=48000",
                             "channels=2", "duration=2.000000"})
        EXPECT_NE(out.find(line), std::string::npos) << line << " missing in:\n" << out;
    // Every frame decodes.
    const std::string decoded =
        run("ffmpeg -v error -i '" + path + "' -f null - 2>&1; echo status=$?");
    // With errors as the sole log output and merged into the text, an exact match proves both a
    // zero exit status and no decoding complaints.
    EXPECT_EQ(decoded, "status=0\n");
}
