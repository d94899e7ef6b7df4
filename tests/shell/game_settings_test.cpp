// The settings store and file, and the key commands.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <unistd.h>
#include <string>
#include <vector>

#include "data/save_disk.h"
#include "data/save_io.h"
#include "engine/app/app.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/files.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/input/keys.h"
#include "shell/game_settings.h"
#include "support/test_mixer.h"

namespace {

using game::GameSettings;
using game::SettingValue;
namespace fs = std::filesystem;

// The initialiser makes the call during static initialisation, so the manual mixer is in place
// before any test body runs.
const bool kManualAudio = [] {
    test_support::manual_mixer();
    return true;
}();

// The exact bytes of a default save, so entry order and number format count too. A key entry is
// named by its command id, which is also its default first key; the pair holds the first key and
// the alternative, with 0 for an empty slot. A new setting, command or default must be added here
// as well.
const char* DEFAULT_FILE =
    "[display]\n"
    "quality=1\n"
    "scale=0.85\n"
    "atmosphere=true\n"
    "fps=30\n"
    "vsync=false\n"
    "fullscreen=false\n"
    "resolution=0\n"
    "show_fps=false\n"
    "show_guides=true\n"
    "volume=0.8\n"
    "music_volume=0.7\n"
    "music_muted=false\n"
    "sfx_volume=0.85\n"
    "sensitivity=1.0\n"
    "shake=1.0\n"
    "haptics=true\n"
    "drive_style=1\n"
    "economy=true\n"
    "\n"
    "[keys]\n"
    "87=[87, 4194320]\n"
    "83=[83, 4194322]\n"
    "65=[65, 4194319]\n"
    "68=[68, 4194321]\n"
    "4194325=[4194325, 0]\n"
    "32=[32, 0]\n"
    "67=[67, 0]\n"
    "69=[69, 0]\n"
    "70=[70, 0]\n"
    "81=[81, 0]\n"
    "77=[77, 0]\n"
    "74=[74, 0]\n"
    "66=[66, 0]\n"
    "72=[72, 0]\n"
    "88=[88, 0]\n"
    "82=[82, 0]\n"
    "4194336=[4194336, 0]\n"
    "4194340=[4194340, 0]\n"
    "80=[80, 0]\n"
    "4194339=[4194339, 0]\n"
    "4194338=[4194338, 0]\n"
    "4194341=[4194341, 0]\n"
    "4194343=[4194343, 0]\n";

// Gives each test a folder of its own, named after the process and the test, so that runs side by
// side never share a settings file. Tests prepare path_ first and then call started().
class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("lz_settings_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A reused process id could otherwise bring in a file left by an earlier run.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "settings.cfg").string();
    }
    void TearDown() override {
        // The hook is global. It is cleared here too because a failed ASSERT leaves the test
        // early, and later tests would then be unable to save.
        eng::files::testing::rename_hook = nullptr;
        fs::remove_all(dir_);
    }
    std::string read(const std::string& p) const {
        std::string s;
        eng::files::read_file(p, s, 1 << 20);
        return s;
    }
    // ASSERT in a helper returns only from the helper: a failed write marks the test as failed but
    // does not stop it.
    void write(const std::string& text) const { ASSERT_EQ(eng::files::write_atomic(path_, text), ""); }
    // A service started as the game starts it, without the save reset.
    std::unique_ptr<GameSettings> started(std::vector<std::string> user = {}) const {
        // Takes path_ as it stands at this moment, so the file must be written, or path_ changed,
        // before the call.
        auto s = std::make_unique<GameSettings>(path_);
        std::vector<std::string> args = {"--", "--test-harbor"};
        for (auto& a : user) args.push_back(a);
        s->start(eng::CommandLine(args), nullptr);
        return s;
    }
    fs::path dir_;
    std::string path_;
};

