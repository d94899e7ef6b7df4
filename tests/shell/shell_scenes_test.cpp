// The launch film scene, the boot hand-over, the background music and the render quality
// applied to a real world tree.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <vector>

#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/sound_library.h"
#include "engine/input/keys.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"
#include "engine/scene/light3d.h"
#include "engine/scene/particles3d.h"
#include "engine/scene/world_environment.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "engine/video/film_encoder.h"
#include "engine/video/film_player.h"
#include "shell/background_music.h"
#include "shell/compliance_boot.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/startup_video.h"
#include "support/test_mixer.h"

namespace {

using namespace game;

// The initialiser runs for its side effect while the program starts, so the manual mixer is chosen
// before a test body builds its first tree. The value itself carries nothing.
const bool kManualAudio = [] {
    test_support::manual_mixer();
    return true;
}();

// The library every tree here is given; the tests register their films and music in it.
const std::shared_ptr<eng::AssetLibrary>& library() {
    static const auto lib = std::make_shared<eng::AssetLibrary>();
    return lib;
}

// A tree with the services as the game registers them (no settings file, no save reset).
struct Services {
    eng::SceneTree tree{true};
    eng::AudioEngine& mixer = test_support::install_manual_mixer(tree);
    eng::AssetLibrary& assets = eng::AssetLibrary::install(tree, library());
    GameSettings* settings = nullptr;
    BackgroundMusic* music = nullptr;
    explicit Services(std::vector<std::string> args = {"--", "--test-harbor"},
                      bool film_first = true, bool with_music = true) {
        // The touch controls and the music get these switches, while the settings service is
        // started with "--script" alone. A test that passes "--touch-preview" thus reaches the
        // settings through MobileControls, which is registered before them.
        eng::CommandLine cmd(args);
        auto mc = std::make_unique<MobileControls>();
        mc->start(cmd);
        tree.register_service(MobileControls::SERVICE_NAME, std::move(mc));
        settings = static_cast<GameSettings*>(tree.register_service(
            GameSettings::SERVICE_NAME,
            std::make_unique<GameSettings>(testing::TempDir() + "/shell_scenes_settings.cfg")));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
        if (with_music) {
            music = static_cast<BackgroundMusic*>(tree.register_service(
                BackgroundMusic::SERVICE_NAME, std::make_unique<BackgroundMusic>()));
            music->start(cmd, film_first);
        }
        // Gives current_scene() a node from the start, so tests can attach it as the world or hang
        // players on it.
        tree.set_scene_now(std::make_unique<eng::Node>("Empty"));
    }
    // Steps the tree by a fixed time instead of the clock, so 60 calls are one second. With dt = 0
    // a frame runs without time passing, which applies pending work and leaves fades where they
    // are.
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) tree.advance(dt);
    }
};

// --- launch film -------------------------------------------------------------------------

std::string small_film(int frames) {
    eng::FilmEncoder enc;
    eng::FilmSettings cfg;
    cfg.width = 64;
    cfg.height = 36;
    cfg.fps = 24;
    EXPECT_EQ(enc.begin(cfg), "");
    eng::Image img(64, 36, 0x336699ff);
    for (int i = 0; i < frames; ++i) EXPECT_EQ(enc.add_frame(img), "");
    std::string out;
    EXPECT_EQ(enc.finish(out), "");
    return out;
}

void register_track() {
    // A steady tone stands in for the piano piece.
    eng::sounds::register_provider(*library(), BackgroundMusic::TRACK, [] {
        // One second at 48000 Hz. A 400 Hz wave takes 120 samples, so exactly 400 waves fit and
        // the end joins the start without a click when the track loops.
        std::vector<float> s(48000);
        for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * float(std::sin(2 * M_PI * 400.0 * double(i) / 48000.0));
        return eng::AudioStream::from_samples(s, 1, 48000);
    });
}

// Starts the film as the current scene, with a factory for the next scene that counts its calls in
// boots. The factory holds this, so the object must stay where it was built.
struct FilmRun : Services {
    StartupVideo* video = nullptr;
    int boots = 0;
    explicit FilmRun(const std::string& path) {
        auto v = std::make_unique<StartupVideo>(
            [this]() -> std::unique_ptr<eng::Node> {
                ++boots;
                return std::make_unique<eng::Node>("compliance_boot");
            },
            path);
        // Taken before the move, since the tree owns the scene afterwards. The pointer dies with
        // the film scene, so tests read video before the frames that replace it and look at boots
        // or the current scene after that.
        video = v.get();
        tree.set_scene_now(std::move(v));
    }
};

