/*
 * Drives a SceneTree frame by frame and checks which nodes it calls, in what order, and when
 * queued work takes effect. advance() runs a whole frame: the physics steps that are due, one
 * process pass, then the end-of-frame work, where scene changes happen. Where the moment matters,
 * run_process() and end_frame() are called apart. Input takes its own path, through
 * dispatch_input() and then dispatch_unhandled() with the same event, whose handled flag carries
 * over from one to the other. Small Node subclasses count their callbacks or write them to a
 * shared vector, and the tests compare those.
 */
#include "engine/core/scene_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Node;
using eng::SceneTree;
using PM = Node::ProcessMode;

struct Counter : Node {
    int frames = 0, steps = 0;
    // Optional and borrowed. While it is null the node just counts.
    std::vector<std::string>* order = nullptr;
    explicit Counter(std::string n = "Counter") : Node(std::move(n)) {}
    void process(double) override {
        ++frames;
        if (order) order->push_back(name());
    }
    void physics_process(double) override { ++steps; }
};

// A child's own mode wins over its parent's: PAUSABLE under ALWAYS stops on pause, and ALWAYS
// under PAUSABLE runs on. When neither sets a mode, the child stops on pause.
TEST(SceneTree, PauseModesFollowTheNearestExplicitAncestor) {
    struct Case {
        PM parent;
        PM child;
        bool paused;
        bool runs;
    } cases[] = {
        {PM::INHERIT, PM::INHERIT, false, true}, {PM::INHERIT, PM::INHERIT, true, false},
        {PM::ALWAYS, PM::INHERIT, true, true},   {PM::ALWAYS, PM::PAUSABLE, true, false},
        {PM::PAUSABLE, PM::ALWAYS, true, true},  {PM::PAUSABLE, PM::INHERIT, false, true},
        {PM::INHERIT, PM::ALWAYS, true, true},
    };
    for (const auto& c : cases) {
        SceneTree tree;
        auto* parent = tree.root()->add_child<Node>("Parent");
        parent->set_process_mode(c.parent);
        auto* child = parent->add_child<Counter>();
        child->set_process_mode(c.child);
        tree.paused = c.paused;
        // One step's worth of time gives a running child exactly one frame and one step, and a
        // paused one neither, so comparing with 1 settles both cases.
        tree.advance(SceneTree::PHYSICS_DT);
        EXPECT_EQ(child->frames == 1, c.runs)
            << int(c.parent) << "/" << int(c.child) << " paused " << c.paused;
        EXPECT_EQ(child->steps == 1, c.runs);
    }
}

TEST(SceneTree, FixedStepCatchesUpWithinTheCap) {
    SceneTree tree;
    auto* c = tree.root()->add_child<Counter>();
    // The rows share one tree and depend on their order, because unused time carries over. Two
    // halves of 1/120 make one step of 1/60. The full second would be 60 steps without the cap,
    // and the single step in the last row shows that the rest was thrown away and not kept as
    // debt.
    struct Case {
        double dt;
        int steps;
    } cases[] = {
        {1.0 / 120.0, 0},  // half a step: carried over
        {1.0 / 120.0, 1},  // completes it
        {3.0 / 60.0, 3},
        {1.0, SceneTree::MAX_PHYSICS_STEPS},  // a long stall is capped, the lag dropped
        {1.0 / 60.0, 1},
    };
    for (const auto& k : cases) {
        int before = c->steps;
        // A tiny bias keeps float sums from landing just short of a step.
        int steps = tree.advance(k.dt + 1e-9);
        EXPECT_EQ(steps, k.steps) << k.dt;
        EXPECT_EQ(c->steps - before, k.steps);
    }
    // One for each of the five rows, including the one that ran no step.
    EXPECT_EQ(c->frames, 5);  // processing runs once per frame regardless of steps
    EXPECT_EQ(tree.frame(), 5u);
}

