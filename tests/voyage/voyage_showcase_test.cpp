// The world's own timed catch showcase on its HUD: started, counted down by the main loop,
// ended by time, by Esc or by its close button, and the HUD and camera put back.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/keys.h"
#include "engine/ui/button.h"
#include "fishing/catch_showcase.h"
#include "save/game_save.h"
#include "voyage/voyage_fixture.h"

namespace {

namespace fs = std::filesystem;
using Voyage = voyage_fixture::Launched;

// An empty subclass gives these tests a suite name of their own while they keep the save folder
// fixture and its path_. Both launch with persistence off and drive the showcase through the
// world.
class WorldShowcase : public voyage_fixture::SaveFolderTest {
};

TEST_F(WorldShowcase, ATimedPresentationEndsByItself) {
    Voyage v("new", path_, false);
    game::VoyageWorld& w = *v.world;
    ASSERT_NE(w.component<game::CatchShowcase>(), nullptr);
    EXPECT_EQ(w.component<game::CatchShowcase>()->name(), "CatchShowcase");
    EXPECT_EQ(w.component<game::CatchShowcase>()->parent(), w.hud.layer);
    EXPECT_FALSE(w.component<game::CatchShowcase>()->is_visible());
    // This camera distance is noted when the showcase starts and must come back at its end,
    // whatever it is changed to meanwhile.
    w.distance = 40.0;
    w.hooked_species = 3;
    w.play_fish_showcase();
    EXPECT_TRUE(w.component<game::CatchShowcase>()->is_visible());
    EXPECT_DOUBLE_EQ(w.showcase_timer, game::CatchShowcase::DURATION);
    // The HUD root may be null here, so its visibility is checked only when it exists.
    if (w.hud.root) {
        EXPECT_FALSE(w.hud.root->is_visible());
    }
    w.distance = 70.0;  // as if the camera had moved meanwhile
    for (int i = 0; i < 120; ++i) v.tree.advance(eng::SceneTree::PHYSICS_DT);
    EXPECT_TRUE(w.component<game::CatchShowcase>()->is_visible()) << "still on show after 2 s";
    EXPECT_GT(w.showcase_timer, 0.0);
    // With the 120 steps before, this makes 246 steps, about 4.1 s at 60 a second, by which time
    // the showcase must be over.
    for (int i = 0; i < 126; ++i) v.tree.advance(eng::SceneTree::PHYSICS_DT);
    EXPECT_FALSE(w.component<game::CatchShowcase>()->is_visible());
    EXPECT_DOUBLE_EQ(w.showcase_timer, 0.0);
    EXPECT_DOUBLE_EQ(w.distance, 40.0);
    if (w.hud.root) {
        EXPECT_TRUE(w.hud.root->is_visible());
    }
}

TEST_F(WorldShowcase, EscAndTheCloseButtonEndIt) {
    Voyage v("new", path_, false);
    game::VoyageWorld& w = *v.world;
    w.play_fish_showcase();
    ASSERT_GT(w.showcase_timer, 0.0);
    // Emitting the signal stands for a click, without a pointer position.
    w.component<game::CatchShowcase>()->close_button->pressed.emit();
    EXPECT_DOUBLE_EQ(w.showcase_timer, 0.0);
    EXPECT_FALSE(w.component<game::CatchShowcase>()->is_visible());

    // Starting again also shows that an early end leaves the showcase ready for another run.
    w.play_fish_showcase();
    eng::InputEvent esc = eng::InputEvent::key(eng::key::ESCAPE, true);
    v.tree.dispatch_input(esc);
    // The key is offered to the unhandled stage only if no node took it in the first one, so it
    // acts at most once.
    if (!esc.handled) v.tree.dispatch_unhandled(esc);
    EXPECT_DOUBLE_EQ(w.showcase_timer, 0.0);
    EXPECT_FALSE(w.component<game::CatchShowcase>()->is_visible());
}

}  // namespace
