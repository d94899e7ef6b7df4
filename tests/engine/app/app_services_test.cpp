// The app, its renderer and its input map as services of the app's tree: a node reaches them
// through its tree only, and the map the app feeds is the one on its tree.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/app.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/render/renderer.h"

namespace {

using eng::App;
using eng::CommandLine;
using eng::InputMap;
using eng::Renderer;

TEST(AppServices, NodesReachTheAppThroughTheirTreeOnly) {
    App app(CommandLine({"--headless"}));
    app.tree().set_scene_now(std::make_unique<eng::Node>("Scene"));
    eng::Node* in_app = app.tree().current_scene()->add_child<eng::Node>("InApp");
    EXPECT_EQ(App::of(in_app), &app);
    EXPECT_EQ(App::of(&app.tree()), &app);
    EXPECT_NE(Renderer::of(in_app), nullptr);
    EXPECT_EQ(Renderer::of(in_app), &Renderer::install(app.tree()));
    EXPECT_NE(InputMap::of(in_app), nullptr);

    // A node out of any tree, or in a test's bare tree, has none of them.
    eng::SceneTree bare{true};
    bare.set_scene_now(std::make_unique<eng::Node>("Scene"));
    eng::Node* in_bare = bare.current_scene()->add_child<eng::Node>("InBare");
    auto loose = std::make_unique<eng::Node>("Loose");
    const eng::Node* nodes[] = {in_bare, loose.get(), nullptr};
    for (const eng::Node* n : nodes) {
        EXPECT_EQ(App::of(n), nullptr);
        EXPECT_EQ(Renderer::of(n), nullptr);
        EXPECT_EQ(InputMap::of(n), nullptr);
    }
}

TEST(AppServices, TheAppFeedsTheMapOnItsTree) {
    App app(CommandLine({"--headless"}));
    InputMap* map = InputMap::of(&app.tree());
    ASSERT_NE(map, nullptr);
    map->bind("ahead", 'W');
    app.inject_event(eng::InputEvent::key('W', true));
    EXPECT_TRUE(map->is_pressed("ahead"));
    app.inject_event(eng::InputEvent::key('W', false));
    EXPECT_FALSE(map->is_pressed("ahead"));
}

// An installed map follows its tree's frames: an edge shows in one frame, not for ever.
TEST(AppServices, AnInstalledMapFollowsItsTree) {
    eng::SceneTree tree{true};
    InputMap& map = InputMap::install(tree);
    EXPECT_EQ(&InputMap::install(tree, std::make_shared<InputMap>()), &map);
    map.press("ahead");
    tree.advance(eng::SceneTree::PHYSICS_DT * 1.01);
    EXPECT_TRUE(map.just_pressed("ahead"));
    tree.advance(eng::SceneTree::PHYSICS_DT * 1.01);
    EXPECT_FALSE(map.just_pressed("ahead"));
    EXPECT_TRUE(map.is_pressed("ahead"));
}

// Trees drawn in one context may share a renderer; each keeps the one it was given first.
TEST(AppServices, TreesShareARendererTheyAreGiven) {
    auto shared = std::make_shared<Renderer>();
    eng::SceneTree a{true}, b{true}, own{true};
    EXPECT_EQ(&Renderer::install(a, shared), shared.get());
    EXPECT_EQ(&Renderer::install(b, shared), shared.get());
    EXPECT_NE(&Renderer::install(own), shared.get());
    EXPECT_EQ(&Renderer::install(own, shared), Renderer::of(&own));
    EXPECT_NE(Renderer::of(&own), shared.get());
}

}  // namespace