TEST_F(SettingsFile, DefaultsWriteTheExactFormatAndRoundTripByteForByte) {
    auto s = started();
    EXPECT_FALSE(eng::files::exists(path_)) << "no file is written until the first change";
    ASSERT_TRUE(s->save_config());
    EXPECT_EQ(read(path_), DEFAULT_FILE);

    // A changed store with every kind of value comes back identical.
    s->values.set("scale", 0.5);
    // A whole real must keep its point in the file. Written as "volume=0" it would be read as the
    // wrong type and come back as the default 0.8.
    s->values.set("volume", 0.0);
    s->values.set("sensitivity", 1.75);
    s->values.set("fps", 144);
    s->values.set("fullscreen", true);
    // bind_key saves the whole store, so the values set just above reach the file along with the
    // binding.
    ASSERT_EQ(s->bind_key(87, 0, 73), "");  // forward on I
    const std::string first = read(path_);
    EXPECT_NE(first.find("scale=0.5\n"), std::string::npos);
    EXPECT_NE(first.find("volume=0.0\n"), std::string::npos);
    EXPECT_NE(first.find("87=[73, 4194320]\n"), std::string::npos);

    // A second service reads the file and saves it again; equal bytes show that nothing was lost
    // or reformatted on the way.
    auto again = started();
    EXPECT_EQ(again->values.get_real("sensitivity"), 1.75);
    EXPECT_EQ(again->binding(87), (game::KeyPair{73, eng::key::UP}));
    ASSERT_TRUE(again->save_config());
    EXPECT_EQ(read(path_), first);
}

struct ReadCase {
    const char* line;  // one entry of [display]
    const char* key;
    SettingValue expected;
};

// Two rules meet here. A value of the wrong type, or one that is not finite, keeps the default,
// while one of the right type but out of range moves to the nearest limit. A whole number too long
// for any integer also ends at the limit instead of wrapping. fps takes only certain values: 45
// becomes 60, neither itself nor the default 30.
TEST_F(SettingsFile, ReadingIsTypeStrictAndClamps) {
    const ReadCase cases[] = {
        {"fps=45", "fps", 60},
        {"fps=0", "fps", 0},
        {"fps=144", "fps", 144},
        {"fps=30.0", "fps", 30},  // a real for a whole number keeps the default
        {"quality=7", "quality", 2},
        {"quality=-1", "quality", 0},
        {"quality=99999999999999999999", "quality", 2},
        {"scale=1", "scale", 0.85},  // whole number for a real
        {"scale=0.3", "scale", 0.5},
        {"scale=0.95", "scale", 0.95},
        {"sensitivity=nan", "sensitivity", 1.0},
        {"sensitivity=inf", "sensitivity", 1.0},
        {"sensitivity=5.0", "sensitivity", 2.0},
        {"sensitivity=0.1", "sensitivity", 0.3},
        {"haptics=1", "haptics", true},  // number for a true/false
        {"haptics=false", "haptics", false},
        {"atmosphere=yes", "atmosphere", true},
        {"volume=1.5", "volume", 1.0},
        {"music_volume=-0.2", "music_volume", 0.0},
        {"shake=2.0", "shake", 1.0},
        {"resolution=3", "resolution", 2},
        {"drive_style=5", "drive_style", 1},
        {"drive_style=-4", "drive_style", 0},
        {"volume=[1, 2]", "volume", 0.8},
        {"volume=", "volume", 0.8},
    };
    for (const auto& c : cases) {
        write(std::string("[display]\n") + c.line + "\n");
        auto s = started();
        const SettingValue* v = s->values.find(c.key);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(*v, c.expected) << c.line;
    }
}

