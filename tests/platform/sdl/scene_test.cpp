// Drawing the element tree: placement, order, visibility, texts and the label mesh hook.

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "platform/sdl/Text.h"

namespace {

using plat::Align;
using plat::Color;
using plat::Element;
using plat::Vec3;
using sdltest::Distance;
using sdltest::InkIn;
using sdltest::PixelAt;

// Opaque colours, so a sampled pixel can be compared for exact equality. Each has a different
// strongest channel, which tells them apart even when blended at an edge.
constexpr Color kRed{220, 30, 30, 255};
constexpr Color kBlue{30, 30, 220, 255};
constexpr Color kGreen{30, 200, 30, 255};

class SceneDrawing : public sdltest::Scene {
protected:
    // Redraws the regions over the last frame, then counts the pixels that differ from the same
    // scene drawn whole.
    int PixelsUnlikeAWholeFrame(const std::vector<plat::sdl::ScreenRect>& regions) {
        canvas->scene().drawRegions(engine(), {}, 1.0f, regions);
        SDL_Surface* partial = SDL_ConvertSurface(canvas->surface(), canvas->surface()->format, 0);
        SDL_Surface* whole = draw();
        int differing = 0;
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 640; ++x) differing += Distance(PixelAt(partial, x, y), PixelAt(whole, x, y)) > 0;
        }
        SDL_FreeSurface(partial);
        return differing;
    }
};

// Checks the scale and the direction of the y axis together. The box is placed at its group's own
// position, so the scale enlarges it without moving it.
TEST_F(SceneDrawing, PlacesElementsWithYUpAndScalesSizes) {
    Element* group = engine().createElement("Group", root);
    group->setPosition({100, 800, 0});
    group->setLocalScale({2, 2, 1});
    panel("Box", {100, 800, 0}, 20, 10, kRed, group);
    SDL_Surface* s = draw();
    // 20 x 10 at scale 2 covers 40 x 20 around (100, 800), near the top of the screen.
    EXPECT_EQ(PixelAt(s, 100, 800), kRed);
    // The box reaches from x 80 to 120 and from y 790 to 810. This point and the next lie just
    // inside opposite corners; x 78 and y 812 lie just outside.
    EXPECT_EQ(PixelAt(s, 81, 791), kRed);
    EXPECT_EQ(PixelAt(s, 118, 808), kRed);
    EXPECT_EQ(PixelAt(s, 78, 800), kBackground);
    EXPECT_EQ(PixelAt(s, 100, 812), kBackground);
    // The mirror image of the box's height, 960 - 800 = 160. A picture drawn upside down would be
    // red here.
    EXPECT_EQ(PixelAt(s, 100, 160), kBackground);
}

// Two separate reasons not to draw: an inactive parent hides its active child, and a disabled
// renderer hides its own element though that stays active.
TEST_F(SceneDrawing, DrawsOnlyShownElementsAndEnabledRenderers) {
    Element* hiddenParent = engine().createElement("Hidden", root);
    hiddenParent->setActive(false);
    panel("UnderHidden", {100, 100, 0}, 40, 40, kRed, hiddenParent);
    Element* img = engine().createElement("Img", root);
    img->setPosition({300, 100, 0});
    auto& im = img->addImage();
    im.width = 40;
    im.height = 40;
    im.color = kBlue;
    im.rendererEnabled = false;
    panel("Shown", {500, 100, 0}, 40, 40, kGreen);
    SDL_Surface* s = draw();
    EXPECT_EQ(PixelAt(s, 100, 100), kBackground);
    EXPECT_EQ(PixelAt(s, 300, 100), kBackground);
    EXPECT_EQ(PixelAt(s, 500, 100), kGreen);
    // Turning both on again shows that the two points were empty because of the switches and not
    // because the elements stood elsewhere.
    hiddenParent->setActive(true);
    im.rendererEnabled = true;
    s = draw();
    EXPECT_EQ(PixelAt(s, 100, 100), kRed);
    EXPECT_EQ(PixelAt(s, 300, 100), kBlue);
}

