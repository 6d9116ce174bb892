#include "platform/Settings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

namespace zv::Settings {
namespace fs = std::filesystem;

const Setting kBoard{"board", "ZENTROVAN_BOARD", "--board",
                     "the online leaderboard's address (http://HOST:PORT or https://...), or off"};

const Setting kStorePage{"store_page", "ZENTROVAN_STORE_PAGE", "--store-page",
                         "the game's page in the app store (http:// or https://), opened to rate the game"};
const Setting kDeveloperPage{"developer_page", "ZENTROVAN_DEVELOPER_PAGE", "--developer-page",
                             "the maker's page in the app store (http:// or https://), opened for other games"};
const Setting kRewardedUnit{"rewarded_unit", "ZENTROVAN_REWARDED_UNIT", "--rewarded-unit",
                            "the rewarded advert's unit identifier"};
const Setting kBannerUnit{"banner_unit", "ZENTROVAN_BANNER_UNIT", "--banner-unit", "the banner's unit identifier"};
const Setting kHouseAdvertSeconds{"house_advert_seconds", "ZENTROVAN_HOUSE_ADVERT_SECONDS", "--house-advert-seconds",
                                  "seconds a house advert counts down before it pays (0.5 to 60)"};
const Setting kHouseAdvertLoadSeconds{"house_advert_load_seconds", "ZENTROVAN_HOUSE_ADVERT_LOAD_SECONDS",
                                      "--house-advert-load-seconds", "seconds a house advert takes to load (0 to 10)"};
const Setting kHouseAdvertNoFill{"house_advert_no_fill", "ZENTROVAN_HOUSE_ADVERT_NO_FILL", "--house-advert-no-fill",
                                 "on: every advert load fails, as when no advert is to be had; off"};

namespace {

// What a value must look like; returns the problem, or "" when the value is good.
using Check = std::function<std::string(const std::string&)>;

std::string checkBoard(const std::string& v) {
    if (v == "off") return "";
    const bool web = v.starts_with("http://") || v.starts_with("https://");
    const std::string rest = web ? v.substr(v.find("//") + 2) : "";
    if (!web || rest.empty() || rest[0] == '/' || rest.find_first_of(" ?#\t\r\n") != std::string::npos)
        return "'" + v + "' is not a board address (give http://HOST:PORT, https://HOST, or off)";
    return "";
}

std::string checkPage(const std::string& v) {
    const bool web = v.starts_with("http://") || v.starts_with("https://");
    const std::string rest = web ? v.substr(v.find("//") + 2) : "";
    if (!web || rest.empty() || rest[0] == '/' || rest.find_first_of(" \t\r\n") != std::string::npos)
        return "'" + v + "' is not a web address (give http://... or https://...)";
    return "";
}

std::string checkUnit(const std::string& v) {
    if (v.empty() || v.size() > 200 || v.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./:~") !=
                                          std::string::npos)
        return "'" + v + "' is not an advert unit identifier (letters, digits and - _ . / : ~)";
    return "";
}

// The whole of V as a decimal number, the same in every locale.
bool decimal(const std::string& v, double& out) {
    auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), out);
    return !v.empty() && err == std::errc() && end == v.data() + v.size();
}

// A decimal number of seconds from LO to HI ("5", "0.5").
Check checkSeconds(double lo, double hi, const char* range) {
    return [lo, hi, range](const std::string& v) -> std::string {
        double s = 0;
        if (!decimal(v, s) || !(s >= lo && s <= hi)) return "'" + v + "' is not a number of seconds from " + range;
        return "";
    };
}

std::string checkSwitch(const std::string& v) { return v == "on" || v == "off" ? "" : "'" + v + "' is not on or off"; }

struct Entry {
    const Setting* setting;
    Check check;
};

