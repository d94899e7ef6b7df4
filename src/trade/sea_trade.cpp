/*
 * Runs trading at sea: it builds the shop posts, decides what the boat can interact with, and
 * opens and closes the shop, journal and chest search. The interact command and the prompt both
 * rely on interaction_target(), so what the prompt offers is what the key does. Opening goes
 * through stop_boat(), which halts the boat and hides the HUD, and close_panel() is the way back.
 * tick() advances the economy, merchant, salvage, captions, prompt and autosave, holding some of
 * them while a panel or an activity is busy.
 */
#include "trade/sea_trade.h"

#include <cmath>

#include "data/trade_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/sdl_events.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/label3d.h"
#include "engine/scene/light3d.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/trade_art.h"
#include "sea/sea_chart.h"
#include "sea/sea_events.h"
#include "trade/boat_storage.h"
#include "trade/chest_lock.h"
#include "trade/crane_salvage.h"
#include "trade/equipment_trials.h"
#include "trade/ledger_world.h"
#include "trade/loot_search.h"
#include "trade/sale_audio.h"
#include "trade/sea_merchant.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"
#include "world/overlay_placement.h"
#include "world/world.h"
#include "world/world_residents.h"

namespace game {

namespace cat = TradeCatalog;

SeaTrade::SeaTrade() : eng::Node("SeaTrade") {}
SeaTrade::~SeaTrade() = default;

// Order matters here: the save file is loaded before the shops and panels are built, and the panel
// gets its trade pointer before it joins the tree. The commands and events are registered with
// this node as their owner. Most links to the world are skipped when host_world is null.
void SeaTrade::setup(World* host_world, TradeLedger* trade_ledger, LedgerWorld* view) {
    world = host_world;
    ledger = trade_ledger;
    ledger_world = view;
    components_ = world ? &world->components : nullptr;
    if (world) {
        world->components.add_as<PanelHold>(*this);
        world->components.add_as<TradePosts>(*this);
        world->phases.join_command(this, World::CMD_INTERACT, [this] { interact(); });
        world->phases.join_command(this, World::CMD_JOURNAL, [this] { open_journal(); });
    }
    // Released or kept, a landed fish counts for a new rod's trial.
    if (world && ledger_world)
        world->events.on<FishLanded>(this, [this](const FishLanded& e) {
            EquipmentTrials::caught(*ledger_world, e.id, e.gear);
        });
    sale_sound = add_child<SaleAudio>();
    // Persistence was settled by the world root from the start switches; the load follows
    // the launch mode.
    TradeSaveFile* file = peer<TradeSaveFile>();
    // A failed load does not stop setup. It is reported at the very end, once the rest is in
    // place.
    if (file) file->load();
    build_shops();
    canvas = add_child<eng::CanvasLayer>(12, "TradeCanvas");
    auto owned = std::make_unique<TradePanel>();
    owned->trade = this;
    panel = canvas->adopt(std::move(owned));
    build_salvage();
    if (world) {
        // The shop, the journal and the shipyard veil the whole window; the search does not.
        world->hud.modals.follow(panel, true, [this] { close_panel(); });
        if (loot_search) world->hud.modals.follow(loot_search, false, [this] { close_panel(); });
    }
    if (world && world->hud.root) {
        auto p = std::make_unique<eng::Button>("", "InteractionPrompt");
        p->set_theme(TradeArt::theme());
        p->set_icon(TradeArt::texture(this, "compass"));
        p->set_icon_max_width(24);
        p->set_font_size(16);
        p->set_anchors_preset(eng::LayoutPreset::CENTER_BOTTOM);
        p->set_offset(eng::SIDE_LEFT, -170.0f);
        p->set_offset(eng::SIDE_RIGHT, 170.0f);
        p->set_offset(eng::SIDE_TOP, -160.0f);
        p->set_offset(eng::SIDE_BOTTOM, -118.0f);
        p->pressed.connect(this, [this] {
            // A click serves a nearby resident first, in the same order as prompt_text(). The
            // interact key calls interact() directly, so beside a resident it still trades.
            const int resident = world ? world->nearby_resident() : -1;
            if (resident >= 0) world->interact_resident(resident);
            else interact();
        });
        p->hide();
        prompt = world->hud.root->adopt(std::move(p));
        // It keeps its place low in the middle: what floats there steps aside.
        if (OverlayPlacement* overlays = OverlayPlacement::of(*world))
            overlays->add(this, "trade_prompt", OverlayPlacement::PROMPT, [this]() -> std::optional<OverlayPlacement::Wish> {
                // Returning nothing while the prompt is hidden gives its place up to other
                // overlays.
                if (!prompt || !prompt->is_visible_in_tree()) return std::nullopt;
                OverlayPlacement::Wish w;
                w.rect = prompt->global_rect();
                return w;
            });
    }
    if (file && file->load_failed() && world) world->show_event(LOAD_FAILED);
}

// Builds one node per shop record, in the order of SHOPS. shop_nodes and shop_captions_ grow
// together, so one index means the same shop in both lists, and tick() depends on that.
void SeaTrade::build_shops() {
    shop_nodes.clear();
    shop_captions_.clear();
    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    for (const cat::ShopRecord& row : cat::SHOPS) {
        // This text is what gets logged when there is no library at all; instantiate() is given
        // the string for its own error.
        std::string err = "no asset library";
        std::unique_ptr<eng::Node3D> model = library ? library->instantiate(SHOP_MODEL, &err) : nullptr;
        if (!model) {
            // A post without its model still stands where residents and collisions expect it.
            eng::log_error("trade: cannot load %s: %s", SHOP_MODEL, err);
            model = std::make_unique<eng::Node3D>();
        }
        model->set_name("Shop_" + std::string(row.id));
        model->set_position(row.position);
        // The model carries its stand; a post without one gets it here.
        auto* stand = dynamic_cast<eng::Node3D*>(model->find_child("ResidentStand", false));
        if (!stand) stand = model->add_child<eng::Node3D>("ResidentStand");
        stand->set_position({0.65f, 0.09f, 2.45f});
        TradeArt::apply_model(library, model.get());
        if (auto* brass = dynamic_cast<eng::Node3D*>(model->find_child("TradeDetails_Tarnished brass")))
            brass->hide();
        TradeArt::add_sign(library, model.get(), std::string(TradeArt::icon_for(TradeArt::SHOP_ICONS, row.id)),
                           {0.0f, 2.38f, 2.58f}, 0.0027f);
        struct Box {
            glm::vec3 size, centre;
        };
        // The first box is the deck: 1.1 m high and centred at -0.55, its top lies exactly at y =
        // 0. The second is the hut, from y = 0.12 to 2.52. box() takes half extents, hence the
        // 0.5.
        for (const Box& b : {Box{{4.4f, 1.1f, 5.6f}, {0.0f, -0.55f, 0.0f}},
                             Box{{3.1f, 2.4f, 2.3f}, {0.0f, 1.32f, -1.15f}}}) {
            auto* body = model->add_child<eng::CollisionBody3D>("Collider");
            body->add_shape(eng::ConvexShape::box(b.size * 0.5f), eng::Transform3D::translated(b.centre));
            // The hut counts as a structure, being above the water line and 2.4 m high; the deck
            // has its centre below 0 and becomes a dock.
            const bool structure = b.centre.y > 0.0f && b.size.y >= 2.0f;
            body->set_meta("impact_kind", std::string(structure ? "structure" : "dock"));
        }
        shop_captions_.emplace_back(add_caption(model.get(), std::string(row.title), {0.0f, 4.0f, 0.0f}));
        auto* light = model->add_child<eng::OmniLight3D>("ShopLight");
        light->color = glm::vec3(0xff, 0xd2, 0x92) / 255.0f;
        light->energy = 1.5f;
        light->range = 9.0f;
        light->set_position({0.0f, 2.2f, 1.8f});
        // The raw pointer is noted before the move below hands the node over to this one, which
        // owns it from then on.
        shop_nodes.push_back(model.get());
        add_child(std::move(model));
    }
}

eng::Label3D* SeaTrade::add_caption(eng::Node3D* parent, const std::string& text,
                                    const glm::vec3& point) {
    if (!parent) return nullptr;
    auto* caption = parent->add_child<eng::Label3D>("Caption");
    caption->set_text(text);
    caption->set_font_size(30);
    caption->set_outline_size(8);
    caption->pixel_size = 0.012f;
    caption->billboard = true;
    // Unlike the merchant's caption, a shop's can be covered by whatever stands in front of it.
    caption->no_depth_test = false;
    caption->min_view_height = 0.021f;
    caption->max_view_height = 0.03f;
    caption->set_position(point);
    return caption;
}

// Counts a missing world as blocked, so code that has passed this check may use world without
// testing it again.
bool SeaTrade::blocked() const { return !world || world->fishing || world->showcase_timer > 0.0; }

// A merchant still gliding in or out cannot be traded with, however close the boat is.
bool SeaTrade::merchant_in_reach() const {
    return world && merchant && merchant->anchored() &&
           glm::length(world->boat_position() - merchant->anchor) <= MERCHANT_RANGE;
}

// Either of two measures is enough: the straight distance to the post, or the horizontal distance
// to the approach point in front of it. An index outside SHOPS is out of reach.
bool SeaTrade::shop_in_reach(int index) const {
    if (!world || index < 0 || index >= int(cat::SHOPS.size())) return false;
    const cat::ShopRecord& row = cat::SHOPS[size_t(index)];
    const glm::vec3 boat = world->boat_position();
    if (glm::length(boat - row.position) <= INTERACT_RANGE) return true;
    glm::vec3 off = World::navigation_offset(boat, row.approach);
    return std::hypot(off.x, off.z) <= APPROACH_RANGE;
}

// The order sets the priority: a treasure beats the merchant, and the merchant beats a shop.
// Within a group the first match wins, not the nearest, so two treasures in range give the one
// listed first. An empty target means nothing is in reach.
SeaTrade::InteractionTarget SeaTrade::interaction_target() const {
    if (blocked()) return {};
    if (ledger) {
        const glm::vec3 boat = world->boat_position();
        for (const TreasureSpot& t : ledger->visible_treasures())
            if (glm::length(World::navigation_offset(boat, t.position)) <= TREASURE_RANGE)
                return {"treasure", t.id};
    }
    if (merchant_in_reach()) return {"shop", std::string(cat::MERCHANT)};
    for (size_t i = 0; i < cat::SHOPS.size(); ++i)
        if (shop_in_reach(int(i))) return {"shop", std::string(cat::SHOPS[i].id)};
    return {};
}

// While busy or blocked the key is ignored silently; the message about nothing being near is for a
// free boat in open water.
void SeaTrade::interact() {
    if (is_busy() || blocked()) return;
    InteractionTarget t = interaction_target();
    if (t.empty()) {
        world->show_event(NOTHING_NEAR);
        return;
    }
    if (t.kind == "treasure") begin_salvage(t.id);
    else if (t.kind == "shop") open_shop(t.id);
}

// Checks the reach again for the id it is given, so a caller cannot open a distant shop. An
// unknown id leaves index at -1 and returns before any state has changed.
void SeaTrade::open_shop(const std::string& id) {
    if (is_busy() || blocked() || !panel) return;
    if (id == cat::MERCHANT) {
        if (!merchant_in_reach()) return;
    } else {
        int index = -1;
        for (size_t i = 0; i < cat::SHOPS.size(); ++i)
            if (cat::SHOPS[i].id == id) index = int(i);
        if (index < 0 || !shop_in_reach(index)) return;
    }
    // Set before the note is written, because seller_title() reads it.
    seller = id;
    if (TripNotes* notes = peer<TripNotes>())
        notes->note("顺路停靠：" + (id == cat::MERCHANT ? std::string("雾灯行商") : seller_title()));
    // Visits are recorded for the fixed shops, not for the merchant. It happens before the save at
    // the end, so that save can include it.
    if (TradeSaveFile* file = peer<TradeSaveFile>(); file && id != cat::MERCHANT) file->mark_visited(id);
    stop_boat();
    panel->open("shop");
    save_in_background();
}

void SeaTrade::open_journal() {
    if (blocked() || is_busy() || !panel) return;
    // The journal belongs to no seller, so one left from before must not linger.
    seller.clear();
    stop_boat();
    panel->open("journal");
}

bool SeaTrade::hud_visible() const { return world && world->hud.root && world->hud.root->is_visible(); }

void SeaTrade::set_hud_visible(bool on) {
    if (world && world->hud.root) world->hud.root->set_visible(on);
}

// Prepares the world for a panel: frees the mouse, stops the boat, folds the chart and hides the
// HUD. The HUD's state is remembered for close_panel(). Call this when nothing else is open: with
// the HUD already hidden it would remember that, and closing would leave it hidden. The callers
// here check is_busy() or close the storage first.
void SeaTrade::stop_boat() {
    if (eng::mouse_mode() != eng::MouseMode::VISIBLE)
        eng::set_mouse_mode(eng::MouseMode::VISIBLE);
    if (world) {
        world->set_boat_velocity(glm::vec3(0.0f));
        world->speed = 0.0;
        world->dragging = false;
    }
    if (ChartFold* chart = peer<ChartFold>()) chart->fold_chart();
    hud_was_visible = hud_visible();
    set_hud_visible(false);
    if (prompt) prompt->hide();
}

// Covers both windows held by the HUD's modals and work without a window, such as a chest on the
// crane.
bool SeaTrade::is_busy() const { return (world && world->hud.modals.held()) || activity_holds(); }

// The modals get the first chance to close their top window; close_panel() is the fallback for
// whatever they do not handle.
void SeaTrade::close_top_panel() {
    if (world && world->hud.modals.close_top()) return;
    close_panel();
}

// Three sources can hold the boat: a running salvage, work aboard, and the modal_shown callbacks.
// Empty callbacks are skipped.
bool SeaTrade::activity_holds() const {
    if (!salvage_id.empty()) return true;
    if (const AboardWork* work = peer<AboardWork>(); work && work->activity_busy()) return true;
    for (const auto& shown : modal_shown)
        if (shown && shown()) return true;
    return false;
}

// Reopens the search of a chest that already has a loot record. An id without a record does
// nothing, and neither does a call while fishing. A record that is not an object gives an empty
// title.
void SeaTrade::resume_cache(const std::string& id) {
    nlohmann::json* records = loot_records();
    if (!records || !records->is_object() || !records->contains(id) || !loot_search) return;
    if (world && world->fishing) return;
    const std::string title = (*records)[id].is_object() ? (*records)[id].value("title", std::string()) : "";
    BoatStorage* storage = world ? world->component<BoatStorage>() : nullptr;
    // An open storage is closed to make way for the search, where another open window or activity
    // refuses it. It has to close before stop_boat() notes the HUD's state.
    if (storage && storage->shown()) storage->close();
    else if (is_busy()) return;
    stop_boat();
    // A stored chest has no salvage standing on deck: the search brings its own, lid closed.
    loot_search->open_cache(id, title, {}, true);
}

// Closes one layer per call where work aboard or the storage is open: each is ended and the method
// returns, leaving the rest alone. Otherwise it ends a salvage, closes the search, hides the panel
// and gives the HUD back. It is also safe to reach with nothing open, since each part tests its
// own state.
void SeaTrade::close_panel() {
    if (AboardWork* work = peer<AboardWork>(); work && work->activity_busy()) {
        work->end_activity();
        return;
    }
    if (BoatStorage* storage = world ? world->component<BoatStorage>() : nullptr; storage && storage->shown()) {
        storage->close();
        return;
    }
    SeaEvents* events = world ? world->component<SeaEvents>() : nullptr;
    if (!salvage_id.empty()) {
        // Copied before the gear is put away, so the branch below still knows which salvage was
        // cancelled even if salvage_id changes.
        const std::string id = salvage_id;
        end_salvage_gear();
        if (id != CARGO_SALVAGE) {
            // The chest goes back to the sea floor; its map stays held.
            refresh_treasures();
            if (world) world->show_event("已取消打捞");
        } else if (events) {
            // The crate goes with the encounter it came from.
            events->close();
        }
    }
    if (loot_search && loot_search->is_visible()) {
        // Read before close(), while cache_id still names the open cache. The test is for a
        // prefix: "cargo_7" is a crate, "old_cargo_7" is not.
        const bool crate = loot_search->cache_id.rfind("cargo_", 0) == 0;
        loot_search->close();
        refresh_treasures();
        if (crate && events && events->pending == "cargo") events->close();
    }
    if (panel) panel->hide();
    set_hud_visible(hud_was_visible);
    // A zero time step refreshes the camera without advancing it in time.
    if (world) world->update_camera(0.0);
    seller.clear();
    update_deck_equipment();
    update_prompt();
}

// The waypoint is the approach point, where the boat can lie, not the post itself. An id not in
// the catalog yields a record with an empty id and is ignored.
void SeaTrade::navigate_shop(const std::string& id) {
    const cat::ShopRecord& row = cat::shop(id);
    if (row.id.empty() || !world) return;
    world->voyage.waypoint = World::map_position(row.approach);
    world->voyage.has_waypoint = true;
    close_panel();
    world->show_event("已标记：" + std::string(row.title));
}

void SeaTrade::navigate_treasure(const std::string& id) {
    // The player must hold the treasure's map and not have opened it yet.
    if (!ledger || !world || !ledger->maps.count(id) || ledger->opened.count(id)) return;
    TreasureSpot t = ledger->treasure(id);
    if (t.empty()) return;
    // The height is dropped, so the waypoint lies on the surface and not at the chest's depth.
    world->voyage.waypoint = World::map_position({t.position.x, 0.0f, t.position.z});
    world->voyage.has_waypoint = true;
    close_panel();
    world->show_event("已标记：" + t.title);
}

// Returns a fresh list on each call. The merchant is included while gliding too, and position()
// follows its body, so its marker moves with it.
std::vector<SeaTrade::ChartMarker> SeaTrade::chart_markers() const {
    std::vector<ChartMarker> out;
    for (const cat::ShopRecord& row : cat::SHOPS)
        out.push_back({"shop", std::string(row.title), row.approach});
    if (ledger)
        for (const TreasureSpot& t : ledger->visible_treasures())
            out.push_back({"treasure", t.title, t.position});
    if (!merchant_absent()) out.push_back({"merchant", "雾灯行商", merchant->position()});
    return out;
}

// The records stay with the save file; the pointer is null when there is none, so callers must
// test it.
nlohmann::json* SeaTrade::loot_records() const {
    TradeSaveFile* file = peer<TradeSaveFile>();
    return file ? file->loot_records() : nullptr;
}

// Without a chart component no point counts as near the shore.
bool SeaTrade::nearshore(const glm::vec3& point) const {
    const SeaChart* chart = world ? world->component<SeaChart>() : nullptr;
    return chart && chart->is_nearshore({point.x, point.z});
}

// The coin book looks at the money before the file is written, so what it notes can go into the
// same save. Having no writer counts as success, and the result is passed to the world either way.
bool SeaTrade::save() {
    if (CoinBook* book = peer<CoinBook>()) book->observe_money();
    SaveWriter* writer = peer<SaveWriter>();
    const bool ok = writer ? writer->write_save() : true;
    if (world) world->save_result(ok, SAVE_FAILED);
    return ok;
}

void SeaTrade::save_in_background() {
    SaveWriter* writer = peer<SaveWriter>();
    // Without a writer there is nothing to queue, so the direct path runs and reports its result
    // at once.
    if (!writer) {
        save();
        return;
    }
    if (CoinBook* book = peer<CoinBook>()) book->observe_money();
    // The result may arrive after this node is gone, so the callback holds a weak reference and
    // drops the result in that case.
    writer->write_save_later([self = eng::WeakRef<SeaTrade>(this)](bool ok) {
        SeaTrade* trade = self.get();
        if (trade && trade->world) trade->world->save_result(ok, SAVE_FAILED);
    });
}

std::string SeaTrade::seller_title() const {
    if (seller == cat::MERCHANT) return "雾灯行商 · 海上货船";
    const cat::ShopRecord& row = cat::shop(seller);
    return row.id.empty() ? "商店" : std::string(row.title);
}

// A resident nearby comes before a trade target. An empty text tells update_prompt() to hide the
// prompt. Whatever is read here or in prompt_tooltip() must also be covered by prompt_inputs(), or
// a change to it would not show until something else changed.
std::string SeaTrade::prompt_text() const {
    const GameSettings* s = world ? GameSettings::find(world) : nullptr;
    const int resident = world ? world->nearby_resident() : -1;
    if (resident >= 0) {
        const TradeGuide* guide = peer<TradeGuide>();
        // The resident's own marker says the same where it shows.
        if (guide && guide->resident_marker_shown(resident)) return "";
        const std::string talk = s ? s->key_name(World::CMD_NEARBY) : "F";
        if (resident == 0 && guide && guide->lesson_entry_primary())
            return eng::format("[%s] 老玉米 · 进入新手指引", talk);
        return eng::format("[%s] 与%s交谈", talk, DockResident::name(resident));
    }
    InteractionTarget t = interaction_target();
    if (t.empty()) return "";
    const std::string key = s ? s->key_name(World::CMD_INTERACT) : "E";
    if (t.kind == "treasure") {
        const TreasureSpot spot = ledger ? ledger->treasure(t.id) : TreasureSpot{};
        // Without the crane the prompt still appears over a treasure, but it points to where the
        // crane can be had.
        if (!ledger || !ledger->upgrades.count("salvage_crane"))
            return eng::format("[%s] 缺吊机 · 查看铁锚港安装指引", key);
        return eng::format("[%s] 打捞宝箱 · %s", key, spot.title);
    }
    if (t.id == cat::MERCHANT) return eng::format("[%s] 交易 · 雾灯行商", key);
    return eng::format("[%s] 靠岸 · %s", key, std::string(cat::shop(t.id).title));
}

// Beside a resident the prompt shows the talk key, so the tooltip adds that the interact key still
// trades.
std::string SeaTrade::prompt_tooltip() const {
    const int resident = world ? world->nearby_resident() : -1;
    if (resident < 0) return "交互";
    if (const TradeGuide* guide = peer<TradeGuide>(); resident == 0 && guide && guide->lesson_entry_primary())
        return "点击或按键打开新手指引";
    const GameSettings* s = world ? GameSettings::find(world) : nullptr;
    return eng::format("按键或点击交谈；%s 可交易", s ? s->key_name(World::CMD_INTERACT) : std::string("E"));
}

// Gathers what the prompt's wording depends on, so that update_prompt() can compare it and skip
// formatting when nothing changed.
SeaTrade::PromptInputs SeaTrade::prompt_inputs() const {
    PromptInputs in;
    const MobileControls* touch = kept_service(touch_controls_, &MobileControls::of);
    // blocked() stands before the chart test on purpose: it is true without a world, so *world is
    // not reached with a null pointer.
    in.hidden = (touch && touch->enabled()) || is_busy() || blocked() || SeaChart::expanded_in(*world);
    // The other fields keep their defaults, so two hidden states compare equal and cause no new
    // formatting.
    if (in.hidden) return in;
    in.resident = world->nearby_resident();
    const TradeGuide* guide = peer<TradeGuide>();
    const GameSettings* s = kept_service(settings_, &GameSettings::find);
    if (in.resident >= 0) {
        in.marker = guide && guide->resident_marker_shown(in.resident);
        in.lesson = in.resident == 0 && guide && guide->lesson_entry_primary();
        // The bound key is part of the inputs, so rebinding it renews the text. -1 stands for
        // having no settings.
        in.talk_key = s ? s->binding(World::CMD_NEARBY)[0] : -1;
    } else {
        in.target = interaction_target();
        in.crane = ledger && ledger->upgrades.count("salvage_crane");
    }
    // Needed beside a resident as well, because the tooltip names this key.
    in.interact_key = s ? s->binding(World::CMD_INTERACT)[0] : -1;
    return in;
}

void SeaTrade::update_prompt() {
    if (!prompt || !world) return;
    PromptInputs in = prompt_inputs();
    // The flag forces the first pass, when there is no earlier state worth comparing with.
    if (!prompt_formatted_ || !(in == prompt_shown_)) {
        const std::string text = in.hidden ? std::string() : prompt_text();
        if (!text.empty()) {
            prompt->set_text(text);
            prompt->set_tooltip_text(prompt_tooltip());
        }
        // An empty text hides the prompt, whatever the inputs were.
        prompt_hidden_ = text.empty();
        prompt_shown_ = std::move(in);
        prompt_formatted_ = true;
    }
    // Applied on each call, not just on a change, because stop_boat() hides the prompt directly
    // without touching prompt_hidden_.
    if (prompt_hidden_) prompt->hide();
    else prompt->show();
}

// The economy runs on while a panel is open, but restocking and the merchant wait, so his timers
// stand still during a trade. Fishing does not make the boat busy, which is why he can glide while
// a line is out and has to test for it.
void SeaTrade::tick(double delta) {
    if (TradeSaveFile* file = peer<TradeSaveFile>()) file->recover_reward();
    tick_economy(delta);
    if (!is_busy()) {
        restock();
        if (merchant) merchant->update(delta);
    }
    if (!salvage_id.empty()) update_salvage(delta);
    if (loot_search) loot_search->tick(delta);
    // Sunken chests are never drawn: only the one on the crane or being searched shows.
    for (auto& [id, node] : treasure_nodes) {
        const bool searched = loot_search && loot_search->is_visible() && ledger &&
                              loot_search->cache_id == ledger->cache_key(id);
        node->set_visible(id == salvage_id || searched);
        // An unopened chest that is not being salvaged is put back at its spot on the sea floor.
        // One that now hangs under another parent is left where it is.
        if (id != salvage_id && ledger && !ledger->opened.count(id) && node->parent() == this) {
            const TreasureSpot t = ledger->treasure(id);
            node->set_position({t.position.x, CHEST_DEPTH, t.position.z});
        }
    }
    if (world) {
        const glm::vec3 boat = world->boat_position();
        // Bounded by both lists, and a caption that no longer exists is skipped.
        for (size_t i = 0; i < shop_nodes.size() && i < shop_captions_.size(); ++i)
            if (eng::Node3D* caption = shop_captions_[i].get())
                caption->set_visible(!world->fishing &&
                                     glm::length(boat - shop_nodes[i]->position()) <= CAPTION_RANGE);
    }
    update_prompt();
    autosave_time += delta;
    // The clock also runs while busy, so a long stay in a shop is still autosaved.
    if (autosave_time > AUTOSAVE_SECONDS) {
        autosave_time = 0.0;
        save_in_background();
    }
}

}  // namespace game
