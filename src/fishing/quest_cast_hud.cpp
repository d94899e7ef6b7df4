/*
 * Works out which order the cast advice is about and turns the world's answers into texts and
 * colours. update_state goes through its checks in order and leaves through hide at the first that
 * rules the block out. The strings are filled only after all of them pass, so a hidden block keeps
 * its former texts.
 */
#include "fishing/quest_cast_hud.h"

#include "data/fish_catalog.h"
#include "engine/core/format.h"
#include "fishing/fishing_session.h"

namespace game {

namespace {

std::string text_of(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return {};
    auto it = record.find(key);
    return (it != record.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

// The amount asked for; a missing or broken amount asks for one fish.
double amount_of(const nlohmann::json& record) {
    if (!record.is_object()) return 1.0;
    auto it = record.find("amount");
    return (it != record.end() && it->is_number()) ? it->get<double>() : 1.0;
}

bool is_fish_order(const nlohmann::json& record) {
    return text_of(record, "kind") == "fish";
}

bool empty_record(const nlohmann::json& record) {
    return record.is_null() || (record.is_object() && record.empty());
}

}  // namespace

bool advice_in_range(double value, const CastAdviceWorld::Range& range) {
    // The small margin keeps a value on the limit inside despite rounding: with a minimum of 12,
    // 11.999995 still passes.
    return value >= range.min - 0.00001 && value <= range.max + 0.00001;
}

bool QuestCastHud::hide() {
    visible = false;
    return false;
}

void QuestCastHud::set_color(std::string& slot, const char* color) {
    // An equal colour returns early, so color_writes grows only on a real change; a first write of
    // GOLD over the GOLD default does not count.
    if (slot == color) return;
    slot = color;
    ++color_writes;
}

bool QuestCastHud::update_state(bool hosted, bool host_active, const FishingSession& session,
                                const CastAdviceWorld* world) {
    if (!hosted || !host_active || world == nullptr) return hide();
    const int phase = static_cast<int>(session.phase);
    // The comparison relies on the order of the Phase values: READY, BITE and whatever lies
    // between them show the block.
    if (phase < static_cast<int>(Phase::READY) || phase > static_cast<int>(Phase::BITE)) {
        return hide();
    }

    const nlohmann::json quest = world->island_quest();
    // A record that is no fish order counts as done too, which lets the second volume's order step
    // in.
    const bool quest_done = !is_fish_order(quest) || world->owned(quest) >= amount_of(quest);
    nlohmann::json order = quest;
    volume_order = false;
    if (quest_done && !empty_record(world->volume_two_marker())) {
        order = world->volume_two_request();
        volume_order = true;
    }
    if (!is_fish_order(order)) return hide();
    // Reached with a met island order when no second volume marker is pending. A volume order
    // skips this count.
    if (!volume_order && world->owned(order) >= amount_of(order)) return hide();

    const std::optional<CastAdviceWorld::Advice> advice = world->cast_advice(order);
    if (!advice) return hide();

    const auto& species = FishCatalog::species_by_id(text_of(order, "species"));
    heading = std::string(volume_order ? "vu鱼单 · " : "悬赏 · ") + std::string(species.title);
    range_text = eng::format("抛线 %.0f–%.0f m", advice->distance.min, advice->distance.max);
    depth_text = eng::format("钓深 %.1f–%.1f m", advice->depth.min, advice->depth.max);
    set_color(range_color,
              advice_in_range(session.predicted_distance(), advice->distance) ? MINT : GOLD);
    set_color(depth_color, advice_in_range(session.depth, advice->depth) ? MINT : GOLD);

    const CastContext context = world->fishing_cast_context();
    std::string reason = world->cast_block_reason(order, context);
    // The spot is asked about only when no earlier reason exists, and the point is tested before
    // it is dereferenced.
    if (reason.empty() && context.point && !world->fishing_restriction(*context.point).empty()) {
        reason = "落点不可垂钓，请移向开阔水面";
    }
    if (reason.empty()) {
        eligibility_text = "✓ 条件满足 · 本竿目标鱼概率 30%";
        set_color(eligibility_color, MINT);
    } else {
        eligibility_text = "未生效 · " + reason;
        set_color(eligibility_color, WARNING);
    }

    metrics_visible = session.phase == Phase::READY || session.phase == Phase::CHARGE;
    visible = true;
    return true;
}

}  // namespace game
