// The second volume's trip in the live world: the voyage machine, the casts that count, the
// supply estimate's edges, Old Corn's return question and the end at the home berth, the
// next-step objective, and the volume's six diary pages. Corn's boat and figure are not
// driven here: his pose and trial casts are written into the record as his boat would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/physics/physics_nodes.h"
#include "engine/ui/font.h"
#include "engine/ui/all.h"
#include "fishing/fishing_session.h"
#include "guidance/rest_activity.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/island_story.h"
#include "story/page_curl.h"
#include "story/story_book.h"
#include "quests/next_step_guide.h"
#include "trade/sea_trade.h"
#include "volume_two/corn_companion.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/volume_two.h"
#include "volume_two/volume_two_diary_texts.h"
#include "volume_two/volume_two_state.h"
#include "volume_two/volume_two_texts.h"
#include "volume_two/volume_receipt.h"
#include "voyage/live_voyage.h"

namespace {

using game::Phase;
using game::VolumeTwo;
using json = nlohmann::json;
namespace VS = game::VolumeTwoState;
namespace DT = game::VolumeDiaryTexts;

// The index comes from a plain walk through the catalogue and is -1 when no entry has that id.
// Callers below hand it straight to make_catch(), so the id they pass must be one that SPECIES
// holds.
int species(const char* id) {
    for (size_t i = 0; i < game::FishCatalog::SPECIES.size(); ++i)
        if (game::FishCatalog::SPECIES[i].id == id) return int(i);
    return -1;
}

// The trip code asks its surroundings through four hooks, and this fixture answers them from its
// own fields. A test plays an angler by setting phase, landed and landing and then calling
// phase_changed(). No fishing session is driven, so nothing moves until a helper or the test says
// so.
struct Trip : live_voyage::LiveWorld {
    VolumeTwo* v = nullptr;
    game::IslandStory* story = nullptr;
    game::StoryBook* book = nullptr;
    int phase = -1;
    json landed = nullptr;
    std::optional<glm::vec3> landing;
    // Where fishing is forbidden, as the world would answer: east of the order water's centre.
    bool restrict_east = false;
    // Both are filled in by the constructor from the order water, so tests place floats relative
    // to them and keep working if the water lies elsewhere.
    glm::vec3 centre{0.0f};
    double radius = 0.0;

    // The hooks capture this and read the fields at the moment they are called. That lets centre
    // be filled in after the restriction hook is installed, and it means a Trip must stay at the
    // address where it was built.
    Trip() {
        v = world->component<VolumeTwo>();
        story = world->component<game::IslandStory>();
        book = story ? story->panel : nullptr;
        world->set_flag("menu_active", false);
        // The story is set to the unlocking chapter before request() runs. The diary tests show
        // that at an earlier chapter not even the first page is open.
        world->voyage.story["chapter"] = VolumeTwo::UNLOCK_CHAPTER;
        v->trip.phase = [this] { return phase; };
        v->trip.landed_fish = [this] { return landed; };
        v->trip.landing_point = [this] { return landing; };
        // An empty string means fishing is allowed. The 2 m margin keeps a float at the exact
        // centre legal while the zone is on, and half a radius to the east falls inside it.
        v->trip.fishing_restriction = [this](const glm::vec3& p) {
            return restrict_east && p.x > centre.x + 2.0f ? std::string("禁钓区") : std::string();
        };
        v->request();
        const auto w = v->order_water();
        // Without an order water the centre falls back to the origin and the radius to zero, so a
        // broken setup shows up as failed expectations and not as a crash here.
        centre = w ? w->center : glm::vec3(0.0f);
        radius = w ? w->radius : 0.0;
        home();
    }
    json& st() { return v->state(); }
    // Writes the order straight into the record, sparing the tests the talk with the resident.
    // valid() can then confirm that the shortcut left a well-formed record.
    void take_order() { st()["order"] = "pending"; }
    // The velocity is cleared as well as the position, because a trip can be closed only from a
    // boat that lies still. The same holds for the two placing helpers below.
    void home() {
        place_boat(game::home_island::BERTH);
        world->set_boat_velocity(glm::vec3(0.0f));
    }
    void at_water() {
        place_boat(centre);
        world->set_boat_velocity(glm::vec3(0.0f));
    }
    // The number is an index into SHOPS and must be within its range, as it is used unchecked.
    void at_shop(int i) {
        place_boat(game::TradeCatalog::SHOPS[size_t(i)].approach);
        world->set_boat_velocity(glm::vec3(0.0f));
    }
    // The hull maximum is raised along with the hull, so the boat counts as whole whatever the
    // world started with. Call this before start_trip(true), which refuses when stores or hull are
    // too low.
    void plenty() {
        world->voyage.fuel = world->voyage.hunger = world->voyage.thirst = 100.0;
        world->voyage.hull = world->voyage.hull_max = 100.0;
    }
    // Run after each stage of a test, this catches a transition that leaves the record in a state
    // the validator rejects. The dump shows the whole record beside the stage's name.
    void valid(const char* when) { EXPECT_TRUE(VS::valid(st())) << when << "\n" << st().dump(); }
    // A cast whose float comes down at `at` and waits.
    void cast(const glm::vec3& at) {
        // The order mirrors a real cast: begin_cast() opens it, the landing point is set, and then
        // CAST and WAIT are announced in turn. The point has to be in place before WAIT, since
        // where the float lies decides whether the cast counts.
        world->fishing = true;
        v->begin_cast();
        landing = at;
        phase = int(Phase::CAST);
        v->phase_changed();
        phase = int(Phase::WAIT);
        v->phase_changed();
    }
    // Null stands for a miss and an object for a landed fish. Both fields are set before
    // phase_changed(), which makes the trip read them through its hooks.
    void result(const json& fish) {
        phase = int(Phase::RESULT);
        landed = fish;
        v->phase_changed();
    }
    void reel_in() {
        phase = int(Phase::READY);
        landed = nullptr;
        world->fishing = false;
    }
    // Out at the order water with Old Corn (or only watching), one counting cast made and the
    // line back in.
    void cast_beside_corn(bool observe_only = false) {
        // The steps cannot be swapped: Corn joins only with an order taken, enough supplies and
        // the boat at the home berth, so the move to the water follows the start. A failed ASSERT
        // leaves this helper alone and not the test, which is why callers look at
        // HasFatalFailure() afterwards.
        take_order();
        plenty();
        ASSERT_TRUE(v->start_trip(true, observe_only));
        at_water();
        cast(centre);
        reel_in();
    }
    int casts() { return st().value("casts", 0); }
    std::string voyage() { return st().value("voyage", ""); }
    // Corn along, his boat put at `p` as a load puts it, after `trials` trial casts.
    void corn_at(const glm::vec3& p, int trials = 0) {
        // restore() takes the boat's place from the record, so the pose has to be written first.
        // Without that call the record and the boat in the world would disagree.
        st()["corn_boat"] = VS::boat_pose(p.x, p.z, M_PI);
        st()["npc_casts"] = trials;
        v->helm->restore();
    }
    // Runs whole frames at 60 per second and drops the fraction: 0.25 s gives 15 frames, and less
    // than a sixtieth of a second gives none.
    void step(double seconds) {
        for (int i = 0; i < int(seconds * 60.0); ++i) tree.advance(1.0 / 60.0);
    }
    void open_book() {
        // The cover takes COVER_SECONDS to turn, and the extra tenth of a second carries the book
        // past the end of that animation before a test reads its pages.
        v->open_journal();
        ASSERT_TRUE(story->book_visible());
        step(game::PageCurl::COVER_SECONDS + 0.1);
    }
    // rfind() from position 0 is a prefix test, which keeps the chapter entries and leaves out the
    // group's title button. Hidden entries are skipped too, so the result is what a reader can see
    // in the list.
    std::vector<std::string> directory() {
        std::vector<std::string> out;
        for (const auto& c : book->chapter_list->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->name().rfind("VolumeChapter_", 0) == 0 &&
                                                              b->is_visible())
                out.push_back(b->text());
        return out;
    }
    // Labels come back in layout order, so front() is the first button on the page. Disabled
    // buttons are included, and a test that cares has to ask the button itself.
    std::vector<std::string> actions() {
        std::vector<std::string> out;
        for (const auto& c : book->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get())) out.push_back(b->text());
        return out;
    }
    // Only labels directly under the page are read. Text drawn by a nested control, such as the
    // receipt, does not appear here and needs its own check.
    std::string page_text() {
        std::string out;
        for (const auto& c : book->content->children())
            if (auto* l = dynamic_cast<eng::Label*>(c.get())) out += l->text() + "\n";
        return out;
    }
    json anthias(double length = 30.0, bool shiny = false) {
        return game::FishCatalog::make_catch(species("anthias"), length, 0.4, shiny);
    }
};

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// --- the voyage machine ---------------------------------------------------------------------

