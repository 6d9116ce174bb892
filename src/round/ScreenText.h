#pragma once
// The game screen's text colours and the small helpers its panels use to set a node's text,
// colour or visibility (a pointer may be null, for a node the scene need not have; a node of a
// bound view is there, but may lack the text that the helper sets).
#include <string>

#include "platform/Node.h"

namespace zv::screen {

inline const Color kLetterColour = Color::rgb(246, 162, 0);  // answer letters, money-tree rows
inline const Color kWhite = Color::rgb(255, 255, 255);
inline const Color kBlack = Color::rgb(0, 0, 0);

inline void show(Node* n, bool on = true) {
    if (n) n->SetActive(on);
}
inline void setText(Node* n, const std::string& t) {
    if (n && n->text()) n->text()->setText(t);
}
inline void setColour(Node* n, Color c) {
    if (n && n->text()) n->text()->color = c;
}

inline void show(Node& n, bool on = true) { n.SetActive(on); }
inline void setText(Node& n, const std::string& t) { setText(&n, t); }
inline void setColour(Node& n, Color c) { setColour(&n, c); }

}  // namespace zv::screen
