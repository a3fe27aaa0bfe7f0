#include "platform/sdl/SceneRenderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstring>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Template.h"
#include "platform/sdl/ImageFiles.h"
#include "platform/sdl/Text.h"

namespace plat::sdl {

namespace {

constexpr float kScreenH = Engine::kScreenHeight;
// Keys of cached texts that are not labels: button captions and overlay texts.
constexpr uint64_t kCaptionKey = 1ull << 62;
// Room kept free at the two ends of a button, where its rim and shine are, in units.
constexpr float kCaptionPadding = 16;

float absf(float v) { return v < 0 ? -v : v; }

uint8_t clampByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

Color scaleColor(Color c, float f) { return {clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f), c.a}; }

Color greyOut(Color c) {
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {clampByte(l * 0.75f + 30), clampByte(l * 0.75f + 30), clampByte(l * 0.75f + 30), c.a};
}

SDL_Color toSdl(Color c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

struct Hasher {
    uint64_t h = 1469598103934665603ull;
    // Eight bytes a step (a look is hashed for every shown element every frame): each step is a
    // one-to-one map of the hash for a given word, so two looks that differ in one word never
    // hash alike.
    void word(uint64_t w) { h = (h ^ w) * 1099511628211ull; }
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (; n >= 8; b += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            word(w);
        }
        if (n > 0) {
            uint64_t w = 0;
            std::memcpy(&w, b, n);
            word(w);
        }
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    void str(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
};

// Everything about an element that changes how it looks.
void hashLook(Hasher& h, const Element& e) {
    h.add(e.position());
    h.add(e.worldScale());
    if (const Image* im = e.image()) {
        h.add(im->sprite);
        h.add(im->color);
        h.add(im->width);
        h.add(im->height);
        h.add(im->world);
        h.add(im->rendererEnabled);
    }
    if (const Label* l = e.label()) {
        h.add(l->revision);
        h.str(l->text);
        h.add(l->color);
        h.add(l->fontSize);
        h.add(l->align);
        h.add(l->width);
        h.add(l->height);
        h.add(l->modifier);
    }
    if (const Button* b = e.button()) {
        h.add(b->interactable);
        h.add(b->selected);
        h.str(b->caption);
        h.add(b->sprite);
        h.add(b->color);
        h.add(b->width);
        h.add(b->height);
    }
    if (const Panel* p = e.panel()) {
        h.add(p->color);
        h.add(p->width);
        h.add(p->height);
        h.add(p->scrim);
    }
}

}  // namespace

ScreenRect buttonRect(const Element& e) {
    Vec3 p = e.position();
    Vec3 s = e.worldScale();
    const Button* b = e.button();
    return {p.x, p.y, b ? b->width * absf(s.x) : 0, b ? b->height * absf(s.y) : 0};
}

ScreenRect imageRect(const Element& e) {
    Vec3 p = e.position();
    Vec3 s = e.worldScale();
    const Image* im = e.image();
    if (!im) return {p.x, p.y, 0, 0};
    float w = im->width > 0 ? im->width : (im->sprite ? static_cast<float>(im->sprite->width) : 0);
    float h = im->height > 0 ? im->height : (im->sprite ? static_cast<float>(im->sprite->height) : 0);
    return {p.x, p.y, w * absf(s.x), h * absf(s.y)};
}

ScreenRect panelRect(const Element& e) {
    Vec3 p = e.position();
    Vec3 s = e.worldScale();
    const Panel* pn = e.panel();
    return {p.x, p.y, pn ? pn->width * absf(s.x) : 0, pn ? pn->height * absf(s.y) : 0};
}

ScreenRect wholeScreen() {
    return {Engine::kScreenWidth / 2, Engine::kScreenHeight / 2, Engine::kScreenWidth, Engine::kScreenHeight};
}

ScreenRect labelRect(const Element& e) {
    Vec3 p = e.position();
    Vec3 s = e.worldScale();
    const Label* l = e.label();
    return {p.x, p.y, l ? l->width * absf(s.x) : 0, l ? l->height * absf(s.y) : 0};
}

bool isBackdrop(const Element& e) {
    if (e.button() || e.label() || !e.children().empty()) return false;
    ScreenRect r;
    if (e.image() && !e.image()->world) {
        r = imageRect(e);
    } else if (e.panel()) {
        r = panelRect(e);
    } else {
        return false;
    }
    return r.contains(0, 0) && r.contains(Engine::kScreenWidth, Engine::kScreenHeight);
}

void forEachShown(Engine& engine, const std::function<void(Element&)>& fn) {
    for (Element* root : engine.roots()) root->forEachActive(fn);
}

uint64_t SceneSignature(Engine& engine, const UiState& ui) {
    Hasher h;
    h.add(ui.hovered);
    h.add(ui.pressed);
    h.add(ui.focused);
    forEachShown(engine, [&](Element& e) {
        if (!e.label() && !e.image() && !e.button() && !e.panel()) return;
        h.add(e.id());
        hashLook(h, e);
    });
    return h.h;
}

namespace {

ScreenRect unionOf(const ScreenRect& a, const ScreenRect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    float x0 = std::min(a.cx - a.w / 2, b.cx - b.w / 2), x1 = std::max(a.cx + a.w / 2, b.cx + b.w / 2);
    float y0 = std::min(a.cy - a.h / 2, b.cy - b.h / 2), y1 = std::max(a.cy + a.h / 2, b.cy + b.h / 2);
    return {(x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0};
}

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    return std::abs(a.cx - b.cx) * 2 <= a.w + b.w && std::abs(a.cy - b.cy) * 2 <= a.h + b.h;
}

// Everything an element may cover when drawn: its parts, a button's focus halo and a label's
// text, which can run past its box.
ScreenRect coverOf(const Element& e) {
    ScreenRect r;
    if (e.panel()) r = unionOf(r, e.panel()->scrim > 0 ? wholeScreen() : panelRect(e));
    if (e.image()) r = unionOf(r, imageRect(e));
    if (e.button()) {
        ScreenRect b = buttonRect(e);
        r = unionOf(r, {b.cx, b.cy, b.w + 14, b.h + 14});
    }
    if (const Label* l = e.label()) {
        ScreenRect b = labelRect(e);
        float s = absf(e.worldScale().y);
        size_t lines = 1 + static_cast<size_t>(std::count(l->text.begin(), l->text.end(), '\n'));
        float textH = l->fontSize * s * 1.5f * static_cast<float>(lines + 1);
        r = unionOf(r, {b.cx, b.cy, b.w + 8, std::max(b.h, textH) + 8});
    }
    return r;
}

}  // namespace

// What a picture alone (no text, button or panel on its element) draws with the software
// renderer at output scale gx x gy: its copy lands on the whole pixels SDL truncates the
// destination to (drawTexture's rectangle times the scale), at the size its texture is made at
// (drawSprite, the same truncation). A flipped picture goes another way through SDL and is
// compared by its exact place.
bool hashPlacedPicture(Hasher& h, const Element& e, float gx, float gy) {
    const Image* im = e.image();
    if (gx <= 0 || gy <= 0 || !im || e.label() || e.button() || e.panel()) return false;
    Vec3 p, s;
    e.place(p, s);
    if (s.x < 0 || s.y < 0) return false;
    ScreenRect r = imageRect(e);
    float x = r.cx - r.w / 2, y = kScreenH - (r.cy + r.h / 2);
    h.add(static_cast<int>(x * gx));
    h.add(static_cast<int>(y * gy));
    h.add(static_cast<int>(r.w * gx));
    h.add(static_cast<int>(r.h * gy));
    h.add(p.z);  // the drawing order of world pictures
    h.add(im->sprite);
    h.add(im->color);
    h.add(im->world);
    h.add(im->rendererEnabled);
    return true;
}

void DamageTracker::setPixelGrid(float scaleX, float scaleY) {
    if (scaleX == gridX_ && scaleY == gridY_) return;
    gridX_ = scaleX;
    gridY_ = scaleY;
    // Looks hashed the other way compare as changed once.
    for (auto& [id, seen] : last_) seen.hash = ~seen.hash;
}

std::vector<ScreenRect> DamageTracker::update(Engine& engine, const UiState& ui) {
    ++pass_;
    std::vector<ScreenRect> damage;
    forEachShown(engine, [&](Element& e) {
        if (!e.label() && !e.image() && !e.button() && !e.panel()) return;
        Hasher h;
        if (!hashPlacedPicture(h, e, gridX_, gridY_)) hashLook(h, e);
        if (e.button()) {
            h.add(ui.hovered == e.id());
            h.add(ui.pressed == e.id());
            h.add(ui.focused == e.id());
        }
        Seen& s = last_[e.id()];
        ScreenRect now = coverOf(e);
        if (s.pass == 0 || s.hash != h.h) {
            damage.push_back(now);
            if (s.pass != 0) damage.push_back(s.rect);
        }
        s.hash = h.h;
        s.rect = now;
        s.pass = pass_;
    });
    // What has gone leaves its old place to be redrawn.
    for (auto it = last_.begin(); it != last_.end();) {
        if (it->second.pass != pass_) {
            damage.push_back(it->second.rect);
            it = last_.erase(it);
        } else {
            ++it;
        }
    }
    // Overlapping regions become their common box. More than kMostRegions cost more in walks of
    // the scene than their area saves: the two whose common box adds the least area are joined
    // until that many are left (joining all of them into one box redrew most of the table
    // whenever a few chips flew from seat to seat).
    auto mergeOverlapping = [&damage] {
        bool merged = true;
        while (merged) {
            merged = false;
            for (size_t i = 0; i < damage.size() && !merged; ++i) {
                for (size_t j = i + 1; j < damage.size(); ++j) {
                    if (overlaps(damage[i], damage[j])) {
                        damage[i] = unionOf(damage[i], damage[j]);
                        damage.erase(damage.begin() + static_cast<long>(j));
                        merged = true;
                        break;
                    }
                }
            }
        }
    };
    mergeOverlapping();
    while (damage.size() > kMostRegions) {
        auto area = [](const ScreenRect& r) { return r.w * r.h; };
        size_t bi = 0, bj = 1;
        float least = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < damage.size(); ++i) {
            for (size_t j = i + 1; j < damage.size(); ++j) {
                float added = area(unionOf(damage[i], damage[j])) - area(damage[i]) - area(damage[j]);
                if (added < least) {
                    least = added;
                    bi = i;
                    bj = j;
                }
            }
        }
        damage[bi] = unionOf(damage[bi], damage[bj]);
        damage.erase(damage.begin() + static_cast<long>(bj));
        mergeOverlapping();
    }
    return damage;
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, FontLibrary& fonts, std::string artDir)
    : renderer_(renderer), fonts_(fonts), artDir_(std::move(artDir)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    presize_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    for (Uint32 i = 0; presize_ && i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) argbTextures_ = true;
    }
}

