#pragma once
// `lingzhou --export-assets DIR`: writes every provider's asset under DIR at its own path
// (scenes as glTF — .glb unless the path says .gltf — pictures as PNG, bytes as they are).
#include <string>

namespace eng {

class AssetLibrary;

// Every provider of `library`. Returns the process exit code: 0 when every asset was written,
// 1 otherwise (each failure is logged in English).
int export_assets(AssetLibrary& library, const std::string& dir);

}  // namespace eng
