#pragma once
// Diary group photographs ("diary_photos" of the story record): one DiaryPhotoRecord per photo
// key. The keys, people and settings, when a key may be photographed and who stands in it,
// the store's validator, and keeping a captured picture.
//
// DiaryPhotoRecord: {"day": 0..9999999, "people": [1..6 distinct person ids], "image": base64
// JPEG of exactly 720 x 480, 32..300000 characters, "pose": 0..2, "scene": setting id,
// "version": 2}; pose, scene and version may be missing in older saves.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {
struct Image;
}

namespace game {
class World;
}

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

// Built on request, never stored. `meal` only for the table settings, `branch` "" when the
// key's person has none.
struct PhotoContext {
    std::string scene;
    std::string title;
    std::string meal;
    std::string branch;
};

// `state` is the story record throughout.
bool eligible(const json& state, std::string_view key);
// Who stands beside the player, in order; ask `eligible` first.
std::vector<std::string> participants(const json& state, std::string_view key);
PhotoContext context(const json& state, std::string_view key);
// The key's stored record, an empty object when there is none.
json record(const json& state, std::string_view key);
std::string caption(const json& data);
std::string_view scene_title(std::string_view scene);
std::string_view person_name(std::string_view id);
int person_model(std::string_view id);

// A stored image text into pixels: strict base64, the header read first and nothing decoded
// unless it says exactly 720 x 480; any decoder error leaves `out` empty and returns false.
bool decode_image(std::string_view base64_text, eng::Image& out);
// The keys of a valid store whose pictures cannot be shown: each is decoded once, the body
// too, where `valid` reads only the header.
std::vector<std::string> undecodable(const json& store);
// The picture resized to 720 x 480 (Lanczos), as JPEG at quality 88, as base64; "" on failure.
std::string encode_image(const eng::Image& photo);
eng::Image lanczos_resize(const eng::Image& src, int width, int height);

struct KeepResult {
    bool kept = false;   // the record was stored
    bool saved = false;  // and the save that followed reached the disk
};
// Stores `photo` as the key's record when it is eligible, the pose is 0..2, the stored image
// still equals `expected_image` and the participants still equal `people`; `day` is the
// record's day. Refusals change nothing.
bool keep_in(json& state, int day, std::string_view key, const eng::Image& photo,
             const std::vector<std::string>& people, int pose, const std::string& expected_image);
// keep_in over the world's story record, then the trade controller's save.
KeepResult keep(World& world, std::string_view key, const eng::Image& photo,
                const std::vector<std::string>& people, int pose = 0,
                const std::string& expected_image = "");

}  // namespace game::DiaryPhotos
