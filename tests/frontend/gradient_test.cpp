// The text gradient: exact colours by height, single precision and truncation, the whole block
// as one gradient, and installing itself on its label.

#include <gtest/gtest.h>

#include <vector>

#include "frontend/TextGradient.h"
#include "support/EngineFixture.h"

namespace {

plat::UiVertex vertexAt(float y, plat::Color color = {255, 0, 0, 255}) {
    plat::UiVertex v;
    v.position = {3.0f, y, 0.5f};
    v.color = color;
    v.u = 0.25f;
    v.v = 0.75f;
    return v;
}

std::vector<plat::UiVertex> verticesAt(std::initializer_list<float> ys) {
    std::vector<plat::UiVertex> out;
    for (float y : ys) out.push_back(vertexAt(y));
    return out;
}

}  // namespace

TEST(TextGradientTest, DefaultColoursAtTopMiddleAndBottomReplaceTheLabelColour) {
    TextGradient g;
    // A red label: its colour is replaced, not blended. The order of the vertices is free.
    auto vs = verticesAt({20.0f, -20.0f, 0.0f});
    g.ModifyMesh(vs);
    EXPECT_EQ(vs[0].color, (plat::Color{255, 255, 255, 255}));
    EXPECT_EQ(vs[1].color, (plat::Color{0, 0, 0, 255}));
    // 255 x 0.5 = 127.5 is truncated to 127; alpha stays 255.
    EXPECT_EQ(vs[2].color, (plat::Color{127, 127, 127, 255}));
    for (auto& v : vs) {
        EXPECT_EQ(v.position.x, 3.0f);
        EXPECT_EQ(v.position.z, 0.5f);
        EXPECT_EQ(v.u, 0.25f);
        EXPECT_EQ(v.v, 0.75f);
    }
    EXPECT_EQ(vs[0].position.y, 20.0f);
}

TEST(TextGradientTest, ChannelsBlendInSinglePrecisionWithSignedDifferencesAndTruncation) {
    struct Case {
        plat::Color top, bottom;
        float bottomY, topY, y;
        plat::Color expected;
    };
    const Case cases[] = {
        // A quarter of the way up: 100 + 100 x 0.25, 200 - 100 x 0.25, 50 - 50 x 0.25 = 37.5, 255 x 0.25 = 63.75.
        {{200, 100, 0, 255}, {100, 200, 50, 0}, 0, 4, 1, {125, 175, 37, 63}},
        // Seven tenths of the way up: 90 x 0.7 is 63 in single precision (62.99999999 and so 62 in
        // double precision); likewise 170 and 180.
        {{90, 170, 180, 255}, {0, 0, 0, 0}, 0, 10, 7, {63, 119, 126, 178}},
        // Equal channels stay as they are at every height.
        {{10, 20, 30, 40}, {10, 20, 30, 40}, -7, 9, 2.5f, {10, 20, 30, 40}},
    };
    for (const auto& c : cases) {
        TextGradient g;
        g.topColor = c.top;
        g.bottomColor = c.bottom;
        auto vs = verticesAt({c.bottomY, c.topY, c.y});
        g.ModifyMesh(vs);
        EXPECT_EQ(vs[0].color, c.bottom);
        EXPECT_EQ(vs[1].color, c.top);
        EXPECT_EQ(vs[2].color, c.expected) << "y " << c.y << ": " << int(vs[2].color.r) << " " << int(vs[2].color.g)
                                           << " " << int(vs[2].color.b) << " " << int(vs[2].color.a);
    }
}

TEST(TextGradientTest, SeveralLinesShareOneGradientOverTheWholeBlock) {
    TextGradient g;
    // Two lines of one glyph each: quads from 0 to 10 and from 30 to 40.
    auto vs = verticesAt({30, 40, 40, 30, 0, 10, 10, 0});
    g.ModifyMesh(vs);
    EXPECT_EQ(vs[1].color, (plat::Color{255, 255, 255, 255}));
    EXPECT_EQ(vs[0].color, (plat::Color{191, 191, 191, 255}));  // 255 x 0.75 = 191.25
    EXPECT_EQ(vs[5].color, (plat::Color{63, 63, 63, 255}));     // 255 x 0.25 = 63.75
    EXPECT_EQ(vs[4].color, (plat::Color{0, 0, 0, 255}));
}

TEST(TextGradientTest, NoVerticesOrNoHeight) {
    TextGradient g;
    std::vector<plat::UiVertex> none;
    g.ModifyMesh(none);
    EXPECT_TRUE(none.empty());

    g.topColor = {9, 8, 7, 6};
    g.bottomColor = {1, 2, 3, 4};
    auto flat = verticesAt({5, 5, 5, 5});
    g.ModifyMesh(flat);
    for (auto& v : flat) EXPECT_EQ(v.color, (plat::Color{1, 2, 3, 4}));
}

TEST(TextGradientTest, InstallsItselfOnItsLabel) {
    testsupport::EngineHarness h;
    plat::Element* title = h.engine->createElement("Txt_Title");
    plat::Label& label = title->addLabel();
    label.text = "Blackjack";
    auto* g = h.engine->addBehaviour<TextGradient>(*title);
    EXPECT_EQ(label.modifier, g);

    // An element without a label is left alone.
    plat::Element* bare = h.engine->createElement("Bare");
    h.engine->addBehaviour<TextGradient>(*bare);
    EXPECT_EQ(bare->label(), nullptr);
}
