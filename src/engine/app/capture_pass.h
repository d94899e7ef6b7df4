#pragma once
// The demos' picture switches, after "--": `--capture PATH` saves frame `--capture-frame N`
// of the window as a PNG and quits.
#include <string>

namespace eng {
class App;

// With `--capture` given, adds a last draw pass that saves the window's picture at the frame
// asked for (else `default_frame`) and quits the tree with *status, which becomes 1 when the
// file cannot be written. `who` names the demo in the error log. Returns the pass id, or -1
// when nothing is to be captured. *status must outlive app.run().
int add_capture_pass(App& app, const std::string& who, int default_frame, int* status);

}  // namespace eng