TEST(VolumeTwoTrip, SoloTripRunsOutAndBackAndEndsOnlyAfterACountingCast) {
    Trip t;
    // Supplies are filled first so that the refusal that follows can be put down to the missing
    // order.
    t.plenty();
    EXPECT_FALSE(t.v->start_trip(false)) << "no trip before the order is taken up";
    t.take_order();
    t.valid("order taken");

    // Started and ended at once: no counting cast, so the trip is aborted and may start again.
    ASSERT_TRUE(t.v->start_trip(false));
    EXPECT_EQ(t.voyage(), "active");
    // Pages are numbered from zero in the code, so 2 is the third chapter, the one about fishing
    // at the water.
    EXPECT_EQ(t.v->pages.selected, 2);
    EXPECT_FALSE(t.v->start_trip(false)) << "a second trip while one runs";
    t.valid("started");
    EXPECT_TRUE(t.v->can_end());
    // What end_trip() writes depends on the count. With no counting cast the voyage becomes
    // "aborted" and may be started again, while one counting cast makes it "ended", which is
    // final.
    t.v->end_trip();
    EXPECT_EQ(t.voyage(), "aborted");
    EXPECT_FALSE(t.v->active_trip());
    t.valid("aborted");

    // Out to the water, one counting cast, home to another safe berth.
    ASSERT_TRUE(t.v->start_trip(false));
    EXPECT_EQ(t.casts(), 0) << "a new trip starts its count again";
    // The boat is at rest here as well, so the refusal to end comes from the place and not from
    // its speed.
    t.at_water();
    EXPECT_FALSE(t.v->can_end()) << "out at sea is no berth";
    t.cast(t.centre);
    EXPECT_EQ(t.casts(), 1);
    EXPECT_TRUE(t.st()["departed"].get<bool>());
    t.valid("counted");
    t.result(nullptr);
    t.reel_in();
    // Sailing alone there is nobody to ask about a last cast, so the request turns the trip home
    // directly and sets the waypoint.
    t.v->request_return();
    EXPECT_EQ(t.voyage(), "returning");
    EXPECT_EQ(t.v->pages.selected, 4) << "the sixth page stays locked while the order is open";
    EXPECT_TRUE(t.world->voyage.has_waypoint);
    t.valid("returning");
    // The boat is first put at a good berth but left drifting at 0.5, which separates the two
    // conditions for ending: the berth is right and only the motion stands in the way.
    t.at_shop(1);
    t.world->set_boat_velocity({0.5f, 0.0f, 0.0f});
    EXPECT_FALSE(t.v->can_end()) << "not yet still";
    EXPECT_EQ(t.v->return_hint(), "先停稳船，再整理返航");
    t.world->set_boat_velocity(glm::vec3(0.0f));
    ASSERT_TRUE(t.v->can_end());
    // For a solo trip this one call closes the voyage. With Corn along the same call opens a
    // farewell page, as a later test shows.
    t.v->perform_return_action();
    EXPECT_EQ(t.voyage(), "ended");
    // The fuel remaining at the end is copied into the record, so the diary can still tell it
    // after the tank has changed.
    EXPECT_DOUBLE_EQ(t.st()["fuel_left"].get<double>(), t.world->voyage.fuel);
    const json& notes = t.st()["outcomes"];
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), "航程结束。");
    EXPECT_EQ(notes[0].get<std::string>().rfind("在", 0), 0u);
    t.valid("ended");
    t.home();
    EXPECT_FALSE(t.v->start_trip(false)) << "an ended voyage is final";
}

TEST(VolumeTwoTrip, CastsCountInsideTheWaterOutsideTheZoneAndOnceEach) {
    // The offset is measured from the centre of the order water, restricted switches on the zone
    // east of it, and counts is the expected answer.
    struct Case {
        const char* what;
        glm::vec3 offset;
        bool restricted;
        bool counts;
    };
    // A first Trip is built merely to learn the radius, because the edge cases in the table are
    // placed one metre to either side of it.
    Trip probe;
    const float r = float(probe.radius);
    const Case cases[] = {
        {"at the centre", {0, 0, 0}, false, true},
        {"1 m inside the edge", {0, 0, r - 1.0f}, false, true},
        {"1 m outside the edge", {0, 0, r + 1.0f}, false, false},
        {"inside but in a no-fishing zone", {r * 0.5f, 0, 0}, true, false},
        {"inside, west of the zone", {-r * 0.5f, 0, 0}, true, true},
        // The sea wraps: the same water seen from across the edge.
        {"across the world's edge", {760.0f, 0, 0}, false, true},
    };
    // A fresh world for each row keeps the count at zero beforehand, so 1 or 0 afterwards belongs
    // to this cast alone. The row 760 m east counts as well, which requires the distance to the
    // water to be taken the short way round the wrapped sea.
    for (const Case& c : cases) {
        Trip t;
        t.take_order();
        t.restrict_east = c.restricted;
        ASSERT_TRUE(t.v->start_trip(false)) << c.what;
        t.at_water();
        t.cast(t.centre + c.offset);
        EXPECT_EQ(t.casts(), c.counts ? 1 : 0) << c.what;
        // cast_in_trip marks the cast as open for the trip. A float outside the water or inside
        // the zone must leave it false, or a later result would be booked to the trip.
        EXPECT_EQ(t.v->cast_in_trip, c.counts) << c.what;
        // A second wait within the same cast never counts again.
        t.v->phase_changed();
        EXPECT_EQ(t.casts(), c.counts ? 1 : 0) << c.what;
        t.valid(c.what);
    }
}

