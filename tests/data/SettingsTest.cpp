/*
 * Checks how settings are built up from three layers, where the data folder's file overrides the
 * shipped JSON and environment variables override both. Each value keeps a record of the layer it
 * came from. Some tests run the whole load against the real assets folder and a temporary data
 * folder, with the environment replaced by a lookup function. The malformed inputs go straight to
 * the per-layer calls, which shows that a refusal names its place and leaves the settings as they
 * were. The fixture also collects log lines, so the last test can search them for values.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/ContentError.h"
#include "data/Settings.h"
#include "engine/core/Log.h"
#include "engine/resource/ResourceStore.h"

using danmu::ContentError;
using danmu::Settings;

namespace {

using Variables = std::map<std::string, std::string>;

// The returned function holds its own copy of the map, so it outlives the argument. A missing name
// gives nullopt, while a variable set to empty text gives an empty string. The empty
// DANMU_SAVE_PASSWORD case needs that difference, since it expects a refusal and not a fall back
// to the layer below.
Settings::Environment environmentOf(Variables variables) {
    return [variables](const std::string& name) -> std::optional<std::string> {
        auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
    };
}

// Shipped settings for the tests (not the game's own).
constexpr const char* kShipped =
    R"({"savePassword": "qwerty", "adAppId": "0042", "adAppKey": "0123456789abcdef", "adPlacement": "fedcba98765"})";

// Replaces whatever the file held. The stream closes on return, so a load that follows sees the
// full text.
void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// A data folder of its own for each test, and every log line kept.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of each
        // other's folders. What an earlier process with the same id left behind is removed before
        // the folder is made.
        folder =
            std::filesystem::temp_directory_path() / ("danmu-settings-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        eng::Log::setQuiet(true);
        eng::Log::setLevel(eng::Log::Level::Debug);
        // The line arrives as a view, so it is copied into a string to keep it. The observer holds
        // this fixture's pointer and has to be cleared before the fixture goes, which TearDown
        // does first.
        eng::Log::setObserver([this](eng::Log::Level, std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override {
        eng::Log::setObserver({});
        eng::Log::setLevel(eng::Log::Level::Info);
        eng::Log::setQuiet(false);
        std::filesystem::remove_all(folder);
    }

    eng::ResourceStore shippedStore{std::filesystem::path(DANMU_SOURCE_DIR) / "assets"};
    std::filesystem::path folder;
    std::vector<std::string> log;
};

TEST_F(SettingsTest, TheShippedDefaultsLoadAsTheyAreWritten) {
    // The data folder is empty and no variable is set, so only the shipped layer can supply
    // values. The expected ones are parsed from the same asset, so editing the shipped settings
    // does not break this test.
    const Settings s = Settings::load(shippedStore, folder, environmentOf({}));
    std::ifstream in(std::filesystem::path(DANMU_SOURCE_DIR) / "assets" / "settings.json");
    const nlohmann::json shipped = nlohmann::json::parse(in);
    EXPECT_EQ(s.savePassword(), shipped.at("savePassword").get<std::string>());
    EXPECT_EQ(s.adAppId(), shipped.at("adAppId").get<std::string>());
    EXPECT_EQ(s.adAppKey(), shipped.at("adAppKey").get<std::string>());
    EXPECT_EQ(s.adPlacement(), shipped.at("adPlacement").get<std::string>());
    EXPECT_EQ(s.savePasswordSource(), Settings::Source::Shipped);
    EXPECT_EQ(s.adPlacementSource(), Settings::Source::Shipped);
}

TEST_F(SettingsTest, TheDataFolderFileOverridesTheShippedDefaultsAndTheEnvironmentOverridesBoth) {
    // Each key is set in a different mix of layers: savePassword in all three, adPlacement in
    // shipped and file, adAppKey in shipped and environment, adAppId in shipped alone. UNRELATED
    // shows that a variable of another name does no harm.
    write(folder / "settings.json", R"({"savePassword": "filepw", "adPlacement": "ABCDEF01234"})");
    // With no data folder there is no file layer, which gives the plain shipped adAppId to compare
    // with below.
    const Settings shipped = Settings::load(shippedStore, std::nullopt, environmentOf({}));
    const Settings s = Settings::load(
        shippedStore, folder,
        environmentOf(
            {{"DANMU_SAVE_PASSWORD", "envpwd"}, {"DANMU_AD_APP_KEY", "00000000ffffffff"}, {"UNRELATED", "x"}}));
    EXPECT_EQ(s.savePassword(), "envpwd");
    EXPECT_EQ(s.savePasswordSource(), Settings::Source::Environment);
    EXPECT_EQ(s.adPlacement(), "ABCDEF01234");
    EXPECT_EQ(s.adPlacementSource(), Settings::Source::File);
    EXPECT_EQ(s.adAppKey(), "00000000ffffffff");
    EXPECT_EQ(s.adAppKeySource(), Settings::Source::Environment);
    EXPECT_EQ(s.adAppId(), shipped.adAppId());
    EXPECT_EQ(s.adAppIdSource(), Settings::Source::Shipped);
}

TEST_F(SettingsTest, EveryMalformedValueIsRefusedWhereItEntersAndChangesNothing) {
    enum class Where { Shipped, File, Environment };
    struct Case {
        Where where;
        std::string input;  // JSON text, or the variable's value
        std::string variable;
        std::string message;  // the whole message, or its start when it ends in '*'
    };
    const std::string f = "data/settings.json";
    const std::string a = "assets/settings.json";
    // The password and the key are reported by length only, while the app id and the placement are
    // quoted. A quoted control character is escaped, so the trailing newline shows as \x0a.
    const std::vector<Case> cases = {
        {Where::Shipped,
         R"({"savePassword": "Abc", "adAppId": "0042", "adAppKey": "0123456789abcdef",
             "adPlacement": "fedcba98765"})",
         "", a + R"(: /savePassword: expected six lowercase letters, got 3 characters (not shown))"},
        {Where::Shipped, R"({"savePassword": "qwerty", "adAppId": "0042", "adPlacement": "fedcba98765"})", "",
         a + ": /adAppKey: expected 16 hexadecimal digits, got nothing"},
        {Where::File, R"({"savePassword": "abcdefg"})", "",
         f + R"(: /savePassword: expected six lowercase letters, got 7 characters (not shown))"},
        {Where::File, R"({"savePassword": "abc1ef"})", "",
         f + R"(: /savePassword: expected six lowercase letters, got 6 characters (not shown))"},
        {Where::File, R"({"adAppId": "123"})", "", f + R"(: /adAppId: expected four decimal digits, got "123")"},
        {Where::File, R"({"adAppId": "12a4"})", "", f + R"(: /adAppId: expected four decimal digits, got "12a4")"},
        {Where::File, R"({"adAppId": 1234})", "",
         f + ": /adAppId: expected four decimal digits as a string, got integer"},
        {Where::File, R"({"adAppId": "1111", "adAppKey": "0123456789abcde"})", "",
         f + R"(: /adAppKey: expected 16 hexadecimal digits, got 15 characters (not shown))"},
        {Where::File, R"({"adAppKey": "0123456789abcdeg"})", "",
         f + R"(: /adAppKey: expected 16 hexadecimal digits, got 16 characters (not shown))"},
        {Where::File, R"({"adPlacement": "fedcba987654"})", "",
         f + R"(: /adPlacement: expected 11 hexadecimal characters, got "fedcba987654")"},
        {Where::File, R"({"adPlacment": "fedcba98765"})", "",
         f + ": /adPlacment: expected one of the settings savePassword, adAppId, adAppKey, adPlacement, "
             R"(got the unknown key "adPlacment")"},
        {Where::File, "[1]", "", f + ": expected object, got array"},
        {Where::File, R"({"adAppId": "1111", "adAppId": "2222"})", "",
         f + R"(: /adAppId: expected each member name once, got "adAppId" a second time)"},
        {Where::File, R"({"savePassword": )", "", f + ":1:*"},
        {Where::Environment, "", "DANMU_SAVE_PASSWORD",
         R"(environment: DANMU_SAVE_PASSWORD: expected six lowercase letters, got 0 characters (not shown))"},
        {Where::Environment, "12345", "DANMU_AD_APP_ID",
         R"(environment: DANMU_AD_APP_ID: expected four decimal digits, got "12345")"},
        {Where::Environment, "0123456789abcdef0", "DANMU_AD_APP_KEY",
         R"(environment: DANMU_AD_APP_KEY: expected 16 hexadecimal digits, got 17 characters (not shown))"},
        {Where::Environment, "fedcba98765\n", "DANMU_AD_PLACEMENT",
         R"(environment: DANMU_AD_PLACEMENT: expected 11 hexadecimal characters, got "fedcba98765\x0a")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Built afresh for each case, so a value wrongly taken in one cannot affect the next.
        Settings s = Settings::fromShipped(kShipped, a);
        // Stays empty if nothing is thrown, and no case expects an empty message, so an accepted
        // bad value fails the comparison.
        std::string message;
        try {
            switch (c.where) {
                case Where::Shipped: Settings::fromShipped(c.input, a); break;
                case Where::File: s.applyFile(c.input, f); break;
                // When the bad variable is DANMU_AD_APP_ID itself, both entries share one key and
                // the map holds only one; the case relies on that being the first, 12345.
                case Where::Environment:
                    // A good value beside the bad one must not be taken either.
                    s.applyEnvironment(environmentOf({{c.variable, c.input}, {"DANMU_AD_APP_ID", "9999"}}));
                    break;
            }
        } catch (const ContentError& e) {
            message = e.what();
        }
        // Only the JSON syntax error uses the star: its message must start with
        // "data/settings.json:1:", and the column and the parser's wording are left open.
        if (c.message.ends_with('*'))
            EXPECT_EQ(message.substr(0, c.message.size() - 1), c.message.substr(0, c.message.size() - 1));
        else EXPECT_EQ(message, c.message);
        EXPECT_EQ(s.savePassword(), "qwerty");
        // One file case puts a good adAppId of 1111 before a short adAppKey; storing members as
        // they are read would leave 1111 here.
        EXPECT_EQ(s.adAppId(), "0042") << "a refused override takes none of its other values either";
        EXPECT_EQ(s.adAppKey(), "0123456789abcdef");
        EXPECT_EQ(s.adPlacement(), "fedcba98765");
    }
}

TEST_F(SettingsTest, ABadFileInTheDataFolderStopsTheLoad) {
    // Six letters, so the length is right and only the case is wrong.
    write(folder / "settings.json", R"({"savePassword": "UPPERS"})");
    try {
        Settings::load(shippedStore, folder, environmentOf({}));
        FAIL() << "a malformed override was taken";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()),
                  (folder / "settings.json").generic_string() +
                      R"(: /savePassword: expected six lowercase letters, got 6 characters (not shown))");
    }
}

TEST_F(SettingsTest, TheValuesAreNeverLoggedOrDescribed) {
    write(folder / "settings.json", R"({"adAppId": "7777"})");
    // Two values come from the environment, one from the file and one from the shipped settings,
    // so masking is checked for every layer.
    const Settings s =
        Settings::load(shippedStore, folder,
                       environmentOf({{"DANMU_SAVE_PASSWORD", "zxqvjk"}, {"DANMU_AD_APP_KEY", "deadbeefdeadbeef"}}));
    const std::string description = s.describe();
    eng::Log::info(description);
    EXPECT_EQ(description,
              "savePassword ****** (environment DANMU_SAVE_PASSWORD)\n"
              "adAppId ****** (" +
                  (folder / "settings.json").generic_string() +
                  ")\n"
                  "adAppKey ****** (environment DANMU_AD_APP_KEY)\n"
                  "adPlacement ****** (" +
                  shippedStore.fileOf("settings").value() + ")");
    // The search below would pass on an empty log, so the observer must have heard something
    // first.
    ASSERT_FALSE(log.empty());
    for (const std::string& secret : {s.savePassword(), s.adAppId(), s.adAppKey(), s.adPlacement()}) {
        for (const std::string& line : log) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

}  // namespace
