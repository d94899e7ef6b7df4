// The touch controls against a world that records what they ask of it: the stick, wheel and
// buttons press the drive keys' actions with their strengths, a drag stays with the control it
// began on, look and pinch thresholds, the interface hit test, the mode that hides everything,
// vibration cooldowns, and the layout editor's draft, cancel and save.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "engine/app/app.h"
#include "engine/core/files.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/all.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/mobile_layout_editor.h"
#include "shell/touch_world.h"
#include "support/test_mixer.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using eng::InputEvent;
using eng::Vec2;

// The initialiser of this constant is run for its side effect: it switches to the manual mixer
// during static initialisation, ahead of the test bodies. The value itself carries nothing.
const bool kManualAudio = [] {
    test_support::manual_mixer();
    return true;
}();

// Kept at file scope because the rename hook that counts with it is a lambda without captures.
int g_renames = 0;

// One complete setup for the touch controls: a tree with interface, settings and controls as
// services, and a world whose callbacks write down what they are asked. The tree owns the objects
// behind the raw pointers. The callbacks capture this, so a Rig must stay where it was built. To
// change the situation, a test edits state and then calls frame, which lets the controls see it.
struct Rig {
    fs::path dir;
    eng::SceneTree tree{true};
    eng::Ui* ui = nullptr;
    GameSettings* settings = nullptr;
    MobileControls* touch = nullptr;
    eng::Node* world = nullptr;
    TouchWorldState state;
    std::vector<std::string> calls;
    double look_dx = 0.0, zoom_ratio = 0.0;
    int zooms = 0;