// The film keeps 16:9, is at most 1280x720 and is centred. For 1600x720 the side bars are (1600 -
// 1280) / 2 = 160 wide; for 640x720 the picture shrinks to 640x360 with (720 - 360) / 2 = 180
// above it.
TEST(StartupVideo, FitsLetterboxedInAnyViewport) {
    struct Case {
        eng::Vec2 vp;
        eng::Rect2 expect;
    } cases[] = {
        {{1600, 720}, {160, 0, 1280, 720}},
        {{1280, 1024}, {0, 152, 1280, 720}},
        {{1280, 720}, {0, 0, 1280, 720}},
        {{640, 720}, {0, 180, 640, 360}},
    };
    for (const auto& c : cases) {
        eng::Rect2 r = StartupVideo::fit_rect(c.vp);
        EXPECT_FLOAT_EQ(r.position.x, c.expect.position.x);
        EXPECT_FLOAT_EQ(r.position.y, c.expect.position.y);
        EXPECT_FLOAT_EQ(r.size.x, c.expect.size.x);
        EXPECT_FLOAT_EQ(r.size.y, c.expect.size.y);
    }
}

TEST(StartupVideo, RefitsOnResizeSwallowsInputAndHandsOverOnce) {
    library()->register_bytes("assets/video/test_short.ogv",
                                                 [] { return small_film(6); });
    register_track();
    FilmRun run("assets/video/test_short.ogv");
    // The size changes after the scene has been set, so the frame that follows has to place the
    // picture anew.
    eng::Ui::of(&run.tree)->set_viewport_size({1600, 720});
    run.frames(1);
    EXPECT_FLOAT_EQ(run.video->picture()->position().x, 160.0f);
    EXPECT_EQ(run.video->layer(), 1100);

    // Every event is handled before anything else hears it, the hotkeys included.
    run.settings->attach_world(run.tree.current_scene());
    int menus = 0;
    // With a world attached, P and Esc would open the book, so a count that stays 0 shows that the
    // film took the keys before the settings saw them.
    run.settings->set_menu_opener([&](int, int) { ++menus; });
    for (eng::InputEvent ev : std::vector<eng::InputEvent>{eng::InputEvent::key(80, true), eng::InputEvent::key(eng::key::ESCAPE, true),
                               eng::InputEvent::mouse_button(1, true, {5, 5}),
                               eng::InputEvent::touch(0, true, {5, 5})}) {
        run.tree.dispatch_input(ev);
        EXPECT_TRUE(ev.handled);
    }
    EXPECT_EQ(menus, 0);

    // In the background the film pauses and the hand-over waits for the foreground.
    eng::InputEvent away = eng::InputEvent::app(eng::InputEvent::Notice::FOCUS_LOST);
    run.tree.dispatch_input(away);
    EXPECT_TRUE(run.video->film()->paused());
    // Ending the film while the app is in the background must be remembered but not acted on: no
    // music, no next scene and completed still false after three frames.
    run.video->finish();  // the film ends meanwhile
    run.frames(3);
    EXPECT_FALSE(run.video->completed);
    EXPECT_EQ(run.music->player(), nullptr);
    EXPECT_EQ(run.boots, 0);
    eng::InputEvent back = eng::InputEvent::app(eng::InputEvent::Notice::FOCUS_GAINED);
    run.tree.dispatch_input(back);
    // The hand-over happens inside the dispatch of the focus event. It is checked before another
    // frame runs, because after that the film scene may be gone.
    EXPECT_TRUE(run.video->completed);
    ASSERT_NE(run.music->player(), nullptr);
    run.frames(30);  // the film's own end arrives too; the film scene is gone by now
    EXPECT_EQ(run.boots, 1) << "a single hand-over";
    EXPECT_EQ(run.tree.current_scene()->name(), "compliance_boot");
}