SceneRenderer::~SceneRenderer() {
    for (auto& [k, art] : sprites_) {
        if (art.native) SDL_DestroyTexture(art.native);
        for (auto& [size, t] : art.sized) {
            if (t) SDL_DestroyTexture(t);
        }
    }
    for (auto& [k, t] : texts_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
    }
}

namespace {

// True when no pixel of the picture lets anything beneath it show through.
bool isOpaque(SDL_Surface* s) {
    if (SDL_HasColorKey(s)) return false;
    const SDL_PixelFormat* f = s->format;
    if (f->Amask == 0) return f->BytesPerPixel == 4 || f->BytesPerPixel == 3;
    if (f->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

void prepareSpriteTexture(SDL_Texture* tex) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
}

}  // namespace

SceneRenderer::SpriteArt& SceneRenderer::spriteArt(const Sprite& sprite, SDL_Surface** picture) {
    SpriteArt& art = sprites_[&sprite];
    if (!art.loaded) {
        art.loaded = true;
        SDL_Surface* s = loadSpriteSurface(sprite, art);
        art.opaque = s && isOpaque(s);
        if (s && presize_) {
            // The software renderer's fast blits (a copy, the alpha blend) are those from
            // ARGB8888 to the 32-bit RGB formats of windows and canvases; any other pair goes
            // pixel by pixel through a generic path several times slower. So pictures are kept
            // in ARGB8888, converted once, which changes no colour.
            SDL_RendererInfo info;
            if (!SDL_HasColorKey(s) && SDL_GetRendererInfo(renderer_, &info) == 0) {
                for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
                    if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) art.format = SDL_PIXELFORMAT_ARGB8888;
                }
            }
        }
        if (s && art.format == 0) {
            // Otherwise the texture SDL makes from the picture tells the pixel format every size
            // of it is kept in.
            art.native = SDL_CreateTextureFromSurface(renderer_, s);
            if (art.native) {
                prepareSpriteTexture(art.native);
                SDL_QueryTexture(art.native, &art.format, nullptr, nullptr, nullptr);
            }
        }
        if (art.format == 0) {
            art.missing = true;
            logError(fmt::format("The picture {} cannot be loaded from {}: {}", sprite.path(), pictureSource(sprite),
                                 SDL_GetError()));
        } else if (presize_ && art.native) {
            // The software renderer keeps only the sizes a picture is drawn at.
            SDL_DestroyTexture(art.native);
            art.native = nullptr;
        }
        if (s && picture && !art.missing && s->format->format != art.format) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, art.format, 0);
            SDL_FreeSurface(s);
            s = converted;
        }
        if (s && picture && !art.missing) {
            *picture = s;
        } else if (s) {
            SDL_FreeSurface(s);
        }
    }
    return art;
}

