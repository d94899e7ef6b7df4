/*
 * Exercises the fish handbook, the rod gallery, the tank view and the portrait crop on a
 * headless-style scene tree built by each test. The handbook reads discoveries, rod level and
 * unlocks through a host, so a test changes plain fields and then checks what the next refresh or
 * poll makes of them. Build and frame counters show whether work was done or skipped. The tank
 * view is driven by hand-made time steps and touch events, which makes its limits exact.
 */
#include <gtest/gtest.h>

#include "codex/aquarium_view.h"
#include "codex/codex_host.h"
#include "codex/fish_advice_art.h"
#include "codex/fish_codex.h"
#include "codex/fish_targets.h"
#include "codex/rod_gallery.h"
#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/all.h"
#include "trade/trade_ledger.h"

namespace {

namespace FC = game::FishCatalog;
using game::FishCodex;

// A handbook on a tree with its own library, reading a ledger and a rod level the test sets.
struct Desk {
    eng::SceneTree tree{true};
    // The library is installed into the tree, so `tree` has to be declared above it: members are
    // initialised in the order they are declared.
    eng::AssetLibrary& lib = eng::AssetLibrary::install(tree);
    game::TradeLedger ledger;
    int gear = 0;
    game::RodUnlocks rods;
    FishCodex* codex = nullptr;
    // The scene must be set before the handbook can be added to it, and the host is filled before
    // `setup` receives it. The callbacks capture `this` and read `gear` and `rods` at each call,
    // so tests may change these later, but a Desk must not be copied or moved.
    Desk() {
        tree.set_scene_now(std::make_unique<eng::Control>("Main"));
        codex = tree.current_scene()->add_child<FishCodex>();
        game::CodexHost host;
        host.ledger = &ledger;
        host.situation = [this] {
            game::FishTargets::Situation s;
            s.gear_level = gear;
            return s;
        };
        host.rods = [this] { return rods; };
        codex->setup(host, nullptr);
        codex->show();
    }
    int rarity_rank(int index) const { return FC::rarity_tier(FC::SPECIES[size_t(index)].rarity); }
};

TEST(FishCodex, RarityTabsAndOrder) {
    Desk d;
    d.codex->rarity = "炫彩";
    auto forms = d.codex->listed_forms();
    ASSERT_FALSE(forms.empty());
    // The expected order is by rarity rank first, then by catalogue index among fish of the same
    // rank.
    for (size_t i = 0; i < forms.size(); ++i) {
        EXPECT_TRUE(forms[i].second) << "the shiny tab lists shiny forms only";
        EXPECT_NE(forms[i].first, 79) << "never the shark";
        if (i > 0) {
            const int a = d.rarity_rank(forms[i - 1].first), b = d.rarity_rank(forms[i].first);
            EXPECT_TRUE(a < b || (a == b && forms[i - 1].first < forms[i].first)) << i;
        }
    }
    // Index 79 has no shiny form, which leaves one form fewer than there are species. With both
    // kinds listed, N species therefore give 2N - 1 forms.
    EXPECT_EQ(forms.size(), FC::SPECIES.size() - 1);

    d.codex->rarity = "全部";
    forms = d.codex->listed_forms();
    EXPECT_EQ(forms.size(), 2 * FC::SPECIES.size() - 1);
    // Stops one short of the end because each step looks at the following entry. Index 79 is
    // skipped, as no shiny form comes after it.
    for (size_t i = 0; i + 1 < forms.size(); ++i)
        if (!forms[i].second && forms[i].first != 79) {
            EXPECT_EQ(forms[i + 1].first, forms[i].first) << "normal form, then its shiny form";
            EXPECT_TRUE(forms[i + 1].second);
        }

    d.codex->rarity = "稀有";
    for (const auto& [index, shiny] : d.codex->listed_forms()) EXPECT_EQ(FC::SPECIES[size_t(index)].rarity, "稀有");

    d.codex->rarity = "全部";
    d.codex->rarity_descending = true;
    forms = d.codex->listed_forms();
    EXPECT_EQ(FC::SPECIES[size_t(forms.front().first)].rarity, "珍奇");
    EXPECT_EQ(FC::SPECIES[size_t(forms.back().first)].rarity, "常见");
}

TEST(FishCodex, GoalFiltersReadDiscoveriesAndTheRod) {
    Desk d;
    // Finding the shiny silver also counts as finding the normal one, so these two calls make
    // three discovered forms. Goal 3 lists those three and goal 2 lists the remaining 2N - 1 - 3.
    d.ledger.discover("silver", true);
    d.ledger.discover("bream");
    d.codex->goal = 3;
    auto forms = d.codex->listed_forms();
    ASSERT_EQ(forms.size(), 3u);  // silver, its shiny form, bream
    d.codex->goal = 2;
    EXPECT_EQ(d.codex->listed_forms().size(), 2 * FC::SPECIES.size() - 1 - 3);
    d.codex->goal = 1;
    // Goal 1 wants forms that are both undiscovered and within reach of the current rod. Bream's
    // shiny form may still appear, since only its normal form was found.
    for (int g : {0, 2}) {
        d.gear = g;
        forms = d.codex->listed_forms();
        ASSERT_FALSE(forms.empty());
        for (const auto& [index, shiny] : forms) {
            const auto& sp = FC::SPECIES[size_t(index)];
            EXPECT_LE(game::FishTargets::minimum_gear(sp), g) << sp.id;
            EXPECT_FALSE(sp.id == "silver" || (sp.id == "bream" && !shiny)) << "found forms are left out";
        }
    }
}

TEST(FishCodex, GridIsKeptUntilSomethingItShowsChanges) {
    Desk d;
    d.codex->refresh();
    ASSERT_EQ(d.codex->grid_builds, 1);
    ASSERT_NE(d.codex->rows->find_child("AquariumGrid", false), nullptr);
    d.codex->refresh();
    d.codex->refresh();
    EXPECT_EQ(d.codex->grid_builds, 1) << "nothing changed, nothing rebuilt";
    d.ledger.discover("silver");
    d.codex->refresh();
    EXPECT_EQ(d.codex->grid_builds, 2) << "a new discovery";
    d.gear = 2;
    d.codex->refresh();
    EXPECT_EQ(d.codex->grid_builds, 3) << "another rod level";
    // No `refresh` follows, so choosing a goal must rebuild the grid by itself. The goal stays set
    // for the rarity step below, where silver is still the only discovery.
    d.codex->select_goal(3);
    EXPECT_EQ(d.codex->grid_builds, 4) << "another filter";
    // Under "已发现" with nothing found for this rarity: one message line instead of a grid.
    d.codex->select_rarity(5);
    d.tree.advance(0.0);
    ASSERT_EQ(d.codex->rows->child_count(), 1u);
    auto* line = dynamic_cast<eng::Label*>(d.codex->rows->children().front().get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), FishCodex::EMPTY_TEXT);
}

