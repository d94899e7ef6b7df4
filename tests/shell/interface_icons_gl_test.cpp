// The interface's icon caches across windows: a window opened after another closed gets icons
// that draw in its own GL context, not the closed one's (those draw as blank squares).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/render/gl.h"
#include "shell/collection_icons.h"
#include "shell/sailing_ui_art.h"
#include "support/gl_context.h"

namespace game {
namespace {

TEST(InterfaceIcons, DrawInAWindowOpenedAfterAnotherClosed) {
    for (int round = 0; round < 2; ++round) {
        auto app = std::make_unique<eng::App>(eng::CommandLine({"--window", "64x64"}));
        if (!app->init().empty() || !app->has_gl() || !eng::gl_available()) LZ_NO_GL_CONTEXT();
        const std::pair<const char*, eng::TextureRef> icons[] = {
            {"sailing cast", SailingUiArt::icon("cast")},
            {"touch cast", SailingUiArt::mobile_icon("cast")},
            {"collection fish", CollectionIcons::icon("fish")},
        };
        for (const auto& [what, tex] : icons) {
            ASSERT_TRUE(tex) << what;
            EXPECT_TRUE(tex->valid()) << what << " in window " << round + 1;
        }
        // The same picture while the window lasts.
        EXPECT_EQ(SailingUiArt::icon("cast"), icons[0].second);
    }
}

}  // namespace
}  // namespace game