// A bad line costs only its own entry. The unclosed header, the bytes that are no number and the
// real given for fps are passed over, and the volume and show_fps lines between them still count.
TEST_F(SettingsFile, DamagedFileKeepsWhatIsValid) {
    write(
        "\x01\x02 garbage without equals\n"
        "[display\n"
        "[display]\n"
        "volume=0.25\n"
        "quality=\xff\xfe\n"
        "nonsense_setting=3\n"
        "fps=1e400\n"
        "show_fps=true\n"
        "[unknown]\n"
        "scale=0.6\n");
    auto s = started();
    EXPECT_EQ(s->values.get_real("volume"), 0.25);
    EXPECT_EQ(s->values.get_int("quality"), 1);
    EXPECT_EQ(s->values.get_int("fps"), 30);
    EXPECT_TRUE(s->values.get_bool("show_fps"));
    EXPECT_EQ(s->values.get_real("scale"), 0.85) << "an entry of another section is not read";
    // No keys section: the default bindings.
    EXPECT_EQ(s->binding(87), (game::KeyPair{87, eng::key::UP}));
    // Reading never writes; the unknown entry is gone after the next save.
    EXPECT_NE(read(path_).find("nonsense_setting"), std::string::npos);
    s->set_value("volume", 0.5);
    EXPECT_EQ(read(path_).find("nonsense_setting"), std::string::npos);
}

struct LineCase {
    const char* what;
    // A std::string and not a char pointer, because one case carries a NUL byte in the middle.
    std::string display;  // the lines of [display]
    const char* key;
    SettingValue expected;
};

TEST_F(SettingsFile, LinesAreReadAsThePlayerWroteThem) {
    // 199 bytes of comment, then what a reader that splits long lines would take as an entry.
    const std::string long_comment = "; " + std::string(197, 'x') + "quality=2";
    // Only plain decimal numbers count, and the whole text must fit: "6e" is refused and not read
    // as 6. The two ends of the range differ: 1e999 keeps the default, while 1e-999 becomes 0.0.
    // In the NUL case the length 13 is given by hand, seven bytes up to the first line end and six
    // after it; without it the string would stop at the NUL.
    const LineCase cases[] = {
        {"indented entry", "  volume=0.25\n", "volume", 0.25},
        {"tab-indented entry after another", "fps=60\n\tvolume=0.25\n", "volume", 0.25},
        {"the entry above an indented one", "fps=60\n\tvolume=0.25\n", "fps", 60},
        {"tail of a long comment", long_comment + "\n", "quality", 1},
        {"long comment then an entry", long_comment + "\nvolume=0.25\n", "volume", 0.25},
        {"a long entry read whole", "volume=0.25" + std::string(300, '0') + "\n", "volume", 0.25},
        {"hex real", "scale=0x1p-1\n", "scale", 0.85},
        {"hex real for a volume", "volume=0x1p-1\n", "volume", 0.8},
        {"hex whole number", "quality=0x2\n", "quality", 1},
        {"nan", "sensitivity=nan\n", "sensitivity", 1.0},
        {"negative nan", "sensitivity=-nan\n", "sensitivity", 1.0},
        {"infinity", "sensitivity=infinity\n", "sensitivity", 1.0},
        {"real past the range", "sensitivity=1e999\n", "sensitivity", 1.0},
        {"real below the range", "volume=1e-999\n", "volume", 0.0},
        {"decimal exponent", "scale=6e-1\n", "scale", 0.6},
        {"leading point", "scale=.6\n", "scale", 0.6},
        {"plus sign", "scale=+0.6\n", "scale", 0.6},
        {"lone point", "scale=.\n", "scale", 0.85},
        {"exponent without digits", "scale=6e\n", "scale", 0.85},
        {"comment after the value", "volume=0.25 ; quieter\n", "volume", 0.25},
        {"blanks around the sign", "volume = 0.25\n", "volume", 0.25},
        {"windows line ends", "fps=60\r\nvolume=0.25\r\n", "volume", 0.25},
        {"entry after a NUL byte", std::string("fps=60\n\0junk\n", 13) + "volume=0.25\n", "volume",
         0.25},
    };
    for (const LineCase& c : cases) {
        write("[display]\n" + c.display);
        auto s = started();
        const SettingValue* v = s->values.find(c.key);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(*v, c.expected) << c.what;
    }
    // A byte-order mark before the first section.
    write("\xEF\xBB\xBF[display]\nvolume=0.25\n");
    EXPECT_EQ(started()->values.get_real("volume"), 0.25);
}