TEST(StartupVideo, FilmPlaysToItsEndThenHandsOver) {
    library()->register_bytes("assets/video/test_play.ogv",
                                                 [] { return small_film(12); });
    register_track();
    FilmRun run("assets/video/test_play.ogv");
    // The warm-up hook runs once for each new picture, never twice on one.
    std::vector<int> warmed_on;
    // Notes how many pictures had been shown at each call; two equal numbers in a row would mean
    // the hook ran twice on the same picture.
    run.video->warm_up = [&] { warmed_on.push_back(run.video->film()->frames_shown()); };
    // Ten frames are 0.17 s, well inside the half-second film, so it must be running and not yet
    // completed.
    run.frames(10);
    EXPECT_GT(run.video->film()->frames_shown(), 0);
    EXPECT_FALSE(run.video->completed);
    // Brings the total to 50 frames or 0.83 s, past the film's end at 0.5 s with some room for the
    // change of scene.
    run.frames(40);  // the film scene is replaced (and freed) once it ends
    EXPECT_EQ(run.boots, 1);
    EXPECT_EQ(run.tree.current_scene()->name(), "compliance_boot");
    ASSERT_FALSE(warmed_on.empty());
    // The predicate looks for a neighbour that is equal or smaller, so finding none proves that
    // the numbers rise strictly.
    EXPECT_TRUE(std::adjacent_find(warmed_on.begin(), warmed_on.end(),
                                   [](int a, int b) { return b <= a; }) == warmed_on.end());
    // The film has 12 pictures but spans about 30 steps of 1/60 s; a hook that ran on every step
    // would reach this limit.
    EXPECT_LT(warmed_on.size(), 30u);  // far fewer than the frames the film ran
}

TEST(StartupVideo, UndecodableFilmCountsAsEndedAtOnce) {
    library()->register_bytes("assets/video/test_broken.ogv",
                                                 [] { return std::string("not a film at all"); });
    register_track();
    // The error count belongs to the whole process, so the test compares the difference and not
    // the total.
    const int errors = eng::log_error_count();
    FilmRun run("assets/video/test_broken.ogv");
    // Read before a frame runs, while the film scene still exists. The failure already shows when
    // the scene enters the tree.
    EXPECT_TRUE(run.video->completed) << "no black screen for ever";
    EXPECT_EQ(eng::log_error_count(), errors + 1) << "one English line";
    run.frames(3);
    EXPECT_EQ(run.boots, 1) << "a single hand-over";
}

// The boot scene has to ask the settings for the "menu" launch without any input, and the second
// frame must not build another world.
TEST(ComplianceBoot, GoesStraightToTheWorldOnADesktop) {
    Services s;
    int built = 0;
    s.settings->set_world_factory([&](const LaunchRequest& r) -> std::unique_ptr<eng::Node> {
        ++built;
        EXPECT_EQ(r.mode, "menu");
        return std::make_unique<eng::Node>("fog_harbor");
    });
    s.tree.set_scene_now(std::make_unique<ComplianceBoot>());
    s.frames(2);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(s.tree.current_scene()->name(), "fog_harbor");
}

// --- launch and hotkeys ------------------------------------------------------------------

TEST(GameSettingsLaunch, ReplacesTheWorldAndKeepsServices) {
    Services s;
    std::vector<std::string> modes;
    s.settings->set_world_factory([&](const LaunchRequest& r) -> std::unique_ptr<eng::Node> {
        modes.push_back(r.mode);
        return std::make_unique<eng::Node>("fog_harbor");
    });
    // A non-empty text from the hook is the failure reason, and launch_error() passes it on
    // unchanged.
    s.settings->set_preserve_hook([] { return std::string("磁盘已满"); });
    eng::Node* before = s.tree.current_scene();
    s.settings->attach_world(before);
    EXPECT_EQ(s.settings->launch("new"), GameSettings::LaunchResult::COPY_FAILED);
    EXPECT_EQ(s.settings->launch_error(), "磁盘已满");
    EXPECT_EQ(s.settings->launch_mode, "menu");
    EXPECT_TRUE(modes.empty());

    s.settings->set_preserve_hook(nullptr);
    // Launching from a paused game must clear the pause, or the new world would start frozen.
    s.tree.paused = true;
    nlohmann::json doc = {{"version", 10}};
    EXPECT_EQ(s.settings->launch("load", doc), GameSettings::LaunchResult::OK);
    EXPECT_FALSE(s.tree.paused);
    EXPECT_EQ(s.settings->launch_mode, "load");
    EXPECT_EQ(s.settings->pending_save, doc);
    // The old world is detached at once, and the new one is known to the settings only after
    // attach_world is called for it.
    EXPECT_EQ(s.settings->world(), nullptr);
    // The scene itself changes with the next frame; the services survive, as the same settings
    // pointer shows.
    s.frames(1);
    EXPECT_NE(s.tree.current_scene(), before);
    EXPECT_EQ(s.tree.service(GameSettings::SERVICE_NAME), s.settings);

    s.settings->set_world_factory([](const LaunchRequest&) { return std::unique_ptr<eng::Node>(); });
    EXPECT_EQ(s.settings->launch("menu"), GameSettings::LaunchResult::CANNOT_OPEN);
    EXPECT_EQ(s.settings->launch_mode, "load") << "a refused launch changes nothing";
}

