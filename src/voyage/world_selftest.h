#pragma once
// The world's two scripted development runs: `capture_views` photographs the harbour and the
// regions from fixed places into PNG files, `test_scene` drives the live world through its
// checks and prints one line when all of them pass. Both wait on the game's own clock, so a
// sequencer node steps through them frame by frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/render/image.h"

namespace eng {
class App;
class CommandLine;
}  // namespace eng

namespace game {

class World;

// Whether the boat is within 7 m of one of the five regions' fishing points.
bool near_fish(const World& world);

// What a run needs from around the world. Every member may stay empty in a test.
struct SelfTestHost {
    // Feeds an event through the input layers as a key press from the window would come.
    std::function<void(eng::InputEvent)> send_input;
    // Resizes the window (nothing without one).
    std::function<void(int w, int h)> set_window_size;
    // The drawn frame of the given size (read back from the window).
    std::function<eng::Image(int w, int h)> read_picture;
    // Starts the world's own catch showcase; empty while the world builds none.
    std::function<void()> play_showcase;
    // Prints the result line and ends the program with the code.
    std::function<void(const std::string& line, int code)> finish;
    // Folder the pictures go to (created when missing).
    std::string picture_dir;
};

class WorldSelfTest : public eng::Node {
  public:
    static constexpr const char* CAPTURE_COMPLETE = "CAPTURE_COMPLETE";
    static constexpr const char* TESTS_PASSED =
        "HARBOR_TESTS_PASSED: 5 regions, expanded bounds, remote fishing, camera tracking, tunnel "
        "passage, island and pier collision, chart waypoints, night toggle, reset";
    // The picture names of the four remote regions, rows 2 to 5 of the region table.
    static constexpr const char* REGION_CAPTURE_NAMES[4] = {"sunken_district", "industrial_port",
                                                            "flooded_transit", "red_reef"};

    WorldSelfTest(World& world, SelfTestHost host);

    // Queue the capture sequence or the checks; the run starts on the next frame.
    void capture_views();
    void test_scene();

    // The draw pass calls this after the window's picture of a frame is complete.
    void frame_drawn(int width, int height);

    void process(double dt) override;
    void physics_process(double dt) override;

    bool finished() const { return finished_; }
    int exit_code() const { return code_; }
    const std::string& result_line() const { return line_; }
    // Picture files written, in order.
    const std::vector<std::string>& pictures() const { return pictures_; }

  private:
    // One step: wait `seconds` of simulated time, then `fixed_steps` fixed-rate steps, then (when
    // `frame`) the next drawn frame; then run. A non-empty answer stops the run with it.
    struct Step {
        double seconds = 0.0;
        int fixed_steps = 0;
        bool frame = false;
        std::function<std::string()> run;
    };
    void add(double seconds, int fixed_steps, bool frame, std::function<std::string()> run);
    void advance();
    void run_current();
    void finish(const std::string& line, int code);
    std::string save_picture(const std::string& name);
    void place_boat(float x, float z);

    World& world_;
    SelfTestHost host_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool started_ = false;
    double waited_ = 0.0;
    int fixed_waited_ = 0;
    bool finished_ = false;
    int code_ = 0;
    std::string line_;
    int frame_w_ = 0, frame_h_ = 0;
    std::vector<std::string> pictures_;
};

// `lingzhou -- --capture-harbor [DIR]` and `lingzhou -- --test-harbor`: which run the command
// line asks for ("" for neither).
std::string self_test_run(const eng::CommandLine& cmd);
// The folder pictures go to: DIR after the switch, else "captures" in the data folder.
std::string self_test_picture_dir(const eng::CommandLine& cmd);

}  // namespace game
