// The opening film over the live world: it takes the world over, gives it back before the first
// arrival is recorded and saved, and leaves nothing behind when removed early.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/input_event.h"
#include "engine/input/keys.h"
#include "engine/ui/label.h"
#include "live_voyage.h"
#include "rescue/opening_film.h"

namespace {

using game::OpeningFilm;

OpeningFilm* film_of(game::VoyageWorld* w) { return dynamic_cast<OpeningFilm*>(w->opening); }

std::string read(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void run(live_voyage::LiveWorld& lw, double seconds) {
    for (double t = 0.0; t < seconds; t += 0.05) lw.tree.advance(0.05);
}

TEST(OpeningFilmLive, SkipRestoresTheWorldBeforeTheArrivalIsSaved) {
    live_voyage::LiveWorld lw(true);
    game::VoyageWorld* w = lw.world;
    run(lw, 0.1);
    const bool stepping = w->fixed_step_enabled();
    ASSERT_TRUE(w->play_opening(true));
    OpeningFilm* film = film_of(w);
    ASSERT_NE(film, nullptr);
    EXPECT_EQ(film->name(), OpeningFilm::NODE_NAME);
    EXPECT_FALSE(w->play_opening(true));  // one film at a time
    EXPECT_TRUE(w->voyage.menu_active);
    EXPECT_FALSE(w->fixed_step_enabled());
    EXPECT_FALSE(w->draw_3d);
    EXPECT_FALSE(w->hud.root->is_visible());

    run(lw, 1.0);
    EXPECT_GT(film->elapsed, 0.5);
    // P holds the film; keys never reach the game meanwhile.
    eng::InputEvent p = eng::InputEvent::key('P', true);
    lw.tree.dispatch_input(p);
    EXPECT_TRUE(p.handled);
    const double held = film->elapsed;
    run(lw, 0.5);
    EXPECT_DOUBLE_EQ(film->elapsed, held);
    EXPECT_EQ(film->hint->text(), OpeningFilm::HINT_PAUSED);

    eng::InputEvent space = eng::InputEvent::key(eng::key::SPACE, true);
    lw.tree.dispatch_input(space);
    EXPECT_TRUE(film->ending);
    // The skip's fade runs though paused; P during it does nothing.
    eng::InputEvent p2 = eng::InputEvent::key('P', true);
    lw.tree.dispatch_input(p2);
    EXPECT_TRUE(film->paused);
    run(lw, 0.7);
    EXPECT_EQ(w->opening, nullptr);
    EXPECT_FALSE(w->voyage.menu_active);
    EXPECT_EQ(w->fixed_step_enabled(), stepping);
    EXPECT_TRUE(w->draw_3d);
    EXPECT_TRUE(w->hud.root->is_visible());
    EXPECT_TRUE(w->voyage.story.value("intro_seen", false));
    // Written for real: the save entry refuses while the menu flag is up.
    EXPECT_NE(read(lw.save_path).find("\"intro_seen\": true"), std::string::npos);
    EXPECT_FALSE(w->opening_due());
    run(lw, 0.8);
    EXPECT_EQ(w->find_child(OpeningFilm::NODE_NAME, false), nullptr);
}

TEST(OpeningFilmLive, WithoutArrivalOrWhenRemovedNothingIsWritten) {
    {
        live_voyage::LiveWorld lw(true);
        game::VoyageWorld* w = lw.world;
        run(lw, 0.1);
        const bool stepping = w->fixed_step_enabled();
        ASSERT_TRUE(w->play_opening(false));
        run(lw, 0.2);
        film_of(w)->request_finish();
        run(lw, 0.7);
        EXPECT_FALSE(w->voyage.story.value("intro_seen", false));
        EXPECT_EQ(w->fixed_step_enabled(), stepping);
        EXPECT_FALSE(w->voyage.menu_active);
    }
    {
        live_voyage::LiveWorld lw(true);
        game::VoyageWorld* w = lw.world;
        run(lw, 0.1);
        const bool stepping = w->fixed_step_enabled();
        ASSERT_TRUE(w->play_opening(true));
        OpeningFilm* film = film_of(w);
        w->remove_child(film).reset();  // the scene went away under the film
        EXPECT_EQ(w->opening, nullptr);
        EXPECT_EQ(w->fixed_step_enabled(), stepping);
        EXPECT_FALSE(w->voyage.menu_active);
        EXPECT_TRUE(w->draw_3d);
        EXPECT_FALSE(w->voyage.story.value("intro_seen", false));
    }
}

TEST(OpeningFilmLive, PlaysThroughToTheEndAndFinishesWithoutAFade) {
    live_voyage::LiveWorld lw(false);
    game::VoyageWorld* w = lw.world;
    run(lw, 0.1);
    ASSERT_TRUE(w->play_opening(true));
    OpeningFilm* film = film_of(w);
    film->sample(33.5);
    EXPECT_FALSE(film->city->visible());
    EXPECT_TRUE(film->sea->visible());
    film->elapsed = 63.95;
    run(lw, 0.1);
    EXPECT_TRUE(film->finished);
    EXPECT_FALSE(film->ending);
    EXPECT_EQ(w->opening, nullptr);
    EXPECT_TRUE(w->voyage.story.value("intro_seen", false));
}

}  // namespace