TEST(VolumeTwoTrip, EachCastEndsItsCountWithANoteAndCountsWhileReturningToo) {
    Trip t;
    t.take_order();
    ASSERT_TRUE(t.v->start_trip(false));
    t.at_water();
    // Miss, recall, a kept and a released fish: each ends the cast with its own line.
    t.cast(t.centre);
    // A miss needs no decision from the player, so RESULT with nothing landed writes the note and
    // closes the cast at once.
    t.result(nullptr);
    EXPECT_FALSE(t.v->cast_in_trip);
    EXPECT_EQ(t.st()["outcomes"].back(), "这一竿没有钓上来。");
    t.reel_in();
    t.cast(t.centre);
    // The fixture has no helper for a recall, so the phase is set and announced by hand.
    t.phase = int(Phase::RECALL);
    t.v->phase_changed();
    EXPECT_EQ(t.st()["outcomes"].back(), "收回钓组，未留鱼。");
    t.reel_in();
    t.cast(t.centre);
    const json fish = t.anthias();
    // With a fish on the line, RESULT leaves the cast open. It is closed by caught(), whose second
    // argument says whether the fish was kept (true) or let go (false).
    t.result({{"species", "anthias"}, {"shiny", false}});
    EXPECT_TRUE(t.v->cast_in_trip) << "a landed fish waits for the player's choice";
    // The test stows the fish itself before reporting it, so the hold already contains it when
    // caught() updates the order's tally to 1 of 2.
    t.world->voyage.hold.push_back(fish);
    t.v->caught(fish, true);
    EXPECT_EQ(t.st()["kept"], 1);
    EXPECT_EQ(t.st()["outcomes"].back(), "入护：" + game::FishCatalog::catch_title(fish));
    EXPECT_EQ(t.world->hud.event_label->text(), "vu的鱼单 · 普通桃霞花鲈 1 / 2");
    // Caught again outside a counting cast: nothing more is counted for the trip.
    t.v->caught(fish, false);
    EXPECT_EQ(t.st()["released"], 0);
    t.reel_in();
    EXPECT_EQ(t.casts(), 3);

    t.v->return_now();
    ASSERT_EQ(t.voyage(), "returning");
    t.cast(t.centre);
    EXPECT_EQ(t.casts(), 4) << "casts count on the way home as well";
    // A bream is not the fish on the order, yet letting it go still raises the trip's released
    // count. The counters follow the casts and not the order.
    t.result({{"species", "bream"}, {"shiny", false}});
    t.v->caught(game::FishCatalog::make_catch(species("bream"), 40.0, 1.0), false);
    EXPECT_EQ(t.st()["released"], 1);
    t.reel_in();
    t.valid("after the casts");

    // Outside a trip the same casts leave the record alone.
    t.home();
    t.v->finish_trip();
    ASSERT_EQ(t.voyage(), "ended");
    // This is a copy and not a reference, so the comparison at the end sees the record as it stood
    // before the extra cast.
    const json before = t.st();
    t.at_water();
    t.cast(t.centre);
    EXPECT_EQ(t.st(), before);
}

// --- supplies ---------------------------------------------------------------------------------

TEST(VolumeTwoTrip, SupplyEdgesDecideWhetherCornCanComeAlong) {
    // The three deltas are added to the estimate for the trip, while hull is an absolute value.
    // Working from the estimate keeps the edges exact even if distances or rates change.
    struct Case {
        const char* what;
        double fuel_delta, food_delta, water_delta, hull;
        bool enough;
    };
    // The limits differ on purpose in this table. Fuel equal to the estimate is enough, but food
    // and water must exceed theirs, and the hull must be above 25: 25 fails and 25.5 passes.
    const Case cases[] = {
        {"plenty", 10, 10, 10, 100, true},
        {"fuel exactly the estimate", 0, 10, 10, 100, true},
        {"fuel one short", -1, 10, 10, 100, false},
        {"hunger exactly the estimate", 10, 0, 10, 100, false},
        {"thirst exactly the estimate", 10, 10, 0, 100, false},
        {"hull at 25", 10, 10, 10, 25, false},
        {"hull just above 25", 10, 10, 10, 25.5, true},
    };
    for (const Case& c : cases) {
        Trip t;
        t.take_order();
        t.plenty();
        // The hull is set before the estimate is taken because a worn hull raises it. In the other
        // order the deltas would be added to figures for a different boat.
        t.world->voyage.hull = c.hull;
        const game::SupplyEstimate e = t.v->supplies();
        EXPECT_EQ(e.fuel, std::ceil(e.fuel)) << "whole units";
        EXPECT_GT(e.fuel, 0.0);
        // The estimate is a whole number, so a delta of -1 is exactly one unit short.
        t.world->voyage.fuel = e.fuel + c.fuel_delta;
        t.world->voyage.hunger = e.food + c.food_delta;
        t.world->voyage.thirst = e.water + c.water_delta;
        EXPECT_EQ(t.v->enough_supplies(), c.enough) << c.what;
        // The readiness check and the start itself must agree, otherwise the page could offer a
        // trip that then refuses to begin.
        EXPECT_EQ(t.v->start_trip(true), c.enough) << c.what;
        t.valid(c.what);
    }
}

TEST(VolumeTwoTrip, SupplyEstimateFollowsTheRouteAndTheHull) {
    Trip t;
    t.plenty();
    // From the home berth out and back: twice the way to the water, a quarter on top.
    const float out = glm::length(game::World::navigation_offset(game::home_island::BERTH, t.centre));
    const game::SupplyEstimate e = t.v->supplies();
    // Worked through for a water 100 m away: 2 × 100 × 1.25 gives 250 m, which is multiplied by
    // the fuel per metre and rounded up.
    EXPECT_EQ(e.fuel, std::ceil(2.0 * out * 1.25 * game::World::FUEL_PER_METRE));
    // Passing true asks for the way home from the present position only. At the berth that
    // distance is nothing, so no fuel is needed, but food is still reckoned over a fixed allowance
    // of time.
    EXPECT_EQ(t.v->supplies(true).fuel, 0.0) << "already home";
    EXPECT_GT(t.v->supplies(true).food, 0.0) << "the return allows 18 s even from the berth";
    // A battered hull burns more and sails slower.
    t.world->voyage.hull = 30.0;
    const game::SupplyEstimate worn = t.v->supplies();
    EXPECT_GT(worn.fuel, e.fuel);
    // The speed is read after the hull was lowered, so it is the battered boat's. For 100 m out at
    // a speed of 5, the time is 250 / 5 + 120 = 170 s. The floor of 1 keeps a nearly stopped boat
    // from making the division explode.
    const double slow = t.world->sailing_speed();
    EXPECT_EQ(worn.water, std::ceil((2.0 * out * 1.25 / std::max(1.0, slow) + 120.0) * game::World::THIRST_DRAIN))
        << "the time at sea follows the slower boat";
    // Corn comes along only from the home berth.
    t.take_order();
    // The hull is mended again so that the refusal out at the water is not owed to the damage
    // above.
    t.world->voyage.hull = 100.0;
    t.at_water();
    EXPECT_FALSE(t.v->start_trip(true));
    EXPECT_TRUE(t.v->start_trip(false)) << "alone the trip may start anywhere";
}

// --- with Corn ---------------------------------------------------------------------------------

