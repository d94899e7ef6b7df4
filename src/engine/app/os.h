#pragma once
// Hand-offs to the desktop: web pages in the browser, folders in the file browser.
#include <string>

namespace eng::os {

// Only http:// and https:// addresses without spaces or control characters pass; anything
// else could start an arbitrary handler.
bool is_web_address(const std::string& url);
// "file://" URL of an absolute path, percent-encoded (UTF-8 kept as escaped bytes).
std::string file_url(const std::string& absolute_path);

// Whether the desktop has the program that opens addresses (SDL hands them to "xdg-open",
// and reports success even when there is none): an executable file of that name in one of the
// folders of `search_path` (PATH's form). Always true where the system opens them itself.
bool has_opener(const std::string& search_path);
bool has_opener();

// False when the address is refused or the system cannot open it.
bool open_url(const std::string& url);
// Opens an existing folder in the system's file browser.
bool open_folder(const std::string& absolute_path);

}  // namespace eng::os
