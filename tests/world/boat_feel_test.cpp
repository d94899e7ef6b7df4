// The boat's feel with real nodes and real collision bodies: contact classification, damage
// and bounce, the hull feedback, the camera shake, the impact and engine sound, smoke and wake.
#include <gtest/gtest.h>

#include <cmath>

#include "boat_feel_fixture.h"
#include "data/boat_catalog.h"
#include "engine/audio/audio_player.h"
#include "engine/input/keys.h"
#include "engine/audio/audio_stream.h"
#include "engine/scene/particles3d.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "world/boat_collision.h"
#include "world/boat_exhaust.h"
#include "world/hull_feedback.h"
#include "world/impact_sound.h"
#include "world/stern_wake.h"

namespace {

using feel_test::FeelRig;
using game::BoatExhaust;
using game::BoatImpactAudio;
using game::HullFeedback;
using game::ImpactHandler;
using game::SternWake;

// One frame at 60 a second. The tests step components by hand with it, so a wait in seconds
// becomes a count of steps: 0.3 s is 18 of them.
constexpr double DT = 1.0 / 60.0;

// --- classification ------------------------------------------------------------------------

TEST(BoatCollision, ContactKindAndMaterialFromNamesAndTags) {
    FeelRig rig;
    game::World& w = *rig.world;
    struct Case {
        const char* parent;  // "" = straight under the world root
        const char* name;
        const char* kind_tag;
        const char* material_tag;
        const char* kind;
        const char* material;
    };
    // A kind tag goes before the name, the name's words come next, a parent's name can fill in,
    // and with nothing to go on the kind is shore. The material is looked up on its own and falls
    // back on the kind's default. "Timber yard" over "Wall" shows both at once: the wall gives
    // structure, the parent gives wood in place of the structure's stone.
    const Case cases[] = {
        {"", "Pier plank east", "", "", "dock", "wood"},
        {"", "Pier wall", "", "", "dock", "wood"},  // dock row wins; no material word
        {"", "Warehouse", "", "", "structure", "stone"},
        {"", "Iron ridge", "", "", "rock", "metal"},  // kind and material apart
        {"Basalt stack", "Mesh", "", "", "rock", "stone"},  // from the parent, kind default
        {"", "HEADLAND CLIFF", "", "", "rock", "stone"},
        {"", "礁石", "", "", "rock", "stone"},
        {"", "Sand spit", "", "", "shore", "sand"},
        {"", "Thing", "", "", "shore", "sand"},
        {"", "Tall building", "dock", "", "dock", "wood"},  // the tag before the name
        {"", "Low platform", "structure", "", "structure", "stone"},
        {"", "Steel hut", "", "glass", "shore", "metal"},  // an unknown material tag ignored
        {"", "Brick hut", "", "metal", "shore", "metal"},
        {"Timber yard", "Wall", "", "", "structure", "wood"},
        {"", "Float", "buoy", "", "buoy", "sand"},  // a kind from a tag defaults to sand
    };
    for (const Case& c : cases) {
        // The rows share one world, so each node made here stays beside those of the earlier rows.
        // A row with a parent name gets a new holder of its own.
        eng::Node3D* holder = &w;
        if (*c.parent) holder = w.add_child<eng::Node3D>(c.parent);
        auto* n = holder->add_child<eng::Node3D>(c.name);
        // A tag is set only when the row has one, so the other rows test a node without the meta
        // entry and not one holding an empty string.
        if (*c.kind_tag) n->set_meta("impact_kind", std::string(c.kind_tag));
        if (*c.material_tag) n->set_meta("impact_material", std::string(c.material_tag));
        EXPECT_EQ(ImpactHandler::contact_kind(w, n), c.kind) << c.name;
        EXPECT_EQ(ImpactHandler::contact_material(w, n), c.material) << c.name;
    }
    // A contact without a collider is a valid input: it reads as water with the material sand.
    // Several tests below pass nullptr to remember_contact and rely on that being accepted.
    EXPECT_EQ(ImpactHandler::contact_kind(w, nullptr), "water");
    EXPECT_EQ(ImpactHandler::contact_material(w, nullptr), "sand");
}

// The handler is given functions that return the landmark nodes, and contact_kind finds them
// through the world it is passed. A node below a landmark takes that landmark's kind, unless its
// own name already gives one, as "Rock beam" does under the lighthouses.
TEST(BoatCollision, LandmarksOfOtherFoldersGiveShipStructureAndDock) {
    FeelRig rig;
    game::World& w = *rig.world;
    auto* merchant = w.add_child<eng::Node3D>("MerchantBody");
    auto* hull = merchant->add_child<eng::Node3D>("Hull");
    auto* lights = w.add_child<eng::Node3D>("Lighthouses");
    auto* lamp = lights->add_child<eng::Node3D>("Lamp");
    auto* post = w.add_child<eng::Node3D>("TradePost");
    auto* deck = post->add_child<eng::Node3D>("Deck");
    auto* beam = lights->add_child<eng::Node3D>("Rock beam");
    // The lambdas copy the node pointers and do not own the nodes. They hold good for as long as
    // the world keeps these children.
    w.component<game::ImpactHandler>()->landmarks.merchant_body = [=] { return merchant; };
    w.component<game::ImpactHandler>()->landmarks.lighthouses = [=] { return lights; };
    w.component<game::ImpactHandler>()->landmarks.trade_posts = [=] { return std::vector<const eng::Node*>{post}; };
    EXPECT_EQ(ImpactHandler::contact_kind(w, hull), "ship");
    EXPECT_EQ(ImpactHandler::contact_material(w, hull), "metal");
    EXPECT_EQ(ImpactHandler::contact_kind(w, lamp), "structure");
    EXPECT_EQ(ImpactHandler::contact_kind(w, deck), "dock");
    EXPECT_EQ(ImpactHandler::contact_kind(w, beam), "rock") << "names before the holders";
}

// --- damage, reaction and bounce -------------------------------------------------------------

TEST(BoatCollision, DamageAndReactionBySpeed) {
    // The damaging rows fit 1.6 × (speed − 1), capped at 18: 5 m/s gives 6.4. Capacity lost is 30
    // % of the damage, here 1.92, and the bounce is 0.16 × speed up to 1.6 m/s. Strength fits
    // (speed − 0.2) / 11.8 up to 1, so 5 m/s gives 0.407, and the time of weak drive is 0.08 s
    // plus 0.12 s × strength, about 0.129 s.
    struct Case {
        double speed, damage, capacity_lost, strength, bounce, weak;
    };
    // The first two rows stand on either side of the damage threshold. At 1.19 there is no damage,
    // bounce or weak drive, yet the reaction still has strength 0.084, so a soft touch is felt
    // without costing hull.
    const Case cases[] = {
        {1.19, 0.0, 0.0, 0.084, 0.0, 0.0},      {1.2, 0.32, 0.096, 0.085, 0.192, 0.090},
        {3.0, 3.2, 0.96, 0.237, 0.48, 0.109},   {5.0, 6.4, 1.92, 0.407, 0.8, 0.129},
        {8.0, 11.2, 3.36, 0.661, 1.28, 0.159},  {12.25, 18.0, 5.4, 1.0, 1.6, 0.2},
        {30.0, 18.0, 5.4, 1.0, 1.6, 0.2},
    };
    for (const Case& c : cases) {
        // Each speed needs a new rig: the cooldown of the last hit would refuse the next one, and
        // the hull and its capacity would carry over.
        FeelRig rig;
        game::World& w = *rig.world;
        ImpactHandler& h = *w.component<game::ImpactHandler>();
        EXPECT_NEAR(ImpactHandler::damage_for_speed(c.speed), c.damage, 1e-9) << c.speed;
        // The contact has to be remembered before the damage is applied, because apply_damage
        // takes the direction of the bounce from it. With the normal along +x the bounce shows up
        // in velocity.x.
        h.remember_contact(w, nullptr, {0, 0, 0}, {1, 0, 0}, {-float(c.speed), 0, 0});
        // With the boat at rest, what velocity.x holds after the hit is the bounce alone.
        w.boat->velocity = glm::vec3(0.0f);
        EXPECT_NEAR(h.apply_damage(w, c.speed), c.damage, 1e-9) << c.speed;
        EXPECT_NEAR(w.voyage.hull, 100.0 - c.damage, 1e-9) << c.speed;
        EXPECT_NEAR(w.voyage.hull_damage, c.capacity_lost, 1e-9) << c.speed;
        EXPECT_NEAR(h.reaction_strength, c.strength, 1e-3) << c.speed;
        EXPECT_NEAR(w.boat->velocity.x, c.bounce, 1e-5) << c.speed;
        EXPECT_NEAR(h.drive_recovery, c.weak, 1e-3) << c.speed;
        // The drive factor has two values here: 0.15 while drive_recovery is still running and 1.0
        // otherwise. It does not depend on how hard the hit was.
        EXPECT_DOUBLE_EQ(h.drive_factor(), c.weak > 0.0 ? 0.15 : 1.0);
        ASSERT_NE(w.component<game::HullFeedback>(), nullptr);
        EXPECT_NEAR(w.component<game::HullFeedback>()->impact_strength, c.strength, 1e-3) << "the recoil starts";
        EXPECT_DOUBLE_EQ(w.component<game::HullFeedback>()->impact_age, 0.0);
    }
}

TEST(BoatCollision, HitAtFiveMetresASecondTellsTheHull) {
    FeelRig rig;
    game::World& w = *rig.world;
    w.component<game::ImpactHandler>()->remember_contact(w, nullptr, {}, {0, 0, 1}, {0, 0, -5});
    w.component<game::ImpactHandler>()->apply_damage(w, 5.0);
    EXPECT_NEAR(w.voyage.hull, 93.6, 1e-9);
    EXPECT_NEAR(w.voyage.hull_damage, 1.92, 1e-9);
    // The maximum falls by the capacity lost, 100 − 1.92, while the hull itself falls by the full
    // 6.4.
    EXPECT_NEAR(w.voyage.hull_max, 98.08, 1e-9);
    ASSERT_NE(w.hud.event_label, nullptr);
    // The losses are printed to one decimal, but the hull and its maximum are cut to whole numbers
    // and not rounded: 93.6 reads 93, and 21.8 further down reads 21.
    EXPECT_EQ(w.hud.event_label->text(), "船体撞击 · 耐久 -6.4 · 上限 -1.9（93 / 98）");
    EXPECT_DOUBLE_EQ(w.hud.resource_bar("船体")->value(), w.voyage.hull);

    // At the capacity's floor a hit still costs hull, and the capacity drop reads 0.0.
    FeelRig floor;
    game::World& f = *floor.world;
    // A stored loss of 75 leaves a maximum of 25, the lowest it goes. The hull is then set to that
    // maximum, so the two start equal.
    f.restore_hull_damage(75.0);
    f.voyage.hull = 25.0;
    f.component<game::ImpactHandler>()->apply_damage(f, 3.0);
    EXPECT_NEAR(f.voyage.hull, 21.8, 1e-9);
    // A 3 m/s hit would take 0.96 off the capacity, but nothing is left to take. The message has
    // to report the loss that really happened, which is why it shows 0.0.
    EXPECT_DOUBLE_EQ(f.voyage.hull_max, 25.0);
    EXPECT_EQ(f.hud.event_label->text(), "船体撞击 · 耐久 -3.2 · 上限 -0.0（21 / 25）");
}

TEST(BoatCollision, CooldownBetweenDamagingHits) {
    FeelRig rig;
    game::World& w = *rig.world;
    ImpactHandler& h = *w.component<game::ImpactHandler>();
    // Only the handler is ticked here. The world's own steps do not run, so nothing but the
    // passing of time can change its cooldown.
    auto wait = [&](double seconds) {
        for (int i = 0; i < int(std::lround(seconds / DT)); ++i) h.tick(DT);
    };
    EXPECT_GT(h.apply_damage(w, 5.0), 0.0);
    wait(1.0);
    // A refused hit returns 0 and must not start the cooldown again. If it did, the hit 0.3 s
    // later would be refused as well, though 1.3 s have passed since the one that counted.
    EXPECT_DOUBLE_EQ(h.apply_damage(w, 5.0), 0.0) << "1.0 s later: still cooling down";
    wait(0.3);
    EXPECT_GT(h.apply_damage(w, 5.0), 0.0) << "1.3 s after the first";
}

TEST(BoatCollision, QuietEffectsStillShakeRecoilAndBounce) {
    FeelRig rig;
    game::World& w = *rig.world;
    // With the effects volume at zero the sound is the one part of the reaction that drops out.
    // The bounce of 0.8 m/s and the strength of 0.407 are those of the same hit with sound.
    rig.settings->values.set("sfx_volume", 0.0);
    w.component<game::ImpactHandler>()->remember_contact(w, nullptr, {}, {1, 0, 0}, {-5, 0, 0});
    w.boat->velocity = glm::vec3(0.0f);
    w.component<game::ImpactHandler>()->apply_damage(w, 5.0);
    ASSERT_NE(w.component<game::ImpactHandler>()->audio, nullptr);
    EXPECT_EQ(w.component<game::ImpactHandler>()->audio->plays, 0);
    EXPECT_NEAR(w.boat->velocity.x, 0.8f, 1e-5f);
    EXPECT_NEAR(w.component<game::ImpactHandler>()->reaction_strength, 0.407, 1e-3);
}

// The boat driven into real bodies through the world's collision move.
TEST(BoatCollision, RealMoveStopsSlidesAndRemembersTheStrongestContact) {
    FeelRig rig;
    game::World& w = *rig.world;
    // The pier's near face is at z = −9.5, half a metre in front of its centre.
    auto* pier = rig.wall({0, 0.5f, -10}, {6, 1.5f, 0.5f}, "Pier plank east");
    rig.place_boat({0, 0, 0});
    // The run starts without a remembered contact, so whatever last_contact holds after the loop
    // was put there by the moves.
    w.component<game::ImpactHandler>()->reset(w);
    // Head-on at 5 m/s: stopped at the pier face after 1.5 s, pressing on for 2.5 s more.
    for (int i = 0; i < 240; ++i) w.component<game::ImpactHandler>()->move(w, {0, 0, -5}, DT), w.component<game::ImpactHandler>()->tick(DT);
    // The 240 steps make 4 s. The boat touches after about 1.5 s, so the hits fall near 1.5, 2.7
    // and 3.9 s, and three times 1.92 gives the 5.76 of lost capacity checked below.
    ASSERT_FALSE(w.component<game::ImpactHandler>()->last_contact.empty);
    const game::ImpactContact& c = w.component<game::ImpactHandler>()->last_contact;
    EXPECT_EQ(c.kind, "dock");
    EXPECT_EQ(c.material, "wood");
    EXPECT_TRUE(c.has_collider);
    EXPECT_EQ(c.collider.get(), pier);
    EXPECT_NEAR(c.normal.z, 1.0f, 1e-3f);
    // The contact keeps the velocity the boat arrived with, not what was left once the pier had
    // stopped it. The damage depends on that speed, so it has to be remembered before the move
    // takes it away.
    EXPECT_NEAR(c.velocity.z, -5.0f, 1e-5f);
    // The hull reaches about 2 m ahead of the boat's centre, so with the face at −9.5 the centre
    // rests near −7.5. The limit works out at −7.6, leaving 0.1 m of slack.
    EXPECT_GT(w.boat->position().z, -10.0f + 0.5f + 2.0f - 0.1f) << "never inside the pier";
    // Pressing on without a break: one reaction, damage every 1.2 s (three hits).
    EXPECT_NEAR(w.voyage.hull_damage, 3 * 1.92, 1e-6);
    // Pressing on keeps renewing the contact, so the quiet time the sound needs before it rearms
    // does not build up, however long the boat leans on the pier.
    EXPECT_EQ(w.component<game::ImpactHandler>()->audio->contact_age < BoatImpactAudio::REARM_TIME, true);

    // Glancing along a wall keeps the motion along it.
    FeelRig slide;
    game::World& s = *slide.world;
    // The wall's face is at x = −3 and it runs 80 m along z, so the boat cannot slide past its end
    // in this step.
    slide.wall({-3.5f, 0.5f, 0}, {0.5f, 1.5f, 40}, "Harbor wall");
    slide.place_boat({0, 0, 0});
    // The step lasts ten frames, 1/6 s. Unhindered, the boat would travel 10 m across and 5 m
    // along, so reaching beyond z = −4 shows that nearly all of the motion along the wall was
    // kept.
    s.component<game::ImpactHandler>()->move(s, {-60, 0, -30}, DT * 10);
    EXPECT_LT(s.boat->position().z, -4.0f) << "slid along the wall";
    // The hull is a 16-point outline, so the contact normal is the wall's only to a hair: the
    // motion into the wall is taken away along that normal and the 1.6 m/s bounce added back.
    const glm::vec3 n = s.component<game::ImpactHandler>()->last_contact.normal;
    EXPECT_GT(n.x, 0.999f) << "the wall faces +x";
    // The expected velocity loses its part along the normal, is flattened to the water plane and
    // gains the bounce at its cap, since 60 m/s is far above the 10 m/s where the cap begins. For
    // a normal of exactly +x this gives (1.6, 0, −30).
    glm::vec3 expected = glm::vec3(-60, 0, -30) - n * glm::dot(glm::vec3(-60, 0, -30), n);
    expected.y = 0.0f;
    expected += glm::normalize(glm::vec3(n.x, 0.0f, n.z)) * 1.6f;
    EXPECT_NEAR(s.boat->velocity.x, expected.x, 1e-3f) << "only the bounce is left across the wall";
    // Along the wall only what the normal's tilt accounts for is lost (the slides of one step
    // may each see a slightly different normal).
    const float into_wall = std::abs(glm::dot(glm::vec3(-60, 0, -30), n));
    // The tolerance grows with the tilt of the normal. With n.z at 0.01 the roughly 60 m/s into
    // the wall and the 1.6 m/s bounce can shift z by about 0.62; with no tilt only 0.001 is
    // allowed.
    EXPECT_NEAR(s.boat->velocity.z, -30.0f, (into_wall + 1.6f) * std::abs(n.z) + 1e-3f);
    EXPECT_EQ(s.component<game::ImpactHandler>()->last_contact.kind, "structure");

    // A step with no velocity touches nothing and keeps the earlier contact.
    const glm::vec3 before = w.component<game::ImpactHandler>()->last_contact.point;
    w.component<game::ImpactHandler>()->move(w, {0, 0, 0}, DT);
    EXPECT_FALSE(w.component<game::ImpactHandler>()->last_contact.empty);
    EXPECT_EQ(w.component<game::ImpactHandler>()->last_contact.point, before);
    EXPECT_DOUBLE_EQ(w.component<game::ImpactHandler>()->last_damage, 0.0);
}

// The first knock must not build its player (and decode its clips) inside the physics step.
TEST(BoatCollision, KnockPlayerIsBuiltWithTheWorldNotAtTheFirstHit) {
    FeelRig rig;
    game::World& w = *rig.world;
    game::ImpactHandler* impact = w.component<game::ImpactHandler>();
    ASSERT_NE(impact->audio, nullptr);
    BoatImpactAudio* before = impact->audio;
    EXPECT_TRUE(before->is_inside_tree());
    impact->remember_contact(w, nullptr, {}, {1, 0, 0}, {-5, 0, 0});
    impact->apply_damage(w, 5.0);
    EXPECT_EQ(impact->audio, before) << "the same player plays the first hit";
    // The age of the last contact drops below the rearm time when a contact reaches the player, so
    // this shows that the hit went to this player and not merely that the pointer is unchanged.
    EXPECT_LT(before->contact_age, BoatImpactAudio::REARM_TIME) << "and heard it";
}

TEST(BoatCollision, ResetForgetsContactCooldownShakeAndRecoil) {
    FeelRig rig;
    game::World& w = *rig.world;
    w.component<game::ImpactHandler>()->remember_contact(w, nullptr, {}, {1, 0, 0}, {-5, 0, 0});
    w.component<game::ImpactHandler>()->apply_damage(w, 5.0);
    w.return_to_port();
    EXPECT_TRUE(w.component<game::ImpactHandler>()->last_contact.empty);
    EXPECT_DOUBLE_EQ(w.component<game::ImpactHandler>()->cooldown, 0.0);
    // The ages are put at 2.0 and not at 0, because an age of 0 means the instant of a hit.
    // Zeroing them here would start a new shake and recoil in port.
    EXPECT_DOUBLE_EQ(w.component<game::ImpactHandler>()->reaction_age, 2.0);
    EXPECT_DOUBLE_EQ(w.component<game::ImpactHandler>()->drive_recovery, 0.0);
    EXPECT_DOUBLE_EQ(w.component<game::HullFeedback>()->impact_age, 2.0);
    EXPECT_DOUBLE_EQ(w.component<game::HullFeedback>()->impact_strength, 0.0);
    // An age equal to the rearm time means the quiet time has already been served, so the first
    // knock after leaving port can be heard.
    EXPECT_DOUBLE_EQ(w.component<game::ImpactHandler>()->audio->contact_age, BoatImpactAudio::REARM_TIME);
}

// --- hull feedback -----------------------------------------------------------------------------

TEST(HullFeedback, ConditionFactorsAndColour) {
    struct Case {
        double ratio, severity, speed, fuel;
    };
    // Severity is (0.85 − ratio) / 0.85, and zero from 0.85 upward, so light wear costs nothing.
    // Speed fits 1 − 0.65 × severity and fuel 1 + 1.8 × severity: at a ratio of 0.35 the severity
    // is 0.588, the speed 0.618 and the fuel 2.059.
    const Case cases[] = {{1.0, 0, 1.0, 1.0},         {0.85, 0, 1.0, 1.0},
                          {0.7, 0.176, 0.885, 1.318}, {0.5, 0.412, 0.732, 1.741},
                          {0.35, 0.588, 0.618, 2.059}, {0.1, 0.882, 0.426, 2.588},
                          {0.0, 1.0, 0.35, 2.8}};
    for (const Case& c : cases) {
        EXPECT_NEAR(HullFeedback::severity(c.ratio), c.severity, 1e-3) << c.ratio;
        EXPECT_NEAR(HullFeedback::speed_factor(c.ratio), c.speed, 1e-3) << c.ratio;
        EXPECT_NEAR(HullFeedback::fuel_factor(c.ratio), c.fuel, 1e-3) << c.ratio;
    }
    EXPECT_EQ(HullFeedback::condition_color(0.7), eng::Color::hex("#96dfbb"));
    EXPECT_EQ(HullFeedback::condition_color(0.35), eng::Color::hex("#f1cf80"));
    EXPECT_EQ(HullFeedback::condition_color(0.0), eng::Color::hex("#f07868"));
}

TEST(HullFeedback, FloodedHullSinksListsAndLeaks) {
    FeelRig rig;
    HullFeedback& h = *rig.world->component<game::HullFeedback>();
    EXPECT_FALSE(h.aft_water->visible()) << "a sound hull holds no water";
    // The water rises over time towards the severity, (0.85 − 0.3) / 0.85 = 0.647. The 1200 steps
    // are 20 s, long enough for it to arrive within the tolerance.
    for (int i = 0; i < 1200; ++i) h.update_condition(0.3, DT);
    EXPECT_NEAR(h.flooding, 0.647, 1e-3);
    EXPECT_TRUE(h.aft_water->visible());
    EXPECT_TRUE(h.foredeck_water->visible());
    EXPECT_TRUE(h.foam_rings[0]->visible());
    for (eng::Particles3D* p : h.leak_sprays) {
        EXPECT_TRUE(p->emitting);
        EXPECT_EQ(p->amount, 21);
    }
    // Sway settled out: the mean pose sits 0.55 m lower with a list of 0.068 rad.
    eng::Node3D visual("V");
    // The sway is a function of motion_clock, so fixing the clock fixes its phase. At 0 the roll's
    // share of it is sin(1.0) × 0.035, about 0.029 rad, which the roll check below adds to the
    // list from the water.
    h.motion_clock = 0.0;
    // An age of 2.0 is the resting value, so no recoil mixes into the pose.
    h.impact_age = 2.0;
    h.apply_pose(&visual, 0.0, false);
    EXPECT_NEAR(visual.position().y, -0.85 * 0.647, 1e-3);
    EXPECT_NEAR(visual.rotation().z, std::sin(1.0) * 0.035 + 0.105 * 0.647, 1e-3);
    // The same pose however often it is asked for and whatever clock is passed.
    const glm::vec3 p1 = visual.position(), r1 = visual.rotation();
    // The comparison is exact, so the pose must be written afresh from the hull's state. Adding to
    // what the node already holds would sink it further on every call.
    h.apply_pose(&visual, 123.0, false);
    EXPECT_EQ(visual.position(), p1);
    EXPECT_EQ(visual.rotation(), r1);
}

// The hull's pictures and the bar's fill follow the hull each step, down and back up: a sound
// hull shows no water again, and the bar is green again.
TEST(HullFeedback, PicturesAndTheBarsFillFollowTheHullBothWays) {
    FeelRig rig;
    game::World& w = *rig.world;
    HullFeedback& h = *w.component<game::HullFeedback>();
    eng::ProgressBar* bar = w.hud.resource_bar("船体");
    ASSERT_NE(bar, nullptr);
    auto fill = [&] {
        // If the bar's fill is missing or not a flat box the cast gives null, and a default colour
        // is returned instead of reading through it.
        auto box = std::dynamic_pointer_cast<eng::StyleBoxFlat>(bar->get_theme_stylebox("fill"));
        return box ? box->bg_color : eng::Color();
    };
    auto steps = [&](int n) {
        // These steps go through the world, which works out the ratio from voyage.hull and
        // recolours the bar. Calling update_condition directly, as the repair below does, speaks
        // to the hull's own pictures.
        for (int i = 0; i < n; ++i) w.update_hull_feedback(DT);
    };
    const double full = w.voyage.hull_max;
    steps(5);
    EXPECT_EQ(fill(), HullFeedback::condition_color(1.0));
    EXPECT_FALSE(h.aft_water->visible());
    w.voyage.hull = 0.3 * full;
    steps(600);
    EXPECT_EQ(fill(), HullFeedback::condition_color(0.3));
    EXPECT_TRUE(h.aft_water->visible());
    EXPECT_TRUE(h.foam_rings[0]->visible());
    EXPECT_TRUE(h.leak_sprays[0]->emitting);
    w.voyage.hull = full;
    // The last argument makes the water jump to its target. With a time step of 0 a gradual change
    // would not move at all, and the hull would still be flooded on the next line.
    h.update_condition(1.0, 0.0, true);
    EXPECT_FALSE(h.aft_water->visible()) << "repaired at once";
    EXPECT_FALSE(h.foam_rings[0]->visible());
    EXPECT_FALSE(h.leak_sprays[0]->emitting);
    steps(5);
    EXPECT_EQ(fill(), HullFeedback::condition_color(1.0));
    EXPECT_FALSE(h.aft_water->visible());
    // Flooding the hull a second time shows that the instant repair leaves nothing switched off
    // for good.
    w.voyage.hull = 0.3 * full;
    steps(600);
    EXPECT_TRUE(h.aft_water->visible()) << "flooded again";
    EXPECT_EQ(fill(), HullFeedback::condition_color(0.3));
}

TEST(HullFeedback, RecoilPitchesForAHeadOnHitAndRollsForASideHit) {
    struct Case {
        glm::vec3 normal;
        bool pitches, rolls;
    };
    for (const Case& c : {Case{{0, 0, 1}, true, false}, Case{{1, 0, 0}, false, true}}) {
        HullFeedback h;
        eng::Node3D calm("Calm"), hit("Hit");
        // Both poses are taken at the same clock, so the sway is equal in them and their
        // difference is the recoil alone.
        h.motion_clock = 0.3;
        h.apply_pose(&calm, 0.0, false);
        h.impact(1.0, c.normal);
        // The age is pinned to a moment just after the hit, so the comparison does not depend on
        // any time step.
        h.impact_age = 0.01;
        h.apply_pose(&hit, 0.0, false);
        // The flag is compared with the outcome of the test, so each row also demands that the
        // other axis stays within 0.05 rad. A recoil on both axes would fail.
        EXPECT_EQ(std::abs(hit.rotation().x - calm.rotation().x) > 0.05f, c.pitches);
        EXPECT_EQ(std::abs(hit.rotation().z - calm.rotation().z) > 0.05f, c.rolls);
        EXPECT_LT(hit.position().y, calm.position().y - 0.05f) << "and lowers it";
    }
    // While fishing the pitch sways less; at rest it tends to 0.018 either way.
    HullFeedback h;
    eng::Node3D v("V");
    h.motion_clock = 3.14159265 / 3.0;  // sin(1.5 m) = 1
    h.apply_pose(&v, 0.0, true);
    EXPECT_NEAR(v.rotation().x, 0.006, 1e-4);
    // The rest weight fades out the sway: the clock still stands at the sine's peak, yet the pitch
    // goes to a fixed value.
    h.rest_weight = 1.0;
    h.apply_pose(&v, 0.0, false);
    EXPECT_NEAR(v.rotation().x, 0.018, 1e-4);
}

TEST(ImpactShake, CurvesByMaterialAndKind) {
    using game::impact_response::offset;
    // The arguments of offset are material, kind, age in seconds, strength, normal and shake
    // setting. With a unit normal along +x the push can be read straight from origin.x.
    const glm::vec3 n(1, 0, 0);
    // Nothing for water, for no shake, before or after the duration.
    EXPECT_TRUE(offset("stone", "water", 0.1, 1, n, 1).is_equal_approx({}, 0.0f));
    EXPECT_TRUE(offset("stone", "rock", 0.1, 1, n, 0).is_equal_approx({}, 0.0f));
    // The end of the shake is exclusive. Stone lasts 0.42 s: at 0.42 the offset is exactly
    // nothing, since the tolerance is zero, and at 0.41 it is still there.
    EXPECT_TRUE(offset("stone", "rock", 0.42, 1, n, 1).is_equal_approx({}, 0.0f));
    EXPECT_FALSE(offset("stone", "rock", 0.41, 1, n, 1).is_equal_approx({}, 0.0f));
    EXPECT_FALSE(offset("sand", "shore", 1.0, 1, n, 1).is_equal_approx({}, 0.0f));
    // The biggest push: stone at full strength at the instant, 0.3 m times the kind weight.
    struct Case {
        const char* kind;
        float push;
    };
    // Dividing by stone's 0.3 m gives the weight of each kind: 1 for rock and buoy, 1.1 for
    // structure, 0.85 for dock and 0.75 for shore.
    for (const Case& c : {Case{"rock", 0.3f}, Case{"structure", 0.33f}, Case{"dock", 0.255f},
                          Case{"shore", 0.225f}, Case{"buoy", 0.3f}})
        EXPECT_NEAR(offset("stone", c.kind, 0.0, 1, n, 1).origin.x, c.push, 1e-5f) << c.kind;
    // Sand builds up from nothing; wood is a thud, metal rings longest.
    EXPECT_NEAR(glm::length(offset("sand", "shore", 0.0, 1, n, 1).origin), 0.0f, 1e-6f);
    EXPECT_GT(glm::length(offset("sand", "shore", 0.07, 1, n, 1).origin), 0.02f);
    // The last factor, 0.85, is the weight of the dock kind, so the push is about 0.175 m.
    EXPECT_NEAR(offset("wood", "dock", 0.0, 1, n, 1).origin.x, 0.86f * 0.24f * 0.85f, 1e-5f);
    EXPECT_FALSE(offset("metal", "ship", 0.9, 1, n, 1).is_equal_approx({}, 0.0f));
    EXPECT_TRUE(offset("wood", "dock", 0.9, 1, n, 1).is_equal_approx({}, 0.0f));
    // Half the shake setting, half the push.
    EXPECT_NEAR(offset("stone", "rock", 0.0, 1, n, 0.5).origin.x, 0.15f, 1e-5f);
}

TEST(ImpactShake, CameraShakesOnTopOfItsPoseAndNeverAddsUp) {
    FeelRig rig;
    game::World& w = *rig.world;
    // Updating the camera with a time step of 0 keeps it from drifting after the boat, so any
    // change between the poses compared here comes from the shake.
    w.update_camera(0.0);
    const eng::Transform3D calm = w.camera->transform();
    // The contact needs a real collider here. A null one reads as water, and water gives no shake
    // at all.
    auto* rock = w.add_child<eng::Node3D>("Rock");
    w.component<game::ImpactHandler>()->remember_contact(w, rock, {}, {1, 0, 0}, {-5, 0, 0});
    w.component<game::ImpactHandler>()->apply_damage(w, 5.0);
    w.update_camera(0.0);
    const eng::Transform3D shaken = w.camera->transform();
    EXPECT_FALSE(shaken.is_equal_approx(calm, 1e-4f));
    w.update_camera(0.0);
    EXPECT_TRUE(w.camera->transform().is_equal_approx(shaken, 1e-5f));
    // Turning the shake off brings back the calm pose, which shows that the offset was laid over
    // the camera's pose and did not get into the state it follows from.
    rig.settings->values.set("shake", 0.0);
    w.update_camera(0.0);
    EXPECT_TRUE(w.camera->transform().is_equal_approx(calm, 1e-5f));
}

// --- impact sound ------------------------------------------------------------------------------

TEST(ImpactSound, GainAndPitchBySpeed) {
    struct Case {
        double speed, gain, pitch;
    };
    // The gain is 0 below 0.35 m/s, starts at 0.07 there and is full from 16 m/s. The pitch falls
    // in a straight line from 1.08 at rest to 0.91 at 16 m/s, so at 5 m/s it is 1.08 − 0.17 × 5 /
    // 16 = 1.027.
    const Case cases[] = {{0.34, 0.0, 1.0764}, {0.35, 0.07, 1.076}, {1.2, 0.175, 1.067},
                          {5.0, 0.444, 1.027}, {12.0, 0.815, 0.953}, {16.0, 1.0, 0.91},
                          {40.0, 1.0, 0.91}};
    for (const Case& c : cases) {
        EXPECT_NEAR(BoatImpactAudio::gain_for_speed(c.speed), c.gain, 1e-3) << c.speed;
        EXPECT_NEAR(BoatImpactAudio::pitch_for_speed(c.speed), c.pitch, 1e-3) << c.speed;
    }
    // The index wraps over the two clips of a material, for negative numbers too: 0 gives the
    // first, −1 and 3 the second. An unknown material such as glass uses the sand clips.
    EXPECT_EQ(game::impact_sound_bank::clip("stone", 0), "assets/audio/loot/impact_stone_1.wav");
    EXPECT_EQ(game::impact_sound_bank::clip("wood", -1), "assets/audio/loot/impact_wood_2.wav");
    EXPECT_EQ(game::impact_sound_bank::clip("glass", 3), "assets/audio/loot/impact_sand_2.wav");
}

TEST(ImpactSound, ContactRulesAndClipOrder) {
    FeelRig rig;
    auto* a = rig.world->add_child<BoatImpactAudio>();
    auto gap = [&](double s) {
        for (int i = 0; i < int(std::lround(s / DT)); ++i) a->tick(DT);
    };
    std::vector<std::string> wood;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(a->contact(3.0, "wood")) << i;
        wood.push_back(a->current_clip);
        // 0.6 s is enough for both waits, the quiet time and the gap between sounds, so the next
        // hit is accepted.
        gap(0.6);
        // A stone hit in between must not disturb the order for wood: each material keeps its own
        // count. With one shared count the stone hit would be the fourth and play its second clip.
        if (i == 2) {
            ASSERT_TRUE(a->contact(3.0, "stone"));
            EXPECT_EQ(a->current_clip, "assets/audio/loot/impact_stone_1.wav");
            gap(0.6);
        }
    }
    const std::string w1 = "assets/audio/loot/impact_wood_1.wav";
    const std::string w2 = "assets/audio/loot/impact_wood_2.wav";
    EXPECT_EQ(wood, (std::vector<std::string>{w1, w2, w1, w2, w1}));
    // Too soft is silent, yet it resets the quiet time.
    gap(1.0);
    EXPECT_FALSE(a->contact(0.3, "wood"));
    gap(0.1);
    // 0.5 m/s is loud enough to be heard, but only 0.1 s has passed since the silent touch, so the
    // quiet time has not been served.
    EXPECT_FALSE(a->contact(0.5, "wood"));
    // Within the sound gap after an accepted hit: refused.
    gap(0.3);
    EXPECT_TRUE(a->contact(2.0, "wood"));
    gap(0.3);
    // 0.3 s of quiet was enough for the accepted hit just before, so this refusal comes from the
    // longer gap that follows a sound that was played.
    EXPECT_FALSE(a->contact(2.0, "wood"));
    EXPECT_FALSE(a->contact(0.005, "wood")) << "no contact at all";
}