TEST(VolumeTwoTrip, CornAsksAboutOneLastCastOnlyOnceAndOnlyAfterHisOwnCast) {
    Trip t;
    t.take_order();
    t.plenty();
    ASSERT_TRUE(t.v->start_trip(true));
    EXPECT_TRUE(t.v->aboard());
    // The pose is in the record as soon as start_trip() returns, before a single frame has run, so
    // a save made at that moment already knows where his boat is.
    EXPECT_EQ(t.st()["corn_boat"], VS::boat_pose(-64.0, 55.0, M_PI));
    t.valid("with Corn");
    // Corn is off his stand: the home dock has nobody to talk to.
    EXPECT_NE(t.world->nearby_resident(), VolumeTwo::CORN);
    // The rest activity may be absent from this world, in which case this part is skipped. Where
    // it exists, sleeping must be turned down while Corn is still out.
    if (auto* rest = t.world->component<game::RestActivity>()) {
        rest->open_sleep();
        EXPECT_NE(rest->mode, "choose_sleep");
        EXPECT_EQ(t.world->hud.event_label->text(), "老玉米还在结伴航行 · 先回家园结束同行，再休息");
    }

    // Before Corn has cast there is no question: the trip turns home at once.
    t.at_water();
    t.cast(t.centre);
    t.reel_in();
    t.v->request_return();
    EXPECT_EQ(t.voyage(), "returning");
    EXPECT_FALSE(t.v->pages.return_choice);

    // A fresh trip in which Corn has cast: the question comes once.
    t.home();
    // Brought home and closed as a full trip, so the record now says "ended" and would refuse
    // another start. That is why two fields are put back by hand below.
    t.v->finish_trip();
    ASSERT_EQ(t.voyage(), "ended");
    t.st()["voyage"] = "aborted";  // as if this one had not counted: another trip may start
    t.st()["goodbye"] = false;
    ASSERT_TRUE(t.v->start_trip(true));
    t.at_water();
    t.cast(t.centre);
    t.reel_in();
    // Corn's position and his single trial cast are set after start_trip(), because the start
    // writes his pose afresh and his count has to belong to this trip.
    t.corn_at(t.centre + glm::vec3(10, 0, 0), 1);
    t.v->request_return();
    EXPECT_TRUE(t.v->pages.return_choice);
    // While the question is open the voyage stays as it was. It is the answer that decides whether
    // the trip goes on or turns home.
    EXPECT_EQ(t.voyage(), "active");
    t.step(1.0);
    // The page is checked only if the book did open. The state of the question itself is checked
    // either way.
    if (t.story->book_visible()) {
        EXPECT_EQ(t.book->heading->text(), std::string(DT::TITLES[3]));
        EXPECT_TRUE(contains(t.actions(), "今天到这儿"));
    }
    // Two things share a name here: return_choice() on the volume gives the answer, and
    // pages.return_choice tells whether the question is still showing.
    t.v->return_choice("continue");
    EXPECT_FALSE(t.v->pages.return_choice);
    EXPECT_TRUE(t.st()["last_asked"].get<bool>());
    EXPECT_EQ(t.st()["last_choice"], "continue");
    EXPECT_EQ(t.voyage(), "active") << "the trip goes on";
    t.valid("answered");
    // last_asked is now set in the record, so the second request skips the question and heads
    // home.
    t.v->request_return();
    EXPECT_FALSE(t.v->pages.return_choice) << "asked once per trip";
    EXPECT_EQ(t.voyage(), "returning");
}

// Read in place each time it is asked: whatever the record says now, including a word gone
// wrong in a hand-edited save, which reads as no trip.
TEST(VolumeTwoTrip, AboardFollowsTheRecordAsItChanges) {
    Trip t;
    t.take_order();
    t.plenty();
    ASSERT_TRUE(t.v->start_trip(true));
    // The voyage column is json and not a string, so the table can also hold a number and a null.
    // Being aboard takes both a running trip, active or returning, and the companion flag: active
    // without a companion is a trip but not aboard.
    const struct {
        json voyage;
        json companion;
        bool trip, aboard;
        std::string_view word;
    } cases[] = {
        {"active", true, true, true, "active"},       {"returning", true, true, true, "returning"},
        {"active", false, true, false, "active"},     {"ended", true, false, false, "ended"},
        {"idle", true, false, false, "idle"},         {42, true, false, false, "idle"},
        {nullptr, true, false, false, "idle"},
    };
    for (const auto& c : cases) {
        t.st()["voyage"] = c.voyage;
        t.st()["companion"] = c.companion;
        EXPECT_EQ(t.v->voyage(), c.word) << c.voyage.dump();
        EXPECT_EQ(t.v->active_trip(), c.trip) << c.voyage.dump();
        EXPECT_EQ(t.v->aboard(), c.aboard) << c.voyage.dump() << " " << c.companion.dump();
    }
    // A missing key is a different case from a wrong type and has to read as no trip as well.
    t.st().erase("voyage");
    EXPECT_EQ(t.v->voyage(), "idle");
    EXPECT_FALSE(t.v->aboard());
}

TEST(VolumeTwoTrip, WaitingForCornsCastWithoutSuppliesForHomeTurnsHomeAtOnce) {
    Trip t;
    t.cast_beside_corn();
    if (HasFatalFailure()) return;
    t.corn_at(t.centre + glm::vec3(10, 0, 0), 1);
    t.v->request_return();
    ASSERT_TRUE(t.v->pages.return_choice);
    // The fuel is taken away after the question has come up, so the supplies must be weighed when
    // the answer is given and not when the question was asked. The choice is still recorded,
    // although the trip turns home.
    t.world->voyage.fuel = 0.0;
    t.v->return_choice("wait");
    EXPECT_EQ(t.st()["last_choice"], "wait");
    EXPECT_EQ(t.voyage(), "returning");
    t.valid("wait refused");
}

TEST(VolumeTwoTrip, WatchingOnlyTripNeverAsksAndCornDoesNotCast) {
    Trip t;
    t.cast_beside_corn(true);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(t.st()["observing"].get<bool>());
    // One trial cast is written in although he only watches. Without it the missing question could
    // be explained by his not having cast, and the watching agreement would go untested.
    t.corn_at(t.centre + glm::vec3(10, 0, 0), 1);
    // Marking his boat as settled removes the other cause for refusing to hand over, which leaves
    // the agreement to watch as the one under test.
    if (t.v->helm) t.v->helm->settled = true;
    EXPECT_FALSE(t.v->hand_over());
    EXPECT_EQ(t.world->hud.event_label->text(), "老玉米：这趟说好只看你钓。");
    t.v->request_return();
    EXPECT_FALSE(t.v->pages.return_choice);
    EXPECT_EQ(t.voyage(), "returning");
}