void SceneRenderer::setSetDir(const std::string& set, const std::string& dir) {
    auto it = setDirs_.find(set);
    if ((it == setDirs_.end() ? std::string() : it->second) == dir) return;
    if (dir.empty()) {
        setDirs_.erase(set);
    } else {
        setDirs_[set] = dir;
    }
    for (auto a = sprites_.begin(); a != sprites_.end();) {
        if (a->first->set != set) {
            ++a;
            continue;
        }
        if (a->second.native) SDL_DestroyTexture(a->second.native);
        for (auto& [size, t] : a->second.sized) {
            if (t && t != a->second.native) SDL_DestroyTexture(t);
        }
        a = sprites_.erase(a);
    }
}

SDL_Surface* SceneRenderer::loadSpriteSurface(const Sprite& sprite, SpriteArt& art) {
    SDL_Surface* s = loadImageFile(pictureSource(sprite));
    if (!s || art.format == 0 || s->format->format == art.format) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, art.format, 0);
    SDL_FreeSurface(s);
    return converted;
}

SDL_Texture* SceneRenderer::spriteTexture(const Sprite& sprite) {
    SpriteArt& art = spriteArt(sprite);
    if (art.missing || art.native) return art.native;
    if (SDL_Surface* s = loadSpriteSurface(sprite, art)) {
        art.native = SDL_CreateTexture(renderer_, art.format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
        if (art.native) {
            SDL_UpdateTexture(art.native, nullptr, s->pixels, s->pitch);
            prepareSpriteTexture(art.native);
        }
        SDL_FreeSurface(s);
    }
    return art.native;
}

std::string SceneRenderer::spriteFile(const Sprite& sprite) const {
    auto dir = setDirs_.find(sprite.set);
    return (dir == setDirs_.end() ? artDir_ : dir->second) + "/" + sprite.set + "/" + sprite.name;
}

std::string SceneRenderer::pictureSource(const Sprite& sprite) const {
    // A set read from another folder (a card deck's) holds PNG pictures of its own.
    bool drawnArt = setDirs_.find(sprite.set) == setDirs_.end();
    return spriteFile(sprite) + "." + (drawnArt ? sprite.format : std::string("png"));
}

SDL_Texture* SceneRenderer::uploadSized(SpriteArt& art, SDL_Surface* pixels) {
    // A streaming texture, as SDL run-length encodes static ones without alpha.
    SDL_Texture* tex = SDL_CreateTexture(renderer_, art.format, SDL_TEXTUREACCESS_STREAMING, pixels->w, pixels->h);
    if (tex) {
        SDL_UpdateTexture(tex, nullptr, pixels->pixels, pixels->pitch);
        prepareSpriteTexture(tex);
    }
    return tex;
}

SDL_Texture* SceneRenderer::cachedSizedTexture(const Sprite& sprite, int w, int h) {
    auto known = sprites_.find(&sprite);
    if (known != sprites_.end() && (known->second.missing || known->second.format != SDL_PIXELFORMAT_ARGB8888)) {
        return nullptr;
    }
    // The kept pixels are read straight into the texture, with no picture in between to fill
    // and copy from.
    bool opaque = false;
    SDL_Texture* tex = nullptr;
    bool locked = false;
    bool read = pixelCache_->loadInto(pictureSource(sprite), w, h, opaque, [&](int& pitch) -> Uint8* {
        // A streaming texture, as uploadSized makes.
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        void* rows = nullptr;
        locked = tex && SDL_LockTexture(tex, nullptr, &rows, &pitch) == 0;
        return locked ? static_cast<Uint8*>(rows) : nullptr;
    });
    if (locked) SDL_UnlockTexture(tex);
    if (!read) {
        if (tex) SDL_DestroyTexture(tex);
        return nullptr;
    }
    SpriteArt& art = sprites_[&sprite];
    if (!art.loaded) {
        art.loaded = true;
        art.format = SDL_PIXELFORMAT_ARGB8888;
        art.opaque = opaque;
    }
    prepareSpriteTexture(tex);
    art.sized[std::make_pair(w, h)] = tex;
    return tex;
}

SDL_Texture* SceneRenderer::sizedSpriteTexture(const Sprite& sprite, int w, int h) {
    if (pixelCache_ && argbTextures_ && w > 0 && h > 0) {
        auto known = sprites_.find(&sprite);
        bool made = known != sprites_.end() && known->second.sized.count(std::make_pair(w, h)) != 0;
        if (!made) {
            if (SDL_Texture* tex = cachedSizedTexture(sprite, w, h)) return tex;
        }
    }
    // The first look at a picture hands over its pixels, so it is read from its file once.
    SDL_Surface* picture = nullptr;
    SpriteArt& art = spriteArt(sprite, &picture);
    auto key = std::make_pair(w, h);
    auto it = art.missing || w <= 0 || h <= 0 ? art.sized.end() : art.sized.find(key);
    if (art.missing || w <= 0 || h <= 0 || it != art.sized.end()) {
        if (picture) SDL_FreeSurface(picture);
        return it != art.sized.end() ? it->second : nullptr;
    }
    SDL_Texture* tex = nullptr;
    SDL_Surface* s = picture ? picture : loadSpriteSurface(sprite, art);
    if (s) {
        auto keep = [&](SDL_Surface* pixels) {
            if (pixelCache_) pixelCache_->store(pictureSource(sprite), pixels, art.opaque);
        };
        if (s->w == w && s->h == h) {
            // The picture's own size (the felts are made at the size they are drawn): uploaded
            // as it is.
            tex = uploadSized(art, s);
            keep(s);
            SDL_FreeSurface(s);
            art.sized[key] = tex;
            return tex;
        }
        // The same linear stretch SDL's scaled copy makes of the whole picture before it blends
        // it, so a frame drawn from these textures is the frame scaled copies would give.
        if (SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, art.format)) {
            if (SDL_SoftStretchLinear(s, nullptr, scaled, nullptr) == 0) {
                tex = uploadSized(art, scaled);
                keep(scaled);
            }
            SDL_FreeSurface(scaled);
        }
        SDL_FreeSurface(s);
    }
    art.sized[key] = tex;
    return tex;
}