// The [keys] section can fall back to the defaults as a whole, so one misread line could cost the
// player every binding. Each command therefore gets a key that is not its default, and all of them
// are compared at the end.
TEST_F(SettingsFile, IndentedOrLongLinesKeepEveryCustomBinding) {
    auto s = started();
    // Keys no command has by default: I K L N O T U V Y Z G, the digits, comma and period.
    const int keys[] = {73, 75, 76, 78, 79, 84, 85, 86, 89, 90, 71, 48,
                        49, 50, 51, 52, 53, 54, 55, 56, 57, 44, 46};
    // keys has one entry for each of the 23 commands and shares their index. A new command needs
    // another free key in that list.
    for (size_t i = 0; i < GameSettings::COMMANDS.size(); ++i)
        ASSERT_EQ(s->bind_key(GameSettings::COMMANDS[i].id, 0, keys[i]), "") << i;
    const auto custom = s->bindings();
    std::string text = read(path_);
    // The player indents one line and adds a long note above another.
    size_t at = text.find("\n83=");
    ASSERT_NE(at, std::string::npos);
    // The match begins at the line break, so at + 1 is the start of the entry's own line.
    text.insert(at + 1, "    ");
    at = text.find("\n65=");
    ASSERT_NE(at, std::string::npos);
    // Moves on to the end of the 65 line, so that the note lands between it and the next entry.
    at = text.find('\n', at + 1);
    // 199 bytes of comment, then text shaped like an entry. A reader that cut lines at that length
    // would bind command 65 to keys 1 and 2.
    text.insert(at + 1, "# " + std::string(197, '-') + "65=[1, 2]\n");
    write(text);
    auto again = started();
    for (size_t i = 0; i < custom.size(); ++i)
        EXPECT_EQ(again->bindings()[i].keys, custom[i].keys) << GameSettings::COMMANDS[i].label;
}

TEST_F(SettingsFile, ASecondCopyOfTheGameKeepsTheFirstOnesFile) {
    eng::SceneTree tree;
    test_support::install_manual_mixer(tree);
    game::SaveDisk& disk = game::SaveDisk::install(tree);
    // The tree takes ownership of the service, and the raw pointer is valid as long as the tree
    // is.
    auto* s = static_cast<GameSettings*>(tree.register_service(GameSettings::SERVICE_NAME, started()));
    ASSERT_TRUE(s->save_config());
    const std::string before = read(path_);
    eng::files::FolderLock first(dir_.string());
    ASSERT_TRUE(first.held());
    // A second lock on the same folder is refused even within one process, which lets one test
    // play both copies of the game.
    eng::files::FolderLock second(dir_.string());
    ASSERT_EQ(second.state(), eng::files::FolderLock::State::BUSY);

    // From here on saves are guarded by a lock that is not held: changes stay in memory and the
    // file keeps its old bytes.
    disk.guard_with(&second);
    s->set_value("volume", 0.3);
    EXPECT_EQ(s->save_error, game::SaveIo::ANOTHER_COPY_RUNNING);
    EXPECT_EQ(s->values.get_real("volume"), 0.3) << "the change still counts for this run";
    EXPECT_EQ(read(path_), before);
    EXPECT_EQ(s->bind_key(87, 0, 73), "");
    EXPECT_EQ(read(path_), before);
    // Said on the title menu, not over the voyage itself.
    eng::Node world("World");
    // The notice needs three things at once: saving is blocked, the world's menu_active is set,
    // and no menu is open. The steps below switch the last two one at a time.
    s->attach_world(&world);
    EXPECT_FALSE(s->storage_notice_shown());
    world.set_meta("menu_active", true);
    EXPECT_TRUE(s->storage_notice_shown());
    eng::Node book("Book");
    s->set_menu(&book);
    EXPECT_FALSE(s->storage_notice_shown()) << "the open book says it on its own";
    s->set_menu(nullptr);
    EXPECT_TRUE(s->storage_notice_shown());

    // With a held lock the notice goes at once, before any save. The save that follows writes the
    // 0.3 that was kept in memory.
    disk.guard_with(&first);
    EXPECT_FALSE(s->storage_notice_shown());
    EXPECT_TRUE(s->save_config());
    EXPECT_EQ(s->save_error, "");
    EXPECT_NE(read(path_).find("volume=0.3\n"), std::string::npos);
    // world is declared after tree and so is destroyed before it; the service must let go of the
    // node first.
    s->attach_world(nullptr);
}