TEST(GameSettingsHotkeys, OpenTheBookWithTheirGuards) {
    Services s;
    eng::Node* world = s.tree.current_scene();
    std::vector<std::pair<int, int>> opened;
    s.settings->set_menu_opener([&](int tab, int slot) { opened.push_back({tab, slot}); });
    bool escape_ok = true;
    s.settings->set_escape_guard([&] { return escape_ok; });
    // Returns whether the key was consumed. This is checked apart from opened, because a refused
    // hotkey must stay free for other listeners.
    auto press = [&](int code) {
        eng::InputEvent ev = eng::InputEvent::key(code, true);
        s.tree.dispatch_input(ev);
        return ev.handled;
    };
    EXPECT_FALSE(press(80)) << "no world attached";
    s.settings->attach_world(world);

    struct Case {
        const char* what;
        const char* flag;  // set on the world, or null
        bool esc_ok;
        int code;
        bool consumed;
        std::pair<int, int> opens;  // {-1,..} = nothing
    } cases[] = {
        {"P opens the save page", nullptr, true, 80, true, {0, 0}},
        {"F8 opens the developer page", nullptr, true, eng::key::F8, true, {4, 0}},
        {"F9 asks to load slot 1", nullptr, true, eng::key::F9, true, {0, 1}},
        {"Esc opens the save page", nullptr, true, eng::key::ESCAPE, true, {0, 0}},
        {"Esc while fishing", "fishing", true, eng::key::ESCAPE, false, {-1, 0}},
        {"Esc while the world says no", nullptr, false, eng::key::ESCAPE, false, {-1, 0}},
        {"P while fishing", "fishing", true, 80, true, {0, 0}},
        {"P in the title menu", "menu_active", true, 80, false, {-1, 0}},
        {"F8 in the title menu", "menu_active", true, eng::key::F8, false, {-1, 0}},
        {"P in photo mode", "photo_active", true, 80, false, {-1, 0}},
        {"F9 in the interface guide", "ui_guide_active", true, eng::key::F9, false, {-1, 0}},
        {"an unbound key", nullptr, true, 76, false, {-1, 0}},
    };
    for (const auto& c : cases) {
        opened.clear();
        for (const char* f : {"fishing", "menu_active", "photo_active", "ui_guide_active"})
            world->set_meta(f, c.flag && std::string(c.flag) == f);
        escape_ok = c.esc_ok;
        EXPECT_EQ(press(c.code), c.consumed) << c.what;
        if (c.opens.first < 0)
            EXPECT_TRUE(opened.empty()) << c.what;
        else
            EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{c.opens})) << c.what;
    }
    for (const char* f : {"fishing", "menu_active", "photo_active", "ui_guide_active"})
        world->set_meta(f, false);

    // Rebinding pause to K: K opens the book, P does nothing here.
    ASSERT_EQ(s.settings->bind_key(80, 0, 75), "");
    opened.clear();
    EXPECT_TRUE(press(75));
    EXPECT_FALSE(press(80));
    EXPECT_EQ(opened.size(), 1u);
    // Releases and repeats are ignored; an open book takes its own keys.
    eng::InputEvent up = eng::InputEvent::key(75, false);
    s.tree.dispatch_input(up);
    eng::InputEvent rep = eng::InputEvent::key(75, true, true);
    s.tree.dispatch_input(rep);
    EXPECT_FALSE(up.handled || rep.handled);
    // Any node will do as the open book here; once one is set, the hotkey is not consumed.
    s.settings->set_menu(world);
    EXPECT_FALSE(press(75));
    s.settings->reset_bindings(false);
}

