#pragma once
// The game's settings: addresses and identifiers that belong to a deployment rather than to the
// code. Each setting is named once, in the table in Settings.cpp (its key, environment variable,
// command-line flag, what it is and how its value is checked), and each layer below overrides the
// one before it:
//
//   1. assets/settings.json  — the defaults the game ships with (required);
//   2. DATA/settings.json    — the player's or deployment's overrides (optional);
//   3. the environment       — ZENTROVAN_BOARD=...;
//   4. the command line      — --board URL.
//
// A settings file is a JSON object of setting keys; an unknown key, a value of the wrong type or
// a value the setting refuses is an error naming the file (or variable, or flag) and the key.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zv::Settings {

struct Setting {
    const char* key;   // in the settings files
    const char* env;   // the environment variable
    const char* flag;  // the command-line option, which takes one value
    const char* help;  // one line for --help and the README
};

// The online leaderboard's address: an http:// or https:// address, or "off" to play with no board.
extern const Setting kBoard;
// The game's own page in the app store (rating the game) and the maker's developer page (other
// games): http:// or https:// addresses.
extern const Setting kStorePage;
extern const Setting kDeveloperPage;

// The adverts: the rewarded advert's and the banner's unit identifiers, and our house adverts'
// countdown, load time (seconds) and no-fill switch ("on": every load fails).
extern const Setting kRewardedUnit;
extern const Setting kBannerUnit;
extern const Setting kHouseAdvertSeconds;
extern const Setting kHouseAdvertLoadSeconds;
extern const Setting kHouseAdvertNoFill;

// Every setting, in the order --help lists them.
const std::vector<const Setting*>& all();
const Setting* byFlag(const std::string& flag);

struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What is wrong with VALUE for setting S, or "" when it will do.
std::string problem(const Setting& s, const std::string& value);

// Reads the layers. COMMAND_LINE holds values by setting key. Throws SettingsError.
void load(const std::filesystem::path& defaults, const std::filesystem::path& overrides,
          const std::map<std::string, std::string>& commandLine);

// A setting's value (texts are the only kind so far).
const std::string& text(const Setting& s);
// A setting's value read as a decimal number ("0.5"), the same in every locale; FALLBACK when it
// is not one.
double number(const Setting& s, double fallback);
// Where that value came from: a file's path, "environment ZENTROVAN_BOARD" or "--board".
const std::string& source(const Setting& s);

// The board's address without a trailing slash, or "" when the board is off.
std::string boardAddress();

}  // namespace zv::Settings
