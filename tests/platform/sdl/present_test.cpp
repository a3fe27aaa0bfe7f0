// What a frame hands on to be shown, on a target that keeps its picture: of the regions redrawn,
// only the box of the pixels that changed; nothing when a move stays within the same pixels.
// The boxes are counted and compared with the pixels themselves, not timed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdlTestSupport.h"

namespace {

using plat::Element;
using plat::Vec3;

struct MoveCase {
    std::string name;
    Vec3 by;                  // how far the card moves, in screen units
    bool tinted = false;      // its colour changes as well
    bool showsChange = true;  // some pixel comes out different
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class Present : public sdltest::Scene, public ::testing::WithParamInterface<MoveCase> {
protected:
    // The pixels of the canvas as they stand, one value a pixel, top row first.
    std::vector<uint32_t> pixels() {
        SDL_Surface* s = canvas->surface();
        std::vector<uint32_t> out(static_cast<size_t>(s->w) * s->h);
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                                static_cast<ptrdiff_t>(y) * s->pitch);
            std::copy(row, row + s->w, out.begin() + static_cast<ptrdiff_t>(y) * s->w);
        }
        return out;
    }
};

TEST_P(Present, OneMovingCardHandsOnOnlyItsChangedPixels) {
    const MoveCase& c = GetParam();
    auto faces = engine().resources().loadAllSprites("Cards/Faces");
    ASSERT_FALSE(faces.empty());
    Element* card = engine().createElement("Card", root);
    // A quarter unit off the pixel grid, so a move of a quarter stays within the same pixels.
    card->setPosition({200.25f, 500.25f, 0});
    card->addImage().sprite = faces[7];
    panel("Still", {480, 200, 0}, 100, 40, plat::Color{200, 200, 30, 255});

    plat::sdl::FramePainter::Painted first = canvas->drawChanges(engine());
    ASSERT_TRUE(first.drawn && first.whole);
    EXPECT_FALSE(canvas->drawChanges(engine()).drawn) << "nothing changed, nothing drawn";
    const std::vector<uint32_t> before = pixels();

    card->setPosition(card->position() + c.by);
    if (c.tinted) card->image()->color = plat::Color{230, 230, 255, 255};
    plat::sdl::FramePainter::Painted moved = canvas->drawChanges(engine());
    ASSERT_TRUE(moved.drawn);
    ASSERT_FALSE(moved.whole) << "a moving card redraws regions only";
    const std::vector<uint32_t> after = pixels();

    // The box of every pixel that differs, found from the whole picture.
    int x0 = 640, y0 = 960, x1 = -1, y1 = -1;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) continue;
        int x = static_cast<int>(i % 640), y = static_cast<int>(i / 640);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    if (!c.showsChange) {
        EXPECT_EQ(x1, -1) << "the move stays within the card's pixels";
        EXPECT_TRUE(moved.changed.empty()) << "a frame that looks the same is not shown again";
        return;
    }
    ASSERT_GE(x1, 0);
    ASSERT_EQ(moved.changed.size(), 1u) << "one card, one box";
    const SDL_Rect& r = moved.changed[0];
    EXPECT_EQ(r.x, x0);
    EXPECT_EQ(r.y, y0);
    EXPECT_EQ(r.w, x1 - x0 + 1);
    EXPECT_EQ(r.h, y1 - y0 + 1);
    // The card's old and new places and nothing more: far less than the window.
    const plat::sdl::ScreenRect at = plat::sdl::imageRect(*card);
    EXPECT_LE(r.w, static_cast<int>(at.w + std::abs(c.by.x)) + 2);
    EXPECT_LE(r.h, static_cast<int>(at.h + std::abs(c.by.y)) + 2);
}

INSTANTIATE_TEST_SUITE_P(Moves, Present,
                         ::testing::Values(MoveCase{"ByWholePixels", {3, -2, 0}},
                                           MoveCase{"ByAFractionOfAPixel", {0.25f, 0.25f, 0}, false, false},
                                           MoveCase{"InPlaceButTinted", {0, 0, 0}, true},
                                           MoveCase{"ByAFractionAndTinted", {0.25f, 0, 0}, true}),
                         [](const ::testing::TestParamInfo<MoveCase>& i) { return i.param.name; });

}  // namespace
