/*
 * Checks the habitat table and the catch weights that depend on it. rule() finds a row, at()
 * builds a cast at the centre of that row's waters, and drawn_weight() runs the cast through
 * catch_weights and reads one species. The tests then vary the point, light, weather, bait or rod
 * and expect the match to fail or the weight to become zero.
 */
#include "data/fish_habitats.h"

#include <gtest/gtest.h>

using game::CastContext;
using namespace game::FishHabitats;
namespace fc = game::FishCatalog;

namespace {

const HabitatRule& rule(std::string_view id) {
    for (const HabitatRule& r : RULES) {
        if (r.id == id) return r;
    }
    // Static, because the caller gets a reference that must outlive this call; an unknown id
    // yields this row with an empty id.
    static const HabitatRule none{};
    return none;
}

CastContext at(const HabitatRule& r, bool night, int weather, int bait, int gear) {
    CastContext c;
    c.point = r.center;
    c.night = night;
    c.weather = weather;
    c.bait = bait;
    c.gear = gear;
    return c;
}

// Night, bait and weather are dereferenced, so the context must have them set, as at() does.
double drawn_weight(std::string_view region, const CastContext& c, std::string_view id) {
    const auto w = fc::catch_weights(region, *c.night, *c.bait, *c.weather, false, c);
    return w[fc::species_number(id)];
}

}  // namespace

TEST(Habitats, TableNamesKnownSpecies) {
    for (const HabitatRule& r : RULES) {
        // The catalog answers an unknown id with an empty record, so an empty id here means the
        // table names a fish it lacks.
        EXPECT_FALSE(fc::species_by_id(r.id).id.empty()) << r.id;
        EXPECT_GT(r.radius, 0.0) << r.id;
    }
}

// The floor helps only a cast that meets the habitat's conditions: glassray by day is lifted from
// 10.4 to 15 and ends at 37.5, but at night it gets 0, not 15.
TEST(Habitats, WeightsInsideTheirWaters) {
    struct Case {
        const char* what;
        std::string_view id;
        std::string_view region;
        bool night;
        int weather, bait, gear;
        double weight;
    };
    const Case cases[] = {
        // pool 50 × night 2 × bait 1.45, above the floor
        {"catfish above floor", "catfish", "青岬渡口", true, 0, 1, 1, 145.0},
        // 8 × 1.3 raised to 15, then × 2.5 as a mist favourite
        {"glassray floor then mist", "glassray", "橘香街岛", false, 0, 1, 1, 37.5},
        {"stormminnow wrong bait", "stormminnow", "铁锚港", false, 2, 1, 2, 0.0},
        {"stormminnow bamboo rod", "stormminnow", "铁锚港", false, 2, 0, 0, 37.5},
        {"stormminnow deep rod", "stormminnow", "铁锚港", false, 2, 0, 2, 37.5},
        // 0.35 × 4.5 stays above its own floor of 0.6
        {"cornfish keeps pool weight", "cornfish", "雾港", false, 1, 2, 2, 1.575},
        {"whaleshark from open sea", "whaleshark", "外海航道", false, 1, 2, 2, 15.0},
        {"catfish by day", "catfish", "青岬渡口", false, 0, 1, 1, 0.0},
        {"glassray at night", "glassray", "橘香街岛", true, 0, 1, 1, 0.0},
        {"rod too weak", "deepcoil", "青岬渡口", true, 3, 2, 1, 0.0},
        {"rare rod passes", "deepcoil", "青岬渡口", true, 3, 2, 6, 15.0 * 2.5},
    };
    for (const Case& c : cases) {
        const CastContext ctx = at(rule(c.id), c.night, c.weather, c.bait, c.gear);
        EXPECT_NEAR(drawn_weight(c.region, ctx, c.id), c.weight, 1e-9) << c.what;
    }
}

