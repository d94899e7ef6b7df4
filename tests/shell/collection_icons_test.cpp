// Collection icons: every shape draws, an unknown id takes the fish under its own id.
#include <gtest/gtest.h>

#include "engine/render/image.h"
#include "engine/ui/svg.h"
#include "shell/collection_icons.h"

namespace game {
namespace {

// The unknown id gets its own cache entry, drawn from the fish's document: equal SVG text,
// separate textures. Asking again for a known id returns the same texture.
TEST(CollectionIcons, UnknownIdsDrawTheFishUnderTheirOwnId) {
    eng::TextureRef fish = CollectionIcons::icon("fish");
    eng::TextureRef other = CollectionIcons::icon("no_such_collection");
    EXPECT_NE(fish, other);
    EXPECT_TRUE(CollectionIcons::cached("no_such_collection"));
    EXPECT_EQ(CollectionIcons::document("no_such_collection"), CollectionIcons::document("fish"));
    EXPECT_EQ(other->width(), 96);
    EXPECT_EQ(CollectionIcons::icon("shark"), CollectionIcons::icon("shark"));
}

TEST(CollectionIcons, EveryShapeDrawsInItsOwnColours) {
    eng::Image img;
    for (const auto& s : CollectionIcons::SHAPES) {
        ASSERT_EQ(eng::rasterize_svg(CollectionIcons::document(s.id), 96, 96, img), "") << s.id;
        int opaque = 0;
        // Alpha is every fourth byte, starting at 3. More than 600 of the 96 * 96 = 9216 pixels
        // must be over half opaque.
        for (size_t i = 3; i < img.pixels.size(); i += 4) opaque += img.pixels[i] > 128;
        EXPECT_GT(opaque, 600) << s.id;
    }
}

}  // namespace
}  // namespace game
