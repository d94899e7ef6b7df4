// The title menu and the settings book, built headless with real widgets over a real save
// slot component.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "../save/save_fake_world.h"
#include "save/game_save.h"
#include "save/voyage_save.h"
#include "trade/trade_ledger.h"
#include "engine/app/app.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/files.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/ui/all.h"
#include "shell/game_settings.h"
#include "shell/main_menu.h"
#include "shell/mobile_controls.h"
#include "shell/settings_menu.h"
#include "shell/release_notes.h"
#include "support/test_mixer.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The tests send synthetic clicks, keys and touches through a scene tree and then read back
// widgets, settings values, files on disk and recorded launch requests. The fixture registers its
// services first, then creates a bare world node, attaches the settings to it and installs the
// book with hooks that read the fixture's own members. A launch is only recorded, because the
// world factory returns an empty node. Closed menus, dialogs and deferred saves finish on a later
// frame, so many checks advance the tree before they look.
const bool kManualAudio = [] {
    // The bool exists so that this call runs during static initialization, before a test of this
    // file builds a fixture and its mixer member.
    test_support::manual_mixer();
    return true;
}();

std::string read_file(const std::string& p) {
    // Binary mode keeps every byte, so two reads of a slot can be compared exactly. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The services as the game registers them, a world node, and the world's save slots.
class MenuFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep test programs that run side by side out of each
        // other's folder. Leftovers under the same name are deleted before the folder is created.
        dir = (fs::path(::testing::TempDir()) /
               ("lz_menu_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        eng::CommandLine cmd(std::vector<std::string>{"--", "--test-harbor"});
        auto mc = std::make_unique<MobileControls>();
        mc->start(cmd);
        tree.register_service(MobileControls::SERVICE_NAME, std::move(mc));
        // The tree takes ownership of the service; the fixture keeps a plain pointer, valid as
        // long as the tree holds it. The config path lies in the test's folder, so no real
        // settings file is touched.
        settings = static_cast<GameSettings*>(tree.register_service(
            GameSettings::SERVICE_NAME, std::make_unique<GameSettings>(dir + "/settings.cfg")));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
        // Tests check what was asked for through the recorded request, not through a running
        // voyage.
        settings->set_world_factory([this](const LaunchRequest& r) -> std::unique_ptr<eng::Node> {
            launches.push_back(r);
            return std::make_unique<eng::Node>("NextWorld");
        });
        tree.set_scene_now(std::make_unique<eng::Node>("World"));
        world = tree.current_scene();
        settings->attach_world(world);
        save.persistence = true;
        save.disk = &SaveDisk::install(tree);
        save.save_path = dir + "/" + GameSave::SAVE_FILE;
        // The time is a fraction of a day: 0.75 is 18:00. The save page test expects exactly day
        // 12 and 18:00 from a save of this clock.
        fake.clock = {{"day", 12}, {"time", 0.75}, {"weather", 1}, {"weather_clock", 0},
                      {"night_slot", 0}};
        // The slots get the tree's deferred queue to run their work, so a save started by a click
        // is not finished when click() returns. Tests advance one frame before they read the
        // result.
        slots = std::make_unique<VoyageSave>(
            save, fake, [this](std::function<void()> fn) { tree.call_deferred(fn); });
        install_settings_menu(*settings, [this](eng::Node*) { return hooks(); });
        eng::Ui::of(&tree)->set_viewport_size({1280, 720});
    }
    void TearDown() override {
        // The hook is global to the process. A fatal assertion leaves the test body before its own
        // reset, and without this line the next test's saves would fail at their rename.
        eng::files::testing::rename_hook = nullptr;
        settings->reset_bindings(false);
        fs::remove_all(dir);
    }
    // The lambdas capture the fixture, so the hooks must not outlive it. Day 3 differs from the
    // fake clock's day 12: a label with 03 took its day from the hook, one with 12 took it from a
    // save.
    MenuWorld hooks() {
        MenuWorld w;
        // The persistence flag is tested first, so a valid save on disk offers nothing to continue
        // while saving is off.
        w.has_continue = [this] { return save.persistence && slots->has_continue(); };
        w.day_number = [] { return 3; };
        w.current_region = [] { return std::string("外海航道"); };
        w.voyage_save = [this] { return slots.get(); };
        w.enter_voyage = [this] { ++entered; };
        return w;
    }
    // With the default step 60 frames are one second, which the display test uses to count down to
    // its deadline.
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) tree.advance(dt);
    }
    // Through both input phases, as the app routes it.
    bool send(eng::InputEvent ev) {
        // The scene tree sees the event first and the interface gets it only if nobody handled it.
        // The order matters for keys that both could use. The result tells whether either phase
        // took the event.
        tree.dispatch_input(ev);
        if (!ev.handled) eng::Ui::of(&tree)->route_input(ev);
        return ev.handled;
    }
    // Sends the press alone. A test that needs the release, as with Enter on a button, sends it
    // separately.
    bool key(int code) { return send(eng::InputEvent::key(code, true)); }
    // A real click at the control's centre, scrolled into view first.
    void click(eng::Control* c) {
        // A fatal assertion in a helper returns from the helper only, so the calling test runs on
        // after a null control.
        ASSERT_NE(c, nullptr);
        eng::Ui* ui = eng::Ui::of(&tree);
        ui->layout();
        // Only the nearest scroll container is moved. Scrolling shifts the control, so the layout
        // is run again before its rectangle is read.
        for (eng::Node* p = c->parent(); p; p = p->parent())
            if (auto* sc = dynamic_cast<eng::ScrollContainer*>(p)) {
                sc->ensure_control_visible(c);
                ui->layout();
                break;
            }
        eng::Rect2 r = c->global_rect();
        // A control at (100, 40) with size (80, 20) is clicked at (140, 50). Press and release
        // share the point, and nothing is called on the control itself, so the event takes the
        // same route as real input.
        eng::Vec2 at = r.position + r.size * 0.5f;
        send(eng::InputEvent::mouse_button(1, true, at));
        send(eng::InputEvent::mouse_button(1, false, at));
    }
    // Null when no menu is open, which the tests use as the sign that the book has closed.
    SettingsMenu* book() const { return dynamic_cast<SettingsMenu*>(settings->menu()); }
    SettingsMenu* open(int tab) {
        settings->open_menu(tab);
        return book();
    }
    std::vector<SettingsMenu*> books() const {
        std::vector<SettingsMenu*> out;
        // A closed book stays among the world's children until the tree deletes it, so those
        // already queued are not counted.
        for (auto& c : world->children())
            if (auto* b = dynamic_cast<SettingsMenu*>(c.get()); b && !b->is_queued_for_deletion())
                out.push_back(b);
        return out;
    }
    // A picker of the page by its caption.
    eng::OptionButton* picker(SettingsMenu* b, int tab, const std::string& caption) {
        for (auto& r : b->page(tab)->children()) {
            // A row queued for deletion can still carry the same caption, and its picker would
            // show the old value. Tests therefore look the picker up again after each change
            // instead of keeping the pointer.
            if (r->is_queued_for_deletion()) continue;
            auto* cap = dynamic_cast<eng::Label*>(r->find_child("Caption", false));
            if (cap && cap->text() == caption)
                return dynamic_cast<eng::OptionButton*>(r->find_child("Picker", false));
        }
        return nullptr;
    }

    // The order of these members matters. The mixer's initializer needs the tree and the save
    // needs the ledger, so each comes after what it uses. Destruction runs backwards, so the slots
    // go before the save and the fake world they were built on, and the tree goes last.
    eng::SceneTree tree{true};
    eng::AudioEngine& mixer = test_support::install_manual_mixer(tree);
    GameSettings* settings = nullptr;
    eng::Node* world = nullptr;
    std::string dir;
    TradeLedger ledger;
    GameSave save{ledger};
    save_test::FakeWorld fake;
    std::unique_ptr<VoyageSave> slots;
    std::vector<LaunchRequest> launches;
    int entered = 0;
};

