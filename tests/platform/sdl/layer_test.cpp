// A renderer that draws every frame anew keeps the frame in a layer: only what changed is drawn
// into it again and the layer is copied to the output. Every frame shown that way is, pixel for
// pixel, the frame drawn whole, on an output larger than the screen (with bands beside it, at
// twice the size) as on one of the screen's size. The software renderer stands in for the
// accelerated ones here: it draws into textures too, and its pixels can be read. It is exact at
// whole scales only (at others its clipped pictures and clipped text round the clip's edge
// apart); an accelerated renderer's clip is the same scissor for every draw.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "platform/sdl/FramePainter.h"

namespace {

using plat::Element;
using plat::Vec3;

// An output of w x h with the logical 640 x 960 screen letterboxed in it, as the window sets it.
struct Output {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<plat::sdl::SceneRenderer> scene;
    Output(plat::sdl::FontLibrary& fonts, int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (renderer) {
            SDL_RenderSetLogicalSize(renderer, 640, 960);
            scene = std::make_unique<plat::sdl::SceneRenderer>(renderer, fonts, CR_GENERATED_DIR);
        }
    }
    ~Output() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    float pixelsPerUnit() const { return std::min(surface->w / 640.0f, surface->h / 960.0f); }
    std::vector<uint8_t> pixels() {
        SDL_RenderFlush(renderer);
        std::vector<uint8_t> out;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
            out.insert(out.end(), row, row + static_cast<size_t>(surface->w) * 4);
        }
        return out;
    }
};

struct OutputCase {
    std::string name;
    int w, h;
    friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
};

class Layer : public sdltest::Scene, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(Layer, EveryLayeredFrameIsTheFrameDrawnWhole) {
    const OutputCase& c = GetParam();
    Output layered(*fonts, c.w, c.h), whole(*fonts, c.w, c.h);
    ASSERT_TRUE(layered.scene && whole.scene) << SDL_GetError();
    plat::sdl::FramePainter painter(*layered.scene);
    painter.setLayered(true);

    auto faces = engine().resources().loadAllSprites("Cards/Faces");
    ASSERT_FALSE(faces.empty());
    panel("Still", {320, 480, 0}, 300, 80, plat::Color{200, 200, 30, 255});
    Element* text = engine().createElement("Caption", root);
    text->setPosition({320, 480, 0});
    auto& label = text->addLabel();
    label.text = "BLACKJACK PAYS 3 TO 2";
    label.fontSize = 28;
    label.color = plat::Color{20, 20, 20, 255};
    Element* card = engine().createElement("Card", root);
    card->setPosition({100.3f, 300.6f, 0});
    card->addImage().sprite = faces[7];

    const float ppu = layered.pixelsPerUnit();
    plat::sdl::FramePainter::Painted first = painter.paint(engine(), {}, ppu, nullptr, nullptr);
    ASSERT_TRUE(first.drawn && first.whole && first.layered);
    whole.scene->draw(engine(), {}, ppu);
    ASSERT_EQ(layered.pixels(), whole.pixels()) << "the first frame";
    EXPECT_FALSE(painter.paint(engine(), {}, ppu, nullptr, nullptr).drawn) << "nothing changed, nothing drawn";

    // The card flies across the panel and the text, off the pixel grid, and changes its tint.
    for (int frame = 1; frame <= 12; ++frame) {
        card->setPosition(card->position() + Vec3{37.7f, 29.1f, 0});
        if (frame == 6) card->image()->color = plat::Color{230, 230, 255, 255};
        plat::sdl::FramePainter::Painted moved = painter.paint(engine(), {}, ppu, nullptr, nullptr);
        ASSERT_TRUE(moved.drawn && moved.layered) << "frame " << frame;
        EXPECT_FALSE(moved.whole) << "frame " << frame << ": only the card's regions are drawn again";
        EXPECT_FALSE(moved.regions.empty());
        whole.scene->draw(engine(), {}, ppu);
        ASSERT_EQ(layered.pixels(), whole.pixels()) << "frame " << frame;
    }

    // A frame that must be drawn whole (the picture was lost) is drawn whole into the layer.
    painter.invalidate();
    text->setText("DEALER DRAWS TO SOFT 19");
    plat::sdl::FramePainter::Painted again = painter.paint(engine(), {}, ppu, nullptr, nullptr);
    EXPECT_TRUE(again.whole && again.layered);
    whole.scene->draw(engine(), {}, ppu);
    EXPECT_EQ(layered.pixels(), whole.pixels()) << "after the whole frame";
}

INSTANTIATE_TEST_SUITE_P(Outputs, Layer,
                         ::testing::Values(OutputCase{"ScreenSize", 640, 960}, OutputCase{"BandsBeside", 700, 960},
                                           OutputCase{"TwiceWithBandsAbove", 1280, 2000}),
                         [](const auto& info) { return info.param.name; });

// Without a layer the painter draws whole frames on an output that keeps no picture, as before.
TEST_F(Layer, WithoutTheLayerEveryChangedFrameIsDrawnWhole) {
    Output out(*fonts, 640, 960);
    plat::sdl::FramePainter painter(*out.scene);
    Element* moving = panel("Moving", {100, 100, 0}, 40, 40, plat::Color{200, 30, 30, 255});
    ASSERT_TRUE(painter.paint(engine(), {}, 1.0f, nullptr, nullptr).whole);
    moving->setPosition({140, 100, 0});
    plat::sdl::FramePainter::Painted moved = painter.paint(engine(), {}, 1.0f, nullptr, nullptr);
    EXPECT_TRUE(moved.drawn && moved.whole);
    EXPECT_FALSE(moved.layered);
}

}  // namespace
