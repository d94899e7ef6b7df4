#pragma once

// The species table and the rules that draw, size, grade and price a caught fish.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "data/cast_context.h"

namespace eng {
class Rng;
}

namespace game::FishCatalog {

struct Range {
    float min = 0.0f;
    float max = 0.0f;
};

// One row of SPECIES. The row number is the species number used everywhere.
struct SpeciesRecord {
    std::string_view id;
    std::string_view title;
    std::string_view rarity;  // one of RARITY_LABELS
    int reward = 0;           // rarity tier 1 to 5
    Range length;             // centimetres
    Range weight;             // kilograms
    int base_value = 0;
    std::optional<int> quest_island;  // rows 49 to 78 only
    std::optional<int> quest_gear;
    bool event_only = false;  // never drawn from a pool (the shark)
};

inline constexpr int BASE_COUNT = 79;
inline constexpr int SPECIES_COUNT = 80;
inline constexpr float LENGTH_MULTIPLIER = 1.5f;
inline constexpr float WEIGHT_MULTIPLIER = 3.375f;

// Authored rows 0 to 78, before enlargement; read only to build SPECIES.
extern const std::array<SpeciesRecord, BASE_COUNT> BASE_SPECIES;
// The table every rule reads: BASE_SPECIES enlarged, with greatwhite appended as row 79.
extern const std::array<SpeciesRecord, SPECIES_COUNT> SPECIES;

// Rarity labels in tier order (tier = position + 1).
inline constexpr std::array<std::string_view, 5> RARITY_LABELS = {"常见", "少见", "稀有", "罕见",
                                                                  "珍奇"};

template <class V>
struct Keyed {
    std::string_view key;
    V value;
};

inline constexpr std::array<Keyed<std::string_view>, 5> RARITY_COLOR = {{
    {"常见", "#b8cfca"},
    {"少见", "#89b8d1"},
    {"稀有", "#f2a24a"},
    {"罕见", "#ff727f"},
    {"珍奇", "#ffe079"},
}};
inline constexpr std::array<Keyed<double>, 5> RARITY_VALUE = {{
    {"常见", 1.0},
    {"少见", 1.2},
    {"稀有", 1.6},
    {"罕见", 2.2},
    {"珍奇", 2.8},
}};
inline constexpr std::array<Keyed<double>, 5> LEGACY_RARITY_VALUE = {{
    {"常见", 1.0},
    {"少见", 1.65},
    {"稀有", 2.8},
    {"罕见", 4.6},
    {"珍奇", 7.5},
}};
inline constexpr std::array<std::string_view, 3> EVENT_RARITIES = {"稀有", "罕见", "珍奇"};

// Lookups into the rarity tables; an unknown label gives the 常见 colour, factor 1 and tier 0.
std::string_view rarity_color(std::string_view rarity);
double rarity_value(std::string_view rarity);
double legacy_rarity_value(std::string_view rarity);
int rarity_tier(std::string_view rarity);
bool is_event_rarity(std::string_view rarity);

// Region catch pools: relative weights of species 0 to 78.
struct Pool {
    std::string_view region;
    std::array<double, BASE_COUNT> weights;
};
extern const std::array<Pool, 5> POOLS;
inline constexpr std::string_view DEFAULT_REGION = "雾港";
// The pool of a region title; any title the map does not hold uses 雾港.
const Pool& pool(std::string_view region);

// Three favoured species ids per weather index 0 to 3, weighted ×2.5 during that weather.
inline constexpr std::array<std::array<std::string_view, 3>, 4> WEATHER_FAVORED = {{
    {"glassfish", "glassray", "eel"},
    {"silver", "bream", "mudskipper"},
    {"stormminnow", "catfish", "anchorjaw"},
    {"emberfish", "deepcoil", "moonjaw"},
}};

inline constexpr double SHINY_CHANCE = 0.05;
inline constexpr std::string_view SHINY_COLOR = "#d5b5ed";
inline constexpr double DISPLAY_SCALE = 1.4;
inline constexpr double SHINY_MULTIPLIER = 2.0;
inline constexpr int SHINY_MIN_PRICE = 40;

// One weight per species number (80 entries); a new list on every call.
using WeightList = std::vector<double>;

// ---- catch draw and fish size ----

WeightList catch_weights(std::string_view region, bool at_night, int bait_level = 0,
                         int weather = -1, bool shoal = false, const CastContext& context = {});
// Draws a species number; exactly one draw from rng (or the global source when null).
int pick(std::string_view region, bool at_night, int bait_level = 0, int weather = -1,
         bool shoal = false, eng::Rng* rng = nullptr, const CastContext& context = {});
// The roulette walk of pick over a ready list, for a draw u in [0, 1).
int pick_from(const WeightList& weights, double u);

int fish_size_band(const SpeciesRecord& entry);  // 0 small, 1 medium, 2 large
bool rod_allows(const SpeciesRecord& entry, int gear);
std::array<double, 3> distance_size_chances(double distance);  // small, medium, large
double specimen_ratio(double distance, int gear, eng::Rng& rng);
bool roll_shiny(eng::Rng& rng);

// ---- display ----

std::string model_key(std::string_view id, bool shiny = false);
std::string catch_title(const nlohmann::json& catch_record);
std::string_view catch_color(const nlohmann::json& catch_record);
std::string catch_icon(const nlohmann::json& catch_record);
double size_load(int index, double length_cm, double weight_kg);
// bounds_size: the unscaled bounding-box size of the fish model.
glm::vec3 body_scale(const SpeciesRecord& entry, double length_cm, double weight_kg,
                     const glm::vec3& bounds_size);
double surface_size(double length_cm, double weight_kg);

// ---- catch records and prices ----

// The row with that id, or an empty record (empty id) when unknown.
const SpeciesRecord& species_by_id(std::string_view id);
// The species number of an id, or -1.
int species_number(std::string_view id);

// A new CatchRecord {uid, species, shiny, length, weight}; index and sizes are clamped.
nlohmann::json make_catch(int index, double length_cm, double weight_kg, bool shiny = false);
int sale_price(const nlohmann::json& catch_record);
int legacy_sale_price(const nlohmann::json& catch_record);
std::string_view size_grade(const nlohmann::json& catch_record);  // 巨型 大型 中型 小型
bool valid_catch(const nlohmann::json& value);

}  // namespace game::FishCatalog
