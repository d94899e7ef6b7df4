/*
 * Drives QuestCastHud::update_state with a fake world and a real fishing session, then reads back
 * the public texts, colours and visible flag. The world supplies the orders, the advised ranges
 * and any objection to the cast; the session supplies the phase, distance and depth. The hud shows
 * the state of its last update, so a change to the world or session needs another update_state
 * before it can be checked.
 */
#include "fishing/quest_cast_hud.h"

#include <gtest/gtest.h>

#include "fishing/fishing_session.h"
#include "fishing/session_fixture.h"

using namespace fishing_test;
using game::CastAdviceWorld;
using game::CastContext;
using game::QuestCastHud;
using nlohmann::json;

namespace {

// A world root with just what the advice block reads.
struct FakeWorld : CastAdviceWorld {
    json quest = json::object();
    // While this is empty the volume order is not offered, even though volume_two_request still
    // returns it.
    json marker = json::object();
    json request = {{"kind", "fish"}, {"species", "anthias"}, {"amount", 2}, {"island", 1}};
    int in_hold = 0;
    bool known_fish = true;
    std::string block_reason;
    std::string restriction;
    CastContext context;

    FakeWorld() { context.point = glm::vec3(10.0f, 0.0f, 20.0f); }

    json island_quest() const override { return quest; }
    json volume_two_marker() const override { return marker; }
    json volume_two_request() const override { return request; }
    // Compares by value, so the hold counts for the island quest and the volume order gets 0
    // unless it equals that quest. A row can therefore fill the quest and leave the volume order
    // open.
    int owned(const json& q) const override { return q == quest ? in_hold : 0; }
    std::optional<Advice> cast_advice(const json& order) const override {
        // The empty optional covers both an unknown species and an order that is not for fish,
        // such as supply.
        if (!known_fish || order.value("kind", "") != "fish") return std::nullopt;
        return Advice{{12.0, 22.0}, {0.6, 1.2}};  // a small fish
    }
    // Ignores the order and the context, so a test sets the reason directly instead of arranging a
    // bad cast.
    std::string cast_block_reason(const json&, const CastContext&) const override {
        return block_reason;
    }
    CastContext fishing_cast_context() const override { return context; }
    std::string fishing_restriction(const glm::vec3&) const override { return restriction; }
};

json fish_quest(const char* id, int amount) {
    return {{"kind", "fish"}, {"species", id}, {"amount", amount}, {"island", 2}};
}

const json PENDING_MARKER = {{"center", {0, 0, 0}}, {"radius", 20}, {"area", "x"}, {"volume_two", true}};

struct Case {
    const char* name;
    bool hosted, active;
    Phase phase;
    json quest;
    int in_hold;
    bool marker;
    bool known;
    const char* heading;  // nullptr: hidden
};

// The island quest comes first while it is for fish and short of its amount: with 3 wanted, 2 in
// the hold still shows it and 3 does not. After that the volume order is used if its marker is
// set; otherwise the block is hidden. HOOK, FIGHT, LAND, RESULT, RECALL and INTRO hide it too, and
// the INTRO row has both orders open to show that the phase alone is enough.
TEST(QuestCastHud, WhenShownAndWhichOrder) {
    const json silver = fish_quest("silver", 3);
    const json supply = {{"kind", "supply"}, {"species", "fuel"}, {"amount", 20}};
    const Case cases[] = {
        {"standalone", false, true, Phase::READY, silver, 0, false, true, nullptr},
        {"view off", true, false, Phase::READY, silver, 0, false, true, nullptr},
        {"island quest", true, true, Phase::READY, silver, 0, false, true, "悬赏 · 雾港银鳞鱼"},
        {"both pending", true, true, Phase::CHARGE, silver, 2, true, true, "悬赏 · 雾港银鳞鱼"},
        {"quest filled", true, true, Phase::READY, silver, 3, false, true, nullptr},
        {"quest filled, volume", true, true, Phase::READY, silver, 3, true, true, "vu鱼单 · 桃霞花鲈"},
        {"supply only", true, true, Phase::READY, supply, 0, false, true, nullptr},
        {"supply, volume", true, true, Phase::WAIT, supply, 0, true, true, "vu鱼单 · 桃霞花鲈"},
        {"no quest", true, true, Phase::READY, json::object(), 0, false, true, nullptr},
        {"no quest, volume", true, true, Phase::BITE, json::object(), 0, true, true, "vu鱼单 · 桃霞花鲈"},
        {"unknown fish", true, true, Phase::READY, fish_quest("nofish", 1), 0, false, false, nullptr},
        {"cast", true, true, Phase::CAST, silver, 0, false, true, "悬赏 · 雾港银鳞鱼"},
        {"nibble", true, true, Phase::NIBBLE, silver, 0, false, true, "悬赏 · 雾港银鳞鱼"},
        {"hook", true, true, Phase::HOOK, silver, 0, false, true, nullptr},
        {"fight", true, true, Phase::FIGHT, silver, 0, false, true, nullptr},
        {"land", true, true, Phase::LAND, silver, 0, false, true, nullptr},
        {"result", true, true, Phase::RESULT, silver, 0, false, true, nullptr},
        {"recall", true, true, Phase::RECALL, silver, 0, false, true, nullptr},
        {"intro", true, true, Phase::INTRO, silver, 0, true, true, nullptr},
    };
    for (const auto& c : cases) {
        FakeWorld world;
        world.quest = c.quest;
        world.in_hold = c.in_hold;
        world.marker = c.marker ? PENDING_MARKER : json::object();
        world.known_fish = c.known;
        FishingSession s(1);
        // Enters the phase directly, without playing a cast up to it.
        s.change(c.phase);
        QuestCastHud hud;
        const bool shown = hud.update_state(c.hosted, c.active, s, &world);
        EXPECT_EQ(shown, c.heading != nullptr) << c.name;
        EXPECT_EQ(hud.visible, shown) << c.name;
        // Hidden rows leave the heading unchecked, so nothing here promises that it is cleared.
        if (c.heading) {
            EXPECT_EQ(hud.heading, c.heading) << c.name;
        }
    }
    QuestCastHud hud;
    FishingSession s(1);
    // Without a world the block stays hidden, even when hosted and active.
    EXPECT_FALSE(hud.update_state(true, true, s, nullptr));
}

TEST(QuestCastHud, MetricsAndTheirColours) {
    FakeWorld world;
    world.quest = fish_quest("silver", 1);
    FishingSession s(1);
    s.gear = 0;  // 6..25 m
    QuestCastHud hud;
    s.change(Phase::READY);
    ASSERT_TRUE(hud.update_state(true, true, s, &world));
    EXPECT_EQ(hud.range_text, "抛线 12–22 m");
    EXPECT_EQ(hud.depth_text, "钓深 0.6–1.2 m");
    EXPECT_TRUE(hud.metrics_visible);
    EXPECT_EQ(hud.depth_color, QuestCastHud::MINT);  // depth 1.2 is the range's edge

    // A charge passing through 12..22 m: gold, mint, gold.
    s.press();
    const int writes = hud.color_writes;
    std::vector<std::string> seen;
    // The 90 ticks must carry the predicted distance from below 12 m to beyond 22 m. A colour is
    // added to seen only when it differs from the last one, which reduces the ticks to a list of
    // transitions.
    for (int i = 0; i < 90; ++i) {
        s.tick(DT);
        hud.update_state(true, true, s, &world);
        if (seen.empty() || seen.back() != hud.range_color) seen.push_back(hud.range_color);
        const double d = s.predicted_distance();
        // Both ends of the range count as inside, with a margin of 1e-5 m for rounding.
        EXPECT_EQ(hud.range_color, (d >= 12.0 - 1e-5 && d <= 22.0 + 1e-5) ? QuestCastHud::MINT
                                                                            : QuestCastHud::GOLD);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{QuestCastHud::GOLD, QuestCastHud::MINT,
                                              QuestCastHud::GOLD}));
    // Three colours are seen but two writes are counted, because gold was already in place when
    // the counter was read.
    EXPECT_EQ(hud.color_writes - writes, 2);  // written only on change
    // This is 9.9e-6 above the 1.2 m end, just within the 1e-5 margin; 1.21 is 0.01 over and turns
    // gold.
    s.depth = 1.2000099;
    hud.update_state(true, true, s, &world);
    EXPECT_EQ(hud.depth_color, QuestCastHud::MINT);
    s.depth = 1.21;
    hud.update_state(true, true, s, &world);
    EXPECT_EQ(hud.depth_color, QuestCastHud::GOLD);

