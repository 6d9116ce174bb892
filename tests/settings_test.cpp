// The settings' layers (shipped file, data folder file, environment, command line) and the
// errors a bad settings file or value gives, through Settings::load and through the game.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SceneFixture.h"
#include "TempDir.h"
#include "platform/Settings.h"

namespace zv::test {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv(Settings::kBoard.env); }
    void TearDown() override { unsetenv(Settings::kBoard.env); }
    TempDir dir{"zv-settings"};
    fs::path shipped = dir / "assets" / "settings.json";
    fs::path overrides = dir / "data" / "settings.json";
    // The two app-store pages every shipped settings file gives, for a JSON object's inside.
    static constexpr const char* kPages =
        R"("store_page": "https://store.example/zv", "developer_page": "https://store.example/maker")";
    // The advert settings every shipped settings file gives, for a JSON object's inside.
    static constexpr const char* kAdverts =
        R"("rewarded_unit": "r-1", "banner_unit": "b-1", "house_advert_seconds": "5", )"
        R"("house_advert_load_seconds": "0.5", "house_advert_no_fill": "off")";
};

TEST_F(SettingsTest, EachLayerOverridesTheOneBeforeAndSaysWhereTheValueCameFrom) {
    writeFile(shipped, std::string(R"({"board": "http://127.0.0.1:8417", )") + kPages + ", " + kAdverts + "}");
    struct Case {
        const char* dataFile;  // nullptr: no file in the data folder
        const char* env;
        const char* flag;
        std::string board, source, address;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "http://127.0.0.1:8417", shipped.string(), "http://127.0.0.1:8417"},
        {R"({"board": "https://board.example/zv/"})", nullptr, nullptr, "https://board.example/zv/", overrides.string(),
         "https://board.example/zv"},
        {"{}", "off", nullptr, "off", "environment ZENTROVAN_BOARD", ""},
        {R"({"board": "off"})", "http://10.0.0.1:1", "http://127.0.0.1:9", "http://127.0.0.1:9", "--board",
         "http://127.0.0.1:9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        fs::remove(overrides);
        if (c.dataFile) writeFile(overrides, c.dataFile);
        if (c.env) setenv(Settings::kBoard.env, c.env, 1);
        else unsetenv(Settings::kBoard.env);
        std::map<std::string, std::string> flags;
        if (c.flag) flags["board"] = c.flag;
        Settings::load(shipped, overrides, flags);
        EXPECT_EQ(Settings::text(Settings::kBoard), c.board);
        EXPECT_EQ(Settings::source(Settings::kBoard), c.source);
        EXPECT_EQ(Settings::boardAddress(), c.address);
    }
}

TEST_F(SettingsTest, ABadSettingNamesTheFileOrVariableAndTheKey) {
    struct Case {
        const char* shippedText;
        const char* dataText;
        const char* env;
        std::vector<std::string> expected;  // parts of the message
    };
    const std::string s = shipped.string(), d = overrides.string();
    const std::string goodText = std::string(R"({"board": "off", )") + kPages + ", " + kAdverts + "}";
    const char* good = goodText.c_str();
    const std::string withoutAdverts = std::string(R"({"board": "off", )") + kPages + "}";
    const Case cases[] = {
        {nullptr, nullptr, nullptr, {"missing settings file " + s}},
        {"{}", nullptr, nullptr, {s, "\"board\" has no default"}},
        {good, R"({"board": "off",})", nullptr, {d, "not valid JSON"}},
        {good, R"(["board"])", nullptr, {d, "expected a JSON object"}},
        {good, R"({"bord": "off"})", nullptr, {d, "\"bord\" is not a setting", "known: board"}},
        {good, R"({"board": 8417})", nullptr, {d, "\"board\" must be a text"}},
        {good, R"({"board": "127.0.0.1:8417"})", nullptr, {d, "\"board\"", "'127.0.0.1:8417' is not a board address"}},
        {good, R"({"board": "http://"})", nullptr, {d, "is not a board address"}},
        {good, nullptr, "ftp://x", {"environment variable ZENTROVAN_BOARD", "'ftp://x' is not a board address"}},
        {good, R"x({"store_page": "javascript:alert(1)"})x", nullptr,
         {d, "\"store_page\"", "'javascript:alert(1)' is not a web address"}},
        {R"({"board": "off", "store_page": "https://store.example/zv"})", nullptr, nullptr,
         {s, "\"developer_page\" has no default"}},
        {good, R"({"rewarded_unit": "two words"})", nullptr, {d, "\"rewarded_unit\"", "is not an advert unit identifier"}},
        {good, R"({"house_advert_seconds": "0"})", nullptr, {d, "'0' is not a number of seconds from 0.5 to 60"}},
        {good, R"({"house_advert_load_seconds": "0.5s"})", nullptr, {d, "is not a number of seconds from 0 to 10"}},
        {good, R"({"house_advert_no_fill": "yes"})", nullptr, {d, "'yes' is not on or off"}},
        {withoutAdverts.c_str(), nullptr, nullptr, {s, "\"rewarded_unit\" has no default"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.back());
        fs::remove(shipped);
        fs::remove(overrides);
        if (c.shippedText) writeFile(shipped, c.shippedText);
        if (c.dataText) writeFile(overrides, c.dataText);
        if (c.env) setenv(Settings::kBoard.env, c.env, 1);
        else unsetenv(Settings::kBoard.env);
        try {
            Settings::load(shipped, overrides, {});
            ADD_FAILURE() << "no error";
        } catch (const Settings::SettingsError& e) {
            for (const auto& part : c.expected) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
}

class SettingsGameTest : public SceneTest {};

TEST_F(SettingsGameTest, TheGameRefusesToStartOnABadSettingsFileInItsDataFolder) {
    data_ = TempDir("zv-data");
    writeFile(data_ / "settings.json", R"({"board": true})");
    board_.clear();
    try {
        launch("main");
        ADD_FAILURE() << "the game started";
    } catch (const StartupError& e) {
        EXPECT_NE(std::string(e.what()).find((data_ / "settings.json").string() + ": setting \"board\" must be a text"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace zv::test