TEST(ImpactSound, VolumeFollowsTheEffectsSetting) {
    FeelRig rig;
    auto* a = rig.world->add_child<BoatImpactAudio>();
    ASSERT_TRUE(a->contact(5.0, "stone"));
    EXPECT_NEAR(a->volume_db(), 20.0 * std::log10(0.444 * 0.85), 0.05);
    // The volume must follow the setting without a tick or a new contact, so that a change is
    // heard while a knock is still sounding.
    rig.settings->set_value("sfx_volume", 0.4);
    EXPECT_NEAR(a->volume_db(), 20.0 * std::log10(0.444 * 0.4), 0.05) << "at once";
    rig.settings->set_value("sfx_volume", 0.0);
    // Zero volume has no logarithm, so the level stops at −80 dB.
    EXPECT_FLOAT_EQ(a->volume_db(), -80.0f);
    // One second clears both waits. A refusal below could then not be blamed on the hit at the
    // start.
    a->tick(1.0);
    const int plays = a->plays;
    EXPECT_TRUE(a->contact(5.0, "stone")) << "accepted, not heard";
    EXPECT_EQ(a->plays, plays);
}

// --- engine sound ------------------------------------------------------------------------------

struct EngineRig : FeelRig {
    BoatExhaust* ex = nullptr;
    // The paths are kept in the order they were asked for, so a test can tell which loops a switch
    // of boat loaded.
    std::vector<std::string> loaded;
    EngineRig() {
        ex = world->component<game::BoatExhaust>();
        // Loops that exist: a short tone per path, so the players really hold a stream.
        ex->loader = [this](const std::string& path) {
            loaded.push_back(path);
            return eng::AudioStream::from_samples(std::vector<float>(4800, 0.1f), 1, 48000);
        };
        // Forgetting which hull the loops belong to makes select_audio pick them again, this time
        // through the loader set above.
        ex->audio_hull.clear();
        ex->select_audio();
    }
    void run(double seconds, double speed) {
        for (int i = 0; i < int(std::lround(seconds / DT)); ++i) {
            // The speed is written before each step, so the whole run hears the same one. Only the
            // sound is updated, and the boat does not move.
            world->speed = speed;
            ex->update_audio(DT);
            tree.advance(0.0);  // frees what was queued
        }
    }
};

