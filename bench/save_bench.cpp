// Writing the main save, and reading plus validating it, for a full voyage and for one that
// also carries all 14 diary photographs; and decoding one whole photo.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../tests/save/save_fake_world.h"
#include "data/save_io.h"
#include "engine/core/crypto.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/render/image.h"
#include "data/save_disk.h"
#include "save/game_save.h"
#include "trade/trade_ledger.h"
#include "volume_two/diary_photos.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which matters because the raw write case puts
// them back unchanged. A file that can't be opened gives an empty string.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A noisy 720 x 480 JPEG, so its size is like a real photo's.
std::string photo(uint64_t seed) {
    const int w = game::DiaryPhotos::IMAGE_WIDTH, h = game::DiaryPhotos::IMAGE_HEIGHT;
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    eng::Rng rng(seed);
    // A slanted gradient of a different slope per channel, plus noise that JPEG can't squeeze
    // away. Sums above 255 wrap in the cast: at x 719, y 479, channel 2 the gradient is 3115 / 3 =
    // 1038, and noise of 20 makes 1058, stored as 34.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * w + x) * 3 + c] =
                    static_cast<unsigned char>((x * (c + 1) + y * 2) / 3 + rng.randi_range(0, 40));
    tjhandle tj = tjInitCompress();
    // Starting from null with size 0 makes TurboJPEG allocate the output itself, so the bytes are
    // copied into a string before tjFree gives the buffer back. The pitch of 0 means rows packed
    // without padding.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 80, 0);
    std::string bytes(reinterpret_cast<char*>(out), size);
    tjFree(out);
    tjDestroy(tj);
    return eng::base64_encode(bytes);
}

// A saved voyage in its own temporary folder, ready on disk once constructed. Members initialise
// in declaration order, so the ledger must stay above the save built from it. The save also points
// at this object's own disk and the destructor deletes the folder, so don't copy or move a Voyage.
struct Voyage {
    game::SaveDisk disk;
    game::TradeLedger ledger;
    game::GameSave save{ledger};
    game::save_test::FakeWorld world;
    std::string dir;

    explicit Voyage(bool photos) {
        eng::log_set_quiet(true);
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/lz_bench_XXXXXX";
        dir = mkdtemp(tmpl);
        save.persistence = true;
        save.disk = &disk;
        save.save_path = dir + "/" + game::GameSave::SAVE_FILE;
        json doc;
        eng::json_util::parse(read_text(LZ_SOURCE_DIR "/tests/fixtures/saves/full_v10.json"), doc);
        // Restoring comes first, so the extra fish and photos are added to the world the fixture
        // leaves.
        save.restore(doc, world);
        // A long voyage: a full aquarium's worth of fish in a large hold.
        for (int i = 0; i < 300; ++i)
            world.hold.push_back(
                game::ledger_test::fish(i % 2 ? "silver" : "bream", "bench" + std::to_string(i)));
        if (photos) {
            json store = json::object();
            int n = 0;
            // The counter varies the entries and seeds each picture differently: the fifth key has
            // n = 4, giving day 7, pose 1 and seed 4.
            for (std::string_view key : game::DiaryPhotos::KEYS) {
                store[std::string(key)] = {{"day", 3 + n},
                                           {"people", {"corn", "lin"}},
                                           {"image", photo(static_cast<uint64_t>(n))},
                                           {"pose", n % 3},
                                           {"scene", "meal"},
                                           {"version", 2}};
                ++n;
            }
            world.story["diary_photos"] = store;
        }
        // Leaves a finished file at the save path, which the raw write and load cases read before
        // they write anything themselves.
        save.save_game(world);
    }
    ~Voyage() { fs::remove_all(dir); }
};

void write_save(benchmark::State& state, bool photos) {
    Voyage v(photos);
    for (auto _ : state) benchmark::DoNotOptimize(v.save.save_game(v.world));
    state.counters["bytes"] = static_cast<double>(fs::file_size(v.save.save_path));
}