// World images lie above the screen's backdrop and beneath the rest of the interface whatever
// the tree order, and among themselves the lower z is nearer.
TEST_F(SceneDrawing, WorldImagesBeneathInterfaceNearestOnTop) {
    // Created before the world images, so plain tree order would put it beneath them. It covers x
    // 320 to 340 and y 490 to 510, which keeps it clear of the points sampled at y 520.
    panel("Ui", {330, 500, 0}, 20, 20, kGreen);
    auto world = [&](const char* name, float x, float z, Color c) {
        Element* e = engine().createElement(name, root);
        e->setPosition({x, 500, z});
        auto& im = e->addImage();
        im.world = true;
        im.width = 60;
        im.height = 60;
        im.color = c;
        return e;
    };
    // Near covers x 270 to 330 and Far x 310 to 370, so x 320 lies in the overlap and x 360 on Far
    // alone. Creation order would leave Far on top, so depth has to decide.
    world("Near", 300, -2, kRed);  // created first, drawn last
    world("Far", 340, 5, kBlue);
    SDL_Surface* s = draw();
    EXPECT_EQ(PixelAt(s, 320, 520), kRed) << "the nearer card covers the farther one";
    EXPECT_EQ(PixelAt(s, 360, 520), kBlue);
    EXPECT_EQ(PixelAt(s, 330, 500), kGreen) << "the interface is drawn over world objects";
    EXPECT_EQ(PixelAt(s, 300, 300), kBackground);
}

// A covers x 170 to 230 and B x 190 to 250, so x 215 lies under both. The child covers x 170 to
// 190 and stops where B begins, so its point compares it with its parent alone.
TEST_F(SceneDrawing, InterfaceKeepsTreeOrder) {
    Element* a = panel("A", {200, 300, 0}, 60, 60, kRed);
    panel("B", {220, 300, 0}, 60, 60, kBlue);
    panel("AChild", {180, 300, 0}, 20, 20, kGreen, a);
    SDL_Surface* s = draw();
    EXPECT_EQ(PixelAt(s, 215, 300), kBlue) << "a later sibling covers an earlier one";
    EXPECT_EQ(PixelAt(s, 180, 300), kGreen) << "a child is drawn over its parent";
}

// Creates a white text centred on pos and returns the element, so that a test can change or
// destroy it. The default box of 400 by 120 is wide enough for short texts to stay on one line.
Element* label(plat::Engine& engine, Element* parent, const std::string& text, Vec3 pos, Align align, float w = 400,
               float h = 120, float size = 32) {
    Element* e = engine.createElement("Txt", parent);
    e->setPosition(pos);
    auto& l = e->addLabel();
    l.width = w;
    l.height = h;
    l.fontSize = size;
    l.align = align;
    l.color = {255, 255, 255, 255};
    e->setText(text);
    return e;
}

TEST_F(SceneDrawing, AlignsTextInItsBox) {
    struct Case {
        Align align;
        const char* name;
    };
    for (Case c : {Case{Align::Left, "left"}, Case{Align::Center, "center"}, Case{Align::Right, "right"}}) {
        SCOPED_TRACE(c.name);
        Element* t = label(engine(), root, "Hold 21", {320, 480, 0}, c.align);
        SDL_Surface* s = draw();
        auto ink = InkIn(s, 100, 400, 540, 560, kBackground);
        ASSERT_TRUE(ink.any());
        // The box spans x 120..520.
        if (c.align == Align::Left) {
            // The first glyph may start a little inside its box, so the edge is allowed some units
            // either way instead of being expected at exactly 120.
            EXPECT_LT(ink.minX, 130);
            EXPECT_GT(ink.minX, 115);
        } else if (c.align == Align::Right) {
            EXPECT_GT(ink.maxX, 505);
            EXPECT_LT(ink.maxX, 525);
        } else {
            EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 320, 4);
        }
        EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 480, 12) << "the text sits in the middle of its box";
        // The label is removed and a frame run before the next alignment, or its ink would be
        // measured together with the new one.
        engine().destroy(t);
        harness.step();
    }
}

