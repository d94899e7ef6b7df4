#pragma once
// The modal trade card: header with emblem and close button, wallet line, tab strip, a
// scrolling list of rows and a message line. Pages fill the list through the building
// operations; every change rebuilds the whole list from the current state.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/control.h"

namespace eng {
class Button;
class Label;
class TabBar;
class TextureRect;
class ScrollContainer;
class VBoxContainer;
class ProgressBar;
class Tween;
}  // namespace eng

namespace game {

class SeaTrade;

class TradePanel : public eng::Control {
  public:
    static constexpr const char* WARNING_COLOR = "#d9826b";
    static constexpr const char* MESSAGE_COLOR = "#f1dd9c";
    static constexpr const char* TEXT_COLOR = "#cfded6";
    static constexpr const char* GOLD = "#f0c86a";
    static constexpr double FADE_SECONDS = 0.18;

    TradePanel();
    ~TradePanel() override;

    SeaTrade* trade = nullptr;

    std::string page = "shop";
    std::string status;
    std::string boat_preview_id;
    int scrap_sale_quantity = 10;

    // Parts of the card (built when the panel enters its layer).
    eng::Control* veil = nullptr;
    eng::Control* panel = nullptr;
    eng::TextureRect* emblem = nullptr;
    eng::Label* category_label = nullptr;
    eng::Label* heading = nullptr;
    eng::Button* close_button = nullptr;
    eng::TextureRect* wallet_icon = nullptr;
    eng::Label* balance = nullptr;
    eng::Label* subtitle = nullptr;
    eng::TabBar* tabs = nullptr;
    eng::Label* section_title = nullptr;
    eng::ScrollContainer* scroll = nullptr;
    eng::VBoxContainer* content = nullptr;
    eng::ProgressBar* progress = nullptr;
    eng::Label* message = nullptr;
    std::shared_ptr<eng::Tween> open_tween;
    eng::Control* wallet_row = nullptr;

    // The tab titles of a mode at a seller.
    static std::vector<std::string> tab_titles(const std::string& mode, const std::string& seller);
    static std::string tab_icon(const std::string& title);
    // The message line's colour for a status text.
    static std::string message_color(const std::string& text);
    // The interface unit for a viewport and window width.
    static float interface_unit(float viewport_width, float window_width);

    std::string current_tab_title() const;
    void select_tab(const std::string& title);

    // --- building operations -------------------------------------------------------------
    virtual eng::Label* label(const std::string& text, int font_size = 16,
                              const std::string& color = TEXT_COLOR);
    virtual eng::Button* command(const std::string& text, std::function<void()> action);
    virtual eng::TextureRect* artwork(const std::string& id, float side);
    virtual void open(const std::string& mode);
    virtual void layout_panel();
    virtual void rebuild();
    void item_row(const std::string& title, const std::string& detail, const std::string& text,
                  std::function<void()> action, bool disabled = false,
                  const std::string& icon = "anchor", const std::string& reason = "",
                  const std::string& badge = "", const std::string& title_color = TEXT_COLOR,
                  bool shiny = false);

    // --- counter pages ---------------------------------------------------------------------
    int64_t discounted_price(int64_t base) const;
    void build_supply_page();
    void build_gift_page();
    void build_sale_page();
    void build_scrap_sale();
    void build_reserve_sales();
    void build_map_page();
    void build_archive_page();

    // --- shipyard and merchant pages --------------------------------------------------------
    void build_refit_page();
    void build_boat_page();
    void build_decor_page();
    // Shows the boat preview of `id` at the top of the boat page; "" closes it.
    void preview_boat(const std::string& id);
    void buy_decor(const std::string& id);

    void ready() override;
    void process(double dt) override;

  protected:
    virtual void construct();
    bool touch() const;
    // Takes every row out of the list; they are freed after this frame, since the button whose
    // press led here is still on the stack.
    void clear_rows();

  private:
    void tab_selected();
    // Lets the tab strip fit `room` px: icons go first, then the print shrinks to 13 px.
    void fit_tabs(float room);
    std::vector<eng::TextureRef> tab_icons_;
    int tab_font_size_ = 0;
    bool constructed_ = false;
    bool layout_pending_ = false;
    bool lesson_layout_ = false;
    // The live lesson's sale step is running over the shop page.
    bool lesson_sale_on_shop_page() const;
    bool tabs_quiet_ = false;
    std::vector<std::unique_ptr<eng::Node>> discarded_;
};

}  // namespace game
