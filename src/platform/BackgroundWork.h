#pragma once
// Work that runs off the frame: a long computation (the NiuNiu coach's sampling) that the frame
// must not wait for. Natively each job runs on a worker thread of its own; the browser build has
// no threads, so there the job's slices run between frames, a few milliseconds' worth in each.
// That is the one place the two differ. Either way the job's result is taken on the main
// thread, in step 2 of a frame (with the frame hooks), and never after the job was cancelled.
//
// On the virtual clock (headless, the driver) the result is taken at the first frame after the
// job started, waiting for it there if need be, so that a run repeats frame for frame however
// fast the machine is.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace plat {

class Engine;

// A job's handle: cancel it when its result is no longer wanted (its owner goes, or the question
// changed); its result callback then never runs.
class BackgroundJob {
public:
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    // True once the job's slices are all done (the result may still wait for the next frame).
    bool finished() const { return finished_; }

private:
    friend class BackgroundWork;
    std::function<bool()> slice_;
    std::function<void()> done_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

class BackgroundWork {
public:
    // Takes a slice of the work; true when it is all done. Runs off the main thread natively: it
    // may touch only what it owns.
    using Slice = std::function<bool()>;
    // Runs on the main thread once the slices are done, unless the job was cancelled.
    using Done = std::function<void()>;

    // settle: take each result at the first frame after its job started (the virtual clock).
    BackgroundWork(Engine& engine, bool settle);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    std::shared_ptr<BackgroundJob> start(Slice slice, Done done);

    // Starts a job on the engine's service; an engine without one (a bare engine in a test) runs
    // the slices at once and calls done before returning.
    static std::shared_ptr<BackgroundJob> Start(Engine& engine, Slice slice, Done done);

    // Whether this build runs jobs on threads (false in the browser build).
    static bool Threaded();

private:
    void pump();
    Engine& engine_;
    bool settle_;
    int hook_ = 0;
    std::vector<std::shared_ptr<BackgroundJob>> jobs_;
};

}  // namespace plat
