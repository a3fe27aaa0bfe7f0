#pragma once
// The roads of a Baccarat shoe, as the table draws them: where each coup's result goes on the
// bead plate and on the big road. Plain values in and out; the table only draws the cells.

#include <span>
#include <vector>

#include "cards/Bacc_Rules.h"

namespace Bacc_Road {

constexpr int kRows = 6;

// A cell of a road: column from the left, row from the top.
struct Cell {
    int col = 0;
    int row = 0;
    Bacc_Rules::Outcome outcome = Bacc_Rules::Outcome::Tie;
    int ties = 0;  // big road: ties that came after this cell's coup (drawn as a green stroke and count)

    bool operator==(const Cell&) const = default;
};

// The bead plate: every coup in order, down each column of kRows and then to the next column.
std::vector<Cell> BeadPlate(std::span<const Bacc_Rules::Outcome> results);

// The big road: a column for each run of Player or Banker wins, down from the top; a run longer
// than the column can hold turns right along its last free row (the dragon's tail) and keeps
// going right. A new run starts at the top of the column after the one where the previous run
// started (further right when that cell is taken by a tail). A tie takes no cell: it is counted
// on the cell of the coup before it, or, when the shoe opens with ties, on the first cell to come.
std::vector<Cell> BigRoad(std::span<const Bacc_Rules::Outcome> results);

// The first column to draw so that the newest column is on a road `width` columns wide.
int FirstShownColumn(const std::vector<Cell>& cells, int width);

}  // namespace Bacc_Road
