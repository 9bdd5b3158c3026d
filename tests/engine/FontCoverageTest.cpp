// The main font is one that draws the content: a font fontconfig offers but that lacks the
// content's characters is passed over for another installed one, and where none has them the
// library says which are missing. Each case sees only its own fonts (a fixture font set).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "tests/engine/FontSet.h"
#include "tests/engine/LogCapture.h"

namespace {

using eng::FontLibrary;
using enginetest::FontSet;
using enginetest::LogCapture;

struct Case {
    const char* what;
    std::vector<std::string> fonts;
    // The family asked for first and a font file named in the settings ("" for none).
    std::string family;
    std::string fontFile;
    std::u32string mustCover;
    // The main font's file, or "" where none covers and the problem must name these characters.
    std::string chosen;
    std::string missing;
};

TEST(FontCoverageTest, TheMainFontHasTheContentsCharactersOrTheLibrarySaysWhich) {
    const std::u32string kChinese = U"弹幕突围一的";
    const std::vector<Case> cases = {
        {"only a Latin font", {FontSet::kLatin}, "WenQuanYi Micro Hei", "", kChinese, "", "弹幕突围一的"},
        {"the family asked for is Latin",
         {FontSet::kLatin, FontSet::kDroid},
         "DejaVu Sans",
         "",
         kChinese,
         FontSet::kDroid,
         ""},
        {"the family asked for is missing",
         {FontSet::kLatin, FontSet::kDroid},
         "WenQuanYi Micro Hei",
         "",
         kChinese,
         FontSet::kDroid,
         ""},
        {"the file named is Latin",
         {FontSet::kLatin, FontSet::kWenQuanYi},
         "",
         FontSet::kLatin,
         kChinese,
         FontSet::kWenQuanYi,
         ""},
        // WenQuanYi lacks U+3400 and Droid has it: the other CJK fonts are looked through.
        {"the family asked for lacks one",
         {FontSet::kLatin, FontSet::kWenQuanYi, FontSet::kDroid},
         "WenQuanYi Micro Hei",
         "",
         U"弹\U00003400",
         FontSet::kDroid,
         ""},
        {"one lacks what the other has",
         {FontSet::kWenQuanYi, FontSet::kLatin},
         "WenQuanYi Micro Hei",
         "",
         U"弹\U00003400",
         "",
         "\xE3\x90\x80"},
        {"the family asked for has them all",
         {FontSet::kLatin, FontSet::kWenQuanYi, FontSet::kDroid},
         "WenQuanYi Micro Hei",
         "",
         kChinese,
         FontSet::kWenQuanYi,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontSet set(c.fonts);
        if (!set.complete()) GTEST_SKIP() << "fixture fonts missing (tools/setup.sh installs them): " << set.missing();
        LogCapture errors(eng::Log::Level::Error);
        FontLibrary::Settings settings;
        settings.family = c.family;
        settings.fontFile = c.fontFile;
        settings.mustCover = c.mustCover;
        FontLibrary fonts(settings);
        ASSERT_TRUE(fonts.available());
        if (c.chosen.empty()) {
            EXPECT_NE(fonts.problem().find(c.missing), std::string::npos) << fonts.problem();
            EXPECT_EQ(errors.lines.size(), 1u);
        } else {
            EXPECT_EQ(std::filesystem::path(fonts.primaryFace().file).filename(),
                      std::filesystem::path(c.chosen).filename());
            EXPECT_EQ(fonts.problem(), "");
            EXPECT_EQ(fonts.faceFor(c.mustCover[0]), fonts.primaryFace());
            EXPECT_TRUE(errors.lines.empty());
        }
    }
}

TEST(FontCoverageTest, WithNoFontAtAllTheLibrarySaysSo) {
    FontSet none({});
    LogCapture errors(eng::Log::Level::Error);
    FontLibrary fonts;
    EXPECT_FALSE(fonts.available());
    EXPECT_NE(fonts.problem().find("no font found"), std::string::npos) << fonts.problem();
    EXPECT_EQ(errors.lines.size(), 1u);
}

}  // namespace
