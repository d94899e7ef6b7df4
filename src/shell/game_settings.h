#pragma once
// The settings service: the 18 setting values and settings.cfg, the 23 rebindable key
// commands, display and render quality, scene launch and the global hotkeys. Registered as
// the global service "GameSettings" before the first scene and kept for the whole run.
#include <array>
#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/input/input_map.h"

namespace eng {
class App;
class CanvasLayer;
class CanvasLayerHost;
class CommandLine;
class Control;
class Label;
}  // namespace eng

namespace game {

// A setting's value; its alternative (whole number, real, true/false) is part of the setting.
using SettingValue = std::variant<int, double, bool>;

// The setting values in file order. Reads by name; an unknown name reads the type's zero.
class SettingValues {
  public:
    struct Entry {
        std::string name;
        SettingValue value;
    };
    SettingValues();  // the defaults

    const std::vector<Entry>& entries() const { return entries_; }
    bool has(std::string_view name) const { return find(name) != nullptr; }
    const SettingValue* find(std::string_view name) const;
    SettingValue* find(std::string_view name);
    int get_int(std::string_view name) const;
    double get_real(std::string_view name) const;
    bool get_bool(std::string_view name) const;
    // Stores as given (no clamp, no type check); unknown names are ignored.
    void set(std::string_view name, SettingValue v);
    // Moves whenever a value may have changed; the same stamp means the same values (a copy
    // takes its source's), so a reader may keep what it looked up while the stamp holds.
    uint64_t stamp() const { return stamp_; }

  private:
    static uint64_t next_stamp();
    std::vector<Entry> entries_;
    uint64_t stamp_ = next_stamp();
};

struct KeyCommand {
    int id;  // the code of the default key; never changes
    const char* label;
    int alternative;  // what a reset puts in the second slot (0 for none)
};

using KeyPair = std::array<int, 2>;  // primary, secondary; 0 = empty slot

struct KeyBinding {
    int command;
    KeyPair keys;
};

// What a relaunch asks of the next world.
struct LaunchRequest {
    std::string mode;  // "new", "load" or "menu"
    nlohmann::json data;
};

class GameSettings : public eng::Node {
  public:
    static constexpr const char* SERVICE_NAME = "GameSettings";
    static constexpr const char* FILE_NAME = "settings.cfg";
    static constexpr const char* SAVE_FAILED = "设置保存失败，请检查存储空间";
    static constexpr const char* KEY_RESERVED = "此键保留给菜单，请选择其他按键";
    static constexpr const char* KEY_TAKEN = "此键已用于「%s」";
    static constexpr const char* UNBOUND = "未设置";
    static constexpr const char* DEFAULT_VERSION = "0.4.0";
    static constexpr int COMMAND_COUNT = 23;
    static const std::array<KeyCommand, COMMAND_COUNT> COMMANDS;
    static constexpr std::array<std::array<int, 2>, 3> RESOLUTIONS = {
        {{1280, 720}, {1600, 900}, {1920, 1080}}};
    static constexpr std::array<double, 3> TIER_SCALES = {0.7, 0.85, 0.85};

    // Result codes of launch().
    enum class LaunchResult { OK, NOT_ALLOWED, CANNOT_OPEN, COPY_FAILED, CHANGE_REFUSED };

    // `settings_path` empty: settings.cfg in the per-user data folder.
    explicit GameSettings(std::string settings_path = "");
    ~GameSettings() override;

    // The running service, or null.
    static GameSettings* find(const eng::Node* any_node_in_tree);

    // Start-up, before the first scene (also the test entry): default bindings, the
    // save-generation reset and the file read unless the switches forbid them, the display
    // and the overlay. `app` may be null (headless tests).
    void start(const eng::CommandLine& cmd, eng::App* app);

    // --- settings store ------------------------------------------------------------------
    SettingValues values;
    std::string save_error;
    eng::Signal<> changed;