TEST(FishCodex, PagesPollOnceASecondAndRebuildOnlyOnChange) {
    Desk d;
    d.codex->select_section(0);
    // The count is taken after the section was chosen, so that a build made by choosing it is not
    // mistaken for one made by polling.
    const int built = d.codex->plan_builds;
    ASSERT_NE(d.codex->rows->find_child("RodGallery", false), nullptr);
    // Four half-second steps make two full seconds, enough for the poll to run and find nothing
    // new. They also end on a whole second, so the next 0.5 falls short of a poll and 0.5 + 0.6 =
    // 1.1 passes it.
    for (int i = 0; i < 4; ++i) d.codex->process(0.5);
    EXPECT_EQ(d.codex->plan_builds, built) << "the same signature: kept";
    d.rods.trial_remaining = 4;
    d.codex->process(0.5);
    EXPECT_EQ(d.codex->plan_builds, built) << "within the second: not yet";
    d.codex->process(0.6);
    EXPECT_EQ(d.codex->plan_builds, built + 1);
    // The card is looked up after the rebuild, so it shows the new text and not that of an earlier
    // build.
    auto* card = dynamic_cast<game::RodCard*>(d.codex->rows->find_child("gear_royal", true));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->ownership, "体验剩余 4 次");
    // The aquarium is never polled.
    d.codex->select_section(2);
    const int tank_built = d.codex->plan_builds;
    // This unlock is one the rod page would show, and each step below lasts a full second, so a
    // polled page would have had four chances to rebuild.
    d.rods.henglan = true;
    for (int i = 0; i < 4; ++i) d.codex->process(1.0);
    EXPECT_EQ(d.codex->plan_builds, tank_built);
}

