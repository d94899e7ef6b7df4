#pragma once
// A start that finds the build's generated files missing or empty (the game was built without
// its generated_assets target, or they were deleted) says so in one line with the command that
// makes them, makes the sounds at once (a fraction of a second) and the music on a worker
// thread while the title shows (about four seconds), and writes them where the build keeps
// them so the next start has them. The film takes too long to render at a start; it is
// skipped this time.
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/node.h"

namespace eng {
class AssetLibrary;
class SceneTree;
}

namespace game {

class GeneratedAssetMender : public eng::Node {
  public:
    static constexpr const char* SERVICE_NAME = "GeneratedAssetMender";

    // Registers a mender on the tree when a generated file is missing; null when none is.
    // `dir` is where the build writes them ("" when there is nowhere to write).
    static GeneratedAssetMender* start_if_needed(eng::SceneTree& tree, const std::string& dir);

    // What it makes is offered through the sound registry of `library`, which must outlive it.
    GeneratedAssetMender(eng::AssetLibrary& library, std::vector<std::string> missing,
                         std::string dir);
    ~GeneratedAssetMender() override;

    bool missing(const std::string& path) const;
    // The worker has finished and every sound it made can be loaded.
    bool done() const { return finished_; }
    // Hands the finished work to the game (main thread).
    void process(double dt) override;
    // Blocks until the worker ends, then as process().
    void finish_now();

  private:
    struct Made {
        std::string path, bytes, write_error;
    };
    void make_sounds_now();
    void offer(const Made& m);
    void work();
    void take_results();

    std::vector<std::string> missing_;
    std::string dir_;
    eng::AssetLibrary* library_;
    std::vector<Made> made_;
    std::thread worker_;
    std::atomic<bool> worker_done_{false};
    bool finished_ = false;
};

}  // namespace game
