#pragma once
// One background writer for files written while playing, so a durable write (fsync and
// rename cost milliseconds) never holds up a frame. Jobs are written in order; a job still
// waiting is replaced by a newer one for the same path. Results come back on the main thread
// at the next frame (or when the queue is drained). A service of the scene tree.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/node.h"

namespace eng {

class SceneTree;

class WriteQueue : public Node {
  public:
    static constexpr const char* SERVICE_NAME = "WriteQueue";
    // Runs on the writer thread: "" on success or an English error. It must touch nothing the
    // main thread changes meanwhile (capture what it needs by value).
    using WriteFn = std::function<std::string(const std::string& path, std::string_view data)>;
    // Runs on the main thread with the write's result. Whatever it refers to may be gone by
    // then: hold it weakly.
    using DoneFn = std::function<void(const std::string& error)>;

    WriteQueue();
    // Writes whatever is still queued before it goes.
    ~WriteQueue() override;

    // The tree's queue, registered on first use; null without a tree.
    static WriteQueue* of(SceneTree* tree);

    // Queues `data` for `path`. A job for the same path that has not started yet takes the
    // newer bytes and writer in its place, and its handlers hear the newer write's result.
    void post(std::string path, std::string data, WriteFn write, DoneFn done = {});
    // Waits until every queued write has finished, then hands out the results.
    void drain();
    // Nothing queued and nothing being written.
    bool idle() const;

    void process(double dt) override;

  private:
    struct Job {
        std::string path;
        std::string data;
        WriteFn write;
        std::vector<DoneFn> done;
    };
    struct Result {
        std::string path;
        std::string error;
        std::vector<DoneFn> done;
    };
    void run();
    void deliver();
    void stop();

    mutable std::mutex mu_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::deque<Job> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    std::vector<Result> finished_;
    std::atomic<bool> has_results_{false};
    std::thread worker_;
};

}  // namespace eng