// --- music -------------------------------------------------------------------------------

double mix_rms(double seconds) {
    // The extra second gives the capture room beyond what is rendered.
    auto cap = std::make_shared<eng::AudioCapture>(seconds + 1.0);
    eng::AudioEngine& a = test_support::mixer();
    a.add_capture(cap);
    // The buffer is interleaved stereo: two floats per frame, which is why render() is given half
    // its size.
    std::vector<float> out(size_t(2 * seconds * a.mix_rate()));
    a.render(out.data(), int(out.size() / 2));
    a.remove_capture(cap.get());
    auto frames = cap->take();
    double sum = 0.0;
    for (const auto& f : frames) sum += double(f.left) * f.left;
    return frames.empty() ? 0.0 : std::sqrt(sum / double(frames.size()));
}

TEST(BackgroundMusic, FadesInSixDecibelsBelowTheSetting) {
    register_track();
    // Drops a track decoded by an earlier test, so this one starts from the provider registered
    // just above.
    eng::sounds::clear_cache(*library());
    // Without "--test-harbor" and without a film first, the music begins as soon as the service
    // starts.
    Services s({"--"}, /*film_first=*/false);
    ASSERT_NE(s.music->player(), nullptr);
    EXPECT_EQ(s.music->player()->name(), "PianoLoop");
    s.frames(1, 0.0);
    EXPECT_LE(s.music->level_db(), -40.0f);
    // Halfway through the fade: 20 log10(0.7 * 0.5) - 6.
    s.frames(90, 1.0 / 60.0);
    // 90 frames are 1.5 s, half of a fade of 3 s. The frame before it had no duration and does not
    // count.
    EXPECT_NEAR(s.music->fade, 0.5, 1e-6);
    EXPECT_NEAR(s.music->player()->volume_db(), 20 * std::log10(0.35) - 6, 0.01);
    // Makes 190 frames in all where the fade needs 180, so the value must also stop at 1 and not
    // run past it.
    s.frames(100, 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(s.music->fade, 1.0);
    // The music setting is 0.7, and 20 log10(0.7) - 6 = -3.098 - 6 = -9.098.
    EXPECT_NEAR(s.music->player()->volume_db(), -9.098, 0.01);
    // Heard through the tap, against the same track played at 0 dB: 9.1 dB below it.
    mix_rms(0.05);
    const double heard = mix_rms(0.5);
    // Silences the music so that the second measurement holds the reference alone. Both play the
    // same stream, so the track's own loudness cancels out in the ratio.
    s.settings->set_value("music_muted", true);
    auto* ref = s.tree.current_scene()->add_child<eng::AudioPlayer>("Reference");
    ref->set_stream(s.music->player()->stream());
    ref->play();
    s.frames(1, 0.0);
    mix_rms(0.05);
    const double full = mix_rms(0.5);
    ref->stop();
    s.settings->set_value("music_muted", false);
    // A silent reference would make the ratio below meaningless, so the test stops here.
    ASSERT_GT(full, 0.01);
    EXPECT_NEAR(20 * std::log10(heard / full), -9.098, 0.5);
    // It loops: still playing after the one-second track has run several times.
    EXPECT_GT(mix_rms(2.5), 0.05);
    EXPECT_TRUE(s.music->player()->is_playing());

    // Mute is at once, unmute back to full at once; volume 0 is silence.
    s.settings->set_value("music_muted", true);
    EXPECT_EQ(s.music->player()->volume_db(), -80.0f);
    s.settings->set_value("music_muted", false);
    EXPECT_NEAR(s.music->player()->volume_db(), -9.098, 0.01);
    s.music->set_volume(0.0);
    // The logarithm of 0 is minus infinity, so silence is given as the fixed floor of -80 dB, the
    // same as for mute.
    EXPECT_EQ(s.music->player()->volume_db(), -80.0f);
    s.music->set_volume(3.0);
    // The value is clamped before it is stored: 3.0 becomes 1.0, which is 0 dB, less the fixed 6
    // dB.
    EXPECT_EQ(s.settings->values.get_real("music_volume"), 1.0);
    EXPECT_NEAR(s.music->player()->volume_db(), -6.0, 0.01);
    // A second start changes nothing; paused games keep the music.
    eng::AudioPlayer* p = s.music->player();
    s.music->start_music();
    EXPECT_EQ(s.music->player(), p);
    s.tree.paused = true;
    s.frames(5);
    EXPECT_TRUE(p->is_playing());
}

TEST(BackgroundMusic, FilmFirstAndTestRunsStartNothing) {
    register_track();
    {
        // The test switch alone keeps the music off here, since film_first is false; no fade is
        // counted either.
        Services s({"--", "--test-harbor"}, false);
        s.frames(10);
        EXPECT_EQ(s.music->player(), nullptr);
        EXPECT_FALSE(s.music->updating());
    }
    {
        // The film is longer than the fade: the music starts at its full level.
        Services s({"--"}, true);
        // 240 frames are 4 s, longer than the 3 s fade. The fade runs on while the film plays,
        // although no player exists yet.
        s.frames(240);
        EXPECT_EQ(s.music->player(), nullptr);
        s.music->start_music();
        EXPECT_NEAR(s.music->player()->volume_db(), -9.098, 0.01);
    }
}

// --- render quality ----------------------------------------------------------------------

struct QualityWorld {
    std::unique_ptr<eng::Node> root = std::make_unique<eng::Node>("fog_harbor");
    eng::Environment* env = nullptr;
    eng::DirectionalLight3D* sun = nullptr;
    eng::OmniLight3D* lamp = nullptr;      // authored with a shadow
    eng::OmniLight3D* plain = nullptr;     // authored without one
    eng::OmniLight3D* cabin = nullptr;     // under the boat, with a shadow
    eng::SpotLight3D* beacon = nullptr;    // under a lighthouse
    eng::Particles3D* smoke = nullptr;
    QualityWorld() {
        env = root->add_child<eng::WorldEnvironment>("Environment")->environment.get();
        sun = root->add_child<eng::DirectionalLight3D>("Sun");
        sun->shadow_enabled = true;
        lamp = root->add_child<eng::OmniLight3D>("Lamp");
        lamp->shadow_enabled = true;
        plain = root->add_child<eng::OmniLight3D>("Plain");
        cabin = root->add_child<eng::Node3D>("Boat")->add_child<eng::OmniLight3D>("Cabin");
        cabin->shadow_enabled = true;
        beacon = root->add_child<eng::Node3D>("LighthouseSweep")->add_child<eng::SpotLight3D>("Beacon");
        beacon->shadow_enabled = true;
        smoke = root->add_child<eng::Particles3D>("Smoke");
    }
};

// The rows run in order on one world, so the tiers go 0, 1, 2 and back to 0. The cabin light
// losing its shadow at tier 0 and regaining it at tier 1 shows that the maker's flag is remembered
// and not overwritten by the lower tier.
TEST(RenderQuality, TiersApplyToTheRealEnvironmentAndLights) {
    struct Row {
        int tier;
        bool atmosphere;
        bool fxaa, deband, glow, adjust;
        float glow_intensity;
        bool sun_shadow;
        int splits;
        float sun_distance;
        bool lamp, cabin, beacon;
        float fade_begin, fade_shadow, particles, lod;
        int atlas;
        float scale;
    } rows[] = {
        {0, false, false, false, false, false, 0.55f, false, 1, 65, false, false, false, 70, 35, 0.25f, 4.0f, 1024, 0.7f},
        {1, false, true, true, true, false, 0.55f, true, 2, 100, false, true, false, 120, 60, 0.55f, 2.0f, 2048, 0.85f},
        {2, true, true, true, true, true, 0.82f, true, 2, 100, false, true, true, 220, 140, 1.0f, 1.0f, 2048, 0.85f},
        {0, true, false, false, true, true, 0.82f, false, 1, 65, false, false, false, 70, 35, 0.25f, 4.0f, 1024, 0.7f},
    };
    Services s;
    QualityWorld w;
    s.settings->attach_world(w.root.get());
    eng::Renderer& r = eng::Renderer::install(s.tree);
    for (const auto& row : rows) {
        // Written before set_quality, so the tier is applied with the row's own switch. The two
        // rows for tier 0 differ in this switch alone, and with it glow, its intensity and the
        // adjustment change.
        s.settings->values.set("atmosphere", row.atmosphere);
        s.settings->set_quality(row.tier);
        SCOPED_TRACE(row.tier);
        EXPECT_EQ(w.env->fxaa, row.fxaa);
        EXPECT_EQ(w.env->deband, row.deband);
        EXPECT_EQ(w.env->msaa, 0);
        EXPECT_EQ(w.env->glow_enabled, row.glow);
        EXPECT_FLOAT_EQ(w.env->glow_intensity, row.glow_intensity);
        EXPECT_FLOAT_EQ(w.env->glow_hdr_threshold, 1.05f);
        EXPECT_EQ(w.env->adjustment_enabled, row.adjust);
        EXPECT_FLOAT_EQ(w.env->render_scale, row.scale);
        EXPECT_EQ(w.sun->shadow_enabled, row.sun_shadow);
        EXPECT_EQ(w.sun->shadow_splits, row.splits);
        EXPECT_FLOAT_EQ(w.sun->shadow_max_distance, row.sun_distance);
        // False in all four rows although the lamp was made with a shadow: a lamp outside the boat
        // and the lighthouses loses it even at the top tier.
        EXPECT_EQ(w.lamp->shadow_enabled, row.lamp);
        EXPECT_EQ(w.cabin->shadow_enabled, row.cabin);
        EXPECT_EQ(w.beacon->shadow_enabled, row.beacon);
        EXPECT_FALSE(w.plain->shadow_enabled) << "authored without a shadow, never one";
        EXPECT_FLOAT_EQ(w.lamp->distance_fade_begin, row.fade_begin);
        EXPECT_FLOAT_EQ(w.lamp->distance_fade_length, 45.0f);
        EXPECT_FLOAT_EQ(w.lamp->distance_fade_shadow, row.fade_shadow);
        // The beacon's range stays at 260 and 60 whatever the tier, while the lamp's start moves
        // from 70 to 120 and 220.
        EXPECT_FLOAT_EQ(w.beacon->distance_fade_begin, 260.0f);
        EXPECT_FLOAT_EQ(w.beacon->distance_fade_length, 60.0f);
        EXPECT_FLOAT_EQ(w.smoke->amount_ratio, row.particles);
        EXPECT_FLOAT_EQ(r.mesh_lod_threshold, row.lod);
    }
}

// Lights and particles made after the world attached (a component built later, a new boat, a
// beacon) follow the tier once their maker has set them up, and keep the maker's shadow flag
// as their own for later tiers.
TEST(RenderQuality, NodesMadeAfterTheApplicationFollowTheTier) {
    Services s;
    QualityWorld w;
    eng::Node* root = w.root.get();
    // The world goes into the tree first, so that frames reach it and nodes added later are
    // noticed.
    s.tree.set_scene_now(std::move(w.root));
    s.settings->attach_world(root);
    s.settings->set_quality(0);
    // The light sits two levels below the lighthouse node, so the rule has to look at its
    // ancestors and not just its parent.
    auto* rig = root->add_child<eng::Node3D>("IslandLighthouses")->add_child<eng::Node3D>("LampRoom0");
    auto* beacon = rig->add_child<eng::SpotLight3D>("Beacon");
    beacon->shadow_enabled = true;  // the maker's own flag, set after the light entered
    // A value of the maker's that the tier must replace, unlike the shadow flag, which is kept.
    beacon->distance_fade_begin = 10.0f;
    auto* lamp = root->add_child<eng::OmniLight3D>("LateLamp");
    lamp->shadow_enabled = true;
    auto* smoke = root->add_child<eng::Particles3D>("LateSmoke");
    auto* gone = root->add_child<eng::OmniLight3D>("Gone");
    root->remove_child(gone).reset();  // gone before the frame: nothing left dangling
    eng::OmniLight3D outside("Outside");  // not under the world
    outside.shadow_enabled = true;
    // New nodes are handled with the next frame and not on entering, which gives their maker time
    // to set the flags above.
    s.frames(1);
    EXPECT_FALSE(beacon->shadow_enabled);
    EXPECT_FLOAT_EQ(beacon->distance_fade_begin, 260.0f) << "under the lighthouses";
    EXPECT_FALSE(lamp->shadow_enabled);
    EXPECT_FLOAT_EQ(lamp->distance_fade_begin, 70.0f);
    EXPECT_FLOAT_EQ(smoke->amount_ratio, 0.25f);
    // No frame is needed this time: the nodes are known by now, and set_quality applies to them
    // directly.
    s.settings->set_quality(2);
    EXPECT_TRUE(beacon->shadow_enabled) << "its maker's flag comes back at the top tier";
    EXPECT_FALSE(lamp->shadow_enabled) << "past the boat and the lighthouses, no lamp shadows";
    EXPECT_FLOAT_EQ(lamp->distance_fade_begin, 220.0f);
    EXPECT_FLOAT_EQ(smoke->amount_ratio, 1.0f);
    // A light made while a tier holds, authored without a shadow, never gets one.
    auto* plain = root->add_child<eng::OmniLight3D>("LatePlain");
    s.frames(1);
    EXPECT_FALSE(plain->shadow_enabled);
    EXPECT_FLOAT_EQ(plain->distance_fade_begin, 220.0f);
}

TEST(RenderQuality, MobileEconomyCapsAndScales) {
    Services s({"--", "--touch-preview"});
    ASSERT_TRUE(s.settings->mobile_economy() || true);
    // The settings service read its own switches from "--script" only; touch mode comes
    // from the touch controls.
    EXPECT_TRUE(s.settings->mobile_economy());
    struct Case {
        int fps;
        bool economy;
        int cap;
    } caps[] = {{0, true, 30}, {60, true, 30}, {0, false, 0}, {144, false, 144}};
    // Economy limits the rate to 30, also when the setting is 0, which means no cap. With economy
    // off the setting is passed on as it is.
    for (const auto& c : caps) {
        s.settings->values.set("fps", c.fps);
        s.settings->values.set("economy", c.economy);
        EXPECT_EQ(s.settings->frame_cap(), c.cap) << c.fps << " " << c.economy;
    }
    s.settings->values.set("economy", true);
    s.settings->values.set("quality", 1);
    s.settings->values.set("scale", 0.85);
    // 0.6 * 2400 = 1440, so at this tier economy goes below the stored scale of 0.85. At tier 2
    // the result is 0.8 * 2400 = 1920.
    EXPECT_NEAR(s.settings->render_scale_for(2400), 0.6, 1e-9);
    s.settings->values.set("quality", 2);
    s.settings->values.set("scale", 1.0);
    EXPECT_NEAR(s.settings->render_scale_for(2400), 0.8, 1e-9);
}

// The window is centred in the usable area and takes at most 94 % of it: 1600x900 allows 1504x846,
// which leaves (1600 - 1504) / 2 = 48 at the left. With an area that starts at (100, 30), a 1600
// wide window in 1920 begins at 100 + 160 = 260.
TEST(RenderQuality, WindowSizeFitsTheUsableArea) {
    struct Case {
        int resolution, ax, ay, aw, ah;
        std::array<int, 4> expect;
    } cases[] = {
        {2, 0, 0, 1600, 900, {48, 27, 1504, 846}},
        {0, 0, 0, 2560, 1440, {640, 360, 1280, 720}},
        {1, 100, 30, 1920, 1050, {260, 105, 1600, 900}},
        {7, 0, 0, 1920, 1080, {58, 32, 1804, 1015}},  // clamped to the last size
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameSettings::window_rect(c.resolution, c.ax, c.ay, c.aw, c.ah), c.expect)
            << c.resolution << " in " << c.aw << "x" << c.ah;
}

// The volume is linear and turned into decibels, 20 log10(0.5) = -6.02, with -80 as the floor for
// 0, where the logarithm has no finite value.
TEST(RenderQuality, MasterVolumeInDecibels) {
    Services s;
    struct Case {
        double volume;
        float db;
    } cases[] = {{0.0, -80.0f}, {1.0, 0.0f}, {0.5, -6.0206f}};
    for (const auto& c : cases) {
        s.settings->set_value("volume", c.volume);
        EXPECT_NEAR(test_support::mixer().master_volume_db(), c.db, 1e-3);
    }
    s.settings->set_value("volume", 1.0);
    // rfind from position 0 finds the text only at the very start, so this checks the prefix and
    // leaves the version number open.
    EXPECT_EQ(s.settings->version_text().rfind("澪舟 · v", 0), 0u);
}

}  // namespace