const std::vector<Entry>& table() {
    static const std::vector<Entry> t = {
        {&kBoard, checkBoard},
        {&kStorePage, checkPage},
        {&kDeveloperPage, checkPage},
        {&kRewardedUnit, checkUnit},
        {&kBannerUnit, checkUnit},
        {&kHouseAdvertSeconds, checkSeconds(0.5, 60, "0.5 to 60")},
        {&kHouseAdvertLoadSeconds, checkSeconds(0, 10, "0 to 10")},
        {&kHouseAdvertNoFill, checkSwitch},
    };
    return t;
}

struct Value {
    std::string text;
    std::string source;
};

std::map<std::string, Value>& values() {
    static std::map<std::string, Value> v;
    return v;
}

const Entry* find(const std::string& key) {
    for (const auto& e : table())
        if (key == e.setting->key) return &e;
    return nullptr;
}

std::string knownKeys() {
    std::string out;
    for (const auto& e : table()) out += (out.empty() ? "" : ", ") + std::string(e.setting->key);
    return out;
}

void put(const Entry& e, const std::string& text, const std::string& source, const std::string& where) {
    if (std::string problem = e.check(text); !problem.empty()) throw SettingsError(where + ": " + problem);
    values()[e.setting->key] = {text, source};
}

void readFile(const fs::path& file, bool required) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        if (required) throw SettingsError("missing settings file " + file.string());
        return;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError("cannot read the settings file " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& err) {
        throw SettingsError(file.string() + ": not valid JSON: " + err.what());
    }
    if (!doc.is_object()) throw SettingsError(file.string() + ": expected a JSON object of settings");
    for (auto& [key, value] : doc.items()) {
        const std::string where = file.string() + ": setting \"" + key + "\"";
        const Entry* e = find(key);
        if (!e) throw SettingsError(where + " is not a setting of the game (known: " + knownKeys() + ")");
        if (!value.is_string()) throw SettingsError(where + " must be a text");
        put(*e, value.get<std::string>(), file.string(), where);
    }
}

}  // namespace

const std::vector<const Setting*>& all() {
    static const std::vector<const Setting*> v = [] {
        std::vector<const Setting*> out;
        for (const auto& e : table()) out.push_back(e.setting);
        return out;
    }();
    return v;
}

const Setting* byFlag(const std::string& flag) {
    for (const auto& e : table())
        if (flag == e.setting->flag) return e.setting;
    return nullptr;
}

std::string problem(const Setting& s, const std::string& value) {
    const Entry* e = find(s.key);
    return e ? e->check(value) : "unknown setting";
}

void load(const fs::path& defaults, const fs::path& overrides, const std::map<std::string, std::string>& commandLine) {
    values().clear();
    readFile(defaults, true);
    for (const auto& e : table())
        if (!values().count(e.setting->key))
            throw SettingsError(defaults.string() + ": setting \"" + e.setting->key + "\" has no default");
    readFile(overrides, false);
    for (const auto& e : table()) {
        const char* env = std::getenv(e.setting->env);
        if (env && *env)
            put(e, env, std::string("environment ") + e.setting->env, std::string("environment variable ") + e.setting->env);
    }
    for (const auto& [key, value] : commandLine) {
        const Entry* e = find(key);
        if (!e) throw SettingsError("unknown setting \"" + key + "\" (known: " + knownKeys() + ")");
        put(*e, value, e->setting->flag, e->setting->flag);
    }
}

const std::string& text(const Setting& s) {
    static const std::string none;
    auto it = values().find(s.key);
    return it == values().end() ? none : it->second.text;
}

double number(const Setting& s, double fallback) {
    double v = 0;
    return decimal(text(s), v) ? v : fallback;
}

const std::string& source(const Setting& s) {
    static const std::string none;
    auto it = values().find(s.key);
    return it == values().end() ? none : it->second.source;
}

std::string boardAddress() {
    std::string v = text(kBoard);
    if (v == "off" || v.empty()) return "";
    while (v.ends_with('/')) v.pop_back();
    return v;
}

}  // namespace zv::Settings