TEST(EngineSound, TargetsOfThrottleAndPitch) {
    struct Case {
        bool running;
        double speed, ratio;
        bool driving;
        double throttle, pitch;
    };
    // With the engine running the throttle fits 0.22 + 0.52 × ratio, so 0.5 gives 0.48. Close to
    // rest it is 0 when drifting but 0.26 when driving. The pitch runs from 0.86 at ratio 0 to
    // 1.05 at 1.5 and ignores whether the engine runs.
    const Case cases[] = {
        {true, 6.0, 1.0, false, 0.74, 0.9867},  {true, 9.0, 1.5, false, 1.0, 1.05},
        {true, 0.1, 0.0, false, 0.0, 0.86},     {true, 0.1, 0.0, true, 0.26, 0.86},
        {false, 6.0, 1.0, false, 0.0, 0.9867},  {true, 3.0, 0.5, false, 0.48, 0.9233},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(BoatExhaust::throttle_target(c.running, c.speed, c.ratio, c.driving),
                    c.throttle, 1e-3);
        EXPECT_NEAR(BoatExhaust::pitch_target(c.ratio), c.pitch, 1e-3);
    }
    EXPECT_NEAR(BoatExhaust::level_db("mule", 0.85), -10.41, 0.01);
    // The hull's own gain of −12 dB and the −60 dB of 0.001 would make −72, so a level this small
    // is treated as silence and set to the floor.
    EXPECT_DOUBLE_EQ(BoatExhaust::level_db("starter", 0.001), -80.0);
    EXPECT_DOUBLE_EQ(BoatExhaust::hull_gain_db("raft"), -20.0);
}

