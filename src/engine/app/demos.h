#pragma once
// Demo scenes started with `lingzhou --demo NAME`; each returns the process exit code.
namespace eng {
class App;
int run_render_demo(App& app);  // demo_render.cpp
int run_ui_demo(App& app);      // demo_ui.cpp
int run_sound_demo(App& app);   // demo_sound.cpp
}  // namespace eng