TEST(VolumeTwoTrip, WithCornTheTripEndsOnlyOnceHisBoatLiesStillAtTheBerth) {
    Trip t;
    t.cast_beside_corn();
    if (HasFatalFailure()) return;
    t.v->return_now();
    ASSERT_EQ(t.voyage(), "returning");
    // Both boats now need attention separately: his lies at the order water while the player's is
    // placed near home below.
    t.corn_at(t.centre);
    t.place_boat(game::home_island::BERTH + glm::vec3(0, 0, 20));
    t.world->set_boat_velocity(glm::vec3(0.0f));
    // The boat lies 20 m from the berth and the hint leaves 12 m to go, so coming within 8 m is
    // enough.
    EXPECT_EQ(t.v->return_hint(), "向家园泊位再靠近一些 · 剩余 12 米");
    t.home();
    EXPECT_FALSE(t.v->can_end()) << "Corn's boat is still out at the water";
    EXPECT_EQ(t.v->return_hint(), "等待老玉米靠稳 · 点击继续靠泊");
    // The action is harmless while his boat is out: the trip stays on its way home and no farewell
    // page opens.
    t.v->perform_return_action();
    EXPECT_EQ(t.voyage(), "returning");
    EXPECT_FALSE(t.v->pages.farewell);
    // His helmsman brings the boat in; the trip may end only once it lies still near the berth.
    for (double waited = 0.0; waited < 240.0 && !t.v->can_end(); waited += 0.25) t.step(0.25);
    // The loop gives him up to 240 simulated seconds and stops as soon as the trip can end. If it
    // runs out of time, the hint printed here tells what was still being waited for.
    ASSERT_TRUE(t.v->can_end()) << "his boat never came in: " << t.v->return_hint();
    // The body is examined directly, so that can_end() is compared with his real place and speed
    // and not just with the hint.
    const eng::KinematicBody3D& corn = *t.v->helm->boat;
    EXPECT_LE(glm::distance(game::World::map_position(corn.global_position()), game::home_island::BERTH), 35.0f);
    EXPECT_LT(glm::length(corn.velocity), 0.5f);
    EXPECT_EQ(t.v->return_hint(), "收好这一趟 · 与老玉米告别");
    // The return button shows near home while returning, tinted once the trip can end.
    t.step(0.5);
    ASSERT_NE(t.v->return_action, nullptr);
    EXPECT_TRUE(t.v->return_action->is_visible());
    EXPECT_EQ(t.v->return_action->text(), "收好这一趟 · 与老玉米告别");
    // This time the call opens the farewell and changes nothing else. The voyage remains
    // "returning" until the goodbye is said.
    t.v->perform_return_action();
    EXPECT_TRUE(t.v->pages.farewell) << "with Corn the end goes through the farewell page";
    EXPECT_EQ(t.voyage(), "returning");
    t.step(1.0);
    if (t.story->book_visible()) {
        EXPECT_EQ(t.book->heading->text(), "先把这趟收好");
        EXPECT_EQ(t.book->primary, nullptr) << "the farewell has no main button";
    }
    // Saying goodbye puts his boat away and finishes the trip.
    t.v->disembark("到时再问");
    // The last two notes show the order inside disembark(): the farewell line is written first and
    // the closing of the voyage after it.
    const json& notes = t.st()["outcomes"];
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[notes.size() - 2], "船边告别：到时再问");
    EXPECT_EQ(notes.back(), "航程结束。");
    EXPECT_EQ(t.voyage(), "ended");
    EXPECT_FALSE(t.v->helm->boat->visible());
    EXPECT_TRUE(t.st()["goodbye"].get<bool>());
    EXPECT_FALSE(t.st()["companion"].get<bool>());
    EXPECT_FALSE(t.v->pages.farewell);
    t.valid("said goodbye");
}

TEST(VolumeTwoTrip, ARescueDuringTheTripLeavesTheRecordValid) {
    Trip t;
    t.take_order();
    t.plenty();
    ASSERT_TRUE(t.v->start_trip(true));
    t.at_water();
    // Being towed in does not by itself stop the trip. The case with a trial-cast film running
    // ends differently and is covered in CornJoined.
    t.world->return_to_port();
    EXPECT_EQ(t.voyage(), "active") << "with no film running the trip goes on";
    t.valid("after the return to port");
}

// --- notice and objective ---------------------------------------------------------------------

TEST(VolumeTwoTrip, DeliveryAfterTheEndedTripCompletesTheVolume) {
    Trip t;
    t.take_order();
    ASSERT_TRUE(t.v->start_trip(false));
    t.at_water();
    t.cast(t.centre);
    t.reel_in();
    t.home();
    t.v->finish_trip();
    ASSERT_EQ(t.voyage(), "ended");
    // An ended voyage is half of it. The volume is complete only when the order has been settled
    // or cancelled too.
    EXPECT_FALSE(t.v->complete());
    EXPECT_EQ(t.v->goal(), "航程已结束 · 到vu处处理鱼单");
    // Lin takes two fish.
    t.world->voyage.hold = json::array({t.anthias(30.0), t.anthias(31.0)});
    eng::Node3D* lin = t.world->resident(VolumeTwo::LIN);
    ASSERT_NE(lin, nullptr);
    // The boat is put 3 m from the resident so that the talk takes place within reach. Then the
    // talk, the quote for two fish and the delivery have to follow in that order.
    t.place_boat(lin->global_position() + glm::vec3(3, 0, 0));
    t.v->open_talk(VolumeTwo::LIN);
    ASSERT_TRUE(t.v->quote(2));
    ASSERT_TRUE(t.v->deliver());
    EXPECT_TRUE(t.v->complete());
    EXPECT_EQ(t.v->pages.selected, 5);
    EXPECT_EQ(t.v->notice_caption->text(), "✓ 这一趟已完成\n鱼单与航程均已收好 · 查看记录");
    EXPECT_DOUBLE_EQ(t.v->notice_time, VolumeTwo::NOTICE_SECONDS);
    EXPECT_FALSE(t.v->tracked());
    // Once complete, the volume drops out of tracking and gives no destination, leaving the
    // next-step card free for other goals.
    EXPECT_TRUE(t.v->destination().is_null());
    t.valid("complete");
}

TEST(VolumeTwoTrip, ObjectiveFollowsTheStepOfTheVolume) {
    Trip t;
    EXPECT_TRUE(t.v->destination().is_null()) << "untracked while the order is new";
    t.take_order();
    // This local lambda hides nothing of the fixture, whose own centre is still reached as
    // t.centre. It takes x and z from the json and flattens the height.
    auto centre = [](const json& d) { return glm::vec3(d["center"][0].get<float>(), 0.0f, d["center"][2].get<float>()); };
    // A tenth of a metre of slack absorbs the rounding of positions that have been through json.
    auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 0.1f; };
    json d = t.v->destination();
    EXPECT_EQ(d["title"], "选择独航，或约老玉米各开一条船同行");
    EXPECT_TRUE(near(centre(d), game::home_island::BERTH));
    ASSERT_TRUE(t.v->start_trip(false));
    // Still at the berth it left from, a new trip could end at once, but names its first goal.
    ASSERT_TRUE(t.v->can_end());
    // can_end() holds at this moment too, so the objective must look at whether a cast has been
    // made before it offers to close the trip.
    d = t.v->destination();
    EXPECT_EQ(d["title"], "到标记水域亲自试钓");
    EXPECT_TRUE(d["water"].get<bool>());
    t.at_water();
    d = t.v->destination();
    EXPECT_EQ(d["title"], "到标记水域亲自试钓");
    EXPECT_TRUE(d["water"].get<bool>());
    EXPECT_EQ(d["fish"], "桃霞花鲈");
    EXPECT_EQ(d["radius"], 24);
    EXPECT_TRUE(near(centre(d), t.centre));
    // One counting cast is what moves the objective on from trying the water.
    t.cast(t.centre);
    t.reel_in();
    d = t.v->destination();
    EXPECT_EQ(d["title"], "继续同钓、单独试竿，或商量返航");
    EXPECT_FALSE(d["water"].get<bool>());
    // Two fish aboard: Lin comes first.
    t.world->voyage.hold = json::array({t.anthias(), t.anthias()});
    // Two fish in the hold outrank the running trip. The hold is emptied again afterwards, or
    // delivery would go on masking the later steps.
    d = t.v->destination();
    EXPECT_EQ(d["title"], "鱼已备齐 · 找vu交付");
    EXPECT_EQ(d["resident"], VolumeTwo::LIN);
    EXPECT_TRUE(d["ready"].get<bool>());
    EXPECT_EQ(d["icon"], "coin");
    t.world->voyage.hold = json::array();
    // Still at a shop berth the trip can be closed where the boat lies.
    t.at_shop(2);
    d = t.v->destination();
    EXPECT_EQ(d["title"], "航程可收尾 · 整理本趟记录");
    // The goal is the boat's own position and not the home berth, because the trip may be closed
    // right here.
    EXPECT_TRUE(near(centre(d), t.world->boat_position()));
    EXPECT_EQ(d["icon"], "book");
}