TEST(EngineSound, CruiseSettlesAndBoostBlendsIn) {
    EngineRig rig;
    game::World& w = *rig.world;
    rig.run(10.0, w.sailing_speed());  // drifting at cruise speed, no input
    EXPECT_NEAR(rig.ex->throttle, 0.74, 1e-3);
    EXPECT_NEAR(rig.ex->engine_pitch, 0.9867, 1e-3);
    EXPECT_NEAR(rig.ex->boost_mix, 0.0, 1e-9);
    EXPECT_TRUE(rig.ex->cruise->is_playing());
    EXPECT_FALSE(rig.ex->boost->is_playing());
    // The level adds the hull's gain of −12 dB to the effects volume of 0.85 times the throttle of
    // 0.74, about −16 dB in all.
    EXPECT_NEAR(rig.ex->cruise->volume_db(), -12.0 + 20.0 * std::log10(0.85 * 0.74), 0.01);
    // Driving from rest with the boost held: the boost loop takes over within about 0.7 s.
    rig.hold(game::World::CMD_FORWARD, true);
    rig.hold(eng::key::SHIFT, true);
    rig.run(0.75, 0.5);
    EXPECT_NEAR(rig.ex->boost_mix, 1.0, 1e-9);
    EXPECT_TRUE(rig.ex->boost->is_playing());
    EXPECT_FALSE(rig.ex->cruise->is_playing());
    // Fishing fades both out at 2.4 per second, then stops them.
    rig.hold(game::World::CMD_FORWARD, false);
    rig.hold(eng::key::SHIFT, false);
    w.fishing = true;
    // 0.05 s is three steps, in which the throttle loses 0.12 at most, so it must still be above
    // zero.
    rig.run(0.05, 3.0);
    EXPECT_GT(rig.ex->throttle, 0.0) << "fading, not cut";
    // The fade has now had 0.55 s, enough to take away 1.32. That is more than a full throttle of
    // 1, so the engine is silent whatever level it started from.
    rig.run(0.5, 3.0);
    EXPECT_DOUBLE_EQ(rig.ex->throttle, 0.0);
    EXPECT_FALSE(rig.ex->boost->is_playing());
}

