#include "engine/core/app_info.h"

#include <utility>

#include "engine/core/log.h"

namespace eng {

namespace {

bool plain_folder_name(const std::string& s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos &&
           s.find('\0') == std::string::npos;
}

// Empty when every field could be taken as given, else what was replaced.
std::string fill(AppInfo& info) {
    std::string refused;
    if (!plain_folder_name(info.name)) {
        if (!info.name.empty()) refused = "name '" + info.name + "'";
        info.name = AppInfo{}.name;
    }
    if (info.title.empty()) info.title = info.name;
    if (info.generator.empty()) info.generator = info.name;
    if (info.data_folder.empty()) info.data_folder = info.name;
    if (!plain_folder_name(info.data_folder)) {
        refused += (refused.empty() ? "" : ", ") + ("data folder '" + info.data_folder + "'");
        info.data_folder = info.name;
    }
    return refused;
}

AppInfo& current() {
    static AppInfo info = [] {
        AppInfo i;
        fill(i);
        return i;
    }();
    return info;
}

}  // namespace

void set_app_info(AppInfo info) {
    std::string refused = fill(info);
    current() = std::move(info);
    // Only now: the log file is opened in the data folder on its first line.
    if (!refused.empty())
        log_warning("app description: %s is not a plain folder name, so '%s' is used", refused,
                    current().data_folder);
}

const AppInfo& app_info() {
    return current();
}

}  // namespace eng