// --- title menu --------------------------------------------------------------------------

TEST_F(MenuFixture, TitleMenuOffersContinueOnlyForAVoyageWorthContinuing) {
    // Continue needs all three at once: a written save, story progress in it, and saving switched
    // on. Each of the first, second and fourth rows lacks at least one of them.
    struct Case {
        const char* what;
        bool write_main;
        bool progress;
        bool persistence;
        bool shown;
    } cases[] = {
        {"first start, no save", false, false, true, false},
        {"a save without any story progress", true, false, true, false},
        {"a save with progress", true, true, true, true},
        {"saving switched off", true, true, false, false},
    };
    for (const Case& c : cases) {
        // The rounds share one fixture, so the file and the story are put back first; otherwise a
        // save from an earlier round would decide this one.
        fs::remove(save.save_path);
        fake.story = StoryCatalog::initial();
        if (c.progress) fake.story["intro_seen"] = true;
        save.persistence = true;
        save.disk = &SaveDisk::install(tree);
        if (c.write_main) {
            ASSERT_TRUE(save.save_game(fake)) << c.what;
        }
        // Set only after the save was written with saving on. The last row thus has a good file on
        // disk and still must not offer it.
        save.persistence = c.persistence;
        auto* menu = world->adopt(std::make_unique<MainMenu>(world, hooks()));
        menu->setup();
        EXPECT_TRUE(world->get_meta_as<bool>("menu_active", false)) << c.what;
        EXPECT_EQ(menu->continue_button() != nullptr, c.shown) << c.what;
        eng::Control* focus = eng::Ui::of(&tree)->focus_owner();
        // Without a Continue button the focus starts on the new voyage button, so the keyboard
        // always has a place to begin in these cases.
        EXPECT_EQ(focus, c.shown ? menu->continue_button() : menu->new_button()) << c.what;
        EXPECT_EQ(menu->footer()->text(), c.shown ? "第 03 天  ·  外海航道" : "雾港 · 等待启航")
            << c.what;
        int buttons = 0;
        // Each button found adds one: five are fixed and Continue is the sixth.
        for (const char* n : {"Continue", "NewVoyage", "Load", "Settings", "ReleaseNotes", "Quit"})
            buttons += menu->find_child(n) != nullptr;
        EXPECT_EQ(buttons, c.shown ? 6 : 5) << c.what;
        if (c.shown) {
            // Continuing calls the world's hook, clears the flag and removes the menu by itself.
            // In the other rounds the test must free the menu, or the next round would start with
            // two.
            click(menu->continue_button());
            EXPECT_EQ(entered, 1);
            EXPECT_FALSE(world->get_meta_as<bool>("menu_active", true));
            // Back to zero so that the check for exactly one entry holds for every round that
            // clicks Continue.
            entered = 0;
        } else {
            menu->queue_free();
        }
        // The menu is only queued for deletion until a frame has run.
        frames(1);
        EXPECT_EQ(world->find_child(MainMenu::NODE_NAME, false), nullptr) << c.what;
    }
}

