/*
 * Returns the LZ_VERSION macro, or an empty text when it is undefined.
 */
#include "shell/build_version.h"

namespace game {

std::string_view build_version() {
#ifdef LZ_VERSION
    return LZ_VERSION;
#else
    return "";
#endif
}

}  // namespace game
