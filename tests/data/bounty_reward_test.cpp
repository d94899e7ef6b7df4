/*
 * Exercises a delivery counter that unlocks a reward at thirty, and the validator for commission
 * records. The counter tests drive deliver and then check the description, the snapshot and
 * restore, whose state is the pair completed and claimed. Most commission cases start from one
 * valid fish record and alter a few of its fields.
 */
#include "data/bounty_reward.h"

#include <gtest/gtest.h>

#include "data/quest_validation.h"

namespace game {
namespace {

using json = nlohmann::json;

TEST(BountyReward, ThirtiethDeliveryUnlocksOnce) {
    BountyReward b;
    for (int i = 0; i < 29; ++i) EXPECT_FALSE(b.deliver());
    EXPECT_EQ(b.description(), "珍奇 · 荒星执契 · 群岛委托 29 / 30 · 鱼单/物资单共计");
    EXPECT_TRUE(b.deliver());
    EXPECT_TRUE(b.claimed);
    EXPECT_FALSE(b.deliver());
    EXPECT_EQ(b.completed, 31);
    EXPECT_EQ(b.description(), "珍奇 · 荒星执契 · 已获得 · 100 m");
    // 999999 is the count's ceiling: another delivery leaves it there, and the snapshot still
    // validates.
    b.completed = 999999;
    b.deliver();
    EXPECT_EQ(b.completed, 999999);
    EXPECT_TRUE(BountyReward::valid(b.snapshot()));
}

TEST(BountyReward, ValidatorAndRestore) {
    struct Case {
        json value;
        bool ok;
    };
    // The two fields must agree on the threshold of 30: 30 with claimed false fails, and so does
    // 12 with claimed true. An empty object passes, but completed without claimed does not. A
    // whole-valued float such as 12.0 counts as an integer.
    const Case cases[] = {
        {json::object(), true},
        {{{"completed", 12.0}, {"claimed", false}}, true},
        {{{"completed", 30}, {"claimed", false}}, false},
        {{{"completed", 12}, {"claimed", true}}, false},
        {{{"completed", 12.5}, {"claimed", false}}, false},
        {{{"completed", 1e300}, {"claimed", true}}, false},
        {{{"completed", 5}}, false},
        {json::array(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(BountyReward::valid(c.value), c.ok) << c.value.dump();
    BountyReward b;
    b.restore({{"completed", 31.0}, {"claimed", true}});
    EXPECT_EQ(b.completed, 31);
    EXPECT_TRUE(b.claimed);
    // Restoring an empty object must clear the earlier 31 and true, not keep them.
    b.restore(json::object());
    EXPECT_EQ(b.completed, 0);
    EXPECT_FALSE(b.claimed);
}

TEST(QuestValidation, CommissionRules) {
    const json fish = {{"kind", "fish"}, {"species", "silver"}, {"island", 0}, {"amount", 1}};
    // Each patch is merged into a copy of fish, so fields it does not name keep their valid values
    // and rows cannot affect one another.
    auto with = [&](json patch) {
        json q = fish;
        q.merge_patch(patch);
        return q;
    };
    // The text limit counts characters, not bytes.
    std::string hundred_characters;
    for (int i = 0; i < 100; ++i) hundred_characters += "雾";
    struct Case {
        json value;
        bool ok;
    };
    // The spot fields hang on spot_x: with it but no radius the record fails, yet spot_z and
    // spot_radius pass without it.
    const Case cases[] = {
        {json::object(), true},
        {fish, true},
        {with({{"corn_step", "silver"}}), true},
        {with({{"corn_step", "silver"}, {"island", 1}}), false},
        {with({{"corn_step", "anthias"}}), false},
        {with({{"spot_x", 10}, {"spot_z", 5}}), false},  // no radius
        {with({{"spot_z", 5}, {"spot_radius", 10}}), true},
        {with({{"spot_x", 10}, {"spot_z", 5}, {"spot_radius", 100}}), true},
        {with({{"spot_x", 381}, {"spot_z", 5}, {"spot_radius", 10}}), false},
        {with({{"spot_x", 1}, {"spot_z", 5}, {"spot_radius", 0}}), false},
        {with({{"bonus", 40}}), false},
        {with({{"bonus", 45.0}}), true},
        {with({{"locked_reward", 0}}), true},
        {with({{"locked_reward", 100001}}), false},
        {with({{"economy_terms", 1}}), false},
        {with({{"spot_area", std::string(101, 'a')}}), false},
        {with({{"spot_area", "雾港外海雾港外海"}}), true},
        {with({{"spot_area", hundred_characters}}), true},  // 300 bytes
        {with({{"amount", 6}}), false},
        {with({{"island", 5}}), false},
        {with({{"island", 2.5}}), false},
        {with({{"species", "nessie"}}), false},
        {{{"kind", "supply"}, {"supply", "thirst"}, {"island", 0}, {"amount", 1}}, false},
        {{{"kind", "supply"}, {"supply", "fuel"}, {"island", 4}, {"amount", 5}}, true},
        {{{"kind", "gift"}, {"island", 0}, {"amount", 1}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuestValidation::valid_quest(c.value), c.ok) << c.value.dump();
}

}  // namespace
}  // namespace game