TEST_F(MenuFixture, TitleMenuDialogsAndCommunityAddress) {
    auto* menu = world->adopt(std::make_unique<MainMenu>(world, hooks()));
    menu->setup();
    std::vector<std::string> opened;
    bool browser_ok = false;
    // Replaces the browser call, so the test sees the address and decides the outcome. The flag
    // stays false, which leads to the failure text in the subtitle.
    menu->open_url = [&](const std::string& u) {
        opened.push_back(u);
        return browser_ok;
    };
    click(menu->community_button());
    EXPECT_EQ(opened, std::vector<std::string>{MainMenu::COMMUNITY_URL});
    EXPECT_EQ(menu->subtitle()->text(), "无法打开 Tovane 页面，请稍后再试");
    EXPECT_TRUE(safe_community_address(MainMenu::COMMUNITY_URL));
    // Refused are plain http, schemes other than https, and https addresses that contain a space
    // or a line break.
    for (const char* bad : {"http://store.tovane.com/x", "file:///etc/passwd", "javascript:1",
                            "https://a b", "https://x\n"})
        EXPECT_FALSE(safe_community_address(bad)) << bad;

    // The release notes: the whole text, plain, opened at the top; each press builds anew.
    for (int press = 0; press < 2; ++press) {
        click(dynamic_cast<eng::Button*>(menu->find_child("ReleaseNotes")));
        ASSERT_NE(menu->dialog(), nullptr);
        EXPECT_EQ(menu->dialog()->title_label()->text(), "澪舟 · 更新日志");
        auto* notes = dynamic_cast<eng::RichTextLabel*>(menu->dialog()->find_child("ReleaseNotesText"));
        ASSERT_NE(notes, nullptr);
        EXPECT_EQ(notes->plain_text(), std::string(ReleaseNotes::TEXT));
        auto* view = dynamic_cast<eng::ScrollContainer*>(menu->dialog()->find_child("ReleaseNotesView"));
        ASSERT_NE(view, nullptr);
        // The scroll position and the bar are read after two frames, when the new dialog has been
        // laid out and has had time to settle.
        frames(2);
        EXPECT_FLOAT_EQ(view->v_scroll(), 0.0f);
        EXPECT_TRUE(view->v_scroll_bar()->is_visible()) << "the reader sees there is more";
        EXPECT_TRUE(notes->selection_enabled());
        click(menu->dialog()->ok_button());
        frames(1);
        EXPECT_EQ(menu->dialog(), nullptr);
    }

    // "取消" changes nothing; "开始" with a failing copy keeps the world with the reason.
    click(menu->new_button());
    ASSERT_NE(menu->dialog(), nullptr);
    EXPECT_EQ(menu->dialog()->text(), "从全新航行开始？手动存档和午夜存档会保留。");
    // The cast relies on the new voyage question being a confirmation dialog; the plain notes
    // dialog is used through its OK button only.
    click(static_cast<eng::ConfirmationDialog*>(menu->dialog())->cancel_button());
    frames(1);
    EXPECT_EQ(menu->dialog(), nullptr);
    EXPECT_TRUE(launches.empty());
    // A non-empty string from the hook is the reason the copy failed. The menu appends it to its
    // own text and asks for no launch, so the old records are not left behind without a backup.
    settings->set_preserve_hook([] { return std::string("磁盘已满"); });
    click(menu->new_button());
    click(menu->dialog()->ok_button());
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(menu->subtitle()->text(), "旧记录备份失败，请检查存档目录权限或磁盘空间：磁盘已满");
    settings->set_preserve_hook(nullptr);
    frames(1);
    click(menu->new_button());
    click(menu->dialog()->ok_button());
    // Exactly one request after three openings of the question: neither the cancelled nor the
    // failed attempt reached the factory.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].mode, "new");
}