// What the renderer keeps its walk of views and cameras by.
TEST(SceneTree, StructureVersionChangesWithTheShapeOnly) {
    SceneTree tree, other;
    // Two trees must not share a version, or a cache keyed by the number alone could take one tree
    // for the other.
    EXPECT_NE(tree.structure_version(), other.structure_version());
    auto* a = tree.root()->add_child<Counter>("a");
    auto* b = tree.root()->add_child<Counter>("b");
    uint64_t v = tree.structure_version();
    tree.advance(0.0);
    a->set_name("renamed");
    // Neither running a frame nor renaming a node counts as a change of shape.
    EXPECT_EQ(tree.structure_version(), v);
    tree.root()->move_child(b, 0);
    EXPECT_NE(tree.structure_version(), v);
    // Taken afresh after each change, so that each check proves one kind of edit: moving, adding,
    // then removing.
    v = tree.structure_version();
    auto* c = a->add_child<Counter>("c");
    EXPECT_NE(tree.structure_version(), v);
    v = tree.structure_version();
    a->remove_child(c);
    EXPECT_NE(tree.structure_version(), v);
}

TEST(SceneTree, PriorityOrdersProcessingThenTreeOrder) {
    std::vector<std::string> order;
    SceneTree tree;
    for (auto [name, prio] : {std::pair{"a", 0}, {"b", -5}, {"c", 0}, {"d", 10}, {"e", -5}}) {
        auto* n = tree.root()->add_child<Counter>(name);
        n->order = &order;
        n->set_process_priority(prio);
    }
    tree.advance(0.0);
    // Lower numbers go first: b and e at -5, then a and c at 0, then d at 10. Equal priorities
    // keep the order in which the nodes stand in the tree.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "e", "a", "c", "d"}));
}

// Plain nodes leave the walk after their first step; nodes with a step of their own keep it,
// each in the walk it overrides, in priority order, through later additions and toggles.
struct FrameOnly : Node {
    int frames = 0;
    using Node::Node;
    // Overrides the frame walk and not the physics one, so it must survive in the first even
    // though it has no step in the second.
    void process(double) override { ++frames; }
};

TEST(SceneTree, OnlyNodesWithAStepOfTheirOwnKeepBeingWalked) {
    std::vector<std::string> order;
    SceneTree tree;
    Node* plain = tree.root()->add_child<Node>("plain");
    auto* late = plain->add_child<Counter>("late");
    auto* early = tree.root()->add_child<Counter>("early");
    auto* frame_only = plain->add_child<FrameOnly>("frame_only");
    late->order = early->order = &order;
    early->set_process_priority(-1);
    // Read before the first frame, since that is when the plain node leaves the walk.
    const uint64_t shape = tree.structure_version();
    for (int i = 0; i < 3; ++i) tree.advance(SceneTree::PHYSICS_DT);
    EXPECT_EQ(tree.structure_version(), shape) << "dropping a plain node is no change of shape";
    EXPECT_EQ(early->frames, 3);
    EXPECT_EQ(late->steps, 3);
    EXPECT_EQ(frame_only->frames, 3);
    // early was added after late, but its priority of -1 puts it first in each frame. late is
    // still reached although its parent, plain, is no longer walked.
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late", "early", "late", "early", "late"}));
    // Added after the drop, toggled off and on again.
    auto* added = plain->add_child<Counter>("added");
    // Switches off the frame call alone; physics steps go on. Over the next two frames late
    // therefore gains one frame (3 to 4) and two steps (3 to 5).
    late->set_process(false);
    tree.advance(SceneTree::PHYSICS_DT);
    late->set_process(true);
    tree.advance(SceneTree::PHYSICS_DT);
    // Both frames since it was added, so a node that arrives after the drop still finds its way
    // into both walks.
    EXPECT_EQ(added->frames, 2);
    EXPECT_EQ(added->steps, 2);
    EXPECT_EQ(late->frames, 4);
    EXPECT_EQ(late->steps, 5);
    EXPECT_EQ(frame_only->frames, 5);
}

TEST(SceneTree, TimersRespectPauseUnlessAskedToRunAlways) {
    SceneTree tree;
    int always = 0, pausable = 0;
    // The returned timer isn't kept here, yet it must still fire, so the tree has to keep it alive
    // until then.
    tree.create_timer(0.5, true)->timeout.connect([&] { ++always; });
    auto t = tree.create_timer(0.5, false);
    t->timeout.connect([&] { ++pausable; });
    tree.paused = true;
    // A full second, twice the time either timer needs, so a pausable timer that ran during the
    // pause would have fired.
    for (int i = 0; i < 60; ++i) tree.advance(1.0 / 60.0);
    EXPECT_EQ(always, 1);
    EXPECT_EQ(pausable, 0);
    // Paused time isn't counted at all: the whole half second is still to come.
    EXPECT_NEAR(t->time_left(), 0.5, 1e-9);
    tree.paused = false;
    // 29 frames make about 0.483 s, just short of 0.5. The next frame reaches it, with a small
    // extra so that rounding in the sum can't leave the timer barely unfinished.
    for (int i = 0; i < 29; ++i) tree.advance(1.0 / 60.0);
    EXPECT_EQ(pausable, 0);
    tree.advance(1.0 / 60.0 + 1e-6);
    EXPECT_EQ(pausable, 1);
    EXPECT_TRUE(t->fired());
    // Another second, in which a repeating timer would have fired again.
    for (int i = 0; i < 60; ++i) tree.advance(1.0 / 60.0);
    EXPECT_EQ(always + pausable, 2);  // one-shot
}