size_t SceneRenderer::cachedSpriteTextures() const {
    size_t n = 0;
    for (const auto& [k, art] : sprites_) n += (art.native ? 1 : 0) + art.sized.size();
    return n;
}

size_t SceneRenderer::cachedSpritePixels() const {
    size_t n = 0;
    auto pixels = [](SDL_Texture* t) {
        int w = 0, h = 0;
        return t && SDL_QueryTexture(t, nullptr, nullptr, &w, &h) == 0 ? static_cast<size_t>(w) * h : 0;
    };
    for (const auto& [k, art] : sprites_) {
        n += pixels(art.native);
        for (const auto& [size, t] : art.sized) n += t != art.native ? pixels(t) : 0;
    }
    return n;
}

void SceneRenderer::releaseUnshown(Engine& engine) {
    if (!presize_ || !releaseUnshown_) return;
    std::vector<const Sprite*> shown;
    forEachShown(engine, [&](Element& e) {
        if (const Image* im = e.image(); im && im->sprite) shown.push_back(im->sprite);
        if (const Button* b = e.button(); b && b->sprite) shown.push_back(b->sprite);
    });
    std::sort(shown.begin(), shown.end());
    for (auto& [sprite, art] : sprites_) {
        if (std::binary_search(shown.begin(), shown.end(), sprite)) continue;
        SDL_Texture* native = art.native;
        std::erase_if(art.sized, [native](const auto& entry) {
            const auto& [size, tex] = entry;
            if (size.first * size.second < kReleasePixels) return false;
            if (tex && tex != native) SDL_DestroyTexture(tex);
            return true;
        });
    }
}

