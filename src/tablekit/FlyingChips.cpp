#include "tablekit/FlyingChips.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Resources.h"

namespace table_ui {

namespace {

// How near a button (or, for an amount, another text) a flying chip or amount begins to fade,
// in screen units: it is gone by the time it reaches it.
constexpr float kFade = 16.0f;

uint8_t Opacity(float gap) { return static_cast<uint8_t>(std::lround(255.0f * std::clamp(gap / kFade, 0.0f, 1.0f))); }

float NearestGap(const Box& box, const std::vector<Box>& others) {
    float gap = kFade;
    for (const Box& o : others) gap = std::min(gap, box.gap(o));
    return gap;
}

struct Shown {
    std::vector<Box> buttons, texts;
};

// The buttons shown beneath root, and the texts other than the flying amounts.
Shown ShownParts(const plat::Element& root, const std::vector<FlyingChip>& flights) {
    Shown out;
    // Each element's screen position and scale are carried down from its parent's, as
    // Element::position and Element::worldScale work them out, rather than found again from the
    // root for every element.
    std::function<void(const plat::Element&, plat::Vec3, plat::Vec3)> visit = [&](const plat::Element& e, plat::Vec3 p,
                                                                                  plat::Vec3 sc) {
        if (!e.activeSelf()) return;
        if (const plat::Button* b = e.button())
            out.buttons.push_back({p.x, p.y, b->width * std::abs(sc.x), b->height * std::abs(sc.y)});
        // Only a shown text is matched against the flying amounts; the words printed on the felt
        // lie beneath everything, as its picture does.
        auto flying = [&] {
            return std::any_of(flights.begin(), flights.end(), [&](const FlyingChip& f) { return f.amount == &e; });
        };
        if (e.label() && !e.label()->printed && e.text().find_first_not_of(" \n") != std::string::npos && !flying())
            out.texts.push_back(BoxAt(e, p));
        for (const auto& c : e.children()) visit(*c, p + sc.mul(c->localPosition()), sc.mul(c->localScale()));
    };
    if (root.shown()) visit(root, root.position(), root.worldScale());
    return out;
}

// The places of an element and its parents among their siblings, from the root down: one
// element is drawn after another when its places come later.
std::vector<size_t> DrawPlace(const plat::Element& e) {
    std::vector<size_t> out;
    for (const plat::Element* p = &e; p->parent(); p = p->parent()) {
        const auto& sib = p->parent()->children();
        out.push_back(static_cast<size_t>(
            std::find_if(sib.begin(), sib.end(), [&](const auto& c) { return c.get() == p; }) - sib.begin()));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

float Box::gap(const Box& o) const {
    float dx = std::abs(cx - o.cx) - (w + o.w) / 2, dy = std::abs(cy - o.cy) - (h + o.h) / 2;
    return std::max(0.0f, std::max(dx, dy));
}

Box BoxAt(const plat::Element& e, plat::Vec3 where) {
    plat::Vec3 sc = e.worldScale();
    float w = 0, h = 0;
    if (const plat::Label* l = e.label()) {
        w = l->width, h = l->height;
    } else if (const plat::Image* im = e.image()) {
        w = im->width > 0 ? im->width : (im->sprite ? static_cast<float>(im->sprite->width) : 0);
        h = im->height > 0 ? im->height : (im->sprite ? static_cast<float>(im->sprite->height) : 0);
    }
    return {where.x, where.y, w * std::abs(sc.x), h * std::abs(sc.y)};
}

void KeepFlyingChipsClear(const plat::Element& root, const std::vector<FlyingChip>& flights) {
    if (flights.empty()) return;
    Shown shown = ShownParts(root, flights);
    // Each flight's place in the drawing order, found once for the frame.
    std::vector<std::vector<size_t>> drawPlace;
    drawPlace.reserve(flights.size());
    for (const FlyingChip& f : flights) drawPlace.push_back(f.chip ? DrawPlace(*f.chip) : std::vector<size_t>{});
    for (size_t i = 0; i < flights.size(); ++i) {
        const FlyingChip& f = flights[i];
        if (!f.chip || !f.chip->image()) continue;
        // The picture fades out as it nears a button and is not drawn over one.
        const uint8_t alpha = Opacity(NearestGap(BoxAt(*f.chip, f.placed), shown.buttons));
        f.chip->image()->color.a = alpha;
        if (!f.amount || !f.amount->label()) continue;
        // The amount goes with its chip, fades with it, and never lies over a button or a text.
        const Box amountBox = BoxAt(*f.amount, f.placed + (f.amount->position() - f.chip->position()));
        // Another chip's picture drawn over this one covers its amount as a text would.
        std::vector<Box> otherChips;
        for (size_t j = 0; j < flights.size(); ++j) {
            if (j != i && flights[j].chip && flights[j].chip->image() && drawPlace[j] > drawPlace[i]) {
                otherChips.push_back(BoxAt(*flights[j].chip, flights[j].placed));
            }
        }
        const uint8_t amountAlpha =
            std::min({alpha, Opacity(NearestGap(amountBox, shown.buttons)), Opacity(NearestGap(amountBox, shown.texts)),
                      Opacity(NearestGap(amountBox, otherChips))});
        f.amount->label()->color.a = amountAlpha;
        f.amount->setActive(amountAlpha > 0);
        // A later flight's amount gives way to this one where they meet.
        if (amountAlpha > 0) shown.texts.push_back(amountBox);
    }
}

}  // namespace table_ui