// With --script the stored 0.1 is passed over and the default 0.8 holds.
TEST_F(SettingsFile, ScriptRunsIgnoreTheFile) {
    write("[display]\nvolume=0.1\n");
    auto s = std::make_unique<GameSettings>(path_);
    s->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
    EXPECT_EQ(s->values.get_real("volume"), 0.8);
}

TEST_F(SettingsFile, ChangeWritesThenRaisesChangedOnce) {
    auto s = started();
    int calls = 0;
    std::string seen;
    // The listener reads the file while the signal is being raised, which proves that the save
    // comes first.
    s->changed.connect([&] {
        ++calls;
        seen = read(path_);
    });
    s->set_value("music_volume", 0.3);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(seen.find("music_volume=0.3\n"), std::string::npos);
    EXPECT_EQ(s->save_error, "");
}

TEST_F(SettingsFile, SetQualityStoresTierAndScaleInOneWrite) {
    auto s = started();
    int calls = 0;
    s->changed.connect([&] { ++calls; });
    // 5 is past the last tier and is clamped to 2. The scale is taken from the clamped tier, and
    // both values are in place for the single signal.
    s->set_quality(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s->values.get_int("quality"), 2);
    EXPECT_EQ(s->values.get_real("scale"), GameSettings::TIER_SCALES[2]);
    EXPECT_NE(read(path_).find("quality=2\nscale=0.85\n"), std::string::npos);
}

TEST_F(SettingsFile, FailedRenameKeepsOldFileAndReports) {
    auto s = started();
    ASSERT_TRUE(s->save_config());
    const std::string before = read(path_);
    // Fails whoever runs the tests, root included.
    eng::files::testing::rename_hook = [](const char*, const char*) {
        // Behaves like a failing rename: errno is set and -1 returned. The new text never takes
        // the old file's place.
        errno = EIO;
        return -1;
    };
    int calls = 0;
    s->changed.connect([&] { ++calls; });
    s->set_value("volume", 0.4);
    EXPECT_EQ(s->save_error, GameSettings::SAVE_FAILED);
    EXPECT_EQ(read(path_), before);
    EXPECT_EQ(s->values.get_real("volume"), 0.4) << "the value stays in force";
    // The signal is raised even when saving fails, since the new value is in force all the same.
    EXPECT_EQ(calls, 1);
    eng::files::testing::rename_hook = nullptr;
    // The next save that succeeds clears the error and writes the current store.
    s->set_value("volume", 0.5);
    EXPECT_EQ(s->save_error, "");
    EXPECT_NE(read(path_).find("volume=0.5\n"), std::string::npos);
}

TEST_F(SettingsFile, UnwritableFolderReportsSaveError) {
    // The settings folder is a plain file: no one, root included, can write beneath it.
    write("");
    // Only path_ changes; dir_ stays as it was, so TearDown still removes everything.
    path_ = path_ + "/settings.cfg";
    auto s = started();
    EXPECT_FALSE(s->save_config());
    EXPECT_EQ(s->save_error, GameSettings::SAVE_FAILED);
    EXPECT_FALSE(eng::files::is_file(path_));
}

// --- key commands ------------------------------------------------------------------------

eng::InputEvent press(int physical, int logical = -1) {
    eng::InputEvent e = eng::InputEvent::key(physical, true);
    // A negative logical code means "same as the physical one". 0 is passed on as it is, so
    // press(0, 83) has only a logical code and press(0, 0) has neither.
    e.keycode = logical < 0 ? physical : logical;
    return e;
}

