#pragma once
// Process-wide log with two levels. Lines go to every installed sink; the engine installs
// standard error, the --log file and the driver's buffer.

#include <functional>
#include <string>
#include <string_view>

namespace plat {

enum class LogLevel { Debug, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Adds a sink and returns its id for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int id);
void clearLogSinks();

void logDebug(std::string_view text);
void logError(std::string_view text);

}  // namespace plat
