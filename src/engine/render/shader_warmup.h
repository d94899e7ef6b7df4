#pragma once
// Builds the programs a world needed on the last run while something else is on screen (the
// launch film), a few milliseconds a frame, so the world's first frame finds them linked; and
// keeps the list of what the world needed for the next run, in the program cache folder.
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

class ProgramWarmUp {
  public:
    static constexpr const char* LIST_FILE = "warm_programs.txt";
    static constexpr size_t MAX_LINES = 256;

    // `dir`: the program cache folder; "" keeps nothing and prepares nothing.
    explicit ProgramWarmUp(std::string dir);

    // Prepares listed programs until `budget_ms` has passed (always at least one while any
    // are left). The list is read on the first call.
    void step(double budget_ms);
    bool done() const { return loaded_ && next_ >= list_.size(); }
    size_t prepared() const { return prepared_; }
    const std::vector<std::string>& list() const { return list_; }

    // Stores the renderer's programs of this run ahead of the ones remembered before (less
    // those that no longer build), when that changes the list.
    void remember();

  private:
    void load();
    std::string dir_;
    std::vector<std::string> list_;
    std::vector<std::string> failed_;
    std::string stored_;  // the list file as read or last written
    size_t next_ = 0;
    size_t prepared_ = 0;
    bool loaded_ = false;
};

}  // namespace eng
