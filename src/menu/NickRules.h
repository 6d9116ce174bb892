#pragma once
// What a nick must be to be sent to the online board, which keeps each player's record under
// the nick as its key, and how a stored nick is shown when it is not one the panel could have
// made (a profile written by hand or by an older version).
#include <cstddef>
#include <string>
#include <string_view>

namespace zv::nick {

// The nick entry panel takes at most this many characters.
inline constexpr int kMaxCharacters = 20;
// The board refuses a key longer than this many bytes.
inline constexpr std::size_t kMaxKeyBytes = 768;

enum class Problem { None, Empty, TooLong, ForbiddenCharacter, ControlCharacter };

// Why the board could not hold NICK as a key: empty, over 768 bytes, holding one of . $ # [ ] /
// or an ASCII control character.
Problem problem(std::string_view nick);
// The notice the nick entry panel shows for P, in the player's language.
const char* notice(Problem p, bool english);

// NICK as a label shows it: ASCII control characters left out, cut to 20 characters and an
// ellipsis. CHANGED
// tells whether anything was left out.
std::string shown(std::string_view nick, bool* changed = nullptr);

}  // namespace zv::nick