TEST(EngineSound, SilentEffectsKeepThePlayersStopped) {
    EngineRig rig;
    rig.settings->values.set("sfx_volume", 0.0);
    rig.run(3.0, 6.0);
    // The throttle goes on being worked out with the volume at zero. Only the players stay
    // stopped, so the sound can come back at the right level.
    EXPECT_GT(rig.ex->throttle, 0.5);
    EXPECT_FALSE(rig.ex->cruise->is_playing());
    EXPECT_FALSE(rig.ex->boost->is_playing());
}

TEST(EngineSound, SwitchingBoatCrossfadesTheLoops) {
    EngineRig rig;
    game::World& w = *rig.world;
    rig.run(5.0, 6.0);
    eng::AudioPlayer3D* old_cruise = rig.ex->cruise;
    ASSERT_TRUE(old_cruise->is_playing());
    const float start = old_cruise->volume_db();
    w.voyage.active_boat_id = "swift";
    rig.run(DT, 6.0);
    // The cruise loop is loaded first and the boost loop second, so they are the last two paths on
    // the list.
    EXPECT_EQ(rig.loaded.back(), "assets/audio/engines/swift_boost.wav");
    EXPECT_EQ(rig.loaded[rig.loaded.size() - 2], "assets/audio/engines/swift_cruise.wav");
    EXPECT_NE(rig.ex->cruise, old_cruise);
    ASSERT_EQ(rig.ex->fading.size(), 1u) << "the playing loop fades, the silent one goes";
    EXPECT_EQ(rig.ex->fading[0].player, old_cruise);
    // The old loop falls smoothly (no step bigger than a few dB a frame) and is gone by 0.3 s;
    // the new one rises from silence meanwhile.
    float last = old_cruise->volume_db();
    EXPECT_LT(start - last, 1.0f) << "no jump on the switch";
    int frames = 1;
    // The limit of 60 frames turns a fade that does not end into a failed check instead of an
    // endless loop.
    while (!rig.ex->fading.empty() && frames < 60) {
        rig.run(DT, 6.0);
        ++frames;
        // The list is looked at again after the step, because a finished fade gives its player up
        // to be freed. Reading old_cruise once the list is empty could touch a deleted node.
        if (!rig.ex->fading.empty()) {
            EXPECT_LE(old_cruise->volume_db(), last);
            last = old_cruise->volume_db();
        }
    }
    EXPECT_TRUE(rig.ex->fading.empty());
    EXPECT_LE(frames, int(0.3 / DT));
    EXPECT_TRUE(rig.ex->cruise->is_playing());
    // The throttle carries over to the new boat; starting again from zero would leave a dip in the
    // sound after the switch.
    EXPECT_GT(rig.ex->throttle, 0.3);
}

