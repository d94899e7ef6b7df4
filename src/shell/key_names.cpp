/*
 * Keeps one remembered key name per command, and checks each against the live binding by key code
 * before handing out its text.
 */
#include "shell/key_names.h"

#include "shell/game_settings.h"

namespace game {

bool BoundKeyNames::renew(const GameSettings& settings, Name& name) {
    const int code = settings.binding(name.command)[0];
    if (code == name.code) return false;
    name.code = code;
    name.text = settings.key_name(name.command);
    ++revision_;
    return true;
}

const std::string& BoundKeyNames::of(const GameSettings& settings, int command) {
    for (Name& n : names_)
        if (n.command == command) {
            renew(settings, n);
            return n.text;
        }
    // A first lookup leaves revision_ alone. Growing the vector can move its entries, so a
    // reference returned earlier must not be kept past this point.
    Name& n = names_.emplace_back();
    n.command = command;
    n.code = settings.binding(command)[0];
    n.text = settings.key_name(command);
    return n.text;
}

uint64_t BoundKeyNames::revision(const GameSettings& settings) {
    for (Name& n : names_) renew(settings, n);
    return revision_;
}

}  // namespace game
