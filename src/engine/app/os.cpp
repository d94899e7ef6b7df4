/*
 * Checks web addresses and folders, then passes them to SDL_OpenURL. Both open calls validate
 * their argument first, then ask has_opener, and only then call SDL; each refusal or failure logs
 * a warning and returns false. A folder goes through file_url on the way, since SDL is given a URL
 * in both cases.
 */
#include "engine/app/os.h"

#include <SDL2/SDL.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng::os {

namespace {
// The prefix must be written in lower case, because only the characters of s are folded.
bool starts_with_ci(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

// SDL hands the address to the desktop's opener as one argument (no shell); refusing odd
// characters still keeps it from reading as an option or a second argument.
bool clean(const std::string& s) {
    // Reading bytes as unsigned puts those of UTF-8 text above 0x7F, so they pass; as negative
    // values they would fall under the 0x20 test.
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}
}  // namespace

bool is_web_address(const std::string& url) {
    size_t host = 0;
    if (starts_with_ci(url, "https://"))
        host = 8;
    else if (starts_with_ci(url, "http://"))
        host = 7;
    else
        return false;
    return url.size() > host && url[host] != '/' && clean(url);
}

std::string file_url(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            // High four bits first, then the low four: a space, 0x20, becomes "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool has_opener(const std::string& search_path) {
#if defined(__linux__) && !defined(__ANDROID__)
    // Only looked up, never run from here: the folders are PATH's, the name is fixed.
    size_t from = 0;
    // For "/usr/bin:/bin", from takes the values 0 and 9, then 14, which is past the size of 13
    // and ends the loop.
    while (from <= search_path.size()) {
        size_t to = search_path.find(':', from);
        if (to == std::string::npos) to = search_path.size();
        const std::string dir = search_path.substr(from, to - from);
        // Empty and relative entries are skipped, so the answer does not depend on the current
        // folder.
        if (!dir.empty() && dir[0] == '/') {
            const std::string candidate = files::join(dir, "xdg-open");
            // The is_file test is needed as well, because access() with X_OK also succeeds on a
            // folder that may be entered.
            if (files::is_file(candidate) && ::access(candidate.c_str(), X_OK) == 0) return true;
        }
        from = to + 1;
    }
    return false;
#else
    (void)search_path;
    return true;
#endif
}

bool has_opener() {
    const char* path = std::getenv("PATH");
    // An unset PATH is searched as an empty one, which finds nothing on desktop Linux.
    return has_opener(path ? std::string(path) : std::string());
}

bool open_url(const std::string& url) {
    if (!is_web_address(url)) {
        log_warning("not opening '%s': only http and https addresses are opened", url);
        return false;
    }
    if (!has_opener()) {
        log_warning("cannot open '%s': no xdg-open on this desktop", url);
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        log_warning("cannot open '%s': %s", url, SDL_GetError());
        return false;
    }
    return true;
}

bool open_folder(const std::string& path) {
    // The empty test has to come before path[0] is looked at.
    if (path.empty() || path[0] != '/' || !files::is_dir(path)) {
        log_warning("cannot open folder '%s': not an existing absolute folder", path);
        return false;
    }
    if (!has_opener()) {
        log_warning("cannot open folder '%s': no xdg-open on this desktop", path);
        return false;
    }
    if (SDL_OpenURL(file_url(path).c_str()) != 0) {
        log_warning("cannot open folder '%s': %s", path, SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace eng::os
