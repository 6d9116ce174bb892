#pragma once
// The notice that the player's progress could not be saved (a full disk, a read-only profile or
// data folder). Both the menu and the game scene carry one; whichever is on screen when the
// profile store first fails shows it, for a few seconds in all, once per launch. The game itself
// plays on from what the store keeps in memory.
#include "platform/Component.h"

namespace zv {

class Node;

class SaveNotice : public Component {
public:
    static constexpr double kSeconds = 5;  // real seconds on screen, counted across scenes
    static constexpr const char* kTurkish = "İlerlemeniz kaydedilemedi";
    static constexpr const char* kEnglish = "Your progress could not be saved";

    static void describe(Describe<SaveNotice>& d);
    void Update() override;

    Node* panel = nullptr;  // shown while the notice is up
    Node* label = nullptr;  // its text, written in the player's language
};

}  // namespace zv
