#pragma once
// Lin's order on a small sheet of paper: the open order while it waits for fish, the settled
// receipt after a delivery, the stub of a cancelled order. Built fresh by each page that shows
// it, from the record as it is then; it changes nothing.
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/containers.h"

namespace game {

class VolumeTwo;

class VolumeReceipt : public eng::MarginContainer {
  public:
    static constexpr const char* INK = "#493a29";
    static constexpr float MARGIN = 14.0f;

    VolumeReceipt();
    // "receipt", "stub", "order", or "" when the order has not left "new" (nothing drawn).
    std::string kind;
    std::string title;
    eng::VBoxContainer* column = nullptr;

    void setup(VolumeTwo& volume);
    void draw(eng::Canvas& canvas) override;
    // The "已结清" stamp's frame in the sheet's own units; empty on any other sheet.
    eng::Rect2 stamp_frame() const;

    static std::string kind_of(const std::string& order);
    static std::string title_of(const std::string& kind);

  private:
    eng::TextureRef paper_;
};

}  // namespace game