TEST_F(MenuFixture, OnTouchADragScrollsBothReleaseNotes) {
    auto* touch = MobileControls::of(world);
    ASSERT_NE(touch, nullptr);
    touch->enable_for_test();
    // One finger goes down at the middle of the view, moves up in ten equal steps and lifts. A
    // rise of 200 gives ten events of -20 each, and the position is advanced before each send so
    // that it agrees with the relative motion.
    auto drag = [&](eng::Control& view, float rise) {
        eng::Ui::of(&tree)->layout();
        const eng::Rect2 r = view.global_rect();
        eng::Vec2 at = r.position + r.size * 0.5f;
        send(eng::InputEvent::touch(0, true, at));
        for (int i = 0; i < 10; ++i) {
            eng::InputEvent ev;
            ev.type = eng::InputEvent::Type::DRAG;
            ev.index = 0;
            ev.relative = {0.0f, -rise / 10.0f};
            at += ev.relative;
            ev.position = at;
            send(ev);
        }
        send(eng::InputEvent::touch(0, false, at));
        frames(1);
    };
    // The title's dialog.
    auto* menu = world->adopt(std::make_unique<MainMenu>(world, hooks()));
    menu->setup();
    click(dynamic_cast<eng::Button*>(menu->find_child("ReleaseNotes")));
    ASSERT_NE(menu->dialog(), nullptr);
    auto* view = dynamic_cast<eng::ScrollContainer*>(menu->dialog()->find_child("ReleaseNotesView"));
    auto* notes = dynamic_cast<eng::RichTextLabel*>(menu->dialog()->find_child("ReleaseNotesText"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(notes, nullptr);
    frames(2);
    drag(*view, 200.0f);
    // The limit is below the 200 pixels of the drag, so the text need not follow the finger
    // exactly.
    EXPECT_GT(view->v_scroll(), 150.0f) << "the finger moved the text";
    EXPECT_EQ(notes->selected_text(), "") << "nothing is selected by a drag";
    click(menu->dialog()->ok_button());
    frames(1);
    menu->queue_free();
    frames(1);

    // The settings book's page of notes.
    SettingsMenu* b = open(SettingsMenu::NOTES_TAB);
    ASSERT_NE(b, nullptr);
    frames(2);
    eng::RichTextLabel* log = b->log_view(SettingsMenu::NOTES_TAB);
    ASSERT_NE(log, nullptr);
    auto* page = dynamic_cast<eng::ScrollContainer*>(b->find_child("Page" + std::to_string(SettingsMenu::NOTES_TAB)));
    ASSERT_NE(page, nullptr);
    // The distance moved is what counts here, so the check does not depend on where the page
    // starts.
    const float before = page->v_scroll();
    drag(*page, 240.0f);
    EXPECT_GT(page->v_scroll(), before + 150.0f);
    EXPECT_EQ(log->selected_text(), "");
}

// --- the book's frame --------------------------------------------------------------------

TEST_F(MenuFixture, BookIsSingleAndGivesBackThePauseItFound) {
    // Run from both states: a book that simply unpaused on closing would pass with false and fail
    // with true.
    for (bool paused_before : {false, true}) {
        tree.paused = paused_before;
        SettingsMenu* b = open(3);
        ASSERT_NE(b, nullptr);
        settings->open_menu(0);
        settings->open_menu(1);
        EXPECT_EQ(books().size(), 1u);
        EXPECT_EQ(b->current_tab(), 3) << "a second open_menu does nothing";
        EXPECT_TRUE(tree.paused);
        EXPECT_EQ(b->back_button()->text(), "继续航行");
        frames(2);
        EXPECT_EQ(book(), b) << "the book runs while the game is paused";
        b->close();
        EXPECT_EQ(tree.paused, paused_before);
        // The settings forget the book at once, while the node itself leaves the world on the next
        // frame.
        EXPECT_EQ(settings->menu(), nullptr);
        frames(1);
        EXPECT_TRUE(books().empty());
    }
    // Each closing key by its binding; Esc under the dialog only closes the dialog.
    ASSERT_EQ(settings->bind_key(80, 0, 75), "");
    struct Case {
        int code;
        bool closes;
    } cases[] = {{eng::key::ESCAPE, true}, {eng::key::F8, true}, {75, true}, {80, false}};
    for (const Case& c : cases) {
        open(0);
        key(c.code);
        EXPECT_EQ(settings->menu() == nullptr, c.closes) << c.code;
        // Key 80 leaves the book open, so it is closed by hand and the next case starts without
        // one.
        if (book()) book()->close();
        frames(1);
    }
    // Keyboard: focus starts on the page's button, arrows move it, Enter opens the page.
    SettingsMenu* b = open(1);
    eng::Ui::of(&tree)->layout();
    EXPECT_EQ(eng::Ui::of(&tree)->focus_owner(), b->nav_button(1));
    key(eng::key::DOWN);
    EXPECT_EQ(eng::Ui::of(&tree)->focus_owner(), b->nav_button(2));
    key(eng::key::ENTER);
    // The page is checked only after the release, when the button has seen a complete press.
    send(eng::InputEvent::key(eng::key::ENTER, false));
    EXPECT_EQ(b->current_tab(), 2);
    // No callback is given, as only the closing order matters: the first Escape ends the question,
    // the second the book.
    b->ask("澪舟？", nullptr);
    key(eng::key::ESCAPE);
    EXPECT_EQ(book(), b);
    EXPECT_FALSE(b->dialog_open());
    key(eng::key::ESCAPE);
    EXPECT_EQ(book(), nullptr);
    frames(1);

    // Opened from the title menu: "返回", save buttons off, loading still offered.
    world->set_meta("menu_active", true);
    ASSERT_TRUE(save.save_game(fake));
    b = open(0);
    EXPECT_EQ(b->back_button()->text(), "返回");
    for (int s : {1, 2, 3}) EXPECT_TRUE(b->save_button(s)->disabled()) << s;
    EXPECT_FALSE(b->load_button(0)->disabled());
    // A world without developer tools: tabs 4 and 5 say they are not open; tab 6 is the notes.
    for (int t : {4, 5, 6}) {
        click(b->nav_button(t));
        EXPECT_EQ(b->current_tab(), t);
        // Checks all the tabs, so a button that stays pressed after leaving its page is found too.
        for (int o = 0; o < SettingsMenu::TAB_COUNT; ++o)
            EXPECT_EQ(b->nav_button(o)->is_pressed(), o == t);
        if (t == 6) {
            ASSERT_NE(b->log_view(6), nullptr);
            EXPECT_EQ(b->log_view(6)->plain_text(), std::string(ReleaseNotes::TEXT));
            continue;
        }
        eng::Node* empty = b->page(t)->find_child("Empty", false);
        ASSERT_NE(empty, nullptr);
        auto* note = dynamic_cast<eng::Label*>(empty->find_child("Line"));
        ASSERT_NE(note, nullptr) << t;
        EXPECT_EQ(note->text(), "尚未开放");
    }
}

// Typing into a text field of the book (the developer page's password) types: P and the
// developer key stay text, only Escape closes the book.
TEST_F(MenuFixture, KeysTypedIntoAFieldDoNotCloseTheBook) {
    MenuWorld w = hooks();
    eng::LineEdit* field = nullptr;
    // The pointer is filled when the book builds the page, so it is null until the book is opened
    // on tab 4. The hook refers to the local variable, which lives to the end of the test.
    w.developer_page = [&field](SettingsMenu&, eng::VBoxContainer* page) {
        field = page->add_child<eng::LineEdit>("Field");
        field->set_focus_mode(eng::Control::FocusMode::ALL);
    };
    // Replaces the provider installed by the fixture. The hooks are copied into the lambda, so
    // each book gets the same page builder.
    install_settings_menu(*settings, [w](eng::Node*) { return w; });
    SettingsMenu* b = open(4);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(field, nullptr);
    eng::Ui::of(&tree)->layout();
    field->grab_focus();
    // Both keys close the book when no field has the focus, so an open book shows that the field
    // took them.
    for (int code : {int('P'), eng::key::F8}) {
        key(code);
        EXPECT_EQ(book(), b) << code;
    }
    key(eng::key::ESCAPE);
    EXPECT_EQ(book(), nullptr);
    frames(1);
    // Without a focused field P closes it as before.
    b = open(4);
    ASSERT_NE(b, nullptr);
    eng::Ui::of(&tree)->set_focus(nullptr);
    key('P');
    EXPECT_EQ(book(), nullptr);
}

TEST(SlotDetail, CutsMinutesAndFillsMissingFields) {
    // Minutes are cut, not rounded: 0.75 × 1440 is 1080, or 18:00, while 0.7499 × 1440 is
    // 1079.856, which becomes 1079, or 17:59. Without a clock the text falls back to day 1 at
    // 00:00, and without a saving time it says that the record is an old one.
    struct Case {
        json doc;
        const char* text;
    } cases[] = {
        {{{"clock", {{"day", 4}, {"time", 0.75}}}, {"coins", 120}, {"saved_at", "2026-05-01 18:30"}},
         "第 4 天  18:00   ·   银币 120\n2026-05-01 18:30"},
        {{{"clock", {{"day", 4}, {"time", 0.7499}}}, {"coins", 0}, {"saved_at", "x"}},
         "第 4 天  17:59   ·   银币 0\nx"},
        {{{"coins", 7}}, "第 1 天  00:00   ·   银币 7\n旧版航海记录"},
    };
    for (const auto& c : cases) EXPECT_EQ(slot_detail_text(c.doc), c.text);
}

TEST_F(MenuFixture, SavePageSavesAndLoadsSlotsAndReportsAFailedWrite) {
    ASSERT_TRUE(save.save_game(fake));
    {
        // The inner scope closes the stream, so the broken text is on disk before the page reads
        // it. Slot 4 must then read as damaged, which differs from slot 2, where no file exists.
        std::ofstream bad(slots->slot_path(VoyageSave::MIDNIGHT_SLOT));
        bad << "{ broken";
    }
    SettingsMenu* b = open(0);
    EXPECT_EQ(b->slot_detail(2)->text(), "尚无航海记录");
    EXPECT_EQ(b->slot_detail(4)->text(), "记录受损");
    EXPECT_TRUE(b->load_button(4)->disabled());
    EXPECT_TRUE(b->load_button(2)->disabled());
    // Only the beginning is compared, because the moment of saving follows it. The length is
    // counted in bytes, as both strings are UTF-8.
    EXPECT_EQ(b->slot_detail(0)->text().substr(0, std::string("第 12 天  18:00").size()),
              "第 12 天  18:00");

    // A fresh slot saves at once.
    click(b->save_button(2));
    EXPECT_FALSE(b->dialog_open());
    // Either sign will do that the click was accepted: the button is already off or the request is
    // waiting in the queue.
    EXPECT_TRUE(b->save_button(2)->disabled() || slots->queued_reason == "manual");
    frames(1);
    EXPECT_EQ(b->notice->text(), "存档完成");
    ASSERT_TRUE(fs::exists(slots->slot_path(2)));
    EXPECT_FALSE(b->load_button(2)->disabled()) << "the page is filled again";
    const std::string before = read_file(slots->slot_path(2));

    // Overwriting asks first; the write fails at its rename and the old copy stays whole.
    fake.clock["day"] = 30;
    // The hook reports failure for every rename until it is cleared again after the frame in which
    // the deferred save runs.
    eng::files::testing::rename_hook = [](const char*, const char*) { return -1; };
    click(b->save_button(2));
    ASSERT_TRUE(b->dialog_open());
    EXPECT_EQ(b->confirm()->text(), "覆盖手动存档 2？");
    click(b->confirm()->ok_button());
    frames(1);
    eng::files::testing::rename_hook = nullptr;
    EXPECT_EQ(b->notice->text(), "保存失败，请检查磁盘空间");
    EXPECT_EQ(read_file(slots->slot_path(2)), before);
    EXPECT_NE(book(), nullptr) << "the voyage goes on";

    // Loading: an invalid slot is refused, a valid one relaunches with its document.
    b->ask_load(4);
    EXPECT_EQ(b->notice->text(), "该位置没有可读取的有效存档");
    EXPECT_FALSE(b->dialog_open());
    click(b->load_button(2));
    ASSERT_TRUE(b->dialog_open());
    EXPECT_EQ(b->confirm()->text(), "读取此存档？尚未保存的进度会丢失。");
    click(b->confirm()->ok_button());
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].mode, "load");
    EXPECT_EQ(launches[0].data, slots->read_slot(2));
    // Day 12 comes from the first save; the failed overwrite with day 30 left no trace.
    EXPECT_EQ(launches[0].data["clock"]["day"], 12);
    EXPECT_FALSE(tree.paused) << "the launch unpauses";
}