bool SceneRenderer::drawSprite(const Sprite& sprite, const ScreenRect& r, Color mod, bool flipX, bool flipY,
                               SDL_BlendMode blend) {
    SDL_Texture* tex = nullptr;
    if (presize_ && !flipX && !flipY) {
        float sx = 1, sy = 1;
        SDL_RenderGetScale(renderer_, &sx, &sy);
        if (sx != sizedScaleX_ || sy != sizedScaleY_) {
            // A new window size: the textures made for the old one are not drawn again.
            for (auto& [k, art] : sprites_) {
                for (auto& [size, t] : art.sized) {
                    if (t && t != art.native) SDL_DestroyTexture(t);
                }
                art.sized.clear();
            }
            sizedScaleX_ = sx;
            sizedScaleY_ = sy;
        }
        // The whole output pixels SDL's copy gives the destination: size times scale, truncated.
        float w = r.w, h = r.h;
        w *= sx;
        h *= sy;
        tex = sizedSpriteTexture(sprite, static_cast<int>(w), static_cast<int>(h));
    } else {
        tex = spriteTexture(sprite);
    }
    SpriteArt& art = spriteArt(sprite);
    if (!tex) return !art.missing;
    // An opaque picture drawn at full strength covers what is beneath it: a plain copy gives
    // the same pixels as blending, several times faster (the felt fills the whole screen).
    if (blend == SDL_BLENDMODE_BLEND && art.opaque && mod.a == 255) blend = SDL_BLENDMODE_NONE;
    if (blend != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(tex, blend);
    drawTexture(tex, r, mod, flipX, flipY);
    if (blend != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return true;
}

void SceneRenderer::draw(Engine& engine, const UiState& ui, float pixelsPerUnit) {
    ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    ++drawCount_;
    releaseUnshown(engine);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawScene(engine, ui);
    sweepTexts();
}

void SceneRenderer::drawRegions(Engine& engine, const UiState& ui, float pixelsPerUnit,
                                const std::vector<ScreenRect>& regions) {
    ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    ++drawCount_;
    const ScreenRect all = wholeScreen();
    if (std::any_of(regions.begin(), regions.end(),
                    [&](const ScreenRect& r) { return r.w >= all.w && r.h >= all.h; })) {
        releaseUnshown(engine);
    }
    for (const ScreenRect& r : regions) {
        SDL_Rect clip = RegionPixels(r);
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &clip);
        // What lies wholly outside the region is not even handed to SDL, which would clip it
        // away only after most of the work of drawing it.
        cull_ = ScreenRect{r.cx, r.cy, r.w + 4, r.h + 4};
        drawScene(engine, ui);
        cull_.reset();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Texts outside every region were not drawn this time, but are still on the screen.
    for (auto& [key, t] : texts_) {
        if (t.seen + 1 == drawCount_) t.seen = drawCount_;
    }
    sweepTexts();
}

SDL_Rect SceneRenderer::RegionPixels(const ScreenRect& r) {
    // Whole pixels around the region and one more on each side, so no seam is left at its edge.
    int x0 = static_cast<int>(std::floor(r.cx - r.w / 2)) - 1;
    int y0 = static_cast<int>(std::floor(kScreenH - (r.cy + r.h / 2))) - 1;
    int x1 = static_cast<int>(std::ceil(r.cx + r.w / 2)) + 1;
    int y1 = static_cast<int>(std::ceil(kScreenH - (r.cy - r.h / 2))) + 1;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void SceneRenderer::drawScene(Engine& engine, const UiState& ui) {
    // A screen's backdrop (the felt) lies beneath its world objects, the rest of the interface
    // above them.
    std::vector<Element*> backdrops;
    for (Element* root : engine.roots()) {
        if (!root->activeSelf()) continue;
        for (const auto& c : root->children()) {
            if (!c->activeSelf() || c->destroyed()) continue;
            if (!isBackdrop(*c)) break;
            backdrops.push_back(c.get());
        }
    }
    for (Element* b : backdrops) drawElement(*b, ui);
    drawWorld(engine);
    for (Element* root : engine.roots()) {
        root->forEachActive([&](Element& e) {
            if (std::find(backdrops.begin(), backdrops.end(), &e) == backdrops.end()) drawElement(e, ui);
        });
    }
    if (overlay_) overlay_(*this);
}

void SceneRenderer::drawWorld(Engine& engine) {
    // World objects (the deck pile, flying deck cards) lie beneath the interface. A lower z is
    // nearer the viewer, so they are drawn from the highest z down; equal depths keep tree order.
    std::vector<std::pair<float, Element*>> world;
    forEachShown(engine, [&](Element& e) {
        const Image* im = e.image();
        if (im && im->world && im->rendererEnabled) world.emplace_back(e.position().z, &e);
    });
    std::stable_sort(world.begin(), world.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [z, e] : world) {
        if (!outsideCull(*e)) drawImage(*e);
    }
}

bool SceneRenderer::outsideCull(const Element& e) const { return !mayDraw(coverOf(e)); }

bool SceneRenderer::mayDraw(const ScreenRect& r) const { return !cull_ || overlaps(r, *cull_); }

void SceneRenderer::drawElement(Element& e, const UiState& ui) {
    // A label's text may run past its box, so a label is culled by where its lines land (drawLabel).
    if (!outsideCull(e)) {
        if (e.panel()) drawPanel(e);
        if (e.image() && !e.image()->world && e.image()->rendererEnabled) drawImage(e);
        if (e.button()) drawButton(e, ui);
    }
    if (const Label* l = e.label()) {
        if (l->fit && l->text.find('\n') == std::string::npos) {
            Label fitted = *l;
            // A little short of the box, so a fitted text keeps clear of a neighbour's.
            fitOneLine(e.id() | kFittedLabelKey, fitted, l->width - kCaptionPadding / 2,
                       ppu_ * std::max(absf(e.worldScale().y), 0.01f));
            drawOutlined(e, fitted);
        } else {
            drawOutlined(e, *l);
        }
    }
}

void SceneRenderer::drawOutlined(const Element& e, const Label& label) {
    const Vec3 at = e.position(), scale = e.worldScale();
    if (label.outline.a > 0 && !label.text.empty()) {
        // The ring: the glyphs in the outline's colour at the eight compass offsets of its width,
        // the width a fourteenth of the size, as the table's drawn words have it.
        Label ring = label;
        ring.color = label.outline;
        const float w = std::max(1.0f / ppu_, label.fontSize / 14.0f) * absf(scale.y);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx || dy) drawLabel(e.id(), ring, Vec3{at.x + dx * w, at.y + dy * w, at.z}, scale, label.revision);
            }
        }
    }
    drawLabel(e.id(), label, at, scale, label.revision);
}

