/*
 * Passes each log line to the sinks of one process-wide list, in the order they were added. Sinks
 * receive only a view of the text, so one that keeps a line copies it. LogBuffer is such a sink,
 * registered from its constructor until its destructor.
 */
#include "platform/Log.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace plat {
namespace {

struct SinkEntry {
    int id;
    LogSink sink;
};

// A function-local static is built on first use, so a sink can be added even during static
// initialisation.
std::vector<SinkEntry>& sinks() {
    static std::vector<SinkEntry> list;
    return list;
}

int& nextId() {
    static int id = 1;
    return id;
}

void write(LogLevel level, std::string_view text) {
    // Copy first: a sink may add or remove sinks while it runs.
    auto copy = sinks();
    for (auto& entry : copy) {
        entry.sink(level, text);
    }
}

}  // namespace

int addLogSink(LogSink sink) {
    int id = nextId()++;
    sinks().push_back({id, std::move(sink)});
    return id;
}

void removeLogSink(int id) {
    auto& list = sinks();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const SinkEntry& e) { return e.id == id; }), list.end());
}

void clearLogSinks() { sinks().clear(); }

void logDebug(std::string_view text) { write(LogLevel::Debug, text); }
void logError(std::string_view text) { write(LogLevel::Error, text); }

// At least 1: with 0, the first line would find size equal to capacity and pop an empty deque.
LogBuffer::LogBuffer(size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {
    sink_ = addLogSink([this](LogLevel level, std::string_view text) {
        if (lines_.size() == capacity_) {
            lines_.pop_front();
            ++dropped_;
        }
        lines_.push_back({level, std::string(text)});
    });
}

LogBuffer::~LogBuffer() { removeLogSink(sink_); }

std::vector<LogBuffer::Line> LogBuffer::take(uint64_t& dropped) {
    std::vector<Line> out(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
    lines_.clear();
    dropped = dropped_;
    dropped_ = 0;
    return out;
}

}  // namespace plat
