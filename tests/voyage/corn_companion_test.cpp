// Old Corn aboard his own boat in the live world: the trial-cast film's timeline and skip, the
// shared fishing loop's count and its stop rules, the load of a pending last cast, the entry
// button, the dock resident while he sails along, and the words he shows.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/keys.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/label3d.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/all.h"
#include "fishing/fishing_studio.h"
#include "sea/sea_chart.h"
#include "trade/ledger_world.h"
#include "trade/sea_trade.h"
#include "volume_two/corn_companion.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/rescue_watch.h"
#include "volume_two/volume_two.h"
#include "volume_two/volume_two_state.h"
#include "world/boat_cabin.h"
#include "world/world_residents.h"
#include "voyage/live_voyage.h"

namespace {

using game::CornCompanion;
using game::CornCompanionView;
using game::VolumeTwo;
using json = nlohmann::json;
namespace texts = game::corn_texts;

// Tests advance the tree in frames of this many seconds, so 16 s is 320 frames. An event can only
// be seen on a frame, which is why the time checks allow one STEP either way.
constexpr double STEP = 0.05;
// Corn's boat faces away from the spot's island, so his casts land on open water.
constexpr double HULL_HEADING = 3.14159265358979;

// Each test builds its own Aboard, so a changed record, flag or moved boat never reaches the next
// test. The pointers refer to objects held by the world and its volume, so they may not be used
// once the fixture is gone.
struct Aboard : live_voyage::LiveWorld {
    VolumeTwo* v = nullptr;
    CornCompanion* c = nullptr;
    eng::Node3D* hull = nullptr;
    glm::vec3 water{0.0f};

