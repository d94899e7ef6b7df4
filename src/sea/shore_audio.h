#pragma once
// Three endless loops under the voyage: surf that swells near any coast and comes from the
// nearest shore, a quiet open-sea bed, and soft rain while it rains.
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/node3d.h"

namespace eng {
class AssetLibrary;
class AudioPlayback;
class AudioPlayer;
class AudioPlayer3D;
class AudioStream;
}  // namespace eng

namespace game {

class World;

class ShoreAudio : public eng::Node3D {
  public:
    static constexpr double AUDIBLE_DISTANCE = 55.0;
    static constexpr double SCAN_SECONDS = 0.25;
    static constexpr const char* SHORE_SOUND = "assets/audio/coast/shore_waves.wav";
    static constexpr const char* RAIN_SOUND = "assets/audio/coast/soft_rain.wav";

    struct Edge {
        glm::vec2 a, b;
    };

    ShoreAudio();
    ~ShoreAudio() override;

    // The shore loop from `library`, a private copy looping over the file's own frames (null
    // when missing).
    static std::shared_ptr<eng::AudioStream> loop_stream(eng::AssetLibrary* library);
    static std::vector<Edge> edges_of(const std::vector<std::vector<glm::vec2>>& coastlines);
    static double surf_target(double shore_distance);

    // Closed coastlines in world x/z (the sea chart's); none leaves the surf silent.
    void setup(World& host, const std::vector<std::vector<glm::vec2>>& coastlines);
    glm::vec3 nearest_shore(const glm::vec3& point);
    void step(double delta);
    void process(double dt) override { step(dt); }

    std::vector<Edge> edges;
    double surf_gain = 0.0, bed_gain = 0.0, rain_gain = 0.0;
    double shore_distance = std::numeric_limits<double>::infinity();
    double scan_timer = 0.0;
    eng::AudioPlayer3D* surf = nullptr;
    eng::AudioPlayer* bed = nullptr;
    eng::AudioPlayer* rain = nullptr;

  protected:
    virtual double sfx_volume() const;
    virtual bool trade_busy() const { return false; }
    World* host_ = nullptr;
};

}  // namespace game
