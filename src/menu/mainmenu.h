#pragma once
// The main menu's controller. Every start of the "main" scene runs the menu start routine: the
// advert counters, the fixed flags, the language from the device, the default nick and the
// nick, money and diamond labels. START loads the game scene, through the loading screen the
// first time after a launch.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Widgets.h"

namespace zv {

class loading_screen;

class mainmenu : public Component {
public:
    static void describe(Describe<mainmenu>& d);
    void Start() override;

    // The START button.
    void StartGame();
    // Puts the English texts on the labels the scene lays out in Turkish.
    void language_fix();

    loading_screen* LS = nullptr;
    bool inrank = false;
    Text* test_text = nullptr;
    std::vector<Text*> my_dolars;
    std::vector<Text*> my_diamonds;
    // Menu texts that change with the language, by fixed index (0 is the START label).
    std::vector<Text*> languages;
    // Every money text is formatted in this culture, whatever the device's language.
    std::string us = "en-US";

private:
    void refreshLabels();
};

}  // namespace zv
