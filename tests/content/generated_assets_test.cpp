// The files the build makes for the game: the build's list of them, finding the missing ones,
// and making the sounds at a start that lacks them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/content_registry.h"
#include "launch/generated_mender.h"
#include "content/sound/game_sounds.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/sound_library.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using namespace game;

// A scratch folder that is its asset library's only search root.
struct ScratchRoot {
    fs::path dir;
    eng::AssetLibrary lib;
    explicit ScratchRoot(const std::string& name) {
        const char* tmp = std::getenv("TEST_TMPDIR");
        dir = fs::path(tmp ? tmp : "/tmp") / ("generated_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        lib.set_search_roots({dir.string()});
    }
    ~ScratchRoot() { fs::remove_all(dir); }
    void put(const std::string& path, const std::string& bytes) const {
        fs::create_directories((dir / path).parent_path());
        std::ofstream(dir / path, std::ios::binary) << bytes;
    }
};

// The two shortest one-shot sounds: quick to make.
std::vector<std::string> two_short_sounds() {
    std::vector<SoundRecipe> recipes = game_sounds::all();
    std::sort(recipes.begin(), recipes.end(),
              [](const SoundRecipe& a, const SoundRecipe& b) { return a.max_seconds < b.max_seconds; });
    return {recipes[0].path, recipes[1].path};
}

TEST(GeneratedAssets, TheBuildListsEveryFileTheGameMakes) {
    std::string text;
    ASSERT_TRUE(eng::files::read_file(std::string(LZ_SOURCE_DIR) + "/src/content/generated_assets.txt",
                                      text, 1 << 20));
    std::string expected;
    for (const std::string& p : generated_asset_paths()) expected += p + "\n";
    EXPECT_EQ(text, expected) << "src/content/generated_assets.txt must be the output of "
                                 "`lingzhou -- --list-generated`";
    const auto& paths = generated_asset_paths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "assets/video/startup.ogv"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "assets/audio/tide_lullaby.ogg"), paths.end());
    for (const SoundRecipe& s : game_sounds::all())
        EXPECT_NE(std::find(paths.begin(), paths.end(), s.path), paths.end()) << s.path;
}

TEST(GeneratedAssets, AnAbsentOrEmptyFileIsMissing) {
    ScratchRoot root("missing");
    const auto& paths = generated_asset_paths();
    for (const std::string& p : paths) root.put(p, "x");
    EXPECT_TRUE(missing_generated_assets(root.lib).empty());
    fs::remove(root.dir / paths.front());
    root.put(paths.back(), "");
    EXPECT_EQ(missing_generated_assets(root.lib), (std::vector<std::string>{paths.front(), paths.back()}));
}

// The switch that lets the providers render belongs to the library the content went into:
// turning it on for one run's library leaves another library reading files only.
TEST(GeneratedAssets, GenerationIsAllowedPerLibrary) {
    ScratchRoot first("switch_first"), second("switch_second");
    register_content_assets(first.lib);
    register_content_assets(second.lib);
    allow_generation(first.lib, true);
    const std::string path = two_short_sounds()[0];
    EXPECT_NE(eng::sounds::load(first.lib, path), nullptr);
    std::string err;
    EXPECT_EQ(eng::sounds::load(second.lib, path, &err), nullptr);
    EXPECT_NE(err.find("built no sound"), std::string::npos) << err;
}

TEST(GeneratedAssets, MakeGeneratedSoundKnowsOnlyTheSounds) {
    const std::string wav = make_generated_sound(two_short_sounds()[0]);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(make_generated_sound("assets/video/startup.ogv"), "");
    EXPECT_EQ(make_generated_sound("assets/audio/no_such.wav"), "");
}

// A start without the sounds makes them where the build keeps them, in one log line, and
// they load; with nowhere to write they still load for this run.
TEST(GeneratedAssets, TheMenderMakesMissingSoundsLoadable) {
    struct Case {
        const char* name;
        bool writable;
    };
    for (const Case& c : {Case{"writable", true}, Case{"nowhere", false}}) {
        SCOPED_TRACE(c.name);
        ScratchRoot root(c.name);
        const std::vector<std::string> sounds = two_short_sounds();
        const int errors = eng::log_error_count();
        GeneratedAssetMender mender(root.lib, sounds, c.writable ? root.dir.string() : "");
        EXPECT_EQ(eng::log_error_count(), errors + 1);
        mender.finish_now();
        EXPECT_TRUE(mender.done());
        for (const std::string& p : sounds) {
            std::error_code ec;
            if (c.writable)
                EXPECT_GT(fs::file_size(root.dir / p, ec), 44u) << p;
            else
                EXPECT_FALSE(fs::exists(root.dir / p)) << p;
            EXPECT_TRUE(eng::sounds::load(root.lib, p)) << p;
        }
        EXPECT_EQ(eng::log_error_count(), errors + 1);
    }
}

}  // namespace
