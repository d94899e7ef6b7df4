#pragma once
// Copies of the main save: three manual slots, the midnight copy and the copy of the last game
// taken before a new one; archives a main file that no longer reads. The on-screen notice and
// button are drawn by the interface from the state kept here.

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/signal.h"
#include "shell/voyage_slots.h"

namespace game {

class LedgerWorld;
class GameSave;

class VoyageSave : public SlotStore {
  public:
    using json = nlohmann::json;

    static constexpr int MAIN_SLOT = 0;
    static constexpr int MIDNIGHT_SLOT = 4;
    static constexpr int PREVIOUS_SLOT = 5;
    static constexpr double NOTICE_SECONDS = 4.5;
    static constexpr const char* OK_COLOR = "#c6e0be";
    static constexpr const char* FAIL_COLOR = "#f1ac91";

    // `defer` runs a call at the end of the frame (the scene tree's deferred call).
    VoyageSave(GameSave& save, LedgerWorld& world,
               std::function<void(std::function<void()>)> defer);

    // The file of a slot beside the game's current save path.
    static std::string slot_file(const std::string& main_path, int slot);
    std::string slot_path(int slot) const;
    void request_save(const std::string& reason, int slot = 1);
    void flush_save();
    bool write_slot(int slot);
    json read_slot(int slot) const;
    bool has_continue() const;
    // "" on success or the error's text.
    std::string preserve_previous_voyage();
    // The archive name for an unreadable main file at that local time (first free name).
    std::string archive_path(const std::string& stamp) const;
    static bool valid_navigation(const json& value);
    // A text from a save file as the slot list may show it: control characters and Unicode
    // direction marks removed, line and tab breaks turned into spaces.
    static std::string shown_text(const std::string& text);

    // A key press: true when it was the save command and is consumed. Repeats, presses under the
    // title menu and presses while the whole game is paused are left alone.
    bool save_key(bool pressed, bool echo, bool is_save_command, bool paused);
    // The HUD button's press.
    void button_pressed() { request_save("manual", 1); }

    // The HUD button and the notice as the interface shows them.
    void refresh_binding();
    void tick(double seconds);
    std::string key_name;  // name of the key bound to the save command
    bool icon_only = false;
    std::string button_text;
    std::string button_tooltip;
    bool button_disabled = false;
    std::string notice_text;
    std::string notice_color;
    bool notice_visible = false;
    double notice_left = 0.0;
    // True while the rest activity sleeps (a successful save then hides its notice at once).
    std::function<bool()> sleeping;
    // Local time for archive names ("YYYY-MM-DDTHH-MM-SS"); a test seam.
    std::function<std::string()> archive_stamp;

    std::string queued_reason;
    int queued_slot = 1;
    eng::Signal<bool, std::string> save_finished;

    // The menus' view of the slots.
    json slot_document(int slot) const override { return read_slot(slot); }
    bool slot_file_exists(int slot) const override;
    bool slot_save_queued() const override { return !queued_reason.empty(); }
    void request_slot_save(int slot) override { request_save("manual", slot); }
    eng::Signal<bool, std::string>& slot_saved() override { return save_finished; }

  private:
    GameSave& save_;
    LedgerWorld& world_;
    std::function<void(std::function<void()>)> defer_;
};

}  // namespace game
