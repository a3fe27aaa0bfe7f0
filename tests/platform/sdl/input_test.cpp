// Pointer hit tests and keyboard bindings: which button a press reaches.

#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "platform/KeyMap.h"
#include "platform/sdl/Input.h"

namespace {

using plat::Element;
using plat::sdl::buttonAt;
using plat::sdl::buttonForKey;

// Scene with buttons that note their own presses. A test builds elements under the scene's root in
// the order they are to be drawn, then asks which one a point or a key reaches; creating them in
// another order changes what covers what.
class Input : public sdltest::Scene {
protected:
    // Adds a button centred on pos, under the root when no parent is given. Its listener appends
    // the button's name to pressedNames; it captures the name by value but the fixture by pointer,
    // so it must not run after the test has ended.
    Element* button(const std::string& name, plat::Vec3 pos, Element* parent = nullptr, float w = 120, float h = 60) {
        Element* e = engine().createElement(name, parent ? parent : root);
        e->setPosition(pos);
        auto& b = e->addButton();
        b.width = w;
        b.height = h;
        b.listeners.push_back([this, name] { pressedNames.push_back(name); });
        return e;
    }
    std::vector<std::string> pressedNames;
};

// With a width of 120, Under spans x 240 to 360 and Over 280 to 400, so x 250 lies in Under alone
// and 320 in both. The height of 60 gives y 270 to 330, which leaves the point at y 400 outside
// both.
TEST_F(Input, PointerReachesTheTopmostButton) {
    Element* under = button("Under", {300, 300, 0});
    Element* over = button("Over", {340, 300, 0});
    EXPECT_EQ(buttonAt(engine(), 250, 300), under);
    EXPECT_EQ(buttonAt(engine(), 320, 300), over) << "the later button is drawn on top";
    EXPECT_EQ(buttonAt(engine(), 300, 400), nullptr);
    over->setActive(false);
    EXPECT_EQ(buttonAt(engine(), 320, 300), under) << "a hidden button takes no press";
}

TEST_F(Input, PanelsCoverButtonsAndIconsPassPressesOn) {
    Element* b = button("WithIcon", {320, 480, 0});
    // The icon has an image but no button of its own, and the point pressed lies inside its 40 x
    // 40 area.
    Element* icon = engine().createElement("Icon", b);
    icon->setPosition({320, 480, 0});
    auto& im = icon->addImage();
    im.width = 40;
    im.height = 40;
    EXPECT_EQ(buttonAt(engine(), 320, 480), b) << "a picture inside a button presses the button";
    // The mask is created after the button, so it is drawn above it. It is no button itself: the
    // press ends there and nothing is returned.
    Element* mask = panel("Mask", {320, 480, 0}, 640, 960, {0, 0, 0, 150});
    EXPECT_EQ(buttonAt(engine(), 320, 480), nullptr) << "a dialog's mask covers the screen beneath";
    // Only the alpha changes here and the panel stays active, so it is the colour that decides
    // whether a panel stops a press.
    mask->panel()->color.a = 0;
    EXPECT_EQ(buttonAt(engine(), 320, 480), b) << "a fully transparent panel lets presses through";
}

// The number keys count from one and the names from zero, so key 1 stands for index 0 of both the
// rooms and the bets. The room wins while it can be pressed; hiding it or, for the bet, making it
// not interactable takes a button out of the search.
TEST_F(Input, KeysPressTheFirstShownInteractableUncoveredMatch) {
    Element* room = button("BTN_Room[0]", {100, 500, 0});
    Element* bet = button("BTN_Bet[0]", {100, 300, 0});
    EXPECT_EQ(buttonForKey(engine(), SDLK_1), room);
    room->setActive(false);
    EXPECT_EQ(buttonForKey(engine(), SDLK_1), bet);
    bet->setInteractable(false);
    EXPECT_EQ(buttonForKey(engine(), SDLK_1), nullptr);

    // A message over the table answers Enter and Esc before the table's own buttons do.
    Element* play = button("BTN_Play", {320, 100, 0});
    Element* exit = button("BTN_GameExit", {600, 900, 0});
    EXPECT_EQ(buttonForKey(engine(), SDLK_RETURN), play);
    EXPECT_EQ(buttonForKey(engine(), SDLK_ESCAPE), exit);
    Element* tip = engine().createElement("Tip", root);
    tip->setPosition({320, 480, 0});
    // The mask spans the whole 640 x 960 screen, so it covers both Play and GameExit. It has to be
    // created before Btn_GO and Btn_NO: made after them, it would cover the dialog's buttons as
    // well.
    panel("Mask", {320, 480, 0}, 640, 960, {0, 0, 0, 150}, tip);
    Element* go = button("Btn_GO", {420, 400, 0}, tip);
    Element* no = button("Btn_NO", {220, 400, 0}, tip);
    EXPECT_EQ(buttonForKey(engine(), SDLK_RETURN), go);
    EXPECT_EQ(buttonForKey(engine(), SDLK_ESCAPE), no);
    go->setActive(false);
    EXPECT_EQ(buttonForKey(engine(), SDLK_RETURN), nullptr) << "the covered play button is not pressed";
    // H is a key the game binds, but no button for it exists in this scene, so the search ends
    // with nothing.
    EXPECT_EQ(buttonForKey(engine(), SDLK_h), nullptr);
}

// Several keys appear twice with different buttons: Enter for BTN_BetOK and Fun_Btn_Next, T for
// MyBTN_Stats and BTN_Turn. Each button is therefore hidden at the end of its turn, so that it
// can't answer for a later case.
TEST_F(Input, ActionKeysFollowTheirButtons) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    const Case cases[] = {{SDLK_h, "BTN_CallCard"},   {SDLK_s, "BTN_StopCard"},  {SDLK_d, "BTN_Double"},
                          {SDLK_2, "BTN_Room[1]"},    {SDLK_KP_4, "BTN_Bet[3]"}, {SDLK_RETURN, "BTN_BetOK"},
                          {SDLK_m, "MyBTN_SoundOff"}, {SDLK_q, "MyBTN_QUIT"},    {SDLK_RETURN, "Fun_Btn_Next"},
                          {SDLK_t, "MyBTN_Stats"},    {SDLK_t, "BTN_Turn"},      {SDLK_ESCAPE, "BTN_StatsBack"}};
    float x = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element* b = button(c.name, {x, 600, 0}, nullptr, 30, 30);
        // Buttons 30 wide at steps of 60 never overlap: the first spans x 25 to 55, the next 85 to
        // 115.
        x += 60;
        EXPECT_EQ(buttonForKey(engine(), c.key), b);
        // Pressing the button runs its listener, so the name noted last must be this case's.
        engine().press(*b);
        EXPECT_EQ(pressedNames.back(), c.name);
        b->setActive(false);
    }
}