    void set_value(std::string_view key, SettingValue value);
    bool save_config();
    void read_config();
    // The whole file as save_config writes it.
    std::string config_text() const;
    // Parses a settings file into values and bindings (what read_config does after reading).
    void apply_config_text(std::string_view text);
    const std::string& settings_path() const { return path_; }

    // --- key commands --------------------------------------------------------------------
    const std::array<KeyBinding, COMMAND_COUNT>& bindings() const { return bindings_; }
    // The pair of a command, {0, 0} for an unknown id.
    KeyPair binding(int command) const;
    static std::string action(int command);
    bool down(int command) const;
    // The map the commands are bound in: the one on the settings' tree (put there when the tree
    // has none), else one of their own while they are on no tree.
    eng::InputMap& input_map() const;
    std::string key_name(int command, int slot = 0) const;
    // The command's key as the HUD names it to the player: Space as "空格", UNBOUND for none.
    std::string key_label(int command) const;
    int command_key(const eng::InputEvent& ev) const;
    std::string bind_key(int command, int slot, int code);
    void reset_bindings(bool persist = true);
    void rebuild_actions();
    static bool reserved_key(int code);

    // The sailing camera answers the mouse itself, not a rebindable command: held and dragged,
    // this button turns it, and the wheel zooms.
    static constexpr int CAMERA_TURN_BUTTON = eng::mouse::RIGHT;
    // "鼠标右键" and the like; "" for a number that names no button.
    static std::string mouse_button_name(int button);
    // "按住鼠标右键拖动转动镜头，鼠标滚轮拉近拉远": the camera line of the lessons and guides.
    static std::string camera_mouse_hint();

    // --- display and quality -------------------------------------------------------------
    void apply_display(bool resize_window = false);
    void set_quality(int index);
    bool mobile_economy() const;
    // The 3D render scale the world's view gets for a view this many pixels on its longer
    // side.
    double render_scale_for(int longer_side_px) const;
    void apply_render_scale(eng::Node* world_root);
    void apply_world(eng::Node* host);
    // The window a resize asks for: the resolution's size, at most 94 % of the usable area on
    // each axis, centred in it. x, y, w, h.
    static std::array<int, 4> window_rect(int resolution, int area_x, int area_y, int area_w,
                                          int area_h);
    // The frame cap apply_display would set (0 = none).
    int frame_cap() const;
    // The main bus level for the current volume.
    float master_db() const;
    std::string version_text() const;
    void set_version(std::string v) { version_ = std::move(v); }

    // --- launch, book and hotkeys --------------------------------------------------------
    eng::Node* world() const;
    void attach_world(eng::Node* host);
    std::string launch_mode = "menu";
    nlohmann::json pending_save = nlohmann::json::object();

    using WorldFactory = std::function<std::unique_ptr<eng::Node>(const LaunchRequest&)>;
    // main registers how the world scene is built; the launch uses it.
    void set_world_factory(WorldFactory f) { world_factory_ = std::move(f); }
    const WorldFactory& world_factory() const { return world_factory_; }
    // The launch's world, built ahead behind the film: the hook hands it over as the scene
    // when it was built for `req` (false when there is none, or it was built for another).
    void set_world_ahead(std::function<bool(const LaunchRequest&)> take) {
        world_ahead_ = std::move(take);
    }
    bool take_world_ahead(const LaunchRequest& req) const {
        return world_ahead_ && world_ahead_(req);
    }
    // Keeps a copy of the main save before a new voyage; "" or an error text.
    void set_preserve_hook(std::function<std::string()> f) { preserve_ = std::move(f); }
    // Whether play is allowed (the consent gate); unset means allowed.
    void set_play_check(std::function<bool()> f) { can_play_ = std::move(f); }
    LaunchResult launch(const std::string& mode, const nlohmann::json& data = {});
    // A short description of a launch code, in Chinese.
    static std::string launch_result_text(LaunchResult r);
    // The last error text of a failed launch (copy or scene change).
    const std::string& launch_error() const { return launch_error_; }