    explicit Rig(int style = 1, Vec2 viewport = Vec2(1280, 720)) {
        // The process id and test name keep test processes that run side by side out of each
        // other's settings and layout files.
        dir = fs::temp_directory_path() / ("touch-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process that died earlier may have left a directory under the same id, and its saved
        // layout would change the control positions.
        fs::remove_all(dir);
        fs::create_directories(dir);
        test_support::install_manual_mixer(tree);
        ui = eng::Ui::of(&tree);
        ui->set_viewport_size(viewport);
        settings = static_cast<GameSettings*>(tree.register_service(
            GameSettings::SERVICE_NAME, std::make_unique<GameSettings>((dir / "settings.cfg").string())));
        settings->start(eng::CommandLine(std::vector<std::string>{"--", "--test-harbor"}), nullptr);
        // Style 0 gives the stick and style 1 the wheel with its forward and reverse buttons. It
        // is set before the controls exist, so their first frame already uses it.
        settings->values.set("drive_style", style);
        auto m = std::make_unique<MobileControls>();
        // The path is set before the controls are handed to the tree, so that they work on the
        // temporary file from the start.
        m->layout_path = (dir / "touch_layout.cfg").string();
        touch = static_cast<MobileControls*>(tree.register_service(MobileControls::SERVICE_NAME, std::move(m)));
        touch->enable_for_test();
        tree.set_scene_now(std::make_unique<eng::Node>("World"));
        world = tree.current_scene();
        // Either this flag or state.held would make the controls hide, so both are cleared before
        // the first frame.
        world->set_meta("menu_active", false);
        state.held = false;
        TouchWorld h;
        // The state is returned by value on every call, so the controls get whatever the test last
        // wrote, not a snapshot from setup.
        h.state = [this] { return state; };
        // Makes a callback that adds its own name to calls. Only the pointer to the name is
        // captured, which is fine for the string literals used here.
        auto rec = [this](const char* what) { return [this, what] { calls.push_back(what); }; };
        h.begin_fishing = rec("begin_fishing");
        h.interact = rec("interact");
        h.trade_interact = rec("trade_interact");
        h.interact_resident = [this](int i) { calls.push_back("resident " + std::to_string(i)); };
        h.primary_down = rec("primary_down");
        h.primary_up = rec("primary_up");
        h.request_recall = rec("request_recall");
        h.exit_fishing = rec("exit_fishing");
        h.inspect_rod = [this](bool s) { calls.push_back(s ? "inspect special" : "inspect"); };
        h.look = [this](double dx, double) { look_dx += dx; };
        // Only the latest ratio is kept, so the counter is what shows that a gesture did not zoom.
        h.zoom = [this](double r) {
            zoom_ratio = r;
            ++zooms;
        };
        world->set_meta(TOUCH_WORLD_META, h);
        settings->attach_world(world);
        // A step of zero seconds settles mode and layout without moving any cooldown or hold
        // timer.
        frame(0.0);
    }
    ~Rig() { fs::remove_all(dir); }
    // Reads the action bound to a drive key, so tests see the same analogue value from 0 to 1 that
    // the boat would.
    float strength(int key) const {
        return eng::InputMap::of(&tree)->strength(GameSettings::action(key));
    }
    // Steps the controls directly and not through the tree, so they are updated even while a test
    // has the tree paused.
    void frame(double dt = 1.0 / 60.0) { touch->process(dt); }
    // The app's order: early handlers, the interface, then the unhandled ones.
    bool send(InputEvent ev) {
        // The three stages share one copy of the event, and its handled flag stops the later ones.
        // The result is therefore true when any stage took the touch, which the tests use to tell
        // a claimed finger from an ignored one.
        tree.dispatch_input(ev);
        if (!ev.handled) ui->route_input(ev);
        if (!ev.handled) tree.dispatch_unhandled(ev);
        return ev.handled;
    }
    bool down(int finger, Vec2 p) { return send(InputEvent::touch(finger, true, p)); }
    bool up(int finger, Vec2 p) { return send(InputEvent::touch(finger, false, p)); }
    // Only the finger and its absolute position are filled in, so movement has to be worked out
    // from that finger's earlier position.
    bool drag(int finger, Vec2 p) {
        InputEvent e;
        e.type = InputEvent::Type::DRAG;
        e.index = finger;
        e.position = p;
        return send(e);
    }
    // The position depends on mode, style and viewport, so it has to be asked for again after any
    // of them changes.
    Vec2 at(const std::string& id) const {
        glm::dvec2 p = touch->placed(id).position;
        return Vec2(float(p.x), float(p.y));
    }
};

TEST(TouchStick, DeadZoneRimAndDiagonalsPressTheDriveKeys) {
    Rig rig(0);
    ASSERT_EQ(rig.touch->mode(), "sail");
    ASSERT_TRUE(rig.touch->control_shown("stick"));
    const Vec2 c = rig.at("stick");  // scale 1: travel 64 px
    struct Case {
        Vec2 offset;
        float a, d, w, s;
    };
    // Beyond the dead zone the strength is the plain offset over 64, not stretched to start at
    // zero: 11 / 64 is about 0.172. Screen y grows downwards, so a negative y presses W. On the
    // diagonal each part is 45.25 / 64 = 0.707, and the whole length, just under 64, is not cut
    // short.
    const Case cases[] = {
        {{0, -9.6f}, 0, 0, 0, 0},           // 15 % of the travel: nothing
        {{0, -11.0f}, 0, 0, 11.0f / 64, 0},  // just past 16 %: a light touch forward
        {{0, -64}, 0, 0, 1, 0},             // the rim, straight up: full forward
        {{0, -90}, 0, 0, 1, 0},             // past the rim: still full
        {{64, 0}, 0, 1, 0, 0},
        {{-45.25f, 45.25f}, 0.707f, 0, 0, 0.707f},  // a diagonal presses two at once
    };
    for (const Case& k : cases) {
        // Each case starts with a fresh press on the centre and ends with a lift, so no strength
        // carries over from the case before.
        ASSERT_TRUE(rig.down(0, c));
        rig.drag(0, c + k.offset);
        EXPECT_NEAR(rig.strength(MobileControls::KEY_A), k.a, 2e-3)
            << k.offset.x << "," << k.offset.y;
        EXPECT_NEAR(rig.strength(MobileControls::KEY_D), k.d, 2e-3)
            << k.offset.x << "," << k.offset.y;
        EXPECT_NEAR(rig.strength(MobileControls::KEY_W), k.w, 2e-3)
            << k.offset.x << "," << k.offset.y;
        EXPECT_NEAR(rig.strength(MobileControls::KEY_S), k.s, 2e-3)
            << k.offset.x << "," << k.offset.y;
        rig.up(0, c + k.offset);
        EXPECT_EQ(rig.strength(MobileControls::KEY_W), 0.0f) << "a lift lets go";
    }
    // While fishing, the sideways pull goes to the rod and the boat keys stay free.
    double side = 0.0;
    // The world's callbacks are read, given one more and stored back, which keeps the recorders
    // from the setup in place.
    TouchWorld h = touch_world_of(rig.world);
    h.set_side = [&](double v) { side = v; };
    rig.world->set_meta(TOUCH_WORLD_META, h);
    rig.state.fishing = true;
    rig.state.phase = "FIGHT";
    rig.frame(0.0);
    ASSERT_EQ(rig.touch->mode(), "fish");
    // Asked for again because the fishing mode has a layout of its own.
    const Vec2 fc = rig.at("stick");
    rig.down(0, fc);
    rig.drag(0, fc + Vec2(64, 0));
    EXPECT_EQ(rig.strength(MobileControls::KEY_D), 0.0f);
    // The full 64 pixels to the right arrive as a pull of 1.0, where the same drag while sailing
    // would have pressed D.
    EXPECT_NEAR(side, 1.0, 1e-6);
}

TEST(TouchStick, ADragThatStartsOnTheStickStaysWithItOverAButton) {
    Rig rig(0);
    const Vec2 c = rig.at("stick");
    rig.down(0, c);
    // Across the brake button and over to the primary one: still the stick.
    EXPECT_TRUE(rig.drag(0, rig.at("brake")));
    EXPECT_TRUE(rig.drag(0, rig.at("primary")));
    EXPECT_TRUE(rig.touch->held.empty()) << "no button was pressed by a sliding finger";
    EXPECT_EQ(rig.strength(MobileControls::KEY_C), 0.0f);
    // The finger is far beyond the rim, so the strength is cut to 1 and only the direction counts.
    // Above 0.95 means the pull is within about 18 degrees of straight right.
    EXPECT_GT(rig.strength(MobileControls::KEY_D), 0.95f);
    rig.up(0, rig.at("primary"));
    // Lifting over the primary button must not count as pressing it, or the boat would start
    // fishing at the end of a turn.
    EXPECT_TRUE(rig.calls.empty());
}

TEST(TouchWheel, TurnsWithTheFingerUpToTheStopAndIgnoresTheHub) {
    Rig rig(1);
    const Vec2 c = rig.at("wheel");
    const float sc = float(rig.touch->placed("wheel").scale);
    // The grip radius is scaled with the wheel, so the finger stays on the rim and clear of the
    // hub whatever size the layout gives it.
    const float r = 60.0f * sc;
    // Grab the top of the wheel and go a quarter turn clockwise, in small steps.
    ASSERT_TRUE(rig.down(1, c + Vec2(0, -r)));
    const double quarter = 3.14159265358979 / 2;
    for (int i = 1; i <= 10; ++i) {
        // The angle runs from -90 degrees, the top, to 0, the right-hand side, in steps of 9
        // degrees. With y pointing down this is clockwise on screen.
        const double a = -quarter + quarter * i / 10.0;
        rig.drag(1, c + Vec2(float(std::cos(a)) * r, float(std::sin(a)) * r));
    }
    // The finger turned 1.571 radians but the wheel stops at 1.3, which is also where the key
    // reaches full strength.
    EXPECT_NEAR(rig.touch->wheel_angle(), 1.3, 1e-9) << "a quarter turn is past the stop";
    EXPECT_NEAR(rig.strength(MobileControls::KEY_D), 1.0f, 1e-6);
    EXPECT_EQ(rig.strength(MobileControls::KEY_A), 0.0f);
    // Back a little: acts at once although the angle sat at the stop.
    const double back = -0.4;
    rig.drag(1, c + Vec2(float(std::cos(back)) * r, float(std::sin(back)) * r));
    // The turn beyond the stop is thrown away and not stored: going back by 0.4 gives 0.9, where a
    // remembered 1.571 would give 1.171 and feel like slack in the wheel.
    EXPECT_NEAR(rig.touch->wheel_angle(), 1.3 - 0.4, 1e-4);
    // Near the hub nothing turns.
    rig.drag(1, c + Vec2(-10.0f * sc, 10.0f * sc));
    // This point is only about 14 scaled pixels from the centre, where a small movement would be a
    // large change of angle, so the wheel keeps its 0.9.
    EXPECT_NEAR(rig.touch->wheel_angle(), 0.9, 1e-4);
    rig.up(1, c);
    // A lift centres the wheel at once, with no frame in between.
    EXPECT_EQ(rig.touch->wheel_angle(), 0.0);
    EXPECT_EQ(rig.strength(MobileControls::KEY_D), 0.0f);
}

TEST(TouchButtons, ThrottleBoostAndTheActionsOfEachButton) {
    Rig rig(1);
    // These two fields decide the captions, and also that the interact button later calls the
    // resident with number 2 instead of the general interact callback.
    rig.state.resident = 2;
    rig.state.target_kind = "treasure";
    rig.frame(0.0);
    EXPECT_EQ(rig.touch->caption("interact"), "交谈");
    EXPECT_EQ(rig.touch->caption("trade"), "打捞");
    // Forward drives with boost; both together drive neither way; letting one go leaves the other.
    rig.down(1, rig.at("forward"));
    EXPECT_EQ(rig.strength(MobileControls::KEY_W), 1.0f);
    // Boost goes with forward only: it is gone as soon as reverse is the one left pressed.
    EXPECT_EQ(rig.strength(MobileControls::KEY_SHIFT), 1.0f);
    rig.down(2, rig.at("reverse"));
    EXPECT_EQ(rig.strength(MobileControls::KEY_W), 0.0f);
    EXPECT_EQ(rig.strength(MobileControls::KEY_S), 0.0f);
    rig.up(1, Vec2(600, 300));  // a second finger lifts wherever it is
    EXPECT_EQ(rig.strength(MobileControls::KEY_S), 1.0f);
    EXPECT_EQ(rig.strength(MobileControls::KEY_SHIFT), 0.0f);
    rig.up(2, rig.at("reverse"));
    EXPECT_EQ(rig.strength(MobileControls::KEY_S), 0.0f);
    // The mouse's finger presses through the interface as a click.
    rig.down(0, rig.at("interact"));
    rig.up(0, rig.at("interact"));
    rig.down(0, rig.at("trade"));
    rig.up(0, rig.at("trade"));
    rig.down(0, rig.at("primary"));
    rig.up(0, rig.at("primary"));
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"resident 2", "trade_interact", "begin_fishing"}));
}

