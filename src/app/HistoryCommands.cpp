#include "app/HistoryCommands.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/GameHost.h"
#include "platform/Engine.h"
#include "state/RoundHistory.h"

namespace app {

bool WantsHistoryCommand(const Options& options) { return !options.exportHistory.empty() || options.stats; }

int RunHistoryCommands(const Options& options) {
    HostOptions hostOptions;
    hostOptions.dataDir = options.dataDir ? *options.dataDir : DefaultDataDir();
    // The records are read through the game's own store, which takes the folder's lock, so a
    // running game's rounds are never read half written.
    GameHost host(std::move(hostOptions));
    std::vector<RoundRecord> rounds = RoundHistory::Load(host.engine().records());
    if (!options.exportHistory.empty()) {
        // Written beside the target and renamed over it, so a failed export leaves no half file.
        std::string part = options.exportHistory + ".part";
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            if (out) RoundHistory::WriteCsv(out, rounds);
            out.flush();
            if (!out) {
                std::error_code ec;
                std::filesystem::remove(part, ec);
                std::cerr << "cardroom: --export-history: cannot write " << options.exportHistory << "\n";
                return 1;
            }
        }
        std::error_code ec;
        std::filesystem::rename(part, options.exportHistory, ec);
        if (ec) {
            std::filesystem::remove(part, ec);
            std::cerr << "cardroom: --export-history: cannot write " << options.exportHistory << "\n";
            return 1;
        }
    }
    if (options.stats) {
        std::cout << RoundHistory::StatsText(RoundHistory::Summarize(rounds), static_cast<int64_t>(rounds.size()))
                  << std::flush;
    }
    return 0;
}

}  // namespace app
