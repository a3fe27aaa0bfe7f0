#pragma once
// The Blackjack table screen.

#include <string>

#include "platform/Behaviour.h"

class Play2P_BJ21 : public plat::Behaviour {
public:
    // The flow state, written only by ChangePlayFlow.
    static inline std::string Play_PA = "Nothing";
    static inline int NowPlay = 0;
    static inline bool MainCardShow_sw = false;

    static void ResetStatics() {
        Play_PA = "Nothing";
        NowPlay = 0;
        MainCardShow_sw = false;
    }

    // Moves the flow machine to ToGo and logs the move.
    static void ChangePlayFlow(const std::string& ToGo);
};
