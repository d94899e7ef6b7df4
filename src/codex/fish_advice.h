#pragma once
// The advice card "鱼情手册": one species at a time with its portrait and rarity, whether it
// has been found, the four catch conditions against the player's present state and the
// advised water, which it can put on the sea chart or set as the trip's goal. Pages through
// every species. A modal card on the trade controller's layer, built once and kept hidden.
#include <string>
#include <vector>

#include "codex/codex_host.h"
#include "codex/fish_targets.h"
#include "engine/ui/control.h"

namespace eng {
class Button;
class GridContainer;
class Label;
class PanelContainer;
class TextureRect;
class VBoxContainer;
}  // namespace eng

namespace game {

class FishCodex;
class TouchScroll;
namespace FishAdviceArt {
class Backdrop;
class Portrait;
}

class FishAdvice : public eng::Control {
  public:
    static constexpr double REFRESH_SECONDS = 0.5;
    static constexpr float WIDTH = 904.0f;
    static constexpr float MAX_HEIGHT = 448.0f;
    static constexpr const char* SHARK_WATER = "大白鲨截鱼 · 收鱼前5%概率";

    FishAdvice();

    CodexHost host;
    // The handbook, once it exists (the card hides it and comes back to it).
    FishCodex* codex = nullptr;

    int selected = 0;
    bool shiny_variant = false;
    FishTargets::FishingPlace place;
    bool return_to_codex = false;
    std::string last_conditions;
    std::string portrait_id;
    std::string rarity_theme;
    double refresh_clock = 0.0;
    // How often the condition tiles were built (they are kept while nothing they show changed).
    int tile_builds = 0;

    void setup(const CodexHost& hooks);
    void open(const std::string& id = "", bool shiny = false);
    void close(bool restore_origin = true);
    void navigate();
    void set_goal();
    void page(int step);
    void refresh(bool recalculate = false);
    void layout_panel();
    // The panel's scale for a view: min(1, w / 600, h / 600) of the design size, and its size
    // at that scale: up to WIDTH x MAX_HEIGHT, 12 px clear of each edge.
    static float card_scale(eng::Vec2 design);
    static eng::Vec2 card_size(eng::Vec2 design);

    eng::PanelContainer* panel = nullptr;
    eng::Label* caption = nullptr;
    eng::Label* heading = nullptr;
    eng::Label* rarity_line = nullptr;
    eng::Button* close_button = nullptr;
    eng::Label* portrait_caption = nullptr;
    FishAdviceArt::Portrait* portrait = nullptr;
    FishAdviceArt::Backdrop* backdrop = nullptr;
    eng::Label* length_line = nullptr;
    eng::GridContainer* tiles = nullptr;
    eng::Label* water = nullptr;
    eng::Label* counter = nullptr;
    eng::Button* previous = nullptr;
    eng::Button* next = nullptr;
    eng::Button* mark = nullptr;
    eng::Button* goal = nullptr;

    void process(double dt) override;
    void on_resized() override { layout_panel(); }

  private:
    void apply_theme(const std::string& kind, const eng::Color& accent, bool shiny);
    void build_tiles(const FishCatalog::SpeciesRecord& species);
    void add_tile(const std::string& icon, const std::string& title, const std::string& detail,
                  bool met, const std::string& tooltip = "");
    eng::PanelContainer* portrait_card = nullptr;
    std::vector<eng::Control*> strips_;
    TouchScroll* body_ = nullptr;
};

}  // namespace game