TEST(SceneTree, DeferredCallsRunAtFrameEndInOrder) {
    SceneTree tree;
    std::vector<int> seen;
    // The inner call joins the end of the queue that is being flushed, so it runs after the second
    // call, which was already waiting, and gives 1, 2, 3.
    tree.call_deferred([&] {
        seen.push_back(1);
        tree.call_deferred([&] { seen.push_back(3); });  // same flush
    });
    tree.call_deferred([&] { seen.push_back(2); });
    tree.run_process(0.0);
    // The process pass alone doesn't flush the queue; that takes end_frame().
    EXPECT_TRUE(seen.empty());
    tree.end_frame();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(SceneTree, ChangeSceneSwapsAtFrameEndAndKeepsServices) {
    SceneTree tree;
    auto* settings = tree.register_service("GameSettings", std::make_unique<Counter>());
    tree.set_scene_now(std::make_unique<Counter>("Launch"));
    // A weak reference, because the scene is destroyed by the swap and a plain pointer would
    // dangle.
    eng::WeakRef<Node> old = tree.current_scene();
    EXPECT_EQ(tree.service("GameSettings"), settings);
    EXPECT_EQ(tree.change_scene([] { return std::make_unique<Counter>("World"); }), "");
    EXPECT_EQ(tree.current_scene()->name(), "Launch");  // still running this frame
    tree.advance(1.0 / 60.0);
    EXPECT_FALSE(old);
    ASSERT_NE(tree.current_scene(), nullptr);
    EXPECT_EQ(tree.current_scene()->name(), "World");
    EXPECT_EQ(tree.service("GameSettings"), settings);
    // The same object took part in the frame that swapped the scenes, and its count was not reset.
    EXPECT_EQ(tree.service_as<Counter>("GameSettings")->frames, 1);
    // A builder that fails leaves everything as it was.
    EXPECT_NE(tree.change_scene([] { return std::unique_ptr<Node>(); }), "");
    // Runs a frame end, where a swap queued by mistake would show itself.
    tree.advance(1.0 / 60.0);
    EXPECT_EQ(tree.current_scene()->name(), "World");
    // A service registered after the scene still sits before it.
    tree.register_service("BackgroundMusic", std::make_unique<Node>());
    // The scene has to stay the last child. Input starts from the last sibling, so this lets the
    // scene hear events before the services do.
    EXPECT_EQ(tree.root()->child(tree.root()->child_count() - 1), tree.current_scene());
}

// Asks for another scene while it is being taken down.
struct Relauncher : Node {
    Relauncher() : Node("Relauncher") {}
    void exit_tree() override {
        // tree() must still be usable inside exit_tree(). The builder captures nothing, because
        // this node is gone by the time it runs.
        tree()->change_scene([] { return std::make_unique<Node>("Third"); });
    }
};

TEST(SceneTree, ChangeRequestedWhileLeavingWaitsForTheNextFrame) {
    SceneTree tree;
    tree.set_scene_now(std::make_unique<Relauncher>());
    tree.change_scene([] { return std::make_unique<Node>("Second"); });
    // Taking Relauncher down files the request for Third in the middle of this swap. Second must
    // still go in first, and the new request must be neither lost nor run in the same frame end.
    tree.advance(0.0);
    ASSERT_NE(tree.current_scene(), nullptr);
    EXPECT_EQ(tree.current_scene()->name(), "Second");
    tree.advance(0.0);
    ASSERT_NE(tree.current_scene(), nullptr);
    EXPECT_EQ(tree.current_scene()->name(), "Third");
}

struct Grabber : Node {
    // When true, the event is consumed in input(). Otherwise it is left for unhandled_input(),
    // which consumes it.
    bool early;
    std::vector<std::string>* log;
    Grabber(std::string n, bool e, std::vector<std::string>* l)
        : Node(std::move(n)), early(e), log(l) {}
    void input(eng::InputEvent& ev) override {
        log->push_back("input " + name());
        if (early) ev.handled = true;
    }
    void unhandled_input(eng::InputEvent& ev) override {
        log->push_back("unhandled " + name());
        ev.handled = true;
    }
};

TEST(SceneTree, InputGoesTopmostFirstAndStopsWhenConsumed) {
    std::vector<std::string> log;
    SceneTree tree;
    auto* a = tree.root()->adopt(std::make_unique<Grabber>("A", false, &log));
    a->adopt(std::make_unique<Grabber>("A1", false, &log));
    tree.root()->adopt(std::make_unique<Grabber>("B", false, &log));
    auto ev = eng::InputEvent::key(68, true);
    tree.dispatch_input(ev);
    tree.dispatch_unhandled(ev);
    // Input visits the tree backwards: later siblings first, children before their parent. Nobody
    // consumes the event in that pass, so the unhandled pass begins, again at B, and ends there
    // because B consumes it.
    EXPECT_EQ(log, (std::vector<std::string>{"input B", "input A1", "input A", "unhandled B"}));

    log.clear();
    tree.root()->adopt(std::make_unique<Grabber>("Top", true, &log));
    // A new event is needed, since the first one is already marked as handled.
    auto ev2 = eng::InputEvent::key(68, true);
    tree.dispatch_input(ev2);
    tree.dispatch_unhandled(ev2);
    // Top consumes the event at once, which stops the rest of the input pass and keeps the
    // unhandled pass from calling anyone.
    EXPECT_EQ(log, (std::vector<std::string>{"input Top"}));
}

// Counts what the tree does to it and to its child.
struct Watched : Node {
    int entered = 0, exited = 0, readied = 0, frames = 0, steps = 0, inputs = 0;
    // Borrowed; adopt() gives this node the ownership. The child exists from construction on, so
    // it goes into the tree together with its parent.
    Counter* child = nullptr;
    explicit Watched(std::string n) : Node(std::move(n)) {
        child = adopt(std::make_unique<Counter>("Inside"));
    }
    void enter_tree() override { ++entered; }
    void exit_tree() override { ++exited; }
    void ready() override { ++readied; }
    void process(double) override { ++frames; }
    void physics_process(double) override { ++steps; }
    void input(eng::InputEvent&) override { ++inputs; }
};

TEST(SceneTree, AHeldSceneWaitsUnseenThenTakesOverWithoutLeaving) {
    std::vector<std::string> log;
    SceneTree tree;
    tree.set_scene_now(std::make_unique<Grabber>("Film", true, &log));
    eng::WeakRef<Node> film = tree.current_scene();
    auto* held = static_cast<Watched*>(tree.hold_scene(std::make_unique<Watched>("World")));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(tree.held_scene(), held);
    EXPECT_TRUE(tree.is_held(held->child));
    // Holding a scene already puts it into the tree and makes it ready. What it lacks while held
    // is frames, steps and input, as the loop below shows.
    EXPECT_EQ(held->entered, 1);
    EXPECT_EQ(held->readied, 1);
    for (int i = 0; i < 5; ++i) {
        auto ev = eng::InputEvent::key(68, true);
        tree.dispatch_input(ev);
        tree.advance(1.0 / 60.0);
    }
    EXPECT_EQ(held->frames + held->steps + held->inputs, 0);
    EXPECT_EQ(held->child->frames + held->child->steps, 0);
    EXPECT_EQ(log.size(), 5u);  // the film heard every key
    EXPECT_EQ(tree.current_scene(), film.get());

    EXPECT_EQ(tree.change_to_held_scene(), "");
    EXPECT_EQ(tree.current_scene(), film.get());  // the film runs out its frame
    // The swap comes at the end of this frame, after its process pass, so the new scene has still
    // not run a frame.
    tree.advance(1.0 / 60.0);
    EXPECT_FALSE(film);
    EXPECT_EQ(tree.current_scene(), held);
    EXPECT_EQ(tree.held_scene(), nullptr);
    // Unchanged counts prove that the held scene was promoted in place, not removed and added
    // again.
    EXPECT_EQ(held->entered, 1);
    EXPECT_EQ(held->exited, 0);
    EXPECT_EQ(held->readied, 1);
    EXPECT_EQ(tree.root()->child(tree.root()->child_count() - 1), held);
    tree.advance(1.0 / 60.0);
    auto ev = eng::InputEvent::key(68, true);
    tree.dispatch_input(ev);
    // One frame, from the second advance alone. Input reaches the scene now as well.
    EXPECT_EQ(held->frames, 1);
    EXPECT_EQ(held->child->frames, 1);
    EXPECT_EQ(held->inputs, 1);
    EXPECT_NE(tree.change_to_held_scene(), "");  // nothing held any more
}

TEST(SceneTree, AHeldSceneDroppedOrReplacedIsFreedAndNeverTakesOver) {
    SceneTree tree;
    tree.set_scene_now(std::make_unique<Node>("Film"));
    eng::WeakRef<Node> first = tree.hold_scene(std::make_unique<Watched>("First"));
    Node* second = tree.hold_scene(std::make_unique<Watched>("Second"));
    tree.advance(0.0);
    // Holding a second scene replaces the first, which is gone by the end of the frame at the
    // latest.
    EXPECT_FALSE(first);
    EXPECT_EQ(tree.held_scene(), second);
    // Handing over, then dropping it in the same frame: the film stays.
    EXPECT_EQ(tree.change_to_held_scene(), "");
    // Taken before the drop, because second dangles once the scene has been destroyed.
    eng::WeakRef<Node> gone = second;
    tree.drop_held_scene();
    // The handover was already accepted, so this frame end must notice that its scene is gone and
    // keep the film.
    tree.advance(0.0);
    EXPECT_FALSE(gone);
    ASSERT_NE(tree.current_scene(), nullptr);
    EXPECT_EQ(tree.current_scene()->name(), "Film");
    // A scene built meanwhile goes in as ever, and a held one stays held beside it.
    Node* third = tree.hold_scene(std::make_unique<Watched>("Third"));
    // An ordinary change replaces the current scene and leaves the held one waiting.
    tree.change_scene([] { return std::make_unique<Node>("Menu"); });
    tree.advance(0.0);
    EXPECT_EQ(tree.current_scene()->name(), "Menu");
    EXPECT_EQ(tree.held_scene(), third);
}

// Drops a sibling outright (not queued) from inside its own handlers.
struct Dropper : Node {
    Node* victim = nullptr;
    Dropper() : Node("Dropper") {}
    void drop() {
        // remove_child() returns the owner, and reset() destroys the node on the spot, while the
        // tree is still walking its nodes.
        if (victim) parent()->remove_child(victim).reset();
        // Makes later calls do nothing; otherwise the next frame would use a dangling pointer.
        victim = nullptr;
    }
    void process(double) override { drop(); }
    void input(eng::InputEvent&) override { drop(); }
};

TEST(SceneTree, NodesDestroyedByAHandlerAreSkipped) {
    for (bool by_input : {false, true}) {
        SceneTree tree;
        // Input walks last-first, processing first-last: put the victim after the dropper
        // in the walk.
        Counter* victim;
        Dropper* dropper;
        // Either way the victim is due right after the dropper, so a walk that kept its pointer
        // without checking would call a destroyed node.
        if (by_input) {
            victim = tree.root()->add_child<Counter>("Victim");
            dropper = tree.root()->add_child<Dropper>();
        } else {
            dropper = tree.root()->add_child<Dropper>();
            victim = tree.root()->add_child<Counter>("Victim");
        }
        dropper->victim = victim;
        if (by_input) {
            auto ev = eng::InputEvent::key(1, true);
            tree.dispatch_input(ev);
        } else {
            tree.advance(0.0);
        }
        // Just the dropper is left.
        EXPECT_EQ(tree.root()->child_count(), 1u);
        tree.advance(SceneTree::PHYSICS_DT);  // and the next frame runs on a fresh order
    }
}

TEST(SceneTree, QuitKeepsTheFirstCode) {
    SceneTree tree;
    tree.quit(3);
    // The later 0 is ignored, so a failure code can't be hidden by a second request to quit.
    tree.quit(0);
    EXPECT_TRUE(tree.quit_requested());
    EXPECT_EQ(tree.exit_code(), 3);
}

}  // namespace
