#pragma once
// The trade controller: the five dock trade posts, what the boat can reach, the interaction
// prompt, the modal layer with its one busy test and back router, the counter transactions
// and the periodic save. The save file, the activities aboard, the guides, the aquarium, the
// log and the daily tasks sit above this folder: the controller finds them in the world's
// component table under the interfaces of trade_peers.h.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/rng.h"
#include "engine/scene/math3d.h"
#include "engine/scene/node3d.h"
#include "trade/ledger_world.h"
#include "trade/trade_peers.h"
#include "world/world_components.h"

namespace eng {
class AudioPlayer;
class MeshInstance3D;
class Button;
class CanvasLayer;
class Node3D;
class Label3D;
}  // namespace eng

namespace game {

class World;
class TradeLedger;
class LedgerWorld;
class TradePanel;
class SaleAudio;
class SeaMerchant;
class ChestLock;
class LootSearch;
class CraneSalvage;
class GameSettings;
class MobileControls;
class RewardAds;

class SeaTrade : public eng::Node, public PanelHold, public TradePosts {
  public:
    static constexpr float INTERACT_RANGE = 12.0f;
    static constexpr float MERCHANT_RANGE = INTERACT_RANGE + 3.0f;
    static constexpr float TREASURE_RANGE = 7.0f;
    static constexpr float APPROACH_RANGE = 5.0f;
    static constexpr float CHEST_DEPTH = -3.4f;
    static constexpr float MERCHANT_NO_FISH_RADIUS = 10.0f;
    static constexpr float CAPTION_RANGE = 65.0f;
    static constexpr double AUTOSAVE_SECONDS = 30.0;
    static constexpr const char* CARGO_SALVAGE = "__drifting_cargo";
    static constexpr const char* SHOP_MODEL = "assets/models/island_trade_post.glb";
    static constexpr const char* MERCHANT_MODEL = "assets/models/merchant_cutter.glb";
    static constexpr const char* CACHE_MODEL = "assets/models/treasure_cache.glb";
    static constexpr const char* SAVE_FAILED = "航海记录暂未保存，当前进度仍在本次航行中";
    static constexpr const char* LOAD_FAILED = "旧航海记录读取失败，已保留原文件";
    static constexpr const char* NOTHING_NEAR = "附近没有可交互的码头、商船或藏宝点";

    struct InteractionTarget {
        std::string kind;  // "treasure" or "shop"
        std::string id;    // treasure id, shop id or "merchant"
        bool empty() const { return kind.empty(); }
        bool operator==(const InteractionTarget&) const = default;
    };
    struct ChartMarker {
        std::string kind;
        std::string title;
        glm::vec3 position{0.0f};
    };

    // What decides whether play time counts toward the next treasure cycle.
    struct PlayClock {
        bool focus = true;         // the application has focus and is not suspended
        bool paused = false;       // the whole game is paused
        bool menu = false;         // the title menu holds the world
        bool opening = false;      // the opening film runs
        bool sleeping = false;     // the aboard rest sleeps
        bool advert = false;       // a rewarded advert is busy
        double speed = 0.0;        // the boat's speed
        bool line_out = false;     // fishing in a phase of the cast, the fight or the landing
        bool reading = false;      // the story book or the quest panel is open
        bool recent_input = false; // input within the last 45 s
        bool salvage = false;      // a salvage runs
    };
    static bool play_counts(const PlayClock& clock);

    SeaTrade();
    ~SeaTrade() override;

    World* world = nullptr;
    TradeLedger* ledger = nullptr;
    LedgerWorld* ledger_world = nullptr;
    // A peer of the world's component table under an interface of trade_peers.h (null when
    // that part is not built).
    template <class I>
    I* peer() const {
        return components_ ? components_->get<I>() : nullptr;
    }

    std::vector<eng::Node3D*> shop_nodes;
    std::string seller;
    TradePanel* panel = nullptr;
    // What holds the world like a panel without being one on the world's modal stack (Corn's
    // film); the panels themselves go on the stack.
    std::vector<std::function<bool()>> modal_shown;
    // Pages of the higher folders the player reads (the story book, the conversation panel):
    // time spent on them counts toward the treasure cycle while the player is at the controls.
    std::vector<std::function<bool()>> reading_shown;
    eng::CanvasLayer* canvas = nullptr;
    eng::Button* prompt = nullptr;
    bool hud_was_visible = true;
    double autosave_time = 0.0;
    SaleAudio* sale_sound = nullptr;
    // Salvage: the treasure under salvage (or the drifting cargo), its stage ("lifting",
    // "lock", "opening") and the seconds since that stage began.
    std::string salvage_id;
    std::string salvage_stage;
    double salvage_time = 0.0;
    nlohmann::json last_loot = nlohmann::json::object();
    std::map<std::string, eng::Node3D*> treasure_nodes;
    SeaMerchant* merchant = nullptr;
    ChestLock* lock_ui = nullptr;
    LootSearch* loot_search = nullptr;
    CraneSalvage* crane = nullptr;
    eng::AudioPlayer* chest_sound = nullptr;
    eng::AudioPlayer* chest_water_sound = nullptr;
    eng::MeshInstance3D* salvage_rope = nullptr;
    eng::Rng random;
    // Player activity for the restock clock.
    bool economy_focus = true;
    uint64_t economy_activity_until = 0;
    std::string last_chest_sound;
    int chest_sounds = 0;