TEST(TouchButtons, APrimaryPressedWhileSailingDoesNotCastWhenReleasedFishing) {
    Rig rig(1);
    rig.down(0, rig.at("primary"));
    // The mode changes between press and release. The press already began the fishing, so its
    // release must not reach the world as primary_up, which would belong to a charge that was
    // never started.
    rig.state.fishing = true;
    rig.state.phase = "READY";
    rig.frame(0.0);
    ASSERT_EQ(rig.touch->mode(), "fish");
    rig.up(0, rig.at("primary"));
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"begin_fishing"}));
    // In the fishing layout the same button charges and casts; a press while the line is out
    // recalls it.
    rig.down(0, rig.at("primary"));
    rig.up(0, rig.at("primary"));
    rig.state.phase = "WAIT";
    // No frame runs after the phase became WAIT, so the press itself has to read the world's
    // current phase to choose the recall. Its release is still reported, as the expected list
    // shows.
    rig.touch->press_button("primary", 0);
    rig.touch->release_button("primary");
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"begin_fishing", "primary_down", "primary_up",
                                                   "request_recall", "primary_up"}));
}

TEST(TouchButtons, InspectTapHoldAndACastInBetween) {
    Rig rig(1);
    rig.state.fishing = true;
    rig.state.phase = "READY";
    rig.frame(0.0);
    ASSERT_TRUE(rig.touch->control_shown("inspect"));
    // A tap: the ordinary inspection on release.
    rig.touch->press_button("inspect", 0);
    // 0.3 s is short of the 0.6 s hold, so the ordinary inspection waits for the release. In the
    // hold below, 0.3 + 0.31 = 0.61 s crosses the limit inside a frame.
    rig.frame(0.3);
    rig.touch->release_button("inspect");
    // A hold: the special one the moment 0.6 s is reached, nothing more on release.
    rig.touch->press_button("inspect", 0);
    rig.frame(0.3);
    rig.frame(0.31);
    EXPECT_EQ(rig.calls.back(), "inspect special");
    rig.touch->release_button("inspect");
    // A cast started meanwhile cancels both.
    rig.touch->press_button("inspect", 0);
    rig.state.phase = "CHARGE";
    rig.frame(0.7);
    // The phase is put back before the release, so only a remembered cancellation, not the present
    // phase, can keep the inspection from happening.
    rig.state.phase = "READY";
    rig.touch->release_button("inspect");
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"inspect", "inspect special"}));
}

