// The one placement pass for what floats over the world: ranks, moves, shrinking, waiting, the
// fixed HUD and what a piece points at, on small fixtures of pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "world/overlay_placement.h"

namespace {

using game::OverlayPlacement;
using eng::Rect2;
using eng::Vec2;
using P = OverlayPlacement;

// What a fixed piece covers, read from `rects` at each pass.
P::Cover covering(const std::vector<Rect2>& rects) {
    // The vector is held by reference, so a test can change it between passes without registering
    // again. It must outlive every pass that reads it; a temporary passed here would dangle.
    return [&rects](std::vector<Rect2>& out) { out.insert(out.end(), rects.begin(), rects.end()); };
}

// A table row for one movable piece; its fields are copied one to one into a P::Wish when the pass
// asks for it. The defaults describe a piece that stays put, points at nothing and has practically
// unlimited reach.
struct Want {
    std::string name;
    int rank;
    Rect2 rect;
    unsigned may = P::STAY;
    std::optional<Rect2> target;
    bool vertical_only = false;
    float reach = 1e9f;
    std::vector<P::Wish::Carried> carried = {};
    bool down_only = false;
};

// A row may name a carried piece as well, since those are found by name like the others. Leaving
// `at` empty checks only whether the piece is shown; the general checks on overlap and window
// still apply to it.
struct Expect {
    std::string name;
    bool shown;
    std::optional<Rect2> at;  // where it stands, if the case names it
};

struct Case {
    const char* what;
    std::vector<Rect2> fixed;
    std::vector<Want> pieces;
    std::vector<Expect> expect;
};

// Fractions are cut off, so two rects less than a pixel apart can give the same text. Tests that
// compare these strings compare whole pixels only.
std::string text(const Rect2& r) {
    return "(" + std::to_string(int(r.position.x)) + "," + std::to_string(int(r.position.y)) + " " +
           std::to_string(int(r.size.x)) + "x" + std::to_string(int(r.size.y)) + ")";
}

// Each case is checked twice: against the places it names, and against rules that hold for every
// layout, so a case without an exact place still proves something.
TEST(OverlayPlacement, EveryPieceFindsRoomOrWaits) {
    const Vec2 view(800.0f, 600.0f);
    const Rect2 compass(300, 20, 200, 60);
    // The exact places follow from a gap of 6 to what is taken and a margin of 4 to the window.
    // The compass ends at 80, so the note goes to 86. The glyph overlaps a HUD that ends at 347
    // and must start at 353, 12 lower, which takes its card from 352 to 364. The card that may
    // only go down lands on 353 too, although going up to 232 - 6 - 70 = 156 would be the shorter
    // way. The toast would have to climb about 50 to clear the marker, but its reach is 20.
    const std::vector<Case> cases = {
        {"a free wish stands where it asked", {compass},
         {{"note", 55, Rect2(300, 200, 200, 50), P::MOVE, std::nullopt}},
         {{"note", true, Rect2(300, 200, 200, 50)}}},
        {"a note over the compass goes under it, not beside", {compass},
         {{"note", 55, Rect2(300, 60, 200, 50), P::MOVE, std::nullopt, true}},
         {{"note", true, Rect2(300, 86, 200, 50)}}},
        {"the higher rank keeps its place, the lower steps aside", {},
         {{"low", 20, Rect2(100, 300, 200, 50), P::MOVE, std::nullopt},
          {"high", 60, Rect2(100, 300, 200, 50), P::MOVE, std::nullopt}},
         {{"high", true, Rect2(100, 300, 200, 50)}, {"low", true, std::nullopt}}},
        {"a caption over its own target moves off it", {},
         {{"caption", 45, Rect2(110, 310, 80, 24), P::MOVE, Rect2(100, 300, 120, 40)}},
         {{"caption", true, std::nullopt}}},
        {"no room within reach: it waits", {},
         {{"marker", 80, Rect2(300, 300, 200, 100), P::STAY, std::nullopt},
          {"toast", 20, Rect2(320, 320, 100, 30), P::MOVE | P::WAIT, std::nullopt, false, 20.0f}},
         {{"marker", true, Rect2(300, 300, 200, 100)}, {"toast", false, std::nullopt}}},
        {"a strip wider than the window shrinks to fit", {},
         {{"strip", 40, Rect2(-50, 400, 880, 60), P::MOVE | P::SHRINK | P::WAIT, std::nullopt}},
         {{"strip", true, std::nullopt}}},
        {"one that may not move stays, pulled into the window", {},
         {{"card", 90, Rect2(700, 560, 200, 60), P::STAY, std::nullopt}},
         {{"card", true, Rect2(596, 536, 200, 60)}}},
        {"a wish a fraction of a pixel off the gap above the HUD still finds it", {Rect2(100, 507, 300, 80)},
         {{"caption", 40, Rect2(200, 490.25f, 49.5f, 16.25f), P::MOVE | P::WAIT, std::nullopt, false, 110.0f}},
         {{"caption", true, std::nullopt}}},
        {"a glyph the card carries keeps off the HUD and moves with the card", {Rect2(130, 232, 280, 115)},
         {{"card", 90, Rect2(124, 352, 270, 70), P::MOVE, std::nullopt, true, 1e9f,
           {{"glyph", Rect2(113, 341, 23, 23)}}}},
         {{"card", true, Rect2(124, 364, 270, 70)}, {"glyph", true, Rect2(113, 353, 23, 23)}}},
        {"one that may only go down steps under the HUD, not over it", {Rect2(130, 232, 280, 115)},
         {{"card", 90, Rect2(124, 230, 270, 70), P::MOVE, std::nullopt, true, 1e9f, {}, true}},
         {{"card", true, Rect2(124, 353, 270, 70)}}},
        {"what a placed piece points at is kept clear for the next", {},
         {{"marker", 80, Rect2(100, 100, 100, 40), P::MOVE, Rect2(140, 150, 20, 20)},
          {"tip", 40, Rect2(100, 150, 300, 40), P::MOVE, std::nullopt, true}},
         {{"marker", true, Rect2(100, 100, 100, 40)}, {"tip", true, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Node owner("Owner");
        OverlayPlacement placement;
        std::vector<P::Placed> put;
        placement.add_fixed(&owner, "hud", covering(c.fixed));
        // Pieces are added in table order, not by rank: in the case with "low" listed before
        // "high", it is the rank that must decide who keeps the place.
        for (const Want& w : c.pieces)
            placement.add(
                &owner, w.name, w.rank,
                [w]() -> std::optional<P::Wish> {
                    P::Wish wish;
                    wish.rect = w.rect;
                    wish.may = w.may;
                    wish.target = w.target;
                    wish.vertical_only = w.vertical_only;
                    wish.reach = w.reach;
                    wish.carried = w.carried;
                    wish.down_only = w.down_only;
                    return wish;
                },
                [&put](const P::Placed& p) { put.push_back(p); });
        placement.place(view);
        // A piece that has to wait is told so too, with shown false, so it counts here. A carried
        // glyph does not: it is listed among the placed, but gets no call of its own.
        ASSERT_EQ(put.size(), c.pieces.size()) << "every piece is told where it stands";
        const Rect2 window(Vec2(P::MARGIN), view - Vec2(2.0f * P::MARGIN));
        // These pointers lead into the placement's own list, so no further pass may run while they
        // are in use.
        std::vector<const P::Placed*> shown;
        for (const P::Placed& p : placement.placed())
            if (p.shown) shown.push_back(&p);
        for (const Expect& e : c.expect) {
            const P::Placed* p = placement.find(e.name);
            ASSERT_NE(p, nullptr) << e.name;
            EXPECT_EQ(p->shown, e.shown) << e.name;
            if (e.at) {
                EXPECT_EQ(p->rect, *e.at) << e.name << " at " << text(p->rect);
            }
        }
        for (const P::Placed* p : shown) {
            // The part of a rect inside the window equals the whole rect only when nothing sticks
            // out. Fixed pieces are held to this as well, so a HUD rect in the table must itself
            // lie inside the margin.
            EXPECT_TRUE(window.intersection(p->rect) == p->rect) << p->name << " " << text(p->rect) << " leaves the window";
            if (p->target && !p->fixed) {
                EXPECT_FALSE(p->rect.intersects(*p->target)) << p->name << " covers its target";
            }
            for (const P::Placed* q : shown) {
                // Some pairs may overlap: fixed rects are taken as given, and a glyph sits on the
                // corner of the card that carries it.
                if (p == q || (p->fixed && q->fixed) || p->carried_by == q->name || q->carried_by == p->name) continue;
                EXPECT_FALSE(p->rect.intersects(q->rect)) << p->name << " " << text(p->rect) << " on " << q->name << " "
                                                          << text(q->rect);
            }
        }
    }
}

// The owner's lifetime is the registration's lifetime: nothing here removes the piece by hand.
TEST(OverlayPlacement, APieceWhoseOwnerLeftIsDropped) {
    OverlayPlacement placement;
    int asked = 0;
    {
        eng::Node owner("Owner");
        placement.add(&owner, "gone", P::TOAST, [&asked]() -> std::optional<P::Wish> {
            ++asked;
            P::Wish w;
            w.rect = Rect2(10, 10, 50, 20);
            return w;
        });
        placement.place({800, 600});
        EXPECT_EQ(asked, 1);
    }
    // The count must stay at 1. Finding the list empty would not be enough, because a wish
    // callback may reach into objects that died with the owner and so must not even be called.
    placement.place({800, 600});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(placement.placed().empty());
}

TEST(OverlayPlacement, AShrunkPieceReportsItsScale) {
    eng::Node owner("Owner");
    OverlayPlacement placement;
    placement.add(&owner, "strip", P::TIP, [] {
        P::Wish w;
        w.rect = Rect2(0, 100, 900, 60);
        w.may = P::MOVE | P::SHRINK | P::WAIT;
        w.min_scale = 0.8f;
        return std::optional<P::Wish>(w);
    });
    placement.place({800, 600});
    const P::Placed* p = placement.find("strip");
    ASSERT_TRUE(p && p->shown);
    // The window is 800 - 2 * 4 = 792 wide, and 792 / 900 = 0.88 would already fit, yet the piece
    // is expected at its min_scale: 900 * 0.8 = 720. A caller has to draw at the reported scale,
    // not work one out from the window.
    EXPECT_NEAR(p->scale, 0.8f, 1e-4f);
    EXPECT_NEAR(p->rect.size.x, 720.0f, 0.01f);
    // Narrower than its smallest: it waits.
    placement.place({600, 600});
    // The window is now 592 wide, less than the 720 the strip needs at its smallest.
    EXPECT_FALSE(placement.find("strip")->shown);
}

// A pass whose inputs are last pass's gives last pass's places; every input that changes (the
// window, a fixed rect, a higher piece's wish, the piece's own) is followed in the same pass.
TEST(OverlayPlacement, AnUnchangedPassStandsAsBeforeAndFollowsEveryChange) {
    eng::Node owner("Owner");
    OverlayPlacement placement;
    std::vector<Rect2> hud = {Rect2(300, 20, 200, 60)};
    // Both wishes ask for the same spot, so the lower piece's place depends on the higher one's.
    // That makes a change to the higher piece visible in both.
    std::optional<Rect2> high = Rect2(300, 200, 200, 50), low = Rect2(300, 200, 200, 50);
    std::vector<std::string> put;
    placement.add_fixed(&owner, "hud", covering(hud));
    // The wish callback reads the optional through a reference, so assigning to high or low is
    // enough to change the next wish. `at` must be bound to a variable that outlives the passes; a
    // plain Rect2 argument would create a temporary optional that is gone when the pass asks.
    const auto piece = [&](const char* name, int rank, const std::optional<Rect2>& at) {
        placement.add(
            &owner, name, rank,
            [&at]() -> std::optional<P::Wish> {
                if (!at) return std::nullopt;
                P::Wish w;
                w.rect = *at;
                w.may = P::MOVE | P::WAIT;
                return w;
            },
            [&put](const P::Placed& p) { put.push_back(p.name + " " + text(p.rect)); });
    };
    piece("high", 60, high);
    piece("low", 40, low);
    // Runs one pass and returns a copy of what was put during it, in the order of the calls, which
    // is by falling rank. Clearing first keeps the calls of earlier passes out of the comparison.
    const auto pass = [&](Vec2 view) {
        put.clear();
        placement.place(view);
        return put;
    };
    const std::vector<std::string> first = pass({800, 600});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], "high (300,200 200x50)");
    EXPECT_NE(first[1], "low (300,200 200x50)") << "the lower piece steps off the higher one";
    EXPECT_EQ(pass({800, 600}), first) << "every piece is put again, where it stood";
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    } changes[] = {
        {"the fixed HUD grows over the higher piece", [&] { hud.push_back(Rect2(280, 180, 260, 90)); },
         [&] { hud.pop_back(); }},
        {"the higher piece moves onto the lower one's spot",
         [&] { high = Rect2(300, 260, 200, 50); }, [&] { high = Rect2(300, 200, 200, 50); }},
        {"the lower piece asks elsewhere", [&] { low = Rect2(40, 400, 200, 50); },
         [&] { low = Rect2(300, 200, 200, 50); }},
    };
    // For each change, a placement with no history gets the same inputs and serves as the answer.
    // If the long-lived one reused a place from its last pass that the change had made stale, the
    // two lists would differ.
    for (const auto& c : changes) {
        c.change();
        OverlayPlacement fresh;
        std::vector<std::string> fresh_put;
        fresh.add_fixed(&owner, "hud", covering(hud));
        // Here the wishes are copied at this moment instead of referenced, and read without a
        // check for empty; high and low must both hold a rect while this loop runs.
        for (const auto& [name, rank, at] : {std::tuple{"high", 60, high}, std::tuple{"low", 40, low}})
            fresh.add(
                &owner, name, rank,
                [at]() -> std::optional<P::Wish> {
                    P::Wish w;
                    w.rect = *at;
                    w.may = P::MOVE | P::WAIT;
                    return w;
                },
                [&fresh_put](const P::Placed& p) { fresh_put.push_back(p.name + " " + text(p.rect)); });
        fresh.place({800, 600});
        const std::vector<std::string> now = pass({800, 600});
        EXPECT_EQ(now, fresh_put) << c.what << ": as a first pass would place them";
        // Guards the check above: a change that moved nothing would let a placement that ignores
        // its inputs pass.
        EXPECT_NE(now, first) << c.what;
        c.undo();
        // Going back must give the first places again, so a place may depend on the inputs of its
        // pass but not on the places of the pass before.
        EXPECT_EQ(pass({800, 600}), first) << c.what << ", undone";
    }
    // The higher piece asks for x from 300 to 500, but this window ends at 480 - 4 = 476, so it
    // cannot stand where it did.
    EXPECT_NE(pass({480, 600}), first) << "a narrower window";
    // Having no wish differs from waiting: a waiting piece is listed with shown false and its
    // callback runs, while this one is not called and cannot be found at all.
    low.reset();
    const std::vector<std::string> alone = pass({800, 600});
    ASSERT_EQ(alone.size(), 1u) << "a piece with no wish is not put";
    EXPECT_EQ(placement.find("low"), nullptr);
}

// Each pass's list holds that pass only: a fixed HUD that shrinks, a piece that stops wishing,
// leave nothing of the longer pass before behind (the list's storage is kept between passes).
TEST(OverlayPlacement, EachPassListsOnlyWhatStandsInIt) {
    eng::Node owner("Owner");
    OverlayPlacement placement;
    std::vector<Rect2> hud = {Rect2(0, 0, 100, 40), Rect2(0, 500, 800, 60), Rect2(700, 0, 100, 100)};
    std::optional<Rect2> note = Rect2(10, 20, 200, 40);
    placement.add_fixed(&owner, "hud", covering(hud));
    // A rect without width covers nothing and must not be listed, which is why the count below is
    // 4 and not 5.
    placement.add_fixed(&owner, "empty", [](std::vector<Rect2>& out) { out.push_back(Rect2(5, 5, 0, 10)); });
    placement.add(&owner, "a rather long note name past the short ones", P::NEXT_CARD, [&note]() -> std::optional<P::Wish> {
        if (!note) return std::nullopt;
        P::Wish w;
        w.rect = *note;
        w.may = P::MOVE | P::WAIT;
        return w;
    });
    const auto names = [&] {
        std::vector<std::string> out;
        for (const P::Placed& p : placement.placed()) out.push_back(p.name + (p.fixed ? " fixed " : " ") + text(p.rect));
        return out;
    };
    placement.place({800, 600});
    ASSERT_EQ(placement.placed().size(), 4u) << "three fixed rects with area and the note";
    const P::Placed* first = placement.find("a rather long note name past the short ones");
    ASSERT_NE(first, nullptr);
    // The corner rect ends at y = 40, and 40 + 6 = 46. Moving 26 down is shorter than moving 96 to
    // the right, past x = 100 + 6.
    EXPECT_EQ(text(first->rect), "(10,46 200x40)") << "it steps below the HUD's corner";
    // The HUD drops from three rects to one and the note goes away, so this list is shorter than
    // the last one and any leftover entry would show.
    hud = {Rect2(0, 500, 800, 60)};
    note.reset();
    placement.place({800, 600});
    EXPECT_EQ(names(), std::vector<std::string>{"hud fixed (0,500 800x60)"});
    EXPECT_EQ(placement.find("a rather long note name past the short ones"), nullptr);
    note = Rect2(10, 20, 200, 40);
    placement.place({800, 600});
    EXPECT_EQ(names(), (std::vector<std::string>{"hud fixed (0,500 800x60)",
                                                 "a rather long note name past the short ones (10,20 200x40)"}))
        << "with the corner gone it stands where it asked";
}

// A card drawn without a panel box (the catch card) lends its lines to a caption over its button
// only when it is marked as a panel; unmarked, the caption knew nothing of them and sat on them.
TEST(OverlayPlacement, AMarkedCardLendsItsTextToCaptionsOverItsButtons) {
    // The button sits two levels below the card, inside a row beside the line, so panel_text has
    // to climb past the row to find the marked card and then look at the card's other children.
    eng::SceneTree tree{true};
    tree.set_scene_now(std::make_unique<eng::Node>("Main"));
    eng::Ui::of(&tree)->set_viewport_size({800.0f, 600.0f});
    auto& card = *tree.current_scene()->add_child<eng::CanvasLayer>(1)->add_child<eng::Control>("Card");
    card.set_size({400.0f, 300.0f});
    auto* line = card.add_child<eng::Label>("首次发现！已记入图鉴", "Line");
    line->set_position({0.0f, 100.0f});
    line->set_size({400.0f, 24.0f});
    auto* row = card.add_child<eng::Control>("Row");
    row->set_size({400.0f, 300.0f});
    auto* keep = row->add_child<eng::Button>("入护", "Keep");
    keep->set_position({0.0f, 200.0f});
    keep->set_size({120.0f, 40.0f});
    EXPECT_TRUE(P::panel_text(*keep).empty()) << "an unmarked card counts as no panel";
    card.set_meta(P::PANEL_META, true);
    const std::vector<Rect2> text = P::panel_text(*keep);
    // One rect only: the button's own caption is not counted among the texts to keep clear of.
    ASSERT_EQ(text.size(), 1u);
    // Asks for an overlap and not for equal rects, so the returned rect may be tighter than the
    // label's box.
    EXPECT_TRUE(text[0].intersects(line->global_rect()));
}

}  // namespace

