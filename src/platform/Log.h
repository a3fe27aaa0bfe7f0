#pragma once
// Process-wide log with two levels. Lines go to every installed sink; the engine installs
// standard error, the --log file and the driver's buffer.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class LogLevel { Debug, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Adds a sink and returns its id for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int id);
void clearLogSinks();

void logDebug(std::string_view text);
void logError(std::string_view text);

// The newest log lines, kept in memory from its creation until they are taken: a sink of its own
// for as long as it lives. It keeps at most its capacity; older lines are dropped and counted, so
// a long run that never reads them stays within a fixed size.
class LogBuffer {
public:
    static constexpr size_t kDefaultCapacity = 10000;
    struct Line {
        LogLevel level;
        std::string text;
    };
    explicit LogBuffer(size_t capacity = kDefaultCapacity);
    ~LogBuffer();
    LogBuffer(const LogBuffer&) = delete;
    LogBuffer& operator=(const LogBuffer&) = delete;

    // The lines kept since the previous take, oldest first; dropped is set to how many older
    // lines were dropped in that time. Both start again from nothing.
    std::vector<Line> take(uint64_t& dropped);
    size_t size() const { return lines_.size(); }
    size_t capacity() const { return capacity_; }

private:
    size_t capacity_;
    std::deque<Line> lines_;
    uint64_t dropped_ = 0;
    int sink_ = 0;
};

}  // namespace plat
