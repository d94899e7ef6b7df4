/*
 * Holds short messages in order, the front one being current. Its time runs only while `room_` is
 * set, so a message without room loses none of it.
 */
#include "world/toast_queue.h"

#include <algorithm>

namespace game {

void ToastQueue::push(std::string text, double seconds) {
    if (text.empty()) return;
    // A repeat of the newest message keeps the longer of the two times instead of queueing twice.
    if (!items_.empty() && items_.back().text == text) {
        items_.back().seconds = std::max(items_.back().seconds, seconds);
        return;
    }
    // On screen the newest answer takes the line; behind a waiting toast it waits its turn.
    if (room_ && !items_.empty()) {
        items_.front() = {std::move(text), seconds};
        return;
    }
    // Over the limit, the oldest message behind the front goes first; the front one stays.
    items_.push_back({std::move(text), seconds});
    while (waiting() > MAX_WAITING) items_.erase(items_.begin() + 1);
}

void ToastQueue::tick(double dt) {
    if (!room_ || items_.empty()) return;
    items_.front().seconds -= dt;
    if (items_.front().seconds <= 0.0) items_.pop_front();
}

const std::string& ToastQueue::current() const {
    // Static, so the returned reference stays valid when the queue is empty.
    static const std::string none;
    return items_.empty() ? none : items_.front().text;
}

void ToastQueue::set_remaining(double seconds) {
    if (!items_.empty()) items_.front().seconds = seconds;
}

void ToastQueue::set_last_length(double seconds) {
    if (!items_.empty()) items_.back().seconds = seconds;
}

void ToastQueue::drop_current() {
    if (!items_.empty()) items_.pop_front();
}

}  // namespace game
