#pragma once
// Registers every component class that scene files may attach. Called once by main() and by
// the scene tests before the first scene loads.
namespace zv {
void registerGameComponents();
}