namespace oracle {

// Every whole-pixel spot in the window within `reach`, nearest first by the same cost: the spot
// find_room gives must be clear, inside, and no nearer than the nearest clear one found this way.
std::optional<float> nearest_clear_cost(const Rect2& want, const std::vector<Rect2>& taken, const Rect2& window,
                                        float reach = 1e9f) {
    // Stays empty when no spot is clear, which the caller compares with find_room finding nothing.
    std::optional<float> best;
    for (float x = std::ceil(window.position.x); x + want.size.x <= window.end().x; x += 1.0f)
        for (float y = std::ceil(window.position.y); y + want.size.y <= window.end().y; y += 1.0f) {
            const Rect2 r(Vec2(x, y), want.size);
            // Reach is measured as plain distance, without the weight used for the cost below.
            // Clearance comes from the placement's own clear_of, so both searches agree on what
            // counts as clear; this tests the search, not clear_of.
            if (std::hypot(x - want.position.x, y - want.position.y) > reach || !P::clear_of(r, taken)) continue;
            // Sideways steps weigh a quarter more: 40 to the side costs 50, as much as 50 up or
            // down. The weight must match the one find_room uses, or the two would disagree on
            // which spot is nearest.
            const float c = std::hypot((x - want.position.x) * 1.25f, y - want.position.y);
            if (!best || c < *best) best = c;
        }
    return best;
}

}  // namespace oracle

