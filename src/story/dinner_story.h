#pragma once
// The home dinner of the last chapter, played on the chapter's page of the diary: guests are
// invited, three real fish from the hold go to the kitchen, the table talks, and a note is left.
// Its record is the saved DinnerState ("dinner" of the story record); the fish being chosen and
// reviewed are only on screen.
//
// DinnerState: {"version": 1, "phase": one of PHASES, "guests": {six ids: bool, corn and lin
// true}, "fish": [0 or 3 catch records], "table_text", "topic_text": texts <= 10000,
// "topic": side-story id or "", "future": one of FUTURES or "", "note": "", "fish", "none"}.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {
class Button;
class Label;
}  // namespace eng

namespace game {

class IslandStory;
class World;

// The page the dinner is drawn on: the diary's chapter page, or whichever book takes its place.
class DinnerPage {
  public:
    virtual ~DinnerPage() = default;
    virtual void set_subtitle(const std::string& text) = 0;
    virtual void set_section_title(const std::string& text) = 0;
    virtual eng::Label* label(const std::string& text, int size) = 0;
    // A row of the page's body that can be ticked.
    virtual eng::Button* check(const std::string& text, bool checked, std::function<void(bool)> toggled) = 0;
    virtual eng::Button* command(const std::string& text, std::function<void()> pressed) = 0;
    virtual void set_primary(eng::Button* button) = 0;
    virtual std::string& status_line() = 0;
    virtual void rebuild() = 0;
    virtual void scroll_to_top() = 0;
    virtual bool visible() const = 0;
};

class DinnerStory {
  public:
    using json = nlohmann::json;
    static constexpr const char* INK = "#35483e";
    static constexpr const char* HOLD_CHANGED_TEXT = "鱼舱已经变化，请重新选择三条。";
    static constexpr const char* PICK_CHANGED_TEXT = "所选鱼获已变化，交付没有发生。请重新核对。";
    static constexpr const char* DELIVERED_TEXT = "三条鱼已按清单交付；备菜按鱼种、大小和到席人数安排。";
    static constexpr const char* AWAY_TEXT = "回到家园泊位再继续这次约定。已经交过的鱼不会再收。";
    static constexpr const char* SUBTITLE = "家园聚餐 · 按这一次的约定与经历继续";

    // What the dinner asks of the residents' side stories; each may stay empty while those
    // stories are not built, and then no guest is asked about one.
    struct Sides {
        // Whether the guest's side story is completed.
        std::function<bool(const std::string& id)> completed;
        // The guest's answer at the table: the dinner form of the closing line of their branch.
        std::function<std::string(const std::string& id)> table_answer;
        // The hold changed: Lin's voluntary order re-checks its marker.
        std::function<void()> hold_changed;
    };

    struct Guest {
        const char* id;
        const char* name;
    };
    static constexpr std::array<Guest, 6> NAMES = {{{"corn", "老玉米"},
                                                    {"lin", "vu"},
                                                    {"copper", "老铜"},
                                                    {"awi", "阿苇"},
                                                    {"post", "阿轨"},
                                                    {"mei", "梅婆"}}};
    static constexpr std::array<std::string_view, 9> PHASES = {
        "invite", "supply", "prep", "table", "topic", "future", "cleanup", "done", "legacy"};
    static constexpr std::array<std::string_view, 4> FUTURES = {"近处", "远处", "城里", "未定"};
    static constexpr std::array<std::string_view, 5> TOPICS = {"lin", "copper", "awi", "post",
                                                               "mei"};
    static constexpr size_t MAX_TEXT_CHARS = 10000;
    static constexpr size_t FISH_COUNT = 3;

    IslandStory* story = nullptr;
    World* world = nullptr;
    Sides sides;

    // Working fields: the uids chosen in order, the fish under review, the special confirmed.
    std::vector<std::string> selected;
    std::vector<json> preview;
    bool special_confirmed = false;

    // Phase "invite", Old Corn and Lin invited, nothing else yet.
    static json initial();
    static bool valid(const json& value);
    static std::string guest_name(std::string_view id);
    static std::string section_title(std::string_view phase);
    static bool special(const json& caught);
    static std::string fish_line(const json& caught);

    void setup(IslandStory& owner, World& w);
    json& state() const;
    std::string phase() const;
    bool guest(std::string_view id) const;

    void render(DinnerPage& page);
    std::string ending() const;
    void reset_session();

    void invite(const std::string& id);
    void begin();
    void select_fish(const std::string& uid, bool checked);
    void review();
    void deliver();
    void advance(const std::string& expected);
    void choose_topic(const std::string& id);
    void choose_future(const std::string& value);
    void choose_note(const std::string& value);

    std::vector<json> selected_fish() const;
    std::string table_body() const;
    std::string future_body() const;
    bool editable(std::string_view phase) const;

    // The page drawn last; the page operations write to its status and rebuild it.
    DinnerPage* page = nullptr;

  private:
    void rebuild();
    void refresh_page();
    void set_status(const std::string& text);
    bool side_completed(const std::string& id) const;
    bool logged_sides_ = false;
};

}  // namespace game