// The floor a durable save stands on: the same bytes written, fsynced and renamed into place,
// and the folder fsynced, with nothing else.
void raw_write(benchmark::State& state, bool photos) {
    Voyage v(photos);
    const std::string bytes = read_text(v.save.save_path);
    // Beside the real save, so the rename stays within one filesystem and replaces the old file in
    // a single step.
    const std::string tmp = v.save.save_path + ".raw";
    for (auto _ : state) {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        size_t done = 0;
        // A write may take fewer bytes than asked, so the loop resumes at the offset reached: if
        // 600 of 1000 go through, the next call asks for 400.
        while (fd >= 0 && done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::fsync(fd);
        ::close(fd);
        ::rename(tmp.c_str(), v.save.save_path.c_str());
        // Syncing the file covers its contents; the new name is an entry in the folder, which
        // needs its own fsync to survive a power cut.
        int dfd = ::open(v.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dfd);
        ::close(dfd);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void load_save(benchmark::State& state, bool photos) {
    Voyage v(photos);
    // Latches the first failure: the && then skips further loads, and the case is reported as an
    // error instead of with a misleading time.
    bool ok = true;
    for (auto _ : state) {
        // New objects each round, so no load starts from state left by the one before. Building
        // and destroying them is part of the measured time.
        game::TradeLedger fresh;
        game::GameSave fresh_save{fresh};
        fresh_save.persistence = true;
        fresh_save.disk = &v.disk;
        fresh_save.save_path = v.save.save_path;
        game::save_test::FakeWorld world;
        ok = ok && fresh_save.load_game(world);
    }
    if (!ok) state.SkipWithError("the save did not load");
}

void BM_SaveWrite(benchmark::State& s) {
    write_save(s, false);
}
void BM_SaveWriteWithPhotos(benchmark::State& s) {
    write_save(s, true);
}
void BM_RawWrite(benchmark::State& s) {
    raw_write(s, false);
}
void BM_RawWriteWithPhotos(benchmark::State& s) {
    raw_write(s, true);
}
void BM_SaveLoadAndValidate(benchmark::State& s) {
    load_save(s, false);
}
void BM_SaveLoadAndValidateWithPhotos(benchmark::State& s) {
    load_save(s, true);
}

// A hostile file just under the size cap: one-character strings under an unknown key, refused
// once the value bound is reached.
void BM_LoadHostileFile(benchmark::State& state) {
    Voyage v(false);
    // Each element adds 4 bytes and the tail 5, so stopping 8 short of the cap can't overshoot it.
    // With a cap of 1000, the 6-byte opening grows to 994 and ends at 999.
    std::string text = "{\"x\":[";
    while (text.size() < game::SaveIo::MAX_SAVE_BYTES - 8) text += "\"a\",";
    text += "\"a\"]}";
    // Replaces the valid save the constructor wrote. The temporary stream closes at the end of
    // this statement, so the whole text is in the file before the first load.
    std::ofstream(v.save.save_path, std::ios::binary) << text;
    bool refused = true;
    for (auto _ : state) {
        game::TradeLedger fresh;
        game::GameSave fresh_save{fresh};
        fresh_save.persistence = true;
        fresh_save.disk = &v.disk;
        fresh_save.save_path = v.save.save_path;
        game::save_test::FakeWorld world;
        // The reverse of the load case: here success is the failure, and one accepted load fails
        // the whole run.
        refused = refused && !fresh_save.load_game(world);
    }
    if (!refused) state.SkipWithError("the hostile file loaded");
    state.counters["bytes"] = static_cast<double>(text.size());
}

// A whole photo, as the diary decodes one to show it: base64, the header, the pixels.
void BM_DecodeDiaryPhoto(benchmark::State& state) {
    // Encoded once, outside the timed loop, so only decoding is measured.
    const std::string text = photo(7);
    eng::Image img;
    for (auto _ : state) benchmark::DoNotOptimize(game::DiaryPhotos::decode_image(text, img));
    state.counters["chars"] = static_cast<double>(text.size());
}

BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWriteWithPhotos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteWithPhotos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoadAndValidate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoadAndValidateWithPhotos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHostileFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDiaryPhoto)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
