/*
 * Exercises Node as an owning tree: lookup by path and glob, unique sibling names, child order,
 * metadata, and the lifecycle calls a node gets inside a SceneTree. Parents own their children, so
 * the raw pointers from add_child and adopt stay valid just as long as the node does, and WeakRef
 * is used where a test must outlive it. Some tests build loose nodes with no tree. The lifecycle
 * ones hang Probe nodes in a SceneTree and compare the journal they write with the exact expected
 * sequence.
 */
#include "engine/core/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.h"

namespace {

using eng::Node;
using eng::SceneTree;

// Records its lifecycle calls into a shared journal.
struct Probe : Node {
    // Borrowed. The vector must outlive the nodes, since leaving the tree still writes to it.
    std::vector<std::string>* log;
    Probe(std::string n, std::vector<std::string>* l) : Node(std::move(n)), log(l) {}
    void enter_tree() override { log->push_back("enter " + name()); }
    void ready() override { log->push_back("ready " + name()); }
    void exit_tree() override { log->push_back("exit " + name()); }
    void process(double) override { log->push_back("process " + name()); }
};

TEST(Node, PathsAndGlobLookup) {
    Node root("Top");
    Node* world = root.add_child<Node>("World");
    Node* boat = world->add_child<Node>("Boat");
    Node* deer = boat->add_child<Node>("Deer_01");
    deer->add_child<Node>("DeerFrontLegL");
    Node* leg = boat->add_child<Node>("Deer_02")->add_child<Node>("DeerBackLegR");

    EXPECT_EQ(root.get_node("World/Boat"), boat);
    // Steps up from Boat to World, then down again through Boat.
    EXPECT_EQ(boat->get_node("../Boat/Deer_01"), deer);
    // A leading slash starts at the topmost node, and the first segment names that node itself.
    EXPECT_EQ(deer->get_node("/Top/World"), world);
    EXPECT_EQ(root.get_node("World/Nope"), nullptr);
    EXPECT_EQ(root.get_node(""), &root);

    EXPECT_EQ(root.find_child("Deer*Leg*")->name(), "DeerFrontLegL");
    EXPECT_EQ(root.find_child("Deer*Back*"), leg);
    EXPECT_EQ(root.find_child("Boat", false), nullptr);  // not a direct child
    // Deer_01, DeerFrontLegL, Deer_02 and DeerBackLegR: the search goes on below a node that
    // already matched.
    EXPECT_EQ(root.find_children("Deer*").size(), 4u);
    EXPECT_EQ(leg->path(), "/Top/World/Boat/Deer_02/DeerBackLegR");
    // Depth-first: the match inside the earlier sibling comes before a later shallow one.
    root.add_child<Node>("DeerShallowLeg");
    EXPECT_EQ(root.find_child("Deer*Leg*")->name(), "DeerFrontLegL");
    EXPECT_EQ(root.find_children("Deer*Leg*").front()->name(), "DeerFrontLegL");
}

TEST(Node, GlobMatching) {
    // A pattern must cover the whole text: "a*c" fails on "abcd" because of the trailing d. A star
    // may match nothing, and in "a*b*c" the stars have to stretch over the extra "_b_".
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"*", "", true},      {"a*c", "abbbc", true},     {"a*c", "abcd", false},
        {"?at", "cat", true}, {"?at", "at", false},       {"*Leg*", "DeerLegL", true},
        {"**x", "x", true},   {"a*b*c", "a_b_b_c", true}, {"钓*", "钓鱼竿", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

TEST(Node, SiblingNamesStayUnique) {
    Node root;
    Node* a = root.add_child<Node>("Fish");
    Node* b = root.add_child<Node>("Fish");
    Node* c = root.add_child<Node>("Fish2");
    EXPECT_EQ(a->name(), "Fish");
    EXPECT_EQ(b->name(), "Fish2");
    // The name asked for was already taken by the one generated for b, so the number moves on to
    // 3.
    EXPECT_EQ(c->name(), "Fish3");
    // Renaming obeys the same rule as adding: a still holds "Fish", so b can't have it.
    b->set_name("Fish");
    EXPECT_NE(b->name(), "Fish");
}

TEST(Node, MoveAndRemoveKeepOrder) {
    Node root;
    Node* a = root.add_child<Node>("A");
    Node* b = root.add_child<Node>("B");
    Node* c = root.add_child<Node>("C");
    // The order becomes C, A, B, which puts A at index 1.
    root.move_child(c, 0);
    EXPECT_EQ(root.child(0), c);
    EXPECT_EQ(a->get_index(), 1);
    // A negative index counts from the end, so -1 makes C the last child again.
    root.move_child(c, -1);
    EXPECT_EQ(root.child(2), c);
    // Removal hands ownership to the caller. Keeping it in taken is what lets b be used in the
    // checks below.
    auto taken = root.remove_child(b);
    ASSERT_EQ(taken.get(), b);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(root.child_count(), 2u);
    EXPECT_EQ(root.remove_child(b), nullptr);  // no longer a child
}

TEST(Node, LifecycleOrderInsideTheTree) {
    std::vector<std::string> log;
    SceneTree tree;
    std::vector<std::string> added;
    tree.node_added.connect([&](Node* n) { added.push_back(n->name()); });
    auto scene = std::make_unique<Probe>("Scene", &log);
    scene->adopt(std::make_unique<Probe>("A", &log))->adopt(std::make_unique<Probe>("A1", &log));
    scene->adopt(std::make_unique<Probe>("B", &log));
    // The scene was put together outside the tree, so the journal is still empty up to here and
    // this one call produces every entry.
    tree.set_scene_now(std::move(scene));
    // Entering runs from parent to child, while ready waits for a node's children: A1 comes before
    // A, and Scene is last.
    EXPECT_EQ(log, (std::vector<std::string>{"enter Scene", "enter A", "enter A1", "enter B",
                                             "ready A1", "ready A", "ready B", "ready Scene"}));
    EXPECT_EQ(added, (std::vector<std::string>{"Scene", "A", "A1", "B"}));
    log.clear();
    tree.set_scene_now(nullptr);
    // The exact reverse of the entering order, so a node leaves while its parent is still in the
    // tree.
    EXPECT_EQ(log, (std::vector<std::string>{"exit B", "exit A1", "exit A", "exit Scene"}));
}

TEST(Node, QueueFreeWaitsForTheEndOfTheFrame) {
    std::vector<std::string> log;  // outlives the tree, whose nodes write to it
    SceneTree tree;
    auto* scene = tree.root()->adopt(std::make_unique<Probe>("Scene", &log));
    auto* doomed = scene->adopt(std::make_unique<Probe>("Doomed", &log));
    eng::WeakRef<Probe> ref(doomed);
    doomed->queue_free();
    doomed->queue_free();  // twice is harmless
    EXPECT_TRUE(ref);
    // Drops the enter and ready entries, leaving just what the frame itself writes.
    log.clear();
    tree.run_process(0.016);
    // A queued node no longer processes, but still exists until the frame ends.
    EXPECT_EQ(log, (std::vector<std::string>{"process Scene"}));
    EXPECT_EQ(ref.get(), doomed);
    tree.end_frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene->child_count(), 0u);
    EXPECT_EQ(log.back(), "exit Doomed");
}

TEST(Node, WeakRefGoesNullWhenAParentIsDestroyed) {
    auto root = std::make_unique<Node>("R");
    Node* leaf = root->add_child<Node>("Mid")->add_child<Node>("Leaf");
    eng::WeakRef<Node> ref = leaf;
    EXPECT_EQ(ref.get(), leaf);
    // Leaf sits two levels down, so its reference has to be cleared by the destruction of the
    // whole subtree.
    root.reset();
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(Node, MetaMissingFlagReadsFalse) {
    Node n;
    EXPECT_FALSE(n.meta_flag("used"));
    // Reading the missing flag above must not have created the key.
    EXPECT_FALSE(n.has_meta("used"));
    n.set_meta("used", true);
    n.set_meta("count", 3);
    n.set_meta("zero", 0.0);
    n.set_meta("label", std::string("鱼"));
    EXPECT_TRUE(n.meta_flag("used"));
    // Numbers count as flags by being non-zero: 3 reads true and 0.0 reads false.
    EXPECT_TRUE(n.meta_flag("count"));
    EXPECT_FALSE(n.meta_flag("zero"));
    EXPECT_EQ(n.get_meta_as<int>("count"), 3);
    EXPECT_EQ(n.get_meta_as<int>("label", -1), -1);  // wrong type gives the fallback
    EXPECT_EQ(n.get_meta_as<std::string>("label"), "鱼");
    n.remove_meta("used");
    EXPECT_FALSE(n.meta_flag("used"));
}

}  // namespace
