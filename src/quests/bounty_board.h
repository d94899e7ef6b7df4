#pragma once
// The bounty board, the task hub's "群岛悬赏" page: a wooden pin board with drawn paper posters,
// three to a sheet, one for the held commission and one for each island's offer of the day;
// below them the issuer's note and the actions to take, mark, hand in and drop an order.
// Every rule goes through the commission controller; the board only keeps copies.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/button.h"
#include "engine/ui/containers.h"

namespace eng {
class ColorRect;
class Label;
class PanelContainer;
class ProgressBar;
}  // namespace eng

namespace game {

class TaskHub;
class BountyBoard;
class BountyFishingGuide;

// One paper poster; it draws itself.
class BountyPoster : public eng::BaseButton {
  public:
    using json = nlohmann::json;
    BountyPoster();
    BountyBoard* board = nullptr;
    json order;
    std::string token;
    bool chosen = false;
    bool taken = false;
    int count = 0;
    int stars = 1;
    float lift = 0.0f;
    eng::TextureRef picture;
    // The part of the picture with something in it, in the texture's pixels.
    eng::Rect2 crop;
    double fade = 1.0;
    void setup(BountyBoard& owner, const json& o, const std::string& t);
    void process(double dt) override;
    void draw(eng::Canvas& c) override;
    // 180 px wide where there is room; an upright phone's board fits three of 150 px.
    eng::Vec2 get_minimum_size() const override { return {150.0f, 220.0f}; }
};

// The wooden board behind the posters.
class BountyPinboard : public eng::MarginContainer {
  public:
    BountyPinboard();
    void draw(eng::Canvas& c) override;
};

class BountyBoard : public eng::VBoxContainer {
  public:
    using json = nlohmann::json;
    using Orders = std::vector<std::pair<std::string, json>>;
    static constexpr double REFRESH_SECONDS = 0.3;
    static constexpr int PER_SHEET = 3;
    static constexpr const char* BLANK_TEXT = "海风会捎来新消息\n\n明天再来看看";
    static constexpr const char* NO_SPOT_TEXT = "暂未找到安全钓点，请先查看钓法条件。";

    // The tokens of the board: "active" first while a commission is held, then the islands'
    // offers; an ordinary held commission hides its own island's offer.
    static Orders collect(const json& held, const std::vector<json>& offers);
    // The tokens shown on `sheet` (clamped), the number of sheets, and whether a blank paper
    // fills the row.
    struct Sheet {
        int sheet = 0;
        int pages = 1;
        std::vector<std::string> tokens;
        bool blank = false;
    };
    static Sheet sheet_of(const std::vector<std::string>& tokens, int sheet);
    static std::string title_for(const json& order);
    static int stars_for(const json& order);

    BountyBoard();

    TaskHub* hub = nullptr;
    Orders orders;
    std::string selection;
    int sheet = 0;
    int day = -1;
    std::string feedback;
    std::string signature;
    std::vector<BountyPoster*> posters;

    eng::Label* journey = nullptr;
    eng::ProgressBar* bar = nullptr;
    eng::Button* prev = nullptr;
    eng::Button* next = nullptr;
    eng::Label* counter = nullptr;
    BountyPinboard* pinboard = nullptr;
    eng::Label* note = nullptr;
    eng::Button* primary = nullptr;
    eng::Button* details = nullptr;
    eng::Button* discard_button = nullptr;
    eng::Button* spot = nullptr;
    eng::Control* popup_shade = nullptr;
    eng::PanelContainer* popup = nullptr;
    BountyFishingGuide* guide = nullptr;

    void setup(TaskHub& owner);
    void build();
    void show_sheet();
    void turn(int direction);
    void select_order(const std::string& token);
    void refresh();
    void act();
    void discard();
    void show_details();
    void mark_spot(const json& request = json());
    void fit_popup();
    void hide_popup();
    bool popup_open() const;
    const json* selected_order() const;
    bool day_changed() const;
    // The non-transparent bounds of a trade picture, the whole picture when it is empty.
    eng::Rect2 picture_crop(const std::string& icon, const eng::TextureRef& tex);

    void process(double dt) override;

  private:
    std::string signature_now() const;
    double clock_ = 0.0;
    std::map<std::string, eng::Rect2> crops_;
};

}  // namespace game