    // Builds everything, loading the save first (so later components find the restored state).
    void setup(World* host_world, TradeLedger* trade_ledger, LedgerWorld* view);
    void tick(double delta);
    // A panel is open (the world's modal stack is not empty) or an activity holds the world.
    bool is_busy() const;
    // What holds the world besides the panels: a salvage, an activity aboard, Corn's film.
    bool activity_holds() const;
    void close_panel();
    bool panels_held() const override { return is_busy(); }
    // The top of the modal stack, else the activity or salvage that holds the world.
    void close_top_panel() override;
    eng::Node3D* trade_post(int index) const override {
        return index >= 0 && size_t(index) < shop_nodes.size() ? shop_nodes[size_t(index)] : nullptr;
    }
    InteractionTarget interaction_target() const;
    void interact();
    void open_shop(const std::string& id);
    void open_journal();
    // Closes the warehouse and reopens the search of a cache stored in it.
    void resume_cache(const std::string& id);
    void stop_boat();
    void navigate_shop(const std::string& id);
    void navigate_treasure(const std::string& id);
    std::vector<ChartMarker> chart_markers() const;
    // The saved cache records (null without the save file).
    nlohmann::json* loot_records() const;
    // The chart's near-shore zones (false without the chart).
    bool nearshore(const glm::vec3& point) const;
    // False when the file could not be written (the failure is already shown).
    bool save();
    // The same save without waiting for the disk, for saves nothing reads back at once; a
    // failure is shown as save() shows it, when the write has finished.
    void save_in_background();
    std::string seller_title() const;
    static eng::Label3D* add_caption(eng::Node3D* parent, const std::string& text,
                                     const glm::vec3& point);
    void update_prompt();
    // The prompt's text for the current target ("" while hidden), and its tooltip.
    std::string prompt_text() const;
    std::string prompt_tooltip() const;
    // What the prompt's text and tooltip are made from: they are formatted again only when
    // this changes.
    struct PromptInputs {
        bool hidden = true;
        int resident = -1;
        bool marker = false;
        bool lesson = false;
        InteractionTarget target;
        bool crane = false;
        int talk_key = 0;
        int interact_key = 0;
        bool operator==(const PromptInputs&) const = default;
    };
    PromptInputs prompt_inputs() const;
    // The inputs the prompt was last formatted for, as they were read (an empty text hides the
    // prompt without touching them, so the same inputs are not formatted again at every tick).
    PromptInputs prompt_shown_;
    bool prompt_hidden_ = true;
    bool prompt_formatted_ = false;

    // --- counter transactions ----------------------------------------------------------
    using Operation = std::function<std::string()>;
    bool can_trade() const;
    void transact(const Operation& operation, const std::string& success, bool incoming = false,
                  bool paid = true, const std::string& activity = "");
    void transaction_result(const std::string& error, const std::string& success);
    void buy_supply(const std::string& id);
    void buy_equipment(const std::string& kind, const std::string& id);
    void buy_line_reel(int level);
    void buy_upgrade(const std::string& id);
    void repair_structure();
    void select_boat(const std::string& id);
    void buy_gift(const std::string& id);
    void sell(const std::string& id, int64_t quantity);
    void sell_fish(const std::string& uid);
    void sell_reserve(const std::string& id, int64_t quantity);
    void buy_map(const std::string& id);
    bool can_request_aid() const;
    void request_aid();

    // --- sea merchant ------------------------------------------------------------------------
    bool merchant_absent() const;
    bool merchant_anchored() const;
    glm::vec3 merchant_anchor() const;
    std::vector<std::string> merchant_stock() const;
    float merchant_hull_distance(const glm::vec3& point) const;
    std::string cast_path_restriction(const glm::vec3& origin, const glm::vec3& destination) const;

    // --- treasure maps and salvage -----------------------------------------------------------
    void tick_economy(double delta);
    void restock();
    void refresh_treasures();
    void begin_salvage(const std::string& id);
    // The drifting crate of a sea encounter, lifted, unlocked and opened like a chest.
    void begin_cargo_salvage();
    void update_salvage(double delta);
    void play_chest_sound(const std::string& kind);
    bool deck_chest_present() const;
    void update_deck_equipment();
    eng::Transform3D chest_deck_transform() const;
    // Moves a chest under the boat's visual in the deck pose; returns it.
    eng::Node3D* attach_chest_to_deck(eng::Node3D* chest);
    eng::Node3D* attach_chest_to_deck(std::unique_ptr<eng::Node3D> chest);
    // Frames the boat with a chest above whichever salvage panel is open.
    void frame_salvage(eng::Node3D* chest);
    eng::Node3D* salvage_chest() const;
    void input(eng::InputEvent& ev) override;

  private:
    WorldComponents* components_ = nullptr;
    // Each post's floating name, beside shop_nodes: found once, not by name every step.
    std::vector<eng::WeakRef<eng::Node3D>> shop_captions_;
    // The tree's services read at every tick, found by name once and kept while they live in
    // this node's tree (a service is never swapped for another while it lives).
    template <class T>
    T* kept_service(eng::WeakRef<T>& kept, T* (*find)(const eng::Node*)) const {
        if (T* service = kept.get(); service && tree() && service->tree() == tree()) return service;
        T* service = find(this);
        kept.reset(service);
        return service;
    }
    mutable eng::WeakRef<GameSettings> settings_;
    mutable eng::WeakRef<MobileControls> touch_controls_;
    mutable eng::WeakRef<RewardAds> reward_ads_;
    void build_shops();
    bool shop_in_reach(int index) const;
    bool merchant_in_reach() const;
    bool blocked() const;  // fishing or a catch on show
    void play_by_coins(int64_t before, bool incoming, bool paid);
    // A repair of the hull ("supply") or of its maximum ("structure") paid and done on the spot.
    void repair_at_counter(const std::string& kind);
    void set_hud_visible(bool on);
    bool hud_visible() const;
    void build_salvage();
    void end_salvage_gear();
    void update_rope();
};

}  // namespace game