// --- display page ------------------------------------------------------------------------

TEST_F(MenuFixture, DisplayChangeRevertsAfterTwelveSecondsUnlessKept) {
    SettingsMenu* b = open(1);
    const std::string cfg = settings->settings_path();
    // Unanswered: back after 12 s, dialog gone, the file holds the old value again.
    picker(b, 1, "显示模式")->get_popup()->activate(1);
    EXPECT_TRUE(settings->values.get_bool("fullscreen"));
    EXPECT_NE(read_file(cfg).find("fullscreen=true"), std::string::npos);
    ASSERT_TRUE(b->dialog_open());
    EXPECT_EQ(b->confirm()->text(), "保留新的显示设置？12 秒后将自动恢复。");
    // 710 frames are about 11.83 s, just short of the limit; the 20 that follow bring it to about
    // 12.17 s.
    frames(11 * 60 + 50);
    EXPECT_TRUE(settings->values.get_bool("fullscreen")) << "still waiting at 11.8 s";
    frames(20);
    EXPECT_FALSE(settings->values.get_bool("fullscreen"));
    EXPECT_FALSE(b->dialog_open());
    EXPECT_NE(read_file(cfg).find("fullscreen=false"), std::string::npos);
    EXPECT_EQ(picker(b, 1, "显示模式")->selected(), 0) << "the page shows the restored value";

    // Kept: stays after the 12 s.
    picker(b, 1, "窗口分辨率")->get_popup()->activate(2);
    click(b->confirm()->ok_button());
    // 780 frames are 13 s, so a timer that was still running would have reverted the choice by
    // now.
    frames(13 * 60);
    EXPECT_EQ(settings->values.get_int("resolution"), 2);

    // Cancelled, and closed with the change pending: both restore the size.
    picker(b, 1, "窗口分辨率")->get_popup()->activate(0);
    click(b->confirm()->cancel_button());
    EXPECT_EQ(settings->values.get_int("resolution"), 2);
    picker(b, 1, "窗口分辨率")->get_popup()->activate(1);
    EXPECT_EQ(settings->values.get_int("resolution"), 1);
    b->close();
    EXPECT_EQ(settings->values.get_int("resolution"), 2);
    // The closed book is deleted during these frames, and its countdown must not change the
    // settings afterwards.
    frames(13 * 60);
    EXPECT_EQ(settings->values.get_int("resolution"), 2) << "a dead timer does nothing";

    // The quality picker moves the scale slider; the slider leaves the tier.
    b = open(1);
    auto* slider = dynamic_cast<eng::HSlider*>(b->page(1)->find_child("Slider"));
    ASSERT_NE(slider, nullptr);
    for (int tier : {0, 2}) {
        picker(b, 1, "画质预设")->get_popup()->activate(tier);
        EXPECT_EQ(settings->values.get_int("quality"), tier);
        // The tier is the index into the table of scales, so the expected value follows the table
        // if that changes.
        const double scale = game::GameSettings::TIER_SCALES[size_t(tier)];
        EXPECT_DOUBLE_EQ(settings->values.get_real("scale"), scale);
        EXPECT_NEAR(slider->value(), scale, 1e-9) << tier;
    }
    slider->set_value(0.6);
    EXPECT_NEAR(settings->values.get_real("scale"), 0.6, 1e-9);
    EXPECT_EQ(settings->values.get_int("quality"), 2);
}

