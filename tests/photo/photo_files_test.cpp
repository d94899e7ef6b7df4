// Capture file names and the album's listing: names that sort by time, the folder on a
// machine without a pictures folder, and an album that shows only real pictures, newest first.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/all.h"
#include "photo/photo_album.h"
#include "photo/photo_camera.h"

using game::PhotoAlbum;
using game::PhotoCamera;

namespace {

// Empties the folder first, so files from an earlier run cannot enter a listing and symlink() does
// not fail on a name that already exists.
std::string fresh_dir(const char* leaf) {
    const std::string d = eng::files::join(eng::files::data_dir(), leaf);
    std::filesystem::remove_all(d);
    eng::files::make_dirs(d);
    return d;
}

// write_atomic returns an error text, empty on success. ASSERT in a helper leaves only the helper,
// so the calling test is marked failed but runs on.
void write(const std::string& path, const std::string& data) {
    ASSERT_EQ(eng::files::write_atomic(path, data), "");
}

// A picture of one flat colour; the tests tell pictures apart by their size, not their content.
std::string png_of(int w, int h) {
    std::string out;
    EXPECT_EQ(eng::encode_png(eng::Image(w, h, 0x204060ff), out), "");
    return out;
}

}  // namespace

TEST(PhotoFiles, CaptureNamesCarryDateTimeAndMilliseconds) {
    eng::DateTime d;
    d.year = 2025, d.month = 7, d.day = 14, d.hour = 9, d.minute = 5, d.second = 33;
    // The time is written with '-' because ':' is not allowed in file names on some systems. The
    // last number is not padded: 7 gives "_7", so names from the same second do not sort correctly
    // as plain text.
    EXPECT_EQ(PhotoCamera::capture_name(d, 81234, ".png"), "澪舟_2025-07-14T09-05-33_81234.png");
    EXPECT_EQ(PhotoCamera::capture_name(d, 7, ".avi"), "澪舟_2025-07-14T09-05-33_7.avi");

    const std::string data = fresh_dir("photo-dirs");
    const std::string pictures = eng::files::join(data, "Pictures");
    // Without a pictures folder (and on phones) captures go to the data folder.
    EXPECT_EQ(PhotoCamera::choose_directory(pictures, data, false), data + "/captures");
    // The same call is repeated with only the folder's existence changed, which shows that the
    // choice depends on what is on disk.
    eng::files::make_dirs(pictures);
    EXPECT_EQ(PhotoCamera::choose_directory(pictures, data, false), pictures + "/澪舟");
    EXPECT_EQ(PhotoCamera::choose_directory(pictures, data, true), data + "/captures");

    PhotoCamera camera;
    camera.directory = data + "/captures";
    // The name carries the current time, so only its fixed parts can be checked: folder, prefix
    // and extension.
    const std::string path = camera.path_for(".png");
    EXPECT_EQ(path.rfind(data + "/captures/澪舟_", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".png");
    EXPECT_EQ(path.find(':'), std::string::npos);
}

TEST(PhotoFiles, AlbumListsRegularPicturesNewestFirst) {
    const std::string dir = fresh_dir("photo-album");
    // Every file gets the same valid PNG bytes, so the .avi and .txt files can only be left out
    // because of their names.
    const std::string png = png_of(8, 4);
    for (const char* name : {"澪舟_2025-07-14T09-05-33_9999.png", "澪舟_2025-07-14T09-05-33_81234.png",
                             "澪舟_2025-07-14T09-05-34_100.PNG", "澪舟_2025-07-13T23-59-59_5.png",
                             "澪舟_2025-07-14T09-05-35_1.avi", "notes.txt"})
        write(eng::files::join(dir, name), png);
    // A folder and a link named like pictures are not pictures of this folder.
    eng::files::make_dirs(eng::files::join(dir, "澪舟_2025-07-15T00-00-00_1.png"));
    // The link leads to a valid picture in another folder. Its name has the latest date, so if it
    // were listed it would come first.
    const std::string outside = eng::files::join(fresh_dir("photo-outside"), "secret.png");
    write(outside, png);
    ASSERT_EQ(::symlink(outside.c_str(), eng::files::join(dir, "澪舟_2025-07-16T00-00-00_1.png").c_str()), 0);

    // The last number is compared by value: as text "9999" sorts above "81234", which would swap
    // the two pictures of the same second. The extension matches in either case.
    const std::vector<std::string> want = {
        "澪舟_2025-07-14T09-05-34_100.PNG",
        "澪舟_2025-07-14T09-05-33_81234.png",  // same second: 81234 ms after 9999 ms
        "澪舟_2025-07-14T09-05-33_9999.png",
        "澪舟_2025-07-13T23-59-59_5.png",
    };
    EXPECT_EQ(PhotoAlbum::list_pictures(dir), want);
    EXPECT_TRUE(PhotoAlbum::list_pictures(eng::files::join(dir, "missing")).empty());
}

TEST(PhotoFiles, AlbumStepsAndMarksUnreadablePictures) {
    const std::string dir = fresh_dir("photo-album-steps");
    // The readable pictures differ in width, 16 and 32, so the texture's width tells which one is
    // on show.
    write(eng::files::join(dir, "澪舟_2025-01-01T00-00-01_1.png"), png_of(16, 9));
    write(eng::files::join(dir, "澪舟_2025-01-01T00-00-02_2.png"), "not a picture");
    write(eng::files::join(dir, "澪舟_2025-01-01T00-00-03_3.png"), png_of(32, 18));
    PhotoAlbum album;
    // Opening starts at the newest picture, the one 32 wide, so there is nothing before it.
    album.open(dir);
    EXPECT_EQ(album.caption->text(), "海上相册 · 1 / 3");
    EXPECT_TRUE(album.previous->disabled());
    EXPECT_FALSE(album.next->disabled());
    ASSERT_TRUE(album.preview->texture());
    EXPECT_EQ(album.preview->texture()->width(), 32);
    album.move(1);
    // An unreadable file keeps its place in the count and can be stepped past; its preview is
    // cleared so that the picture before it does not stay under the wrong caption.
    EXPECT_EQ(album.caption->text(), "海上相册 · 2 / 3 · 这张照片暂时无法读取");
    EXPECT_FALSE(album.preview->texture());
    // Steps are limited to the list: five on from the second of three stops at the third.
    album.move(5);
    EXPECT_EQ(album.caption->text(), "海上相册 · 3 / 3");
    EXPECT_TRUE(album.next->disabled());
    EXPECT_FALSE(album.previous->disabled());

    PhotoAlbum empty;
    empty.open(fresh_dir("photo-album-empty"));
    EXPECT_EQ(empty.caption->text(), "海上相册 · 点「截图」留下第一张照片");
    EXPECT_TRUE(empty.previous->disabled());
    EXPECT_TRUE(empty.next->disabled());
}

TEST(PhotoFiles, PicturesTooLargeAreRefusedBeforeDecoding) {
    const std::string dir = fresh_dir("photo-album-large");
    // A valid header that promises 100000 × 100000 pixels in a few bytes.
    std::string huge = png_of(4, 4);
    // A PNG stores width at byte 16 and height at byte 20, each as four bytes with the highest
    // first. 100000 is 0x000186A0, so the loop writes 00 01 86 A0 in both places.
    const uint32_t side = 100000;
    for (int at : {16, 20})
        for (int i = 0; i < 4; ++i) huge[size_t(at + i)] = char((side >> (24 - 8 * i)) & 0xFF);
    write(eng::files::join(dir, "huge.png"), huge);
    eng::Image img;
    // A non-empty result is the error text. At four bytes a pixel this picture would need 40 GB,
    // so the size has to be judged from the header.
    EXPECT_NE(PhotoAlbum::load_picture(eng::files::join(dir, "huge.png"), img), "");
    EXPECT_TRUE(img.empty());
    write(eng::files::join(dir, "fine.png"), png_of(5, 3));
    EXPECT_EQ(PhotoAlbum::load_picture(eng::files::join(dir, "fine.png"), img), "");
    EXPECT_EQ(img.width, 5);
    // A link is not followed.
    ASSERT_EQ(::symlink(eng::files::join(dir, "fine.png").c_str(), eng::files::join(dir, "link.png").c_str()), 0);
    // The target was loaded successfully just above, so the refusal can only come from the link
    // itself.
    EXPECT_NE(PhotoAlbum::load_picture(eng::files::join(dir, "link.png"), img), "");
}
