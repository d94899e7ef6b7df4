#pragma once
// `lingzhou --demo menu`: the title menu over the generated harbour. After "--": `--tab N`
// opens the settings book on tab N (0..6), `--continue` offers a voyage to continue,
// `--touch-preview` shows the touch pages, `--dialog new|notes|ask` opens the new-voyage,
// release-notes or the book's confirmation dialog, `--capture PATH` saves a frame and quits.
namespace eng {
class App;
}

namespace game {
int run_menu_demo(eng::App& app);
}
