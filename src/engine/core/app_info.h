#pragma once
// Who the running program is. The engine names its window, its data folder and the files it
// exports after the description the program hands it (App passes main's on).
#include <string>

namespace eng {

struct AppInfo {
    std::string name = "engine";  // short ASCII name
    std::string title;            // window title; the name when empty
    std::string data_folder;      // folder under $XDG_DATA_HOME; the name when empty
    std::string generator;        // "generator" of exported glTF files; the name when empty
};

// Replaces the process-wide description. Empty fields take the name; a data folder that is
// not one plain folder name (a "/", "." or "..") is refused for the name, so the data cannot
// land outside the data home.
void set_app_info(AppInfo info);
// The current description, every field filled.
const AppInfo& app_info();

}  // namespace eng
