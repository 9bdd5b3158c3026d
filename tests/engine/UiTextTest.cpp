// Rich-text markup, line breaking and measuring, and the canvas's interface units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace {

using namespace eng;

struct StyledRun {
    std::string text;
    float size;
    bool bold;
    bool tagged;
    Color color;
};

std::vector<StyledRun> runs(std::string_view markup, bool richText = true) {
    std::vector<StyledRun> out;
    for (const TextRun& r : RichText::parse(markup, 20, false, richText))
        out.push_back({RichText::encode(r.text), r.size, r.bold, r.tagged, r.color});
    return out;
}

TEST(UiTextTest, MarkupSplitsIntoStyledRuns) {
    const Color red = Color::fromBytes(255, 0, 0), blue = Color::fromBytes(0, 0, 255), white = Color::white();
    struct Case {
        std::string markup;
        std::vector<StyledRun> want;
    };
    const std::vector<Case> cases = {
        {"plain", {{"plain", 20, false, false, white}}},
        {"<color=#ff0000>红</color>字", {{"红", 20, false, true, red}, {"字", 20, false, false, white}}},
        {"<color=red><b>A</b></color>", {{"A", 20, true, true, red}}},
        {"<size=40>大</size>小", {{"大", 40, false, false, white}, {"小", 20, false, false, white}}},
        {"<color=red>a<color=blue>b</color>c</color>",
         {{"a", 20, false, true, red}, {"b", 20, false, true, blue}, {"c", 20, false, true, red}}},
        {"<color=\"#0000ffff\">q</color>", {{"q", 20, false, true, blue}}},
        // Not understood: kept as written.
        {"<color=#12>x", {{"<color=#12>x", 20, false, false, white}}},
        {"a</b>b", {{"a</b>b", 20, false, false, white}}},
        {"<wave>x</wave>", {{"<wave>x</wave>", 20, false, false, white}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", 20, false, false, white}}},
        {"<size=0>x", {{"<size=0>x", 20, false, false, white}}},
        {"", {{"", 20, false, false, white}}},
    };
    for (const Case& c : cases) {
        const std::vector<StyledRun> got = runs(c.markup);
        ASSERT_EQ(got.size(), c.want.size()) << c.markup;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.want[i].text) << c.markup;
            EXPECT_EQ(got[i].size, c.want[i].size) << c.markup;
            EXPECT_EQ(got[i].bold, c.want[i].bold) << c.markup;
            EXPECT_EQ(got[i].tagged, c.want[i].tagged) << c.markup;
            if (c.want[i].tagged) {
                EXPECT_EQ(got[i].color, c.want[i].color) << c.markup;
            }
        }
    }
    // Without rich text the tags are just characters.
    EXPECT_EQ(runs("<b>x</b>", false).front().text, "<b>x</b>");
    EXPECT_EQ(RichText::strip("<color=red>赞</color> <size=30>12</size>"), "赞 12");
}

// Without fonts, CJK characters measure a full size wide and others half; lines are
// 1.2 sizes apart and a line's ink is 1.0 size tall.
TEST(UiTextTest, LinesBreakAtSpacesBetweenCjkCharactersAndAtNewlines) {
    TextStyle style;
    style.fontSize = 20;
    struct Case {
        std::string text;
        float width;
        int lines;
        float widest;
    };
    const Case cases[] = {
        {"一二三四五六", 0, 1, 120},
        {"一二三四五六", 70, 2, 60},
        {"aaa bbb ccc", 75, 2, 70},
        {"aaa bbb ccc", 0, 1, 110},
        {"longword", 30, 3, 30},  // a word longer than the line breaks between letters
        {"一\n\n二", 0, 3, 20},
        {"弹幕 danmu 突围", 100, 2, 100},
        {"弹幕 danmu 突围", 80, 3, 80},
        // Closing punctuation takes the character before it to the next line, and an opening
        // bracket goes over with the character after it.
        {"一二三？", 70, 2, 40},
        {"一二三!", 65, 2, 40},
        {"一二「三", 70, 2, 40},
        {"一二三四？", 90, 2, 60},
    };
    for (const Case& c : cases) {
        TextLayoutResult out;
        style.wrap = true;
        TextLayout::build(nullptr, c.text, style, {0, 0}, {c.width, 0}, 1.0f, out);
        EXPECT_EQ(out.lineCount, c.lines) << c.text << " in " << c.width;
        EXPECT_FLOAT_EQ(out.size.x, c.widest) << c.text << " in " << c.width;
        EXPECT_FLOAT_EQ(out.size.y, 24.0f * static_cast<float>(c.lines - 1) + 20.0f) << c.text;
    }
}

