// The game binary's harbour runs, drawn through the offscreen driver: the checks print their
// summary, the capture writes its ten pictures into the data folder, a folder that cannot
// take the pictures fails the run, and neither run touches the player's save.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/render/image.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int code = -1;
    std::string out;  // standard output only
};

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = read_all(e.path());
    return files;
}

class HarborBinary : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("LZ_BINARY"), nullptr);
        home = fs::path(testing::TempDir()) /
               ("harbor_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(home);
        data = home / "data" / "lingzhou";
        fs::create_directories(data);
        fs::create_directories(home / "config");
        // A voyage of the player's own, with its coin account.
        const char* fixtures = std::getenv("LZ_FIXTURES");
        ASSERT_NE(fixtures, nullptr);
        fs::copy_file(fs::path(fixtures) / "saves" / "full_v10.json",
                      data / "archipelago_trade_v066.json");
        std::ofstream(data / "economy_account_v1.json") << R"({"coins":77})";
        before = snapshot(data);
    }

    RunResult run(const std::string& user_args) {
        const std::string cmd = "XDG_DATA_HOME='" + (home / "data").string() +
                                "' XDG_CONFIG_HOME='" + (home / "config").string() + "' '" +
                                std::getenv("LZ_BINARY") + "' -- " + user_args + " 2>/dev/null";
        RunResult r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    // The player's files as they were; only the log and the pictures may be new.
    void expect_save_untouched() {
        std::map<std::string, std::string> after = snapshot(data);
        for (const auto& [name, bytes] : before) {
            ASSERT_EQ(after.count(name), 1u) << name << " is gone";
            EXPECT_EQ(after[name], bytes) << name << " was rewritten";
        }
        for (const auto& [name, bytes] : after) {
            if (before.count(name)) continue;
            EXPECT_TRUE(name == "log.txt" || name.rfind("captures/", 0) == 0)
                << name << " was written";
        }
    }

    fs::path home, data;
    std::map<std::string, std::string> before;
};

TEST_F(HarborBinary, SelfTestPassesWithoutSaving) {
    RunResult r = run("--test-harbor");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("HARBOR_TESTS_PASSED: 5 regions, expanded bounds, remote fishing, "
                         "camera tracking, tunnel passage, island and pier collision, chart "
                         "waypoints, night toggle, reset\n"),
              std::string::npos)
        << r.out;
    expect_save_untouched();
}

TEST_F(HarborBinary, CaptureWritesTenPicturesIntoTheDataFolder) {
    RunResult r = run("--capture-harbor");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("CAPTURE_COMPLETE\n"), std::string::npos) << r.out;
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"harbor_small.png", {960, 540}},          {"sunken_district_day.png", {1280, 720}},
        {"industrial_port_day.png", {1280, 720}},  {"flooded_transit_day.png", {1280, 720}},
        {"red_reef_day.png", {1280, 720}},         {"archipelago_chart.png", {1280, 720}},
        {"harbor_portrait.png", {540, 800}},       {"harbor_day.png", {0, 0}},
        {"harbor_night.png", {0, 0}},              {"harbor_close.png", {0, 0}}};
    for (const auto& [name, size] : sizes) {
        SCOPED_TRACE(name);
        eng::Image img;
        ASSERT_TRUE(eng::decode_png(read_all(data / "captures" / name), img));
        // The first three keep whatever window the settings gave.
        if (size.first > 0) {
            EXPECT_EQ(img.width, size.first);
            EXPECT_EQ(img.height, size.second);
        }
        // Something drawn: the centre is not pure black and the picture is not one colour.
        EXPECT_NE(img.get(img.width / 2, img.height / 2) & 0xffffff00u, 0u);
        std::set<uint32_t> colours;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                colours.insert(img.get(img.width * x / 16, img.height * y / 16));
        EXPECT_GE(colours.size(), 8u);
        // The top of the window is drawn too: rows the window's surface never held come back
        // as one flat colour.
        std::set<uint32_t> top;
        for (int y = 0; y < 64 && y < img.height; y += 4)
            for (int x = 0; x < 16; ++x) top.insert(img.get(img.width * x / 16, y));
        EXPECT_GE(top.size(), 4u) << "the top rows are one flat colour";
    }
    expect_save_untouched();
}

TEST_F(HarborBinary, APictureThatCannotBeSavedFailsTheCapture) {
    // The folder asked for lies under a file, so it cannot be made.
    std::ofstream(home / "not_a_folder") << "x";
    RunResult r = run("--capture-harbor '" + (home / "not_a_folder" / "pictures").string() + "'");
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("CAPTURE_COMPLETE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("harbor_day.png"), std::string::npos) << r.out;
    expect_save_untouched();
}

}  // namespace
