/*
 * Checks which diary photo stores are accepted, using grey JPEGs compressed on the spot. One
 * shared 720 x 480 picture goes into a complete record, and the tests damage copies of the
 * picture, the record or the store before handing them to Photos::valid for a whole store or
 * Photos::image_fits for a single image. Later cases push the frame header deep into the file or
 * cut the file short, which pins down how far the size has to be looked for and that the picture
 * body isn't needed.
 */
#include "volume_two/diary_photos.h"

#include <turbojpeg.h>

#include <algorithm>
#include <vector>

#include "../world/mutation_cases.h"
#include "engine/core/crypto.h"
#include "engine/render/image.h"

namespace {

using namespace record_test;
namespace Photos = game::DiaryPhotos;

// A grey JPEG of the given size, as the diary stores it.
std::string jpeg_base64(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height, 128);
    tjhandle h = tjInitCompress();
    // Null with a size of 0 makes TurboJPEG allocate the output, so it is released with tjFree,
    // and only after the bytes have been copied into the string.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means packed rows, here width bytes each because grey has one channel. If
    // compression fails the text comes out empty, and the cases that expect an accepted photo then
    // fail.
    int rc =
        tjCompress2(h, pixels.data(), width, 0, height, TJPF_GRAY, &out, &size, TJSAMP_GRAY, 88, 0);
    std::string bytes = rc == 0 ? std::string(reinterpret_cast<char*>(out), size) : "";
    tjFree(out);
    tjDestroy(h);
    return eng::base64_encode(bytes);
}

// Compressed on first use and shared by reference from then on, so a test must copy it before
// changing a character.
const std::string& photo() {
    static const std::string image = jpeg_base64(720, 480);
    return image;
}

json record() {
    return {{"day", 12}, {"people", {"corn", "lin"}}, {"image", photo()},
            {"pose", 1}, {"scene", "harbor"},         {"version", 2}};
}

TEST(DiaryPhotos, RulesOfTheStore) {
    // Three records under three kinds of key. Most rows touch only "lin", so a refusal also shows
    // that one bad record refuses the store although its neighbours are unchanged.
    json base = {{"main_1", record()}, {"lin", record()}, {"volume_two", record()}};
    check_cases(
        base,
        {
            {"empty store", [](json& v) { v = json::object(); }, true},
            {"a list", [](json& v) { v = json::array(); }, false},
            {"older record",
             [](json& v) {
                 // A record without these three keys must still load, while a key that is present
                 // must hold a permitted value: version 1 is refused below.
                 for (const char* k : {"pose", "scene", "version"}) v["lin"].erase(k);
             },
             true},
            {"pose 2.0", set("lin/pose", 2.0), true},
            {"pose 3", set("lin/pose", 3), false},
            {"pose 1.5", set("lin/pose", 1.5), false},
            {"version 1", set("lin/version", 1), false},
            {"unknown scene", set("lin/scene", "beach"), false},
            {"day -1", set("lin/day", -1), false},
            {"day at the bound", set("lin/day", 9999999), true},
            {"day huge", set("lin/day", 1e300), false},
            {"day missing", [](json& v) { v["lin"].erase("day"); }, false},
            {"no people", set("lin/people", json::array()), false},
            {"seven people",
             set("lin/people", {"corn", "lin", "copper", "post", "mei", "awi", "corn"}), false},
            {"person twice", set("lin/people", {"corn", "corn"}), false},
            {"unknown person", set("lin/people/0", "hero"), false},
            {"image of 31 characters", set("lin/image", std::string(31, 'A')), false},
            {"image not base64", set("lin/image", std::string(64, '*')), false},
            {"broken character far past the header",
             [](json& v) {
                 // Eight characters from the end, so a check that stops once it has the picture
                 // size would miss it.
                 std::string image = photo();
                 image[image.size() - 8] = '*';
                 v["lin"]["image"] = image;
             },
             false},
            {"padding in the middle",
             [](json& v) {
                 std::string image = photo();
                 image[image.size() / 2] = '=';
                 v["lin"]["image"] = image;
             },
             false},
            {"line breaks in the text",
             [](json& v) {
                 std::string image = photo();
                 // Whitespace inside the text is tolerated, unlike the other foreign characters.
                 image.insert(76, "\n");
                 v["lin"]["image"] = image;
             },
             true},
            {"image not a JPEG", set("lin/image", eng::base64_encode(std::string(300, 'x'))),
             false},
            {"JPEG of 721 x 480", set("lin/image", jpeg_base64(721, 480)), false},
            {"JPEG of 720 x 481", set("lin/image", jpeg_base64(720, 481)), false},
            {"image beyond 300000", set("lin/image", photo() + std::string(300001, 'A')), false},
            {"key main_0", set("main_0", record()), false},
            {"key main_8", set("main_8", record()), false},
            {"key main_01", set("main_01", record()), false},
            {"unknown key", set("hero", record()), false},
            {"record not an object", set("corn", "photo"), false},
        },
        Photos::valid);
}

