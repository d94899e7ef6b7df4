// The developer page in the live world: the password gate, the master switch and the controls
// it shows, and what they do to the voyage; the log page reads the mode's log afresh.
#include <gtest/gtest.h>

#include "photo/developer_mode.h"
#include "photo/developer_toolbar.h"
#include "engine/core/crypto.h"
#include "engine/ui/all.h"
#include "live_voyage.h"
#include "shell/settings_menu.h"

namespace {

using game::SettingsMenu;

template <class T>
T* child(eng::Node* from, const std::string& name) {
    return from ? dynamic_cast<T*>(from->find_child(name)) : nullptr;
}

eng::Button* button_with(eng::Node* from, const std::string& text) {
    if (!from) return nullptr;
    if (auto* b = dynamic_cast<eng::Button*>(from); b && b->text() == text) return b;
    for (auto& c : from->children())
        if (eng::Button* b = button_with(c.get(), text)) return b;
    return nullptr;
}

TEST(DeveloperPage, UnlocksWithThePasswordAndDrivesTheVoyage) {
    live_voyage::LiveWorld lw;
    game::install_settings_menu(*lw.settings);
    game::DeveloperMode* dev = lw.world->developer();
    ASSERT_NE(dev, nullptr);
    dev->use_digest(eng::sha256_hex("page-key"));
    lw.settings->open_menu(4);
    auto* book = dynamic_cast<SettingsMenu*>(lw.settings->menu());
    ASSERT_NE(book, nullptr);
    eng::VBoxContainer* page = book->page(4);
    auto* field = child<eng::LineEdit>(page, "DeveloperPassword");
    auto* unlock = child<eng::Button>(page, "UnlockDeveloper");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(unlock, nullptr);
    EXPECT_TRUE(field->secret);
    EXPECT_EQ(field->max_length(), 32);
    EXPECT_EQ(field->placeholder, "访问密码");
    auto* gate = child<eng::Control>(page, "DeveloperGate");
    auto* master_row = child<eng::Control>(page, "DeveloperMaster");
    auto* controls = child<eng::Control>(page, "DeveloperControls");
    EXPECT_TRUE(gate->is_visible());
    EXPECT_FALSE(master_row->is_visible());
    EXPECT_FALSE(controls->is_visible());

    // A wrong password: cleared, refused, still locked.
    field->set_text("nope");
    unlock->pressed.emit();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(book->notice->text(), "密码不正确");
    EXPECT_FALSE(dev->authenticated);
    // The right one by Enter in the field.
    field->set_text("page-key");
    field->text_submitted.emit(field->text());
    EXPECT_TRUE(dev->authenticated);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(book->notice->text(), "开发者工具已解锁 · 本次航行有效");
    EXPECT_FALSE(gate->is_visible());
    EXPECT_TRUE(master_row->is_visible());
    EXPECT_FALSE(controls->is_visible()) << "the controls wait for the master switch";

    auto* master = child<eng::CheckButton>(master_row, "Switch");
    ASSERT_NE(master, nullptr);
    master->set_pressed(true);
    EXPECT_TRUE(dev->enabled);
    EXPECT_TRUE(controls->is_visible());

    // A time preset and the weather choice act on the world; the row follows.
    eng::Button* noon = button_with(controls, "正午");
    ASSERT_NE(noon, nullptr);
    noon->pressed.emit();
    EXPECT_NEAR(lw.world->voyage.world_time, 0.5, 1e-12);
    EXPECT_EQ(book->notice->text(), "时间设为 12:00");
    auto* hour = child<eng::SpinBox>(controls, "DeveloperHour");
    auto* minute = child<eng::SpinBox>(controls, "DeveloperMinute");
    ASSERT_NE(hour, nullptr);
    EXPECT_DOUBLE_EQ(hour->value(), 12.0);
    EXPECT_DOUBLE_EQ(minute->value(), 0.0);
    // What the boxes show, not only what they hold.
    EXPECT_EQ(hour->line_edit()->text(), hour->value_text());
    EXPECT_NE(hour->line_edit()->text().find("12"), std::string::npos);
    EXPECT_NE(hour->line_edit()->text().find("时"), std::string::npos);
    auto* weather = child<eng::OptionButton>(controls, "DeveloperWeather");
    ASSERT_NE(weather, nullptr);
    weather->item_selected.emit(3);
    EXPECT_EQ(lw.world->voyage.weather, 2);
    EXPECT_EQ(dev->weather_override, 2);
    // The row's own "设定" with 06:45.
    hour->set_value(6.0);
    minute->set_value(45.0);
    button_with(controls, "设定")->pressed.emit();
    EXPECT_NEAR(lw.world->voyage.world_time, 6.75 / 24.0, 1e-12);

    // A switch toggled here shows on the toolbar at once; the HUD wallet reads infinity.
    auto* money = child<eng::CheckButton>(controls, "Developer_infinite_money");
    ASSERT_NE(money, nullptr);
    money->set_pressed(true);
    EXPECT_TRUE(dev->toolbar()->switches.at("infinite_money")->is_pressed());
    EXPECT_EQ(lw.world->hud.wallet_label->text(), "银币 ∞  /  藏宝图 0");

    // The log page: newest first, read afresh each time, never the password.
    book->select_page(5);
    ASSERT_NE(book->log_view(5), nullptr);
    const std::string log = book->log_view(5)->plain_text();
    EXPECT_EQ(log.rfind("本次航行 · 最近 100 条操作（最新在前）\n\n", 0), 0u);
    EXPECT_NE(log.find("无限银币：开启"), std::string::npos);
    EXPECT_LT(log.find("无限银币：开启"), log.find("天气：下雨"));
    EXPECT_EQ(log.find("page-key"), std::string::npos);
    EXPECT_EQ(log.find("nope"), std::string::npos);
    dev->set_flag("free_bait", true);
    book->select_page(4);
    book->select_page(5);
    EXPECT_NE(book->log_view(5)->plain_text().find("免饵料：开启"), std::string::npos);
}

TEST(DeveloperPage, ABuildWithoutADigestOffersNoGate) {
    live_voyage::LiveWorld lw;
    game::install_settings_menu(*lw.settings);
    lw.world->developer()->use_digest("");
    lw.settings->open_menu(4);
    auto* book = dynamic_cast<SettingsMenu*>(lw.settings->menu());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(child<eng::LineEdit>(book->page(4), "DeveloperPassword"), nullptr);
    auto* note = child<eng::Label>(book->page(4), "DeveloperUnavailable");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), game::DeveloperMode::NOT_IN_BUILD);
}

}  // namespace
