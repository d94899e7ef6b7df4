#pragma once
// The main story's rules on plain facts: each chapter's checklist, when it can be written,
// the texts of the HUD buttons and of the book's goal button, the next place to go, and the
// chapter's memory. The controller gathers the facts from the world; nothing here changes
// anything, so every rule can be read off a record.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace game::StoryJournal {

using json = nlohmann::json;

// What the rules read beside the story record itself.
struct StoryFacts {
    const json* state = nullptr;      // StoryState, never null in use
    int upgrades = 0;                 // boat upgrades bought
    int discovered = 0;               // species in the handbook
    bool lin_meal = false;            // the meal at 橘香街 is eaten and cleared
    std::string dinner_phase = "invite";
    int dinner_fish = 0;
    bool home = false;                // the boat lies within 24 m of the home berth
    const json& record() const;
};

struct JournalStep {
    std::string label;
    bool done = false;
    std::string counter;  // "n / 1", "n / 3" or "" for a step that does not count
};

inline constexpr float HOME_RADIUS = 24.0f;
inline constexpr glm::vec3 OPEN_WATER{75.0f, 0.0f, 75.0f};
inline constexpr const char* HOME_HEADING = "家园码头 · 老玉米";
inline constexpr const char* OPEN_WATER_HEADING = "开阔水面 · 钓不同鱼，解锁 3 种图鉴";
inline constexpr const char* READY_EVENT = "爷爷的日记可以续写了 · 点击左侧书本";
inline constexpr const char* READY_GOAL = "主线已达成 · 打开日记\n回应这段相遇，写下这一页";

// One line per chapter inviting the player in (22..28 characters).
extern const std::array<std::string_view, 8> INVITATIONS;
// The memory each chapter leaves (5..9).
extern const std::array<std::string_view, 8> KEEPSAKES;
extern const std::array<std::string_view, 8> PLACES;
// The line for Lin's meal in the third chapter's memory by her story's branch ("" and any
// other value take the last one).
extern const std::array<std::string_view, 4> MEAL_LINES;

int chapter_of(const json& state);
int accepted_chapter_of(const json& state);
bool talked(const json& state, std::string_view island_id);
int count_of(const json& state, const char* key);

std::vector<JournalStep> steps(const StoryFacts& facts, int chapter);
bool can_complete(const StoryFacts& facts);
bool accepted(const StoryFacts& facts);
// The book's goal button.
std::string action_title(const StoryFacts& facts);
// The HUD journal button's text below the second volume.
std::string journal_text(const StoryFacts& facts);
// The goal button's next step and its tooltip.
std::string next_step(const StoryFacts& facts);
std::string progress(const StoryFacts& facts);
// Whether the time of day counts as a homecoming at dusk (17:00 to 05:00).
bool dusk(double time_of_day);
// The chapter's memory: Lin's meal line first in chapter 3, the chosen reply after.
std::string chapter_memory(const StoryFacts& facts, int chapter, std::string_view lin_branch);

// Where `navigate` sends the player when the chapter is not yet complete.
struct Route {
    enum Kind { TALK, SHOP, SELL, LESSON, MARK };
    Kind kind = MARK;
    int resident = -1;       // TALK: whose conversation opens
    std::string shop;        // SHOP, SELL: the shop that opens
    glm::vec3 point{0.0f};   // MARK: the waypoint
    std::string heading;     // MARK: what the event names
    int intend = -1;         // MARK: the resident whose next talk opens on the main route
};
// `nearby` is the resident within reach (-1 none); `target_kind`/`target_id` the trade
// controller's interaction target ("shop" with a shop id or "merchant").
Route route(const StoryFacts& facts, bool allow_interaction, int nearby,
            std::string_view target_kind, std::string_view target_id);

}  // namespace game::StoryJournal