TEST(UiTextTest, BalancedLinesAreEvenInAsFewLinesAsWrappingNeeds) {
    TextStyle style;
    style.fontSize = 20;
    struct Case {
        std::string text;
        float width;
        int lines;
        float greedyWidest, balancedWidest;
    };
    const Case cases[] = {
        // Ten characters in nine's room: 9 + 1 filled in turn, 5 + 5 balanced.
        {"一二三四五六七八九十", 180, 2, 180, 100},
        // The continue dialog's question: no lone "档？" on a line of its own.
        {"检测到有未完成的存档，是否继续存档？", 320, 2, 320, 180},
        // Seven in rooms of three: 3 + 3 + 1 filled, 3 + 2 + 2 (or the like) balanced.
        {"一二三四五六七", 60, 3, 60, 60},
        // Each paragraph on its own; one that does not wrap is left as it is.
        {"一二三四五\n一二三四五六七八九", 160, 3, 160, 100},
        // Spaces between words: "aaa bbb" + "ccc ddd" rather than "aaa bbb ccc" + "ddd".
        {"aaa bbb ccc ddd", 115, 2, 110, 70},
        // No break inside a word that fits nowhere: filled as before.
        {"longword", 30, 3, 30, 30},
        {"一二三", 0, 1, 60, 60},
    };
    for (const Case& c : cases) {
        for (bool balanced : {false, true}) {
            style.balanced = balanced;
            TextLayoutResult out;
            TextLayout::build(nullptr, c.text, style, {0, 0}, {c.width, 0}, 1.0f, out);
            EXPECT_EQ(out.lineCount, c.lines) << c.text << (balanced ? " balanced" : "");
            EXPECT_FLOAT_EQ(out.size.x, balanced ? c.balancedWidest : c.greedyWidest)
                << c.text << (balanced ? " balanced" : "");
            // Measuring agrees with laying out.
            EXPECT_FLOAT_EQ(TextLayout::measure(nullptr, c.text, style, c.width, 1.0f).x, out.size.x) << c.text;
        }
    }
}

TEST(UiTextTest, TruncationAndSizeTagsShapeTheBlock) {
    TextStyle style;
    style.fontSize = 20;
    style.truncate = true;
    TextLayoutResult out;
    TextLayout::build(nullptr, "一\n二\n三", style, {0, 0}, {100, 50}, 1.0f, out);
    EXPECT_EQ(out.lineCount, 2);  // the third line would pass the bottom
    style.truncate = false;
    TextLayout::build(nullptr, "一\n二\n三", style, {0, 0}, {100, 50}, 1.0f, out);
    EXPECT_EQ(out.lineCount, 3);
    // A bigger run makes its line taller.
    EXPECT_FLOAT_EQ(TextLayout::measure(nullptr, "<size=40>大</size>小\n小", style, 0, 1).y, 48.0f + 20.0f);
    style.lineSpacing = 2.0f;
    EXPECT_FLOAT_EQ(TextLayout::measure(nullptr, "一\n二", style, 0, 1).y, 48.0f + 20.0f);
}

