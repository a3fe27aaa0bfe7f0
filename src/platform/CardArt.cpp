/*
 * Holds the one CardPictures of the process, empty until the game fills it.
 */
#include "platform/CardArt.h"

namespace plat {

CardPictures& cardPictures() {
    static CardPictures pictures;
    return pictures;
}

}  // namespace plat
