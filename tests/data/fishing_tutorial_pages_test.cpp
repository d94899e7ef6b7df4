// Old Corn's lesson pages with default and rebound keys, and their touch wording.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/fishing_tutorial.h"
#include "data/line_reels.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"

namespace {

namespace tut = game::FishingTutorial;

// Stands in for the player's key settings; a code outside the map becomes "?", so a page that asks
// for another key still gets a text.
std::string defaults(int code) {
    static const std::map<int, std::string> names = {{87, "W"}, {83, "S"}, {65, "A"}, {68, "D"},
                                                     {77, "M"}, {32, "Space"}, {69, "E"}, {81, "Q"}};
    auto it = names.find(code);
    return it == names.end() ? "?" : it->second;
}

// Names no page text could contain by chance.
std::string marked(int code) { return eng::format("‹%d›", int64_t(code)); }

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FishingTutorialPages, EachPageNamesTheKeysBoundNow) {
    // The commands each page names, by the code of their default key.
    const std::vector<std::vector<int>> named = {
        {87, 83, 65, 68, 77, 32}, {69}, {32}, {32}, {32, 65, 68}, {32}, {69}, {81},
    };
    // Each page reads its own row of the list above without a bounds check, so a new page needs a
    // new row there.
    for (int i = 0; i < tut::PAGES; ++i) {
        SCOPED_TRACE(i);
        const std::string page = tut::desktop_page(i, marked);
        EXPECT_NE(tut::desktop_page(i, defaults), page) << "the rebound keys change the page";
        for (int code : named[size_t(i)]) EXPECT_TRUE(has(page, marked(code))) << code;
        // A leftover %d or %s means an argument was not filled in, and %% means the text never
        // went through the formatter.
        for (const char* left : {"%d", "%s", "%%"}) EXPECT_FALSE(has(page, left)) << "a placeholder left over";
        // Two to four paragraphs.
        size_t breaks = 0;
        // Counts separators, not paragraphs, so three paragraphs give two breaks; adding 2 steps
        // past the pair just found.
        for (size_t at = page.find("\n\n"); at != std::string::npos; at = page.find("\n\n", at + 2)) ++breaks;
        EXPECT_GE(breaks, 1u);
        EXPECT_LE(breaks, 3u);
    }
    // An unbound key keeps its place in the sentence, and the label from the callback appears
    // where the key name would be.
    const auto unbound = [](int code) { return code == 32 ? std::string("未设置") : defaults(code); };
    EXPECT_TRUE(has(tut::desktop_page(2, unbound), "按住左键或 未设置 蓄力"));
}

TEST(FishingTutorialPages, TouchWordingLeavesNoDesktopControl) {
    // Both naming functions run, because marked() makes a key name recognisable wherever it slips
    // into the touch text.
    for (auto keys : {tut::KeyNames(defaults), tut::KeyNames(marked)}) {
        for (bool wheel : {false, true}) {
            for (int i = 0; i < tut::PAGES; ++i) {
                SCOPED_TRACE(i);
                const std::string t = tut::page(i, keys, true, wheel);
                // The word "按 " ends in a space to catch "press" followed by a key name, while
                // "按住" for holding a button stays allowed. The last entry is the opening bracket
                // from marked().
                for (const char* word : {"左键", "鼠标", "滚轮", "Tab", "Esc", "按 ", "‹"})
                    EXPECT_FALSE(has(t, word)) << word << " in " << t;
                // With touch off the wheel setting must have no effect, so both values give the
                // desktop page.
                EXPECT_EQ(tut::page(i, keys, false, wheel), tut::desktop_page(i, keys));
            }
            EXPECT_TRUE(has(tut::page(0, keys, true, wheel), wheel ? "转动方向盘并按住前进驾船" : "推动左侧摇杆驾船"));
        }
    }
    // Page 1 on touch no longer speaks of the reel key at all.
    EXPECT_FALSE(has(tut::page(1, marked, true, false), marked(69)));
    EXPECT_TRUE(has(tut::page(1, marked, true, false), "「钓具与钓深」"));
    EXPECT_TRUE(has(tut::page(3, defaults, true, false), "点右下「扬竿」"));
    EXPECT_TRUE(has(tut::page(6, defaults, true, false), "点左上「退出垂钓」"));
    EXPECT_TRUE(has(tut::page(7, defaults, true, false), "点右上「钓具」切换已拥有的鱼竿"));
}

// The prices and factors are formatted from the catalogs, so changing a figure there without
// updating page 7 fails here.
TEST(FishingTutorialPages, FiguresAgreeWithTheCatalogs) {
    const std::string upgrade = tut::desktop_page(7, defaults);
    namespace cat = game::TradeCatalog;
    EXPECT_TRUE(has(upgrade, eng::format("「蓝钢纺车竿」，标价 %d 银币", cat::GEARS[1].price)));
    EXPECT_TRUE(has(upgrade, eng::format("「黄铜深海竿」，标价 %d 银币", cat::GEARS[2].price)));
    for (const auto& reel : game::LineReels::ITEMS) {
        EXPECT_TRUE(has(upgrade, "「" + std::string(reel.title) + "」")) << reel.title;
        EXPECT_TRUE(has(upgrade, eng::format("%.2f", reel.strength))) << reel.title;
        EXPECT_TRUE(has(upgrade, eng::format("%.2f", reel.damage))) << reel.title;
        // A reel with price 0 is not for sale, so no price is expected for it.
        if (reel.price > 0) {
            EXPECT_TRUE(has(upgrade, eng::format("%d 银币", int64_t(reel.price)))) << reel.title;
        }
    }
}

TEST(FishingTutorialPages, AnIndexOutsideThePagesIsEmpty) {
    // The pages run from 0 to 7, which makes 8 the first index past the end.
    for (int i : {-1, 8, 100}) {
        EXPECT_EQ(tut::desktop_page(i, defaults), "");
        EXPECT_EQ(tut::page(i, defaults, true, true), "");
    }
}

}  // namespace