TEST_F(SettingsFile, DefaultBindingsKeepTheInvariants) {
    auto s = started();
    std::set<int> seen;
    for (size_t i = 0; i < GameSettings::COMMANDS.size(); ++i) {
        const auto& b = s->bindings()[i];
        // The bindings lie in the order of COMMANDS, so one index serves both.
        EXPECT_EQ(b.command, GameSettings::COMMANDS[i].id);
        EXPECT_NE(b.keys[0], 0);
        for (int k : b.keys) {
            // 0 marks an empty slot. Many commands have one, so counting it would report a key
            // used twice.
            if (k == 0) continue;
            EXPECT_FALSE(GameSettings::reserved_key(k));
            EXPECT_TRUE(seen.insert(k).second) << "code used twice: " << k;
        }
        // The input action holds exactly the pair's keys.
        auto actions = s->input_map().bindings(GameSettings::action(b.command));
        EXPECT_EQ(actions.size(), size_t(b.keys[1] ? 2 : 1));
    }
    EXPECT_EQ(GameSettings::action(4194336), "voyage_4194336");
}

// An expected 0 means that no command has the key. Escape cannot be bound, yet it is answered with
// its own code.
TEST_F(SettingsFile, CommandKeyFindsTheCommand) {
    auto s = started();
    struct Case {
        eng::InputEvent ev;
        int command;
    };
    const Case cases[] = {
        {press(eng::key::UP), 87},
        {press(eng::key::F5), 4194336},
        {press(eng::key::ESCAPE), eng::key::ESCAPE},
        {press(76), 0},                 // L: no command
        {press(0, 0), 0},               // neither code
        {press(0, 83), 83},             // the logical code when the physical one is 0
        {press(87, 90), 87},            // the physical code wins
    };
    for (const auto& c : cases) EXPECT_EQ(s->command_key(c.ev), c.command) << c.ev.physical;
}

TEST_F(SettingsFile, BindKeyRulesAndNames) {
    auto s = started();
    EXPECT_EQ(s->key_name(67, 1), GameSettings::UNBOUND);
    EXPECT_EQ(s->key_name(87), "W");
    EXPECT_EQ(s->key_name(87, 1), eng::key_name(eng::key::UP));
    // Zero and negative codes are refused with the same message as the reserved keys.
    for (int code : {eng::key::TAB, eng::key::ENTER, eng::key::KP_ENTER, eng::key::ESCAPE, 0, -5})
        EXPECT_EQ(s->bind_key(87, 0, code), GameSettings::KEY_RESERVED) << code;
    // The refusal names the command that holds the key, by its label. A key may stand only once in
    // the whole table, and that includes the two slots of one command.
    EXPECT_EQ(s->bind_key(67, 1, 87), "此键已用于「前进」");
    EXPECT_EQ(s->bind_key(87, 1, 87), "此键已用于「前进」") << "its own other slot counts";
    EXPECT_EQ(s->bind_key(87, 0, 87), "") << "the same code again succeeds";
    EXPECT_TRUE(eng::files::is_file(path_));

    ASSERT_EQ(s->bind_key(87, 0, 73), "");
    EXPECT_EQ(s->command_key(press(73)), 87);
    // The old key is free as soon as it is replaced: W now leads to no command.
    EXPECT_EQ(s->command_key(press(87)), 0);
    EXPECT_EQ(s->key_name(87), "I");
    // The action follows the binding.
    eng::InputMap& map = s->input_map();
    // Raw key events go through the input map here, so this checks the action's keys and not just
    // the stored pair. Each press is followed by its release, so that no key stays down for the
    // next step.
    map.feed(eng::InputEvent::key(87, true));
    EXPECT_FALSE(s->down(87));
    map.feed(eng::InputEvent::key(87, false));
    map.feed(eng::InputEvent::key(73, true));
    EXPECT_TRUE(s->down(87));
    map.feed(eng::InputEvent::key(73, false));

    // Resetting also saves, as the file shows.
    s->reset_bindings();
    EXPECT_EQ(s->key_name(87), "W");
    EXPECT_NE(read(path_).find("87=[87, 4194320]"), std::string::npos);
}

TEST_F(SettingsFile, RebindingReleasesAHeldAction) {
    auto s = started();
    eng::InputMap& map = s->input_map();
    map.press(GameSettings::action(69));
    EXPECT_TRUE(s->down(69));
    // Only the empty alternative slot is filled, yet the held state is dropped: any change to a
    // command's keys releases its action.
    ASSERT_EQ(s->bind_key(69, 1, 84), "");
    EXPECT_FALSE(s->down(69));
}

