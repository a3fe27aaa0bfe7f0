#include "platform/BackgroundWork.h"

#include <chrono>

#include "platform/Engine.h"

namespace plat {

namespace {

// The browser build is made without threads: its jobs run in slices between frames.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreaded = false;
#else
constexpr bool kThreaded = true;
#endif

// How long the slices of the browser build may take in one frame, so frames keep their pace.
constexpr auto kSliceBudget = std::chrono::milliseconds(6);

}  // namespace

bool BackgroundWork::Threaded() { return kThreaded; }

BackgroundWork::BackgroundWork(Engine& engine, bool settle) : engine_(engine), settle_(settle) {
    hook_ = engine_.addFrameHook([this] { pump(); });
    engine_.setFrameHookIdle(hook_, true);
}

BackgroundWork::~BackgroundWork() {
    engine_.removeFrameHook(hook_);
    for (auto& job : jobs_) {
        job->cancel();
        if (job->thread_.joinable()) job->thread_.join();
    }
}

std::shared_ptr<BackgroundJob> BackgroundWork::start(Slice slice, Done done) {
    auto job = std::make_shared<BackgroundJob>();
    job->slice_ = std::move(slice);
    job->done_ = std::move(done);
    if (kThreaded) {
        BackgroundJob* raw = job.get();
        job->thread_ = std::thread([raw] {
            while (!raw->cancelled_ && !raw->slice_()) {
            }
            raw->finished_ = true;
        });
    }
    if (jobs_.empty()) engine_.setFrameHookIdle(hook_, false);
    jobs_.push_back(job);
    // The loop of a window at rest runs a frame for the result.
    engine_.noteDue(engine_.time());
    return job;
}

void BackgroundWork::pump() {
    std::vector<std::shared_ptr<BackgroundJob>> ready;
    const auto until = std::chrono::steady_clock::now() + kSliceBudget;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        BackgroundJob& job = **it;
        if (!kThreaded && !job.finished_) {
            // At least one slice a frame; all of them on the virtual clock.
            do {
                if (job.cancelled_ || job.slice_()) job.finished_ = true;
            } while (!job.finished_ && (settle_ || std::chrono::steady_clock::now() < until));
        }
        if (settle_ && job.thread_.joinable()) job.thread_.join();
        if (!job.finished_) {
            ++it;
            continue;
        }
        if (job.thread_.joinable()) job.thread_.join();
        if (!job.cancelled_) ready.push_back(*it);
        it = jobs_.erase(it);
    }
    if (jobs_.empty()) {
        engine_.setFrameHookIdle(hook_, true);
    } else {
        // Frames go on while a job works, so its result is taken as soon as it is done.
        engine_.noteDue(engine_.time());
    }
    for (auto& job : ready) {
        if (!job->cancelled_) job->done_();
    }
}

std::shared_ptr<BackgroundJob> BackgroundWork::Start(Engine& engine, Slice slice, Done done) {
    if (BackgroundWork* work = engine.service<BackgroundWork>()) return work->start(std::move(slice), std::move(done));
    auto job = std::make_shared<BackgroundJob>();
    while (!slice()) {
    }
    job->finished_ = true;
    done();
    return job;
}

}  // namespace plat
