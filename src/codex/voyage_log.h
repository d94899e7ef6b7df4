#pragma once
// The voyage log's record, VoyageLogState, kept in the story record under "voyage_log":
// {"active": TripRecord or {}, "records": [TripRecord, newest first, <= 20],
//  "album": {id: AlbumEntry}, "visited": [port ids], "deliveries": {"0".."5": species id or ""}}.
// The log notices trips by itself: armed within 24 m of the home berth, a trip starts beyond
// 50 m and ends back at the berth at rest, then a return card shows what it brought.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "trade/ledger_world.h"
#include "trade/trade_peers.h"

namespace eng {
class Button;
class HBoxContainer;
class Label;
}  // namespace eng

namespace game {

class World;

class VoyageLog : public eng::Node, public TripNotes, public TripAlbum, public CoinBook {
  public:
    using json = nlohmann::json;

    static constexpr double ARM_RADIUS = 24.0;
    static constexpr double DEPART_RADIUS = 50.0;
    static constexpr double TICK_SECONDS = 0.5;
    // A longer step in one tick is a tow or a rescue, not sailing.
    static constexpr double MAX_STEP = 35.0;
    static constexpr double REST_SPEED = 1.0;
    static constexpr double CARD_SECONDS = 18.0;
    static constexpr const char* FINISHED_EVENT = "这趟航程已记下 · 点击返航回顾查看";
    static constexpr const char* CARD_HINT = "收起这趟航程，记录保留在航海图鉴";
    static constexpr std::array<int, 3> BOUNTY_MARKS = {5, 10, 20};
    // The keepsake of each side story (album id "story_" + story id), in the order the log
    // checks them, and the text of a branch that has no result line.
    struct Memory {
        std::string_view story, title;
    };
    static constexpr std::array<Memory, 5> MEMORIES = {{{"lin", "vu的饭桌"},
                                                        {"copper", "老铜留的茶位"},
                                                        {"awi", "阿苇的补网筐"},
                                                        {"post", "阿轨的新路牌"},
                                                        {"mei", "梅婆的展画"}}};
    static constexpr const char* MEMORY_FALLBACK = "一起聊过的一天";

    // What the log needs of the game beyond the world root's own fields.
    struct Host {
        std::function<int64_t()> coins;
        // A panel, salvage or encounter holds the world.
        std::function<bool()> busy;
        std::function<bool()> chart_expanded;
        // The handbook is open (absent: it never is).
        std::function<bool()> handbook_visible;
        // The trade controller's save, which reports its own failure.
        std::function<void()> save;
        // The handbook's trip history (absent until the handbook exists).
        std::function<void()> open_history;
        // Deliveries the bounty reward has counted.
        std::function<int64_t()> bounty_completed;
        // A completed side story's remembered line for that resident ("" for none; absent
        // while the side stories are not built).
        std::function<std::string(int)> story_greeting;
        // Whether a side story is completed, and the result line of the branch it took ("" for
        // none); absent while the side stories are not built.
        std::function<bool(std::string_view, std::string&)> story_result;
    };

    VoyageLog();
    ~VoyageLog() override;

    World* world = nullptr;
    Host host;
    // Set within 24 m of the berth and after each finish; a load at sea leaves it clear.
    bool armed = false;
    glm::vec3 last_position{0.0f};
    double tick_clock = 0.0;
    double card_time = 0.0;
    std::string card_text;
    eng::HBoxContainer* card = nullptr;
    eng::Button* card_button = nullptr;
    // The card's two lines (a button draws one line only).
    eng::Label* card_label = nullptr;
    eng::Button* card_close = nullptr;