TEST_F(Input, KeysDeclaredOnAButtonPressItAfterTheRegisteredOnes) {
    // "G" is bound to no button by the game: only a button declaring it takes it.
    ASSERT_EQ(buttonForKey(engine(), SDLK_g), nullptr);
    Element* declared = button("Btn_Declared", {100, 500, 0});
    declared->button()->keys = {"G", "keypad 7"};
    EXPECT_EQ(buttonForKey(engine(), SDLK_g), declared);
    EXPECT_EQ(buttonForKey(engine(), SDLK_KP_7), declared);
    // A key the game registers presses its own button first.
    Element* room = button("BTN_Room[0]", {300, 500, 0});
    // Assigning replaces the whole list, so the button now declares 1 alone. The room was created
    // later than this button and still answers first: a registered binding goes before a declared
    // one whatever the order of creation.
    declared->button()->keys = {"1"};
    EXPECT_EQ(buttonForKey(engine(), SDLK_1), room);
    room->setActive(false);
    EXPECT_EQ(buttonForKey(engine(), SDLK_1), declared) << "with the registered button gone, the declared one";
    declared->setInteractable(false);
    EXPECT_EQ(buttonForKey(engine(), SDLK_1), nullptr);
}

TEST(KeyNames, EveryKeyTheGameBindsIsAKeyOfTheWindow) {
    // The harness has to exist before keyMap() is read. The check that the map is not empty keeps
    // the loop below from passing without having looked at a single key.
    testsupport::EngineHarness h;  // its host fills the key map
    ASSERT_FALSE(plat::keyMap().bindings().empty());
    for (const plat::KeyBinding& b : plat::keyMap().bindings()) {
        EXPECT_NE(plat::sdl::keyNamed(b.key), SDLK_UNKNOWN) << b.key << " (" << b.action << ")";
    }
    EXPECT_EQ(plat::sdl::keyNamed("H"), SDLK_h);
    EXPECT_EQ(plat::sdl::keyNamed("keypad Enter"), SDLK_KP_ENTER);
    EXPECT_EQ(plat::sdl::keyNamed("Esc"), SDLK_ESCAPE);
    // SDL has a key code for F13, but this lookup doesn't take the name: a name it doesn't know
    // gives SDLK_UNKNOWN.
    EXPECT_EQ(plat::sdl::keyNamed("F13"), SDLK_UNKNOWN);
    // Equal sizes show that no binding is dropped on the way to the window's own list.
    EXPECT_EQ(plat::sdl::keyBindings().size(), plat::keyMap().bindings().size());
}

TEST_F(Input, FocusVisitsReachableButtonsInDrawingOrder) {
    Element* a = button("A", {100, 100, 0});
    Element* b = button("B", {300, 100, 0});
    Element* c = button("C", {500, 100, 0});
    // B stays visible but can't be pressed, so focus goes from A straight to C.
    b->setInteractable(false);
    auto list = plat::sdl::focusableButtons(engine());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], c);
}

}  // namespace
