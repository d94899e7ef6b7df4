/*
 * Checks the rules for the saved record of the second volume's fish order and boat trip, and that
 * the functions writing into it stay within them. Two starting points are used: the fresh record
 * from V2::initial and a finished one built on top of it. Tests change one aspect of a record and
 * ask V2::valid for the verdict, then feed V2::note and V2::boat_pose excessive input and expect
 * the record to remain valid.
 */
#include "volume_two/volume_two_state.h"

#include <numbers>

#include "../world/mutation_cases.h"
#include "data/fish_catalog.h"

namespace {

using namespace record_test;
namespace FishCatalog = game::FishCatalog;
namespace V2 = game::VolumeTwoState;

// The uid is passed in because two fish in one receipt may not share it.
json anthias(const std::string& uid) {
    json f = FishCatalog::make_catch(FishCatalog::species_number("anthias"), 30, 0.5);
    f["uid"] = uid;
    return f;
}

json request() {
    return {{"kind", "fish"}, {"species", "anthias"}, {"amount", 2},
            {"island", 1},    {"directed", true},     {"spot_x", -180},
            {"spot_z", -60},  {"spot_radius", 24},    {"spot_area", "橘香街岛东南白沙湾外海"}};
}

// A finished second volume: both fish delivered, a trip sailed with Old Corn to its end.
json finished() {
    // Starting from the initial record keeps the keys that aren't set here, such as old_page,
    // whose absence is refused.
    json v = V2::initial();
    v["order"] = "two";
    v["receipt"] = {anthias("a"), anthias("b")};
    // Two fish at 32 each; the single-fish order further down is accepted with 32.
    v["paid"] = 64;
    v["voyage"] = "ended";
    v["departed"] = true;
    // A floating-point value on purpose: a count may be stored as 3.0, while 2.5 is refused.
    v["casts"] = 3.0;
    v["goodbye"] = true;
    v["fuel_left"] = 12.75;
    v["request"] = request();
    v["corn_boat"] = {-64, 55, std::numbers::pi};
    v["outcomes"] = {"航程结束。"};
    return v;
}

TEST(VolumeTwoState, RulesOfTheRecord) {
    // The finished record is valid as it stands, so each refusal comes from the row's own change.
    // Several rows break agreement between fields and not a single range: casts of 0 is refused
    // here because the trip has ended.
    check_cases(finished(),
                {
                    {"boat pose of two numbers", set("corn_boat", {1, 2}), false},
                    {"boat pose beyond 10000", set("corn_boat/0", 10000.5), false},
                    {"boat pose NaN", set("corn_boat/2", NaN), false},
                    {"no boat pose", erase("corn_boat"), true},
                    {"one fish for two", [](json& v) { v["receipt"].erase(1); }, false},
                    {"shiny fish", set("receipt/0/shiny", true), false},
                    {"fish of another species",
                     [](json& v) {
                         json f =
                             FishCatalog::make_catch(FishCatalog::species_number("silver"), 40, 1);
                         // The same uid as the fish it replaces, so the receipt still has two
                         // different ones and the species is what gets refused.
                         f["uid"] = "a";
                         v["receipt"][0] = f;
                     },
                     false},
                    {"same uid twice", set("receipt/1/uid", "a"), false},
                    {"paid 0 for fish", set("paid", 0), false},
                    {"casts 2.5", set("casts", 2.5), false},
                    {"casts -1", set("casts", -1), false},
                    {"casts 0 on an ended trip", set("casts", 0), false},
                    {"not departed on an ended trip", set("departed", false), false},
                    {"fuel 10000", set("fuel_left", 10000), false},
                    {"fuel NaN", set("fuel_left", NaN), false},
                    {"61 outcomes",
                     [](json& v) {
                         v["outcomes"] = json::array();
                         // Each entry is short, so only the number of entries is over the limit of
                         // 60.
                         for (int i = 0; i < 61; ++i) v["outcomes"].push_back("x");
                     },
                     false},
                    {"outcome of 181", set("outcomes/0", cjk(181)), false},
                    {"outcome of 180", set("outcomes/0", cjk(180)), true},
                    {"goodbye while returning", set("voyage", "returning"), false},
                    {"companion after the trip",
                     [](json& v) {
                         // Goodbye is withdrawn first, so the row tests a companion on an ended
                         // trip and not a companion who has already said goodbye.
                         v["goodbye"] = false;
                         v["companion"] = true;
                     },
                     false},
                    {"request of another fish", set("request/species", "silver"), false},
                    {"request of one fish", set("request/amount", 1), false},
                    {"request the validator refuses", set("request/spot_radius", 500), false},
                    {"a key of the fresh record missing", erase("old_page"), false},
                    {"extra key", set("notes", "x"), true},
                    {"unknown voyage", set("voyage", "sunk"), false},
                    {"last choice other", set("last_choice", "stay"), false},
                },
                V2::valid);
}

TEST(VolumeTwoState, OrderStates) {
    json fresh = V2::initial();
    EXPECT_TRUE(V2::valid(fresh));
    json with_boat = fresh;
    // Whole numbers will do for a pose, and a boat may be there before any order is taken.
    with_boat["corn_boat"] = {0, 0, 0};
    EXPECT_TRUE(V2::valid(with_boat));

    struct Row {
        const char* name;
        std::function<void(json&)> change;
        bool accepted;
    };
    const Row rows[] = {
        {"pending without request", set("order", "pending"), false},
        {"new with its request built", set("request", request()), true},
        {"new with a trip", set("voyage", "active"), false},
        {"idle with the companion", set("companion", true), false},
        {"cancelled with pay",
         [](json& v) {
             v["order"] = "cancelled";
             // The request is supplied so that the payment on a cancelled order is the odd value
             // out.
             v["request"] = request();
             v["paid"] = 5;
         },
         false},
        {"one without pay",
         [](json& v) {
             v["order"] = "one";
             v["request"] = request();
             // The payment keeps its initial value here; the next row differs only in paying 32,
             // and that makes it valid.
             v["receipt"] = {anthias("a")};
         },
         false},
        {"one with pay",
         [](json& v) {
             v["order"] = "one";
             v["request"] = request();
             v["receipt"] = {anthias("a")};
             v["paid"] = 32;
         },
         true},
    };
    for (const Row& r : rows) {
        // Each row gets its own copy, so changes don't pile up from row to row.
        json v = fresh;
        r.change(v);
        EXPECT_EQ(V2::valid(v), r.accepted) << r.name;
    }
}

TEST(VolumeTwoState, WritersKeepTheRules) {
    json v = finished();
    // The record already has one outcome, so 71 are written in all. Keeping 60 drops that one and
    // numbers 0 to 9, which leaves number 10 in front. Each text is also longer than the 180
    // allowed, so note has to shorten it for the record to stay valid.
    for (int i = 0; i < 70; ++i) V2::note(v, "第" + std::to_string(i) + "条 " + cjk(200));
    EXPECT_EQ(v["outcomes"].size(), 60u);
    EXPECT_EQ(v["outcomes"][0].get<std::string>().rfind("第10条", 0), 0u);  // oldest dropped
    EXPECT_TRUE(V2::valid(v));

    constexpr double pi = std::numbers::pi;
    // Covers an ordinary pose, coordinates far beyond 10000, values that aren't finite, and an
    // angle more than one turn away from the usual range. Whatever goes in, the result must be
    // storable.
    for (json pose : {V2::boat_pose(-64, 55, pi), V2::boat_pose(1e9, -1e9, 1e9),
                      V2::boat_pose(NaN, INF, NaN), V2::boat_pose(3, 4, -7.5)}) {
        v["corn_boat"] = pose;
        EXPECT_TRUE(V2::valid(v)) << pose.dump();
    }
    // One whole turn is added: -7.5 becomes about -1.217, the same heading.
    EXPECT_DOUBLE_EQ(V2::boat_pose(3, 4, -7.5)[2].get<double>(), -7.5 + 2 * pi);
}

}  // namespace
