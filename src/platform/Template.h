#pragma once
// Screen templates (instantiated by Engine::instantiate, Template.cpp). A template is JSON at
// resources/<path>.json, loaded by Resources:
//
//   { "screen": true,
//     "root": { "name": "GameMenu", "active": true, "pos": [x, y, z], "scale": [sx, sy, sz],
//               "label": {...}, "image": {...}, "button": {...}, "panel": {...},
//               (a label's "text" and a button's "caption" may be {"en": "..."}: one of our own
//               texts, its English the message id, shown in the catalogue's language (Texts.h);
//               a plain text is shown as it is in every language; a picture has no words on
//               it, the words over it are a label's; a label's "fit": true keeps it on one
//               line, smaller when it must, its "outline": [r, g, b, a] rings its glyphs, and
//               "printed": true marks words printed on the picture beneath, Label::printed),
//               "modal": true (a dialog that takes every key while shown), "dismiss": true
//               (a modal panel that a press outside it closes),
//               "behaviours": [ { "type": "GameLobby", "fields": { "Txt_Credit": {"ref": "Top/Txt_Credit"} } } ],
//               "children": [ ... ] } }
//
// Field values: numbers, texts, booleans; {"ref": "A/B"} an element below the template's root
// (an empty path is the root itself); {"sprite": "Set/Name"}; {"sprites": "Set"} every sprite of a
// set; {"clip": "Name"}; {"prefab": "Path"}; [ ... ] for lists. Button targets:
// "onClick": [ {"target": "A/B", "handler": "BTN_X", "arg": "1"} ]. A button's "key": "H" (or a list,
// ["1", "keypad 1"]) names the keys that press it, beside those the game registers (KeyMap.h).

#include <stdexcept>

#include "platform/Resources.h"

namespace plat {

class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace plat