TEST(TouchLook, OneFingerLooksTwoPinchAndAThirdDoesNothing) {
    Rig rig(1);
    // Both points lie on open water, 60 pixels apart, away from the controls, so the fingers are
    // free to look and pinch.
    const Vec2 a(640, 300), b(700, 300);
    EXPECT_TRUE(rig.down(0, a));
    rig.drag(0, a + Vec2(30, 0));
    EXPECT_DOUBLE_EQ(rig.look_dx, 30.0);
    EXPECT_TRUE(rig.down(1, b));
    EXPECT_FALSE(rig.down(2, Vec2(800, 300))) << "a third free finger is left alone";
    // Spreading zooms in (a ratio below 1).
    rig.drag(1, b + Vec2(50, 0));
    EXPECT_EQ(rig.zooms, 1);
    // The ratio is the old distance over the new one. The first finger is at 670 and the second
    // goes from 700 to 750, so the distance grows from 30 to 80 and the ratio is 0.375.
    EXPECT_NEAR(rig.zoom_ratio, 30.0 / 80.0, 1e-6);
    EXPECT_DOUBLE_EQ(rig.look_dx, 30.0) << "two fingers zoom instead of looking";
    // Fingers closer than 24 do not zoom.
    rig.drag(1, a + Vec2(40, 0));
    rig.drag(1, a + Vec2(45, 0));
    EXPECT_EQ(rig.zooms, 1);
    // Lifting one lets the other carry on looking.
    rig.up(0, a);
    rig.drag(1, a + Vec2(55, 0));
    // The remaining finger goes from 685 to 695 and adds its own 10 to the earlier 30. Measuring
    // from the lifted finger's place instead would make the view jump.
    EXPECT_DOUBLE_EQ(rig.look_dx, 40.0);
}

