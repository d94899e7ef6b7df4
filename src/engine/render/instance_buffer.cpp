/*
 * Packs each transform into three vec4 rows and keeps an array of instances in one growing GL
 * buffer. upload() must run before attach(), which points the bound VAO at the buffer made there;
 * detach() switches the same slots off again. Buffer name, capacity and GL generation belong
 * together, so a change of generation resets them.
 */
#include "engine/render/instance_buffer.h"

namespace eng {

// An identity basis with origin (5, 0, 0) gives rows[0] = (1, 0, 0, 5).
void InstanceData::set_transform(const Transform3D& t) {
    for (int r = 0; r < 3; ++r)
        rows[r] = glm::vec4(t.basis[0][r], t.basis[1][r], t.basis[2][r], t.origin[r]);
}

Transform3D InstanceData::transform() const {
    Transform3D t;
    for (int r = 0; r < 3; ++r) {
        t.basis[0][r] = rows[r].x;
        t.basis[1][r] = rows[r].y;
        t.basis[2][r] = rows[r].z;
        t.origin[r] = rows[r].w;
    }
    return t;
}

InstanceBuffer::~InstanceBuffer() {
    if (vbo_ && gl_owns(gen_)) glDeleteBuffers(1, &vbo_);
}

void InstanceBuffer::upload(const InstanceData* data, size_t count) {
    ++uploads_;
    // The name belongs to another context, so it is forgotten, not deleted; zero capacity forces
    // new storage below.
    if (vbo_ && !gl_owns(gen_)) {
        vbo_ = 0;
        capacity_ = 0;
    }
    if (!vbo_) {
        glGenBuffers(1, &vbo_);
        gen_ = gl_generation();
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = count * sizeof(InstanceData);
    // Grows with slack: 100 instances reserve 166, so a later 150 fit without reallocating.
    if (count > capacity_) {
        capacity_ = count + count / 2 + 16;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * sizeof(InstanceData)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
    count_ = count;
}

void InstanceBuffer::attach() const {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(InstanceData);
    for (int i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(size_t(i) * 16));
        glVertexAttribDivisor(4 + i, 1);
    }
}

void InstanceBuffer::detach() {
    for (int i = 0; i < 5; ++i) {
        glVertexAttribDivisor(4 + i, 0);
        glDisableVertexAttribArray(4 + i);
    }
}

}  // namespace eng
