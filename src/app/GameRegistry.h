#pragma once
// Registers every component class that scene files may attach, and the notification channel of
// the reminder. Called once by main() and by the scene tests before the first scene loads.
namespace zv {
void registerGameComponents();
}
