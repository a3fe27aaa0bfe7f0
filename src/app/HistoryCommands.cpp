#include "app/HistoryCommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/GameHost.h"
#include "platform/Engine.h"
#include "state/RoundHistory.h"

namespace app {

namespace {

bool writeCsvTo(const std::string& file, const std::vector<RoundRecord>& rounds) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) RoundHistory::WriteCsv(out, rounds);
    out.flush();
    return static_cast<bool>(out);
}

// Writes all of text to fd; false on any failure.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A file (or a new one) is written beside itself and renamed over, so a failed export leaves
// no half file; anything else (a pipe, a terminal, /dev/stdout) is written where it is, never
// replaced. The file beside it is made anew under a name no other file has (never through a
// link planted there), with the mode of the file it replaces, or a new file's usual mode.
bool exportCsv(const std::string& given, const std::vector<RoundRecord>& rounds) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Through a symbolic link to the file it names, which is replaced rather than the link.
    std::string target = given;
    if (fs::is_symlink(fs::symlink_status(given, ec))) {
        target = fs::weakly_canonical(given, ec).string();
        if (ec) return false;
    }
    fs::file_status st = fs::status(target, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) return writeCsvTo(target, rounds);
    mode_t mode = 0;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    std::string part = target + ".part-XXXXXX";
    const int fd = ::mkostemp(part.data(), O_CLOEXEC);
    if (fd < 0) return false;
    std::ostringstream csv;
    RoundHistory::WriteCsv(csv, rounds);
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, csv.str()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        fs::rename(part, target, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(part, ec);
    return ok;
}

}  // namespace

bool WantsHistoryCommand(const Options& options) { return !options.exportHistory.empty() || options.stats; }

int runHistoryCommands(const Options& options) {
    HostOptions hostOptions;
    hostOptions.dataDir = options.dataDir ? *options.dataDir : defaultDataDir();
    // The records are read through the game's own store, which takes the folder's lock, so a
    // running game's rounds are never read half written.
    GameHost host(std::move(hostOptions));
    std::vector<RoundRecord> rounds = RoundHistory::Load(host.engine().records());
    if (!options.exportHistory.empty() && !exportCsv(options.exportHistory, rounds)) {
        std::cerr << "cardroom: --export-history: cannot write " << options.exportHistory << "\n";
        return 1;
    }
    if (options.stats) {
        std::cout << RoundHistory::StatsText(RoundHistory::Summarize(rounds), static_cast<int64_t>(rounds.size()),
                                             RoundHistory::LoadCredits(host.engine().records()))
                  << std::flush;
    }
    return 0;
}

}  // namespace app