TEST_F(SceneDrawing, BreaksLinesAtNewlinesAndWrapsToTheBox) {
    // This box covers x 20 to 300 and the next one x 340 to 620, so the two can be measured
    // separately in one drawing.
    Element* one = label(engine(), root, "HIT", {160, 700, 0}, Align::Center, 280, 200);
    Element* two = label(engine(), root, "HIT\nHIT", {480, 700, 0}, Align::Center, 280, 200);
    // Fifteen full-width characters at size 32 need roughly 480 units in a box of 200, and there
    // is no space to break at, so the break has to come between characters.
    Element* wrapped = label(engine(), root, "一二三四五六七八九十一二三四五", {320, 300, 0}, Align::Center, 200, 300);
    SDL_Surface* s = draw();
    auto a = InkIn(s, 20, 600, 300, 800, kBackground);
    auto b = InkIn(s, 340, 600, 620, 800, kBackground);
    ASSERT_TRUE(a.any() && b.any());
    int h1 = a.maxY - a.minY, h2 = b.maxY - b.minY;
    // Ink height leaves out the space between lines. Two lines hold two letter heights and that
    // gap, hence more than double and not merely double.
    EXPECT_GT(h2, 2 * h1) << "two lines stand one above the other";
    EXPECT_NEAR(b.maxX - b.minX, a.maxX - a.minX, 2) << "a break does not widen the text";
    auto w = InkIn(s, 0, 150, 640, 450, kBackground);
    ASSERT_TRUE(w.any());
    // The box covers x 220 to 420; two units are allowed on each side for soft glyph edges.
    EXPECT_GE(w.minX, 218);
    EXPECT_LE(w.maxX, 422) << "a line wider than its box wraps between Chinese characters";
    EXPECT_GT(w.maxY - w.minY, 2 * h1);
    (void)one;
    (void)two;
    (void)wrapped;
}

// Guards the text cache by its counter: drawing again or changing the colour must not render the
// text anew, while a new string must do so exactly once.
TEST_F(SceneDrawing, RendersTextOncePerChange) {
    Element* t = label(engine(), root, "10000", {320, 480, 0}, Align::Center);
    draw();
    // Read after the first drawing, so whatever that drawing rendered is the base for the
    // comparisons below.
    uint64_t first = canvas->scene().textRenders();
    draw();
    draw();
    EXPECT_EQ(canvas->scene().textRenders(), first);
    t->label()->color = kRed;  // a colour change reuses the rendered text
    draw();
    EXPECT_EQ(canvas->scene().textRenders(), first);
    t->setText("9900");
    SDL_Surface* s = draw();
    EXPECT_EQ(canvas->scene().textRenders(), first + 1);
    auto ink = InkIn(s, 100, 400, 540, 560, kBackground);
    ASSERT_TRUE(ink.any());
    EXPECT_GT(PixelAt(s, ink.minX, ink.minY).r, 0);
}

// A modifier that paints the top vertices red and the bottom ones blue and counts its calls.
class TopBottom : public plat::MeshModifier {
public:
    // Finds the highest and lowest vertex, then colours by height. Comparing floats for equality
    // works here because both limits are copies of values in the same list. Vertices in between,
    // such as the inner edges of two lines, turn green.
    void ModifyMesh(std::vector<plat::UiVertex>& v) override {
        // Counted ahead of the test for an empty mesh, so calls holds every call, while seen keeps
        // its last value when a mesh is empty.
        ++calls;
        if (v.empty()) return;
        float lo = v[0].position.y, hi = lo;
        for (auto& x : v) {
            lo = std::min(lo, x.position.y);
            hi = std::max(hi, x.position.y);
        }
        for (auto& x : v) x.color = x.position.y == hi ? kRed : (x.position.y == lo ? kBlue : kGreen);
        seen = v.size();
    }
    int calls = 0;
    size_t seen = 0;
};

TEST_F(SceneDrawing, LabelMeshGoesThroughItsModifier) {
    // The label stores just a pointer to the modifier, so the object has to outlive the last
    // drawing that uses the label.
    TopBottom mod;
    Element* t = label(engine(), root, "WIN\nWIN", {320, 480, 0}, Align::Center, 400, 300, 60);
    t->label()->color = {255, 255, 0, 255};  // replaced by the modifier's colours
    t->label()->modifier = &mod;
    SDL_Surface* s = draw();
    // Four vertices to a quad: two lines give 8, and the single line set later gives 4. The
    // modifier gets whole lines, not single letters.
    EXPECT_EQ(mod.seen, 8u) << "one quad per line";
    auto ink = InkIn(s, 100, 300, 540, 660, kBackground);
    ASSERT_TRUE(ink.any());
    // Sample the brightest ink near the top and near the bottom of the block.
    auto strongest = [&](int y0, int y1) {
        // Soft glyph edges mix with the background, so the pixel farthest from it is taken as the
        // one nearest to the text's real colour. The first one found wins a tie.
        Color best = kBackground;
        int bestD = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = ink.minX; x <= ink.maxX; ++x) {
                Color c = PixelAt(s, x, y);
                int d = Distance(c, kBackground);
                if (d > bestD) bestD = d, best = c;
            }
        }
        return best;
    };
    // Since y runs upwards, the largest y is the top of the block. The seven rows searched here
    // lie close to the red vertices, before the blend towards the line's lower edge has gone far.
    Color top = strongest(ink.maxY - 6, ink.maxY);
    Color bottom = strongest(ink.minY, ink.minY + 6);
    EXPECT_GT(top.r, top.b) << "the top of the first line is red";
    EXPECT_GT(bottom.b, bottom.r) << "the bottom of the last line is blue";
    // The label's own yellow has a green of 255, so a high value here would mean that its colour
    // still shows.
    EXPECT_LT(top.g, 200) << "the label's own yellow is replaced";
    draw();
    draw();
    // Three drawings have been made by now, yet the modifier was called once: its coloured mesh is
    // kept and used again. A modifier whose result should change without new text would not be
    // asked.
    EXPECT_EQ(mod.calls, 1) << "the mesh is rebuilt only when the text changes";
    t->setText("LOSE");
    draw();
    EXPECT_EQ(mod.calls, 2);
    EXPECT_EQ(mod.seen, 4u);
}

