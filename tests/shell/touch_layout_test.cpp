// The touch layout: placement on screens of every shape, the presets' scale rule, the clamp
// into the safe inset, and touch_layout.cfg read as far as it is valid and written afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "engine/core/files.h"
#include "shell/touch_layout.h"

namespace game {
namespace {

namespace TL = TouchLayout;
namespace fs = std::filesystem;

TL::Screen screen(double w, double h) { return TL::Screen{{w, h}, {24.0, 18.0}}; }

TEST(TouchPlacement, PresetsBuiltInsAndClampsPerScreen) {
    struct Case {
        double w, h;
        const char* kind;
        const char* id;
        double x, y, scale;
    };
    const Case cases[] = {
        // The presets scale with the screen, capped at 1.2 and raised to 0.65.
        {1280, 720, "sail", "wheel", 134.4, 568.8, 0.84},
        {1280, 720, "fish", "back", 70.4, 144.0, 0.65},
        {2400, 1080, "sail", "wheel", 252.0, 853.2, 1.26},
        {1920, 1080, "fish", "primary", 1776.0, 853.2, 1.08 * 1.2},
        // A control without a preset sits at its built-in place at full size.
        {1280, 720, "sail", "brake", 114.0, 458.0, 1.0},
        // Its built-in place would run into the fishing button: 交谈 stands above 倒车
        // instead, 交易 beside it.
        {1280, 720, "sail", "interact", 1068.8, 590.4 - 35.2 - 12 - 44, 1.0},
        {1280, 720, "sail", "trade", 1068.8 - 44 - 12 - 44, 590.4 - 35.2 - 12 - 44, 1.0},
        {1280, 720, "fish", "stick", 114.0, 602.0, 1.0},
        // A portrait phone: the screen factor's 0.65 floor times the preset's size, and the
        // wheel and forward pushed in from the edges; a preset below 1 is raised back to 0.65.
        {540, 960, "sail", "wheel", 24 + 78 * 0.6825, 758.4, 0.6825},
        {540, 960, "sail", "forward", 540 - 24 - 44 * 0.65, 787.2, 0.65},
        // ... and where two presets would touch there, the later steps aside along its row:
        // 倒车 left of 前进, 检视 left of 抛竿 (its centre 28.8 lower, its rim 12 clear).
        {540, 960, "sail", "reverse", 540 - 24 - 44 * 0.65 - 2 * 44 * 0.65 - 12, 787.2, 0.65},
        {540, 960, "fish", "inspect",
         540 - 24 - 44 * 0.702 - std::sqrt(std::pow(44 * 0.702 + 44 * 0.65 + 12, 2) - 28.8 * 28.8),
         787.2, 0.65},
        // On a portrait screen the stick keeps above the sailing HUD's footer (60 × 0.75 high);
        // fishing, without that footer, keeps the built-in place.
        {540, 960, "sail", "stick", 114.0, 960 - 45 - 12 - 78, 1.0},
        {540, 960, "fish", "stick", 114.0, 842.0, 1.0},
    };
    for (const Case& c : cases) {
        TL::Placement p = TL::placement(c.kind, c.id, screen(c.w, c.h), {});
        EXPECT_NEAR(p.position.x, c.x, 1e-6) << c.w << "x" << c.h << " " << c.kind << " " << c.id;
        EXPECT_NEAR(p.position.y, c.y, 1e-6) << c.w << "x" << c.h << " " << c.kind << " " << c.id;
        EXPECT_NEAR(p.scale, c.scale, 1e-9) << c.w << "x" << c.h << " " << c.kind << " " << c.id;
    }
}

TEST(TouchPlacement, EntriesOverridePresetsAndStayInsideTheInset) {
    TL::Layouts data;
    data.sail.set("wheel", {0.0, 0.0, 1.0});     // the corner: the rim on the inset
    data.sail.set("primary", {1.0, 1.0, 1.6});   // the other corner, at the largest size
    const TL::Screen s = screen(1280, 720);
    TL::Placement w = TL::placement("sail", "wheel", s, data);
    EXPECT_DOUBLE_EQ(w.position.x, 24.0 + 78.0);
    EXPECT_DOUBLE_EQ(w.position.y, 18.0 + 78.0);
    TL::Placement p = TL::placement("sail", "primary", s, data);
    EXPECT_DOUBLE_EQ(p.position.x, 1280.0 - 24.0 - 44.0 * 1.6);
    EXPECT_DOUBLE_EQ(p.position.y, 720.0 - 18.0 - 44.0 * 1.6);
    // Customising one control leaves the others at their presets; the other kind is untouched.
    TL::Placement f = TL::placement("sail", "forward", s, data);
    EXPECT_NEAR(f.position.x, 0.925 * 1280, 1e-9);
    EXPECT_NEAR(TL::placement("fish", "primary", s, data).position.x, 0.925 * 1280, 1e-9);
}

TEST(TouchPlacement, LayoutItemsPerKindAndStyle) {
    using V = std::vector<std::string>;
    EXPECT_EQ(TL::layout_items("fish", 0), (V{"stick", "primary", "back", "inspect"}));
    EXPECT_EQ(TL::layout_items("fish", 1), (V{"stick", "primary", "back", "inspect"}));
    EXPECT_EQ(TL::layout_items("sail", 1), (V{"wheel", "forward", "reverse", "primary", "interact", "trade"}));
    EXPECT_EQ(TL::layout_items("sail", 0), (V{"stick", "primary", "lift", "brake", "interact", "trade"}));
    EXPECT_TRUE(TL::layout_items("", 0).empty());
}

TEST(TouchPlacement, SafeInsetGrowsPastCutOutsOnBothSides) {
    // No known screen: the minimum.
    EXPECT_EQ(TL::safe_inset({1280, 720}, {0, 0}, {80, 0, 0, 0}), glm::dvec2(24, 18));
    // A 2400 px wide screen shown at 1280: a 96 px notch on the right counts for both sides.
    glm::dvec2 in = TL::safe_inset({1280, 720}, {2400, 1080}, {0, 30, 96, 0});
    EXPECT_NEAR(in.x, 96.0 * 1280 / 2400 + 12, 1e-9);
    EXPECT_NEAR(in.y, 30.0 * 720 / 1080 + 12, 1e-9);
}

class TouchLayoutFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("touch-layout-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        path_ = (dir_ / TL::FILE_NAME).string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    std::string path_;
};

TEST_F(TouchLayoutFile, RoundTripsExactlyAndLeavesEmptySectionsOut) {
    TL::Layouts data;
    data.fish.set("back", {0.1, 0.2, 0.7});
    data.fish.set("primary", {0.9123456789, 0.3333333333333333, 1.6});
    ASSERT_EQ(TL::save(path_, data), "");
    std::string text;
    ASSERT_TRUE(eng::files::read_file(path_, text, TL::MAX_FILE_BYTES));
    EXPECT_EQ(text.find("[sail]"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("[fish]\nback={\"x\": 0.1, \"y\": 0.2, \"scale\": 0.7}\n", 0), 0u) << text;
    EXPECT_EQ(TL::load(path_), data);
    // Nothing is left beside the file.
    int files = 0;
    for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(TouchLayoutFile, HostileAndDamagedLinesLoseOnlyThemselves) {
    const std::string text =
        "\xEF\xBB\xBF[sail]\n"
        "wheel={\"x\": 0.2, \"y\": 0.8, \"scale\": 2.0}\n"      // scale clamped to 1.6
        "primary={\"x\": \"left\", \"y\": 0.5, \"scale\": 1}\n" // a text: skipped
        "forward={\"x\": 0.5, \"y\": 0.5}\n"                     // a field missing: skipped
        "reverse={\"x\": nan, \"y\": 0.5, \"scale\": 1}\n"       // not a number
        "lift={\"x\": 1e999, \"y\": 0.5, \"scale\": 1}\n"        // not finite
        "brake=[0.5, 0.5, 1]\n"                                  // not a dictionary
        "trade={\"x\": -3, \"y\": 7, \"scale\": 0.1}\n"          // clamped into range
        "interact={\"x\": 0.1, \"x\": 0.9, \"y\": 0.5, \"scale\": 1}\n"  // a field twice
        "rudder={\"x\": 0.5, \"y\": 0.5, \"scale\": 1}\n"        // not a control
        "{\"x\"\n"
        "[fish\n"
        "[fish]\n"
        "back = {\"y\": 0.25, \"scale\": 0.8, \"x\": 0.05} ; moved by hand\n"
        "inspect={\"x\": 0.5, \"y\": 0.5, \"scale\": 1.0\n"      // unclosed
        "[other]\n"
        "stick={\"x\": 0.5, \"y\": 0.5, \"scale\": 1}\n";
    TL::Layouts got = TL::parse(text);
    ASSERT_EQ(got.sail.entries.size(), 2u);
    EXPECT_EQ(*got.sail.find("wheel"), (TL::Entry{0.2, 0.8, 1.6}));
    EXPECT_EQ(*got.sail.find("trade"), (TL::Entry{0.0, 1.0, 0.65}));
    ASSERT_EQ(got.fish.entries.size(), 1u);
    EXPECT_EQ(*got.fish.find("back"), (TL::Entry{0.05, 0.25, 0.8}));
}

TEST_F(TouchLayoutFile, MissingOversizedOrUnreadableFilesGiveTheDefaults) {
    EXPECT_TRUE(TL::load(path_).empty());
    // A huge file is refused whole rather than read.
    std::string big = "[sail]\nwheel={\"x\": 0.2, \"y\": 0.8, \"scale\": 1}\n";
    big += std::string(TL::MAX_FILE_BYTES, '#');
    ASSERT_EQ(eng::files::write_atomic(path_, big), "");
    EXPECT_TRUE(TL::load(path_).empty());
    // A folder in the file's place.
    fs::remove(path_);
    fs::create_directory(path_);
    EXPECT_TRUE(TL::load(path_).empty());
    EXPECT_NE(TL::save(path_, TL::Layouts{}), "") << "a folder is never replaced";
    // A long line without a newline and a flood of brackets read in one pass.
    std::string junk(200000, '{');
    EXPECT_TRUE(TL::parse("[sail]\nwheel=" + junk).empty());
}

}  // namespace
}  // namespace game