// --- smoke and wake ----------------------------------------------------------------------------

TEST(Exhaust, OutletsPerHullAndEngine) {
    FeelRig rig;
    game::World& w = *rig.world;
    BoatExhaust& ex = *w.component<game::BoatExhaust>();
    struct Case {
        const char* hull;
        int level;
        size_t outlets;
        bool stack_shown;
    };
    // The rows share one world, so each also checks that one update rebuilds the outlets after a
    // change of hull or engine. The better engine has two outlets, set 0.87 m to either side.
    for (const Case& c : {Case{"starter", 0, 1, false}, Case{"starter", 1, 2, false},
                          Case{"swift", 0, 1, true}, Case{"mule", 1, 2, false}}) {
        w.voyage.active_boat_id = c.hull;
        w.voyage.engine_level = c.level;
        ex.update(DT);
        ASSERT_EQ(ex.emitters.size(), c.outlets) << c.hull;
        EXPECT_EQ(ex.stack != nullptr && ex.stack->visible(), c.stack_shown) << c.hull;
        if (c.level > 0) {
            EXPECT_FLOAT_EQ(ex.emitters[0]->position().x, -0.87f);
            EXPECT_FLOAT_EQ(ex.emitters[1]->position().x, 0.87f);
        }
    }
    // Idle engine: no smoke.
    w.speed = 0.0;
    for (int i = 0; i < 60; ++i) ex.update(DT);
    for (eng::Particles3D* e : ex.emitters) EXPECT_FALSE(e->emitting);
    // The amounts follow the quality tier.
    rig.settings->values.set("quality", 0);
    // The tier is read in the update, so the change needs a step to take effect. The middle
    // figures of the last row still apply: a mule with the better engine, whose amount doubles
    // from 21 to 42.
    ex.update(DT);
    EXPECT_EQ(ex.emitters[0]->amount, 21);
    rig.settings->values.set("quality", 2);
    ex.update(DT);
    EXPECT_EQ(ex.emitters[0]->amount, 42);
}

