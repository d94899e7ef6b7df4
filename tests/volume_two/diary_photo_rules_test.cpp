/*
 * Checks the rules for diary photos on a story record held as JSON: which keys may be
 * photographed, who stands in the picture, its scene, meal and caption, and how a photo is stored
 * and read back. The tests start from the record story() builds, or from a picture made in memory,
 * and change only what a case needs. Where one record is carried through a test, later checks rest
 * on the edits before them. Storing ties the rules together, since keep_in() must agree with
 * eligibility, people and the photo already kept. The last tests feed damaged image text to the
 * decoder, which must refuse it or give a full picture.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <vector>

#include "engine/core/crypto.h"
#include "engine/core/rng.h"
#include "engine/render/image.h"
#include "volume_two/diary_photos.h"

namespace {

using json = nlohmann::json;
namespace Photos = game::DiaryPhotos;
using People = std::vector<std::string>;

// A story record far enough along for every key but the ones a case takes away.
json story() {
    json s;
    s["chapter"] = 8;
    s["corn_story"] = {{"node", "complete"}};
    json people = json::object();
    for (const char* id : {"lin", "copper", "awi", "post", "mei"})
        people[id] = {{"completed", true}, {"branch", ""}, {"facts", json::object()}};
    s["islanders"] = {{"people", people}};
    // Three of the six guests are marked as present, so the tests can tell a list that follows the
    // flags from one that names everybody.
    s["dinner"] = {{"phase", "done"},
                   {"guests",
                    {{"corn", true}, {"lin", true}, {"copper", false}, {"post", true}, {"mei", false}, {"awi", false}}},
                   {"fish", json::array()}};
    s["volume_two"] = {{"voyage", "ended"}, {"order", "two"}, {"goodbye", false}, {"npc_casts", 0}};
    return s;
}

// Colours are packed with red in the highest byte and alpha in the lowest.
eng::Image picture(int w, int h, uint32_t fill = 0x805a40ff) { return eng::Image(w, h, fill); }

TEST(DiaryPhotoRules, WhenEachKeyMayBePhotographed) {
    struct Row {
        const char* what;
        // Edits the row's own copy of the record in place. The last row swaps the whole record for
        // an array, so eligible() also has to cope with a record that is no object.
        std::function<void(json&)> change;
        std::string key;
        bool eligible;
    };
    // A chapter's photo opens once the story has moved past it: chapter 3 allows main_2 but not
    // main_3, and chapter 8 allows main_7. The number in the key must be written plainly, so
    // main_01 is not main_1. The trip's photo needs three things at once: chapter 8, a voyage that
    // has ended and an order no longer pending.
    const std::vector<Row> rows = {
        {"chapter 3 written: main_2", [](json& s) { s["chapter"] = 3; }, "main_2", true},
        {"chapter 3 written: main_3 not yet", [](json& s) { s["chapter"] = 3; }, "main_3", false},
        {"chapter 8: main_7", [](json&) {}, "main_7", true},
        {"chapter as a real", [](json& s) { s["chapter"] = 4.0; }, "main_3", true},
        {"main_0", [](json&) {}, "main_0", false},
        {"main_8", [](json&) {}, "main_8", false},
        {"main_01", [](json&) {}, "main_01", false},
        {"hero", [](json&) {}, "hero", false},
        {"corn before the end", [](json& s) { s["corn_story"]["node"] = "promise"; }, "corn", false},
        {"corn complete", [](json&) {}, "corn", true},
        {"mei unfinished", [](json& s) { s["islanders"]["people"]["mei"]["completed"] = false; }, "mei", false},
        {"awi finished", [](json&) {}, "awi", true},
        {"trip active", [](json& s) { s["volume_two"]["voyage"] = "active"; }, "volume_two", false},
        {"trip returning", [](json& s) { s["volume_two"]["voyage"] = "returning"; }, "volume_two", false},
        {"trip aborted", [](json& s) { s["volume_two"]["voyage"] = "aborted"; }, "volume_two", false},
        {"order pending", [](json& s) { s["volume_two"]["order"] = "pending"; }, "volume_two", false},
        {"order cancelled", [](json& s) { s["volume_two"]["order"] = "cancelled"; }, "volume_two", true},
        {"order one", [](json& s) { s["volume_two"]["order"] = "one"; }, "volume_two", true},
        {"volume two before chapter 8", [](json& s) { s["chapter"] = 7; }, "volume_two", false},
        {"no story at all", [](json& s) { s = json::array(); }, "main_1", false},
    };
    for (const Row& r : rows) {
        json s = story();
        r.change(s);
        EXPECT_EQ(Photos::eligible(s, r.key), r.eligible) << r.what;
    }
}

TEST(DiaryPhotoRules, WhoStandsInThePicture) {
    json s = story();
    EXPECT_EQ(Photos::participants(s, "main_4"), People{"copper"});
    EXPECT_EQ(Photos::participants(s, "main_3"), People{"lin"});
    EXPECT_EQ(Photos::participants(s, "post"), People{"post"});
    // The dinner lists its guests in table order, Old Corn and Lin always among them.
    EXPECT_EQ(Photos::participants(s, "main_7"), (People{"corn", "lin", "post"}));
    // With all six present the order is fixed by the rules and not by the record: nlohmann::json
    // sorts object keys, so walking the guests would start with awi and copper.
    for (const char* g : {"copper", "mei", "awi"}) s["dinner"]["guests"][g] = true;
    EXPECT_EQ(Photos::participants(s, "main_7"), (People{"corn", "lin", "copper", "post", "mei", "awi"}));
    // All the guest flags are still set from the step above, so this shows that the legacy phase
    // overrides them.
    s["dinner"]["phase"] = "legacy";
    EXPECT_EQ(Photos::participants(s, "main_7"), People{"corn"});
    EXPECT_EQ(Photos::context(s, "main_7").meal, "simple");
    // Alone on the trip Lin stands alone; a goodbye or one trial cast brings Old Corn.
    EXPECT_EQ(Photos::participants(s, "volume_two"), People{"lin"});
    s["volume_two"]["npc_casts"] = 1;
    EXPECT_EQ(Photos::participants(s, "volume_two"), (People{"corn", "lin"}));
    // The cast count goes back to 0 first, so that the goodbye alone has to bring Old Corn into
    // the picture.
    s["volume_two"]["npc_casts"] = 0;
    s["volume_two"]["goodbye"] = true;
    EXPECT_EQ(Photos::participants(s, "volume_two"), (People{"corn", "lin"}));
}

TEST(DiaryPhotoRules, SettingsMealsAndBranches) {
    json s = story();
    struct Row {
        std::string key, scene, meal;
    };
    for (const Row& r : std::vector<Row>{{"main_1", "harbor", ""},
                                         {"corn", "harbor", ""},
                                         {"main_2", "market", ""},
                                         {"main_3", "meal", "simple"},
                                         {"main_4", "workshop", ""},
                                         {"main_5", "letter", ""},
                                         {"main_6", "lighthouse", ""},
                                         {"main_7", "home_meal", "simple"},
                                         {"post", "post", ""},
                                         {"mei", "gallery", ""},
                                         {"awi", "nets", ""},
                                         {"volume_two", "voyage", ""}}) {
        const Photos::PhotoContext c = Photos::context(s, r.key);
        EXPECT_EQ(c.scene, r.scene) << r.key;
        EXPECT_EQ(c.meal, r.meal) << r.key;
        EXPECT_EQ(c.title, std::string(Photos::scene_title(r.scene))) << r.key;
        EXPECT_FALSE(c.title.empty()) << r.key;
    }
    // The dinner's meal follows the fish list: empty, as in the rows above, it was simple, and
    // with three entries it is fish. The entries are bare objects, so nothing inside them is
    // needed for that.
    s["dinner"]["fish"] = json::array({json::object(), json::object(), json::object()});
    EXPECT_EQ(Photos::context(s, "main_7").meal, "fish");
    // The first element is spelled out as a std::pair so that the type of the braced list can be
    // deduced; the other two follow it.
    for (auto [branch, meal] : {std::pair{"A", "soup"}, {"B", "split"}, {"C", "eggs"}}) {
        s["islanders"]["people"]["lin"]["branch"] = branch;
        EXPECT_EQ(Photos::context(s, "main_3").meal, meal);
        EXPECT_EQ(Photos::context(s, "main_3").branch, branch);
    }
    // Lin's promised next meal changes her own photo, not the chapter's.
    s["islanders"]["people"]["lin"]["facts"]["next_meal"] = true;
    EXPECT_EQ(Photos::context(s, "lin").meal, "soup");
    EXPECT_EQ(Photos::context(s, "main_3").meal, "eggs");
    s["islanders"]["people"]["mei"]["branch"] = "C";
    EXPECT_EQ(Photos::context(s, "mei").branch, "C");
}

TEST(DiaryPhotoRules, CaptionNamesPeopleAndDay) {
    EXPECT_EQ(Photos::caption({{"people", {"corn", "lin"}}, {"day", 12}}), "与老玉米、vu · 第12天");
    // The day may be stored as a real, and 3.0 must print as 3 with no decimals.
    EXPECT_EQ(Photos::caption({{"people", {"mei"}}, {"day", 3.0}}), "与梅婆 · 第3天");
}

TEST(DiaryPhotoRules, KeepStoresOrRefusesWhole) {
    json s = story();
    const eng::Image shot = picture(720, 480);
    // Refusals change nothing.
    struct Refusal {
        const char* what;
        std::string key;
        eng::Image photo;
        People people;
        int pose;
        std::string expected;
    };
    // Each row spoils one argument: the key, the picture, the pose, the people or the photo
    // expected to be there. Poses 1 and 2 are accepted further down, while 3 and -1 are out of
    // range. The people must match in order too, so lin before corn is refused although the same
    // three stand there.
    for (const Refusal& r : std::vector<Refusal>{
             {"not eligible", "main_8", shot, {"corn"}, 0, ""},
             {"no photo", "main_1", eng::Image(), {"corn"}, 0, ""},
             {"pose 3", "main_1", shot, {"corn"}, 3, ""},
             {"pose -1", "main_1", shot, {"corn"}, -1, ""},
             {"someone else stands", "main_1", shot, {"lin"}, 0, ""},
             {"a stored photo expected", "main_1", shot, {"corn"}, 0, "AAAA"},
             {"the guests in another order", "main_7", shot, {"lin", "corn", "post"}, 0, ""},
         }) {
        // The whole record is copied and compared, so a half-written entry or a leftover empty
        // container would show as well.
        json before = s;
        EXPECT_FALSE(Photos::keep_in(s, 5, r.key, r.photo, r.people, r.pose, r.expected)) << r.what;
        EXPECT_EQ(s, before) << r.what;
    }
    ASSERT_TRUE(Photos::keep_in(s, 5, "main_7", shot, {"corn", "lin", "post"}, 1, ""));
    const json rec = Photos::record(s, "main_7");
    EXPECT_EQ(rec["day"], 5);
    EXPECT_EQ(rec["pose"], 1);
    EXPECT_EQ(rec["scene"], "home_meal");
    EXPECT_EQ(rec["version"], 2);
    EXPECT_TRUE(Photos::valid(s["diary_photos"]));
    eng::Image back;
    ASSERT_TRUE(Photos::decode_image(rec["image"].get<std::string>(), back));
    EXPECT_EQ(back.width, 720);

    // Compare-and-set: an overlay opened before this photo cannot overwrite it; one that saw
    // it can retake it, and the retake replaces the record whole.
    const std::string first = rec["image"];
    EXPECT_FALSE(Photos::keep_in(s, 9, "main_7", picture(720, 480, 0x203040ff), {"corn", "lin", "post"}, 0, ""));
    EXPECT_EQ(Photos::record(s, "main_7")["image"], first);
    ASSERT_TRUE(Photos::keep_in(s, 9, "main_7", picture(720, 480, 0x203040ff), {"corn", "lin", "post"}, 2, first));
    EXPECT_EQ(Photos::record(s, "main_7")["day"], 9);
    EXPECT_EQ(Photos::record(s, "main_7")["pose"], 2);
    EXPECT_NE(Photos::record(s, "main_7")["image"], first);
}

TEST(DiaryPhotoRules, AnyCaptureSizeIsStoredAt720By480) {
    eng::Image wide(1440, 960);
    // Left half red, right half blue, at exactly twice the stored size. The border at x = 720
    // lands at 360, so the samples at 100 and 620 lie well inside their halves, taken from around
    // 200 and 1240 in the capture. The limits of 180 and 80 leave room around 208 and 32 because
    // JPEG is lossy.
    for (int y = 0; y < wide.height; ++y)
        for (int x = 0; x < wide.width; ++x) wide.set(x, y, x < 720 ? 0xd02020ff : 0x2020d0ff);
    eng::Image back;
    ASSERT_TRUE(Photos::decode_image(Photos::encode_image(wide), back));
    ASSERT_EQ(back.width, 720);
    ASSERT_EQ(back.height, 480);
    // The halves keep their colours (no wrap-around or shift in the filter).
    EXPECT_GT(back.at(100, 240)[0], 180);
    EXPECT_LT(back.at(100, 240)[2], 80);
    EXPECT_GT(back.at(620, 240)[2], 180);
}

std::string jpeg_bytes(int w, int h) {
    // Encodes directly and not through Photos::encode_image(), which would bring any picture to
    // 720 x 480 and so could not make one of the wrong size.
    const eng::Image img = picture(w, h);
    return eng::encode_jpeg(img, 88);
}

TEST(DiaryPhotoRules, HostileImagesNeverDecode) {
    const std::string good = jpeg_bytes(720, 480);
    eng::Image out;
    ASSERT_TRUE(Photos::decode_image(eng::base64_encode(good), out));
    // A header claiming a huge picture: refused before any buffer is made for it.
    std::string huge = good;
    // Looks for the JPEG frame header, the bytes FF C0. Two bytes of length and one of precision
    // follow, so height starts at offset 5 and width at offset 7, high byte first. At 65535 each
    // way and 4 bytes a pixel the buffer would need about 17 GB. The loop bound keeps offset 8
    // inside the string.
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (uint8_t(huge[i]) == 0xFF && uint8_t(huge[i + 1]) == 0xC0) {
            huge[i + 5] = char(0xFF), huge[i + 6] = char(0xFF);  // height 65535
            huge[i + 7] = char(0xFF), huge[i + 8] = char(0xFF);  // width 65535
            break;
        }
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"another size", eng::base64_encode(jpeg_bytes(721, 480))},
        {"a huge header", eng::base64_encode(huge)},
        {"cut in half", eng::base64_encode(good.substr(0, good.size() / 2))},
        {"not base64", std::string(400, '*')},
        {"padding inside", eng::base64_encode(good).insert(40, "=")},
        {"a PNG-ish blob", eng::base64_encode(std::string("\x89PNG\r\n\x1a\n") + std::string(200, 'x'))},
        {"too short", "QUJD"},
    };
    // The output still holds the good picture decoded at the start, so the first refusal also
    // proves that a failed decode empties it. A caller can never go on showing an older photo by
    // mistake.
    for (const auto& [what, text] : cases) {
        EXPECT_FALSE(Photos::decode_image(text, out)) << what;
        EXPECT_TRUE(out.empty()) << what;
    }
}

// Mutated photos, byte flips and cuts anywhere: decoding either gives a 720 x 480 picture or
// nothing, and never crashes (this suite runs under the sanitizers).
TEST(DiaryPhotoRules, MutatedPhotosDecodeOrRefuseSafely) {
    const std::string good = jpeg_bytes(720, 480);
    // The fixed seed gives the same 300 mutations on each run, so a failing round can be repeated.
    eng::Rng rng(47);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        const int flips = rng.randi_range(1, 12);
        for (int f = 0; f < flips; ++f) {
            const size_t at = size_t(rng.randi_range(0, int(bytes.size()) - 1));
            bytes[at] = char(rng.randi_range(0, 255));
        }
        // Every fifth round, 60 in all, is also cut to a random length of at least one byte, after
        // the flips. A cut photo may therefore have a damaged header as well.
        if (round % 5 == 0) bytes.resize(size_t(rng.randi_range(1, int(bytes.size()))));
        eng::Image out;
        const bool ok = Photos::decode_image(eng::base64_encode(bytes), out);
        if (ok) {
            EXPECT_EQ(out.width, 720);
            EXPECT_EQ(out.height, 480);
            EXPECT_EQ(out.pixels.size(), size_t(720) * 480 * 4);
        } else {
            EXPECT_TRUE(out.empty());
            ++refused;
        }
        // The validator reads the same text without failing either.
        (void)Photos::image_fits(eng::base64_encode(bytes));
    }
    // Guards the test itself: if no round were refused, the mutations would not be reaching
    // anything the decoder looks at.
    EXPECT_GT(refused, 0);
}

}  // namespace