void SceneRenderer::fitOneLine(uint64_t key, Label& label, float room, float density) {
    // Measuring shapes the text with the font set to each size tried, so the result is kept for
    // the element until its text, size or scale changes.
    CaptionFit& fit = captionFits_[key];
    fit.seen = drawCount_;
    if (fit.text != label.text || fit.fontSize != label.fontSize || fit.room != room || fit.density != density) {
        fit.text = label.text;
        fit.fontSize = label.fontSize;
        fit.room = room;
        fit.density = density;
        fit.size = FitCaptionSize(fonts_, label.text, label.fontSize, room, label.bold, density);
        fit.width = textWidth(fonts_, label.text, fit.size, label.bold, density);
    }
    label.fontSize = fit.size;
    // Laid out wider than its box, so it is never wrapped; it is aligned in the box all the same.
    label.width = std::max(label.width, fit.width + 2);
}

void SceneRenderer::fillRect(const ScreenRect& r, Color c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    SDL_FRect dst{r.cx - r.w / 2, kScreenH - (r.cy + r.h / 2), r.w, r.h};
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    // An opaque colour is filled in, not blended: the same pixels, with less work.
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer_, &dst);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::fillRoundRect(const ScreenRect& r, float radius, Color top, Color bottom) {
    if (r.w <= 0 || r.h <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    const float left = r.cx - r.w / 2, right = r.cx + r.w / 2;
    const float low = r.cy - r.h / 2, high = r.cy + r.h / 2;
    // One span per output row: the shape's width on that row (narrower in the rounded corners)
    // in that row's colour of the vertical gradient. The software renderer fills spans many
    // times faster than it shades triangles with a colour at each corner.
    const float row = 1.0f / ppu_;
    // Opaque colours replace what is beneath them: drawn without blending, which gives the same
    // pixels and spares the software renderer a blend of every pixel.
    const bool opaque = top.a == 255 && bottom.a == 255;
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    for (float y0 = low; y0 < high; y0 += row) {
        const float y1 = std::min(high, y0 + row), mid = (y0 + y1) / 2;
        const float dy = mid < low + radius ? low + radius - mid : mid > high - radius ? mid - (high - radius) : 0;
        const float inset = dy > 0 ? radius - std::sqrt(std::max(0.0f, radius * radius - dy * dy)) : 0;
        const SDL_Color c = toSdl(lerpColor(bottom, top, std::clamp((mid - low) / r.h, 0.0f, 1.0f)));
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        const SDL_FRect span{left + inset, kScreenH - y1, right - left - 2 * inset, y1 - y0};
        SDL_RenderFillRectF(renderer_, &span);
    }
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::drawTexture(SDL_Texture* tex, const ScreenRect& r, Color mod, bool flipX, bool flipY) {
    SDL_FRect dst{r.cx - r.w / 2, kScreenH - (r.cy + r.h / 2), r.w, r.h};
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, mod.a);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip) {
        SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    } else {
        SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
    }
}

void SceneRenderer::drawImage(Element& e) {
    const Image& im = *e.image();
    ScreenRect r = imageRect(e);
    if (r.w <= 0 || r.h <= 0 || im.color.a == 0) return;
    Vec3 s = e.worldScale();
    if (im.sprite) {
        // A picture that could not be loaded shows as a marked box instead of vanishing.
        if (!drawSprite(*im.sprite, r, im.color, s.x < 0, s.y < 0)) fillRect(r, Color{200, 0, 200, 160});
        return;
    }
    fillRect(r, im.color);
}

void SceneRenderer::drawPanel(Element& e) {
    if (const uint8_t scrim = e.panel()->scrim; scrim > 0) fillRect(wholeScreen(), Color{0, 0, 0, scrim});
    fillRect(panelRect(e), e.panel()->color);
}

