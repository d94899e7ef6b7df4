#pragma once
// Diary group photographs ("diary_photos" of the story record): one DiaryPhotoRecord per photo
// key. For now the keys, people and settings and the store's validator; eligibility, staging
// and keeping come with the diary.
//
// DiaryPhotoRecord: {"day": 0..9999999, "people": [1..6 distinct person ids], "image": base64
// JPEG of exactly 720 x 480, 32..300000 characters, "pose": 0..2, "scene": setting id,
// "version": 2}; pose, scene and version may be missing in older saves.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::DiaryPhotos {

using json = nlohmann::json;

struct Person {
    const char* id;
    const char* name;
    int model;
};
inline constexpr std::array<Person, 6> PEOPLE = {{{"corn", "老玉米", 0},
                                                  {"lin", "vu", 1},
                                                  {"copper", "老铜", 2},
                                                  {"post", "阿轨", 3},
                                                  {"mei", "梅婆", 4},
                                                  {"awi", "阿苇", 5}}};
// The person of each main chapter's photo by chapter index ("" for chapter 0).
inline constexpr std::array<std::string_view, 8> MAIN = {"",       "corn", "corn", "lin",
                                                         "copper", "post", "mei",  "corn"};
struct Scene {
    const char* id;
    const char* title;
};
inline constexpr std::array<Scene, 11> SCENES = {{
    {"meal", "橘香街 · 一起吃饭"},
    {"home_meal", "家园 · 这一桌的团聚"},
    {"workshop", "铁锚港 · 修好下一段路"},
    {"nets", "雾港 · 收好补网工具"},
    {"post", "青岬渡口 · 新的路牌"},
    {"letter", "青岬渡口 · 收到爷爷的信"},
    {"lighthouse", "珊瑚灯岛 · 灯亮着，就有方向"},
    {"gallery", "渡口展画 · 梅婆的画"},
    {"harbor", "家园 · 老玉米的码头"},
    {"voyage", "这一趟 · 返航留念"},
    {"market", "今日渔获 · 第一份收入"},
}};
inline constexpr std::array<std::string_view, 14> KEYS = {
    "main_1", "main_2", "main_3", "main_4", "main_5", "main_6", "main_7",
    "corn",   "lin",    "copper", "post",   "mei",    "awi",    "volume_two"};
inline constexpr int IMAGE_WIDTH = 720;
inline constexpr int IMAGE_HEIGHT = 480;
inline constexpr size_t MIN_IMAGE_CHARS = 32;
inline constexpr size_t MAX_IMAGE_CHARS = 300000;
inline constexpr double MAX_DAY = 9999999;
inline constexpr int VERSION = 2;

bool is_key(std::string_view key);
bool is_person(std::string_view id);
bool is_scene(std::string_view id);
// Whether a base64 text holds a JPEG of exactly 720 x 480; only the header is decoded.
bool image_fits(std::string_view base64_text);
bool valid_record(const json& record);
// The whole store: at most 14 records under the photo keys.
bool valid(const json& value);

}  // namespace game::DiaryPhotos
