#include "platform/sdl/SdlBackend.h"

namespace plat {

namespace {

// Placeholder until the window is drawn: refuses to start, so the app says so clearly.
class PendingSdlBackend : public WindowBackend {
public:
    bool init(const WindowOptions&, std::string& error) override {
        error = "the window backend is not built yet; run with --headless";
        return false;
    }
    Display& display() override { return display_; }
    AudioBackend& audio() override { return *static_cast<AudioBackend*>(nullptr); }
    Device& device() override { return *static_cast<Device*>(nullptr); }
    int runLoop(Engine&) override { return 1; }

private:
    NullDisplay display_;
};

}  // namespace

std::unique_ptr<WindowBackend> MakeSdlBackend() { return std::make_unique<PendingSdlBackend>(); }

}  // namespace plat