void SceneRenderer::drawButton(Element& e, const UiState& ui) {
    const Button& b = *e.button();
    ScreenRect r = buttonRect(e);
    if (r.w <= 0 || r.h <= 0) return;
    bool live = b.interactable;
    bool hovered = live && ui.hovered == e.id();
    bool pressed = hovered && ui.pressed == e.id();
    float radius = std::min(r.h * 0.3f, 18.0f);
    if (ui.focused == e.id()) {
        // The keyboard focus: a gold halo around the button.
        ScreenRect halo{r.cx, r.cy, r.w + 10, r.h + 10};
        fillRoundRect(halo, radius + 5, Color{255, 226, 120, 255}, Color{214, 160, 40, 255});
    }
    if (b.selected) {
        // The chosen one of a group: a white ring with a green edge, wider than the focus halo.
        ScreenRect ring{r.cx, r.cy, r.w + 14, r.h + 14};
        fillRoundRect(ring, radius + 7, Color{120, 230, 140, 255}, Color{40, 150, 70, 255});
        ScreenRect inner{r.cx, r.cy, r.w + 6, r.h + 6};
        fillRoundRect(inner, radius + 3, Color{255, 255, 255, 255}, Color{230, 240, 230, 255});
    }
    if (pressed) {
        r.cy -= 2;
        r.w *= 0.96f;
        r.h *= 0.96f;
    }
    if (b.sprite) {
        Color mod =
            live ? (pressed ? Color{190, 190, 190, 255} : Color{255, 255, 255, 255}) : Color{120, 120, 120, 200};
        Vec3 s = e.worldScale();
        drawSprite(*b.sprite, r, mod, s.x < 0, s.y < 0);
        if (hovered && !pressed)
            drawSprite(*b.sprite, r, Color{255, 255, 255, 55}, s.x < 0, s.y < 0, SDL_BLENDMODE_ADD);
    } else {
        Color base = live ? b.color : greyOut(b.color);
        float lift = hovered ? 1.3f : 1.15f;
        float sink = pressed ? 0.55f : 0.78f;
        // A dark rim, then the face with a vertical shine.
        fillRoundRect(r, radius, scaleColor(base, 0.5f), scaleColor(base, 0.4f));
        ScreenRect face{r.cx, r.cy + 1, r.w - 4, r.h - 5};
        fillRoundRect(face, radius - 2, scaleColor(base, pressed ? 0.8f : lift), scaleColor(base, sink));
    }
    if (!b.caption.empty() && !e.label()) {
        Label caption;
        caption.text = b.caption;
        caption.width = b.width;
        caption.height = b.height;
        caption.fontSize = std::min(b.height * 0.42f, 30.0f);
        caption.bold = true;
        if (b.caption.find('\n') == std::string::npos) {
            // A caption keeps to one line inside its button: a smaller size when it would not fit.
            Vec3 sc = e.worldScale();
            float density = ppu_ * std::max(absf(sc.y), 0.01f);
            fitOneLine(e.id(), caption, b.width - kCaptionPadding, density);
        } else {
            // Stacked lines keep inside the button's height: a line takes about 1.4 times the size.
            const auto lines = static_cast<float>(std::count(b.caption.begin(), b.caption.end(), '\n') + 1);
            caption.fontSize = std::min(caption.fontSize, (b.height - kCaptionPadding / 2) / (lines * 1.4f));
        }
        caption.color = live ? Color{255, 255, 255, 255} : Color{210, 210, 210, 200};
        Vec3 s = e.worldScale();
        Vec3 c{r.cx, r.cy, 0};
        // A soft shadow under the caption keeps it readable on any button colour.
        Label shadow = caption;
        shadow.color = Color{0, 0, 0, static_cast<uint8_t>(live ? 110 : 50)};
        std::hash<std::string> hs;
        uint64_t rev = hs(b.caption);
        drawLabel(e.id() | kCaptionKey, shadow, Vec3{c.x + 1.5f, c.y - 1.5f, 0}, s, rev);
        drawLabel(e.id() | kCaptionKey, caption, c, s, rev);
    }
}

SceneRenderer::TextEntry* SceneRenderer::prepareText(uint64_t key, const std::string& text, uint64_t revision,
                                                     float fontSize, float boxW, float scaleY, float scaleX,
                                                     bool bold) {
    int px = static_cast<int>(std::lround(fontSize * scaleY * ppu_));
    int wrap = static_cast<int>(std::lround(boxW * scaleX * ppu_));
    if (px < 1) return nullptr;
    TextEntry& t = texts_[key];
    t.seen = drawCount_;
    if (t.texture && t.revision == revision && t.text == text && t.pixelSize == px && t.wrapWidth == wrap &&
        t.bold == bold) {
        return &t;
    }
    if (t.texture) SDL_DestroyTexture(t.texture);
    t.texture = nullptr;
    t.text = text;
    t.revision = revision;
    t.pixelSize = px;
    t.wrapWidth = wrap;
    t.bold = bold;
    t.lines.clear();
    t.meshValid = false;
    TTF_Font* font = fonts_.font(px, bold, text);
    RenderedText rt = renderText(font, text, wrap);
    ++textRenders_;
    if (rt.surface) {
        t.texture = SDL_CreateTextureFromSurface(renderer_, rt.surface);
        t.texW = rt.surface->w;
        t.texH = rt.surface->h;
        SDL_FreeSurface(rt.surface);
        if (t.texture) {
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        }
    }
    for (auto& l : rt.lines) t.lines.push_back(l.src);
    t.lineSkip = rt.lineSkip;
    return &t;
}

