#pragma once
// The world root as the game runs it: the game's build table, which runs the world's own steps
// and builds the components of the higher folders in one order, registering each into the
// world's component table; and the answers to the world's calls into those components.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codex/aquarium_stock.h"
#include "codex/fish_targets.h"
#include "data/cast_context.h"
#include "engine/core/rng.h"
#include "world/world.h"
#include "world/world_peers.h"

namespace eng {
class App;
class AssetLibrary;
class CommandLine;
}

namespace game {

class TradeLedger;
class GameSave;
class VoyageSaveFile;
class VoyageSave;
class LedgerWorld;
class NightSky;
class VoyageSea;
struct LaunchRequest;
class BoatFishingHost;
class AnglerRigPort;
class FishingBait;
class VoyageSaveLayer;
class DeveloperMode;
class VoyageDeveloperLink;
class DeveloperWorld;
class VoyageLessonLink;
class VoyageMarkers;
class StoryCoinBook;
struct TutorialSaleWorld;
namespace NextStepGuide {
struct Inputs;
}

class VoyageWorld : public World, public AnglerState, public FishingAboard {
    friend class VoyageDeveloperLink;
    // The save file as the trade controller finds it in the component table.
    friend class VoyageSaveFile;
    // The chart, the sailing HUD and the encounters read and drive the world through it.
    friend class VoyageSea;
    // The live lesson reads the world and redraws the chart through it.
    friend class VoyageLessonLink;

  public:
    VoyageWorld();
    ~VoyageWorld() override;

    // Saving and loading (off under the test and capture switches).
    bool persistence = true;
    // The slot data a "load" launch hands over.
    json pending_save = json::object();

    TradeLedger& ledger() { return *ledger_; }
    // The developer tools (null before their build step).
    DeveloperMode* developer() const { return developer_.get(); }
    GameSave& save() { return *save_; }
    // The world seen as the ledger sees it.
    LedgerWorld& ledger_world();
    // Writes the save now ("" or the Chinese notice of a failure).
    std::string save_now();
    // The atmosphere's sky controller (null before the atmosphere is built).
    NightSky* night_sky() const;
    // The world as the chart, the sailing HUD and the encounters see it.
    VoyageSea& sea() { return *sea_; }
    bool lesson_running() const;
    // The save key, the save button and the slot notice (from the save-slot step).
    VoyageSaveLayer* save_layer = nullptr;

    // --- the voyage log and the daily tasks (voyage_records.cpp) ---
    void log_start(const std::string& title, const std::string& target = "");
    void log_album(const std::string& id, const std::string& title, const std::string& text,
                   const std::string& icon);
    // A daily task's progress, when the tasks exist.
    void record_daily(std::string_view id, int64_t amount = 1);

    // --- fishing from the boat (voyage_fishing.cpp) ---
    static constexpr const char* NO_BAIT_TEXT = "没有饵料，请先到商店补充";
    static constexpr const char* HOME_NO_FISH = "家园岛屿岸线 24 米内禁止垂钓";
    static constexpr const char* NOT_WATER = "落点不是可垂钓水面";
    static constexpr size_t HOLD_LIMIT = 999;
    bool fishing_hud_was_visible = false;
    bool daily_hook_recorded = false;
    bool daily_catch_settled = false;
    bool first_discovery = false;
    // What the hand-off did, in order (bait, casts, landings, decisions).
    std::vector<std::string> fishing_log;
    void build_fishing_rig();
    std::string cast_restriction(const glm::vec3& point) const;
    CastContext fishing_cast_context() const;
    void prepare_boat_catch();
    void select_hooked_fish();
    // The species Lin's order water hooks for this cast, -1 when it does not apply.
    int volume_two_target(const CastContext& context);
    void resolve_cast_bait(bool hooked);
    void on_boat_fishing_phase();
    void settle_boat_catch(bool keep);
    void configure_fishing_equipment(bool preserve);
    // What a kept fish may bring up besides itself: a drifting cache or a treasure map.
    static constexpr double CACHE_CHANCE = 0.08;
    static constexpr double MAP_CHANCE = 0.04;
    static constexpr const char* CAUGHT_CACHE_TITLE = "钓获漂流宝箱";
    static constexpr const char* CAUGHT_CACHE_TEXT = "钓到漂流宝箱 · 已存入仓库，可逐格搜索";
    // Draws of the catch finds (seed it to replay them).
    eng::Rng catch_rng;
    void roll_catch_find();
    void stow_caught_cache();
    void build_boat_crew(AnglerRigPort* port);
    // Inside a rare shoal met at sea (voyage_sea.cpp): every cast there draws a rare species.
    bool boat_in_shoal() const;
    // The fishing view's conditions line: weather, the species it favours, the shoal's count.
    std::string fishing_environment_text() const;
    std::string fishing_restriction_at(const glm::vec3& point) const { return fishing_restriction(point); }
    void begin_fishing() override;
    void finish_fishing(bool immediate) override;
    void update_fishing(double delta) override;
    bool catch_waiting() const override;

