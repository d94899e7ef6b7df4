#pragma once
// The toasts of one event line. One is on screen at a time; its clock runs only while it has
// room (the overlay placement may keep it waiting under a card), so a toast that waited still
// shows for its whole time, and toasts that come while it waits queue behind it in turn. A
// toast on screen gives the line to a newer one: the newest answer to what the player did.
#include <deque>
#include <string>

namespace game {

class ToastQueue {
  public:
    // More than this many waiting and the oldest waiting one is dropped: old news.
    static constexpr size_t MAX_WAITING = 3;

    // A toast for `seconds` of screen time. The same text as the last one in the line only
    // gives that one its whole time again.
    void push(std::string text, double seconds);
    // Time passes for the toast on screen only, and only while it has room.
    void tick(double dt);
    void set_room(bool room) { room_ = room; }
    bool room() const { return room_; }

    // The toast at the head of the line, or "" with none.
    const std::string& current() const;
    bool empty() const { return items_.empty(); }
    bool showing() const { return room_ && !items_.empty(); }
    size_t waiting() const { return items_.empty() ? 0 : items_.size() - 1; }
    // Screen time left for the head (0 with none); `set_remaining` gives it another length.
    double remaining() const { return items_.empty() ? 0.0 : items_.front().seconds; }
    void set_remaining(double seconds);
    // The newest toast's length, wherever it stands in the line.
    void set_last_length(double seconds);
    // Takes the head away early (a line that is no longer true).
    void drop_current();
    void clear() { items_.clear(); }

  private:
    struct Item {
        std::string text;
        double seconds = 0.0;
    };
    std::deque<Item> items_;
    bool room_ = true;
};

}  // namespace game
