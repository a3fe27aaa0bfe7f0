/*
 * Turns the ad error and completion values into fixed names, returning string literals that the
 * caller must not free.
 */
#include "platform/VideoAdSdk.h"

namespace plat {

const char* videoAdErrorName(VideoAdError error) {
    switch (error) {
        case VideoAdError::InternalError:
            return "InternalError";
        case VideoAdError::InvalidArgument:
            return "InvalidArgument";
        case VideoAdError::NotInitialized:
            return "NotInitialized";
        case VideoAdError::NoFill:
            return "NoFill";
        case VideoAdError::NotReady:
            return "NotReady";
        case VideoAdError::AlreadyShowing:
            return "AlreadyShowing";
        case VideoAdError::PlayerError:
            return "PlayerError";
    }
    // Reached only by a value outside the enumerators. Leaving out a default label lets compilers
    // warn when a new enumerator has no case here.
    return "InternalError";
}

const char* videoAdCompletionName(VideoAdCompletion state) {
    switch (state) {
        case VideoAdCompletion::Skipped:
            return "Skipped";
        case VideoAdCompletion::Completed:
            return "Completed";
        case VideoAdCompletion::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

}  // namespace plat
