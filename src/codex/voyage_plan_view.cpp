/*
 * Appends the trip history to panel.rows and clears nothing there itself. history() works on a
 * snapshot of the log's state: the running trip and then each finished record go through
 * record_card(), and the album follows in the order the log gives. Fields shown directly are read
 * through three small typed readers, so a missing or mistyped one shows as 0 or as empty text
 * instead of throwing.
 */
#include "codex/voyage_plan_view.h"

#include "codex/fish_advice_art.h"
#include "codex/fish_codex.h"
#include "codex/voyage_log.h"
#include "data/fish_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "shell/handbook_icons.h"
#include "world/world.h"

namespace game::VoyagePlanView {

namespace {

using json = nlohmann::json;
using eng::Color;

// find() on a value that is no object gives end(), so a malformed record also counts as 0 entries.
size_t list_size(const json& r, const char* key) {
    auto it = r.find(key);
    return it != r.end() && it->is_array() ? it->size() : 0;
}

double number(const json& r, const char* key) {
    auto it = r.find(key);
    return it != r.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string text(const json& r, const char* key) {
    auto it = r.find(key);
    return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// The panel makes the label without a parent; wrapping the raw pointer here hands its ownership to
// `parent`.
void label(FishCodex& panel, eng::Node* parent, const std::string& t, int size, const Color& color) {
    eng::Label* l = panel.text_label(t, size, color);
    l->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    parent->add_child(std::unique_ptr<eng::Node>(l));
}

void record_card(FishCodex& panel, const json& record, bool ongoing) {
    auto* box = panel.rows->add_child<eng::PanelContainer>(ongoing ? "OngoingTrip" : "TripCard");
    box->add_theme_stylebox_override("panel", FishAdviceArt::box(Color::hex("#163640"), Color::hex("#3f6f6c"), 12.0f, 12.0f));
    auto* col = box->add_child<eng::VBoxContainer>("TripColumn");
    col->set_separation(6);
    auto* head = col->add_child<eng::HBoxContainer>("TripHead");
    head->set_separation(8);
    HandbookIcons::badge(head, ongoing ? "sail" : "home", ongoing ? "正在途中" : "已返航");
    label(panel, head, text(record, "title"), 16, Color::hex(GOLD));
    VoyageLog* log = panel.world ? panel.world->component<VoyageLog>() : nullptr;
    eng::Label* detail = panel.text_label(log ? log->summary(record) : std::string(), 14, Color::hex(TEXT));
    detail->hide();
    // The lambda keeps a bare pointer, which stays good when the label moves into the column
    // below: button and label belong to the same card. Joining the column after the head makes the
    // details unfold between the head and the badges.
    HandbookIcons::button(head, "info", "展开航程详情", [detail] { detail->set_visible(!detail->is_visible()); }, 34);
    col->add_child(std::unique_ptr<eng::Node>(detail));
    auto* badges = col->add_child<eng::HBoxContainer>("TripBadges");
    badges->set_separation(18);
    HandbookIcons::badge(badges, "fish", "本趟鱼种", true, eng::format("%d", int64_t(list_size(record, "fish"))));
    HandbookIcons::badge(badges, "sparkle", "新发现", true, eng::format("%d", int64_t(list_size(record, "new_fish"))));
    // The casts drop the fraction, so an income of 12.9 shows as +12, while the distance below is
    // rounded: 149.6 shows as 150 m.
    HandbookIcons::badge(badges, "coin", "收入 / 支出",
                         true, eng::format("+%d / −%d", int64_t(number(record, "income")), int64_t(number(record, "expense"))));
    HandbookIcons::badge(badges, "route", "航行距离", true, eng::format("%.0f m", number(record, "distance")));
}

void history(FishCodex& panel) {
    VoyageLog* log = panel.world ? panel.world->component<VoyageLog>() : nullptr;
    const json state = log ? log->state() : VoyageLog::initial();
    // state is const, and operator[] on a const json must not be given a missing key, hence the
    // contains() tests. An empty object means that no trip is running.
    const json& active = state.contains("active") ? state["active"] : json();
    const bool running = active.is_object() && !active.empty();
    if (running) record_card(panel, active, true);
    size_t finished = 0;
    if (state.contains("records") && state["records"].is_array())
        for (const json& r : state["records"]) {
            record_card(panel, r, false);
            ++finished;
        }
    if (!running && finished == 0) HandbookIcons::badge(panel.rows, "sail", "出海后回家停稳，将自动记录这趟航程");
    const json album = state.contains("album") && state["album"].is_object() ? state["album"] : json::object();
    label(panel, panel.rows, eng::format("纪念 · %d", int64_t(album.size())), 16, Color::hex(GOLD));
    for (const std::string& key : VoyageLog::album_order(album)) {
        const json& e = album[key];
        auto* row = panel.rows->add_child<eng::HBoxContainer>("AlbumEntry");
        row->set_separation(10);
        const std::string icon = text(e, "icon");
        // Only an icon that names a catalogued species gets its fish picture; any other stored
        // icon is drawn as the trophy.
        const bool fish = FishCatalog::species_number(icon) >= 0;
        HandbookIcons::badge(row, fish ? "fish_" + icon : "trophy", text(e, "text"));
        eng::Label* title = panel.text_label(text(e, "title"), 16, Color::hex(GOLD));
        title->set_tooltip_text(text(e, "text"));
        title->set_mouse_filter(eng::Control::MouseFilter::PASS);
        row->add_child(std::unique_ptr<eng::Node>(title));
        HandbookIcons::badge(row, "clock", "获得日期", true, eng::format("%d", int64_t(number(e, "day"))));
    }
}

}  // namespace game::VoyagePlanView
