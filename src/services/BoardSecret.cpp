#include "services/BoardSecret.h"

#include "platform/ProfileStore.h"
#include "platform/Random.h"
#include "services/PlayerProfile.h"

namespace zv::board {
namespace {

constexpr std::size_t kBytes = 32;

bool wellFormed(const std::string& s) {
    if (s.size() != kBytes * 2) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string secret() {
    std::string stored = Prefs().getString(profile::kBoardSecret);
    if (wellFormed(stored)) return stored;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string made;
    for (unsigned char b : Random::systemBytes(kBytes)) {
        made += kHex[b >> 4];
        made += kHex[b & 15];
    }
    Prefs().setString(profile::kBoardSecret, made);
    return made;
}

std::string authorizationHeader() { return "Authorization: Bearer " + secret(); }

}  // namespace zv::board
