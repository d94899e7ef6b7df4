/*
 * Holds the fish tables and the rules that read them. A species is known by its row number: the
 * same number indexes SPECIES, the weights of each pool and the bands, tiers and rod filters
 * worked out at compile time. For a cast, pick() has catch_weights() adjust the region's weights
 * and pick_from() draw a row number from them. make_catch() turns a row number and a size into a
 * JSON record. Titles, prices and grades start from such a record and look its species up again by
 * id.
 */
#include "data/fish_catalog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "data/fish_habitats.h"
#include "data/record_checks.h"
#include "engine/core/json_util.h"
#include "engine/core/rng.h"

namespace game::FishCatalog {

// The row order is part of the data: pool weights are listed in it, and catch_weights() addresses
// rows 1, 3 and 5 by number and treats rows from 6 on as a group. Moving or inserting a row shifts
// all of these. The sizes here are the authored ones, before the multipliers.
constexpr std::array<SpeciesRecord, BASE_COUNT> BASE_SPECIES = {{
    {"silver",
     "雾港银鳞鱼",
     "常见",
     1,
     {24.0f, 42.0f},
     {0.3f, 1.2f},
     24,
     std::nullopt,
     std::nullopt,
     false},  // 0
    {"bream",
     "赤鳍鲷",
     "少见",
     2,
     {32.0f, 58.0f},
     {0.8f, 2.6f},
     30,
     std::nullopt,
     std::nullopt,
     false},  // 1
    {"eel",
     "油鳞鳗",
     "少见",
     2,
     {65.0f, 110.0f},
     {1.0f, 3.3f},
     32,
     std::nullopt,
     std::nullopt,
     false},  // 2
    {"catfish",
     "灯腺鲶",
     "稀有",
     3,
     {45.0f, 82.0f},
     {2.0f, 5.2f},
     40,
     std::nullopt,
     std::nullopt,
     false},  // 3
    {"puffer",
     "刺球鲀",
     "少见",
     2,
     {18.0f, 35.0f},
     {0.4f, 1.8f},
     28,
     std::nullopt,
     std::nullopt,
     false},  // 4
    {"ray",
     "月纹鳐",
     "稀有",
     3,
     {70.0f, 130.0f},
     {2.5f, 6.8f},
     46,
     std::nullopt,
     std::nullopt,
     false},  // 5
    {"mudskipper",
     "滩涂弹涂鱼",
     "常见",
     1,
     {16.0f, 28.0f},
     {0.2f, 0.7f},
     20,
     std::nullopt,
     std::nullopt,
     false},  // 6
    {"glassfish",
     "玻璃虾鱼",
     "常见",
     1,
     {20.0f, 36.0f},
     {0.25f, 0.9f},
     22,
     std::nullopt,
     std::nullopt,
     false},  // 7
    {"rustcarp",
     "锈鳞鲤",
     "常见",
     1,
     {30.0f, 55.0f},
     {0.7f, 2.1f},
     25,
     std::nullopt,
     std::nullopt,
     false},  // 8
    {"stormminnow",
     "风暴小鱼",
     "常见",
     1,
     {14.0f, 25.0f},
     {0.15f, 0.55f},
     19,
     std::nullopt,
     std::nullopt,
     false},  // 9
    {"kelpperch",
     "海带鲈",
     "常见",
     1,
     {28.0f, 48.0f},
     {0.5f, 1.7f},
     26,
     std::nullopt,
     std::nullopt,
     false},  // 10
    {"glassray",
     "碎光鳐",
     "稀有",
     3,
     {55.0f, 105.0f},
     {1.8f, 5.2f},
     49,
     std::nullopt,
     std::nullopt,
     false},  // 11
    {"emberfish",
     "余烬灯鱼",
     "稀有",
     3,
     {24.0f, 44.0f},
     {0.4f, 1.5f},
     52,
     std::nullopt,
     std::nullopt,
     false},  // 12
    {"anchorjaw",
     "锚齿鱼",
     "稀有",
     3,
     {70.0f, 118.0f},
     {3.2f, 8.0f},
     58,
     std::nullopt,
     std::nullopt,
     false},  // 13
    {"deepcoil",
     "深海盘鳗",
     "稀有",
     3,
     {90.0f, 160.0f},
     {2.2f, 6.0f},
     62,
     std::nullopt,
     std::nullopt,
     false},  // 14
    {"voidgrouper",
     "星斑大石斑",
     "罕见",
     4,
     {80.0f, 145.0f},
     {5.0f, 13.0f},
     78,
     std::nullopt,
     std::nullopt,
     false},  // 15
    {"moonjaw",
     "月纹巨口鱼",
     "罕见",
     4,
     {110.0f, 190.0f},
     {8.0f, 20.0f},
     92,
     std::nullopt,
     std::nullopt,
     false},  // 16
    {"blacktide",
     "蓝湾皇鱼",
     "罕见",
     4,
     {130.0f, 230.0f},
     {12.0f, 30.0f},
     115,
     std::nullopt,
     std::nullopt,
     false},  // 17
    {"sardine",
     "青背沙丁鱼",
     "常见",
     1,
     {16.0f, 30.0f},
     {0.12f, 0.5f},
     19,
     std::nullopt,
     std::nullopt,
     false},  // 18
    {"anchovy",
     "银吻凤尾鱼",
     "常见",
     1,
     {12.0f, 24.0f},
     {0.08f, 0.3f},
     18,
     std::nullopt,
     std::nullopt,
     false},  // 19
    {"mullet",
     "金眼鲻鱼",
     "常见",
     1,
     {28.0f, 60.0f},
     {0.5f, 2.8f},
     27,
     std::nullopt,
     std::nullopt,
     false},  // 20
    {"clownfish",
     "橘纹小丑鱼",
     "常见",
     1,
     {12.0f, 25.0f},
     {0.1f, 0.4f},
     24,
     std::nullopt,
     std::nullopt,
     false},  // 21
    {"butterfly",
     "帆纹蝴蝶鱼",
     "常见",
     1,
     {15.0f, 32.0f},
     {0.18f, 0.8f},
     25,
     std::nullopt,
     std::nullopt,
     false},  // 22
    {"goby",
     "点斑虾虎鱼",
     "常见",
     1,
     {14.0f, 30.0f},
     {0.14f, 0.7f},
     22,
     std::nullopt,
     std::nullopt,
     false},  // 23
    {"wrasse",
     "青绸隆头鱼",
     "常见",
     1,
     {20.0f, 46.0f},
     {0.3f, 1.6f},
     26,
     std::nullopt,
     std::nullopt,
     false},  // 24
    {"garfish",
     "针吻鱼",
     "常见",
     1,
     {35.0f, 80.0f},
     {0.25f, 1.3f},
     27,
     std::nullopt,
     std::nullopt,
     false},  // 25
    {"flounder",
     "沙纹比目鱼",
     "常见",
     1,
     {22.0f, 52.0f},
     {0.4f, 2.3f},
     28,
     std::nullopt,
     std::nullopt,
     false},  // 26
    {"goatfish",
     "红须羊鱼",
     "常见",
     1,
     {24.0f, 48.0f},
     {0.45f, 1.9f},
     27,
     std::nullopt,
     std::nullopt,
     false},  // 27
    {"seahorse",
     "珊枝海马",
     "少见",
     2,
     {18.0f, 38.0f},
     {0.1f, 0.5f},
     34,
     std::nullopt,
     std::nullopt,
     false},  // 28
    {"pipefish",
     "苇叶海龙",
     "少见",
     2,
     {35.0f, 75.0f},
     {0.15f, 0.7f},
     33,
     std::nullopt,
     std::nullopt,
     false},  // 29
    {"boxfish",
     "蜂纹箱鲀",
     "少见",
     2,
     {20.0f, 44.0f},
     {0.6f, 2.8f},
     36,
     std::nullopt,
     std::nullopt,
     false},  // 30
    {"flyingfish",
     "蓝翼飞鱼",
     "少见",
     2,
     {25.0f, 55.0f},
     {0.4f, 1.8f},
     38,
     std::nullopt,
     std::nullopt,
     false},  // 31
    {"triggerfish",
     "礁石扳机鲀",
     "少见",
     2,
     {24.0f, 55.0f},
     {0.7f, 3.2f},
     38,
     std::nullopt,
     std::nullopt,
     false},  // 32
    {"trumpetfish",
     "铜管喇叭鱼",
     "少见",
     2,
     {50.0f, 100.0f},
     {0.45f, 2.0f},
     39,
     std::nullopt,
     std::nullopt,
     false},  // 33
    {"parrotfish",
     "翡翠鹦嘴鱼",
     "少见",
     2,
     {30.0f, 70.0f},
     {1.0f, 4.5f},
     42,
     std::nullopt,
     std::nullopt,
     false},  // 34
    {"dory",
     "日轮海鲂",
     "少见",
     2,
     {30.0f, 65.0f},
     {1.1f, 4.8f},
     44,
     std::nullopt,
     std::nullopt,
     false},  // 35
    {"lionfish",
     "绯扇狮子鱼",
     "稀有",
     3,
     {25.0f, 52.0f},
     {0.6f, 2.6f},
     56,
     std::nullopt,
     std::nullopt,
     false},  // 36
    {"ribbonfish",
     "银绸带鱼",
     "稀有",
     3,
     {90.0f, 180.0f},
     {1.5f, 6.0f},
     58,
     std::nullopt,
     std::nullopt,
     false},  // 37
    {"nautilusfish",
     "卷鳍蝙蝠鱼",
     "稀有",
     3,
     {35.0f, 80.0f},
     {1.5f, 7.0f},
     60,
     std::nullopt,
     std::nullopt,
     false},  // 38
    {"sawfish",
     "锯吻鳐",
     "稀有",
     3,
     {95.0f, 200.0f},
     {5.0f, 22.0f},
     76,
     std::nullopt,
     std::nullopt,
     false},  // 39
    {"hammerhead",
     "月湾锤头鲨",
     "稀有",
     3,
     {100.0f, 220.0f},
     {7.0f, 28.0f},
     82,
     std::nullopt,
     std::nullopt,
     false},  // 40
    {"sturgeon",
     "银甲鲟",
     "稀有",
     3,
     {85.0f, 180.0f},
     {4.0f, 18.0f},
     74,
     std::nullopt,
     std::nullopt,
     false},  // 41
    {"sunfish",
     "暖阳翻车鱼",
     "罕见",
     4,
     {100.0f, 230.0f},
     {12.0f, 65.0f},
     105,
     std::nullopt,
     std::nullopt,
     false},  // 42
    {"sailfish",
     "碧海旗鱼",
     "罕见",
     4,
     {140.0f, 280.0f},
     {12.0f, 48.0f},
     110,
     std::nullopt,
     std::nullopt,
     false},  // 43
    {"oarfish",
     "霞冠皇带鱼",
     "罕见",
     4,
     {180.0f, 360.0f},
     {5.0f, 22.0f},
     115,
     std::nullopt,
     std::nullopt,
     false},  // 44
    {"manta",
     "星翼蝠鲼",
     "罕见",
     4,
     {160.0f, 300.0f},
     {18.0f, 70.0f},
     120,
     std::nullopt,
     std::nullopt,
     false},  // 45
    {"whaleshark",
     "星海鲸鲨",
     "罕见",
     4,
     {180.0f, 350.0f},
     {24.0f, 95.0f},
     135,
     std::nullopt,
     std::nullopt,
     false},  // 46
    {"tuna",
     "蓝鳍金枪鱼",
     "罕见",
     4,
     {120.0f, 250.0f},
     {15.0f, 60.0f},
     108,
     std::nullopt,
     std::nullopt,
     false},  // 47
    {"cornfish",
     "玉米鱼",
     "珍奇",
     5,
     {65.0f, 130.0f},
     {4.0f, 18.0f},
     210,
     std::nullopt,
     std::nullopt,
     false},                                                                                   // 48
    {"smelt", "麦穗胡瓜鱼", "常见", 1, {14.0f, 28.0f}, {0.12f, 0.6f}, 23, 0, 0, false},        // 49
    {"herring", "雾蓝鲱鱼", "常见", 1, {22.0f, 42.0f}, {0.3f, 1.3f}, 26, 0, 0, false},         // 50
    {"koi", "绯锦海鲤", "少见", 2, {30.0f, 64.0f}, {0.9f, 3.4f}, 39, 0, 1, false},             // 51
    {"goldfish", "灯穗金鱼", "少见", 2, {20.0f, 42.0f}, {0.35f, 1.6f}, 37, 0, 1, false},       // 52
    {"mandarinfish", "青瓷鳜鱼", "稀有", 3, {40.0f, 78.0f}, {1.8f, 6.8f}, 63, 0, 2, false},    // 53
    {"arowana", "金舟龙鱼", "罕见", 4, {85.0f, 155.0f}, {5.0f, 19.0f}, 108, 0, 2, false},      // 54
    {"anthias", "桃霞花鲈", "常见", 1, {16.0f, 32.0f}, {0.15f, 0.75f}, 25, 1, 0, false},       // 55
    {"damselfish", "柠檬雀鲷", "常见", 1, {14.0f, 30.0f}, {0.18f, 0.8f}, 25, 1, 0, false},     // 56
    {"angelfish", "绸帆神仙鱼", "少见", 2, {22.0f, 46.0f}, {0.45f, 2.1f}, 39, 1, 1, false},    // 57
    {"discus", "绯玉七彩鱼", "少见", 2, {20.0f, 42.0f}, {0.5f, 2.3f}, 40, 1, 1, false},        // 58
    {"betta", "胭脂斗鱼", "稀有", 3, {18.0f, 38.0f}, {0.25f, 1.0f}, 57, 1, 2, false},          // 59
    {"unicornfish", "月角鼻鱼", "罕见", 4, {65.0f, 128.0f}, {3.0f, 13.0f}, 101, 1, 2, false},  // 60
    {"mackerel", "铁青鲭鱼", "常见", 1, {28.0f, 56.0f}, {0.6f, 2.4f}, 28, 2, 0, false},        // 61
    {"rockfish", "砖红岩鱼", "常见", 1, {24.0f, 49.0f}, {0.55f, 2.0f}, 29, 2, 0, false},       // 62
    {"cod", "铜须鳕鱼", "少见", 2, {45.0f, 90.0f}, {1.8f, 7.0f}, 43, 2, 1, false},             // 63
    {"wolffish", "铆钉狼鱼", "少见", 2, {48.0f, 95.0f}, {1.9f, 7.5f}, 45, 2, 1, false},        // 64
    {"armoredcatfish",
     "船甲异型鱼",
     "稀有",
     3,
     {38.0f, 78.0f},
     {1.4f, 5.7f},
     65,
     2,
     2,
     false},  // 65
    {"coelacanth",
     "古锚空棘鱼",
     "罕见",
     4,
     {100.0f, 185.0f},
     {8.0f, 30.0f},
     119,
     2,
     2,
     false},                                                                                   // 66
    {"halfbeak", "竹签半喙鱼", "常见", 1, {22.0f, 50.0f}, {0.2f, 0.95f}, 26, 3, 0, false},     // 67
    {"sweetfish", "苔香香鱼", "常见", 1, {23.0f, 47.0f}, {0.35f, 1.5f}, 27, 3, 0, false},      // 68
    {"salmon", "落霞鲑鱼", "少见", 2, {48.0f, 92.0f}, {1.8f, 7.0f}, 44, 3, 1, false},          // 69
    {"remora", "舟底鮣鱼", "少见", 2, {36.0f, 75.0f}, {0.8f, 3.5f}, 40, 3, 1, false},          // 70
    {"paddlefish", "叶桨匙吻鲟", "稀有", 3, {90.0f, 175.0f}, {4.0f, 16.0f}, 75, 3, 2, false},  // 71
    {"dolphinfish",
     "金风鲯鳅",
     "罕见",
     4,
     {100.0f, 190.0f},
     {6.0f, 24.0f},
     113,
     3,
     2,
     false},  // 72
    {"cardinalfish",
     "银星天竺鲷",
     "常见",
     1,
     {12.0f, 27.0f},
     {0.12f, 0.6f},
     25,
     4,
     0,
     false},                                                                                  // 73
    {"blenny", "苔冠鳚鱼", "常见", 1, {17.0f, 35.0f}, {0.2f, 0.9f}, 26, 4, 0, false},         // 74
    {"cowfish", "蜜角角箱鲀", "少见", 2, {24.0f, 49.0f}, {0.7f, 3.0f}, 41, 4, 1, false},      // 75
    {"porcupinefish", "栗壳刺鲀", "少见", 2, {28.0f, 57.0f}, {1.1f, 4.2f}, 44, 4, 1, false},  // 76
    {"frogfish", "绒礁躄鱼", "稀有", 3, {25.0f, 53.0f}, {0.9f, 3.9f}, 62, 4, 2, false},       // 77
    {"leafdragon", "翡叶海龙", "罕见", 4, {45.0f, 90.0f}, {0.5f, 2.0f}, 104, 4, 2, false},    // 78
}};

namespace {

// Goes in at index BASE_COUNT, behind the base rows, so it moves none of their numbers.
constexpr SpeciesRecord GREATWHITE = {
    "greatwhite", "大白鲨",     "珍奇",       5,   {360.0f, 540.0f}, {180.0f, 480.0f},
    260,          std::nullopt, std::nullopt, true};

// Both ends of every authored range scaled as 32-bit float products; the shark keeps its own.
constexpr std::array<SpeciesRecord, SPECIES_COUNT> enlarged_species() {
    std::array<SpeciesRecord, SPECIES_COUNT> out{};
    for (int i = 0; i < BASE_COUNT; ++i) {
        SpeciesRecord row = BASE_SPECIES[i];
        row.length = {row.length.min * LENGTH_MULTIPLIER, row.length.max * LENGTH_MULTIPLIER};
        row.weight = {row.weight.min * WEIGHT_MULTIPLIER, row.weight.max * WEIGHT_MULTIPLIER};
        out[i] = row;
    }
    out[BASE_COUNT] = GREATWHITE;
    return out;
}

}  // namespace

// The bands, tiers, rod filters and weather indexes below are computed from this table by the
// compiler, so a changed species row carries through to them without further edits.
constexpr std::array<SpeciesRecord, SPECIES_COUNT> SPECIES = enlarged_species();

// The place in a list is the species' row number: in the first pool 65 belongs to silver (row 0)
// and 20 to bream (row 1). Weights are relative, since pick_from() adds them up itself, so a list
// needs no fixed total. A weight of 0, such as silver in the last pool, stays 0 under the
// multipliers. Each list holds 79 numbers, so the shark has no weight of its own from a pool.
constexpr std::array<Pool, 5> POOLS = {{
    {"雾港", {{65,      20,     0,      0,      15,     0,      25,     15,     10,     8,
               7,       0,      3,      2,      0,      0,      0,      0,      20,     20,
               5,       5,      5,      20,     5,      5,      20,     5,      3,      3,
               3,       3,      3,      3,      3,      3,      1,      1,      1,      1,
               1,       1,      1,      1,      1,      1,      1,      1,      0.35,   11.7712,
               11.7712, 6.6213, 6.6213, 2.6485, 1.03,   2.1188, 2.1188, 1.1918, 1.1918, 0.4767,
               0.1854,  2.1188, 2.1188, 1.1918, 1.1918, 0.4767, 0.1854, 2.1188, 2.1188, 1.1918,
               1.1918,  0.4767, 0.1854, 2.1188, 2.1188, 1.1918, 1.1918, 0.4767, 0.1854}}},
    {"橘香街岛", {{20,     35,     20,     10,     15,     0,       10,      15,     8,      6,
                   5,      8,      5,      3,      2,      0,       1,       0,      10,     10,
                   10,     20,     10,     10,     20,     10,      10,      20,     6,      6,
                   6,      6,      6,      6,      6,      6,       2,       2,      2,      2,
                   2,      2,      2,      1,      1,      1,       1,       1,      0.35,   2.4135,
                   2.4135, 1.3576, 1.3576, 0.543,  0.2112, 13.4084, 13.4084, 7.5422, 7.5422, 3.0169,
                   1.1732, 2.4135, 2.4135, 1.3576, 1.3576, 0.543,   0.2112,  2.4135, 2.4135, 1.3576,
                   1.3576, 0.543,  0.2112, 2.4135, 2.4135, 1.3576,  1.3576,  0.543,  0.2112}}},
    {"铁锚港", {{15,     10,      55,      10,     10,     0,      12,     9,      7,      5,
                 4,      5,       8,       6,      4,      1,      0,      0,      10,     10,
                 20,     10,      10,      10,     10,     10,     10,     10,     6,      6,
                 6,      6,       6,       12,     6,      12,     2,      4,      2,      2,
                 4,      4,       1,       1,      2,      1,      1,      1,      0.35,   2.3867,
                 2.3867, 1.3425,  1.3425,  0.537,  0.2088, 2.3867, 2.3867, 1.3425, 1.3425, 0.537,
                 0.2088, 13.2595, 13.2595, 7.4585, 7.4585, 2.9834, 1.1602, 2.3867, 2.3867, 1.3425,
                 1.3425, 0.537,   0.2088,  2.3867, 2.3867, 1.3425, 1.3425, 0.537,  0.2088}}},
    {"青岬渡口", {{5,      5,      30,     50,     0,      10,     6,      4,       6,       3,
                   2,      7,      10,     7,      8,      2,      2,      1,       10,      10,
                   10,     10,     10,     10,     10,     20,     10,     10,      6,       12,
                   6,      12,     6,      6,      6,      6,      2,      2,       4,       4,
                   2,      2,      1,      2,      1,      1,      2,      2,       0.35,    2.3666,
                   2.3666, 1.3312, 1.3312, 0.5325, 0.2071, 2.3666, 2.3666, 1.3312,  1.3312,  0.5325,
                   0.2071, 2.3666, 2.3666, 1.3312, 1.3312, 0.5325, 0.2071, 13.1479, 13.1479, 7.3957,
                   7.3957, 2.9583, 1.1504, 2.3666, 2.3666, 1.3312, 1.3312, 0.5325,  0.2071}}},
    {"珊瑚灯岛", {{0,      25,     10,     10,     25,     30,     3,      5,      4,      6,
                   5,      8,      8,      10,     9,      7,      8,      6,      10,     10,
                   10,     10,     20,     10,     10,     10,     10,     10,     12,     6,
                   12,     6,      12,     6,      12,     6,      4,      2,      2,      2,
                   2,      2,      1,      1,      1,      2,      1,      1,      0.35,   2.5609,
                   2.5609, 1.4405, 1.4405, 0.5762, 0.2241, 2.5609, 2.5609, 1.4405, 1.4405, 0.5762,
                   0.2241, 2.5609, 2.5609, 1.4405, 1.4405, 0.5762, 0.2241, 2.5609, 2.5609, 1.4405,
                   1.4405, 0.5762, 0.2241, 14.227, 14.227, 8.0027, 8.0027, 3.2011, 1.2449}}},
}};

namespace {

constexpr int index_in_table(std::string_view id) {
    for (int i = 0; i < SPECIES_COUNT; ++i) {
        if (SPECIES[i].id == id) return i;
    }
    return -1;
}

constexpr int band_of(const SpeciesRecord& entry) {
    // Works on the middle of both ranges after scaling, and a fish must meet both limits to stay
    // in a band: one with a mean length over 150 cm is band 2 however light it is. The shark, with
    // means of 450 cm and 330 kg, is band 2.
    const double mean_length = (double(entry.length.min) + double(entry.length.max)) / 2.0;
    const double mean_weight = (double(entry.weight.min) + double(entry.weight.max)) / 2.0;
    if (mean_length <= 75.0 && mean_weight <= 8.0) return 0;
    if (mean_length <= 150.0 && mean_weight <= 28.0) return 1;
    return 2;
}

constexpr std::array<int, SPECIES_COUNT> BANDS = [] {
    std::array<int, SPECIES_COUNT> out{};
    for (int i = 0; i < SPECIES_COUNT; ++i) out[i] = band_of(SPECIES[i]);
    return out;
}();

// Per-row facts the draw reads on every cast, worked out once at compile time.
constexpr int tier_of(std::string_view rarity) {
    // The labels stand in rising order, so the place plus one is the tier; 0 marks a label that is
    // not in the list.
    for (size_t i = 0; i < RARITY_LABELS.size(); ++i) {
        if (RARITY_LABELS[i] == rarity) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Rod level 0 takes only tier 1 fish of band 0, level 1 takes tiers 1 to 3 up to band 1, and from
// level 2 nothing is refused. A species with an unknown rarity has tier 0 and so needs level 2.
constexpr bool allows(const SpeciesRecord& entry, int gear) {
    if (gear >= 2) return true;
    const int band = band_of(entry);
    const int tier = tier_of(entry.rarity);
    if (gear <= 0) return tier == 1 && band == 0;
    return band <= 1 && tier >= 1 && tier <= 3;
}

constexpr std::array<int, SPECIES_COUNT> TIERS = [] {
    std::array<int, SPECIES_COUNT> out{};
    for (int i = 0; i < SPECIES_COUNT; ++i) out[i] = tier_of(SPECIES[i].rarity);
    return out;
}();

// Rod levels 0 and 1 filter; 2 and up allow every species.
constexpr std::array<std::array<bool, SPECIES_COUNT>, 2> ALLOWED = [] {
    std::array<std::array<bool, SPECIES_COUNT>, 2> out{};
    for (int g = 0; g < 2; ++g) {
        for (int i = 0; i < SPECIES_COUNT; ++i) out[g][i] = allows(SPECIES[i], g);
    }
    return out;
}();

// Ids are turned into row numbers at compile time, so a cast compares no strings. index_in_table()
// gives -1 for an unknown id and catch_weights() uses these numbers as subscripts, so each
// favoured id must exist in SPECIES.
constexpr std::array<std::array<int, 3>, 4> WEATHER_FAVORED_INDEX = [] {
    std::array<std::array<int, 3>, 4> out{};
    for (int w = 0; w < 4; ++w) {
        for (int k = 0; k < 3; ++k) out[w][k] = index_in_table(WEATHER_FAVORED[w][k]);
    }
    return out;
}();

static_assert(SPECIES[0].id == "silver" && SPECIES[79].id == "greatwhite");
// catch_weights() boosts catfish and ray as rows 3 and 5. If the table is reordered, the build
// stops here; otherwise the boosts would pass silently to other fish.
static_assert(SPECIES[3].id == "catfish" && SPECIES[5].id == "ray");
static_assert(WEATHER_FAVORED_INDEX[3][2] >= 0 && WEATHER_FAVORED_INDEX[0][0] >= 0);
// Ties the event rarities to tiers 3, 4 and 5, which lets the shoal step test for a tier below 3
// and skip a search by label.
static_assert(tier_of(EVENT_RARITIES[0]) == 3 && tier_of(EVENT_RARITIES[1]) == 4 &&
              tier_of(EVENT_RARITIES[2]) == 5);

template <class V, size_t N>
const Keyed<V>* find_key(const std::array<Keyed<V>, N>& table, std::string_view key) {
    for (const auto& row : table) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

// Multiplier by rarity tier for rows from 6 on, at bait levels 1 and 2.
constexpr std::array<std::array<double, 2>, 6> RARITY_BAIT_FACTOR = {{
    {1.0, 1.0},   // unknown
    {1.0, 1.0},   // 常见
    {1.0, 1.0},   // 少见
    {1.3, 1.85},  // 稀有
    {1.15, 2.8},  // 罕见
    {1.6, 4.5},   // 珍奇
}};

// Gives 0 at the minimum and 1 at the maximum but does not clamp: a value below the range is
// negative and one above it exceeds 1. Callers that need a share wrap it in clamp01(). A range
// without width, or a value that is not a number, gives 0.
double ratio_in(double value, const Range& range) {
    const double span = double(range.max) - double(range.min);
    if (!(span > 0.0)) return 0.0;
    const double r = (value - double(range.min)) / span;
    return std::isnan(r) ? 0.0 : r;
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

double clamp_finite(double v, double lo, double hi) {
    // std::clamp hands NaN back unchanged, because both of its comparisons are false, so NaN is
    // caught first. Infinities end at the limits.
    if (std::isnan(v)) return lo;
    return std::clamp(v, lo, hi);
}

// Nearest multiple of step, halves upward.
double snap(double v, double per_unit) {
    // per_unit is the number of steps in one unit: with 10, 42.37 becomes floor(424.2) / 10 =
    // 42.4.
    return std::floor(v * per_unit + 0.5) / per_unit;
}

// Halves away from zero.
int round_price(double v) {
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined; a thousand million still fits.
    return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9));
}

// Money: halves away from zero as the exact decimal price has them. Binary arithmetic leaves
// 25 x 1.3 at 32.499999999999996, so the price is first snapped to millionths of a coin.
int round_money(double v) {
    if (!std::isfinite(v)) return 0;
    const double snapped = std::round(std::clamp(v, -1e9, 1e9) * 1e6) / 1e6;
    // Now sees 32.5 for the price above and gives 33, where the raw product would have rounded to
    // 32.
    return static_cast<int>(std::round(snapped));
}

std::string_view text_of(const nlohmann::json& record, std::string_view key) {
    if (!record.is_object()) return {};
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return {};
    // The view points into the record's own string, so it must not outlive the record or a change
    // to that field.
    return it->get_ref<const std::string&>();
}

bool shiny_of(const nlohmann::json& record) {
    if (!record.is_object()) return false;
    const auto it = record.find("shiny");
    // Only a real boolean true counts; a 1 or a text in its place leaves the fish plain.
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

int legacy_floor(const nlohmann::json& record) {
    const double v = RecordChecks::number_or(record, "legacy_value", 0.0);
    // A missing value gives 0, which has no effect as a lower limit on a price. The upper clamp
    // keeps the cast to int within range.
    return static_cast<int>(std::floor(clamp_finite(v, 0.0, 1e9)));
}

eng::Rng& global_rng() {
    // Created at first use and then shared by the draws that bring no generator, so successive
    // calls continue one sequence.
    static eng::Rng rng;  // randomly seeded
    return rng;
}

std::string hex_uid() {
    static constexpr char DIGITS[] = "0123456789abcdef";
    // Twelve random bytes give 24 characters, high half first (63 becomes 3f), well within the 64
    // that valid_catch() allows.
    const std::vector<uint8_t> bytes = eng::random_bytes(12);
    std::string out;
    out.reserve(24);
    for (const uint8_t b : bytes) {
        out.push_back(DIGITS[b >> 4]);
        out.push_back(DIGITS[b & 0x0F]);
    }
    return out;
}

// Has to be an object that lasts, because species_by_id() returns a reference to it. Its empty id
// is the sign for an unknown species.
const SpeciesRecord EMPTY_SPECIES{};

}  // namespace

// ---- rarity tables ----

std::string_view rarity_color(std::string_view rarity) {
    const auto* row = find_key(RARITY_COLOR, rarity);
    return row ? row->value : RARITY_COLOR[0].value;
}

double rarity_value(std::string_view rarity) {
    const auto* row = find_key(RARITY_VALUE, rarity);
    return row ? row->value : 1.0;
}

double legacy_rarity_value(std::string_view rarity) {
    const auto* row = find_key(LEGACY_RARITY_VALUE, rarity);
    return row ? row->value : 1.0;
}

int rarity_tier(std::string_view rarity) {
    for (size_t i = 0; i < RARITY_LABELS.size(); ++i) {
        if (RARITY_LABELS[i] == rarity) return static_cast<int>(i) + 1;
    }
    return 0;
}

bool is_event_rarity(std::string_view rarity) {
    return std::find(EVENT_RARITIES.begin(), EVENT_RARITIES.end(), rarity) != EVENT_RARITIES.end();
}

const Pool& pool(std::string_view region) {
    for (const Pool& p : POOLS) {
        if (p.region == region) return p;
    }
    // An unknown region is fished with the first pool, so the draw has weights to work on whatever
    // name comes in.
    return POOLS[0];
}

// ---- catch draw ----

WeightList catch_weights(std::string_view region, bool at_night, int bait_level, int weather,
                         bool shoal, const CastContext& context) {
    // The order of the steps matters. Multipliers come first, then the shoal and the rod set
    // weights to zero, and the distance step comes last because it divides by what is left in each
    // band. Run earlier, its shares would be upset by the later changes.
    const Pool& source = pool(region);
    WeightList w(SPECIES_COUNT, 0.0);
    std::copy(source.weights.begin(), source.weights.end(), w.begin());

    // Catfish and ray bite twice as often at night, and bait multiplies on top: in the fourth pool
    // catfish goes from 50 to 100, and with bait level 2 to 240.
    if (at_night) {
        w[3] *= 2.0;
        w[5] *= 2.0;
    }
    if (bait_level == 1) {
        w[1] *= 1.35;
        w[3] *= 1.45;
        w[5] *= 1.25;
    } else if (bait_level >= 2) {
        w[1] *= 1.8;
        w[3] *= 2.4;
        w[5] *= 2.8;
    }
    // Rows 0 to 5 are skipped: bream, catfish and ray have had factors of their own above, and
    // silver, eel and puffer get none. The other rows go by tier; at level 2 cornfish, of tier 5,
    // rises from 0.35 to 1.575.
    if (bait_level >= 1) {
        const int column = bait_level >= 2 ? 1 : 0;
        for (int i = 6; i < SPECIES_COUNT; ++i) {
            w[i] *= RARITY_BAIT_FACTOR[TIERS[i]][column];
        }
    }
    if (context.point) FishHabitats::apply(w, SPECIES, context);
    // A weather number outside 0 to 3 means no bonus, and the test also keeps the subscript within
    // the four rows of the table.
    if (weather >= 0 && weather <= 3) {
        for (const int i : WEATHER_FAVORED_INDEX[weather]) w[i] *= 2.5;
    }
    if (shoal) {
        for (int i = 0; i < SPECIES_COUNT; ++i) {
            if (TIERS[i] < 3) w[i] = 0.0;  // only 稀有, 罕见 and 珍奇 stay
        }
    }
    if (context.gear) {
        const int gear = *context.gear;
        // Records whether any fish survives both filters. A shoal keeps tiers 3 and up while rod
        // level 0 allows only tier 1, so together they leave nothing. The weights zeroed by the
        // shoal cannot be recovered here, so the calculation starts again from the pool with the
        // shoal off; that second pass cannot repeat itself.
        bool any = false;
        for (int i = 0; i < SPECIES_COUNT; ++i) {
            // The level is tested first because ALLOWED has rows for levels 0 and 1 only; a
            // negative level uses row 0.
            if (gear < 2 && !ALLOWED[gear <= 0 ? 0 : 1][i]) w[i] = 0.0;
            any = any || w[i] > 0.0;
        }
        // The shoal yields to the rod.
        if (shoal && !any)
            return catch_weights(region, at_night, bait_level, weather, false, context);
    }
    if (context.cast_distance) {
        // Each band gets its total from the distance, and its fish share that by weight: two band
        // 0 fish of 30 and 10 at 25 m, where the chance is 0.7, end at 0.525 and 0.175. A band
        // with no fish is skipped, which avoids a division by zero, and its chance falls to the
        // other bands in proportion because pick_from() divides by the real total.
        std::array<double, 3> sums{};
        for (int i = 0; i < SPECIES_COUNT; ++i) sums[BANDS[i]] += w[i];
        const auto chances = distance_size_chances(*context.cast_distance);
        for (int i = 0; i < SPECIES_COUNT; ++i) {
            const int b = BANDS[i];
            if (sums[b] > 0.0) w[i] = w[i] / sums[b] * chances[b];
        }
    }
    return w;
}

// Scales u, from 0 up to but not including 1, to the total and walks down the list until it is
// used up. Weights 2, 0, 3 with u = 0.5 start at 2.5, fall to 0.5, stay there and then reach -2.5,
// which picks index 2. The test for a positive weight keeps a zeroed fish from being drawn.
int pick_from(const WeightList& weights, double u) {
    double total = 0.0;
    for (const double x : weights) total += x;
    double left = u * total;
    for (size_t i = 0; i < weights.size(); ++i) {
        left -= weights[i];
        if (weights[i] > 0.0 && left < 0.0) return static_cast<int>(i);
    }
    // Reached when no weight is positive, or when rounding leaves a trace of the total at the end;
    // the answer is then row 0.
    return 0;
}

int pick(std::string_view region, bool at_night, int bait_level, int weather, bool shoal,
         eng::Rng* rng, const CastContext& context) {
    const WeightList w = catch_weights(region, at_night, bait_level, weather, shoal, context);
    const double u = (rng ? *rng : global_rng()).randf();
    return pick_from(w, u);
}

int fish_size_band(const SpeciesRecord& entry) {
    return band_of(entry);
}

bool rod_allows(const SpeciesRecord& entry, int gear) {
    return allows(entry, gear);
}

// Blends between three fixed points: NEAR up to 25 m, MID at 50 m, FAR from 75 m on. Halfway, at
// 37.5 m, the chances are 0.45, 0.425 and 0.125. Each fixed set adds up to 1 and so does any blend
// of two, which a changed set should keep, since specimen_ratio() reads them as shares of one
// roll.
std::array<double, 3> distance_size_chances(double distance) {
    constexpr std::array<double, 3> NEAR = {0.7, 0.25, 0.05};
    constexpr std::array<double, 3> MID = {0.2, 0.6, 0.2};
    constexpr std::array<double, 3> FAR = {0.1, 0.25, 0.65};
    // Written as a negation so that a distance that is not a number counts as close.
    const bool close = !(distance > 50.0);
    const auto& from = close ? NEAR : MID;
    const auto& to = close ? MID : FAR;
    const double t = clamp01(((close ? distance - 25.0 : distance - 50.0) / 25.0));
    // clamp01() lets NaN through, so it is replaced here; such a distance ends up with the NEAR
    // chances.
    const double tt = std::isnan(t) ? 0.0 : t;
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = from[i] + (to[i] - from[i]) * tt;
    return out;
}

double specimen_ratio(double distance, int gear, eng::Rng& rng) {
    // The same distance chances that weigh the species bands here choose the part of the size
    // range: the first roll picks small, middle or large, the second a place within it. At 25 m a
    // roll of 0.8 falls between 0.7 and 0.95 and gives a ratio from 0.3 to 0.65.
    const auto chances = distance_size_chances(distance);
    const double roll = rng.randf();
    double ratio;
    if (roll < chances[0]) {
        ratio = rng.randf_range(0.0f, 0.3f);
    } else if (roll < chances[0] + chances[1]) {
        ratio = rng.randf_range(0.3f, 0.65f);
    } else {
        ratio = rng.randf_range(0.65f, 1.0f);
    }
    // The starting rod lands only the lowest three tenths of the range: a ratio of 0.8 becomes
    // 0.24.
    return gear <= 0 ? ratio * 0.3 : ratio;
}

bool roll_shiny(eng::Rng& rng) {
    return rng.randf() < SHINY_CHANCE;
}

// ---- display ----

std::string model_key(std::string_view id, bool shiny) {
    std::string key(id);
    if (shiny) key += "_shiny";
    return key;
}

std::string catch_title(const nlohmann::json& catch_record) {
    const std::string_view id = text_of(catch_record, "species");
    const SpeciesRecord& sp = species_by_id(id);
    // A species that is not in the table is shown by its raw id, so an unknown record still has a
    // title.
    const std::string title(sp.id.empty() ? id : sp.title);
    return shiny_of(catch_record) ? "✦ 炫彩 · " + title : title;
}

std::string_view catch_color(const nlohmann::json& catch_record) {
    if (shiny_of(catch_record)) return SHINY_COLOR;
    return rarity_color(species_by_id(text_of(catch_record, "species")).rarity);
}

std::string catch_icon(const nlohmann::json& catch_record) {
    // A shiny silver gives fish_silver_shiny. An unknown id goes into the name unchecked.
    return "fish_" + model_key(text_of(catch_record, "species"), shiny_of(catch_record));
}

double size_load(int index, double length_cm, double weight_kg) {
    // An index out of range is moved to the nearest row. The load then weighs length at 0.4 and
    // weight at 0.6, as the quality in sale_price() does: a fish of middle length and full weight
    // gives 0.2 + 0.6 = 0.8.
    const SpeciesRecord& sp = SPECIES[std::clamp(index, 0, SPECIES_COUNT - 1)];
    return 0.4 * clamp01(ratio_in(length_cm, sp.length)) +
           0.6 * clamp01(ratio_in(weight_kg, sp.weight));
}

glm::vec3 body_scale(const SpeciesRecord& entry, double length_cm, double weight_kg,
                     const glm::vec3& bounds_size) {
    // Chooses the side of the model's bounds along which the length is measured: x for most fish,
    // y for the seahorse, and the wider of x and z for manta, ray and glassray.
    double axis = bounds_size.x;
    if (entry.id == "seahorse") {
        axis = bounds_size.y;
    } else if (entry.id == "manta" || entry.id == "ray" || entry.id == "glassray") {
        axis = std::max(bounds_size.x, bounds_size.z);
    }
    const double lr = clamp01(ratio_in(length_cm, entry.length));
    // The weight that goes with this length: as far up the weight range as the length is up its
    // own.
    const double expected =
        double(entry.weight.min) + lr * (double(entry.weight.max) - double(entry.weight.min));
    double girth = 1.0;
    if (expected > 0.0) {
        // The cube root turns a ratio of weights into a ratio of thickness: 10 kg where 8 are
        // expected gives about 1.077. The limits keep an odd record from looking stretched or
        // flat, and without an expected weight girth stays 1.
        girth = std::clamp(std::cbrt(std::max(weight_kg, 0.01) / expected), 0.85, 1.18);
        if (std::isnan(girth)) girth = 1.0;
    }
    // Centimetres become metres here, and dividing by the model's own side makes it that long,
    // times DISPLAY_SCALE. The floor of 0.1 prevents a division by zero when the bounds are empty.
    const double factor = length_cm * 0.01 * DISPLAY_SCALE / std::max(axis, 0.1);
    return glm::vec3(float(factor), float(girth * factor), float(girth * factor));
}

double surface_size(double length_cm, double weight_kg) {
    // Grows more slowly than the fish itself, as both powers are below 1: a fish of 100 cm and 1
    // kg gives 0.55 + 0.62 + 0.3 = 1.47. The floors of 0.01 keep negative sizes out of pow(),
    // which would return NaN for them.
    const double v = 0.55 + 0.62 * std::pow(std::max(length_cm / 100.0, 0.01), 0.65) +
                     0.3 * std::pow(std::max(weight_kg, 0.01), 0.25);
    return clamp_finite(v, 0.65, 4.2);
}

// ---- catch records and prices ----

const SpeciesRecord& species_by_id(std::string_view id) {
    const int i = species_number(id);
    // Callers test the returned id for being empty; no error is raised for an unknown species.
    return i < 0 ? EMPTY_SPECIES : SPECIES[i];
}

int species_number(std::string_view id) {
    // Built once, at the first call. The keys are views of the ids in SPECIES, which are literals
    // and last as long as the program. emplace() keeps the first of two equal ids, the same row
    // that index_in_table() would find.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        for (int i = 0; i < SPECIES_COUNT; ++i) m.emplace(SPECIES[i].id, i);
        return m;
    }();
    const auto it = index.find(id);
    return it == index.end() ? -1 : it->second;
}

nlohmann::json make_catch(int index, double length_cm, double weight_kg, bool shiny) {
    const SpeciesRecord& sp = SPECIES[std::clamp(index, 0, SPECIES_COUNT - 1)];
    // Size is forced into the species' range before it is rounded, and a size that is not a number
    // becomes the minimum. A caller's bad value therefore changes the fish but still yields a
    // record.
    const double length = clamp_finite(length_cm, sp.length.min, sp.length.max);
    const double weight = clamp_finite(weight_kg, sp.weight.min, sp.weight.max);
    nlohmann::json out = nlohmann::json::object();
    out["uid"] = hex_uid();
    out["species"] = std::string(sp.id);
    out["shiny"] = shiny;
    out["length"] = snap(length, 10.0);
    out["weight"] = snap(weight, 100.0);
    return out;
}

int sale_price(const nlohmann::json& catch_record) {
    const int floor_value = legacy_floor(catch_record);
    const SpeciesRecord& sp = species_by_id(text_of(catch_record, "species"));
    // A species no longer known still sells for its stored legacy_value, or for 0 without one.
    if (sp.id.empty()) return floor_value;
    const double lr =
        clamp01(ratio_in(RecordChecks::number_or(catch_record, "length", 0.0), sp.length));
    const double wr =
        clamp01(ratio_in(RecordChecks::number_or(catch_record, "weight", 0.0), sp.weight));
    // Quality from 0 to 1 moves the price factor from 0.7 to 1.3; a fish in the middle of both
    // ranges has quality 0.5 and sells at exactly the base value times its rarity.
    const double quality = 0.4 * lr + 0.6 * wr;
    const int normal =
        std::max(1, round_money(sp.base_value * rarity_value(sp.rarity) * (0.7 + 0.6 * quality)));
    int price = normal;
    // The shiny price is built on the rounded normal price and not on the raw product, so it is a
    // multiple of the figure a plain fish of that size would fetch, unless the minimum is higher.
    if (shiny_of(catch_record))
        price = std::max(SHINY_MIN_PRICE, round_money(normal * SHINY_MULTIPLIER));
    // Applied last, so the stored value is a lower limit for shiny fish as well.
    return std::max(price, floor_value);
}

int legacy_sale_price(const nlohmann::json& catch_record) {
    const SpeciesRecord& sp = species_by_id(text_of(catch_record, "species"));
    // Unlike sale_price(), an unknown species gives 0 here, and legacy_value is not looked at.
    if (sp.id.empty()) return 0;
    const double lr =
        clamp01(ratio_in(RecordChecks::number_or(catch_record, "length", 0.0), sp.length));
    // Length moves the price between 0.85 and 1.35 times.
    const double size_factor = 0.85 + 0.5 * lr;
    const double mean_weight = (double(sp.weight.min) + double(sp.weight.max)) / 2.0;
    // A negative weight is raised to 0, because pow() with a negative base and the exponent 0.8
    // gives NaN. A fish of mean weight has the factor 1, and one twice as heavy about 1.74.
    const double weight = std::max(RecordChecks::number_or(catch_record, "weight", 0.0), 0.0);
    const double weight_factor = std::pow(weight / mean_weight, 0.8);
    const int normal = std::max(1, round_price(sp.base_value * legacy_rarity_value(sp.rarity) *
                                               size_factor * weight_factor));
    // Three times the normal price but at least 60: a normal price of 15 gives 45 and so sells for
    // 60.
    if (shiny_of(catch_record)) return std::max(60, round_price(normal * 3.0));
    return normal;
}

std::string_view size_grade(const nlohmann::json& catch_record) {
    const SpeciesRecord& sp = species_by_id(text_of(catch_record, "species"));
    if (sp.id.empty()) return "小型";
    // Left unclamped on purpose of the comparisons below: under the minimum it is negative and
    // grades as the smallest, over the maximum as the largest. For the shark, 480 cm gives 0.67
    // and 530 cm gives 0.94, the two top grades.
    const double lr = ratio_in(RecordChecks::number_or(catch_record, "length", 0.0), sp.length);
    if (lr >= 0.9) return "巨型";
    if (lr >= 0.65) return "大型";
    if (lr >= 0.3) return "中型";
    return "小型";
}

bool valid_catch(const nlohmann::json& value) {
    if (!value.is_object()) return false;
    const auto uid = value.find("uid");
    if (uid == value.end() || !uid->is_string()) return false;
    const size_t uid_length = eng::json_util::text_length(uid->get_ref<const std::string&>());
    if (uid_length < 1 || uid_length > 64) return false;
    const auto species = value.find("species");
    if (species == value.end() || !species->is_string()) return false;
    const auto shiny = value.find("shiny");
    if (shiny != value.end() && !shiny->is_boolean()) return false;
    const auto legacy = value.find("legacy_value");
    // The key is optional but may not be 0, so a record without an old value has to leave it out.
    if (legacy != value.end() && !eng::json_util::is_whole(*legacy, 1, 100000)) return false;
    const SpeciesRecord& sp = species_by_id(species->get_ref<const std::string&>());
    if (sp.id.empty()) return false;
    // Weights are stored in steps of 0.01 kg, so rounding can carry one up to 0.005 past the end
    // of its range; the tolerance covers that.
    constexpr double TOLERANCE = 0.006;
    const auto within = [&](const char* key, const Range& range, double multiplier) {
        const auto it = value.find(key);
        if (it == value.end()) return false;
        const auto v = RecordChecks::finite_value(*it);
        // Dividing the minimum by the multiplier gives back the authored minimum of a base row, so
        // smaller fish than make_catch() would produce are accepted: silver from 24 cm on. The
        // upper end stays at the scaled maximum. A missing size or one that is not a finite number
        // fails.
        return v && *v >= double(range.min) / multiplier - TOLERANCE &&
               *v <= double(range.max) + TOLERANCE;
    };
    return within("length", sp.length, LENGTH_MULTIPLIER) &&
           within("weight", sp.weight, WEIGHT_MULTIPLIER);
}

}  // namespace game::FishCatalog
