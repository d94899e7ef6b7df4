#pragma once
// A full-screen overlay presenting one fish: dimmed backdrop, the model turning in its own
// off-screen world, name, details and rarity badge; drag to turn it, "×" to close.
#include <string>

#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace eng {
class Label;
}

namespace game {

struct SpeciesRecord;

class CatchShowcase : public eng::Control {
  public:
    static constexpr double DURATION = 3.8;

    CatchShowcase();
    void present(const SpeciesRecord& species, double length_cm, double weight_kg = -1.0,
                 bool shiny = false);
    void animate(double elapsed, bool hold = false);
    void dismiss();

    std::string model_folder = "assets/models/fish_refined";
    double portrait_fill = 0.82;
    eng::Label* details = nullptr;
    eng::Signal<> close_requested;
};

}  // namespace game