// The search for room on scattered scenes: what it finds is clear of everything taken, inside
// the window, within reach and as near as the nearest clear spot; where nothing is free within
// reach it finds nothing.
TEST(OverlayPlacement, RoomFoundIsClearInsideAndNearest) {
    const Rect2 window(Vec2(4.0f), Vec2(312.0f, 232.0f));
    // A fixed seed and unsigned arithmetic, which wraps by definition, let a failing scene number
    // be reproduced by running the test again.
    uint32_t seed = 12345u;
    const auto next = [&seed](int range) {
        // The lowest bits of such a generator repeat after very few steps, so they are shifted out
        // before the remainder is taken.
        seed = seed * 1664525u + 1013904223u;
        return float(int((seed >> 8) % uint32_t(range)));
    };
    P::Wish how;
    how.may = P::MOVE | P::WAIT;
    int found = 0, none = 0;
    for (int scene = 0; scene < 60; ++scene) {
        std::vector<Rect2> taken;
        // From 2 to 15 rects, so the scenes run from nearly empty to crowded.
        const int count = 2 + scene % 14;
        for (int i = 0; i < count; ++i)
            taken.emplace_back(Vec2(next(300), next(220)), Vec2(20.0f + next(90), 14.0f + next(60)));
        // Now and then a window tiled with gaps narrower than any piece.
        if (scene % 12 == 11)
            for (float x = 0.0f; x < 320.0f; x += 64.0f)
                for (float y = 0.0f; y < 240.0f; y += 44.0f) taken.emplace_back(Vec2(x, y), Vec2(60.0f, 40.0f));
        // The wish may start left of or above the window, or run past its far edges, so the search
        // also has to bring pieces inside.
        const Rect2 want(Vec2(next(260), next(200)), Vec2(40.0f + next(30), 20.0f + next(16)));
        how.rect = want;
        // Every third scene the piece may step only a little way.
        how.reach = scene % 3 == 2 ? 25.0f + next(60) : 1e9f;
        const std::optional<Rect2> got = P::find_room(want, taken, window, how);
        const std::optional<float> best = oracle::nearest_clear_cost(want, taken, window, how.reach);
        if (!got) {
            // The message reads *best, but it is built only when the check fails, and then best
            // holds a value.
            EXPECT_FALSE(best) << "scene " << scene << ": room at cost " << *best << " was missed";
            ++none;
            continue;
        }
        ++found;
        EXPECT_TRUE(P::clear_of(*got, taken)) << "scene " << scene << " " << text(*got);
        EXPECT_GE(got->position.x, window.position.x - 0.5f);
        EXPECT_GE(got->position.y, window.position.y - 0.5f);
        EXPECT_LE(got->end().x, window.end().x + 0.5f);
        EXPECT_LE(got->end().y, window.end().y + 0.5f);
        ASSERT_TRUE(best) << "scene " << scene;
        const float cost = std::hypot((got->position.x - want.position.x) * 1.25f, got->position.y - want.position.y);
        // An upper bound only: the oracle knows whole-pixel spots, so find_room may do better with
        // a spot between them. The 1.5 allows for small differences the other way.
        EXPECT_LE(cost, *best + 1.5f) << "scene " << scene << ": " << text(*got);
        EXPECT_LE(std::hypot(got->position.x - want.position.x, got->position.y - want.position.y), how.reach + 0.01f)
            << "scene " << scene;
    }
    EXPECT_GT(found, 20);
    // The tiled scenes make sure of this: scenes 11, 23, 35, 47 and 59 leave gaps of 4, while the
    // smallest piece is 40 by 20.
    EXPECT_GT(none, 0) << "some scenes leave no room at all";
}
