#include "trade/boat_storage.h"

#include "world/storage_state.h"

namespace game {

bool BoatStorage::valid_state(const json& value, double base_capacity) {
    return StorageState::valid(value, base_capacity);
}

}  // namespace game
