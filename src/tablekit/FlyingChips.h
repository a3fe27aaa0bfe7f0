#pragma once
// Chips flying between seats, kept readable: a chip's picture fades out as it nears a button and
// is never drawn over one, and its amount fades out near a button or another text (another
// flight's amount among them), so flights that meet, or pass a seat's labels, never draw text
// over text. The flights' paths and end points stay as the tables lay them out.

#include <cstdint>
#include <vector>

#include "platform/Element.h"

namespace table_ui {

// A box centred on (cx, cy), in screen space.
struct Box {
    float cx = 0, cy = 0, w = 0, h = 0;
    // The gap between the two boxes along the axis where they lie furthest apart; 0 when they
    // overlap.
    float gap(const Box& o) const;
};

// The box an element's picture or text takes when the element stands at `where`.
Box BoxAt(const plat::Element& e, plat::Vec3 where);

// One chip in the air this frame: its picture, its amount (may be null) and where this frame's
// step of its flight puts it.
struct FlyingChip {
    plat::Element* chip = nullptr;
    plat::Element* amount = nullptr;
    plat::Vec3 placed;
};

// Sets each flying chip's and amount's opacity for this frame (run before the frame is drawn):
// earlier flights' amounts win over later ones where they meet. `root` is the table's screen.
void KeepFlyingChipsClear(const plat::Element& root, const std::vector<FlyingChip>& flights);

}  // namespace table_ui
