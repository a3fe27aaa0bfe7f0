#pragma once
// The lobby: the balance, the games of the registry of games (each opened by its lobby button),
// a rewarded video for free chips, two web pages and quit. Its frame step credits the free chips
// once a rewarded video it asked for has finished.

#include <cstdint>
#include <string>

#include "platform/Behaviour.h"

namespace plat {
class Element;
}
class Cs_MsgTip;

class GameLobby : public plat::Behaviour {
public:
    static constexpr const char* kStatsPath = "Prefabs/Lobby/GameStats";
    static constexpr int64_t kRewardCoins = 5000;

    plat::Element* Txt_MyCoins = nullptr;
    // A short note under the buttons: whether a web page was handed to the browser.
    plat::Element* Txt_UrlNote = nullptr;
    plat::Element* MsgTip = nullptr;
    Cs_MsgTip* Cs_Tip = nullptr;
    // The privacy-policy page and the developer's store page, set by the template.
    std::string PolicyUrl;
    std::string MoreGameUrl;

    // The notice that no rewarded video is available, in the current language.
    static std::string NoVideoNotice();

    void Bind(plat::Fields& f) override;
    void Awake() override;
    void Update() override;

    // Opens the table of the game with that key (GameRegistry); its lobby button calls it.
    void PlayGame(const std::string& key);
    void MyBTN_AdsCoins();
    void BTN_Policy();
    void MyBTN_MoreGame();
    void MyBTN_QUIT();
    // Opens the statistics screen.
    void MyBTN_Stats();
    // How long the note about a web page stays.
    static constexpr float kUrlNoteSeconds = 3.0f;
    // Credits a finished rewarded video while the lobby's reward mode is on.
    void Check_Ads_Coins();

    int AdsMode() const { return Ads_mode; }

private:
    void Credit();
    void ShowNoVideo();
    void ShowCoins();
    // Opens the screen at path and, once it is up, removes the lobby.
    void OpenScreen(const std::string& path);
    void OpenPage(const std::string& url);
    float urlNoteAt_ = -1;

    int Ads_mode = 0;
};
