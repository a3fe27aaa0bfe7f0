// What a frame hands on to be shown, on a target that keeps its picture: of the regions redrawn,
// only the box of the pixels that changed; nothing when what moved is hidden beneath something
// else, and a move that stays within the same pixels is not even drawn.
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
    bool drawn = true;        // the frame is drawn at all
    bool covered = false;     // an opaque panel lies over the card and where it goes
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
    if (c.covered) panel("Cover", {200, 500, 0}, 200, 260, plat::Color{90, 20, 20, 255});

    plat::sdl::FramePainter::Painted first = canvas->drawChanges(engine());
    ASSERT_TRUE(first.drawn && first.whole);
    EXPECT_FALSE(canvas->drawChanges(engine()).drawn) << "nothing changed, nothing drawn";
    const std::vector<uint32_t> before = pixels();

    card->setPosition(card->position() + c.by);
    if (c.tinted) card->image()->color = plat::Color{230, 230, 255, 255};
    plat::sdl::FramePainter::Painted moved = canvas->drawChanges(engine());
    if (!c.drawn) {
        EXPECT_FALSE(moved.drawn) << "the card lands on the pixels it covered";
        EXPECT_EQ(pixels(), before);
        return;
    }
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
        EXPECT_EQ(x1, -1) << "the move is hidden";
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
                                           MoveCase{"ByAFractionOfAPixel", {0.25f, 0.25f, 0}, false, false, false},
                                           MoveCase{"BeneathAPanel", {3, -2, 0}, false, false, true, true},
                                           MoveCase{"InPlaceButTinted", {0, 0, 0}, true},
                                           MoveCase{"ByAFractionAndTinted", {0.25f, 0, 0}, true}),
                         [](const ::testing::TestParamInfo<MoveCase>& i) { return i.param.name; });

// A slow bob (a turn indicator's, less than a pixel a frame) at a scale that leaves its size
// between pixels, beside a world card that drifts too: the frames whose pictures land on the
// pixels of the frame before are not drawn, and every frame shown is the whole frame's pixels.
TEST_F(Present, ASlowBobDrawsOnlyTheFramesThatMoveAPixel) {
    auto faces = engine().resources().loadAllSprites("Cards/Faces");
    ASSERT_FALSE(faces.empty());
    Element* bob = engine().createElement("Bob", root);
    bob->setPosition({200.1f, 500.1f, 0});
    bob->setLocalScale({0.7f, 0.7f, 1});
    bob->addImage().sprite = faces[3];
    Element* card = engine().createElement("Card", root);
    card->setPosition({260.4f, 520.2f, 2});
    auto& im = card->addImage();
    im.sprite = faces[9];
    im.world = true;
    panel("Still", {230, 510, 0}, 40, 40, plat::Color{200, 200, 30, 160});
    canvas->drawChanges(engine());
    int drawn = 0;
    for (int frame = 0; frame < 40; ++frame) {
        bob->setPosition(bob->position() + Vec3{0.13f, frame < 20 ? 0.3f : -0.3f, 0});
        card->setPosition(card->position() + Vec3{-0.21f, 0.07f, 0});
        drawn += canvas->drawChanges(engine()).drawn ? 1 : 0;
        const std::vector<uint32_t> partial = pixels();
        draw();
        ASSERT_EQ(pixels(), partial) << "frame " << frame;
    }
    EXPECT_GT(drawn, 10);
    EXPECT_LT(drawn, 30) << "frames within the same pixels are not drawn";
}

}  // namespace
