// The world root with the save chain: what the trade step loads by the launch mode, and the
// save that entering the voyage writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/files.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/control.h"
#include "save/game_save.h"
#include "shell/game_settings.h"
#include "story/story_catalog.h"
#include "shell/menu_world.h"
#include "voyage/voyage_world.h"
#include "voyage/voyage_fixture.h"

namespace {

namespace fs = std::filesystem;
using game::GameSettings;
using game::VoyageWorld;

using voyage_fixture::small_scene;
using Voyage = voyage_fixture::Launched;

class VoyageWorldSave : public voyage_fixture::SaveFolderTest {
  protected:
    // A main save with a changed voyage: fuel 50, three fish caught, the boat out at sea.
    void write_main_save() {
        Voyage v("new", path_);
        ASSERT_TRUE(eng::files::exists(path_)) << "entering the voyage saves";
        v.world->voyage.fuel = 50.0;
        v.world->voyage.story["caught"] = 3;
        v.world->boat->set_position({120.0f, 0.0f, -40.0f});
        ASSERT_EQ(v.world->save_now(), "");
    }
};

TEST_F(VoyageWorldSave, TheLaunchModeDecidesWhatStepSixteenLoads) {
    write_main_save();
    struct Case {
        const char* mode;
        bool persistence;
        double fuel;
        int caught;
    };
    const Case cases[] = {
        {"menu", true, 50.0, 3},   // the main save
        {"new", true, 100.0, 0},   // nothing: the start values
        {"menu", false, 100.0, 0}, // test and script runs load nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.persistence ? "" : " without saves"));
        Voyage v(c.mode, path_, c.persistence);
        EXPECT_EQ(v.world->voyage.fuel, c.fuel);
        EXPECT_EQ(v.world->voyage.story.value("caught", 0), c.caught);
        // The story record is merged into a fresh one: every key of a new game is there.
        const nlohmann::json fresh = game::StoryCatalog::initial();
        for (auto it = fresh.begin(); it != fresh.end(); ++it)
            EXPECT_TRUE(v.world->voyage.story.contains(it.key())) << it.key();
        EXPECT_FALSE(v.world->voyage.menu_active);
        EXPECT_TRUE(v.world->voyage.story.value("voyage_started", false));
        EXPECT_NEAR(v.world->boat_position().x, c.fuel == 50.0 ? 120.0f : -78.0f, 1e-3)
            << "the navigation hook";
    }
    // A new voyage's first save has replaced the main file.
    Voyage again("menu", path_);
    EXPECT_EQ(again.world->voyage.fuel, 100.0);
}

TEST_F(VoyageWorldSave, ALoadLaunchRestoresTheHandedDocument) {
    nlohmann::json doc;
    {
        Voyage v("new", path_, false);
        v.world->voyage.thirst = 42.0;
        v.world->voyage.hull = 77.0;
        doc = v.world->save().snapshot(v.world->ledger_world());
    }
    Voyage v("load", path_, true, doc);
    EXPECT_EQ(v.world->voyage.thirst, 42.0);
    EXPECT_EQ(v.world->voyage.hull, 77.0);
    EXPECT_EQ(v.settings->launch_mode, "menu");
}

TEST_F(VoyageWorldSave, NothingIsWrittenWhileTheTitleMenuHolds) {
    Voyage v("new", path_);
    ASSERT_TRUE(eng::files::exists(path_));
    fs::remove(path_);
    v.world->set_flag("menu_active", true);
    EXPECT_EQ(v.world->save_now(), "");
    EXPECT_FALSE(eng::files::exists(path_));
}

}  // namespace

namespace {

TEST_F(VoyageWorldSave, TheSettingsRelaunchBuildsAFreshWorldThroughTheFactory) {
    Voyage v("new", path_);
    VoyageWorld* first = v.world;
    first->voyage.fuel = 12.0;
    const std::string path = path_;
    eng::AssetLibrary* lib = &eng::AssetLibrary::install(v.tree);
    v.settings->set_world_factory([path, lib](const game::LaunchRequest& req) {
        auto w = game::make_world(req, *lib,
                                  [](eng::AssetLibrary&) { return small_scene(); }, nullptr);
        w->save().save_path = path;
        return std::unique_ptr<eng::Node>(std::move(w));
    });
    ASSERT_EQ(v.settings->launch("new"), GameSettings::LaunchResult::OK);
    v.tree.advance(0.0);
    auto* second = dynamic_cast<VoyageWorld*>(v.tree.current_scene());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->voyage.fuel, 100.0) << "a new voyage keeps the start values";
    EXPECT_FALSE(second->voyage.menu_active);
    EXPECT_EQ(v.settings->launch_mode, "menu");
    EXPECT_EQ(v.settings->world(), second);
}

}  // namespace
