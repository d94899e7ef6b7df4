#pragma once
// Themes: fonts, font sizes, colours, constants, icons and box styles looked up by item name
// and control type ("Button", "Label"...). Copying a theme copies its boxes too, so a panel
// can take a copy of the shared theme and change it freely.
#include <map>
#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/geometry.h"
#include "engine/ui/style_box.h"

namespace eng {

class Theme {
  public:
    Theme() = default;
    Theme(const Theme& o) { *this = o; }
    Theme& operator=(const Theme& o);
    std::shared_ptr<Theme> duplicate() const { return std::make_shared<Theme>(*this); }

    void set_color(const std::string& name, const std::string& type, const Color& c);
    void set_constant(const std::string& name, const std::string& type, int v);
    void set_font_size(const std::string& name, const std::string& type, int v);
    void set_font(const std::string& name, const std::string& type, std::shared_ptr<Font> f);
    void set_stylebox(const std::string& name, const std::string& type, StyleBoxRef box);
    void set_icon(const std::string& name, const std::string& type, TextureRef tex);

    bool has_color(const std::string& name, const std::string& type) const;
    bool has_constant(const std::string& name, const std::string& type) const;
    bool has_font_size(const std::string& name, const std::string& type) const;
    bool has_font(const std::string& name, const std::string& type) const;
    bool has_stylebox(const std::string& name, const std::string& type) const;
    bool has_icon(const std::string& name, const std::string& type) const;

    // Missing items read as transparent, 0, null.
    Color get_color(const std::string& name, const std::string& type) const;
    int get_constant(const std::string& name, const std::string& type) const;
    int get_font_size(const std::string& name, const std::string& type) const;
    std::shared_ptr<Font> get_font(const std::string& name, const std::string& type) const;
    StyleBoxRef get_stylebox(const std::string& name, const std::string& type) const;
    TextureRef get_icon(const std::string& name, const std::string& type) const;

    void clear_color(const std::string& name, const std::string& type);
    void clear_stylebox(const std::string& name, const std::string& type);

    // Used for any control that finds no font or size of its own.
    std::shared_ptr<Font> default_font;
    int default_font_size = 0;  // 0 = not set

    // Changes whenever any theme's items change: what a control resolved from themes holds
    // while it stays the same.
    static uint64_t generation();

    // The engine's built-in look, the last place every lookup goes to.
    static const std::shared_ptr<Theme>& builtin();
    // The type a lookup falls back to when a type has no item of that name
    // ("CheckBox" -> "Button"); "" at the end of the chain.
    static std::string base_type(const std::string& type);

  private:
    using Key = std::pair<std::string, std::string>;  // type, name
    std::map<Key, Color> colors_;
    std::map<Key, int> constants_;
    std::map<Key, int> font_sizes_;
    std::map<Key, std::shared_ptr<Font>> fonts_;
    std::map<Key, StyleBoxRef> styleboxes_;
    std::map<Key, TextureRef> icons_;
};

using ThemeRef = std::shared_ptr<Theme>;

}  // namespace eng
