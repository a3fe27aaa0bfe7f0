#pragma once
// Process-wide game state: the balance, the text language and a few declared flags.

#include <cstdint>

class GsData {
public:
    static inline int64_t MyCoins = 10000;
    static inline int32_t MyTickets = 1;
    static inline int32_t LanguageMode = 0;  // 0 Chinese texts, 1 English texts
    static inline bool ReShowCoins = false;
    static inline bool IsShowBonusGameUI = true;
    static inline int32_t MyBetMax = 1600;

    // Puts every field back to its initial value (tests start each case from here).
    static void ResetStatics() {
        MyCoins = 10000;
        MyTickets = 1;
        LanguageMode = 0;
        ReShowCoins = false;
        IsShowBonusGameUI = true;
        MyBetMax = 1600;
    }
};
