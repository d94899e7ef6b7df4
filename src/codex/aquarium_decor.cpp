/*
 * Turns decoration ids into table rows, ownership changes and tank models. A key in the store's
 * map means owned and its boolean means placed, so a purchase adds a key and a toggle flips the
 * value. Both write the change in memory, run the save hook if there is one, and put the old state
 * back when it reports failure. The caller learns the outcome only from the returned text.
 */
#include "codex/aquarium_decor.h"

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/node3d.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"

namespace game::AquariumDecor {

namespace {

void no_shadows(eng::Node& n) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(&n)) m->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    for (const auto& c : n.children()) no_shadows(*c);
}

}  // namespace

std::string model_path(std::string_view id) {
    return "assets/models/aquarium/decor_" + std::string(id) + ".glb";
}

DecorRecord item(std::string_view id) {
    for (const DecorRecord& row : ITEMS) {
        if (id == row.id) return row;
    }
    // Empty strings rather than null pointers, so a caller can test id[0] for an unknown id
    // without a null check.
    return DecorRecord{"", "", 0, "", 0.0f, 0.0f, 0.0f};
}

bool valid(const json& state) {
    if (!state.is_object() || state.size() > ITEMS.size()) return false;
    for (auto it = state.begin(); it != state.end(); ++it) {
        if (item(it.key()).id[0] == '\0' || !it.value().is_boolean()) return false;
    }
    return true;
}

std::string buy(AquariumStock::Store& store, TradeLedger& ledger, bool at_merchant,
                std::string_view id) {
    const DecorRecord row = item(id);
    if (row.id[0] == '\0' || !at_merchant || !store.decor) return "请靠近海上商人交易";
    if (!store.decor->is_object()) *store.decor = json::object();
    const std::string key(row.id);
    if (store.decor->contains(key)) return "已经拥有这件装饰";
    if (ledger.coins() < row.price) return "银币不足";
    // The wallet as stored (an endless purse reads large but stores its own figure).
    const int64_t stored = ledger.stored_coins;
    ledger.add_coins(-row.price);
    (*store.decor)[key] = true;
    if (store.save && !store.save()) {
        // Puts the figure read before the charge straight back, then drops the new key, so purse
        // and ownership are undone together.
        ledger.stored_coins = stored;
        store.decor->erase(key);
        return "保存失败，未扣除银币";
    }
    return std::string("已摆入水族馆 · ") + row.title;
}

std::string buy(AquariumStock::Store& store, SeaTrade& trade, std::string_view id) {
    const bool at_merchant = trade.seller == "merchant" && trade.can_trade();
    // Has to come before the ledger is dereferenced in the call below.
    if (!trade.ledger) return "请靠近海上商人交易";
    return buy(store, *trade.ledger, at_merchant, id);
}

std::string toggle(AquariumStock::Store& store, std::string_view id) {
    const DecorRecord row = item(id);
    const std::string key(row.id);
    // The contains test must stand before the [] lookup, which would insert a null entry for an
    // unowned id.
    if (row.id[0] == '\0' || !store.decor || !store.decor->is_object() ||
        !store.decor->contains(key) || !(*store.decor)[key].is_boolean())
        return "尚未拥有";
    const bool placed = (*store.decor)[key].get<bool>();
    (*store.decor)[key] = !placed;
    if (store.save && !store.save()) {
        (*store.decor)[key] = placed;
        return "保存失败，保持原来的摆放";
    }
    return std::string(placed ? "已收起 · " : "已摆放 · ") + row.title;
}

std::unique_ptr<eng::Node3D> build(eng::AssetLibrary* library, std::string_view id) {
    const DecorRecord row = item(id);
    if (row.id[0] == '\0') return nullptr;
    auto group = std::make_unique<eng::Node3D>("Decor_" + std::string(row.id));
    group->set_position({row.x, row.y, row.z});
    // A failed load is only logged; the group is still returned, without a model.
    if (library) {
        std::string err;
        if (auto model = library->instantiate(model_path(row.id), &err)) {
            no_shadows(*model);
            group->adopt(std::move(model));
        } else eng::log_error("aquarium: no model for decoration %s (%s)", std::string(row.id), err);
    }
    if (id == "lantern") {
        auto* lamp = group->add_child<eng::OmniLight3D>("LanternLight");
        // Relative to the group: with the lantern at y -1.6 the light hangs at 0.35 in the tank.
        lamp->set_position({0.0f, 1.95f, 0.2f});
        lamp->color = glm::vec3(1.0f, 0.769f, 0.478f);
        lamp->energy = 0.65f;
        lamp->range = 3.0f;
        lamp->shadow_enabled = false;
    }
    return group;
}

}  // namespace game::AquariumDecor