TEST(TouchMode, EverythingHidesWhileTheWorldHoldsTheScreen) {
    Rig rig(1);
    ASSERT_EQ(rig.touch->mode(), "sail");
    struct Case {
        const char* why;
        std::function<void(Rig&)> set, clear;
    };
    // Each entry puts the world into one state that hides the controls and then undoes it, so the
    // next entry starts from plain sailing again.
    const Case cases[] = {
        {"title menu", [](Rig& r) { r.world->set_meta("menu_active", true); },
         [](Rig& r) { r.world->set_meta("menu_active", false); }},
        {"photo mode", [](Rig& r) { r.world->set_meta("photo_active", true); },
         [](Rig& r) { r.world->set_meta("photo_active", false); }},
        {"paused", [](Rig& r) { r.tree.paused = true; }, [](Rig& r) { r.tree.paused = false; }},
        {"a panel", [](Rig& r) { r.state.held = true; }, [](Rig& r) { r.state.held = false; }},
        {"help", [](Rig& r) { r.touch->show_help(true); }, [](Rig& r) { r.touch->show_help(false); }},
        {"focus lost", [](Rig& r) { r.send(InputEvent::app(InputEvent::Notice::FOCUS_LOST)); },
         [](Rig& r) { r.send(InputEvent::app(InputEvent::Notice::FOCUS_GAINED)); }},
    };
    for (const Case& c : cases) {
        // The throttle is held down while the state changes. If hiding did not let go of it, the
        // boat would drive on behind a menu with no button left to stop it.
        rig.down(1, rig.at("forward"));
        ASSERT_EQ(rig.strength(MobileControls::KEY_W), 1.0f) << c.why;
        c.set(rig);
        rig.frame();
        EXPECT_EQ(rig.touch->mode(), "") << c.why;
        EXPECT_FALSE(rig.touch->control_shown("wheel")) << c.why;
        EXPECT_EQ(rig.strength(MobileControls::KEY_W), 0.0f) << c.why << ": the press is let go";
        EXPECT_FALSE(rig.down(3, Vec2(40, 300))) << c.why << ": no look finger while hidden";
        c.clear(rig);
        rig.frame();
        EXPECT_EQ(rig.touch->mode(), "sail") << c.why;
        // The finger is still down as far as the events go, so it is lifted here before the next
        // case presses with the same number.
        rig.up(1, rig.at("forward"));
    }
}

