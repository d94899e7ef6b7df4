#pragma once
// The keepsake tables: once a resident's side story is finished, a small wooden table with a
// keepsake of it stands beside that resident's shop, shaped by the branch chosen and, for two
// stories, by the third finished trip. Checked every 2 s against a short signature per story;
// a table is rebuilt only when its signature changes. Writes nothing and saves nothing.
#include <array>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"

namespace eng {
class Node3D;
}

namespace game {

class World;

class ResidentKeepsakes : public eng::Node {
  public:
    using json = nlohmann::json;
    static constexpr double CHECK_SECONDS = 2.0;
    static constexpr int LATER_TRIPS = 3;
    static constexpr float SCALE = 0.72f;
    static constexpr float PLACE_X = -1.82f, PLACE_Y = 0.1f, PLACE_Z = 1.85f;
    // Mei's group once later: 0.3 nearer the shop.
    static constexpr float LATER_MEI_Z = 1.55f;
    // In refresh order.
    static constexpr std::array<std::string_view, 5> ORDER = {"lin", "copper", "post", "mei", "awi"};

    ResidentKeepsakes();

    World* world = nullptr;
    // A story's SideStoryState (the side-story controller's live record).
    std::function<const json&(std::string_view)> state;
    // The shop node a resident stands at, or null.
    std::function<eng::Node3D*(int)> shop;

    std::map<std::string, std::string> signatures;
    std::map<std::string, eng::WeakRef<eng::Node3D>> displays;
    double clock = 0.0;
    // Tables built so far (each build counts, a rebuild too).
    int builds = 0;

    void setup(World& w);
    void process(double dt) override;
    void refresh();

    static int resident_of(std::string_view id);
    // The trip log holds enough finished trips.
    bool later() const;
    static std::string signature(const json& state, bool later);
    // The display group of a story, built on its own (placed and scaled, not yet in the world).
    static std::unique_ptr<eng::Node3D> build(std::string_view id, const json& state, bool later);
};

}  // namespace game