void SceneRenderer::drawLabel(uint64_t key, const Label& label, Vec3 center, Vec3 scale, uint64_t revision) {
    if (label.text.empty()) return;
    float sx = absf(scale.x), sy = absf(scale.y);
    if (sx <= 0 || sy <= 0) return;
    TextEntry* t = prepareText(key, label.text, revision, label.fontSize, label.width, sy, sx, label.bold);
    if (!t || !t->texture) return;
    if (!t->meshValid || t->color != label.color || t->align != label.align || t->boxW != label.width ||
        t->boxH != label.height || t->modifier != label.modifier) {
        // The geometry is rebuilt: one quad per line in the label's own units, y up, centred on
        // the element, then handed to the label's mesh modifier.
        t->mesh.clear();
        float toLocalX = 1.0f / (ppu_ * sx);
        float toLocalY = 1.0f / (ppu_ * sy);
        float blockH = t->lineSkip * static_cast<float>(t->lines.size()) * toLocalY;
        float top = blockH / 2;
        for (size_t i = 0; i < t->lines.size(); ++i) {
            const SDL_Rect& src = t->lines[i];
            if (src.w <= 0) continue;
            float w = src.w * toLocalX;
            float x0 = label.align == Align::Left    ? -label.width / 2
                       : label.align == Align::Right ? label.width / 2 - w
                                                     : -w / 2;
            float y1 = top - static_cast<float>(i) * t->lineSkip * toLocalY;
            float y0 = y1 - t->lineSkip * toLocalY;
            float u0 = static_cast<float>(src.x) / t->texW, u1 = static_cast<float>(src.x + src.w) / t->texW;
            float v0 = static_cast<float>(src.y) / t->texH, v1 = static_cast<float>(src.y + src.h) / t->texH;
            t->mesh.push_back(UiVertex{Vec3{x0, y1, 0}, label.color, u0, v0});
            t->mesh.push_back(UiVertex{Vec3{x0 + w, y1, 0}, label.color, u1, v0});
            t->mesh.push_back(UiVertex{Vec3{x0 + w, y0, 0}, label.color, u1, v1});
            t->mesh.push_back(UiVertex{Vec3{x0, y0, 0}, label.color, u0, v1});
        }
        if (label.modifier) label.modifier->ModifyMesh(t->mesh);
        t->color = label.color;
        t->align = label.align;
        t->boxW = label.width;
        t->boxH = label.height;
        t->modifier = label.modifier;
        t->meshValid = true;
    }
    std::vector<SDL_Vertex>& verts = labelVerts_;
    std::vector<int>& idx = labelIndices_;
    verts.clear();
    idx.clear();
    for (size_t q = 0; q + 3 < t->mesh.size(); q += 4) {
        // Each line starts on a whole output pixel so its glyphs stay crisp.
        float x0 = center.x + t->mesh[q].position.x * scale.x;
        float y0 = kScreenH - (center.y + t->mesh[q].position.y * scale.y);
        float dx = std::round(x0 * ppu_) / ppu_ - x0;
        float dy = std::round(y0 * ppu_) / ppu_ - y0;
        int base = static_cast<int>(verts.size());
        for (size_t k = 0; k < 4; ++k) {
            const UiVertex& v = t->mesh[q + k];
            verts.push_back(SDL_Vertex{
                SDL_FPoint{center.x + v.position.x * scale.x + dx, kScreenH - (center.y + v.position.y * scale.y) + dy},
                toSdl(v.color), SDL_FPoint{v.u, v.v}});
        }
        int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        idx.insert(idx.end(), quad, quad + 6);
    }
    if (verts.empty()) return;
    if (cull_) {
        // While one region is redrawn, a text whose lines all lie outside it is not handed to
        // SDL at all (it would clip every line away only after queueing and setting it up).
        float x0 = verts[0].position.x, x1 = x0, y0 = verts[0].position.y, y1 = y0;
        for (const SDL_Vertex& v : verts) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
        if (!mayDraw(ScreenRect{(x0 + x1) / 2, kScreenH - (y0 + y1) / 2, x1 - x0, y1 - y0})) return;
    }
    SDL_RenderGeometry(renderer_, t->texture, verts.data(), static_cast<int>(verts.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

void SceneRenderer::drawText(uint64_t key, const std::string& text, const ScreenRect& box, float fontSize, Color color,
                             Align align, bool bold) {
    Label l;
    l.text = text;
    l.fontSize = fontSize;
    l.color = color;
    l.align = align;
    l.width = box.w;
    l.height = box.h;
    l.bold = bold;
    std::hash<std::string> hs;
    drawLabel(key | (1ull << 63), l, Vec3{box.cx, box.cy, 0}, Vec3{1, 1, 1}, hs(text));
}

void SceneRenderer::sweepTexts() {
    // Measured captions of buttons not drawn for a while go; a region leaves most buttons out.
    std::erase_if(captionFits_, [this](const auto& f) { return f.second.seen + kCaptionFitKeep < drawCount_; });
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.seen != drawCount_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace plat::sdl