// A held command or key reads as held and then released at every ask, for the commands in the
// table and for keys such as Shift that lie past it (whose names are made on the first ask).
TEST_F(SettingsFile, DownFollowsPressAndRelease) {
    auto s = started();
    eng::InputMap& map = s->input_map();
    for (int command : {69, eng::key::SHIFT, eng::key::SHIFT + 1}) {
        SCOPED_TRACE(command);
        // The second round asks again once the names exist, so both the first and the later
        // lookups are covered.
        for (int round = 0; round < 2; ++round) {
            EXPECT_FALSE(s->down(command));
            map.press(GameSettings::action(command));
            EXPECT_TRUE(s->down(command));
            // Asking twice shows that down() reports a state and does not use up the press.
            EXPECT_TRUE(s->down(command));
            map.release(GameSettings::action(command));
            EXPECT_FALSE(s->down(command));
        }
    }
    map.press(GameSettings::action(eng::key::SHIFT));
    EXPECT_FALSE(s->down(eng::key::SHIFT + 1)) << "each key has its own name";
}

struct KeysCase {
    const char* name;
    const char* keys;  // the [keys] section body
    std::vector<std::pair<int, game::KeyPair>> expect;
    // When true, every command is compared with its default pair and expect stays empty; when
    // false, only the listed commands are compared.
    bool all_default;
};

// One malformed, reserved or doubled entry rejects the whole section, good lines included. A
// missing entry is mended by itself: the command takes its default key, or a free substitute when
// another command has that key. With "77=[81, 0]" command 81 finds Q taken and gets V (86), while
// 87 keeps its default pair.
TEST_F(SettingsFile, KeysSectionFallsBackAsAWhole) {
    const KeysCase cases[] = {
        {"duplicate", "87=[70, 0]\n70=[70, 0]\n", {}, true},
        {"three elements", "87=[87, 1, 2]\n", {}, true},
        {"negative", "87=[-87, 0]\n", {}, true},
        {"tab", "87=[87, 4194306]\n", {}, true},
        {"zero primary", "87=[0, 4194320]\n", {}, true},
        {"not a list", "87=87\n", {}, true},
        {"real element", "87=[87.0, 0]\n", {}, true},
        {"same key in one pair", "87=[87, 87]\n", {}, true},
        {"valid rebinding", "87=[73, 0]\n83=[83, 76]\n", {{87, {73, 0}}, {83, {83, 76}}}, false},
        // Q is stored for the map command; the quick rod switch (no entry) gets V.
        {"missing command takes a free key",
         "77=[81, 0]\n",
         {{77, {81, 0}}, {81, {86, 0}}, {87, {87, eng::key::UP}}},
         false},
        // V and C are stored elsewhere: the next free candidate, G.
        {"skips taken candidates",
         "77=[81, 86]\n88=[67, 0]\n67=[88, 0]\n",
         {{81, {71, 0}}},
         false},
        {"missing command with a free default", "87=[73, 0]\n", {{65, {65, eng::key::LEFT}}},
         false},
        {"unknown entries ignored", "12345=[1, 2]\n87=[87, 4194320]\n", {{87, {87, eng::key::UP}}},
         false},
    };
    for (const auto& c : cases) {
        write(std::string("[display]\n[keys]\n") + c.keys);
        auto s = started();
        if (c.all_default) {
            // The whole table is checked, because a single bad entry must bring back the defaults
            // of the other commands too.
            for (size_t i = 0; i < GameSettings::COMMANDS.size(); ++i)
                EXPECT_EQ(s->bindings()[i].keys,
                          (game::KeyPair{GameSettings::COMMANDS[i].id,
                                         GameSettings::COMMANDS[i].alternative}))
                    << c.name;
        }
        for (const auto& [cmd, pair] : c.expect) EXPECT_EQ(s->binding(cmd), pair) << c.name;
    }
}

}  // namespace