    // The release ends the charge: the block stays up for the cast, but its two metrics go.
    s.release();
    ASSERT_TRUE(hud.update_state(true, true, s, &world));
    EXPECT_FALSE(hud.metrics_visible);
}

// Two things can object to the cast. A block reason wins and is quoted after the prefix, as the
// row with both shows. A restriction on its own gives a general sentence about the landing spot
// instead of its own text. With neither, the line is mint and states the 30% chance.
TEST(QuestCastHud, EligibilityLine) {
    struct Row {
        const char* reason;
        const char* restriction;
        const char* text;
        const char* color;
    };
    const Row rows[] = {
        {"", "", "✓ 条件满足 · 本竿目标鱼概率 30%", QuestCastHud::MINT},
        {"抛线距离不符，调整蓄力", "", "未生效 · 抛线距离不符，调整蓄力", QuestCastHud::WARNING},
        {"鱼饵落点不在任务光圈内", "岛屿岸线 24 米内禁止垂钓", "未生效 · 鱼饵落点不在任务光圈内",
         QuestCastHud::WARNING},
        {"", "岛屿岸线 24 米内禁止垂钓", "未生效 · 落点不可垂钓，请移向开阔水面",
         QuestCastHud::WARNING},
        {"需蓝钢纺车竿及以上", "", "未生效 · 需蓝钢纺车竿及以上", QuestCastHud::WARNING},
    };
    for (const auto& r : rows) {
        FakeWorld world;
        world.quest = fish_quest("silver", 1);
        world.block_reason = r.reason;
        world.restriction = r.restriction;
        FishingSession s(1);
        QuestCastHud hud;
        ASSERT_TRUE(hud.update_state(true, true, s, &world));
        EXPECT_EQ(hud.eligibility_text, r.text);
        EXPECT_EQ(hud.eligibility_color, r.color);
    }
}

}  // namespace
