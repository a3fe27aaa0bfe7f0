#pragma once
// The settings panel of the lobby and the table: sound effects and music (on or off, and how
// loud), the speed of the table's animations, the card deck and the language. Each change applies at once and is stored
// in the records store; every panel applies what is stored when it starts.

#include <string>

#include "platform/Behaviour.h"

namespace plat {
class Element;
}

class Cs_Settings : public plat::Behaviour {
public:
    plat::Element* BTN_Sfx = nullptr;
    plat::Element* Txt_SfxVolume = nullptr;
    plat::Element* BTN_Music = nullptr;
    plat::Element* Txt_MusicVolume = nullptr;
    plat::Element* Txt_Deck = nullptr;
    plat::Element* BTN_DeckPrev = nullptr;
    plat::Element* BTN_DeckNext = nullptr;
    plat::Element* BTN_LangZh = nullptr;
    plat::Element* BTN_LangEn = nullptr;
    plat::Element* BTN_Speed = nullptr;

    // Stored names of the settings.
    static constexpr const char* kEffects = "sound_effects";
    static constexpr const char* kEffectsVolume = "sound_effects_volume";
    static constexpr const char* kMusic = "music";
    static constexpr const char* kMusicVolume = "music_volume";
    static constexpr const char* kDeck = "card_deck";
    static constexpr const char* kLanguage = "language";
    static constexpr const char* kAnimationSpeed = "animation_speed";  // "normal" or "fast"
    // How much faster the fast animations run.
    static constexpr float kFast = 2;

    void Bind(plat::Fields& f) override;
    // Applies what is stored as soon as a screen with the panel opens, the panel still hidden.
    void Awake() override;

    // Opens the panel, or closes it when it is open.
    void BTN_Settings();
    void BTN_Sfx_Toggle();
    void BTN_SfxDown() { stepVolume(kEffectsVolume, -kVolumeStep); }
    void BTN_SfxUp() { stepVolume(kEffectsVolume, kVolumeStep); }
    void BTN_Music_Toggle();
    void BTN_MusicDown() { stepVolume(kMusicVolume, -kVolumeStep); }
    void BTN_MusicUp() { stepVolume(kMusicVolume, kVolumeStep); }
    void BTN_DeckPrev_Click() { stepDeck(-1); }
    void BTN_DeckNext_Click() { stepDeck(1); }
    void BTN_LangZh_Click() { setLanguage(false); }
    void BTN_LangEn_Click() { setLanguage(true); }
    void BTN_Speed_Toggle();

private:
    static constexpr int kVolumeStep = 10;
    void applyStored();
    void applyMix();
    void applySpeed();
    bool fast() const;
    void stepVolume(const char* name, int delta);
    void stepDeck(int delta);
    void setLanguage(bool english);
    void refresh();
    void store(const char* name, const std::string& value);
    bool on(const char* name) const;
    int volume(const char* name) const;
};