// Draws one button in four states and samples the same point in each, then checks the focus halo
// outside its edge.
TEST_F(SceneDrawing, ButtonStatesLookDifferent) {
    Element* b = engine().createElement("BTN_Test", root);
    b->setPosition({320, 480, 0});
    auto& btn = b->addButton();
    // Without a caption the sampled point is sure to show the button's face and not a letter.
    btn.caption = "";
    btn.width = 200;
    btn.height = 80;
    btn.color = {40, 120, 200, 255};
    plat::sdl::UiState normal, hovered, pressed;
    hovered.hovered = b->id();
    // A press happens with the pointer on the button, so this state sets both ids.
    pressed.hovered = pressed.pressed = b->id();
    Color looks[4];
    looks[0] = PixelAt(draw(normal), 320, 490);
    looks[1] = PixelAt(draw(hovered), 320, 490);
    looks[2] = PixelAt(draw(pressed), 320, 490);
    btn.interactable = false;
    looks[3] = PixelAt(draw(normal), 320, 490);
    // Compares each pair once, six in all, so no two states may look alike, not even two that are
    // far apart in use.
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) EXPECT_GT(Distance(looks[i], looks[j]), 20) << i << " vs " << j;
    }
    // The button's normal colour has red and blue 160 apart. Grey has them nearly equal, so the
    // small limit shows that the hue is gone and not merely darkened.
    EXPECT_LT(std::abs(looks[3].r - looks[3].b), 12) << "a button that cannot be pressed is grey";
    plat::sdl::UiState focused;
    focused.focused = b->id();
    SDL_Surface* s = draw(focused);
    // The button's top edge is at 480 + 40 = 520, so this point lies two units outside it, where
    // nothing but the halo can be drawn.
    Color halo = PixelAt(s, 320, 480 + 42);
    EXPECT_GT(halo.r, 180) << "the keyboard focus shows a gold halo";
    EXPECT_GT(halo.g, 130);
}

TEST(Fonts, FontconfigGivesTheTraditionalChineseFace) {
    std::string file;
    int index = -1;
    // A font file may hold several faces, so the match is a file together with an index. The index
    // starts at -1 so that an unset one cannot pass for the first face.
    ASSERT_TRUE(plat::sdl::matchFont("zh-tw", false, file, index));
    FcFontSet* faces = FcFontSetCreate();
    // Reads the faces from the matched file itself, so the family name is checked against the file
    // and not against the answer of the match.
    FcFileScan(faces, nullptr, nullptr, nullptr, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue);
    std::string family;
    for (int i = 0; i < faces->nfont; ++i) {
        int idx = -1;
        FcChar8* fam = nullptr;
        if (FcPatternGetInteger(faces->fonts[i], FC_INDEX, 0, &idx) == FcResultMatch && idx == index &&
            FcPatternGetString(faces->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch) {
            // Fontconfig keeps ownership of the string, so it is copied before the font set is
            // destroyed below.
            family = reinterpret_cast<const char*>(fam);
        }
    }
    FcFontSetDestroy(faces);
    // A collection holds Japanese, Korean and Chinese faces: the index picks the Traditional one.
    EXPECT_NE(family.find("TC"), std::string::npos) << family << " (" << file << " #" << index << ")";
}

// The face the window draws Traditional Chinese with, at 24 pixels.
void OpenTextFont(TTF_Font*& font) {
    ASSERT_EQ(TTF_Init(), 0);
    std::string file;
    int index = -1;
    ASSERT_TRUE(plat::sdl::matchFont("zh-tw", false, file, index));
    font = TTF_OpenFontIndex(file.c_str(), 24, index);
    ASSERT_NE(font, nullptr);
}

TEST(TextLayout, BlankLinesStayAsParagraphBreaks) {
    TTF_Font* font = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTextFont(font));
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"恭喜達成 2 次下注遊戲任務!\n\n獲得 3000 點", {"恭喜達成 2 次下注遊戲任務!", "", "獲得 3000 點"}},
        {"\nA", {"", "A"}},
        {"A\n", {"A", ""}},
        {"A\n\n\nB", {"A", "", "", "B"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        // Wrapping on (a wide box) and off must agree for text that fits.
        EXPECT_EQ(plat::sdl::layoutLines(font, c.text, 2000), c.lines) << c.text;
        EXPECT_EQ(plat::sdl::layoutLines(font, c.text, 0), c.lines) << c.text;
    }
    TTF_CloseFont(font);
    TTF_Quit();
}

