// The background writer: jobs land in order, a waiting job takes a newer one for its path,
// results reach their handlers on the main thread only, nothing queued is lost when the
// queue goes, and a failed write is never silent.
#include "engine/core/write_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace {

using eng::WriteQueue;
namespace fs = std::filesystem;

// A writer that records what it was given and, while closed, holds the writer thread inside
// its first write, so a test can queue behind a write in progress.
struct Gate {
    std::mutex mu;
    std::condition_variable cv;
    bool open = true;
    bool entered = false;
    std::vector<std::string> written;  // "path=data", in the order written
    std::vector<std::thread::id> threads;
    std::string fail_for;  // a path whose write fails

    WriteQueue::WriteFn writer() {
        return [this](const std::string& path, std::string_view data) {
            std::unique_lock<std::mutex> lock(mu);
            entered = true;
            cv.notify_all();
            cv.wait(lock, [this] { return open; });
            written.push_back(path + "=" + std::string(data));
            threads.push_back(std::this_thread::get_id());
            return path == fail_for ? std::string("disk full") : std::string();
        };
    }
    void close() {
        std::lock_guard<std::mutex> lock(mu);
        open = false;
        entered = false;
    }
    void wait_entered() {
        std::unique_lock<std::mutex> lock(mu);
        cv.wait(lock, [this] { return entered; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mu);
            open = true;
        }
        cv.notify_all();
    }
};

struct Heard {
    std::vector<std::string> results;  // "tag:error"
    std::vector<std::thread::id> threads;
    WriteQueue::DoneFn as(const std::string& tag) {
        return [this, tag](const std::string& err) {
            results.push_back(tag + ":" + err);
            threads.push_back(std::this_thread::get_id());
        };
    }
};

TEST(WriteQueue, WritesInOrderOffTheMainThreadAndAnswersOnIt) {
    WriteQueue q;
    Gate gate;
    Heard heard;
    gate.fail_for = "b";
    q.post("a", "1", gate.writer(), heard.as("a"));
    q.post("b", "2", gate.writer(), heard.as("b"));
    q.post("c", "3", gate.writer(), heard.as("c"));
    q.drain();
    EXPECT_TRUE(q.idle());
    EXPECT_EQ(gate.written, (std::vector<std::string>{"a=1", "b=2", "c=3"}));
    for (std::thread::id t : gate.threads) EXPECT_NE(t, std::this_thread::get_id());
    // The failure goes to its own handler; the others hear success.
    EXPECT_EQ(heard.results, (std::vector<std::string>{"a:", "b:disk full", "c:"}));
    for (std::thread::id t : heard.threads) EXPECT_EQ(t, std::this_thread::get_id());
}

TEST(WriteQueue, ResultsWaitForTheNextFrame) {
    eng::SceneTree tree{true};
    WriteQueue* q = WriteQueue::of(&tree);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(WriteQueue::of(&tree), q);  // one queue per tree
    Gate gate;
    Heard heard;
    q->post("a", "1", gate.writer(), heard.as("a"));
    while (!q->idle()) std::this_thread::yield();
    // Written, but the handler runs only when the tree processes a frame.
    EXPECT_EQ(gate.written.size(), 1u);
    EXPECT_TRUE(heard.results.empty());
    tree.paused = true;  // a paused game still hears its saves
    tree.advance(1.0 / 60.0);
    EXPECT_EQ(heard.results, std::vector<std::string>{"a:"});
}

TEST(WriteQueue, ANewerSaveReplacesOneNotYetStarted) {
    WriteQueue q;
    Gate gate;
    Heard heard;
    gate.close();
    q.post("save", "first", gate.writer(), heard.as("first"));
    gate.wait_entered();  // "first" is being written and cannot be replaced any more
    q.post("save", "second", gate.writer(), heard.as("second"));
    q.post("other", "x", gate.writer(), heard.as("other"));
    q.post("save", "third", gate.writer(), heard.as("third"));
    gate.release();
    q.drain();
    // "second" never reaches the disk; its place in the order is taken by "third".
    EXPECT_EQ(gate.written, (std::vector<std::string>{"save=first", "save=third", "other=x"}));
    // Whoever waited on the replaced save hears how its replacement went.
    EXPECT_EQ(heard.results,
              (std::vector<std::string>{"first:", "second:", "third:", "other:"}));
}

TEST(WriteQueue, NothingQueuedIsLostWhenTheGameCloses) {
    const fs::path dir = fs::path(testing::TempDir()) / "write_queue_close";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string save = (dir / "save.json").string(), slot = (dir / "slot.json").string();
    auto atomic = [](const std::string& p, std::string_view d) { return eng::files::write_atomic(p, d); };
    Heard heard;
    Gate gate;
    std::thread opener;
    {
        eng::SceneTree tree{true};
        WriteQueue* q = WriteQueue::of(&tree);
        // The first write holds the thread, so the rest are still queued when the tree goes.
        gate.close();
        q->post("held", "0", gate.writer(), heard.as("held"));
        gate.wait_entered();
        q->post(save, "old", atomic, heard.as("old"));
        q->post(slot, "slot", atomic, heard.as("slot"));
        q->post(save, "newest", atomic, heard.as("newest"));
        opener = std::thread([&gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            gate.release();
        });
    }
    opener.join();
    std::string text;
    ASSERT_TRUE(eng::files::read_file(save, text, 100));
    EXPECT_EQ(text, "newest");
    ASSERT_TRUE(eng::files::read_file(slot, text, 100));
    EXPECT_EQ(text, "slot");
    // Every handler was still told, the replaced one with its replacement's result.
    EXPECT_EQ(heard.results,
              (std::vector<std::string>{"held:", "old:", "newest:", "slot:"}));
    fs::remove_all(dir);
}

TEST(WriteQueue, AFailureNobodyWaitsOnIsLogged) {
    WriteQueue q;
    const int before = eng::log_error_count();
    q.post("a", "1", [](const std::string&, std::string_view) { return std::string("disk full"); });
    q.post("b", "2", [](const std::string&, std::string_view) -> std::string {
        throw std::runtime_error("no memory");
    });
    q.post("c", "3", {});  // no writer at all is a failure too, not a silent success
    q.drain();
    EXPECT_EQ(eng::log_error_count(), before + 3);
    std::string heard = "unset";
    q.post("d", "4", {}, [&heard](const std::string& err) { heard = err; });
    EXPECT_FALSE(heard.empty());
}

}  // namespace
