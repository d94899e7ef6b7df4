// The library as a service of the tree: each tree reaches the library installed on it, and
// nothing of one tree's library shows in another's.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/asset_library.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/render/image.h"

namespace {

using eng::AssetLibrary;

TEST(LibraryService, EachTreeReachesTheLibraryInstalledOnIt) {
    eng::SceneTree bare{true}, a{true}, b{true};
    auto shared = std::make_shared<AssetLibrary>();
    AssetLibrary& on_a = AssetLibrary::install(a, shared);
    AssetLibrary& on_b = AssetLibrary::install(b);
    EXPECT_EQ(&on_a, shared.get());
    EXPECT_NE(&on_b, shared.get());

    // A node finds its tree's library only while it is in that tree.
    auto loose = std::make_unique<eng::Node>("Loose");
    EXPECT_EQ(AssetLibrary::of(loose.get()), nullptr);
    EXPECT_EQ(AssetLibrary::of(&bare), nullptr);
    a.set_scene_now(std::make_unique<eng::Node>("Scene"));
    eng::Node* in_a = a.current_scene()->add_child<eng::Node>("InA");
    EXPECT_EQ(AssetLibrary::of(in_a), &on_a);
    EXPECT_EQ(AssetLibrary::of(&b), &on_b);

    // A second install keeps the library the tree has.
    EXPECT_EQ(&AssetLibrary::install(a), &on_a);
    EXPECT_EQ(&AssetLibrary::install(a, std::make_shared<AssetLibrary>()), &on_a);

    // What one library provides, the other does not.
    on_a.register_image("assets/ui/only_a.png", [] { return eng::Image(4, 4, 0xff0000ffu); });
    EXPECT_TRUE(on_a.has_provider("assets/ui/only_a.png"));
    EXPECT_FALSE(on_b.has_provider("assets/ui/only_a.png"));
    EXPECT_EQ(on_b.load_image("assets/ui/only_a.png"), nullptr);
}

// A library shared by two trees outlives the first of them.
TEST(LibraryService, ASharedLibraryOutlivesATreeItWasOn) {
    auto shared = std::make_shared<AssetLibrary>();
    shared->register_image("assets/ui/kept.png", [] { return eng::Image(2, 2, 0x00ff00ffu); });
    {
        eng::SceneTree first{true};
        AssetLibrary::install(first, shared);
    }
    eng::SceneTree second{true};
    AssetLibrary& lib = AssetLibrary::install(second, shared);
    auto img = lib.load_image("assets/ui/kept.png");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 2);
}

// A provider that draws asks the library for a running tree it is on: the first still there.
TEST(LibraryService, TheLibraryKnowsARunningTreeItIsOn) {
    auto shared = std::make_shared<AssetLibrary>();
    EXPECT_EQ(shared->tree(), nullptr);
    auto first = std::make_unique<eng::SceneTree>(true);
    auto second = std::make_unique<eng::SceneTree>(true);
    AssetLibrary::install(*first, shared);
    AssetLibrary::install(*second, shared);
    AssetLibrary::install(*first);  // reached again: still noted once
    EXPECT_EQ(shared->tree(), first.get());
    first.reset();
    EXPECT_EQ(shared->tree(), second.get());
    second.reset();
    EXPECT_EQ(shared->tree(), nullptr);
}

}  // namespace