// A line that would end just before closing punctuation takes its last character along to the
// next line, so that no line starts with "。" or "！"; an opening sign stays with what follows.
TEST(TextLayout, NoLineStartsWithClosingPunctuation) {
    TTF_Font* font = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTextFont(font));
    int six = 0, h = 0;
    ASSERT_EQ(TTF_SizeUTF8(font, "一二三四五六", &six, &h), 0);
    using Lines = std::vector<std::string>;
    EXPECT_EQ(plat::sdl::layoutLines(font, "一二三四五六七八", six), (Lines{"一二三四五六", "七八"}));
    EXPECT_EQ(plat::sdl::layoutLines(font, "一二三四五六。七八", six), (Lines{"一二三四五", "六。七八"}));
    EXPECT_EQ(plat::sdl::layoutLines(font, "一二三四五六！", six), (Lines{"一二三四五", "六！"}));
    EXPECT_EQ(plat::sdl::layoutLines(font, "一二三四五「六」", six), (Lines{"一二三四五", "「六」"}));
    EXPECT_EQ(plat::sdl::layoutLines(font, "一二 三四五 六七八", six), (Lines{"一二 三四五", "六七八"}));
    TTF_CloseFont(font);
    TTF_Quit();
}

}  // namespace

namespace {

// Redrawing only the changed regions of the last frame gives the same picture as drawing it all.
TEST_F(SceneDrawing, RedrawnRegionsMatchAWholeFrame) {
    using plat::sdl::DamageTracker;
    Element* box = panel("Box", {100, 100, 0}, 60, 60, kRed);
    Element* text = label(engine(), root, "$10000", {320, 700, 0}, Align::Center);
    Element* card = engine().createElement("Card", root);
    card->setPosition({500, 300, 1});
    auto& im = card->addImage();
    im.world = true;
    im.width = 70;
    im.height = 100;
    im.color = kBlue;
    panel("Still", {320, 480, 0}, 100, 40, kGreen);
    // A card face drawn scaled, which the moving box below overlaps in part: the region redraws
    // the part of the card it covers and must meet the rest of the card without a seam.
    auto faces = engine().resources().loadAllSprites("Cards/Faces");
    ASSERT_FALSE(faces.empty());
    Element* face = engine().createElement("Face", root);
    face->setPosition({200, 600, 0});
    face->setLocalScale({0.6f, 0.6f, 1});
    face->addImage().sprite = faces[7];
    Element* over = panel("Over", {150, 600, 0}, 40, 40, kRed);
    DamageTracker damage;
    draw();
    damage.update(engine(), {});
    EXPECT_TRUE(damage.update(engine(), {}).empty()) << "nothing changed";

    box->setPosition({140, 160, 0});
    text->setText("$9700");
    card->setPosition({460, 340, 1});
    over->setPosition({163, 611, 0});
    auto regions = damage.update(engine(), {});
    ASSERT_FALSE(regions.empty());
    EXPECT_EQ(PixelsUnlikeAWholeFrame(regions), 0);
    float area = 0;
    for (auto& r : regions) area += r.w * r.h;
    EXPECT_LT(area, 640 * 960 / 4) << "only the changed places are redrawn";
}

// Chips flying from seat to seat change many small places far apart at once: they are redrawn
// as a few regions about their own size, not as the one box around all of them, and the picture
// is the same as a whole frame.
TEST_F(SceneDrawing, ManyScatteredChangesAreRedrawnAsAFewSmallRegions) {
    using plat::sdl::DamageTracker;
    std::vector<Element*> chips;
    for (int i = 0; i < 10; ++i) {
        float x = 60 + 520 * (i % 2), y = 80 + 90 * i;
        chips.push_back(panel("Chip" + std::to_string(i), {x, y, 0}, 30, 30, i % 2 ? kRed : kBlue));
    }
    DamageTracker damage;
    draw();
    damage.update(engine(), {});
    for (Element* c : chips) c->setPosition(c->position() + Vec3{6, 4, 0});
    auto regions = damage.update(engine(), {});
    ASSERT_FALSE(regions.empty());
    EXPECT_LE(regions.size(), DamageTracker::kMostRegions);
    float area = 0;
    for (auto& r : regions) area += r.w * r.h;
    EXPECT_LT(area, 640 * 960 / 4) << "the box around every chip is most of the screen";
    EXPECT_EQ(PixelsUnlikeAWholeFrame(regions), 0);
}

// Leaving a screen for another (the lobby's felt for a table's) gives up the first screen's large
// pictures before the second's are loaded, so the two are never held together; the small ones
// stay for their next showing, and a picture given up draws the same when it comes back.
TEST_F(SceneDrawing, AScreenLeftBehindGivesUpItsLargePictures) {
    auto find = [&](const std::string& set, const std::string& name) -> const plat::Sprite* {
        for (const plat::Sprite* sp : engine().resources().loadAllSprites(set)) {
            if (sp->name == name) return sp;
        }
        return nullptr;
    };
    const plat::Sprite* lobbyFelt = find("Lobby/Sprite", "Felt");
    const plat::Sprite* tableFelt = find("BlackJack/Sprite/Table", "felt");
    const plat::Sprite* chip = find("Lobby/Sprite", "Chip");
    ASSERT_TRUE(lobbyFelt && tableFelt && chip);
    auto picture = [&](const std::string& name, const plat::Sprite* sp, Vec3 at) {
        Element* e = engine().createElement(name, root);
        e->setPosition(at);
        e->addImage().sprite = sp;
        return e;
    };
    Element* lobby = picture("LobbyFelt", lobbyFelt, {320, 480, 0});
    Element* table = picture("TableFelt", tableFelt, {320, 480, 0});
    Element* token = picture("Chip", chip, {100, 100, 0});
    table->setActive(false);
    plat::sdl::SceneRenderer& scene = canvas->scene();
    scene.setReleaseUnshown(true);
    const size_t felt = 640 * 960, chipPixels = 64 * 64;

    SDL_Surface* first = SDL_ConvertSurface(draw(), canvas->surface()->format, 0);
    EXPECT_EQ(scene.cachedSpritePixels(), felt + chipPixels);

    // The table's screen, drawn over the whole screen as a change of screen is: the lobby's
    // felt is given up, the chip (hidden now) is kept.
    lobby->setActive(false);
    token->setActive(false);
    table->setActive(true);
    scene.drawRegions(engine(), {}, 1.0f, {plat::sdl::wholeScreen()});
    EXPECT_EQ(scene.cachedSpritePixels(), felt + chipPixels);
    EXPECT_EQ(scene.cachedSpriteTextures(), 2u);
    // A region that leaves part of the screen out gives up nothing: what it does not cover
    // still shows whatever lies there.
    lobby->setActive(true);
    scene.drawRegions(engine(), {}, 1.0f, {plat::sdl::ScreenRect{100, 100, 50, 50}});
    lobby->setActive(false);
    scene.drawRegions(engine(), {}, 1.0f, {plat::sdl::ScreenRect{100, 100, 50, 50}});
    EXPECT_EQ(scene.cachedSpritePixels(), 2 * felt + chipPixels);

    // Back in the lobby: its felt is read again and draws the first frame's pixels.
    lobby->setActive(true);
    token->setActive(true);
    table->setActive(false);
    SDL_Surface* again = draw();
    EXPECT_EQ(scene.cachedSpritePixels(), felt + chipPixels);
    int differing = 0;
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 640; ++x) differing += Distance(PixelAt(first, x, y), PixelAt(again, x, y)) > 0;
    }
    SDL_FreeSurface(first);
    EXPECT_EQ(differing, 0);
}

}  // namespace
