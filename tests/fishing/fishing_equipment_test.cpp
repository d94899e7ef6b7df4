// Equipment selectors: which items are offered and chosen from the host's stock and
// possessions, the dragon-rod trial, the line reels through the host, and the standalone set.
#include <gtest/gtest.h>

#include "data/dragon_rod_trial.h"
#include "studio_fixture.h"

using namespace studio_test;
using namespace game::FishingEquipment;

namespace {

struct Hosted : Studio {
    std::array<int, 3> stock{4, 0, 2};
    DragonRodTrial trial;
    Hosted() {
        hosted();
        view->dragon_trial = &trial;
        view->set_host_active(true, world_camera);
        until(Phase::READY);
    }
};

}  // namespace

TEST(FishingEquipment, EntryPicksBestBaitAndRodAndLabelsTheItems) {
    Hosted h;
    FishingStudio& v = *h.view;
    v.configure_host_equipment(h.stock, 2, false, true);
    EXPECT_EQ(v.session.bait, 2);  // the deep-sea chunk before worm
    EXPECT_EQ(v.session.gear, 2);
    const auto& bait = v.equipment.settings[BAIT].items;
    EXPECT_EQ(bait[0].text, "蚯蚓 ×4");
    EXPECT_TRUE(bait[1].disabled);
    EXPECT_EQ(bait[1].text, "虾肉 ×0");
    const auto& rods = v.equipment.settings[ROD].items;
    EXPECT_FALSE(rods[2].disabled);
    EXPECT_TRUE(rods[3].disabled);
    EXPECT_FALSE(rods[4].disabled);  // the bounty rod is owned
    EXPECT_TRUE(rods[5].disabled);
    EXPECT_EQ(rods[3].text, "✦ 屠龙鱼竿");
    // Free bait: every item reads " ∞" and stays enabled at zero stock.
    v.bypass_bait = true;
    v.configure_host_equipment(h.stock, 2, true);
    EXPECT_EQ(v.equipment.settings[BAIT].items[1].text, "虾肉 ∞");
    EXPECT_FALSE(v.equipment.settings[BAIT].items[1].disabled);
    // The zone stays the host's in every phase.
    EXPECT_FALSE(v.equipment.settings[ZONE].enabled);
}

TEST(FishingEquipment, DragonTrialChosenOnEntryEvenOverARareRod) {
    Hosted h;
    FishingStudio& v = *h.view;
    h.trial.remaining = 4;
    v.configure_host_equipment(h.stock, 1, false, true);
    EXPECT_EQ(v.session.gear, 3);
    EXPECT_EQ(v.equipment.settings[ROD].items[3].text, "屠龙竿 · 体验剩余4次");
    EXPECT_FALSE(v.equipment.settings[ROD].items[3].disabled);
    // With the trial used up, the next READY falls back to the best owned ordinary rod.
    h.trial.remaining = 0;
    v.configure_host_equipment(h.stock, 1, true, true);
    EXPECT_EQ(v.session.gear, 1);
    EXPECT_TRUE(v.equipment.settings[ROD].items[3].disabled);
    // A rare rod chosen in the trip stays while its flag holds, not on the next entry.
    v.session.gear = 4;
    v.configure_host_equipment(h.stock, 1, true, true);
    EXPECT_EQ(v.session.gear, 4);
    v.configure_host_equipment(h.stock, 1, false, true);
    EXPECT_EQ(v.session.gear, 1);
}

TEST(FishingEquipment, BaitRunOutKeepsChoiceUntilNextReady) {
    Hosted h;
    FishingStudio& v = *h.view;
    v.configure_host_equipment(h.stock, 0);
    ASSERT_EQ(v.session.bait, 2);
    h.stock[2] = 0;  // the host's own list, seen at once
    EXPECT_TRUE(v.has_bait());
    v.configure_host_equipment(h.stock, 0, true);
    EXPECT_EQ(v.session.bait, 0);
    h.stock[0] = 0;
    EXPECT_FALSE(v.has_bait());
}

TEST(FishingEquipment, LineReelsThroughTheHost) {
    Hosted h;
    FishingStudio& v = *h.view;
    v.configure_host_equipment(h.stock, 0);
    // Only the basic reel: the quick switch refuses.
    v.quick_switch_line_reel();
    EXPECT_EQ(v.controls.cast_warning, REEL_ONLY_BASIC);
    // Levels 0 and 2 owned: E skips 1 and wraps.
    h.host.owned = {0, 2};
    v.configure_line_reels();
    EXPECT_TRUE(v.equipment.line_reel_menu.items[1].disabled);
    v.quick_switch_line_reel();
    EXPECT_EQ(v.session.line_reel_level, 2);
    EXPECT_EQ(h.host.equipped, 2);
    EXPECT_EQ(h.host.saves, 1);
    EXPECT_EQ(v.hud.event_text, "鱼线轮 · 蓝钢编织轮");
    EXPECT_EQ(v.equipment.reel_stats, "承力 ×1.55 · 伤害 ×1.40");
    v.quick_switch_line_reel();
    EXPECT_EQ(v.session.line_reel_level, 0);
    // A level not owned is refused by the ledger: no save.
    v.select_line_reel(3);
    EXPECT_EQ(v.session.line_reel_level, 0);
    EXPECT_EQ(h.host.saves, 2);
    // During a cast the reel does not change even when the ledger's does.
    v.primary_down();
    h.step(5);
    v.primary_up();
    ASSERT_EQ(v.session.phase, Phase::CAST);
    h.host.equipped = 2;
    v.configure_line_reels();
    EXPECT_EQ(v.session.line_reel_level, 0);
    v.select_line_reel(2);
    EXPECT_EQ(v.session.line_reel_level, 0);  // outside READY: undone silently
}

TEST(FishingEquipment, StandaloneDefaultsAndTheRodSwap) {
    Studio s;
    s.standalone(true);
    FishingStudio& v = *s.view;
    EXPECT_TRUE(v.has_bait());
    EXPECT_TRUE(v.equipment.settings[ZONE].enabled);
    EXPECT_TRUE(v.equipment.settings[ROD].items[5].disabled);
    EXPECT_FALSE(v.equipment.settings[ROD].items[6].disabled);
    EXPECT_NEAR(v.equipment.settings[DEPTH].value, 1.2, 1e-9);
    for (const auto& item : v.equipment.line_reel_menu.items) EXPECT_FALSE(item.disabled);
    // The rod drop-down asks for a swap: the rod changes at 0.3 s, the swap ends at 0.8 s.
    v.equipment.settings[ROD].choose(2);
    EXPECT_EQ(v.session.gear, 0);
    s.step(17);
    EXPECT_EQ(v.session.gear, 0);
    EXPECT_GT(v.rig->swap_lowering, 0.5f);
    s.step(2);
    EXPECT_EQ(v.session.gear, 2);
    EXPECT_FALSE(v.equipment.settings[ROD].enabled);  // disabled while the swap runs
    s.step(32);
    EXPECT_LT(v.controls.gear_switch_time, 0.0);
    EXPECT_FLOAT_EQ(v.rig->swap_lowering, 0.0f);
    // During a swap the primary press is ignored.
    v.equipment.settings[ROD].enabled = true;
    v.equipment.settings[ROD].choose(1);
    v.primary_down();
    EXPECT_EQ(v.session.phase, Phase::READY);
}
