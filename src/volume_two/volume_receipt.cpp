/*
 * Lays out the order's sheet as a column of labels and paints the paper itself in draw. setup
 * reads the order word, turns it into a kind and a title, and lets the kind choose the rows; draw
 * and stamp_frame then work from the kind and column it left behind. The stamp is found again by
 * node name, so the names given in setup and those looked up in stamp_frame must agree. A second
 * setup on the same sheet would add a second column beside the first.
 */
#include "volume_two/volume_receipt.h"

#include <algorithm>
#include <memory>

#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets.h"
#include "volume_two/volume_two.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using json = nlohmann::json;

eng::Label* line(eng::Control* parent, const std::string& text, int size, bool wrap = true) {
    auto* l = parent->add_child<eng::Label>(text);
    l->set_font_size(size);
    l->set_font_color(Color::hex(VolumeReceipt::INK));
    l->set_autowrap(wrap);
    return l;
}

eng::Label* centred(eng::Control* parent, const std::string& text, int size) {
    eng::Label* l = line(parent, text, size);
    l->set_horizontal_alignment(eng::HAlign::CENTER);
    return l;
}

void rule(eng::Control* parent) {
    auto* r = parent->add_child<eng::ColorRect>(Color::hex("#8a6a4a80"), "Rule");
    r->set_custom_minimum_size({0.0f, 1.0f});
}

// The signature's brush hand, loaded once.
std::shared_ptr<eng::Font> brush_font() {
    // The static keeps an empty result too: it is not retried, and setup then leaves the signature
    // in the label's usual font.
    static std::shared_ptr<eng::Font> font = eng::Font::from_families(eng::Font::serif_families());
    return font;
}

}  // namespace

VolumeReceipt::VolumeReceipt() : eng::MarginContainer("PurchaseReceipt") {
    set_margin_all(int(MARGIN));
    set_mouse_filter(MouseFilter::PASS);
}

// "one" and "two" share the receipt, which counts its fish from the record. "new" and unknown
// words give "", on which setup hides the sheet.
std::string VolumeReceipt::kind_of(const std::string& order) {
    if (order == "two" || order == "one") return "receipt";
    if (order == "cancelled") return "stub";
    if (order == "pending") return "order";
    return "";
}

std::string VolumeReceipt::title_of(const std::string& k) {
    if (k == "receipt") return "采购回执";
    if (k == "stub") return "撤单存根";
    if (k == "order") return "采购鱼单";
    return "";
}

void VolumeReceipt::setup(VolumeTwo& volume) {
    kind = kind_of(volume.order());
    title = title_of(kind);
    if (kind.empty()) {
        hide();
        return;
    }
    // Without an asset library paper_ stays empty, and draw leaves the plain paper colour showing.
    std::string missing;
    if (eng::AssetLibrary* lib = eng::AssetLibrary::of(this)) paper_ = lib->load_texture("assets/ui/diary/paper_leaf.jpg", &missing);
    column = add_child<eng::VBoxContainer>("Column");
    column->set_separation(6);
    centred(column, "橘 香 街 · vu", 12);
    centred(column, title, 21)->set_name("Title");
    rule(column);
    line(column, kind == "receipt" ? "收货人：vu\u3000\u3000交货人：你" : "采购人：vu", 13);

    if (kind == "receipt") {
        const json& v = volume.state();
        // The const operator[] does not create a missing key, so "receipt" has to exist by now;
        // VolumeTwo::deliver writes it together with the order words "one" and "two".
        const json& receipt = v["receipt"];
        auto* head = column->add_child<eng::HBoxContainer>("Heading");
        line(head, "品名 / 规格", 12)->set_h_size_flags(SIZE_EXPAND_FILL);
        line(head, "金额", 12, false);
        for (const json& fish : receipt) {
            auto* row = column->add_child<eng::HBoxContainer>("Fish");
            row->set_tooltip_text("鱼获编号：" + fish.value("uid", std::string()));
            auto* left = row->add_child<eng::VBoxContainer>("Name");
            left->set_h_size_flags(SIZE_EXPAND_FILL);
            line(left, "桃霞花鲈", 15);
            line(left, eng::format("%.1f cm · %.2f kg", fish.value("length", 0.0), fish.value("weight", 0.0)), 12);
            // Each row is priced again from the stored catch, while the total below is the
            // recorded payment. Fish quoted at 40 and 55 leave 95 in "paid", and the total stays
            // 95 even if the pricing changes later.
            eng::Label* price = line(row, eng::format("%d 银币", int64_t(FishCatalog::sale_price(fish))), 15, false);
            price->set_name("Price");
            price->set_vertical_alignment(eng::VAlign::CENTER);
            price->set_v_size_flags(SIZE_EXPAND_FILL);
        }
        rule(column);
        const int64_t paid = v.value("paid", int64_t(0));
        line(column, eng::format("合计实收\u3000%d 银币", paid), 18)->set_name("Total");
        auto* foot = column->add_child<eng::HBoxContainer>("Footer");
        auto* left = foot->add_child<eng::VBoxContainer>("Signed");
        left->set_h_size_flags(SIZE_EXPAND_FILL);
        line(left, eng::format("货款收讫 · 共 %d 条", int64_t(receipt.size())), 13);
        eng::Label* sign = line(left, "验收签名：vu", 18);
        if (auto f = brush_font()) sign->add_theme_font_override("font", f);
        // The frame around this label is not a child: draw strokes it wherever the layout puts
        // this container, and the margin of 6 keeps it off the letters.
        auto* stamp = foot->add_child<eng::MarginContainer>("PaidStamp");
        stamp->set_margin_all(6);
        stamp->set_v_size_flags(SIZE_SHRINK_CENTER);
        eng::Label* paid_label = line(stamp, "已结清", 20, false);
        paid_label->set_font_color(Color::hex("#9b4435"));
        centred(column, "交货人留存联", 11);
    } else if (kind == "order") {
        line(column, "普通桃霞花鲈 ×2", 19);
        line(column, eng::format("已备 %d / 2 · 炫彩不交", volume.ready_count()), 14)->set_name("Count");
        line(column, "交付前逐条确认实价", 13);
    } else {
        line(column, "此单已撤销 · 未收鱼，未付款", 15);
    }
    queue_redraw();
}

