/*
 * Checks which fish the tutorial's sale step may sell and what they bring. LessonWorld supplies
 * the lesson state, the hold and the open orders through the interface that the sale code reads.
 * active() tells whether the step is in force, candidates() filters the hold, and total() adds up
 * the prices of what is left.
 */
#include "data/tutorial_fish_sale.h"

#include <gtest/gtest.h>

#include <map>

#include "data/fish_catalog.h"

using game::TutorialSaleWorld;
using nlohmann::json;
namespace sale = game::TutorialFishSale;

namespace {

// The defaults describe a lesson that stands at the sale step, with an empty hold and no orders.
// Getters for JSON return references to the fields, so a test can change a field and call again.
struct LessonWorld : TutorialSaleWorld {
    bool lesson = true;
    bool lesson_active = true;
    int step = 7;
    json hold = json::array();
    json quest = json::object();
    std::optional<std::string> volume_two;
    // The transparent comparator lets find() take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> sides;

    bool has_live_lesson() const override { return lesson; }
    bool live_lesson_active() const override { return lesson_active; }
    int live_lesson_step() const override { return step; }
    const json& fish_hold() const override { return hold; }
    const json& island_quest() const override { return quest; }
    std::optional<std::string> volume_two_order() const override { return volume_two; }
    std::optional<std::string> side_story_order(std::string_view resident) const override {
        const auto it = sides.find(resident);
        if (it == sides.end()) return std::nullopt;
        return it->second;
    }
};

// Length and weight are the species' maximum, which keeps prices repeatable.
json fish(const char* uid, const char* species, bool shiny = false) {
    const auto& sp = game::FishCatalog::species_by_id(species);
    return json{{"uid", uid},
                {"species", species},
                {"shiny", shiny},
                {"length", sp.length.max},
                {"weight", sp.weight.max}};
}

std::vector<std::string> uids(const std::vector<json>& fish) {
    std::vector<std::string> out;
    for (const auto& f : fish) out.push_back(f["uid"]);
    return out;
}

}  // namespace

// Three conditions must hold together. Each block breaks one and restores the one before, so a
// failure points to a single condition.
TEST(TutorialFishSale, InForceOnlyAtTheSaleStep) {
    LessonWorld w;
    EXPECT_TRUE(sale::active(&w));
    EXPECT_FALSE(sale::active(nullptr));
    w.step = 6;
    EXPECT_FALSE(sale::active(&w));
    w.step = 7;
    w.lesson_active = false;
    EXPECT_FALSE(sale::active(&w));
    w.lesson_active = true;
    w.lesson = false;
    EXPECT_FALSE(sale::active(&w));
}

// Shiny fish and species wanted by an open order are held back. An order that is delivered or done
// releases its fish, and a commission counts only when its kind is "fish".
TEST(TutorialFishSale, HeldBackFish) {
    struct Case {
        const char* what;
        json hold;
        json quest;
        std::optional<std::string> volume_two;
        std::string lin;
        std::vector<std::string> candidates;
    };
    // A held species is kept back entirely, not just up to the amount needed: the pending second
    // volume blocks both anthias.
    const Case cases[] = {
        {"shiny only",
         json::array({fish("a", "silver", true)}),
         json::object(),
         std::nullopt,
         "none",
         {}},
        {"lin's order",
         json::array({fish("a", "anthias"), fish("b", "silver")}),
         json::object(),
         std::nullopt,
         "accepted",
         {"b"}},
        {"lin's order delivered",
         json::array({fish("a", "anthias"), fish("b", "silver")}),
         json::object(),
         std::nullopt,
         "delivered",
         {"a", "b"}},
        {"second volume pending",
         json::array({fish("a", "anthias"), fish("b", "anthias")}),
         json::object(),
         "pending",
         "none",
         {}},
        {"second volume done",
         json::array({fish("a", "anthias")}),
         json::object(),
         "two",
         "none",
         {"a"}},
        {"commission species",
         json::array({fish("a", "bream"), fish("b", "silver")}),
         json{{"kind", "fish"}, {"species", "bream"}, {"amount", 5}},
         std::nullopt,
         "none",
         {"b"}},
        {"supply commission",
         json::array({fish("a", "bream")}),
         json{{"kind", "supply"}, {"species", "bream"}},
         std::nullopt,
         "none",
         {"a"}},
        {"hold order kept",
         json::array({fish("c", "eel"), fish("a", "bream"), fish("b", "koi")}),
         json::object(),
         std::nullopt,
         "none",
         {"c", "a", "b"}},
    };
    for (const Case& c : cases) {
        LessonWorld w;
        w.hold = c.hold;
        w.quest = c.quest;
        w.volume_two = c.volume_two;
        w.sides["lin"] = c.lin;
        // Comparing uids in sequence also checks that the filter keeps the order of the hold, as
        // the last case needs.
        EXPECT_EQ(uids(sale::candidates(w)), c.candidates) << c.what;
    }
}

TEST(TutorialFishSale, TotalOfCandidates) {
    LessonWorld w;
    w.hold = json::array({fish("a", "silver"), fish("b", "silver", true), fish("c", "cornfish")});
    // The shiny silver fish adds nothing, so the total of 795 comes from the two plain fish.
    EXPECT_EQ(sale::total(w), 31 + 764);
    w.hold = json::array();
    EXPECT_EQ(sale::total(w), 0);
    EXPECT_TRUE(sale::candidates(w).empty());
}
