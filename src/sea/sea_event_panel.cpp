/*
 * Builds the modal card of a sea encounter once, then refills it from SeaEvents whenever an
 * encounter opens or changes. Fixed labels sit around a scrolling column whose rows rebuild()
 * discards and makes anew. The action button calls SeaEvents::resolve(), which changes the game
 * state, writes status and calls rebuild() in turn. The events pointer must be set and an
 * encounter pending before open(). Replaced rows and late size changes wait for process(), which
 * also runs the fade-in.
 */
#include "sea/sea_event_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/all.h"
#include "sea/sea_events.h"
#include "shell/trade_art.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;

const Color INK = Color::hex("#e9f1e8");
const Color MUTED = Color::hex("#a9bfb4");
const Color GOLD = Color::hex("#f1c879");

}  // namespace

std::string SeaEventPanel::crane_hint(long long price) {
    // Large enough for any price: in UTF-8 the hint takes 53 bytes, a long long at most 20 and the
    // joining text 11, so 84 plus the terminator.
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s · %lld 银币", CRANE_HINT, price);
    return buf;
}

SeaEventPanel::SeaEventPanel() : eng::Control("SeaEventPanel") {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_theme(TradeArt::theme());
    const TradeArt::ModalFrame frame = TradeArt::add_modal_frame(*this, 4);
    panel = frame.panel;
    eng::VBoxContainer* column = frame.column;
    eng::HBoxContainer* header = frame.header;
    emblem = header->add_child<eng::TextureRect>(nullptr, "Emblem");
    emblem->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    emblem->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    emblem->set_custom_minimum_size(Vec2(40, 40));
    auto* titles = header->add_child<eng::VBoxContainer>("Titles");
    titles->set_h_size_flags(SIZE_EXPAND_FILL);
    titles->set_separation(2);
    category = titles->add_child<eng::Label>("", "Category");
    heading = titles->add_child<eng::Label>("", "Heading");
    close_button = header->add_child<eng::Button>("×", "CloseButton");
    close_button->set_custom_minimum_size(Vec2(40, 40));
    close_button->set_v_size_flags(SIZE_SHRINK_BEGIN);
    close_button->pressed.connect(this, [this] {
        // SeaEvents sets the pointer only after construction, so it is tested at the click.
        if (events) events->close();
    });
    wallet = column->add_child<eng::Label>("", "Wallet");
    subtitle = column->add_child<eng::Label>("", "Subtitle");
    subtitle->set_autowrap(true);
    section = column->add_child<eng::Label>("", "Section");
    auto* scroll = column->add_child<eng::ScrollContainer>("Scroll");
    // Without sideways scrolling the rows are held to the card's width, so long lines wrap; only
    // the height can overflow.
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    content = scroll->add_child<eng::VBoxContainer>("Content");
    content->set_h_size_flags(SIZE_EXPAND_FILL);
    content->set_separation(5);
    message = column->add_child<eng::Label>("", "Message");
    message->set_autowrap(true);
    // Wrapped lines settle at the card's width a frame later: the card follows its page.
    content->minimum_size_changed.connect(this, [this] { layout_pending_ = true; });
    message->minimum_size_changed.connect(this, [this] { layout_pending_ = true; });
    hide();
}

// Read again at each rebuild, so a switch to or from touch shows at the next refill, not at once.
int SeaEventPanel::text_size(int size) const {
    bool touch = events && events->world && events->world->touch();
    return touch ? size + 2 : size;
}

eng::Label* SeaEventPanel::label(const std::string& text, int size) {
    auto* l = content->add_child<eng::Label>(text);
    l->set_font_size(text_size(size));
    l->set_font_color(INK);
    l->set_autowrap(true);
    return l;
}

eng::Button* SeaEventPanel::command(const std::string& text, std::function<void()> action) {
    auto* b = content->add_child<eng::Button>(text);
    b->add_theme_font_size_override("font_size", text_size(16));
    b->set_custom_minimum_size(Vec2(0, 36));
    b->pressed.connect(this, std::move(action));
    return b;
}

// Expects events->pending to be set already, since rebuild() returns early without it. Status is
// cleared first, or the previous encounter's message would show on the new page.
void SeaEventPanel::open(const std::string& mode) {
    page = mode;
    status.clear();
    rebuild();
    show();
    layout_panel();
    fade_ = 0.0;
    // Transparent from the start, so the card does not flash at full strength before process()
    // takes its first fade step.
    set_modulate(Color(1, 1, 1, 0));
    close_button->grab_focus();
}

