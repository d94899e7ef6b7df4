#pragma once
// Old Corn aboard his own boat on the second volume's trip: his figure, seat, bait box, rod and
// wheel on the deck the helmsman drives, his spoken replies, the shared fishing loop beside the
// parked boat (a cast every 16 s, never a catch), the 16 s trial-cast film with its own camera,
// caption and skip, and the entry button "老玉米 · 同行安排".
#include <array>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/node.h"
#include "engine/scene/node3d.h"
#include "engine/ui/geometry.h"

namespace eng {
class Button;
class Camera3D;
class CanvasLayer;
class Label;
class Label3D;
class MeshInstance3D;
class PanelContainer;
}  // namespace eng

namespace game {

class VolumeTwo;
class World;

class CornCompanion : public eng::Node {
  public:
    static constexpr double FILM_LENGTH = 16.0;
    static constexpr double SKIP_TO = 11.0;
    static constexpr double SPEECH_TIME = 5.0;

    CornCompanion();
    ~CornCompanion() override;

    void setup(VolumeTwo& v);
    void restore();
    void board();
    void disembark();
    void cast_line(bool last);
    void skip_wait();
    bool busy() const { return !mode.empty(); }
    void say(const std::string& copy);
    void finish_view();

    VolumeTwo* volume = nullptr;
    World* world = nullptr;
    std::string mode;
    double elapsed = 0.0;
    bool last_cast = false;
    bool restored_hud = true;
    double speech_time = 0.0;
    bool shared_active = false;
    double shared_time = 0.0;
    double shared_checked = 0.0;
    bool shared_allowed = false;

  private:
    friend class CornCompanionView;
    void process(double delta) override;
    // Sees key presses before the world root: the film's skip keys never reach it.
    void input(eng::InputEvent& ev) override;
    // Deck points in the boat model's units.
    static constexpr glm::vec3 SEAT_POINT{-0.7f, 0.65f, -1.64f};
    static constexpr glm::vec3 SHARED_STATION{0.0f, 0.65f, -2.35f};
    static constexpr glm::vec3 FILM_CAST_END{0.0f, 0.0f, -22.0f};
    static constexpr glm::vec3 SHARED_CAST_END{-3.0f, 0.0f, -22.0f};
    static constexpr glm::vec3 SHARED_CAST_ORIGIN{0.0f, 1.65f, -2.35f};
    static constexpr float CAST_END_HEIGHT = 0.13f;
    static constexpr double SHARED_CYCLE = 16.0;
    static constexpr double WATER_TEST = 1.0;

    // The world point of a deck point's cast end, at the water's height.
    glm::vec3 cast_end(bool film) const;
    glm::vec3 rod_tip() const;
    glm::vec3 float_position() const;

    void build_deck();
    void build_overlay();
    void attach_deck();
    void layout();
    void sync_shore();
    void reset_pose();
    void seated();
    void pose_cast(double t);
    void place_tackle(double t, const glm::vec3& end);
    bool may_share() const;
    bool water_allowed() const;
    void update_shared(double delta);
    void stop_shared();
    void begin_view(const std::string& kind);
    void update_camera();
    void end_film();
    void open_entry();
    bool trade_busy() const;
    bool player_fishing() const;
    bool rescue_active() const;
    void set_part(int index, const glm::vec3& euler, const glm::vec3& lift = glm::vec3(0.0f));
    void show_line(bool on);

    bool ready_ = false;
    // Held here until the helmsman's boat has a visual to carry it.
    std::unique_ptr<eng::Node3D> loose_deck_;
    eng::Node3D* deck_ = nullptr;
    eng::Node3D* figure_ = nullptr;
    eng::Label3D* speech_ = nullptr;
    eng::Node3D* seat_ = nullptr;
    eng::Node3D* bait_box_ = nullptr;
    eng::Node3D* rod_ = nullptr;
    eng::Node3D* reel_ = nullptr;
    eng::Node3D* tip_ = nullptr;
    eng::Node3D* wheel_ = nullptr;
    eng::MeshInstance3D* line_ = nullptr;
    eng::MeshInstance3D* float_ = nullptr;
    eng::Camera3D* camera_ = nullptr;
    eng::CanvasLayer* layer_ = nullptr;
    eng::PanelContainer* caption_panel_ = nullptr;
    eng::Label* caption_ = nullptr;
    eng::Button* skip_ = nullptr;
    eng::Button* entry_ = nullptr;
    // ArmL, ArmR, LegL, LegR, HeadPivot and their rest transforms (null when the model lacks one).
    std::array<eng::Node3D*, 5> parts_{};
    std::array<eng::Transform3D, 5> rest_{};
    eng::Vec2 laid_out_{0.0f, 0.0f};
};

// What the companion shows, for the tests and the scripted visit.
class CornCompanionView {
  public:
    explicit CornCompanionView(const CornCompanion& c) : c_(c) {}
    eng::Node3D* deck() const { return c_.deck_; }
    eng::Node3D* figure() const { return c_.figure_; }
    eng::Node3D* part(int index) const { return c_.parts_[size_t(index)]; }
    eng::Label3D* speech() const { return c_.speech_; }
    eng::CanvasLayer* overlay() const { return c_.layer_; }
    eng::PanelContainer* caption_panel() const { return c_.caption_panel_; }
    eng::Label* caption() const { return c_.caption_; }
    eng::Button* skip_button() const { return c_.skip_; }
    eng::Button* entry_button() const { return c_.entry_; }
    eng::Camera3D* film_camera() const { return c_.camera_; }
    eng::Node3D* wheel() const { return c_.wheel_; }
    eng::Node3D* rod() const { return c_.rod_; }
    eng::MeshInstance3D* line() const { return c_.line_; }
    eng::MeshInstance3D* bobber() const { return c_.float_; }
    glm::vec3 cast_end(bool film) const { return c_.cast_end(film); }
    glm::vec3 rod_tip() const { return c_.rod_tip(); }

  private:
    const CornCompanion& c_;
};

namespace corn_texts {
inline constexpr const char* SKIP = "略过等待 · 收好钓组";
inline constexpr const char* ENTRY = "老玉米 · 同行安排";
inline constexpr const char* BOARD_EVENT = "老玉米开自己的船跟上来 · 各开各的，到钓点一起下竿";
inline constexpr const char* DISEMBARK_EVENT = "两艘船都靠好 · 老玉米：下回再一起出海";
inline constexpr const char* FILM_DONE_EVENT = "老玉米已收齐钓组 · 可以继续钓鱼或商量返航";
// The trip notes: Corn's first cast from the loop, and every finished film.
inline constexpr const char* SHARED_NOTE = "老玉米在你船边用自己的钓组试了一竿，收回来是空钩。";
inline constexpr const char* FILM_NOTE = "老玉米用自己的钓组试了一竿，收回来是空钩。";
// The film's caption at t seconds; before 5 s the opening.
std::string film_caption(double t, bool last);
}  // namespace corn_texts

}  // namespace game
