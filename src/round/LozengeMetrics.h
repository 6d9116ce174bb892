#pragma once
// The text frames of the game screen in logical pixels (portrait 1080 x 1920), shared by the
// "Start" scene's layout and the question tool's check: both fit a text into its frame with
// fitText (platform/TextLayout.h), so a question that passes the check fits on screen.
#include "platform/TextLayout.h"

namespace zv::lozenge {

inline constexpr const char* kFontFile = "DejaVuSans.ttf";  // in the assets' fonts/ folder

// The question inside the hexagon of the question panel, below the line with its number and
// prize: the hexagon's slanted sides come in 35 px at the frame's top and bottom edges (a margin
// of 16 px inside its inner gold line). It shrinks from 42 to 38 px before it takes another
// line, and to 32 px if it would overflow.
inline constexpr TextFrame kQuestion{936, 160, 35, 35, 42, 38, 32};

// An answer, from after its letter label to the lozenge's right-hand point: that end leans in
// 22 px at the frame's top and bottom edges. It shrinks from 34 to 30 px to keep to one line;
// a longer answer takes two lines, and shrinks further, to 26 px, only if it would overflow.
inline constexpr TextFrame kAnswer{368, 92, 0, 22, 34, 30, 26};

// The screen scales the check measures at: the logical screen, and the 540 x 960 and
// 360 x 640 screens, where hinting rounds every glyph's advance to whole pixels.
inline constexpr float kScales[] = {1.0f, 0.5f, 1.0f / 3.0f};

}  // namespace zv::lozenge