void SeaEventPanel::layout_panel() {
    if (!panel) return;
    eng::Ui* ui = eng::Ui::find(tree());
    const bool shoal = events && events->pending == "shoal";
    // As tall as the page needs, up to the card's height: a short page leaves no empty
    // block under its buttons.
    const float frame = panel->combined_minimum_size().y;
    // The rows scroll, so their height is not part of the frame's minimum and is added here. With
    // a frame of 200 and rows of 180.4 the card is ceil(382.4) = 383 high; rows of 300 would need
    // 502, so the card stops at 440 (500 for a shoal) and the rest scrolls.
    const float page = content ? content->combined_minimum_size().y : 0.0f;
    const float tallest = shoal ? 500.0f : 440.0f;
    TradeArt::place_modal(*panel, ui ? ui->viewport_size() : size(),
                          Vec2(550.0f, std::min(tallest, std::ceil(frame + page + 2.0f))));
}

void SeaEventPanel::rebuild() {
    if (!content || !events || events->pending.empty()) return;
    // The rows are detached but kept alive, because the button being pressed may be among them:
    // resolve() runs inside its signal and ends in this method. Destroying it here would pull the
    // running callback away.
    while (content->child_count() > 0) {
        discarded_.push_back(content->remove_child(content->children().back().get()));
    }
    // The old button now waits in discarded_. The pointer is set again only for an unresolved
    // encounter, so it stays null on a resolved page.
    primary = nullptr;
    EncounterWorld& w = *events->world;
    const Encounter& e = SeaEvents::encounter(events->pending);
    category->set_text("航行见闻 · 海上偶遇");
    category->set_font_size(text_size(13));
    category->set_font_color(MUTED);
    heading->set_text(std::string(e.title));
    heading->set_font_size(text_size(22));
    heading->set_font_color(GOLD);
    emblem->set_texture(TradeArt::texture(emblem, std::string(e.icon)));
    char line[96];
    // The cast drops any fraction, while can_resolve() compares the full amount: 8.5 reads as 8
    // yet still covers a cost of 8.
    std::snprintf(line, sizeof line, "燃料 %d · 银币 %lld", static_cast<int>(w.fuel()),
                  static_cast<long long>(w.coins()));
    wallet->set_text(line);
    wallet->set_font_size(text_size(14));
    wallet->set_font_color(MUTED);
    subtitle->set_text(std::string(e.detail));
    subtitle->set_font_size(text_size(15));
    section->set_text(events->resolved ? "已处理" : "海上来信");
    section->set_font_size(text_size(16));
    section->set_font_color(GOLD);
    message->set_text(status);
    message->set_visible(!status.empty());
    message->set_font_size(text_size(14));
    message->set_font_color(GOLD);

    auto* art = content->add_child<eng::TextureRect>(TradeArt::texture(content, std::string(e.icon)));
    art->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    art->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    art->set_custom_minimum_size(Vec2(76, 76));
    art->set_h_size_flags(SIZE_SHRINK_BEGIN);
    if (!events->resolved) {
        label(std::string(e.reward), 15);
        primary = command(std::string(e.action), [this] { events->resolve(); });
        bool ok = events->can_resolve();
        primary->set_disabled(!ok);
        primary->set_tooltip_text(ok ? std::string(e.action) : "燃料不足");
        // can_resolve() weighs only fuel, and cargo costs none, so the missing crane is handled
        // here: the action is disabled and a button leading to the shop is added.
        if (events->pending == "cargo" && !w.has_upgrade("salvage_crane")) {
            primary->set_disabled(true);
            primary->set_text("缺少打捞吊机");
            primary->set_tooltip_text("铁锚船具行 → 船只改装 → 海燕打捞吊机");
            label(crane_hint(SeaEvents::crane_price(w)), 14);
            command("标记吊机安装地点", [this] {
                EncounterWorld* world = events->world;
                // Closing first clears the encounter, removes the crate and restores the HUD
                // before navigation begins.
                events->close();
                world->navigate_shop("industry");
            });
        }
    }
    // Reached through the rebuild that follows resolve(), so the same card turns from the offer
    // into the start of fishing.
    if (events->resolved && events->pending == "shoal") {
        label("稀有及以上 · 有机会遇见金色珍奇鱼", 15);
        command("开始垂钓", [this] { events->start_shoal(); });
    }
    command(events->resolved ? "继续航行" : "绕行离开", [this] { events->close(); });
    layout_panel();
}

void SeaEventPanel::process(double dt) {
    // By now the button press that replaced these rows has returned, so they can be destroyed.
    discarded_.clear();
    // While the panel is hidden the request is kept and served once it shows again.
    if (layout_pending_ && is_visible()) {
        layout_pending_ = false;
        layout_panel();
    }
    if (fade_ < 1.0) {
        // Full opacity takes 0.18 s whatever the frame rate; at 60 frames per second each step
        // adds about 0.093, so 11 frames.
        fade_ = std::min(1.0, fade_ + dt / 0.18);
        set_modulate(Color(1, 1, 1, float(fade_)));
    }
}

}  // namespace game
