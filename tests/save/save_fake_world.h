#pragma once
// The trade tests' stand-in world with the story record the game keeps: a fresh story to begin
// with, and a restored one merged over a fresh record.

#include "story/story_catalog.h"
#include "trade/ledger_fake_world.h"

namespace game::save_test {

class FakeWorld : public ledger_test::FakeWorld {
  public:
    FakeWorld() { story = StoryCatalog::initial(); }
    void restore_story(const json& v) override { story = StoryCatalog::merged(v); }
};

}  // namespace game::save_test