    // Puts the record into an active, departed trip with the companion aboard before the companion
    // is set up. A new record key that the setup depends on has to be written before that call
    // too.
    Aboard() {
        v = world->component<VolumeTwo>();
        world->voyage.story["chapter"] = VolumeTwo::UNLOCK_CHAPTER;
        // A reference to the live record, not a copy: the assignments below, and the later ones
        // through record(), change what the game itself holds.
        json& s = v->state();
        s["order"] = "pending";
        s["request"] = v->request();
        s["voyage"] = "active";
        s["companion"] = true;
        s["departed"] = true;
        // Open sea at a region's fishing spot, far from every shore.
        water = game::World::REGIONS[1].fish;
        place_boat(water);
        // His boat as a load leaves it: 14 m beside the player's, from the record.
        const glm::vec3 beside = water + glm::vec3(14.0f, 0.0f, 0.0f);
        s["corn_boat"] = game::VolumeTwoState::boat_pose(beside.x, beside.z, HULL_HEADING);
        // Adopts a companion only if the volume has none yet, so there is one in either case, and
        // c points at the one the volume uses.
        if (!v->companion) v->companion = v->adopt(std::make_unique<CornCompanion>());
        c = v->companion;
        c->setup(*v);
        hull = v->helm->visual;
        // A frame of zero length lets the nodes take up the new state without using any film or
        // loop time.
        tree.advance(0.0);
    }
    CornCompanionView view() const { return CornCompanionView(*c); }
    json& record() { return v->state(); }
    // A missing key reads as 0, so tests can ask for the count before any cast has been recorded.
    int npc_casts() { return record().value("npc_casts", 0); }
    // Counts entries that equal the text exactly; a longer line containing it does not count. With
    // no "outcomes" key the lookup yields a null value, which iterates as empty, so the answer is
    // 0.
    int notes(const char* text) {
        int n = 0;
        for (const auto& line : record()["outcomes"])
            if (line == text) ++n;
        return n;
    }
    // Reads as the player would see it: a missing or hidden label gives an empty string, even if
    // old text is still stored in it.
    std::string event() const {
        return world->hud.event_label && world->hud.event_label->is_visible() ? world->hud.event_label->text() : "";
    }
    // Runs frames until the film is over or `limit` seconds have passed; returns the time run.
    double play(double limit) {
        // The time includes the frame on which the film ends. It is 0 if no film is running, and
        // about `limit` if the film never finishes, so callers compare the result or check the
        // count afterwards.
        double t = 0.0;
        while (c->busy() && t < limit) {
            tree.advance(STEP);
            t += STEP;
        }
        return t;
    }
    void run(double seconds) {
        // 0.05 has no exact binary form, so the running sum drifts a little. The 1e-9 slack keeps
        // a sum that lands just under the target from adding a frame: run(4.0) gives 80 frames,
        // not 81.
        for (double t = 0.0; t < seconds - 1e-9; t += STEP) tree.advance(STEP);
    }
    // The player fishes where they are; his boat takes a berth beside them and parks there.
    void fish_beside_corn() {
        // Sets the fishing flag and the waiting phase directly instead of playing through a cast,
        // then gives the helmsman up to 90 s to park. An ASSERT that fails in here returns from
        // this helper only; the calling test carries on.
        world->fishing = true;
        world->component<game::FishingStudio>()->session.phase = game::Phase::WAIT;
        for (double t = 0.0; t < 90.0 && !v->helm->parked; t += STEP) tree.advance(STEP);
        ASSERT_TRUE(v->helm->parked) << "his boat never parked beside the player: locked " << v->helm->berth_locked
                                     << " route " << v->helm->route.size() << " settled " << v->helm->settled
                                     << " at " << v->helm->boat->position().x << "," << v->helm->boat->position().z
                                     << " berth " << v->helm->fishing_berth.x << "," << v->helm->fishing_berth.z
                                     << " player " << world->boat_position().x << "," << world->boat_position().z;
        // His first cast begins the frame he parks.
        ASSERT_LE(c->shared_time, STEP + 1e-9);
        // Sailing to the berth must not count a cast, so the counts later in each test start from
        // zero.
        ASSERT_EQ(npc_casts(), 0);
    }
    // His boat's pose itself, not the rocking hull it carries.
    void move_corn(const glm::vec3& p) {
        v->helm->boat->set_position(p);
        v->helm->boat->sync_transform();
    }
    // The event is passed by reference and marked by whoever takes it, so the result tells whether
    // the key was kept from the rest of the world.
    bool key(int code) {
        eng::InputEvent ev = eng::InputEvent::key(code, true);
        tree.dispatch_input(ev);
        return ev.handled;
    }
};

// (left, ahead) of Corn's boat as it lies, flat on the water.
glm::vec2 ahead_left(const Aboard& a, const glm::vec3& p) {
    // Left is minus the boat's x axis and ahead is minus its z axis. Both are flattened and
    // normalised again, so rocking does not shorten them and the height of p has no effect. For a
    // boat turned half a circle about y, left is +x and ahead is +z, so a point 36.3 further along
    // z gives (0, 36.3).
    const eng::Node3D& boat = *a.v->helm->boat;
    const glm::mat3 b = boat.global_transform().basis;
    const glm::vec3 left = -glm::normalize(glm::vec3(b[0].x, 0.0f, b[0].z));
    const glm::vec3 ahead = -glm::normalize(glm::vec3(b[2].x, 0.0f, b[2].z));
    const glm::vec3 d = p - boat.global_position();
    return {glm::dot(d, left), glm::dot(d, ahead)};
}

TEST(CornFilm, TimelineShowsTheLineFromCastToReelInAndCountsTheCastAtSixteenSeconds) {
    Aboard a;
    ASSERT_FALSE(a.c->busy());
    // The argument says whether this is the last cast of the trip; false plays the ordinary trial
    // film.
    a.c->cast_line(false);
    ASSERT_TRUE(a.c->busy());
    EXPECT_TRUE(a.view().film_camera()->is_current());
    EXPECT_TRUE(a.view().caption_panel()->is_visible());
    EXPECT_FALSE(a.world->hud.root->is_visible());
    ASSERT_NE(a.v->helm->nameplate, nullptr);
    EXPECT_FALSE(a.v->helm->nameplate->visible()) << "his boat's name would fill the film's close view";

    // -1 means not seen yet. Film time is never negative, so a check against any of these fails
    // clearly if its event did not happen.
    double first_line = -1.0, last_line = -1.0, skip_disabled_at = -1.0;
    glm::vec3 landed{0.0f};
    double t = 0.0;
    while (a.c->busy() && t < 20.0) {
        a.tree.advance(STEP);
        t += STEP;
        // The frame that ends the film is added to t but not sampled, because the line and the
        // button have been put back by then.
        if (!a.c->busy()) break;
        if (a.view().line()->visible()) {
            if (first_line < 0) first_line = a.c->elapsed;
            last_line = a.c->elapsed;
        }
        if (skip_disabled_at < 0 && a.view().skip_button()->disabled()) skip_disabled_at = a.c->elapsed;
        // Half a step on either side of 8.0 picks a single frame, the 160th, when the bobber is
        // resting on the water.
        if (std::abs(a.c->elapsed - 8.0) < STEP / 2) landed = a.view().bobber()->global_position();
    }
    EXPECT_NEAR(first_line, 3.7, STEP + 1e-6);
    EXPECT_NEAR(last_line, 13.8, STEP + 1e-6);
    // Together with the check above this pins the end of the line: it still shows around 13.75 s
    // and is gone by 13.8 s.
    EXPECT_LT(last_line, 13.8);
    EXPECT_NEAR(skip_disabled_at, 11.0, STEP + 1e-6);
    EXPECT_NEAR(t, 16.0, STEP + 1e-6);
    // Rested on the water straight ahead of his boat, 36.3 m out.
    const glm::vec2 off = ahead_left(a, landed);
    // The bobber's place was taken at 8 s but is measured against the boat as it lies after the
    // film, so the boat must also have kept its place and heading to within a centimetre.
    EXPECT_NEAR(off.x, 0.0f, 0.01f);
    EXPECT_NEAR(off.y, 36.3f, 0.01f);
    EXPECT_NEAR(landed.y, 0.13f, 0.01f);

    EXPECT_EQ(a.npc_casts(), 1);
    EXPECT_EQ(a.notes(texts::FILM_NOTE), 1);
    EXPECT_EQ(a.event(), texts::FILM_DONE_EVENT);
    EXPECT_FALSE(a.view().caption_panel()->is_visible());
    EXPECT_FALSE(a.view().line()->visible());
    EXPECT_FALSE(a.view().bobber()->visible());
    EXPECT_TRUE(a.world->camera->is_current());
    EXPECT_TRUE(a.v->helm->nameplate->visible());
    // The player's boat must be at rest when control comes back, both in its set speed and in its
    // actual velocity.
    EXPECT_EQ(a.world->speed, 0.0);
    EXPECT_EQ(glm::length(a.world->boat_velocity()), 0.0f);
}

TEST(CornFilm, SkipAtFourSecondsEndsAtNineAndEveryWayToSkipIsTaken) {
    struct Case {
        const char* name;
        int how;  // 0 the button, 1 Escape, 2 the fishing key
    } cases[] = {{"button", 0}, {"escape", 1}, {"fishing key", 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Aboard a;
        a.c->cast_line(false);
        // 80 frames in, well before the skip closes at 11 s. The expected total of 9 s is the 4 s
        // watched plus the 5 s left between 11 and 16.
        a.run(4.0);
        ASSERT_NEAR(a.c->elapsed, 4.0, 1e-6);
        if (k.how == 0) {
            a.view().skip_button()->press();
        } else {
            EXPECT_TRUE(a.key(k.how == 1 ? eng::key::ESCAPE : eng::key::SPACE));
        }
        // The jump happens inside the press or key event itself; no frame has run in between.
        EXPECT_NEAR(a.c->elapsed, CornCompanion::SKIP_TO, 1e-9);
        const double rest = a.play(20.0);
        EXPECT_NEAR(4.0 + rest, 9.0, STEP + 1e-6);
        // The reel-in and the count still follow a skip.
        EXPECT_EQ(a.npc_casts(), 1);
    }
}

TEST(CornFilm, KeysDuringTheFilm) {
    Aboard a;
    a.c->cast_line(false);
    a.run(12.0);
    // After 11 s a skip key does nothing but is still taken from the world.
    const double at = a.c->elapsed;
    EXPECT_TRUE(a.key(eng::key::SPACE));
    EXPECT_TRUE(a.key(eng::key::ESCAPE));
    EXPECT_DOUBLE_EQ(a.c->elapsed, at);
    // The button is disabled from 11 s on, and pressing it then must leave the clock alone just as
    // the keys do.
    a.view().skip_button()->press();
    EXPECT_DOUBLE_EQ(a.c->elapsed, at);
    // Other keys pass on, and a key repeat is not a press.
    EXPECT_FALSE(a.key('W'));
    eng::InputEvent repeat = eng::InputEvent::key(eng::key::SPACE, true, true);
    a.tree.dispatch_input(repeat);
    EXPECT_FALSE(repeat.handled);
}

TEST(CornFilm, HudComesBackOnlyIfItWasShownAndAnEarlyEndCountsNothing) {
    // Both starting states are needed: ending the film by always showing the HUD would pass the
    // first and fail the second.
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        Aboard a;
        a.world->hud.root->set_visible(shown);
        a.c->cast_line(false);
        EXPECT_FALSE(a.world->hud.root->is_visible());
        a.run(6.0);
        a.c->finish_view();
        EXPECT_FALSE(a.c->busy());
        EXPECT_EQ(a.world->hud.root->is_visible(), shown);
        EXPECT_TRUE(a.world->camera->is_current());
        EXPECT_FALSE(a.view().line()->visible());
        EXPECT_EQ(a.npc_casts(), 0);
        EXPECT_EQ(a.notes(texts::FILM_NOTE), 0);
        // 6 s and 12 s make 18 s, past the 16 s mark where the cast would have counted, so a count
        // that was merely delayed would show up here.
        a.run(12.0);
        EXPECT_EQ(a.npc_casts(), 0);
    }
}

TEST(CornFilm, LastCastTurnsNoOtherEventAndSaysHeFollowsHome) {
    Aboard a;
    a.c->cast_line(true);
    a.run(12.0);
    // The caption must contain the words for "return home". At 12 s the film is in its closing
    // part, where the last cast has its own wording.
    EXPECT_NE(a.view().caption()->text().find("回家"), std::string::npos);
    a.play(10.0);
    EXPECT_EQ(a.npc_casts(), 1);
    EXPECT_NE(a.event(), texts::FILM_DONE_EVENT);
}

TEST(CornSharedLoop, FortySecondsCountTwoCastsAndTheThirdIsDroppedWhenThePlayerStops) {
    Aboard a;
    a.fish_beside_corn();
    a.run(40.0);
    EXPECT_TRUE(a.c->shared_active);
    EXPECT_EQ(a.npc_casts(), 2);
    // Two casts were counted but the note is written once, so repeated casts do not fill the
    // record with the same line.
    EXPECT_EQ(a.notes(texts::SHARED_NOTE), 1);
    // Only the flag changes; the session stays in its waiting phase. Clearing the flag has to be
    // enough to stop the loop.
    a.world->fishing = false;
    a.tree.advance(STEP);
    EXPECT_FALSE(a.c->shared_active);
    EXPECT_EQ(a.c->shared_time, 0.0);
    EXPECT_FALSE(a.view().line()->visible());
    // Gives the interrupted cast time to count if it had been paused rather than dropped.
    a.run(20.0);
    EXPECT_EQ(a.npc_casts(), 2);
}

TEST(CornSharedLoop, WalksToTheBowOnceAndCastsLeftOfAhead) {
    Aboard a;
    a.fish_beside_corn();
    a.run(8.0);
    // The film's cast lands straight ahead, while this one lies 4.95 to the left at the same 36.3
    // ahead, an angle of about 7.8 degrees.
    const glm::vec2 off = ahead_left(a, a.view().bobber()->global_position());
    EXPECT_NEAR(off.x, 4.95f, 0.01f);
    EXPECT_NEAR(off.y, 36.3f, 0.01f);
    // Into the second cycle he is still at the bow, not walking back to the seat.
    a.run(16.0);
    // This is the position within the parent node, so the boat's own movement does not enter into
    // it. The seat is at z -1.64 and the bow at -2.35; a walk started afresh in the second cycle
    // would show a value nearer the seat.
    const glm::vec3 at = a.view().figure()->position();
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(at.z, -2.35f, 1e-4f);
}

// Each row breaks one condition of a loop that is already running, and the loop must stop and
// clear its time on the very next frame. A new stop rule belongs here as a row of its own.
TEST(CornSharedLoop, EndsAtOnceWhenItMayNoLongerRun) {
    struct Case {
        const char* name;
        void (*change)(Aboard&);
    } cases[] = {
        {"the player stops fishing", [](Aboard& a) { a.world->fishing = false; }},
        {"the cast goes back to its intro",
         [](Aboard& a) {
             // The phase and its clock are set together so the session looks as it does at the
             // beginning of an intro.
             game::FishingSession& s = a.world->component<game::FishingStudio>()->session;
             s.phase = game::Phase::INTRO;
             s.phase_time = 0.0;
         }},
        {"the player sails off the berth",
         [](Aboard& a) { a.place_boat(a.world->boat_position() + glm::vec3(0.0f, 0.0f, 20.0f)); }},
        {"the trip turns homeward", [](Aboard& a) { a.record()["voyage"] = "returning"; }},
        {"the player only watches", [](Aboard& a) { a.record()["observing"] = true; }},
        {"a film starts", [](Aboard& a) { a.c->cast_line(false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Aboard a;
        a.fish_beside_corn();
        // Long enough to be in the middle of the first cast, yet short enough that nothing has
        // been counted.
        a.run(10.0);
        ASSERT_TRUE(a.c->shared_active);
        k.change(a);
        a.tree.advance(STEP);
        EXPECT_FALSE(a.c->shared_active);
        EXPECT_EQ(a.c->shared_time, 0.0);
        // Matters for the film row, where it ends the film; the other rows have none running. The
        // loop may then begin again there, but from zero, and ten seconds do not reach a count.
        a.c->finish_view();
        a.run(10.0);
        EXPECT_EQ(a.npc_casts(), 0);
    }
}

TEST(CornSharedLoop, RestrictedWaterStopsItWithinASecondAndItResumesFromTheStart) {
    Aboard a;
    a.fish_beside_corn();
    a.run(10.0);
    ASSERT_TRUE(a.c->shared_active);
    // His boat drifts into the home island's no-fishing shore.
    const glm::vec3 berth = a.v->helm->boat->position();
    a.move_corn(game::World::SPAWN);
    // The water is allowed to be checked only once a second, so the stop may take a full second
    // plus the frame that acts on it.
    a.run(1.0 + STEP);
    EXPECT_FALSE(a.c->shared_active);
    // The player is still fishing all this time, so only the restricted water holds the loop back.
    a.run(20.0);
    EXPECT_EQ(a.npc_casts(), 0);
    a.move_corn(berth);  // back on open water
    a.run(1.0 + STEP);
    EXPECT_TRUE(a.c->shared_active);
    EXPECT_EQ(a.npc_casts(), 0);
    EXPECT_LE(a.c->shared_time, 1.0 + STEP + 1e-9);  // from the start, not from where it was cut
}

// The voyage turns to returning only when he is aboard, the trip is active and the choice was to
// wait. Each other row changes one of these, such as the trip alone, which stays active although
// the choice is "wait".
TEST(CornRestore, PendingLastCastLoadsAsReturningAndAFilmEndsUncounted) {
    struct Case {
        const char* name;
        bool companion;
        const char* voyage;
        const char* choice;
        const char* after;
    } cases[] = {
        {"waiting for his last cast", true, "active", "wait", "returning"},
        {"no choice yet", true, "active", "", "active"},
        {"went on fishing", true, "active", "continue", "active"},
        {"already returning", true, "returning", "wait", "returning"},
        {"a trip alone", false, "active", "wait", "active"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Aboard a;
        // Starts a last-cast film and leaves it at 5 s, so restore() has a running film to clear
        // away as well as a record to read.
        a.c->cast_line(true);
        a.run(5.0);
        // The record is overwritten under the running film, as when another save is loaded over
        // it.
        a.record()["companion"] = k.companion;
        a.record()["voyage"] = k.voyage;
        a.record()["last_choice"] = k.choice;
        a.c->restore();
        EXPECT_FALSE(a.c->busy());
        EXPECT_FALSE(a.c->last_cast);
        EXPECT_EQ(a.record()["voyage"], k.after);
        EXPECT_EQ(a.npc_casts(), 0);
        EXPECT_TRUE(a.world->camera->is_current());
        EXPECT_FALSE(a.view().caption_panel()->is_visible());
        // The deck follows whether he is aboard, not the voyage state: it shows for both active
        // and returning trips.
        EXPECT_EQ(a.view().deck()->visible(), k.companion);
    }
}

TEST(CornEntry, OpensTheDiaryOnTheFirstPageBeforeACountedCastAndTheSecondAfter) {
    // 0 and 1 stand on either side of the change, and 3 shows that the second page stays the
    // choice for higher counts. The key is "casts", separate from the "npc_casts" that his own
    // casts raise.
    for (int casts : {0, 1, 3}) {
        SCOPED_TRACE(casts);
        Aboard a;
        a.record()["casts"] = casts;
        // The button is looked at only after a frame has run with the changed record.
        a.tree.advance(STEP);
        ASSERT_TRUE(a.view().entry_button()->is_visible());
        a.view().entry_button()->press();
        EXPECT_EQ(a.v->pages.selected, casts > 0 ? 2 : 1);
    }
}

TEST(CornEntry, ShownOnlyWhileAboardAndNothingElseHoldsThePlayer) {
    struct Case {
        const char* name;
        void (*change)(Aboard&);
        bool shown;
    } cases[] = {
        {"aboard and idle", [](Aboard&) {}, true},
        {"fishing", [](Aboard& a) { a.world->fishing = true; }, false},
        {"the film", [](Aboard& a) { a.c->cast_line(false); }, false},
        {"the chart open", [](Aboard& a) { a.world->component<game::SeaChart>()->expanded = true; }, false},
        {"the title menu", [](Aboard& a) { a.world->voyage.menu_active = true; }, false},
        {"a panel open", [](Aboard& a) { a.world->component<game::SeaTrade>()->open_journal(); }, false},
        {"alone", [](Aboard& a) { a.record()["companion"] = false; }, false},
        {"trip over", [](Aboard& a) { a.record()["voyage"] = "aborted"; a.record()["companion"] = false; }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Aboard a;
        a.tree.advance(STEP);
        // The button must be showing before the change, otherwise a row that expects it hidden
        // would prove nothing.
        ASSERT_TRUE(a.view().entry_button()->is_visible());
        k.change(a);
        a.tree.advance(STEP);
        EXPECT_EQ(a.view().entry_button()->is_visible(), k.shown);
    }
}

TEST(CornAboard, DockResidentHidesWhileHeSailsAndStandsAgainAfter) {
    Aboard a;
    // The resident has two sides to check: the node that is drawn, and the one whose physics
    // processing moves him. Both use index 0 and must refer to the same resident.
    eng::Node3D* dock = dynamic_cast<eng::Node3D*>(a.world->residents_group->child(0));
    ASSERT_NE(dock, nullptr);
    const eng::Node* walk = a.world->dock_resident(0);
    ASSERT_NE(walk, nullptr);
    a.tree.advance(STEP);
    EXPECT_FALSE(dock->visible());
    EXPECT_FALSE(walk->is_physics_processing());
    EXPECT_TRUE(a.view().deck()->visible());
    a.record()["voyage"] = "ended";
    a.record()["companion"] = false;
    a.tree.advance(STEP);
    EXPECT_TRUE(dock->visible());
    EXPECT_TRUE(walk->is_physics_processing());
    EXPECT_FALSE(a.view().deck()->visible());
}

TEST(CornAboard, DeckHidesWhileARescueHoldsTheWorldAndASecondSetupBuildsNothingNew) {
    bool rescue = true;  // outlives the world that reads it
    // Locals are destroyed in reverse order, so the flag and the watch have to be declared before
    // the fixture to still exist while the world is taken down.
    game::RescueWatch watch{&rescue};
    Aboard a;
    a.world->components.add(watch);
    a.tree.advance(STEP);
    EXPECT_FALSE(a.view().deck()->visible());
    // The watch holds a pointer to the flag, so changing the local is enough; the deck must return
    // on the next frame without another setup.
    rescue = false;
    a.tree.advance(STEP);
    EXPECT_TRUE(a.view().deck()->visible());
    const size_t children = a.hull->child_count();
    // The constructor already ran setup once. A second call must reuse the nodes under the hull
    // and the film camera, or every repeat would leave duplicates.
    a.c->setup(*a.v);
    EXPECT_EQ(a.hull->child_count(), children);
    EXPECT_EQ(a.world->find_children("CornFilmCamera", true).size(), 1u);
}

TEST(CornAboard, SeatedWithTheRodAndAtTheWheelWhileTheHelmsmanDrives) {
    Aboard a;
    // With the helmsman stopped nobody is driving, which is what puts him on the seat with the
    // rod.
    a.v->helm->stop();
    a.tree.advance(STEP);
    EXPECT_TRUE(a.view().rod()->visible());
    EXPECT_FALSE(a.view().wheel()->visible());
    EXPECT_NEAR(a.view().figure()->position().z, -1.64f, 1e-4f);
    // The figure's named parts: the seated legs bend.
    for (int i = 0; i < 5; ++i) EXPECT_NE(a.view().part(i), nullptr) << i;
    // An identity basis would mean a leg still in its unbent pose.
    EXPECT_NE(a.view().part(2)->basis(), glm::mat3(1.0f));
    // Under way to his place beside the player.
    ASSERT_TRUE(a.v->helm->start());
    a.tree.advance(STEP);
    // Guards the checks below: if the boat had already reached its place, he would have no reason
    // to be at the wheel.
    ASSERT_FALSE(a.v->helm->settled);
    EXPECT_TRUE(a.view().wheel()->visible());
    EXPECT_FALSE(a.view().rod()->visible());
    // Ahead is towards negative z, so the wheel at -0.9 stands 0.74 behind the seat at -1.64.
    EXPECT_NEAR(a.view().figure()->position().z, -0.9f, 1e-4f);
}

TEST(CornSpeech, ShowsForFiveSecondsButNotOverTheFilm) {
    Aboard a;
    a.c->say("好鱼！");
    a.run(1.0);
    EXPECT_TRUE(a.view().speech()->visible());
    a.c->cast_line(false);
    a.tree.advance(STEP);
    EXPECT_FALSE(a.view().speech()->visible());
    a.c->finish_view();
    // 1.0 s, one frame and 4.5 s add up to 5.55 s since he spoke, so the words must have run out
    // and may not reappear when the film ends.
    a.run(4.5);
    EXPECT_FALSE(a.view().speech()->visible());
}

// The caption panel is 430 wide at 17 px with its margins: a line of more than 23 characters
// wraps and pushes the skip button out of the 116 px panel.
TEST(CornTexts, CaptionLinesFitThePanelAndNotesFitTheRecord) {
    // Counts UTF-8 characters rather than bytes by passing over continuation bytes, whose top two
    // bits are 10. "回家" is 6 bytes but counts as 2.
    auto chars = [](const std::string& s) {
        size_t n = 0;
        for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
        return n;
    };
    for (bool last : {false, true})
        for (double t : {0.0, 4.9, 5.0, 10.9, 11.0, 15.9}) {
            const std::string caption = texts::film_caption(t, last);
            size_t lines = 1;
            size_t from = 0;
            // Has no loop condition because the piece after the last newline needs checking too;
            // the break comes after that. For "ab\ncd" the first pass takes "ab" and sets from to
            // 3 and lines to 2, and the second finds no newline, takes "cd" and leaves.
            for (size_t at = caption.find('\n'); ; at = caption.find('\n', from)) {
                const std::string line = caption.substr(from, at == std::string::npos ? std::string::npos : at - from);
                // Catches a doubled or trailing newline, which would use up a row of the panel
                // with nothing in it.
                EXPECT_GT(chars(line), 0u) << t;
                EXPECT_LE(chars(line), 23u) << line;
                if (at == std::string::npos) break;
                from = at + 1;
                ++lines;
            }
            EXPECT_EQ(lines, 2u) << t;
        }
    EXPECT_NE(texts::film_caption(12.0, true), texts::film_caption(12.0, false));
    for (const char* note : {texts::SHARED_NOTE, texts::FILM_NOTE}) {
        // The record's limit is compared with characters, not bytes, so Chinese text is not
        // charged three times over.
        EXPECT_LE(chars(note), game::VolumeTwoState::MAX_OUTCOME_CHARS);
        EXPECT_EQ(std::string(note).find('\n'), std::string::npos);
    }
}

}  // namespace
