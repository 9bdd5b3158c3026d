/*
 * Checks which resource names are accepted, how a refusal is logged, and that a store opened on a
 * folder gives out nothing from outside it. The first two tests hand bare strings to the static
 * ResourcePath functions. The last builds a real tree with symlinks, because leak/secret is a
 * well-formed name that still leads out of the root. LogCapture collects the warnings, which are
 * then checked by count and position.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceStore.h"
#include "tests/engine/LogCapture.h"

using namespace eng;
using enginetest::LogCapture;

TEST(ResourcePath, AcceptsOnlyPlainSegmentsJoinedBySlashes) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"config/bullet", true},
        {"bullet/bullet3", true},
        {"image/face/face", true},
        {"voice/click_2-b", true},
        {"mainGame", true},
        {"../x", false},
        {"a/../b", false},
        {"..", false},
        {".", false},
        {"a/./b", false},
        {"/etc/passwd", false},
        {"a//b", false},
        {"a/", false},
        {"", false},
        {"a\\b", false},
        {"C:/x", false},
        {"a b", false},
        {"a.json", false},
        {"\xc3\xa9", false},  // é
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {std::string(ResourcePath::kMaxLength, 'a'), true},
        {std::string(ResourcePath::kMaxLength + 1, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ResourcePath::valid(c.name), c.valid) << ResourcePath::quoted(c.name);
}

TEST(ResourcePath, RefusedNamesAreLoggedQuotedAndEscaped) {
    LogCapture log(Log::Level::Warn);
    // The length 7 is passed because a plain C string would end at the NUL and leave just "a".
    EXPECT_FALSE(ResourcePath::check(std::string("a\0\"b\\\xc3\xa9", 7)));
    EXPECT_TRUE(ResourcePath::check("config/bullet"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], R"(resource name refused: "a\x00\"b\\\xc3\xa9")");
}

TEST(ResourcePath, StoreRefusesNamesAndSymlinksThatLeaveTheRoot) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of one another's folder; the
    // removal below clears what an aborted run may have left.
    fs::path base = fs::temp_directory_path() / ("danmu-resource-path-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "root/config");
    fs::create_directories(base / "outside");
    std::ofstream(base / "outside/secret.json") << "{\"secret\": 1}";
    std::ofstream(base / "root/config/table.json") << "{}";
    fs::create_directory_symlink(base / "outside", base / "root/leak");
    fs::create_symlink(base / "outside/secret.json", base / "root/config/link.json");
    fs::create_symlink("table.json", base / "root/config/alias.json");  // stays inside: fine
    {
        LogCapture log(Log::Level::Warn);
        ResourceStore store(base / "root");
        EXPECT_EQ(store.kindOf("config/table"), ResourceKind::Json);
        EXPECT_EQ(store.kindOf("config/alias"), ResourceKind::Json);
        EXPECT_EQ(store.kindOf("leak/secret"), ResourceKind::Missing);
        EXPECT_FALSE(store.text("config/link"));
        EXPECT_FALSE(store.text("../outside/secret"));
        EXPECT_EQ(store.templateNode("../../outside/secret"), nullptr);
        EXPECT_FALSE(store.sprite("../x:y"));
        // The five refused lookups give one warning each and the two accepted ones none. Index 0
        // is therefore leak/secret, 1 is config/link and 2 is ../outside/secret.
        ASSERT_EQ(log.lines.size(), 5u);
        EXPECT_NE(log.lines[0].find("\"leak/secret\""), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[2].find("refused: \"../outside/secret\""), std::string::npos) << log.lines[2];
    }
    fs::remove_all(base);
}