TEST(RodGallery, OwnershipAndStatus) {
    struct Case {
        const char* name;
        int gear_level;
        game::RodUnlocks unlocks;
        std::array<const char*, 7> status;
    };
    // The gear level owns every rod from 0 up to itself, the three flags stand for levels 4 to 6,
    // and the last number is the trial casts for level 3. With gear 2 and 3 casts, levels 0 to 2
    // are owned, level 3 shows the casts and the rest are not owned. At gear 3 ownership wins over
    // the trial text.
    const Case cases[] = {
        {"best ordinary rod 2", 2, {}, {"已拥有", "已拥有", "已拥有", "未拥有", "未拥有", "未拥有", "未拥有"}},
        {"trial casts left", 2, {false, false, false, 3},
         {"已拥有", "已拥有", "已拥有", "体验剩余 3 次", "未拥有", "未拥有", "未拥有"}},
        {"dragon rod owned during a trial", 3, {false, false, false, 3},
         {"已拥有", "已拥有", "已拥有", "已拥有", "未拥有", "未拥有", "未拥有"}},
        {"rare rods only", 0, {true, true, true, 0},
         {"已拥有", "未拥有", "未拥有", "未拥有", "已拥有", "已拥有", "已拥有"}},
    };
    for (const Case& c : cases)
        for (int level = 0; level < 7; ++level)
            EXPECT_EQ(game::RodGallery::status(c.gear_level, c.unlocks, level), c.status[size_t(level)])
                << c.name << " level " << level;
}

// An empty tank view alone on a tree with the asset library.
class AquariumView : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::AssetLibrary::install(tree);
        tree.set_scene_now(std::make_unique<eng::Control>("Main"));
        view = tree.current_scene()->add_child<game::AquariumView>();
        // The fixture has the same name as the view class, so the view is written with its
        // namespace. The store gets no save callback, as these tests move no fish and buy nothing.
        host.store = [this] {
            game::AquariumStock::Store s;
            s.fish = &tank;
            s.decor = &decor;
            s.hold = &hold;
            return s;
        };
        view->setup(host);
    }
    eng::SceneTree tree{true};
    nlohmann::json tank = nlohmann::json::array(), decor = nlohmann::json::object(), hold = nlohmann::json::array();
    game::AquariumView* view = nullptr;
    game::CodexHost host;
};

TEST_F(AquariumView, ZoomAndTankFramesOnlyWhileShown) {
    EXPECT_EQ(view->zoom_percent(), 100);
    // A factor below 1 zooms in and one above 1 zooms out. Twenty steps are more than either limit
    // needs, so the readings are the limits themselves. The factor 0 further down is a special
    // case that returns the view to 100%.
    for (int i = 0; i < 20; ++i) view->zoom_by(0.8f);
    EXPECT_EQ(view->zoom_percent(), 280);
    for (int i = 0; i < 20; ++i) view->zoom_by(1.2f);
    EXPECT_EQ(view->zoom_percent(), 78);
    view->zoom_by(0.0f);
    EXPECT_EQ(view->zoom_label->text(), "双指缩放 · 100%");

    const int before = view->frames_requested;
    // Six steps of 1/60 s last 0.1 s, which holds three intervals of 1/30 s. The hidden second
    // that follows would otherwise have room for thirty more frames.
    for (int i = 0; i < 6; ++i) view->process(1.0 / 60.0);
    EXPECT_EQ(view->frames_requested, before + 3) << "at most one tank frame each 1/30 s";
    view->hide();
    for (int i = 0; i < 60; ++i) view->process(1.0 / 60.0);
    EXPECT_EQ(view->frames_requested, before + 3) << "nothing drawn while hidden";

    // A length of 120 is shown as 1.2, a hundredth of it. By that scale 30 would be 0.3 and 400
    // would be 4, but they are held to 0.65 and 2.6.
    EXPECT_FLOAT_EQ(game::AquariumView::shown_length(30.0), 0.65f);
    EXPECT_FLOAT_EQ(game::AquariumView::shown_length(400.0), 2.6f);
    EXPECT_FLOAT_EQ(game::AquariumView::shown_length(120.0), 1.2f);
    EXPECT_EQ(game::AquariumView::swim_speed("abc"), game::AquariumView::swim_speed("abc"));
}

