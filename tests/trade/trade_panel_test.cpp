// The trade panel's fixed tables and the coin sound's level, without a world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trade/sale_audio.h"
#include "trade/trade_panel.h"

namespace {

using game::TradePanel;

TEST(TradePanelTables, TabsFollowTheModeAndTheSeller) {
    struct Case {
        const char* mode;
        const char* seller;
        std::vector<std::string> tabs;
    };
    // The yard alone has the two boat tabs, and they come first. The merchant trades gifts for
    // treasure maps and aquarium decorations. Journal and encounter are given no seller. The order
    // in each list is the order of the tabs.
    const Case cases[] = {
        {"shop", "industry", {"船只改装", "购船 / 换船", "补给", "出售", "海图档案", "礼品"}},
        {"shop", "harbor", {"补给", "出售", "海图档案", "礼品"}},
        {"shop", "reef", {"补给", "出售", "海图档案", "礼品"}},
        {"shop", "merchant", {"补给", "出售", "藏宝图", "水族装饰", "海图档案"}},
        {"storage", "harbor", {"渔获", "补给", "装备", "礼品"}},
        {"journal", "", {"海图档案"}},
        {"encounter", "", {"打捞"}},
    };
    for (const Case& c : cases) EXPECT_EQ(TradePanel::tab_titles(c.mode, c.seller), c.tabs) << c.mode << c.seller;

    for (const Case& c : cases)
        EXPECT_EQ(TradePanel::tab_titles(c.mode, c.seller), c.tabs) << c.mode << c.seller;
    // Icons are looked up by the visible title, so a renamed tab needs its entry here changed as
    // well.
    EXPECT_EQ(TradePanel::tab_icon("出售"), "coin");
    EXPECT_EQ(TradePanel::tab_icon("藏宝图"), "map");
    EXPECT_EQ(TradePanel::tab_icon("海图档案"), "compass");
    EXPECT_EQ(TradePanel::tab_icon("打捞"), "chest");
    EXPECT_EQ(TradePanel::tab_icon("礼品"), "collection_gift");
    EXPECT_EQ(TradePanel::tab_icon("购船 / 换船"), "anchor");
}

TEST(TradePanelTables, WarningsAreRedBrownAndTheUnitNeverShrinks) {
    // The colour is chosen from the text alone. Two messages that both begin with 补给已 get
    // different colours, so the common beginning cannot decide it.
    EXPECT_EQ(TradePanel::message_color("银币不足"), TradePanel::WARNING_COLOR);
    EXPECT_EQ(TradePanel::message_color("补给已满"), TradePanel::WARNING_COLOR);
    EXPECT_EQ(TradePanel::message_color("补给已装船"), TradePanel::MESSAGE_COLOR);
    EXPECT_EQ(TradePanel::message_color(""), TradePanel::MESSAGE_COLOR);
    EXPECT_FLOAT_EQ(TradePanel::interface_unit(2560.0f, 1280.0f), 2.0f);
    // A ratio of 0.5 is raised to 1. A height of 0 is treated as 1, which gives 1280 and avoids a
    // division by zero.
    EXPECT_FLOAT_EQ(TradePanel::interface_unit(1280.0f, 2560.0f), 1.0f);
    EXPECT_FLOAT_EQ(TradePanel::interface_unit(1280.0f, 0.0f), 1280.0f);
}

TEST(SaleAudio, LevelFollowsTheEffectsVolume) {
    EXPECT_EQ(game::SaleAudio::level_db(0.0), -80.0f);
    EXPECT_FLOAT_EQ(game::SaleAudio::level_db(1.0), -3.0f);
    // The level is -3 dB plus 20 * log10(volume), so half volume lies 6.02 dB lower. Volume 0 has
    // no finite logarithm and gets -80 instead.
    EXPECT_NEAR(game::SaleAudio::level_db(0.5), -3.0f - 6.0206f, 1e-3);
    game::SaleAudio audio;
    audio.volume_override = 0.0;
    audio.play_transaction(true);
    EXPECT_EQ(audio.plays, 0) << "silent at volume 0";
    audio.volume_override = 0.7;
    audio.play_transaction(false);
    EXPECT_EQ(audio.last_played, "payment");
}

}  // namespace