// --- keys page ---------------------------------------------------------------------------

TEST_F(MenuFixture, KeyCaptureRefusesConflictsAndKeepsWaiting) {
    SettingsMenu* b = open(2);
    // Buttons are found by command id and slot: 0 is the main key, 1 the alternative. Command 67
    // starts without an alternative, which is stored as 0 and shown as not set.
    ASSERT_NE(b->key_button(87, 0), nullptr);
    EXPECT_EQ(b->key_button(87, 0)->text(), settings->key_name(87, 0));
    EXPECT_EQ(b->key_button(67, 1)->text(), "未设置");
    EXPECT_EQ(b->key_button(67, 1)->tooltip_text(), "修改备用按键");
    int rows = 0;
    // Every command must have its alternative button; each one found adds one.
    for (const KeyCommand& c : GameSettings::COMMANDS) rows += b->key_button(c.id, 1) != nullptr;
    EXPECT_EQ(rows, GameSettings::COMMAND_COUNT);
    // The camera's mouse controls are named below the commands, with nothing to rebind.
    for (const auto& [name, input] : {std::pair{"MouseTurn", "按住鼠标右键拖动"}, std::pair{"MouseZoom", "鼠标滚轮"}}) {
        eng::Node* r = b->page(2)->find_child(name, true);
        ASSERT_NE(r, nullptr) << name;
        auto* shown = dynamic_cast<eng::Label*>(r->find_child("Input", false));
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_EQ(shown->text(), input);
        EXPECT_TRUE(r->find_children("Slot0").empty()) << name;
    }

    click(b->key_button(67, 1));
    EXPECT_EQ(b->capture_command(), 67);
    EXPECT_EQ(b->key_button(67, 1)->text(), "…");
    EXPECT_EQ(b->notice->text(), "请按下新的按键，Esc 取消");
    // One capture runs through all the steps, so their order matters. Menu keys, another command's
    // key and the command's own main key are refused and leave it waiting; the free key 78 is
    // stored and ends it.
    struct Step {
        int code;
        const char* status;
        bool still_waiting;
    } steps[] = {
        {eng::key::TAB, "此键保留给菜单，请选择其他按键", true},
        {eng::key::ENTER, "此键保留给菜单，请选择其他按键", true},
        {87, "此键已用于「前进」", true},
        {67, "此键已用于「航行刹车（按住）」", true},
        {78, "按键已保存", false},
    };
    for (const Step& s : steps) {
        // The back button and the reset do nothing while a key is awaited.
        if (s.still_waiting) click(b->back_button());
        EXPECT_EQ(book(), b);
        key(s.code);
        EXPECT_EQ(b->notice->text(), s.status) << s.code;
        EXPECT_EQ(b->capture_command() != 0, s.still_waiting) << s.code;
    }
    EXPECT_EQ(settings->binding(67)[1], 78);
    EXPECT_EQ(b->key_button(67, 1)->text(), settings->key_name(67, 1));

    // Esc ends a capture without change, a second Esc closes the book.
    click(b->key_button(87, 0));
    key(eng::key::ESCAPE);
    // Command 0 means that no capture is running.
    EXPECT_EQ(b->capture_command(), 0);
    EXPECT_EQ(b->notice->text(), "");
    EXPECT_EQ(settings->binding(87)[0], 87);
    EXPECT_EQ(book(), b);
    key(eng::key::ESCAPE);
    EXPECT_EQ(book(), nullptr);
    frames(1);

    // The binding is in the file a restart reads.
    GameSettings again(settings->settings_path());
    again.apply_config_text(read_file(settings->settings_path()));
    EXPECT_EQ(again.binding(67)[1], 78);

    // "恢复默认按键" gives the defaults back and every button shows them.
    b = open(2);
    // Several nodes of the page have this name, so the button is picked by its text.
    for (auto* n : b->page(2)->find_children("Action"))
        if (auto* btn = dynamic_cast<eng::Button*>(n); btn && btn->text() == "恢复默认按键")
            click(btn);
    EXPECT_EQ(settings->binding(67)[1], 0);
    EXPECT_EQ(b->key_button(67, 1)->text(), "未设置");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(MenuFixture, BookTakesTheHooksTheWorldPublished) {
    // Installed without a provider, the book takes its hooks from the world's metadata and must
    // also cope when there are none.
    install_settings_menu(*settings);
    SettingsMenu* b = open(0);
    ASSERT_NE(b, nullptr);
    auto* bare = dynamic_cast<eng::Label*>(b->find_child("Stamp"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->text(), "第 01 天  ·  ") << "a world without hooks: day 1, no region";
    EXPECT_TRUE(b->save_button(1)->disabled()) << "and no slots to save to";
    b->close();
    frames(1);
    ASSERT_TRUE(save.save_game(fake));
    // Set while no book is open; the next one finds the hooks as it opens.
    world->set_meta(MENU_WORLD_META, hooks());
    b = open(0);
    EXPECT_FALSE(b->load_button(0)->disabled());
    auto* stamp = dynamic_cast<eng::Label*>(b->find_child("Stamp"));
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->text(), "第 03 天  ·  外海航道");
}

// The notes page opened and closed over and over, resized while open, its text selected by a
// drag: the book and the game go on.
TEST_F(MenuFixture, NotesPageSurvivesReopeningResizingAndSelecting) {
    eng::Ui* ui = eng::Ui::of(&tree);
    const eng::Vec2 sizes[] = {{1280, 720}, {540, 960}, {1920, 1080}, {320, 240}};
    for (int round = 0; round < 12; ++round) {
        // Odd rounds open on the notes directly, even rounds reach them by a click. The four sizes
        // come round three times in the twelve rounds.
        SettingsMenu* b = open(round % 2 ? 6 : 0);
        ASSERT_NE(b, nullptr);
        if (round % 2 == 0) click(b->nav_button(6));
        ASSERT_EQ(b->current_tab(), 6);
        ui->set_viewport_size(sizes[round % 4]);
        frames(2);
        eng::RichTextLabel* v = b->log_view(6);
        ASSERT_NE(v, nullptr);
        eng::Rect2 r = v->global_rect();
        eng::Vec2 from = r.position + eng::Vec2(10, 10);
        send(eng::InputEvent::mouse_button(1, true, from));
        // In the smallest window the motion ends far below the bottom edge, so the selection also
        // has to bear a pointer outside the view.
        send(eng::InputEvent::mouse_motion(from + eng::Vec2(200, 400), {200, 400}));
        send(eng::InputEvent::mouse_button(1, false, from + eng::Vec2(200, 400)));
        // Leaving the page and coming back follows straight after the selection, with no frame
        // between, so the old text may not be relied on when the page shows again.
        click(b->nav_button(5));
        click(b->nav_button(6));
        frames(1);
        EXPECT_FALSE(b->dialog_open());
        b->close();
        frames(1);
        EXPECT_TRUE(books().empty());
    }
    ui->set_viewport_size({1280, 720});
}

}  // namespace
}  // namespace game
