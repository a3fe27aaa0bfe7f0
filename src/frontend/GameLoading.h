#pragma once
// The loading screen, the first screen of a run: it picks the text language, sets the screen up,
// applies the first-run and low-balance rule to the stored balance, blinks its label and runs the
// opening-advertisement sequence, then orders the banner and hands over to the lobby for good.

#include <cstdint>
#include <string>

#include "platform/Behaviour.h"

namespace plat {
class Element;
}

// The loading screen's steps, compared exactly: waiting for an opening ad, the app-open ad up,
// the video network's interstitial up, done.
namespace LoadStep {
inline constexpr char ad_01[] = "ad_01";
inline constexpr char ad_02[] = "ad_02";
inline constexpr char ad_03[] = "ad_03";
inline constexpr char ad_04[] = "ad_04";
}  // namespace LoadStep

class GameLoading : public plat::Behaviour {
public:
    static constexpr const char* kLobbyPath = "Prefabs/Lobby/GameMenu";
    static constexpr float kBlinkSeconds = 0.3f;
    // The blink at which the wait for an app-open ad gives way to the video network or the lobby.
    static constexpr int kFallbackBlink = 16;
    // Past this many blinks no wait for an ad's end goes on.
    static constexpr int kLastWaitBlink = 100;

    plat::Element* Txt_Load = nullptr;
    int32_t Timt_cnt = 0;
    float MyNowTimers = 0;
    bool Isshow = false;
    std::string Pa = LoadStep::ad_01;

    void Bind(plat::Fields& f) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Opens the lobby and removes the loading screen.
    void LoadGame();

private:
    void GoLobby();
    // Stores the balance Awake set, when it must be stored and is not yet.
    void StoreOwedBalance();
    bool left_ = false;
    bool balanceOwed_ = false;
};
