// The README's run command, built in a folder of its own from nothing, gives the game every
// generated file it reads: the film, the music and each sound, as the game itself lists them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string output;
};

Outcome run(const std::string& cmd) {
    Outcome r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

TEST(FreshBuild, TheRunCommandMakesEveryGeneratedFile) {
    const char* tmp = std::getenv("TEST_TMPDIR");
    ASSERT_NE(tmp, nullptr);
    // Beside this build's folder, at its depth: the shared compiler cache keys objects by
    // paths relative to the build folder, so a deeper folder would compile everything again.
    const fs::path build_dir = fs::absolute(fs::path(tmp)).parent_path();
    const fs::path dir = build_dir.parent_path() / (build_dir.filename().string() + "-fresh-release");
    fs::remove_all(dir);
    struct Cleanup {
        fs::path d;
        ~Cleanup() { fs::remove_all(d); }
    } cleanup{dir};

    // The very step run.sh takes before it starts the game.
    const fs::path script = fs::path(LZ_SOURCE_DIR) / "scripts" / "build.sh";
    Outcome build = run("nice " + quoted(script) + " " + quoted(dir));
    ASSERT_EQ(build.code, 0) << build.output;

    Outcome list = run(quoted(dir / "lingzhou") + " -- --list-generated");
    ASSERT_EQ(list.code, 0) << list.output;
    std::istringstream lines(list.output);
    int films = 0, music = 0, sounds = 0;
    for (std::string path; std::getline(lines, path);) {
        const fs::path file = dir / "generated" / path;
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        EXPECT_FALSE(ec) << file << " is missing";
        EXPECT_GT(size, 0u) << file << " is empty";
        if (path.ends_with(".ogv")) ++films;
        else if (path == "assets/audio/tide_lullaby.ogg") ++music;
        else if (path.ends_with(".wav")) ++sounds;
    }
    EXPECT_EQ(films, 1) << list.output;
    EXPECT_EQ(music, 1) << list.output;
    EXPECT_GT(sounds, 0) << list.output;
}

}  // namespace