TEST(TouchHitTest, SkipsHiddenAndClippedBranches) {
    eng::SceneTree tree{true};
    eng::Ui::of(&tree)->set_viewport_size(Vec2(800, 600));
    tree.set_scene_now(std::make_unique<eng::Node>("Main"));
    auto* layer = tree.current_scene()->add_child<eng::CanvasLayer>(1);
    auto* button = layer->add_child<eng::Button>("开", "Open");
    button->set_rect(eng::Rect2(Vec2(10, 10), Vec2(100, 40)));
    auto* label = layer->add_child<eng::Label>("字", "Text");
    label->set_rect(eng::Rect2(Vec2(200, 10), Vec2(100, 40)));
    auto* hidden = layer->add_child<eng::Control>("Hidden");
    hidden->set_rect(eng::Rect2(Vec2(0, 100), Vec2(800, 100)));
    // The slider itself is not hidden, only its parent is, so the test point 50,120 inside it is a
    // miss only if whole branches are skipped.
    hidden->add_child<eng::HSlider>("Slider")->set_rect(eng::Rect2(Vec2(10, 10), Vec2(200, 30)));
    hidden->hide();
    auto* clip = layer->add_child<eng::Control>("Clip");
    clip->set_rect(eng::Rect2(Vec2(0, 300), Vec2(100, 100)));
    clip->set_clip_contents(true);
    // With its parent at 0,300 this button covers x from 150 to 250, but the parent clips at x
    // 100. The test point 170,310 is inside the button and still outside what can be seen.
    clip->add_child<eng::Button>("远", "Far")->set_rect(eng::Rect2(Vec2(150, 0), Vec2(100, 40)));
    auto* ignored = layer->add_child<eng::Button>("穿", "PassThrough");
    ignored->set_rect(eng::Rect2(Vec2(400, 10), Vec2(100, 40)));
    ignored->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    // A plain Control, not a button or slider, that must nevertheless count as interface so that
    // touches on it do not turn the camera.
    auto* chart = layer->add_child<eng::Control>("SeaChart");
    chart->set_rect(eng::Rect2(Vec2(600, 400), Vec2(150, 150)));
    auto* view = tree.current_scene()->add_child<eng::SubViewport>();
    // The rectangle is in the off-screen view's own coordinates. A walk that went into the view
    // would wrongly match them against the screen point 330,530.
    view->add_child<eng::Button>("里", "Inside")->set_rect(eng::Rect2(Vec2(300, 500), Vec2(80, 80)));
    auto* hidden_layer = tree.current_scene()->add_child<eng::CanvasLayer>(2);
    hidden_layer->add_child<eng::Button>("层", "Layered")->set_rect(eng::Rect2(Vec2(500, 300), Vec2(80, 80)));
    hidden_layer->hide();
    struct Case {
        Vec2 p;
        bool hit;
        const char* what;
    };
    const Case cases[] = {
        {{50, 30}, true, "a visible button"},       {{250, 30}, false, "a label"},
        {{50, 120}, false, "a slider in a hidden branch"}, {{170, 310}, false, "clipped away"},
        {{450, 30}, false, "a button that ignores the pointer"}, {{650, 450}, true, "the sea chart"},
        {{330, 530}, false, "inside an off-screen view"}, {{520, 320}, false, "a hidden layer"},
        {{700, 100}, false, "empty screen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MobileControls::interface_hit(tree.root(), c.p), c.hit) << c.what;
}

TEST(TouchHaptics, CooldownsAndTheSetting) {
    Rig rig(1);
    std::vector<int> pulses;
    // Replaces the vibration output and keeps only the length in milliseconds, so the numbers
    // below identify which kinds got through.
    rig.touch->vibrate = [&](int ms, double) { pulses.push_back(ms); };
    rig.state.fishing = true;
    rig.state.phase = "FIGHT";
    rig.frame(0.0);
    rig.touch->fishing_haptic("run");
    rig.touch->fishing_haptic("strain");  // waits for the cooldown
    rig.touch->fishing_haptic("hook");    // never waits
    rig.frame(0.3);
    rig.touch->fishing_haptic("strain");
    rig.touch->fishing_haptic("splash");  // not a vibrating kind
    // The order is run 100, hook 90, strain 70. The first strain is missing because it came in the
    // same instant as the run, and the second arrives after 0.3 s.
    EXPECT_EQ(pulses, (std::vector<int>{100, 90, 70}));
    // Reeling in the fight pulses by itself, every 0.7 s at low tension.
    pulses.clear();
    rig.state.reeling = true;
    rig.frame(0.3);
    // Together with the frame above this makes 1.3 s. With 0.7 s between pulses there is room for
    // two but not for a third, which would need at least 1.4 s.
    for (int i = 0; i < 10; ++i) rig.frame(0.1);
    EXPECT_EQ(pulses, (std::vector<int>{45, 45}));
    rig.settings->values.set("haptics", false);
    pulses.clear();
    rig.touch->test_haptic();
    // A hook ignores the cooldown but not the setting, which also silences the test pulse.
    rig.touch->fishing_haptic("hook");
    EXPECT_TRUE(pulses.empty());
}

// Each test gets a new Rig with the wheel style, so layouts and files from one never reach the
// next.
class TouchEditor : public ::testing::Test {
  protected:
    Rig rig{1};
    // Opens the editor through the controls, as the game would. They own the pointer's lifetime:
    // after a close or a successful save it must be fetched again, and is then null.
    MobileLayoutEditor* open() {
        rig.touch->open_layout_editor();
        return rig.touch->layout_editor();
    }
    // The editor stands in a proxy for every control, and touches have to land on that proxy
    // instead of the hidden control.
    Vec2 centre(MobileLayoutEditor* e, const std::string& id) { return e->proxy(id)->global_rect().center(); }
};

TEST_F(TouchEditor, CancelLeavesTheSavedLayoutAndThePause) {
    // The pause exists before the editor opens, so closing must restore it and not simply resume
    // the game.
    rig.tree.paused = true;  // the settings book beneath
    MobileLayoutEditor* e = open();
    ASSERT_NE(e, nullptr);
    rig.frame();
    EXPECT_EQ(rig.touch->mode(), "");
    const Vec2 from = centre(e, "wheel");
    ASSERT_TRUE(rig.down(0, from));
    rig.drag(0, from + Vec2(300, -200));
    rig.up(0, from + Vec2(300, -200));
    EXPECT_EQ(e->selected, "wheel");
    EXPECT_FALSE(e->draft.empty());
    // The reset, the switch to the fishing page and the new size, like the drag before them, may
    // touch the draft alone. The checks after closing look at both the layouts in use and the
    // file.
    e->reset_page();
    e->choose_kind("fish");
    e->set_size_value(1.4);
    e->close();
    rig.tree.end_frame();
    EXPECT_TRUE(rig.touch->custom_layouts.empty());
    EXPECT_FALSE(eng::files::exists(rig.touch->layout_path));
    EXPECT_TRUE(rig.tree.paused) << "the book beneath keeps the game paused";
    EXPECT_EQ(rig.touch->layout_editor(), nullptr);
}

TEST_F(TouchEditor, SaveWritesOnceMovesTwoControlsAndSetsTheStyle) {
    MobileLayoutEditor* e = open();
    // Here the game was running, so the editor itself has to pause it, and saving has to let it
    // run again.
    EXPECT_TRUE(rig.tree.paused);
    // Move the wheel past the screen edge: it stops with its rim on the inset.
    const Vec2 w = centre(e, "wheel");
    rig.down(0, w);
    rig.drag(0, Vec2(-400, w.y));
    rig.up(0, Vec2(-400, w.y));
    // The scale is read through the draft because the expected stop depends on it: inset 24 plus
    // radius 78 times scale. At scale 1 that is 102 pixels, kept in the draft as the fraction 102
    // / 1280.
    const double wheel_scale = rig.touch->placement("sail", "wheel", &e->draft).scale;
    EXPECT_NEAR(e->draft.sail.find("wheel")->x * 1280, 24 + 78 * wheel_scale, 1e-6);
    // Select forward and size it up; a second finger meanwhile selects nothing.
    const Vec2 f = centre(e, "forward");
    rig.down(0, f);
    // Two outcomes are accepted: the second finger is refused, or it is taken without moving the
    // selection. The check after the lift confirms that forward stayed selected.
    EXPECT_FALSE(rig.down(1, centre(e, "reverse")) && e->selected == "reverse");
    rig.up(0, f);
    EXPECT_EQ(e->selected, "forward");
    e->set_size_value(1.3);
    EXPECT_EQ(e->selection_line()->text(), "前进 130%");
    e->choose_style(0);
    g_renames = 0;
    // The hook counts and then performs the real rename, so the files are still written and can be
    // read back below.
    eng::files::testing::rename_hook = [](const char* a, const char* b) {
        ++g_renames;
        return ::rename(a, b);
    };
    e->save();
    // The hook is global to the process and has to be removed, or later saves would go on passing
    // through it.
    eng::files::testing::rename_hook = nullptr;
    EXPECT_EQ(g_renames, 2) << "the layout file once, and the settings file for the style";
    EXPECT_EQ(rig.touch->layout_editor(), nullptr);
    EXPECT_FALSE(rig.tree.paused);
    EXPECT_EQ(rig.settings->values.get_int("drive_style"), 0);
    // What a restart reads back.
    TouchLayout::Layouts again = TouchLayout::load(rig.touch->layout_path);
    // Reading the file afresh and comparing it with the layouts in use shows that nothing is lost
    // on the way to disk.
    EXPECT_EQ(again, rig.touch->custom_layouts);
    EXPECT_NEAR(again.sail.find("forward")->scale, 1.3, 1e-9);
    ASSERT_NE(again.sail.find("wheel"), nullptr);
}

TEST_F(TouchEditor, AFailedSaveKeepsTheEditorAndTheOldFile) {
    // A directory occupies the path of the layout file, so replacing that path with a file fails.
    fs::create_directory(rig.touch->layout_path);  // nothing can be written there
    MobileLayoutEditor* e = open();
    e->set_size_value(1.5);
    e->choose_style(0);
    e->save();
    EXPECT_EQ(rig.touch->layout_editor(), e);
    EXPECT_EQ(e->notice()->text(), MobileLayoutEditor::SAVE_FAILED);
    EXPECT_TRUE(rig.touch->custom_layouts.empty());
    // The style keeps its old value 1, so it is applied only once the layout has been written.
    // Otherwise a failed save would leave half of the changes in force.
    EXPECT_EQ(rig.settings->values.get_int("drive_style"), 1);
    EXPECT_FALSE(e->draft.empty()) << "the working copy is kept for another try";
}

TEST_F(TouchEditor, DraggingUnderTheToolbarMovesItToTheBottom) {
    MobileLayoutEditor* e = open();
    const Vec2 p = centre(e, "primary");
    rig.down(0, p);
    // The target is at the top centre, where the toolbar would cover the control being dragged.
    // The toolbar must end in the lower half, below 360 of the 720 pixels.
    rig.drag(0, Vec2(640, 40));
    rig.up(0, Vec2(640, 40));
    EXPECT_GT(e->toolbar()->position().y, 360.0f);
    // The back gesture closes the editor without saving.
    rig.send(InputEvent::app(InputEvent::Notice::BACK_REQUEST));
    EXPECT_EQ(rig.touch->layout_editor(), nullptr);
    EXPECT_TRUE(rig.touch->custom_layouts.empty());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(TouchEditorPortrait, TheToolbarFitsANarrowPhoneAndItsSaveWorks) {
    // 540 pixels is less than half the width the other tests use, so a toolbar sized for landscape
    // would run off the side.
    Rig rig(1, Vec2(540, 960));
    rig.touch->open_layout_editor();
    MobileLayoutEditor* e = rig.touch->layout_editor();
    ASSERT_NE(e, nullptr);
    const eng::Rect2 bar = e->toolbar()->global_rect();
    EXPECT_GE(bar.position.x, 0.0f);
    EXPECT_LE(bar.end().x, 540.0f) << "the save button stays on screen";
    auto* save = dynamic_cast<eng::Button*>(e->toolbar()->find_child("Save", true));
    ASSERT_NE(save, nullptr);
    const Vec2 at = save->global_rect().center();
    EXPECT_LT(at.x, 540.0f);
    // A press there goes to the toolbar, not to a proxy, and saves.
    rig.down(0, at);
    rig.up(0, at);
    // A failed save would have kept the editor open, so its absence shows that the touch reached
    // the button and was acted on.
    EXPECT_EQ(rig.touch->layout_editor(), nullptr);
}

}  // namespace
}  // namespace game
