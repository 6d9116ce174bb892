/*
 * Checks and shortens nicks byte by byte, without decoding them. problem() finds the first reason
 * to refuse a nick, notice() puts that reason into words, and shown() builds a label from a nick
 * whether or not it would pass.
 */
#include "menu/NickRules.h"

namespace zv::nick {
namespace {
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
bool isForbidden(char c) { return c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/'; }
// UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts characters:
// "ö" is two bytes but one character.
bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
}  // namespace

Problem problem(std::string_view nick) {
    if (nick.empty()) return Problem::Empty;
    if (nick.size() > kMaxKeyBytes) return Problem::TooLong;
    // The first offending byte decides: a dot before a tab reports the forbidden character, a tab
    // before a dot the control character.
    for (char c : nick) {
        if (isControl(static_cast<unsigned char>(c))) return Problem::ControlCharacter;
        if (isForbidden(c)) return Problem::ForbiddenCharacter;
    }
    return Problem::None;
}

const char* notice(Problem p, bool english) {
    switch (p) {
        case Problem::Empty: return english ? "Type a nick first." : "Önce bir isim yazın.";
        case Problem::TooLong: return english ? "This nick is too long." : "Bu isim çok uzun.";
        case Problem::ForbiddenCharacter:
            return english ? "A nick cannot hold . $ # [ ] /" : "İsimde . $ # [ ] / olamaz.";
        case Problem::ControlCharacter:
            return english ? "A nick cannot hold control characters." : "İsimde kontrol karakteri olamaz.";
        case Problem::None: break;
    }
    return "";
}

std::string shown(std::string_view nick, bool* changed) {
    std::string out;
    int characters = 0;
    bool cut = false;
    for (size_t i = 0; i < nick.size(); ++i) {
        const char c = nick[i];
        if (isControl(static_cast<unsigned char>(c))) {
            cut = true;
            continue;
        }
        // Only a byte that starts a character can end the loop, so the twentieth keeps all its
        // bytes.
        if (startsCharacter(c) && ++characters > kMaxCharacters) {
            cut = true;
            out += "…";
            break;
        }
        out += c;
    }
    if (changed) *changed = cut;
    return out;
}

}  // namespace zv::nick
