#include "fishing/catch_showcase.h"

namespace game {

CatchShowcase::CatchShowcase() {
    set_name("CatchShowcase");
    set_visible(false);
}
void CatchShowcase::present(const SpeciesRecord&, double, double, bool) { set_visible(true); }
void CatchShowcase::animate(double, bool) {}
void CatchShowcase::dismiss() { set_visible(false); }

}  // namespace game
