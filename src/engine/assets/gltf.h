#pragma once
// glTF 2.0 (.glb and .gltf) through tinygltf: import into a SceneAsset and export one.
#include <string>
#include <string_view>

#include "engine/assets/scene_asset.h"

namespace eng {

// `data` is the file's bytes; `binary` picks .glb parsing. External buffers and pictures
// are refused (our assets embed everything). Null and `err` filled on failure.
std::shared_ptr<SceneAsset> import_gltf(std::string_view data, bool binary, const std::string& name,
                                        std::string* err = nullptr);
// Writes the asset with embedded buffers; "" on success or an English error.
std::string export_gltf(const SceneAsset& asset, bool binary, std::string& out);

}  // namespace eng
