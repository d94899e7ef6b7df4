#pragma once
// Builds the programs a world needed on the last run while something else is on screen (the
// launch film), a few milliseconds a frame, and primes the draws they were drawn with, so the
// world's first frame finds them linked and the driver's compiles done; and keeps the list of
// what the world needed for the next run, in the program cache folder.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Renderer;

class ProgramWarmUp {
  public:
    static constexpr const char* LIST_FILE = "warm_programs.txt";
    static constexpr size_t MAX_LINES = 1024;

    // Prepares for and remembers from `renderer`, which outlives it. `dir`: the program cache
    // folder; "" keeps nothing. `fallback`: a list file read when the folder has none of its
    // own (a first run), so that run is prepared too.
    ProgramWarmUp(Renderer& renderer, std::string dir, std::string fallback = "");
    ProgramWarmUp(const ProgramWarmUp&) = delete;
    ProgramWarmUp& operator=(const ProgramWarmUp&) = delete;

    // Prepares listed programs within `budget_ms`: one is always prepared while any are left,
    // and no further one is started when the slowest seen so far would no longer fit. The
    // list is read on the first call.
    void step(double budget_ms);
    // Links every program still listed now, leaving the draws to prime for later steps.
    void finish_programs();
    bool done() const { return loaded_ && next_ >= list_.size(); }
    size_t prepared() const { return prepared_; }
    const std::vector<std::string>& list() const { return list_; }
    // Where the list came from: the cache folder's own file, the fallback, or neither ("").
    const std::string& source() const { return source_; }

    // Stores the renderer's programs and primed draws of this run ahead of the ones remembered before (less
    // those that no longer build), when that changes the list.
    void remember();

    // For tests: what prepares one line (default: the renderer) and the clock in ms.
    std::function<bool(const std::string&)> prepare;
    std::function<double()> clock_ms;

  private:
    void load();
    void prepare_next();
    bool read_list(const std::string& path, std::string* kept);
    Renderer* renderer_;
    std::string dir_, fallback_, source_;
    std::vector<std::string> list_;
    std::vector<std::string> failed_;
    std::string stored_;  // the cache folder's list file as read or last written
    size_t next_ = 0;
    size_t prepared_ = 0;
    double slowest_ms_ = 0.0;
    bool loaded_ = false;
};

}  // namespace eng