// Later calls cover earlier ones: the shadow shifted by (3, 5), the opaque paper colour, the
// texture at 55% over it, then the edge and the wear. Filling the colour after the texture would
// hide the texture.
void VolumeReceipt::draw(eng::Canvas& canvas) {
    if (kind.empty()) return;
    const float w = size().x, h = size().y;
    canvas.draw_rect(eng::Rect2({3.0f, 5.0f}, {w, h}), Color::hex("#34271926"));
    canvas.draw_rect(eng::Rect2({0.0f, 0.0f}, {w, h}), Color::hex("#f0deb0"));
    if (paper_) canvas.draw_texture_rect(paper_, eng::Rect2({0.0f, 0.0f}, {w, h}), false, Color(1.0f, 0.96f, 0.85f, 0.55f));
    canvas.draw_rect(eng::Rect2({1.0f, 1.0f}, {w - 2.0f, h - 2.0f}), Color::hex("#ae895773"), false, 1.0f);
    // One hole at the top and one dash at the bottom every 9 units, so the count follows the
    // width: w = 100 gives x = 7, 16 ... 97, eleven of each.
    for (float x = 7.0f; x <= w - 3.0f; x += 9.0f) {
        canvas.draw_circle({x, 3.0f}, 1.3f, Color::hex("#72573560"), 8);
        canvas.draw_line({x, h - 5.0f}, {x + 4.0f, h - 5.0f}, Color::hex("#8a684a77"), 1.0f, false);
    }
    canvas.draw_line({0.63f * w, 5.0f}, {0.63f * w - 3.0f, h - 7.0f}, Color::hex("#72573113"), 2.0f);
    // A paper clip hung 27 units in from the right edge. It reaches up to y = -5, above the sheet,
    // so clipping to the sheet's own rectangle would cut its top off.
    const float c = w - 27.0f;
    canvas.draw_polyline({{c - 6.0f, 19.0f}, {c - 6.0f, -5.0f}, {c + 4.0f, -5.0f}, {c + 4.0f, 23.0f}, {c - 2.0f, 23.0f},
                          {c - 2.0f, 1.0f}},
                         Color::hex("#776f58"), 2.0f, true);
    if (const eng::Rect2 frame = stamp_frame(); frame.size.x > 0.0f)
        canvas.draw_rect(frame, Color::hex("#a04c3bcc"), false, 2.0f);
}

// With the page scaled to 0.5, a stamp 80 units wide covers 40 on screen; the inverse transform
// gives 80 again, the unit draw works in.
eng::Rect2 VolumeReceipt::stamp_frame() const {
    const eng::Node* foot = kind == "receipt" && column ? column->find_child("Footer", false) : nullptr;
    const auto* stamp = foot ? dynamic_cast<const eng::Control*>(foot->find_child("PaidStamp", false)) : nullptr;
    if (!stamp) return {};
    // The page that holds the sheet may be scaled: taken back through the sheet's own transform,
    // not as a difference of screen positions.
    return global_transform().inverse().xform_rect(stamp->global_rect());
}

}  // namespace game