// --- the diary pages ----------------------------------------------------------------------------

TEST(VolumeTwoDiary, ChaptersOpenOneByOneAsTheRecordAdvances) {
    Trip t;
    game::VolumeDiaryPages& p = t.v->pages;
    // Each row changes the record left by the row before it and does not start afresh, so the rows
    // must stay in this order.
    struct Row {
        const char* what;
        std::function<void(Trip&)> set;
        int current;
        std::vector<std::string> statuses;  // of chapters 0..5
    };
    const std::vector<Row> rows = {
        {"fresh", [](Trip&) {}, 0, {"未接取", "未解锁", "未解锁", "未解锁", "未解锁", "未解锁"}},
        {"order taken", [](Trip& x) { x.take_order(); }, 1, {"已完成", "待出航", "未解锁", "未解锁", "未解锁", "未解锁"}},
        {"sailing", [](Trip& x) { x.st()["voyage"] = "active"; }, 2,
         {"已完成", "已完成", "待试钓", "未解锁", "未解锁", "未解锁"}},
        {"cast", [](Trip& x) { x.st()["casts"] = 1; }, 3, {"已完成", "已完成", "已完成", "可返航", "未解锁", "未解锁"}},
        {"two fish held", [](Trip& x) { x.st()["voyage"] = "returning"; x.world->voyage.hold = json::array({x.anthias(), x.anthias()}); }, 4,
         {"已完成", "已完成", "已完成", "已完成", "可交付", "未解锁"}},
        {"cancelled", [](Trip& x) { x.st()["order"] = "cancelled"; }, 5,
         {"已完成", "已完成", "已完成", "已完成", "已撤单", "可收尾"}},
    };
    // An aborted trip without a cast undoes the second chapter again.
    for (const Row& r : rows) {
        // The changes add up: by the row with two fish, for instance, the order is pending, one
        // cast is counted and the voyage is returning. Cancelling then alters the status of the
        // fifth chapter although the fish are still held.
        r.set(t);
        EXPECT_EQ(p.current_chapter(), r.current) << r.what;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(p.chapter_status(i), r.statuses[size_t(i)]) << r.what << " chapter " << i;
    }
    // The last chapter needs the voyage over as well as the order closed. With nothing left to do,
    // the current chapter rests on the last index instead of running past it.
    t.st()["departed"] = true;
    t.st()["voyage"] = "ended";
    EXPECT_TRUE(p.chapter_done(5));
    EXPECT_EQ(p.current_chapter(), 5) << "all done";

    Trip u;
    u.take_order();
    u.st()["voyage"] = "aborted";
    EXPECT_FALSE(u.v->pages.chapter_done(1));
    EXPECT_FALSE(u.v->pages.chapter_unlocked(2));
    u.st()["casts"] = 1;  // a cast before the abort keeps the second chapter done
    EXPECT_TRUE(u.v->pages.chapter_done(1));

    // Before the volume opens nothing is unlocked and the reason names the dinner.
    u.world->voyage.story["chapter"] = 7;
    EXPECT_FALSE(u.v->pages.chapter_unlocked(0));
    EXPECT_EQ(u.v->pages.chapter_status(0), "未解锁");
    EXPECT_EQ(u.v->pages.lock_reason(3), "先完成「潮声里的旧约」家园聚餐。");
    u.world->voyage.story["chapter"] = 8;
    // The cast is taken back because it would keep the second chapter done. With it gone, asking
    // about the fifth page names the earliest gap, index 1, shown to the reader as chapter 2.
    u.st()["casts"] = 0;
    EXPECT_EQ(u.v->pages.lock_reason(4), "先完成第 2 章「" + std::string(DT::TITLES[1]) + "」\n选择独航或邀请老玉米，正式开始这趟航程。");
}

TEST(VolumeTwoDiary, BookShowsTheVolumesPagesNumberedFromOne) {
    Trip t;
    t.open_book();
    EXPECT_TRUE(t.book->volume_page);
    // With a fresh order only the first chapter is unlocked, so the directory holds one entry and
    // not six greyed ones.
    EXPECT_EQ(t.directory(), std::vector<std::string>{"1  " + std::string(DT::TITLES[0])});
    auto* first = dynamic_cast<eng::Button*>(t.book->chapter_list->find_child("VolumeChapter_0", false));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tooltip_text(), "当前可进行的章节");
    EXPECT_EQ(t.book->category_label->text(), "旧约 · 这一趟算我的 · 第1章");
    EXPECT_EQ(t.book->section_title->text(), "未接取");
    EXPECT_EQ(t.book->balance->text(), "后续主线 · 未接取");
    EXPECT_EQ(t.actions().front(), "和vu商量");
    // The group folds to its title alone.
    auto* group = dynamic_cast<eng::Button*>(t.book->chapter_list->find_child("MainContinuationTitle", false));
    ASSERT_NE(group, nullptr);
    // Folding is a state of the pages and not of this button. The title is looked up again by name
    // afterwards, so the check does not depend on the old button surviving the press.
    group->press();
    EXPECT_TRUE(t.directory().empty());
    EXPECT_EQ(dynamic_cast<eng::Button*>(t.book->chapter_list->find_child("MainContinuationTitle", false))->text(),
              "▸ 这一趟算我的");
    t.v->pages.collapsed = false;

    // Settled before sailing: the fifth page is locked but still shows the receipt.
    t.st()["order"] = "one";
    // The receipt and the payment are filled in together with the order's state, so that the
    // record passes the validator like one settled by a real delivery.
    t.st()["receipt"] = json::array({t.anthias()});
    t.st()["paid"] = 25;
    t.valid("settled from stock");
    t.v->open_receipt();
    t.step(1.0);
    EXPECT_EQ(t.book->balance->text(), "鱼单已结清 · 航程未完成");
    EXPECT_EQ(t.book->section_title->text(), "未解锁");
    EXPECT_EQ(t.book->heading->text(), std::string(DT::TITLES[4]));
    // The receipt is looked for by name or by type, since it is a control of its own and its text
    // would not turn up in page_text().
    bool paper = false;
    for (const auto& c : t.book->content->children()) paper = paper || c->name() == "VolumeReceipt" ||
                                                              dynamic_cast<game::VolumeReceipt*>(c.get()) != nullptr;
    EXPECT_TRUE(paper) << "the locked fifth page keeps the paid receipt";
    ASSERT_FALSE(t.actions().empty());
    EXPECT_EQ(t.actions().front(), "前往第 2 章");
    // The main button of a locked page leads to the chapter that blocks it. The wait gives the
    // page time to turn before its buttons are read.
    t.book->primary->press();
    t.step(1.5);
    EXPECT_EQ(t.v->pages.selected, 1);
    EXPECT_TRUE(contains(t.actions(), "约老玉米同行"));
    EXPECT_TRUE(contains(t.actions(), "独自出航"));
    EXPECT_EQ(t.directory().size(), 2u);
    EXPECT_EQ(t.directory()[1], "2  " + std::string(DT::TITLES[1]));
}

