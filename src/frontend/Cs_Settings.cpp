/*
 * Keeps each setting as text in the records store and reads it back whenever it is needed, so the
 * panel has no copy of its own to go stale. A change of sound, speed or language is stored first
 * and then handed to the engine; a change of deck is stored only once the card art accepts it.
 * Each change ends in refresh, which redraws the captions from the store, the card art and the
 * language mode. Awake applies everything stored without waiting for the panel to be opened.
 */
#include "frontend/Cs_Settings.h"

#include <algorithm>
#include <vector>

#include "platform/CardArt.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Settings.h"
#include "state/GsData.h"
#include "state/NumberText.h"

namespace {

bool English() { return GsData::LanguageMode != 0; }

}  // namespace

// Names such as BTN_Sfx are bound twice: as the element refresh rewrites and as the press handler.
// The volume step buttons have only handlers, since refresh never touches them.
void Cs_Settings::Bind(plat::Fields& f) {
    f.field("BTN_Sfx", BTN_Sfx);
    f.field("Txt_SfxVolume", Txt_SfxVolume);
    f.field("BTN_Music", BTN_Music);
    f.field("Txt_MusicVolume", Txt_MusicVolume);
    f.field("Txt_Deck", Txt_Deck);
    f.field("BTN_DeckPrev", BTN_DeckPrev);
    f.field("BTN_DeckNext", BTN_DeckNext);
    f.field("BTN_LangZh", BTN_LangZh);
    f.field("BTN_LangEn", BTN_LangEn);
    f.field("BTN_Speed", BTN_Speed);
    f.handler("BTN_Settings", [this] { BTN_Settings(); });
    f.handler("BTN_Sfx", [this] { BTN_Sfx_Toggle(); });
    f.handler("BTN_SfxDown", [this] { BTN_SfxDown(); });
    f.handler("BTN_SfxUp", [this] { BTN_SfxUp(); });
    f.handler("BTN_Music", [this] { BTN_Music_Toggle(); });
    f.handler("BTN_MusicDown", [this] { BTN_MusicDown(); });
    f.handler("BTN_MusicUp", [this] { BTN_MusicUp(); });
    f.handler("BTN_DeckPrev", [this] { BTN_DeckPrev_Click(); });
    f.handler("BTN_DeckNext", [this] { BTN_DeckNext_Click(); });
    f.handler("BTN_LangZh", [this] { BTN_LangZh_Click(); });
    f.handler("BTN_LangEn", [this] { BTN_LangEn_Click(); });
    f.handler("BTN_Speed", [this] { BTN_Speed_Toggle(); });
}

void Cs_Settings::Awake() {
    applyStored();
    refresh();
}

// Refreshes on each press, so an opening panel shows what is stored now, even if another panel
// changed it.
void Cs_Settings::BTN_Settings() {
    element().setActive(!element().activeSelf());
    refresh();
}

// Only the exact text "off" switches a setting off; a missing entry or any other text counts as
// on.
bool Cs_Settings::on(const char* name) const {
    plat::Settings settings(engine().records());
    return settings.get(name).value_or("on") != "off";
}

// A missing entry is full volume, and a stored number outside the range is pulled in: 250 reads as
// 100.
int Cs_Settings::volume(const char* name) const {
    plat::Settings settings(engine().records());
    return std::clamp(settings.getInt(name, 100), 0, 100);
}

void Cs_Settings::store(const char* name, const std::string& value) {
    plat::Settings settings(engine().records());
    settings.set(name, value);
}

// Builds the whole mix from the store, so a new value must be stored before this runs. A stored
// volume of 70 becomes 0.7. The switches and volumes are separate entries, so sound switched off
// and on again returns at its old volume.
void Cs_Settings::applyMix() {
    plat::SoundMix mix;
    mix.effectsOn = on(kEffects);
    mix.effects = static_cast<float>(volume(kEffectsVolume)) / 100.0f;
    mix.musicOn = on(kMusic);
    mix.music = static_cast<float>(volume(kMusicVolume)) / 100.0f;
    engine().setSoundMix(mix);
}

bool Cs_Settings::fast() const {
    plat::Settings settings(engine().records());
    return settings.get(kAnimationSpeed).value_or("normal") == "fast";
}

void Cs_Settings::applySpeed() { engine().setAnimationSpeed(fast() ? kFast : 1); }

// applySpeed reads the store again, so the new value has to be stored before it is called.
void Cs_Settings::BTN_Speed_Toggle() {
    store(kAnimationSpeed, fast() ? "normal" : "fast");
    applySpeed();
    refresh();
}

