#pragma once
// Colours a text label with a vertical two-colour gradient: topColor at the top of the text block,
// bottomColor at its bottom, a blend in between. It installs itself as its label's mesh modifier;
// the window hands it the label's vertices each time their geometry is rebuilt.

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Element.h"

class TextGradient : public plat::Behaviour, public plat::MeshModifier {
public:
    plat::Color topColor{255, 255, 255, 255};
    plat::Color bottomColor{0, 0, 0, 255};

    void Bind(plat::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

    // Replaces every vertex colour by the gradient's colour at the vertex's height. A block of
    // no height gets bottomColor throughout.
    void ModifyMesh(std::vector<plat::UiVertex>& vertices) override;
};
