#pragma once
// Per-instance vertex data for instanced draws: a 3×4 transform, a colour and custom data
// (attribute slots 4..8), re-uploaded in place when changed.
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/gl.h"
#include "engine/scene/math3d.h"

namespace eng {

struct InstanceData {
    glm::vec4 rows[3];  // transposed 3×4: row r = (basis row r, origin r)
    glm::vec4 color{1.0f};
    glm::vec4 custom{0.0f};
    void set_transform(const Transform3D& t);
    Transform3D transform() const;
};

class InstanceBuffer {
  public:
    ~InstanceBuffer();
    // Uploads `count` instances (grows the buffer when needed).
    void upload(const InstanceData* data, size_t count);
    // Binds slots 4..8 of the currently bound VAO to this buffer.
    void attach() const;
    static void detach();
    size_t count() const { return count_; }
    // How many times it was filled: a cache of what it drew is stale when this moved.
    uint64_t uploads() const { return uploads_; }

  private:
    GLuint vbo_ = 0;
    uint64_t gen_ = 0;
    size_t capacity_ = 0, count_ = 0;
    uint64_t uploads_ = 0;
};

}  // namespace eng
