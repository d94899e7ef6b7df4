#pragma once
// What the trade controller asks of the parts built above its folder. Each peer registers
// itself in the world's component table under the interface declared here; one that is not
// built reads null, and the controller then goes without it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// The save file the controller loads the game from and keeps its records in.
class TradeSaveFile {
  public:
    // Loads the game by the launch mode; `load_failed` then tells whether that went wrong.
    virtual void load() = 0;
    virtual bool load_failed() const = 0;
    virtual void recover_reward() = 0;
    // The shops visited, kept with the save.
    virtual void mark_visited(const std::string& shop) = 0;
    // The saved cache records.
    virtual nlohmann::json* loot_records() = 0;

  protected:
    ~TradeSaveFile() = default;
};

// Writes the save (tests register a counting one in its place).
class SaveWriter {
  public:
    // False when it could not be written.
    virtual bool write_save() = 0;
    // Without waiting for the disk; the answer comes on the main thread, maybe a frame later.
    virtual void write_save_later(std::function<void(bool)> done) = 0;

  protected:
    ~SaveWriter() = default;
};

// The rest and the repairs aboard: a repair paid at a counter is performed there, and an
// activity holds the world like a panel.
class AboardWork {
  public:
    // `kind` "supply" (the hull) or "structure" (its maximum), paid at `shop`.
    virtual void begin_counter_repair(const std::string& kind, const std::string& shop) = 0;
    virtual bool activity_busy() const = 0;
    virtual void end_activity() = 0;
    // The rest is asleep (the treasure clock does not count the slept hours).
    virtual bool activity_sleeping() const = 0;

  protected:
    ~AboardWork() = default;
};

// The guides over the sailing screen, as the interaction prompt and the salvage see them.
class TradeGuide {
  public:
    // Whether a resident's own world marker shows (the prompt then gives way to it).
    virtual bool resident_marker_shown(int resident) const = 0;
    // Whether Old Corn's talk key opens the first lesson.
    virtual bool lesson_entry_primary() const = 0;
    // A salvage was tried without the crane: the help card.
    virtual void crane_missing() = 0;

  protected:
    ~TradeGuide() = default;
};

// The aquarium's decorations on sale at the merchant.
struct DecorOffer {
    std::string id;
    std::string title;
    std::string copy;
    int64_t price = 0;
    bool owned = false;
};
class DecorShelf {
  public:
    virtual std::vector<DecorOffer> decor_offers() const = 0;
    // Buys one; the answer is the line to show.
    virtual std::string buy_decor(const std::string& id) = 0;

  protected:
    ~DecorShelf() = default;
};

// Folds the full-screen chart away (with the HUD around it) before a panel opens, or spreads
// it over the screen for a route to follow.
class ChartFold {
  public:
    virtual void fold_chart() = 0;
    virtual void unfold_chart() = 0;

  protected:
    ~ChartFold() = default;
};

// A line for the running trip's log.
class TripNotes {
  public:
    virtual void note(std::string_view text) = 0;

  protected:
    ~TripNotes() = default;
};

// Progress of a daily task ("buy", "sell", ...).
class ActivityTally {
  public:
    virtual void record(std::string_view id, int64_t amount) = 0;

  protected:
    ~ActivityTally() = default;
};

}  // namespace game
