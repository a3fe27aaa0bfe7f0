/*
 * Turns a list of results into grid cells, in one pass for each road. The bead plate needs only a
 * running index, while the big road also remembers the occupied cells, the column where the run
 * began and whether it has turned. Cells come out in coup order, so the last one is where a run
 * continues.
 */
#include "cards/Bacc_Road.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Bacc_Road {

using Bacc_Rules::Outcome;

std::vector<Cell> BeadPlate(std::span<const Outcome> results) {
    std::vector<Cell> cells;
    cells.reserve(results.size());
    int k = 0;
    for (Outcome o : results) {
        cells.push_back({k / kRows, k % kRows, o, 0});
        ++k;
    }
    return cells;
}

std::vector<Cell> BigRoad(std::span<const Outcome> results) {
    std::vector<Cell> cells;
    std::set<std::pair<int, int>> taken;
    int leadingTies = 0;
    int runStart = -1;  // the column where the current run started
    bool turned = false;
    for (Outcome o : results) {
        if (o == Outcome::Tie) {
            if (cells.empty()) {
                ++leadingTies;
            } else {
                ++cells.back().ties;
            }
            continue;
        }
        Cell c{0, 0, o, 0};
        if (cells.empty() || cells.back().outcome != o) {
            runStart = cells.empty() ? 0 : runStart + 1;
            c.col = runStart;
            while (taken.count({c.col, 0})) ++c.col;
            turned = false;
        } else {
            const Cell& last = cells.back();
            // Once turned, a run stays in its row even if the cell below is free. On an empty road
            // the seventh win of a run goes to column 1, row 5.
            const bool down = !turned && last.row + 1 < kRows && !taken.count({last.col, last.row + 1});
            c.col = down ? last.col : last.col + 1;
            c.row = down ? last.row + 1 : last.row;
            turned = !down;
        }
        if (cells.empty()) c.ties = leadingTies;
        taken.insert({c.col, c.row});
        cells.push_back(c);
    }
    return cells;
}

int FirstShownColumn(const std::vector<Cell>& cells, int width) {
    int last = 0;
    for (const Cell& c : cells) last = std::max(last, c.col);
    // With the newest column at 24 and a width of 20, drawing starts at column 5.
    return std::max(0, last - width + 1);
}

}  // namespace Bacc_Road
