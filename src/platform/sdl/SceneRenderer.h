#pragma once
// Draws the element tree of every live root with an SDL renderer: world objects first, far to
// near, then the interface in tree order, then whatever overlay is up (the ad panels).
//
// Coordinates: the engine's screen is 640 x 960 with the origin bottom-left and y up; SDL's is
// top-left with y down, so every y is flipped here and nowhere else.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/Element.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/PixelCache.h"

namespace plat {
class Engine;
}

namespace plat::sdl {

// A rectangle in the engine's screen space: centre and size, y up.
struct ScreenRect {
    float cx = 0, cy = 0, w = 0, h = 0;
    bool contains(float x, float y) const {
        return x >= cx - w / 2 && x <= cx + w / 2 && y >= cy - h / 2 && y <= cy + h / 2;
    }
};

// The pointer and keyboard state that changes how buttons look.
struct UiState {
    uint64_t hovered = 0;  // element ids; 0 = none
    uint64_t pressed = 0;
    uint64_t focused = 0;
};

// The rectangle a button, image, panel or label covers on the screen.
ScreenRect buttonRect(const Element& e);
ScreenRect imageRect(const Element& e);
ScreenRect panelRect(const Element& e);
ScreenRect labelRect(const Element& e);
// The whole 640 x 960 screen.
ScreenRect wholeScreen();

// A backdrop is a leading child of a root that only covers the whole screen with a picture or
// a colour (a table's felt); it is drawn beneath the world objects.
bool isBackdrop(const Element& e);

// Calls fn for every shown element of every live root, in drawing order of the interface
// (parents before children, children in order); world images are included in tree order.
void forEachShown(Engine& engine, const std::function<void(Element&)>& fn);

// A hash of everything that changes what a frame looks like, so an unchanged frame is not
// drawn again.
uint64_t SceneSignature(Engine& engine, const UiState& ui);

// Tracks what each element looked like when last drawn and gives the screen regions that have
// changed since: the old and new places of everything that moved, appeared, went or changed.
class DamageTracker {
public:
    // The most regions a frame redraws.
    static constexpr size_t kMostRegions = 6;
    // The changed regions since the previous call, merged; empty when nothing changed.
    std::vector<ScreenRect> update(Engine& engine, const UiState& ui);
    void reset() { last_.clear(); }
    // With the software renderer at this scale (output pixels per unit): a picture lands on the
    // whole pixels SDL's copy truncates its place and size to, so a picture that moved by less
    // than a pixel (a slow bob) is drawn as it was and is not damaged. 0 (as at first) compares
    // exact places, as a renderer that draws between pixels needs.
    void setPixelGrid(float scaleX, float scaleY);

private:
    struct Seen {
        uint64_t hash = 0;
        ScreenRect rect;
        uint64_t pass = 0;
    };
    std::unordered_map<uint64_t, Seen> last_;
    uint64_t pass_ = 0;
    float gridX_ = 0, gridY_ = 0;
};

class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, FontLibrary& fonts, std::string artDir);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears and draws the whole frame; pixelsPerUnit is how many output pixels one unit of the
    // 640 x 960 screen covers, so texts are rendered at the size they are seen.
    void draw(Engine& engine, const UiState& ui, float pixelsPerUnit);

    // Redraws only the given regions of the previous frame (a renderer that keeps its picture
    // between frames, the software one); everything outside them stays as it was.
    void drawRegions(Engine& engine, const UiState& ui, float pixelsPerUnit, const std::vector<ScreenRect>& regions);

    // The whole logical pixels (640 x 960, y down) drawRegions repaints for a region.
    static SDL_Rect RegionPixels(const ScreenRect& region);

    // Drawn over the game after the interface (the full-screen ad panels).
    void setOverlay(std::function<void(SceneRenderer&)> overlay) { overlay_ = std::move(overlay); }

    // False while drawRegions draws a region the rectangle lies wholly outside of, so the
    // overlay need not draw there.
    bool mayDraw(const ScreenRect& r) const;
    // Drawing helpers in screen space (y up), for the overlay.
    void fillRect(const ScreenRect& r, Color c);
    void fillRoundRect(const ScreenRect& r, float radius, Color top, Color bottom);
    // Draws a text centred (or aligned) in a box; cached by key until text or size change.
    void drawText(uint64_t key, const std::string& text, const ScreenRect& box, float fontSize, Color color,
                  Align align = Align::Center, bool bold = false);
    SDL_Renderer* renderer() const { return renderer_; }
    float pixelsPerUnit() const { return ppu_; }

    // The texture of a sprite at the picture's own size, loaded once from
    // <artDir>/<set>/<name>.png; nullptr if missing.
    SDL_Texture* spriteTexture(const Sprite& sprite);
    // With the software renderer: the sprite scaled once to w x h output pixels, exactly as a
    // scaled copy would draw it, so each frame copies it unscaled; nullptr if missing.
    SDL_Texture* sizedSpriteTexture(const Sprite& sprite, int w, int h);
    // Reads the pictures of one sprite set from dir/<set>/<name>.png instead of the art folder
    // ("" goes back to the art folder); the set's pictures already loaded are dropped.
    void setSetDir(const std::string& set, const std::string& dir);
    // Whether a frame drawn over the whole screen first gives up the large pictures no shown
    // element draws (see releaseUnshown); off unless asked for.
    void setReleaseUnshown(bool release) { releaseUnshown_ = release; }
    // Pictures at their drawn size are read from (and written to) this cache, when given.
    void setPixelCache(const PixelCache* cache) { pixelCache_ = cache; }
    // How many textures of sprites are held, at any size.
    size_t cachedSpriteTextures() const;
    // How many pixels those textures hold together.
    size_t cachedSpritePixels() const;
    size_t cachedTexts() const { return texts_.size(); }
    // How many times a text was rendered into a texture (to check texts are cached).
    uint64_t textRenders() const { return textRenders_; }