// The portrait is cut to the picture's opaque part grown by 8 px, kept inside the picture.
TEST(FishAdviceArt, PortraitCropGrowsAndStaysInside) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;  // an opaque block, inclusive
        float ex, ey, ew, eh;
    };
    // The corners are inclusive, so columns 40 to 59 are 20 wide: grown by 8 on both sides they
    // start at 32 and span 36. Near an edge the overshoot is cut off, not shifted: columns 2 to 10
    // would start at -6, so they start at 0 and end at 11 + 8 = 19, giving width 19.
    const Case cases[] = {
        {"in the middle", 40, 30, 59, 49, 32, 22, 36, 36},
        {"against the top left", 2, 0, 10, 5, 0, 0, 19, 14},
        {"against the bottom right", 90, 92, 99, 99, 82, 84, 18, 16},
    };
    for (const Case& c : cases) {
        eng::Image img(100, 100, 0);
        for (int y = c.y0; y <= c.y1; ++y)
            for (int x = c.x0; x <= c.x1; ++x) img.set(x, y, 0xff0000ffu);
        const eng::Rect2 r = game::FishAdviceArt::opaque_bounds(img, 8);
        EXPECT_EQ(r.position, eng::Vec2(c.ex, c.ey)) << c.name;
        EXPECT_EQ(r.size, eng::Vec2(c.ew, c.eh)) << c.name;
    }
    const eng::Rect2 clear = game::FishAdviceArt::opaque_bounds(eng::Image(40, 20, 0), 8);
    EXPECT_EQ(clear.size, eng::Vec2(40, 20)) << "nothing opaque: the whole picture";
}

// Fingers on the tank pinch-zoom it; a finger that began elsewhere, or fingers 12 px apart or
// closer, never do.
TEST_F(AquariumView, PinchZoomsOnlyFromTheTank) {
    view->set_position(eng::Vec2(0, 0));
    view->set_size(eng::Vec2(880, 900));
    // One step is run after sizing the view so that the tank's rectangle is laid out before finger
    // positions are worked out from it.
    tree.advance(1.0 / 60.0);
    const eng::Rect2 r = view->tank->global_rect();
    ASSERT_GT(r.size.y, 100.0f);
    const eng::Vec2 c = r.position + r.size * 0.5f;
    auto drag = [](int finger, eng::Vec2 p) {
        eng::InputEvent e;
        e.type = eng::InputEvent::Type::DRAG;
        e.index = finger;
        e.position = p;
        return e;
    };
    // The event is passed by value, so each call works on its own copy. The result tells whether
    // the view claimed it.
    auto send = [&](eng::InputEvent e) {
        view->input(e);
        return e.handled;
    };
    // Two fingers 100 px apart spread to 200: zoom in by half.
    send(eng::InputEvent::touch(0, true, c - eng::Vec2(50, 0)));
    EXPECT_TRUE(send(eng::InputEvent::touch(1, true, c + eng::Vec2(50, 0))));
    // The fingers are now at -50 and +150 from the centre, 200 px apart instead of 100, and the
    // zoom goes from 100% to 200%. Both are lifted afterwards so that the next gesture starts with
    // no finger down.
    EXPECT_TRUE(send(drag(1, c + eng::Vec2(150, 0))));
    EXPECT_EQ(view->zoom_percent(), 200);
    send(eng::InputEvent::touch(1, false, c + eng::Vec2(150, 0)));
    send(eng::InputEvent::touch(0, false, c - eng::Vec2(50, 0)));
    view->zoom_by(0.0f);
    // Fingers 10 px apart: no zoom however they move.
    send(eng::InputEvent::touch(0, true, c));
    send(eng::InputEvent::touch(1, true, c + eng::Vec2(10, 0)));
    // The spread grows from 10 to 80 px. Taken as a ratio that would be eightfold, far past the
    // 280% limit, so a reading of exactly 100 shows the pair was ignored.
    send(drag(1, c + eng::Vec2(80, 0)));
    EXPECT_EQ(view->zoom_percent(), 100);
    send(eng::InputEvent::touch(1, false, c));
    send(eng::InputEvent::touch(0, false, c));
    // A finger that came down outside the tank takes no part.
    send(eng::InputEvent::touch(0, true, c));
    // Finger 0 is on the tank, but this one lands 200 px below it. Both its touch and its drag
    // must stay unclaimed, so that other controls can still use them.
    EXPECT_FALSE(send(eng::InputEvent::touch(1, true, eng::Vec2(c.x, r.position.y + r.size.y + 200.0f))));
    EXPECT_FALSE(send(drag(1, eng::Vec2(c.x + 300.0f, r.position.y + r.size.y + 200.0f))));
    EXPECT_EQ(view->zoom_percent(), 100);
}

}  // namespace
