/*
 * Starts the program through runApp, supplying a window factory only when SDL is built in.
 */
#include "app/App.h"

#ifdef CR_HAVE_SDL
#include "platform/sdl/SdlBackend.h"
#endif

int main(int argc, char** argv) {
    app::AppHooks hooks;
#ifdef CR_HAVE_SDL
    hooks.makeWindow = [] { return plat::makeSdlBackend(); };
#endif
    return app::runApp(argc, argv, hooks);
}
