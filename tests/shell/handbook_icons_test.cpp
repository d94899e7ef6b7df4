// Handbook icons: own icons or the trade look's, button names and sizes, badge rules and the
// four condition badges.
#include <gtest/gtest.h>

#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets.h"
#include "shell/handbook_icons.h"
#include "shell/trade_art.h"

namespace game {
namespace {

// A control on a tree with a library of its own: the icons come from that library.
struct OnTree {
    // The members depend on their order: lib is installed into tree, so tree has to be declared,
    // and so built, first. Tests compare against lib to show which cache an icon came from.
    eng::SceneTree tree{true};
    eng::AssetLibrary& lib = eng::AssetLibrary::install(tree);
    eng::Control* parent = nullptr;
    OnTree() {
        // The scene root is created as a Control, which is what makes the static_cast below valid.
        // The tree owns it, so parent must not be used once the tree is gone.
        tree.set_scene_now(std::make_unique<eng::Control>("Main"));
        parent = static_cast<eng::Control*>(tree.current_scene());
    }
};

TEST(HandbookIcons, OwnIconsOrTheTradeLook) {
    // A bare library with no tree is enough here, because the lookup takes the library itself.
    eng::AssetLibrary lib;
    eng::TextureRef lock = HandbookIcons::texture(lib, "lock");
    EXPECT_EQ(lock->width(), 48);
    EXPECT_TRUE(HandbookIcons::cached(lib, "lock"));
    EXPECT_FALSE(TradeArt::cached(lib, "lock"));
    // These ids are passed on to the trade look: both calls give the same texture, and only the
    // trade cache holds it. Both lookups have to run before the cache checks, since nothing has
    // loaded these icons yet.
    for (const char* id : {"coin", "fuel", "fish", "fish_grouper", "gear_high"}) {
        EXPECT_EQ(HandbookIcons::texture(lib, id), TradeArt::texture(lib, id)) << id;
        EXPECT_FALSE(HandbookIcons::cached(lib, id)) << id;
        EXPECT_TRUE(TradeArt::cached(lib, id)) << id;
    }
    // The SVG source is searched as text, so a change in attribute spelling or number format
    // breaks this as surely as a change of colour or width.
    EXPECT_NE(HandbookIcons::document("sun").find(R"(stroke="#eadcaa")"), std::string::npos);
    EXPECT_NE(HandbookIcons::document("sun").find(R"(stroke-width="2.7")"), std::string::npos);
}

TEST(HandbookIcons, ButtonNamesAndSize) {
    // Each underscore becomes a space, each word gets a capital, and "Button" follows with no
    // space before it: gear_basic turns into "Gear Basic" and then "Gear BasicButton".
    const std::pair<const char*, const char*> names[] = {
        {"lock", "LockButton"}, {"gear_basic", "Gear BasicButton"}, {"a_b_c", "A B CButton"}};
    for (auto [id, name] : names) EXPECT_EQ(HandbookIcons::button_name(id), name);

    OnTree on;
    int presses = 0;
    eng::Button* b = HandbookIcons::button(on.parent, "lock", "锁定", [&] { ++presses; });
    EXPECT_EQ(b->name(), "LockButton");
    // Equality of the two references means the button took its icon from the library installed on
    // its parent's tree.
    EXPECT_EQ(b->icon(), HandbookIcons::texture(on.lib, "lock"));
    EXPECT_EQ(b->tooltip_text(), "锁定");
    // The least size exceeds the 30 pixel icon limit checked below, so the touchable area stays at
    // 42 by 42 or more however small the picture is.
    EXPECT_GE(b->combined_minimum_size().x, 42.0f);
    EXPECT_GE(b->combined_minimum_size().y, 42.0f);
    EXPECT_EQ(b->get_theme_constant("icon_max_width"), 30);
    b->press();
    EXPECT_EQ(presses, 1);
}

TEST(HandbookIcons, BadgeRules) {
    struct Case {
        bool good;
        const char* value;
        bool text;
        const char* shown;
        const char* color;
        const char* tint;
    };
    // An unmet condition always has text, with "!" standing in for an empty value, while a met one
    // with no value has no label at all. In that third row shown and color are therefore not
    // compared. The tint follows good alone: amber when unmet, white, which leaves the icon as
    // drawn, when met.
    const Case cases[] = {
        {false, "", true, "!", "#ffc76b", "#f3b25d"},
        {false, "3", true, "3", "#ffc76b", "#f3b25d"},
        {true, "", false, "", "", "#ffffff"},
        {true, "12", true, "12", "#c4d4bd", "#ffffff"},
    };
    for (const Case& c : cases) {
        // A new tree for each case gives every badge an empty parent.
        OnTree on;
        eng::HBoxContainer* row = HandbookIcons::badge(on.parent, "heart", "提示", c.good, c.value);
        EXPECT_EQ(row->tooltip_text(), "提示");
        EXPECT_EQ(row->mouse_filter(), eng::Control::MouseFilter::STOP);
        auto* icon = dynamic_cast<eng::TextureRect*>(row->find_child("Icon", false));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->texture(), HandbookIcons::texture(on.lib, "heart"));
        EXPECT_EQ(icon->custom_minimum_size(), eng::Vec2(28.0f));
        EXPECT_EQ(icon->self_modulate(), eng::Color::hex(c.tint));
        auto* label = dynamic_cast<eng::Label*>(row->find_child("Value", false));
        EXPECT_EQ(label != nullptr, c.text) << c.value;
        // The missing label of the third case is a correct result, so this guards the pointer
        // instead of asserting it.
        if (label) {
            EXPECT_EQ(label->text(), c.shown);
            EXPECT_EQ(label->get_theme_color("font_color"), eng::Color::hex(c.color));
            EXPECT_EQ(label->get_theme_font_size(), 14);
        }
    }
}

// With no habitat set, every bait and every weather is accepted and the time is the whole day. The
// list order is fixed: rod, bait, time, weather. Gear 1 meets minimum 1, so equality is enough,
// and bait 2 counts as fitted because bait_stock[2] is 4.
TEST(HandbookIcons, ConditionsWithoutAHabitat) {
    HandbookIcons::ConditionInputs in;
    in.minimum_gear = 1;
    in.gear = 1;
    in.bait = 2;
    in.bait_stock = {0, 0, 4};
    in.weather = 3;
    auto c = HandbookIcons::condition_list(in);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].icon, "gear_mid");
    EXPECT_EQ(c[0].hint, "鱼竿：蓝钢纺车竿及以上");
    EXPECT_TRUE(c[0].good);
    EXPECT_EQ(c[1].icon, "bait_high");
    EXPECT_EQ(c[1].hint, "鱼饵：蚯蚓饵 / 虾肉饵 / 深海鱼块 · 已装好");
    EXPECT_TRUE(c[1].good);
    EXPECT_EQ(c[2].icon, "clock");
    EXPECT_EQ(c[2].hint, "全天");
    EXPECT_TRUE(c[2].good);
    EXPECT_EQ(c[3].icon, "fog");
    EXPECT_EQ(c[3].hint, "天气：薄雾 / 晴天 / 骤雨 / 浓雾");
    EXPECT_TRUE(c[3].good);
}

TEST(HandbookIcons, ConditionsUnderAHabitat) {
    FishHabitats::HabitatRule rule;
    rule.weather = {2, 3};
    rule.bait = {1, 2};
    rule.night = true;
    struct Case {
        int min_gear, gear, bait;
        std::array<int, 3> stock;
        bool night;
        int weather;
        const char* rod;
        bool rod_good;
        const char* bait_icon;
        bool bait_good;
        bool time_good;
        const char* weather_icon;
        bool weather_good;
    };
    // Row one passes everything: gear 3 is at least 2, bait 1 is allowed and has stock 2. In row
    // two bait 1 is allowed but its stock is 0, and the 5 of bait 2 does not help. In row three
    // bait 0 has stock 9 but is not in the rule. The weather icon is the current weather when the
    // rule allows it (3 gives fog), otherwise the rule's first entry (1 gives rain).
    const Case cases[] = {
        {2, 3, 1, {0, 2, 0}, true, 2, "gear_high", true, "bait_mid", true, true, "rain", true},
        {2, 1, 1, {0, 0, 5}, false, 1, "gear_high", false, "bait_mid", false, false, "rain", false},
        {0, 0, 0, {9, 9, 9}, true, 3, "gear_basic", true, "bait_mid", false, true, "fog", true},
    };
    for (const Case& k : cases) {
        HandbookIcons::ConditionInputs in;
        in.minimum_gear = k.min_gear;
        // The inputs only point at the rule, so it has to outlive them.
        in.habitat = &rule;
        in.gear = k.gear;
        in.bait = k.bait;
        in.bait_stock = k.stock;
        in.night = k.night;
        in.weather = k.weather;
        auto c = HandbookIcons::condition_list(in);
        ASSERT_EQ(c.size(), 4u);
        EXPECT_EQ(c[0].icon, k.rod);
        EXPECT_EQ(c[0].good, k.rod_good);
        EXPECT_EQ(c[1].icon, k.bait_icon);
        EXPECT_EQ(c[1].good, k.bait_good);
        EXPECT_EQ(c[1].hint, std::string("鱼饵：虾肉饵 / 深海鱼块") +
                                 (k.bait_good ? " · 已装好" : " · 请补充或装上合适鱼饵"));
        EXPECT_EQ(c[2].icon, "moon");
        EXPECT_EQ(c[2].hint, "20:00–05:00");
        EXPECT_EQ(c[2].good, k.time_good);
        EXPECT_EQ(c[3].icon, k.weather_icon);
        EXPECT_EQ(c[3].hint, "天气：骤雨 / 浓雾");
        EXPECT_EQ(c[3].good, k.weather_good);
    }
    // The same rule object is changed in place and used again for the daytime hours. The inputs
    // below keep their defaults apart from the habitat, and those defaults count as day.
    rule.night = false;
    HandbookIcons::ConditionInputs day;
    day.habitat = &rule;
    auto c = HandbookIcons::condition_list(day);
    EXPECT_EQ(c[2].icon, "sun");
    EXPECT_EQ(c[2].hint, "05:00–20:00");
    EXPECT_TRUE(c[2].good);

    OnTree on;
    HandbookIcons::conditions(on.parent, day);
    // The parent was empty, so four children means one badge for each entry of the list.
    EXPECT_EQ(on.parent->child_count(), 4u);
}

}  // namespace
}  // namespace game
