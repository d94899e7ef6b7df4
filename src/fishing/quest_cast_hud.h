#pragma once
// The commission cast advice of the boat's fishing HUD: names the commission's fish, the cast
// distance and depth it wants (each marked when the current setting meets it) and whether the
// cast qualifies for the 30 % target chance. It only reads; the fishing view asks it to refresh
// on every HUD update and draws the texts and colours it holds.

#include <optional>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "data/cast_context.h"

namespace game {

class FishingSession;

// What the block needs of the world root and, through it, of the commission rules and the
// second volume. The world root implements it; whatever the world lacks answers empty.
class CastAdviceWorld {
  public:
    struct Range {
        double min = 0.0;
        double max = 0.0;
    };
    struct Advice {
        Range distance;  // m
        Range depth;     // m
    };

    virtual ~CastAdviceWorld() = default;
    // The current island commission, or an empty object.
    virtual nlohmann::json island_quest() const = 0;
    // The second volume's fishing marker while its order is pending, else an empty object
    // (also when the world has no story or no second volume).
    virtual nlohmann::json volume_two_marker() const = 0;
    // The second volume's order as a commission record.
    virtual nlohmann::json volume_two_request() const = 0;
    // Fish of the commission's species in the hold (or the supply's stock).
    virtual int owned(const nlohmann::json& quest) const = 0;
    // The advised cast ranges of a fish commission; none for other records.
    virtual std::optional<Advice> cast_advice(const nlohmann::json& order) const = 0;
    // Empty when the cast qualifies, else the first failing reason.
    virtual std::string cast_block_reason(const nlohmann::json& order,
                                          const CastContext& context) const = 0;
    virtual CastContext fishing_cast_context() const = 0;
    virtual std::string fishing_restriction(const glm::vec3& point) const = 0;
};

class QuestCastHud {
  public:
    static constexpr const char* NAME = "QuestCastHint";
    static constexpr const char* GOLD = "#ecd091";
    static constexpr const char* MINT = "#a1e7c7";
    static constexpr const char* WARNING = "#ffb48e";
    static constexpr const char* RANGE_ICON = "quest_cast_range";
    static constexpr const char* DEPTH_ICON = "quest_depth";

    // Refreshes from the view (`hosted`, `host_active`, its session) and the world root (null
    // when the view has none); returns whether the block is shown.
    bool update_state(bool hosted, bool host_active, const FishingSession& session,
                      const CastAdviceWorld* world);

    bool visible = false;  // starts hidden
    bool metrics_visible = false;
    bool volume_order = false;  // the second volume's order, not the island commission
    std::string heading;
    std::string range_text;
    std::string depth_text;
    std::string range_color = GOLD;
    std::string depth_color = GOLD;
    std::string eligibility_text;
    std::string eligibility_color = GOLD;
    int color_writes = 0;  // colour changes written, so a view can skip unchanged restyling

  private:
    bool hide();
    void set_color(std::string& slot, const char* color);
};

// Within the range widened by 0.00001 at both ends.
bool advice_in_range(double value, const CastAdviceWorld::Range& range);

}  // namespace game