private:
    struct TextEntry {
        std::string text;
        uint64_t revision = 0;
        int pixelSize = 0;
        int wrapWidth = 0;
        bool bold = false;
        SDL_Texture* texture = nullptr;
        int texW = 0, texH = 0;
        std::vector<SDL_Rect> lines;
        int lineSkip = 0;
        // The mesh in the label's own units, y up, centred on the element.
        std::vector<UiVertex> mesh;
        Color color;
        Align align = Align::Center;
        float boxW = 0, boxH = 0;
        MeshModifier* modifier = nullptr;
        bool meshValid = false;
        uint64_t seen = 0;
    };

    void drawScene(Engine& engine, const UiState& ui);
    void drawWorld(Engine& engine);
    void drawElement(Element& e, const UiState& ui);
    // True while drawing one region (drawRegions) when the element's parts lie outside it.
    bool outsideCull(const Element& e) const;
    void drawImage(Element& e);
    void drawPanel(Element& e);
    void drawButton(Element& e, const UiState& ui);
    void drawLabel(uint64_t key, const Label& label, Vec3 center, Vec3 scale, uint64_t revision);
    // An element's label, ringed first in its outline colour when it has one.
    void drawOutlined(const Element& e, const Label& label);
    TextEntry* prepareText(uint64_t key, const std::string& text, uint64_t revision, float fontSize, float boxW,
                           float scaleY, float scaleX, bool bold);
    struct SpriteArt {
        bool loaded = false;
        bool missing = false;
        Uint32 format = 0;    // the pixel format SDL gives a texture made from the picture
        bool opaque = false;  // every pixel is fully opaque: drawn as a copy, not blended
        SDL_Texture* native = nullptr;
        std::map<std::pair<int, int>, SDL_Texture*> sized;
    };
    // Loads the picture on the first call; then, if picture is given, hands over its pixels in
    // the sprite's texture format (the caller frees them).
    SpriteArt& spriteArt(const Sprite& sprite, SDL_Surface** picture = nullptr);
    // The picture in the sprite's texture format (nullptr when it cannot be read).
    SDL_Surface* loadSpriteSurface(const Sprite& sprite, SpriteArt& art);
    // <dir>/<set>/<name> of the picture, without the extension.
    std::string spriteFile(const Sprite& sprite) const;
    // The picture's file: <dir>/<set>/<name>.<format>.
    std::string pictureSource(const Sprite& sprite) const;
    SDL_Texture* uploadSized(SpriteArt& art, SDL_Surface* pixels);
    // The texture at w x h from the pixel cache, or nullptr when it has none.
    SDL_Texture* cachedSizedTexture(const Sprite& sprite, int w, int h);
    // False when the picture is missing.
    bool drawSprite(const Sprite& sprite, const ScreenRect& r, Color mod, bool flipX, bool flipY,
                    SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    void drawTexture(SDL_Texture* tex, const ScreenRect& r, Color mod, bool flipX, bool flipY);
    void sweepTexts();
    // Before a frame drawn over the whole screen: the large pictures at their drawn size that no
    // shown element draws (the felt of the screen left behind) are released first, so the next
    // screen's are not loaded beside them. A small picture stays: it comes and goes often (a
    // chip, a card), and reading it again would cost more than it holds.
    void releaseUnshown(Engine& engine);
    static constexpr int kReleasePixels = 128 * 1024;  // 512 KB in ARGB8888, a sixth of the screen

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::string artDir_;
    std::function<void(SceneRenderer&)> overlay_;
    std::unordered_map<const Sprite*, SpriteArt> sprites_;
    // The screen geometry of the label being drawn, kept between labels so drawing one
    // allocates nothing once the longest label has been drawn.
    std::vector<SDL_Vertex> labelVerts_;
    std::vector<int> labelIndices_;
    std::map<std::string, std::string> setDirs_;  // sprite set -> folder read instead of artDir_
    // Software rendering scales each copy on the CPU: sprites are kept at their drawn size.
    bool presize_ = false;
    bool releaseUnshown_ = false;
    bool argbTextures_ = false;  // the renderer takes ARGB8888 textures, the pixel cache's
    const PixelCache* pixelCache_ = nullptr;
    float sizedScaleX_ = 0, sizedScaleY_ = 0;  // the renderer scale the sized textures are for
    std::unordered_map<uint64_t, TextEntry> texts_;
    struct CaptionFit {
        std::string text;
        float fontSize = 0, room = 0, density = 0;  // what it was measured for
        float size = 0, width = 0;                  // the size it fits at, and its width then
        uint64_t seen = 0;
    };
    static constexpr uint64_t kCaptionFitKeep = 600;        // draws
    std::unordered_map<uint64_t, CaptionFit> captionFits_;  // by button element, or fitted label
    static constexpr uint64_t kFittedLabelKey = 1ull << 61;
    // Sets label's size to the largest (down to kCaptionFloor of it) at which its text fits room
    // on one line, and widens its box so the text is not wrapped.
    void fitOneLine(uint64_t key, Label& label, float room, float density);
    float ppu_ = 1;
    std::optional<ScreenRect> cull_;
    uint64_t drawCount_ = 0;
    uint64_t textRenders_ = 0;
};

}  // namespace plat::sdl