TEST(DiaryPhotos, FullStoreOfFourteen) {
    json store = json::object();
    // Equal keys would collapse into one member of the object, so the size of 14 below also proves
    // that KEYS holds 14 different names.
    for (std::string_view key : Photos::KEYS) store[std::string(key)] = record();
    EXPECT_EQ(store.size(), 14u);
    EXPECT_TRUE(Photos::valid(store));
}

TEST(DiaryPhotos, AnyCharacterOutsideBase64IsRefusedWherever) {
    // Each foreign character at each place of a 16-character block, far past the header.
    const std::string stray[] = {"*", "-", "_", "=", std::string(1, '\0'), "\x80", "\xff", "\xc3"};
    // Seventeen neighbouring positions touch every offset within a 16-character block, however the
    // block is aligned. They end at least 23 characters before the end of the text, so "=" is
    // misplaced there too.
    const size_t from = photo().size() - 40;
    for (const std::string& c : stray) {
        for (size_t at = from; at < from + 17; ++at) {
            std::string image = photo();
            image[at] = c[0];
            EXPECT_FALSE(Photos::image_fits(image)) << int(c[0]) << " at " << at;
        }
    }
    std::string spaced = photo();
    // The step 997 is odd, so the position alternates between odd and even: a space at 1, a CR LF
    // pair at 998, a space at 1995. The last few characters are left alone.
    for (size_t at = 1; at + 4 < spaced.size(); at += 997) spaced.insert(at, at % 2 ? " " : "\r\n");
    EXPECT_TRUE(Photos::image_fits(spaced));
}

// A JPEG with comment segments of `filler` bytes in all between its start and its frame
// header, as a camera's or an editor's metadata puts it there.
std::string late_header(const std::string& base64_jpeg, size_t filler) {
    // The text must decode to at least two bytes. An undecodable one becomes an empty string, and
    // the insert at offset 2 then throws.
    std::string bytes = eng::base64_decode(base64_jpeg).value_or("");
    std::string segments;
    while (filler > 0) {
        // A segment's length field has 16 bits, so long filler is split: 210000 becomes three
        // segments of 60000 and one of 30000.
        const size_t n = std::min<size_t>(filler, 60000);
        segments += "\xFF\xFE";
        // The length is big-endian and counts its own two bytes but not the marker. For n = 60000
        // it is 60002, written as EA 62.
        segments += char((n + 2) >> 8);
        segments += char((n + 2) & 0xFF);
        segments += std::string(n, 'm');
        filler -= n;
    }
    // Offset 2 is just behind the start-of-image marker, which has to stay first.
    return eng::base64_encode(bytes.insert(2, segments));
}

// Each distance is tried with a fitting and an oversized photo, so neither accepting nor refusing
// every late header would pass. The largest filler is about 280000 base64 characters, which still
// leaves room below 300000 for the small grey photo. In the last check the filler ends at byte
// 5006, so the cut at 5100 keeps 94 bytes of the photo's own segments.
TEST(DiaryPhotos, AHeaderFarIntoTheFileIsStillRead) {
    // Past the first look (3 KB), past the second (24 KB), and past the third (192 KB).
    for (size_t filler : {200u, 3500u, 30000u, 210000u}) {
        EXPECT_TRUE(Photos::image_fits(late_header(photo(), filler))) << filler;
        EXPECT_FALSE(Photos::image_fits(late_header(jpeg_base64(721, 480), filler))) << filler;
        json store = {{"lin", record()}};
        store["lin"]["image"] = late_header(photo(), filler);
        EXPECT_TRUE(Photos::valid(store)) << filler;
        eng::Image shown;
        EXPECT_TRUE(Photos::decode_image(store["lin"]["image"].get<std::string>(), shown));
    }
    // Nothing but metadata: no size anywhere.
    EXPECT_FALSE(Photos::image_fits(eng::base64_encode(
        eng::base64_decode(late_header(photo(), 5000)).value_or("").substr(0, 5100))));
}

TEST(DiaryPhotos, OnlyTheHeaderIsRead) {
    // A JPEG cut short after its header still has the right size: the body is never decoded.
    std::optional<std::string> bytes = eng::base64_decode(photo());
    ASSERT_TRUE(bytes.has_value());
    std::string cut = bytes->substr(0, bytes->size() / 2);
    EXPECT_TRUE(Photos::image_fits(eng::base64_encode(cut)));
}

}  // namespace
