#pragma once
// Popup lists and dialogs: PopupMenu, OptionButton (a button choosing one item of a popup
// list), MenuButton, and the modal message / confirmation dialogs.
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/ui.h"

namespace eng {

class PopupMenu : public Popup {
  public:
    struct Item {
        std::string text;
        TextureRef icon;
        int id = -1;
        bool disabled = false;
        bool separator = false;
        bool checkable = false;
        bool checked = false;
        std::string tooltip;
    };
    explicit PopupMenu(std::string name = "PopupMenu");
    std::string theme_type() const override { return "PopupMenu"; }

    int add_item(const std::string& text, int id = -1);
    int add_icon_item(TextureRef icon, const std::string& text, int id = -1);
    int add_check_item(const std::string& text, int id = -1);
    void add_separator();
    void clear();
    int item_count() const { return static_cast<int>(items_.size()); }
    const Item& item(int i) const { return items_[static_cast<size_t>(i)]; }
    Item& item_mut(int i) { return items_[static_cast<size_t>(i)]; }
    void set_item_text(int i, const std::string& t);
    void set_item_disabled(int i, bool d);
    void set_item_tooltip(int i, const std::string& t);
    void set_item_checked(int i, bool c);
    int index_of_id(int id) const;
    // Largest icon width (theme constant "icon_max_width"; 0 = natural).
    int item_at(Vec2 local) const;
    Rect2 item_rect(int i) const;
    // Item texts are never shortened; a fixed width set by the opener cuts them with "…".
    bool hide_on_select = true;
    Signal<int> id_pressed;
    Signal<int> index_pressed;
    int hovered_item() const { return hover_; }
    // The item keyboard choice starts from.
    // Also scrolls it into view.
    void set_hovered_item(int i);
    // Picks an item as if clicked (ignored for disabled items and separators).
    void activate(int index);

    // Tallest the list grows (0: only the screen limits it); a longer list scrolls.
    void set_max_height(float h);
    float max_height() const { return max_height_; }
    // Pixels the items are scrolled up by, and the most they can be.
    float scroll() const { return scroll_; }
    float max_scroll() const;
    void set_scroll(float px);
    void ensure_item_visible(int i);
    ScrollBar* scroll_bar() const { return vbar_; }
    float wheel_step = 48.0f;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(InputEvent& ev) override;
    std::string tooltip_at(Vec2 local) const override;
    void on_mouse_exit() override { hover_ = -1; }

  protected:
    bool manages_children() const override { return true; }
    void sort_children() override;

  private:
    // A text row's line height and its padding, from the theme.
    struct RowHeight {
        float line = 0.0f, pad = 0.0f;
    };
    RowHeight row_height() const;
    float item_height(const Item& it, RowHeight row) const;
    Vec2 icon_size(const Item& it) const;
    // The items' area inside the panel, left of the scroll bar when it shows (`over`: the
    // items overflow it).
    Rect2 view_rect() const;
    Rect2 view_rect(bool over) const;
    std::vector<Rect2> item_rects() const;
    float content_height() const;
    float panel_height() const;
    bool overflows() const;
    std::vector<Item> items_;
    int hover_ = -1;
    float max_height_ = 0.0f;
    float scroll_ = 0.0f;
    ScrollBar* vbar_ = nullptr;
    // A press that moves further than a tap scrolls the list instead of picking.
    bool pressing_ = false;
    bool drag_scrolling_ = false;
    float press_y_ = 0.0f;
    float press_scroll_ = 0.0f;
};

class OptionButton : public Button {
  public:
    explicit OptionButton(std::string name = "OptionButton");
    std::string theme_type() const override { return "OptionButton"; }

    void add_item(const std::string& text, int id = -1);
    void add_icon_item(TextureRef icon, const std::string& text, int id = -1);
    void add_separator() { popup_->add_separator(); }
    void clear();
    int item_count() const { return popup_->item_count(); }
    std::string item_text(int i) const;
    int item_id(int i) const;
    void set_item_disabled(int i, bool d);
    void set_item_tooltip(int i, const std::string& t);
    void set_item_text(int i, const std::string& t);
    int selected() const { return selected_; }
    int selected_id() const { return selected_ >= 0 ? item_id(selected_) : -1; }
    // From code: no item_selected notice.
    void select(int index);
    // When false the button is as wide as the chosen item, not the longest one.
    void set_fit_to_longest_item(bool on);
    // Tallest the opened list grows; a longer one scrolls (0: only the screen limits it).
    void set_max_list_height(float h) { popup_->set_max_height(h); }
    PopupMenu* get_popup() const { return popup_; }
    void show_popup();
    Signal<int> item_selected;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

  private:
    void chosen(int index);
    PopupMenu* popup_ = nullptr;
    int selected_ = -1;
    bool fit_longest_ = true;
};

class MenuButton : public Button {
  public:
    explicit MenuButton(std::string text = "", std::string name = "MenuButton");
    std::string theme_type() const override { return "MenuButton"; }
    PopupMenu* get_popup() const { return popup_; }
    void show_popup();

  private:
    PopupMenu* popup_ = nullptr;
};

// A modal message with a title and an OK button; hides itself when answered.
class AcceptDialog : public Popup {
  public:
    explicit AcceptDialog(std::string name = "AcceptDialog");
    std::string theme_type() const override { return "AcceptDialog"; }
    void set_title(const std::string& t);
    void set_text(const std::string& t);
    const std::string& text() const;
    Label* title_label() const { return title_; }
    Label* text_label() const { return message_; }
    Button* ok_button() const { return ok_; }
    HBoxContainer* button_box() const { return buttons_; }
    VBoxContainer* body() const { return body_; }
    // A control of the dialog's own, placed above the buttons.
    template <typename T, typename... A>
    T* add_content(A&&... args) {
        T* c = body_->add_child<T>(std::forward<A>(args)...);
        body_->move_child(c, buttons_->get_index());
        return c;
    }
    Button* add_button(const std::string& text);
    // Width the message wraps at.
    float text_width = 420.0f;
    // Darkens what lies under a modal dialog.
    Color dim_color{0.0f, 0.0f, 0.0f, 0.45f};
    bool hide_on_ok = true;
    Signal<> confirmed;
    Signal<> canceled;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(InputEvent& ev) override;

  protected:
    bool manages_children() const override { return true; }
    void sort_children() override;
    void on_ok();
    VBoxContainer* body_ = nullptr;
    Label* title_ = nullptr;
    Label* message_ = nullptr;
    HBoxContainer* buttons_ = nullptr;
    Button* ok_ = nullptr;
    bool answered_ = false;
};

class ConfirmationDialog : public AcceptDialog {
  public:
    explicit ConfirmationDialog(std::string name = "ConfirmationDialog");
    std::string theme_type() const override { return "ConfirmationDialog"; }
    Button* cancel_button() const { return cancel_; }

  private:
    Button* cancel_ = nullptr;
};

}  // namespace eng