TEST(SternWake, ProfilesTrailsAndFlow) {
    struct Case {
        const char* hull;
        float stern_behind, twin;
        bool two_trails;
    };
    for (const Case& c : {Case{"starter", 4.49f, 0.0f, false}, Case{"swift", 5.48f, 0.7f, true},
                          Case{"mule", 6.14f, 2.35f, true}, Case{"tide", 5.3975f, 0.0f, false}}) {
        EXPECT_NEAR(SternWake::emission_point(c.hull, 1).z, c.stern_behind, 1e-4f) << c.hull;
        EXPECT_NEAR(SternWake::emission_point(c.hull, 1).x, c.twin, 1e-6f);
        EXPECT_NEAR(SternWake::emission_point(c.hull, -1).x, -c.twin, 1e-6f);
        // Each hull gets its own world, so no flow or trail from the last one is left when its
        // wake is measured.
        FeelRig rig;
        game::World& w = *rig.world;
        SternWake& wake = *w.component<game::SternWake>();
        rig.place_boat({0, 0, 0}, 0.0);
        w.voyage.active_boat_id = c.hull;
        rig.settings->values.set("quality", 2);
        const double top = game::BoatCatalog::boat(c.hull).speed;
        w.boat->velocity = {0, 0, -float(top * 0.5)};
        // The flow moves towards speed divided by the catalog's top speed. Three seconds bring it
        // to the 0.5 asked for here, and the share of foam particles follows it.
        for (int i = 0; i < 180; ++i) wake.update(DT);
        EXPECT_NEAR(wake.flow, 0.5f, 0.01f) << c.hull;
        EXPECT_NEAR(wake.foam->amount_ratio, 0.5f, 0.01f);
        EXPECT_TRUE(wake.foam->emitting);
        EXPECT_EQ(wake.twin->emitting, c.two_trails) << c.hull;
        EXPECT_EQ(wake.foam->amount, SternWake::profile(c.hull).amount);
        EXPECT_FLOAT_EQ(wake.foam->lifetime, SternWake::profile(c.hull).life);
        // The emitters sit at the stern behind the boat (which faces −z at heading 0).
        EXPECT_NEAR(wake.foam->global_position().z, w.boat->position().z + c.stern_behind, 1e-3f);
        // Below 4 % of the catalog speed the wake stops.
        w.boat->velocity = {0, 0, -float(top * 0.03)};
        // 3 % is just under the limit. The flow has to fall from 0.5 first, and the five seconds
        // give it time to do so.
        for (int i = 0; i < 300; ++i) wake.update(DT);
        EXPECT_FALSE(wake.foam->emitting);
    }
}

