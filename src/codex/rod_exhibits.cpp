/*
 * Holds the gallery texts, one entry per rod level in the same order as MODELS and SOURCES, and
 * finds the picture for a level.
 */
#include "codex/rod_exhibits.h"

#include <algorithm>

#include "engine/assets/asset_library.h"
#include "shell/trade_art.h"

namespace game::RodExhibits {

// Indexed directly by rod level, so reordering an entry here means reordering the parallel arrays
// too.
const std::array<std::string_view, 7> FEATURES = {
    "无特殊战斗特性。25 米线长，适合部分常见小鱼。",
    "无特殊战斗特性。50 米线长，可遇到更多小型、中型鱼。",
    "无特殊战斗特性。75 米线长，开放全部鱼种；特殊鱼仍需满足水域、天气和饵料条件。",
    "龙魂跟竿：角力中正确跟随方向、达到匹配要求时，伤害翻倍。100 米线长。特殊检视「龙魂觉醒」为展示动作。",
    "稳契缓冲：角力中松开收线且不抬竿时，目标张力降低 25%，最低保留 18%。100 米线长。特殊检视「落日裁线」。",
    "回澜护契：在安全张力下稳定收线积蓄契印；满 30 印遭遇危险拉力时，消耗契印，减负 30% 持续 2 秒。100 米线长。",
    "无额外战斗增益。100 米线长，拥有双铃、礼盒圣诞树、雪橇音乐盒和专属挥杆演出。",
};

const std::array<std::string_view, 7> STORIES = {
    "祖父用雾港老码头拆下的竹木削成这根手轮竿，竿柄上还留着他刻的潮汐线。它钓不动深海巨物，却陪每个新船长认识第一条鱼。",
    "橘香街岛的铁匠把蓝钢一层层折叠锻打，纺车轮转起来几乎无声。岛上的孩子说，听见它收线，就知道有人要满载回港。",
    "黄铜深海竿是雾灯行商从外海沉船里换来的老物件，铜环被海水磨得发亮。据说只有握过它的人，才敢向深水抛出第一竿。",
    "屠龙鱼竿藏在群岛最深的宝箱里，竿身缠着褪色的龙鳞纹。传说它曾拖上一条比船还长的怪鱼，从此再没有人笑话钓鱼人的故事。",
    "荒星执契是群岛居民为信守承诺的船长定制的契竿，三十份委托，三十次守约。竿尾的星纹记着每一次按时送达的鱼。",
    "潮契横澜以潮水为契，竿身的纹路会随收线积蓄微光。老渔人说，它从不替你拼力，只在浪最凶的时候替你扛住一口气。",
    "铃雪来信是冬夜从雪橇上掉下的礼物，竿梢挂着两枚小铃。每当它甩出一竿，船舱里仿佛就会响起一段遥远的圣诞音乐盒。",
};

// Levels outside 0 to 6 are clamped, not refused. Without an asset library, or when it yields no
// gallery picture for the level, the general "fish" art is used.
eng::TextureRef texture(const eng::Node* from, int level) {
    const int l = std::clamp(level, 0, 6);
    if (eng::AssetLibrary* lib = eng::AssetLibrary::of(from))
        if (eng::TextureRef t = TradeArt::rod_gallery_texture(*lib, l)) return t;
    return TradeArt::texture(from, "fish");
}

}  // namespace game::RodExhibits
