#pragma once
// 3D labels draw their text with the interface's font engine (CJK shaping lives there); the
// scene library cannot reach it, so the app installs the bridge.
namespace eng {

// Installs the Label3D text rasteriser unless one is already set. Idempotent.
void install_label_text();

}  // namespace eng