    void setup(World& host_world, Host hooks);
    // The log in the story record, made there first when missing.
    json& state();
    void reset();
    void start(std::string_view title = "随心出航", std::string_view target = "");
    void observe_money() override;
    void note(std::string_view text) override;
    void album(std::string_view id, std::string_view title, std::string_view text,
               std::string_view icon = "notebook");
    void caught(std::string_view id, bool is_new);
    // TripAlbum: a trial's trip and keepsake.
    void log_start(const std::string& title) override { start(title); }
    void log_album(const std::string& id, const std::string& title, const std::string& text,
                   const std::string& icon) override {
        album(id, title, text, icon);
    }
    void visit(int person);
    void delivered(int person, std::string_view species = "");
    // The keepsake of a completed side story, titled from MEMORIES (nothing for another id).
    void keep_story(std::string_view story, std::string_view result);
    std::string greeting(int person);
    void finish();
    // The trip's lines as the history shows them; a running trip ends today.
    std::string summary(const json& record) const;
    // One detector step (every half second of running game time).
    void tick();
    void process(double dt) override;
    // Where a card of that width goes in a HUD of that width: 300 px from the right edge and
    // 330 px down, pulled in to end inside the view. It keeps the HUD's own scale, which already
    // follows the window: shrinking it again with a portrait window's width made its text
    // unreadable and laid it over the minimap.
    struct CardPlace {
        float left, top;
    };
    static CardPlace card_place(float view_width, float card_width);
    bool card_shown() const;

    static constexpr size_t MAX_RECORDS = 20;
    static constexpr size_t MAX_ALBUM = 64;
    static constexpr size_t MAX_ALBUM_KEY_CHARS = 80;
    static constexpr size_t MAX_ALBUM_TEXT_CHARS = 500;
    static constexpr size_t MAX_TITLE_CHARS = 100;
    static constexpr size_t MAX_LIST = 100;
    static constexpr size_t MAX_LINE_CHARS = 300;
    static constexpr double MAX_AMOUNT = 1e12;
    static constexpr const char* DEFAULT_TITLE = "随心出航";
    // Port ids by resident index.
    static constexpr std::array<std::string_view, 6> PORTS = {"home",    "town", "industry",
                                                              "transit", "reef", "harbor"};

    // No trip, no records, empty album, no visited port, no delivery.
    static json initial();
    static bool valid(const json& value);
    static bool valid_trip(const json& trip);
    // A new running trip. The title is cut to 100 characters and an unknown target dropped,
    // money and distance start at zero, so the trip always passes `valid_trip`.
    static json make_trip(std::string_view title, std::string_view target, double day, double time,
                          double wallet);
    // Adds a line to one of a trip's lists ("fish", "new_fish", "events", "people") the way
    // the log keeps them: once each, never empty, cut to 300 characters, at most 100 entries.
    // Returns whether the list grew.
    static bool add_line(json& trip, std::string_view list, std::string_view line);
    // A landed fish into the log `state` (made fresh when there is none yet): the running trip, or
    // a new one under the default title begun at `day`, `time` with `wallet` coins, lists the
    // species under "fish" and, when it was not yet discovered, under "new_fish".
    static void caught(json& state, std::string_view id, bool is_new, double day, double time,
                       double wallet);
    // A trip begun by name (a boat trial): a running trip only takes the new title and target,
    // otherwise a new one begins at `day`, `time` with `wallet` coins.
    static void start(json& state, std::string_view title, std::string_view target, double day,
                      double time, double wallet);
    // A keepsake, earned once per id with the day it was earned ("notebook" without an icon);
    // a running trip notes "纪念：" and the title. A full album or an over-long id takes nothing.
    static void album(json& state, std::string_view id, std::string_view title,
                      std::string_view text, std::string_view icon, double day);
    // The album's keys as the log lists them: by name, and numbers in a name by their value
    // ("bounty_5" before "bounty_10"), where the record keeps them in text order.
    static std::vector<std::string> album_order(const json& album);
    // Books the coin change since the running trip's last look into its income or expense;
    // without a running trip nothing changes.
    static void observe_money(json& state, double coins);

  private:
    bool running() const;
    void place_card();
    void open_card();
    void hide_card();
    double berth_distance() const;
    // The record of a log that has no world to keep it in.
    json detached_;
};

// The coin book before the log is built (a save during the load): it books straight into the
// log's record in the story, where the log takes over when it comes.
class StoryCoinBook : public CoinBook {
  public:
    StoryCoinBook(nlohmann::json& story, std::function<int64_t()> coins)
        : story_(story), coins_(std::move(coins)) {}
    void observe_money() override;

  private:
    nlohmann::json& story_;
    std::function<int64_t()> coins_;
};

}  // namespace game