    // --- the handbook and the advice card (voyage_handbook.cpp) ---
    FishTargets::Situation fishing_situation() const;
    void open_fish_advice(const std::string& id = "", bool shiny = false);
    // The handbook or the advice card is up and holds the world.
    bool handbook_holds() const;
    // A trade panel, salvage, encounter or commission card holds the world.
    bool panels_busy() const;
    bool save_aquarium_change();
    // The tank, the decorations and the hold as the aquarium's rules change them.
    AquariumStock::Store aquarium_store();

    // --- the world's own quality parts (voyage_quality.cpp) ---
    // Sun shafts, the float close-up and the fish previews by the quality tier; `economy`:
    // the battery saver below tier 2.
    void apply_world_quality(int tier, bool economy);
    // Hands the settings service the hook that reaches them; before the world attaches.
    void install_world_quality();

    // --- the world's own timed catch showcase (voyage_showcase.cpp) ---
    eng::Rng showcase_rng;
    void build_fish_showcase();
    void play_fish_showcase();

    // The HUD's wallet line from the developer tools (every step, and when a switch changes).
    void refresh_wallet();

    // The opening film, refused while one runs, while fishing and while a panel holds the world.
    bool play_opening(bool arrival);

  protected:
    void run_build() override;
    void save_game_now() override;
    // The midnight copy of the save, when the day turns.
    void request_midnight_save();
    json story_merged(const json& saved) const override;
    void set_window_title(const std::string& title) override;
    void open_title_menu() override;
    // The no-fishing shore zones and the encounters (voyage_sea.cpp).
    bool angler_returning() const override;

  private:
    // The game's own build steps (the world's own are in World).
    void build_chart();
    void build_settlement_lights();
    void build_lighthouses();
    void build_trade();
    void build_sea_events();
    void build_gulls();
    void build_shore_sound();
    void build_story();
    void build_volume_two();
    void build_resident_stories();
    void build_keepsakes();
    void build_diary_photos();
    void build_save_slots();
    void build_quests();
    void build_storage();
    void build_conversations();
    void build_live_lesson();
    // The guides over the sailing screen and the interface guide (voyage_guidance.cpp).
    void build_guides();
    void build_interface_guide();
    void build_sailing_hud();
    void build_voyage_log();
    void build_daily_tasks();
    // The task hub, the next-step guidance and the catch notice (voyage_tasks.cpp).
    void build_task_hub();
    void build_task_guidance();
    // Gives a marker overlay the world and what it reads of the parts above its folder.
    void hook_markers(VoyageMarkers& markers);
    // What the next-step rules read of the world, the lesson and the stories.
    NextStepGuide::Inputs guidance_inputs();
    void build_catch_notice();
    void build_photo_camera();
    void build_fish_advice();
    void build_developer();
    void build_activities();
    bool developer_made() const;
    // Books the story's counters, the trip's catches and its coins in the story record while
    // the story or the log is not there to hear them.
    void keep_unheard_records();
    void count_without_story(std::string_view kind, int64_t amount);
    void set_game_title();
    // The touch controls' and the advert service's hooks on this world (voyage_touch.cpp).
    void publish_touch_hooks();
    bool sea_encounter_open() const;
    void close_sea_encounter();
    std::unique_ptr<TradeLedger> ledger_;
    std::unique_ptr<GameSave> save_;
    std::unique_ptr<LedgerWorld> link_;
    std::unique_ptr<VoyageSaveFile> save_file_;
    std::unique_ptr<VoyageSave> slots_;
    std::unique_ptr<VoyageSea> sea_;
    std::unique_ptr<BoatFishingHost> fishing_host_;
    std::unique_ptr<FishingBait> cast_bait_;
    bool story_counters_logged_ = false;
    std::unique_ptr<DeveloperWorld> dev_link_;
    std::unique_ptr<DeveloperMode> developer_;
    std::unique_ptr<VoyageLessonLink> lesson_link_;
    // The coin book until the voyage log is built.
    std::unique_ptr<StoryCoinBook> coin_book_;
};

// Builds the world root over a freshly built world scene, whose models come from `library`
// (the library of the tree the world will run on); `cmd`, the game's command line, turns the
// scripted, test and no-saving switches on.
using SceneBuilder = std::function<std::unique_ptr<eng::Node>(eng::AssetLibrary&)>;
using ModelBuilder = std::function<std::unique_ptr<eng::Node3D>()>;
std::unique_ptr<VoyageWorld> make_world(const LaunchRequest& req, eng::AssetLibrary& library,
                                        const SceneBuilder& scene, const ModelBuilder& home_island,
                                        const eng::CommandLine* cmd = nullptr);

}  // namespace game
