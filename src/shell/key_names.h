#pragma once
// The names of the keys bound to commands, as the guides print them every frame: each is made
// once and again only when its command's key changes.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

class GameSettings;

class BoundKeyNames {
  public:
    // The name of the primary key bound to `command`, as GameSettings::key_name gives it.
    const std::string& of(const GameSettings& settings, int command);
    // Checks every name made so far against its binding; counts up when one changed.
    uint64_t revision(const GameSettings& settings);

  private:
    struct Name {
        int command = 0;
        int code = 0;
        std::string text;
    };
    bool renew(const GameSettings& settings, Name& name);
    std::vector<Name> names_;
    uint64_t revision_ = 0;
};

}  // namespace game
