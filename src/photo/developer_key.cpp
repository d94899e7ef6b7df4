#include "photo/developer_key.h"

namespace game {

// The digest comes from the configure step alone, never from a file the player can edit.
std::string_view developer_access_digest() {
#ifdef LZ_DEVELOPER_KEY_SHA256
    return LZ_DEVELOPER_KEY_SHA256;
#else
    return "";
#endif
}

}  // namespace game