TEST(Habitats, MatchConditions) {
    const HabitatRule& catfish = rule("catfish");
    const CastContext inside = at(catfish, true, 3, 2, 1);
    EXPECT_TRUE(matches(catfish, inside));
    // The rod level is a minimum: 1 is enough for catfish, higher levels pass too, and 0 fails
    // below.
    for (int gear = 3; gear <= 6; ++gear) {
        EXPECT_TRUE(matches(catfish, at(catfish, true, 3, 2, gear))) << gear;
    }
    EXPECT_FALSE(matches(catfish, at(catfish, true, 1, 2, 1)));  // weather
    EXPECT_FALSE(matches(catfish, at(catfish, true, 3, 0, 1)));  // bait
    EXPECT_FALSE(matches(catfish, at(catfish, true, 3, 2, 0)));  // rod

    // Edge of the circle, and the wrap of the sea at 760 m.
    CastContext edge = inside;
    // The rim belongs to the circle: with a radius of 34, an offset of 34.0 matches and 34.5 does
    // not.
    edge.point = catfish.center + glm::vec3(34.0f, 0.0f, 0.0f);
    EXPECT_TRUE(matches(catfish, edge));
    edge.point = catfish.center + glm::vec3(0.0f, 0.0f, 34.5f);
    EXPECT_FALSE(matches(catfish, edge));
    CastContext wrapped = inside;
    wrapped.point = catfish.center + glm::vec3(760.0f, 0.0f, 0.0f);
    EXPECT_TRUE(matches(catfish, wrapped));
    // Z wraps like X, and negative offsets fold too: -760 becomes 0, which leaves 10 m in X.
    wrapped.point = catfish.center + glm::vec3(-10.0f, 0.0f, -760.0f);
    EXPECT_TRUE(matches(catfish, wrapped));
    // deepcoil sits near the east edge: a point just across it is still in its waters.
    const HabitatRule& deepcoil = rule("deepcoil");
    CastContext across = at(deepcoil, true, 3, 2, 2);
    across.point = glm::vec3(-385.0f, 0.0f, 205.0f);  // 31 m east of 344 once wrapped
    EXPECT_TRUE(matches(deepcoil, across));

    CastContext partial = inside;
    // An unset condition counts as not met, even when the others fit.
    partial.night.reset();
    EXPECT_FALSE(matches(catfish, partial));
}

TEST(Habitats, NoPointLeavesPoolWeights) {
    CastContext ctx;
    ctx.gear = 2;
    const auto plain = fc::catch_weights("雾港", false, 0, -1, false, {});
    const auto with_gear = fc::catch_weights("雾港", false, 0, -1, false, ctx);
    for (const HabitatRule& r : RULES) {
        const int i = fc::species_number(r.id);
        EXPECT_EQ(with_gear[i], plain[i]) << r.id;
    }
    // Equal zeros would also pass the loop, so one species must show a real weight.
    EXPECT_GT(plain[fc::species_number("whaleshark")], 0.0);
}

TEST(Habitats, FarFromEveryHabitatZeroesThemAll) {
    CastContext ctx;
    // Far away even after wrapping: catfish at Z 284 is 584 m off directly and 176 m across the
    // edge, against a radius of 34.
    ctx.point = glm::vec3(0.0f, 0.0f, -300.0f);
    ctx.night = false;
    ctx.weather = 1;
    ctx.bait = 2;
    ctx.gear = 6;
    const auto w = fc::catch_weights("雾港", false, 2, 1, false, ctx);
    for (const HabitatRule& r : RULES) EXPECT_EQ(w[fc::species_number(r.id)], 0.0) << r.id;
    EXPECT_GT(w[0], 0.0);
}

TEST(Habitats, Description) {
    EXPECT_EQ(description(rule("deepcoil")),
              "青岬东侧深水回流\n圆心 X 344 / Z 205 · 半径 32 米\n夜晚 20:00–05:00 · 浓雾\n"
              "饵料：深海鱼块\n鱼竿：黄铜深海竿及以上");
    EXPECT_EQ(description(rule("catfish")),
              "青岬西南灯影湾\n圆心 X 146 / Z 284 · 半径 34 米\n夜晚 20:00–05:00 · 薄雾 / 浓雾\n"
              "饵料：虾肉饵 / 深海鱼块\n鱼竿：蓝钢纺车竿及以上");
    EXPECT_EQ(description(rule("glassray")),
              "橘香岛东南碎光水道\n圆心 X -130 / Z -90 · 半径 32 米\n白天 05:00–20:00 · 薄雾\n"
              "饵料：虾肉饵\n鱼竿：蓝钢纺车竿及以上");
    // A copy, so the shared row stays unchanged. Coordinates are rounded, not cut: 12.4 prints as
    // 12 and -7.6 as -8.
    HabitatRule spot = rule("stormminnow");
    spot.area = "委托钓点";
    spot.center = glm::vec3(12.4f, 0.0f, -7.6f);
    spot.radius = 18.0;
    EXPECT_EQ(description(spot),
              "委托钓点\n圆心 X 12 / Z -8 · 半径 18 米\n白天 05:00–20:00 · 骤雨\n饵料：蚯蚓饵\n"
              "鱼竿：竹木手轮竿及以上");
}