void Cs_Settings::applyStored() {
    applyMix();
    applySpeed();
    plat::Settings settings(engine().records());
    // A missing or unknown language changes nothing, so the mode already set, such as the one the
    // loading screen takes from the device, stays in force.
    if (auto lang = settings.get(kLanguage); lang && (*lang == "zh" || *lang == "en")) {
        bool english = *lang == "en";
        GsData::LanguageMode = english ? 1 : 0;
        engine().setEnglishTexts(english);
    }
    auto* art = engine().service<plat::CardArt>();
    // Chooses only when the stored deck differs from the current one. Without the card art
    // service, or with no deck stored, the current art stays.
    if (auto deck = settings.get(kDeck); art && deck && art->current() != *deck) art->choose(*deck);
}

void Cs_Settings::BTN_Sfx_Toggle() {
    store(kEffects, on(kEffects) ? "off" : "on");
    applyMix();
    refresh();
}

void Cs_Settings::BTN_Music_Toggle() {
    store(kMusic, on(kMusic) ? "off" : "on");
    applyMix();
    refresh();
}

// Steps from the clamped stored value and clamps again: 95 and a step of 10 gives 100, and the
// next step down gives 90. It leaves the on/off switch alone.
void Cs_Settings::stepVolume(const char* name, int delta) {
    store(name, std::to_string(std::clamp(volume(name) + delta, 0, 100)));
    applyMix();
    refresh();
}

void Cs_Settings::stepDeck(int delta) {
    auto* art = engine().service<plat::CardArt>();
    if (!art) return;
    std::vector<plat::CardDeckChoice> decks = art->decks();
    if (decks.empty()) return;
    auto it = std::find_if(decks.begin(), decks.end(), [&](const auto& d) { return d.key == art->current(); });
    // A current deck that is not in the list counts as the first, so a step forward then lands on
    // the second.
    int i = it == decks.end() ? 0 : static_cast<int>(it - decks.begin());
    int n = static_cast<int>(decks.size());
    // Adding n before the second remainder wraps backwards steps, as C++ keeps the sign: with 3
    // decks, from 0 by -1, -1 % 3 is -1, plus 3 is 2, the last deck.
    const plat::CardDeckChoice& next = decks[static_cast<size_t>(((i + delta) % n + n) % n)];
    if (art->choose(next.key)) store(kDeck, next.key);
    refresh();
}

void Cs_Settings::setLanguage(bool english) {
    store(kLanguage, english ? "en" : "zh");
    GsData::LanguageMode = english ? 1 : 0;
    engine().setEnglishTexts(english);
    refresh();
}

void Cs_Settings::refresh() {
    auto onOff = [&](bool v) { return std::string(v ? _("On").str() : _("Off").str()); };
    if (BTN_Sfx) BTN_Sfx->setText(onOff(on(kEffects)));
    if (BTN_Music) BTN_Music->setText(onOff(on(kMusic)));
    if (BTN_Speed) BTN_Speed->setText(fast() ? _("Fast").str() : _("Normal").str());
    if (Txt_SfxVolume) Txt_SfxVolume->setText(NumberText::Of(volume(kEffectsVolume)) + "%");
    if (Txt_MusicVolume) Txt_MusicVolume->setText(NumberText::Of(volume(kMusicVolume)) + "%");
    auto* art = engine().service<plat::CardArt>();
    // Classic stays the caption when there is no card art, when the fallback deck is in use, or
    // when the current deck is not listed.
    std::string deckName = _("Classic").str();
    if (art) {
        for (const auto& d : art->decks()) {
            if (d.key == art->current() && d.key != plat::CardArt::kFallback)
                deckName = plat::texts().english() ? d.name : d.localName;
        }
    }
    if (Txt_Deck) Txt_Deck->setText(deckName);
    bool choice = art && art->decks().size() > 1;
    if (BTN_DeckPrev) BTN_DeckPrev->setInteractable(choice);
    if (BTN_DeckNext) BTN_DeckNext->setInteractable(choice);
    // The language in use shows as the chosen one of the two (both stay pressable, so neither
    // looks out of reach); choosing it again changes nothing.
    if (BTN_LangZh && BTN_LangZh->button()) BTN_LangZh->button()->selected = !English();
    if (BTN_LangEn && BTN_LangEn->button()) BTN_LangEn->button()->selected = English();
    if (BTN_LangZh) BTN_LangZh->setInteractable(true);
    if (BTN_LangEn) BTN_LangEn->setInteractable(true);
}