    // The settings book opens through this hook (installed by the book); without one it does
    // nothing. `load_slot` > 0 asks the book to load that manual slot.
    using MenuOpener = std::function<void(int tab, int load_slot)>;
    void set_menu_opener(MenuOpener f) { menu_opener_ = std::move(f); }
    void open_menu(int tab = 0, int load_slot = 0);
    // The open book (set by the book while it is open), or null.
    void set_menu(eng::Node* book);
    eng::Node* menu() const;
    // Whether Esc may open the book now (the world says no while fishing, trading, with the
    // chart expanded or the codex visible); unset means yes.
    void set_escape_guard(std::function<bool()> f) { escape_ok_ = std::move(f); }
    // The world root's own quality parts (sun shafts, the float close-up view, previews):
    // called at the end of apply_world with the tier and whether mobile economy applies.
    using WorldQualityHook = std::function<void(eng::Node* host, int tier, bool economy)>;
    void set_world_quality_hook(WorldQualityHook f) { world_quality_hook_ = std::move(f); }

    void enter_tree() override;
    void input(eng::InputEvent& ev) override;
    void process(double dt) override;

    // Whether the notice that this copy saves nothing (another one holds the data folder) is
    // up: over the title menu while the settings book is closed.
    bool storage_notice_shown() const;

    bool trailer_capture() const { return trailer_capture_; }
    bool touch_preview() const { return touch_preview_; }
    // The version line in the corner (null before the overlay is built).
    const eng::Label* version_label() const { return version_label_; }

  private:
    // The world quality of one tier, as apply_world works it out.
    struct WorldTier {
        int tier = 0;
        bool economy = false;
        float fade_begin = 70.0f, shadow_fade = 35.0f, particles = 0.25f;
    };
    WorldTier world_tier() const;
    void apply_world_node(eng::Node* host, eng::Node* n, const WorldTier& q);
    // Lights and particle systems that enter the attached world after an application follow
    // the tier too, once their maker has set them up (at the next frame's start).
    void watch_world_tree(eng::Node* host);
    void apply_pending_nodes();
    void read_keys(const std::vector<std::pair<std::string, std::string>>& entries);
    bool handle_hotkey(const eng::InputEvent& ev);
    void build_overlay();
    void on_resized();

    std::string path_;
    std::array<KeyBinding, COMMAND_COUNT> bindings_{};
    eng::App* app_ = nullptr;
    mutable std::unique_ptr<eng::InputMap> own_map_;
    // Action names of the commands past down()'s table (keys asked for directly), made once.
    mutable std::vector<std::pair<int, eng::ActionHandle>> other_actions_;
    eng::WeakRef<eng::Node> world_;
    eng::WeakRef<eng::Node> menu_;
    WorldFactory world_factory_;
    std::function<bool(const LaunchRequest&)> world_ahead_;
    std::function<std::string()> preserve_;
    std::function<bool()> can_play_;
    std::function<bool()> escape_ok_;
    MenuOpener menu_opener_;
    WorldQualityHook world_quality_hook_;
    std::string launch_error_;
    std::string version_;
    bool trailer_capture_ = false;
    bool touch_preview_ = false;
    bool headless_ = true;
    int resize_conn_ = 0;
    eng::SceneTree* watched_tree_ = nullptr;
    int added_conn_ = 0, removed_conn_ = 0, frame_conn_ = 0;
    std::vector<eng::Node*> pending_nodes_;
    // Frame-rate overlay.
    eng::Node* overlay_ = nullptr;
    eng::Node* fps_label_ = nullptr;
    eng::Label* version_label_ = nullptr;
    eng::CanvasLayer* storage_layer_ = nullptr;
    eng::Control* storage_area_ = nullptr;
    eng::Label* storage_text_ = nullptr;
    double fps_clock_ = 0.0;
    int fps_frames_ = 0;
};

}  // namespace game