TEST(VolumeTwoDiary, FinishedVolumeShowsEveryChapterDoneAndTheOldNoteOpen) {
    Trip t;
    t.st()["order"] = "cancelled";
    // The request is stored in the record as well, since a closed order is checked together with
    // what was asked for.
    t.st()["request"] = t.v->request();
    t.st()["voyage"] = "ended";
    t.st()["departed"] = true;
    t.st()["casts"] = 2;
    t.valid("finished");
    // Chosen before the book is opened, so it opens on the sixth page directly.
    t.v->pages.selected = 5;
    t.open_book();
    EXPECT_EQ(t.book->balance->text(), "航海回忆");
    EXPECT_EQ(t.directory().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        auto* b = dynamic_cast<eng::Button*>(t.book->chapter_list->find_child("VolumeChapter_" + std::to_string(i), false));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->tooltip_text(), "已完成 · 可回顾") << i;
        // The first character is enough for the number, as there are six pages and each number has
        // one digit.
        EXPECT_EQ(b->text().substr(0, 1), std::to_string(i + 1)) << "pages are numbered 1 to 6";
    }
    EXPECT_EQ(t.book->category_label->text(), "旧约 · 这一趟算我的 · 第6章");
    EXPECT_FALSE(t.book->subtitle->is_visible());
    EXPECT_EQ(t.book->section_title->text(), "");
    const std::string text = t.page_text();
    EXPECT_NE(text.find("爷爷的旧笔记"), std::string::npos);
    EXPECT_NE(text.find(std::string(DT::OLD_LINE)), std::string::npos);
    EXPECT_EQ(t.book->content->find_child("OldNoteToggle", false), nullptr) << "open for good, no toggle";
    // The fifth page of a cancelled order.
    t.v->pages.browse(*t.book, 4);
    t.step(1.5);
    EXPECT_EQ(t.actions().front(), "收好存根");
    EXPECT_FALSE(t.book->subtitle->is_visible());
}

TEST(VolumeTwoDiary, PendingOrderWithTwoFishShowsWhatIsReady) {
    Trip t;
    t.take_order();
    t.st()["voyage"] = "returning";
    t.st()["casts"] = 1;
    t.st()["departed"] = true;
    // Two ordinary fish and a shiny one are held, so the page has to find the order ready with an
    // extra fish lying beside the pair.
    t.world->voyage.hold = json::array({t.anthias(), t.anthias(), t.anthias(25.0, true)});
    t.v->pages.selected = 4;
    // The boat is put at the order water itself, yet the button for marking the spot must be gone,
    // because two suitable fish are already aboard.
    t.place_boat(t.centre);
    t.open_book();
    EXPECT_EQ(t.book->section_title->text(), "可交付");
    EXPECT_EQ(t.actions().front(), "交鱼领款");
    EXPECT_FALSE(contains(t.actions(), "标记准确钓点"));
    // The sixth page's old note folds until opened; the first unfolding is kept.
    t.st()["order"] = "cancelled";
    t.world->voyage.hold = json::array();
    // The record was changed behind the open book, which is why it has to be rebuilt before the
    // next page is chosen.
    t.book->rebuild();
    t.v->pages.browse(*t.book, 5);
    t.step(1.5);
    auto* toggle = dynamic_cast<eng::Button*>(t.book->content->find_child("OldNoteToggle", false));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), "▸ 爷爷的旧笔记");
    toggle->press();
    // Unfolding the note is written into the record, so it outlasts this view of the page.
    EXPECT_TRUE(t.st()["old_page"].get<bool>());
    EXPECT_NE(t.page_text().find(std::string(DT::OLD_LINE_UNDATED)), std::string::npos);
    t.valid("old page opened");
}

TEST(VolumeTwoDiary, PageTextsStayWithinTheirLengths) {
    for (std::string_view title : DT::TITLES) {
        // Lengths are counted in characters and not in bytes. A common Chinese character takes
        // three bytes in UTF-8, so size() would report about three times the length.
        EXPECT_GE(eng::utf8_length(title), DT::TITLE_MIN) << title;
        EXPECT_LE(eng::utf8_length(title), DT::TITLE_MAX) << title;
    }
    // This list is kept by hand: a new page text is not checked until it is added here.
    const std::vector<std::string_view> page = {
        DT::FIRST_TALK[0], DT::FIRST_TALK[1], DT::PAPER_CLIPPED, DT::ASK_CORN, DT::TWO_BOATS, DT::CORN_TRIAL,
        DT::LAST_CAST_QUESTION, DT::ANSWER_WAIT, DT::ANSWER_LEAVE, DT::ANSWER_CONTINUE, DT::ANSWER_NONE,
        DT::RETURN_QUESTION[0], DT::RETURN_QUESTION[1], DT::RETURN_QUESTION[2], DT::RETURN_QUESTION[3],
        DT::FAREWELL_BERTHED, DT::FAREWELL_SETTLED, DT::FAREWELL_CANCELLED, DT::FAREWELL_OPEN, DT::FAREWELL_CLOSE,
        DT::BAIT_WAIT, DT::BAIT_LEAVE, DT::BAIT_CONTINUE, DT::OLD_LINE, DT::OLD_LINE_ASKED[0], DT::OLD_LINE_ASKED[1],
        DT::OLD_LINE_UNDATED};
    for (std::string_view s : page) {
        EXPECT_FALSE(s.empty());
        EXPECT_LE(eng::utf8_length(s), DT::PAGE_LINE_CHARS) << s;
    }
    // Spoken lines have a limit of their own and are therefore checked apart from the page texts.
    for (std::string_view s : {DT::CORN_ASKS_ORDER_FISH, DT::CORN_ASKS_OTHER_FISH, DT::CORN_ON_KEPT,
                               DT::CORN_ON_RELEASED, DT::CORN_ON_BREAM, DT::CORN_ORDER_FULL, DT::CORN_ORDER_ONE_MORE})
        EXPECT_LE(eng::utf8_length(s), DT::SPEECH_CHARS) << s;
    EXPECT_EQ(std::string(DT::OLD_LINE).rfind("「", 0), 0u) << "the grandfather's line stands in corner brackets";
    for (std::string_view s : {game::VolumeTwoTexts::ABOARD_HOMEWARD, game::VolumeTwoTexts::ABOARD_OUTWARD})
        EXPECT_LE(eng::utf8_length(s), game::QuestPanel::PAGE_CHARS) << s;
}

// --- the invitation --------------------------------------------------------------------------------

TEST(VolumeTwoTrip, InvitationOffersWatchingOnlyWhenTheTripCanStart) {
    for (const bool short_of_food : {false, true}) {
        Trip t;
        t.take_order();
        t.plenty();
        // Everything else stays full, so half a unit of food is the one shortage, and it falls
        // below what the estimate asks for.
        if (short_of_food) t.world->voyage.hunger = 0.5;
        t.v->open_talk(VolumeTwo::CORN);
        ASSERT_TRUE(t.v->talking());
        auto* router = t.world->component<game::ConversationRouter>();
        game::QuestPanel* panel = router->panel;
        // The opening lines are stepped through while a continue button is offered, at most six
        // times. The loop after it brings the talk to the page with the invitation.
        for (int i = 0; i < 6 && panel->actions->find_child("继续", false); ++i) t.v->next_line();
        while (t.v->page < 3) t.v->next_line();
        std::vector<eng::Button*> buttons;
        for (const auto& c : panel->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get())) buttons.push_back(b);
        ASSERT_GE(buttons.size(), 2u);
        EXPECT_EQ(buttons[0]->text(), "各开一条船 · 一起去钓鱼");
        // The invitation stays visible but greyed when supplies are short, whereas the offer to
        // come and watch is left out altogether. Sailing alone is listed in both runs.
        EXPECT_EQ(buttons[0]->disabled(), short_of_food);
        EXPECT_EQ(buttons[1]->text(), "这趟独航");
        EXPECT_EQ(panel->has_topic("只同行看看海 · 不下竿"), !short_of_food);
        // The joined condition is compared with short_of_food, so the test fails both when the
        // warning is missing and when it appears without need.
        EXPECT_EQ(panel->message->is_visible() && panel->message->text() == "先补足燃料、食物、饮水并修好船",
                  short_of_food);
        if (!short_of_food) {
            buttons[0]->press();
            EXPECT_TRUE(t.v->aboard());
            EXPECT_FALSE(router->panel_open());
            t.valid("invited");
        }
    }
}

}  // namespace