TEST(SternWake, WrapCarriesTheTrailAndReturningToPortWipesIt) {
    FeelRig rig;
    game::World& w = *rig.world;
    SternWake& wake = *w.component<game::SternWake>();
    rig.place_boat({379, 0, 0}, 1.5708);  // heading west... then east across the edge
    w.boat->velocity = {6, 0, 0};
    for (int i = 0; i < 60; ++i) {
        wake.update(DT);
        // The tree is not advanced in this test, so the foam particles have to be moved on by hand
        // or the trail would not build up.
        wake.foam->simulate(DT);
    }
    ASSERT_GT(wake.foam->alive_count(), 0);
    // The position is copied from the first live particle. The foam is not simulated again before
    // the comparison, so the first live one found there is the same particle.
    const glm::vec3 first = [&] {
        for (const auto& p : wake.foam->particles())
            if (p.alive) return p.pos;
        return glm::vec3(0.0f);
    }();
    const int alive = wake.foam->alive_count();
    w.boat->set_position({381, 0, 0});
    // The world is 760 m wide and its edge lies at 380, so 381 becomes −379.
    w.apply_world_bounds();  // across the edge: the boat moves by −760 m
    EXPECT_NEAR(w.boat->position().x, -379.0f, 1e-3f);
    // The wrap must reach the wake as a shift of the trail. Taken as plain movement, 760 m in one
    // frame is far over the 20 m limit and would wipe it.
    wake.update(DT);
    EXPECT_EQ(wake.foam->alive_count(), alive) << "no clearing on a wrap";
    for (const auto& p : wake.foam->particles())
        if (p.alive) {
            EXPECT_NEAR(p.pos.x, first.x - 760.0f, 0.5f);
            break;
        }
    w.return_to_port();
    EXPECT_EQ(wake.foam->alive_count(), 0);
    EXPECT_FLOAT_EQ(wake.flow, 0.0f);
    // A jump of more than 20 m in one frame (not sailed) clears the trail too.
    w.boat->velocity = {6, 0, 0};
    for (int i = 0; i < 60; ++i) wake.update(DT), wake.foam->simulate(DT);
    ASSERT_GT(wake.foam->alive_count(), 0);
    // The position is set directly and no wrap is involved, so the 30 m count as a jump.
    w.boat->set_position(w.boat->position() + glm::vec3(30, 0, 0));
    wake.update(DT);
    EXPECT_EQ(wake.foam->alive_count(), 0);
}

}  // namespace
