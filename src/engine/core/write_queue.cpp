#include "engine/core/write_queue.h"

#include <exception>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace eng {

namespace {
// A writer that throws has failed, like one that answers with an error.
std::string attempt(const WriteQueue::WriteFn& write, const std::string& path,
                    const std::string& data) {
    try {
        return write(path, data);
    } catch (const std::exception& e) {
        return std::string("write failed: ") + e.what();
    }
}
}  // namespace

WriteQueue::WriteQueue() : Node(SERVICE_NAME) {
    // Results still reach their owners while the game is paused.
    set_process_mode(ProcessMode::ALWAYS);
    set_physics_process(false);
}

WriteQueue::~WriteQueue() {
    stop();
    // Handlers of the last writes are told too; each one holds what it needs weakly.
    deliver();
}

WriteQueue* WriteQueue::of(SceneTree* tree) {
    if (!tree) return nullptr;
    if (auto* q = tree->service_as<WriteQueue>(SERVICE_NAME)) return q;
    return static_cast<WriteQueue*>(
        tree->register_service(SERVICE_NAME, std::make_unique<WriteQueue>()));
}

void WriteQueue::post(std::string path, std::string data, WriteFn write, DoneFn done) {
    if (!write) {
        if (done) done("no writer given");
        else log_error("Background write of %s has no writer", path);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (stopping_) {
            // Too late for the writer thread: write here rather than lose it.
            std::string err = attempt(write, path, data);
            std::vector<DoneFn> handlers;
            if (done) handlers.push_back(std::move(done));
            finished_.push_back({std::move(path), std::move(err), std::move(handlers)});
            has_results_ = true;
            return;
        }
        Job* waiting = nullptr;
        for (Job& j : queue_)
            if (j.path == path) waiting = &j;
        if (waiting) {
            waiting->data = std::move(data);
            waiting->write = std::move(write);
            if (done) waiting->done.push_back(std::move(done));
        } else {
            Job job{std::move(path), std::move(data), std::move(write), {}};
            if (done) job.done.push_back(std::move(done));
            queue_.push_back(std::move(job));
        }
        if (!worker_.joinable()) {
            try {
                worker_ = std::thread([this] { run(); });
            } catch (const std::system_error& e) {
                // No thread to be had: the queued writes are done here instead of lost.
                log_warning("Writer thread not started (%s): writing in place", e.what());
                while (!queue_.empty()) {
                    Job job = std::move(queue_.front());
                    queue_.pop_front();
                    std::string err = attempt(job.write, job.path, job.data);
                    finished_.push_back({std::move(job.path), std::move(err), std::move(job.done)});
                }
                has_results_ = true;
                return;
            }
        }
    }
    wake_.notify_one();
}

void WriteQueue::run() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with nothing left to write
        Job job = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();
        std::string err = attempt(job.write, job.path, job.data);
        lock.lock();
        writing_ = false;
        if (!job.done.empty() || !err.empty()) {
            finished_.push_back({std::move(job.path), std::move(err), std::move(job.done)});
            has_results_ = true;
        }
        if (queue_.empty()) settled_.notify_all();
    }
}

void WriteQueue::drain() {
    {
        std::unique_lock<std::mutex> lock(mu_);
        settled_.wait(lock, [this] { return queue_.empty() && !writing_; });
    }
    deliver();
}

bool WriteQueue::idle() const {
    std::lock_guard<std::mutex> lock(mu_);
    return queue_.empty() && !writing_;
}

void WriteQueue::process(double) {
    if (has_results_) deliver();
}

void WriteQueue::deliver() {
    std::vector<Result> results;
    {
        std::lock_guard<std::mutex> lock(mu_);
        results.swap(finished_);
        has_results_ = false;
    }
    // Outside the lock: a handler may queue or drain again.
    for (Result& r : results) {
        // A write nobody waits on is still not allowed to fail unseen.
        if (r.done.empty() && !r.error.empty())
            log_error("Background write of %s failed: %s", r.path, r.error);
        for (DoneFn& fn : r.done) fn(r.error);
    }
}

void WriteQueue::stop() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

}  // namespace eng