namespace {

// --- Corn's boat, his figure aboard and the trip together -------------------------------------

eng::Node3D* dock_corn(game::World& w) {
    // Corn's figure on the dock is taken to be the first child of the residents' group. The result
    // is null if the group is missing or empty, so callers assert it before use.
    return w.residents_group && w.residents_group->child_count() ? dynamic_cast<eng::Node3D*>(w.residents_group->child(0))
                                                                 : nullptr;
}

// Climbs the parents until it meets the ancestor or runs out. A node counts as carried by itself,
// and a null node gives false.
bool carried_by(const eng::Node* node, const eng::Node* ancestor) {
    for (const eng::Node* n = node; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

TEST(CornJoined, StartingWithCornPutsHisBoatOutWithHimAboardAndTheFilmHoldsTheWorldUntilARescueCutsIt) {
    Trip t;
    t.take_order();
    t.plenty();
    game::CornHelmsman& helm = *t.v->helm;
    ASSERT_FALSE(helm.boat->visible());
    ASSERT_TRUE(t.v->start_trip(true));
    t.step(0.5);
    EXPECT_TRUE(helm.boat->visible());
    EXPECT_TRUE(helm.active);
    // The view gives the test access to the figure on deck, which belongs to the companion and
    // hangs in the scene under the boat's visual.
    const game::CornCompanionView view(*t.v->companion);
    ASSERT_NE(view.deck(), nullptr);
    EXPECT_TRUE(carried_by(view.deck(), helm.visual)) << "his figure rides his own boat";
    EXPECT_TRUE(view.deck()->is_visible_in_tree());
    ASSERT_NE(dock_corn(*t.world), nullptr);
    // The figure on the dock is hidden while the one on deck shows, so that he is not seen in two
    // places.
    EXPECT_FALSE(dock_corn(*t.world)->visible());
    // He sets off from his own berth, beside the home one.
    EXPECT_LT(glm::distance(t.v->helm->boat->position(), game::CornHelmsman::BERTH), 12.0f);

    auto* trade = t.world->component<game::SeaTrade>();
    auto* guide = t.world->component<game::TaskGuidance>();
    ASSERT_NE(trade, nullptr);
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->next_card->is_visible_in_tree()) << "the card leads to the order water";
    // Starts his trial-cast film. While it runs, other parts of the game must see the world as
    // busy, and his boat must hold its place.
    t.v->companion->cast_line(false);
    t.step(1.0);
    EXPECT_TRUE(trade->is_busy()) << "the film holds the world like a panel";
    EXPECT_FALSE(guide->next_card->is_visible_in_tree()) << "no next-step card over the film";
    // Copied by value, so the position a second later can be compared with it. One millimetre is
    // allowed for rounding.
    const glm::vec3 held = helm.boat->position();
    t.step(1.0);
    EXPECT_LT(glm::distance(helm.boat->position(), held), 1e-3f) << "his boat waits out the film";

    // Cutting the film turns the trip home and stops his helmsman. The unfinished cast is not
    // counted for him, so npc_casts stays at zero.
    t.v->interrupt_view();
    EXPECT_FALSE(t.v->busy());
    EXPECT_EQ(t.voyage(), "returning");
    EXPECT_FALSE(helm.active);
    EXPECT_EQ(t.st().value("npc_casts", 0), 0);
    EXPECT_FALSE(trade->is_busy());
    t.valid("after the cut film");
}

TEST(CornJoined, ALoadPutsHisBoatBackFromTheRecordOrAwayWhenHeIsNotAlong) {
    struct Case {
        const char* name;
        bool companion;
        bool shown;
    } cases[] = {{"sailing along", true, true}, {"a trip alone", false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Trip t;
        t.take_order();
        t.plenty();
        // Both cases set out with Corn, and only afterwards does the record change. The solo case
        // therefore has to put away a boat that is already on the water.
        ASSERT_TRUE(t.v->start_trip(true));
        t.step(0.2);
        const glm::vec3 saved = t.centre + glm::vec3(12.0f, 0.0f, 0.0f);
        t.st()["corn_boat"] = VS::boat_pose(saved.x, saved.z, 0.5);
        t.st()["companion"] = k.companion;
        // Stands for a load: the session's live objects are set again from the record that was
        // just edited.
        t.v->reset_session();
        const game::CornHelmsman& helm = *t.v->helm;
        EXPECT_EQ(helm.boat->visible(), k.shown);
        EXPECT_EQ(helm.active, k.shown);
        EXPECT_EQ(game::CornCompanionView(*t.v->companion).deck()->visible(), k.shown);
        if (k.shown) {
            EXPECT_LT(glm::distance(helm.boat->position(), saved), 1e-3f);
            EXPECT_NEAR(helm.boat->rotation().y, 0.5f, 1e-4f);
        }
        // The dock figure is checked after some frames have run, whereas his boat and the figure
        // on deck must be right as soon as reset_session() returns.
        t.step(0.2);
        ASSERT_NE(dock_corn(*t.world), nullptr);
        EXPECT_EQ(dock_corn(*t.world)->visible(), !k.shown);
    }
}

// Corn's trial cast waits for his boat to lie still; the grey button says so.
TEST(VolumeTwoDiary, TheTrialCastButtonSaysWhatItWaitsFor) {
    Trip t;
    t.cast_beside_corn();
    t.v->pages.selected = 2;
    // The button is searched for anew at each use, because rebuild() may replace the page's
    // buttons and a kept pointer could go stale.
    auto watch = [&t]() -> eng::Button* {
        for (const auto& c : t.book->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->text() == "看老玉米试竿") return b;
        return nullptr;
    };
    t.v->helm->settled = false;
    t.open_book();
    // Opening the book runs frames in which the helmsman may settle the boat by himself. The flag
    // is cleared again right before the rebuild, so the page is drawn for a boat still moving.
    t.v->helm->settled = false;
    t.book->rebuild();
    ASSERT_NE(watch(), nullptr);
    EXPECT_TRUE(watch()->disabled());
    EXPECT_EQ(watch()->tooltip_text(), "等老玉米靠稳");
    EXPECT_NE(t.page_text().find("等老玉米靠稳"), std::string::npos) << t.page_text();
    t.v->helm->settled = true;
    t.book->rebuild();
    ASSERT_NE(watch(), nullptr);
    EXPECT_FALSE(watch()->disabled());
    // Once he lies still, the waiting text must leave the page too, and not just the button's
    // tooltip.
    EXPECT_EQ(t.page_text().find("等老玉米靠稳"), std::string::npos);
}

}  // namespace