TEST(UiTextTest, TextMeasuresThroughTheScenesFonts) {
    Scene scene{{1280, 720}};
    Node* n = scene.createNode("label");
    auto* text = n->addComponent<Text>();
    text->setFontSize(20);
    text->setText("<b>赞</b> 1234");
    EXPECT_EQ(text->plainText(), "赞 1234");
    EXPECT_FLOAT_EQ(text->preferredSize().x, 20 + 10 * 5);  // estimated without fonts
    EXPECT_FLOAT_EQ(text->preferredHeight(50), 24.0f + 20.0f);

    FontLibrary fonts;
    if (!fonts.available()) GTEST_SKIP() << "no font installed";
    scene.setService<FontLibrary>(&fonts);
    const Vec2 measured = text->preferredSize();
    EXPECT_GT(measured.x, 40.0f);
    EXPECT_LT(measured.x, 90.0f);
    n->setScale(2.0f);  // drawn twice as big: rasterised at 40 px, measured in the same units
    EXPECT_NEAR(text->preferredSize().x, measured.x, 3.0f);
}

// A label that fits its box on a 720-pixel-high screen fits it on every screen: the canvas
// draws it at H / 720 pixels a unit, and the glyphs' pixel sizes round differently at each.
TEST(UiTextTest, LabelsBreakIntoTheSameLinesAtEveryScreenHeight) {
    FontLibrary fonts;
    struct Case {
        std::string text;
        float fontSize;
        float width;  // 0: the width the text takes on one line at 720
    };
    const Case cases[] = {
        {"切走时暂停", 30, 0},
        {"无边框全屏", 30, 0},
        {"窗口大小 1280 × 720", 22, 0},
        {"Vsync on", 33, 0},
        {"弹幕突围：躲开敌人的弹幕，用你的话语击退他们。", 26, 300},
        {"aaa bbb ccc ddd eee fff", 25, 120},
    };
    const float heights[] = {270, 540, 576, 720, 768, 900, 1080, 1440, 2160};
    for (FontLibrary* library : {static_cast<FontLibrary*>(nullptr), fonts.available() ? &fonts : nullptr}) {
        for (const Case& c : cases) {
            TextStyle style;
            style.fontSize = c.fontSize;
            style.alignment = TextAlignment::MiddleRight;
            const float width = c.width > 0 ? c.width : TextLayout::measure(library, c.text, style, 0, 1).x;
            TextLayoutResult at720;
            TextLayout::build(library, c.text, style, {0, 0}, {width, 44}, 1.0f, at720);
            if (c.width == 0) {
                EXPECT_EQ(at720.lineCount, 1) << c.text;
            }
            for (float h : heights) {
                TextLayoutResult out;
                TextLayout::build(library, c.text, style, {0, 0}, {width, 44}, h / 720.0f, out);
                EXPECT_EQ(out.lineCount, at720.lineCount) << c.text << " at " << h << (library ? "" : " (estimated)");
                EXPECT_NEAR(out.size.x, at720.size.x, 0.01f) << c.text << " at " << h;
                EXPECT_NEAR(out.size.y, at720.size.y, 0.01f) << c.text << " at " << h;
                EXPECT_EQ(out.glyphs.size(), at720.glyphs.size()) << c.text << " at " << h;
            }
        }
    }
}

TEST(UiTextTest, CanvasLaysOutInInterfaceUnitsAndFollowsTheScreen) {
    Scene scene{{1280, 720}};
    Node* canvas = scene.createNode("canvas");
    canvas->addComponent<Canvas>();
    Node* item = scene.createNode("item", canvas);
    item->setAnchoredPosition({100, -50});
    Node* corner = scene.createNode("corner", canvas);
    corner->setAnchor({1, 1});
    EXPECT_EQ(item->worldPosition(), (Vec2{740, 310}));
    EXPECT_EQ(corner->worldPosition(), (Vec2{1280, 720}));
    scene.setScreenSize({1920, 1080});
    scene.step();
    EXPECT_EQ(canvas->scale(), (Vec2{1.5f, 1.5f}));
    EXPECT_EQ(canvas->size(), (Vec2{1280, 720}));
    EXPECT_EQ(item->worldPosition(), (Vec2{1110, 465}));
    EXPECT_EQ(corner->worldPosition(), (Vec2{1920, 1080}));
    scene.setScreenSize({1000, 720});  // another shape: wider or narrower in units, same height
    scene.step();
    EXPECT_EQ(canvas->size(), (Vec2{1000, 720}));
    EXPECT_EQ(corner->worldPosition(), (Vec2{1000, 720}));
}

}  // namespace
