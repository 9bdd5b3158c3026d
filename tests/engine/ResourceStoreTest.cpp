/*
 * Tests the resource store on the fixture's folder: a path without its extension is resolved to a
 * kind and a file, loaded as that kind and cached until it is released. Absent or refused names
 * give an empty result, while a resource of another kind or with malformed contents throws a
 * ResourceError whose parts are compared one by one. Atlas parsing is also driven directly from
 * JSON strings. The last test follows ownership: atlases and sprites are shared pointers whose
 * holders decide what releaseUnused drops, while a template is a raw pointer and stays.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/resource/ResourceError.h"
#include "engine/resource/ResourceStore.h"
#include "tests/engine/ResourceFixture.h"

using namespace eng;
using enginetest::errorOf;
using enginetest::kRoot;

namespace {

// TEST_F needs a class named like the suite; this empty one brings in the shared fixture's
// members, the store among them.
class ResourceStoreTest : public enginetest::ResourceFixture {};

}  // namespace

TEST_F(ResourceStoreTest, KindFollowsTheFilesThatExist) {
    struct Case {
        const char* path;
        ResourceKind kind;
        // Relative to kRoot; null when the path must resolve to no file.
        const char* file;
    };
    // An atlas reports its .png just as a single sprite does, so the reported file alone does not
    // tell these two kinds apart.
    const Case cases[] = {
        {"config/table", ResourceKind::Json, "config/table.json"},
        {"image/atlas", ResourceKind::Atlas, "image/atlas.png"},
        {"image/ui/back", ResourceKind::Sprite, "image/ui/back.png"},
        {"voice/click", ResourceKind::Sound, "voice/click.wav"},
        {"templates/player", ResourceKind::Template, "templates/player.json"},
        {"templates/bullet/bullet3", ResourceKind::Template, "templates/bullet/bullet3.json"},
        {"config/none", ResourceKind::Missing, nullptr},
        {"image", ResourceKind::Missing, nullptr},  // a folder
        {"image/atlas.atlas", ResourceKind::Missing, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.kindOf(c.path), c.kind) << c.path;
        std::optional<std::string> file = store.fileOf(c.path);
        if (c.file) {
            // Stops the test before the empty optional would be dereferenced below.
            ASSERT_TRUE(file) << c.path;
            EXPECT_EQ(*file, kRoot + "/" + c.file);
        } else {
            EXPECT_FALSE(file) << c.path;
        }
    }
}

// Callers can treat an empty result as "not there", whereas asking for an existing resource
// through the wrong loader is a mistake and throws. Template names are relative to the templates
// folder, so "none" means templates/none.
TEST_F(ResourceStoreTest, MissingGivesNothingAndAnotherKindIsAnError) {
    EXPECT_FALSE(store.text("config/none"));
    EXPECT_FALSE(store.json("config/none"));
    EXPECT_EQ(store.atlas("image/none"), nullptr);
    EXPECT_EQ(store.sprite("image/none"), nullptr);
    EXPECT_EQ(store.sprite("image/none:red"), nullptr);
    EXPECT_EQ(store.sound("voice/none"), nullptr);
    EXPECT_EQ(store.templateNode("none"), nullptr);

    struct Case {
        std::function<void()> load;
        // Null marks a load that must not throw; the other two texts are then unused.
        const char* file;
        const char* expected;
        const char* found;
    };
    const Case cases[] = {
        {[&] { store.atlas("config/table"); }, "config/table.json", "sprite atlas", "JSON text"},
        {[&] { store.sprite("image/atlas"); }, "image/atlas.png", "single sprite", "sprite atlas"},
        {[&] { store.sprite("image/ui/back:red"); }, "image/ui/back.png", "sprite atlas", "single sprite"},
        {[&] { store.json("voice/click"); }, "voice/click.wav", "JSON text", "sound"},
        {[&] { store.text("templates/player"); }, "templates/player.json", "JSON text", "template"},
        {[&] { store.sound("image/ui/back"); }, "image/ui/back.png", "sound", "single sprite"},
        {[&] { store.templateNode("../config/table"); }, nullptr, nullptr, nullptr},  // refused, not an error
    };
    for (const Case& c : cases) {
        // The refused name has no file to compare, and building a string from its null pointers
        // would be undefined behaviour.
        if (!c.file) {
            EXPECT_NO_THROW(c.load());
            continue;
        }
        ResourceError e = errorOf(c.load);
        EXPECT_EQ(e.file(), kRoot + "/" + c.file);
        EXPECT_EQ(e.expected(), c.expected);
        EXPECT_EQ(e.found(), c.found);
        // The message is assembled from the parts, so the first row ends in "config/table.json:
        // expected sprite atlas, got JSON text".
        EXPECT_EQ(std::string(e.what()), e.file() + ": expected " + c.expected + ", got " + c.found);
    }
}

TEST_F(ResourceStoreTest, JsonParsesAndSyntaxErrorsNameLineAndColumn) {
    std::optional<nlohmann::json> table = store.json("config/table");
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)["1"]["value"], 4);
    // The same path also gives the unparsed source text, so a file that was read as JSON can still
    // be searched as a string.
    EXPECT_NE(store.text("config/table")->find("\"second\""), std::string::npos);

    // The position must be in both the numeric fields and the message, in the file:line:column
    // form that editors can jump to.
    ResourceError e = errorOf([&] { store.json("config/broken"); });
    EXPECT_EQ(e.file(), kRoot + "/config/broken.json");
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(e.column(), 18);
    EXPECT_TRUE(std::string(e.what()).starts_with(e.file() + ":3:18: syntax error")) << e.what();
}

TEST_F(ResourceStoreTest, AtlasSpritesAreFoundByName) {
    std::shared_ptr<const SpriteAtlas> atlas = store.atlas("image/atlas");
    ASSERT_TRUE(atlas);
    // The names come back in alphabetical order.
    EXPECT_EQ(atlas->names(), (std::vector<std::string>{"blue", "panel", "red"}));
    ASSERT_TRUE(atlas->picture());
    EXPECT_EQ(atlas->picture()->width(), 24);
    EXPECT_EQ(atlas->picture()->height(), 16);
    SDL_Surface* surface = atlas->picture()->surface();
    // RGBA32 fixes the byte order in memory whatever the machine's endianness, which is what
    // allows the single bytes to be read below.
    ASSERT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    // The blue square starts at x = 10 of the top row: bytes R, G, B, A in memory.
    const auto* row = static_cast<const unsigned char*>(surface->pixels);
    // With 4 bytes per pixel, pixel 10 begins at byte 40: byte 42 is its blue and byte 40 its red.
    // The row is the first one, so the pitch is not needed.
    EXPECT_EQ(row[10 * 4 + 2], 255);
    EXPECT_EQ(row[10 * 4 + 0], 0);

    std::shared_ptr<const Sprite> blue = atlas->sprite("blue");
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->name, "blue");
    // Pointer equality: the sprite shares the atlas's picture and does not carry a copy of the
    // pixels.
    EXPECT_EQ(blue->picture, atlas->picture());
    EXPECT_EQ((std::vector<int>{blue->x, blue->y, blue->w, blue->h}), (std::vector<int>{10, 0, 8, 8}));
    EXPECT_EQ(blue->pivot, Vec2(0.5f, 0.0f));
    EXPECT_FALSE(blue->sliced());
    std::shared_ptr<const Sprite> panel = atlas->sprite("panel");
    EXPECT_EQ((std::vector<int>{panel->borderLeft, panel->borderBottom, panel->borderRight, panel->borderTop}),
              (std::vector<int>{2, 1, 3, 1}));
    EXPECT_EQ(atlas->sprite("red")->pivot, Vec2(0.5f, 0.5f));
    EXPECT_EQ(atlas->sprite("green"), nullptr);

    // "atlas:name" reaches the same sprite through the cached atlas.
    EXPECT_EQ(store.atlas("image/atlas"), atlas);
    // Compares pointers, not contents, so a second load of the atlas would fail here even with
    // equal values.
    EXPECT_EQ(store.sprite("image/atlas:blue"), blue);
    EXPECT_EQ(store.sprite("image/atlas:green"), nullptr);

    std::shared_ptr<const Sprite> back = store.sprite("image/ui/back");
    ASSERT_TRUE(back);
    // A single sprite is named after the last segment of its path, and its rect starts at the
    // picture's corner.
    EXPECT_EQ(back->name, "back");
    EXPECT_EQ((std::vector<int>{back->x, back->y, back->w, back->h}), (std::vector<int>{0, 0, 5, 3}));
}

TEST_F(ResourceStoreTest, MalformedAtlasDescriptionsNameTheirPath) {
    // The rects below are judged against this 16x8 size.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    auto picture = std::make_shared<const Picture>(surface, "test.png");
    struct Case {
        const char* json;
        // A JSON Pointer to the offending value; a slash inside a key is written ~1, so the key
        // "a/b" becomes /sprites/a~1b.
        const char* pointer;
        const char* expected;
        const char* found;
    };
    // The limits are just exceeded: x 8 plus width 9 reaches 17 in a picture 16 wide, and borders
    // of 4 and 5 need 9 of a rect 8 wide.
    const Case cases[] = {
        {R"({"sprites": {"a": {"rect": [8, 0, 9, 8]}}})", "/sprites/a/rect", "a rect inside the 16x8 picture",
         "[8, 0, 9, 8]"},
        {R"({"sprites": {"a": {"rect": [0, 0, 0, 8]}}})", "/sprites/a/rect", "a positive width and height", "0x8"},
        {R"({"sprites": {"a": {"rect": [0, 0, 8]}}})", "/sprites/a/rect", "an array of 4 integers", "an array of 3"},
        {R"({"sprites": {"a": {"rect": [0, 0, 8, 1.5]}}})", "/sprites/a/rect/3", "integer", "number"},
        {R"({"sprites": {"a": {"pivot": [0, 0]}}})", "/sprites/a/rect", "a rect", "nothing"},
        {R"({"sprites": {"a": {"rect": [0, 0, 8, 8], "border": [4, 0, 5, 0]}}})", "/sprites/a/border",
         "borders that fit the 8x8 rect", "wider or taller borders"},
        {R"({"sprites": {"a": {"rect": [0, 0, 8, 8], "size": 1}}})", "/sprites/a/size", "rect, border or pivot",
         "unknown key"},
        {R"({"sprites": {"a/b": 3}})", "/sprites/a~1b", "object", "integer"},
        {R"({"sprite": {}})", "/sprite", "sprites", "unknown key"},
        {R"({})", "/sprites", "an object of sprites", "nothing"},
    };
    for (const Case& c : cases) {
        // Every row is valid JSON, so the error comes from fromJson and not from the parser. The
        // file name passed in serves to label the error.
        ResourceError e =
            errorOf([&] { SpriteAtlas::fromJson(picture, nlohmann::json::parse(c.json), "test.atlas.json"); });
        EXPECT_EQ(e.file(), "test.atlas.json") << c.json;
        EXPECT_EQ(e.pointer(), c.pointer) << c.json;
        EXPECT_EQ(e.expected(), c.expected) << c.json;
        EXPECT_EQ(e.found(), c.found) << c.json;
    }
}

TEST_F(ResourceStoreTest, ReleaseDropsOnlyWhatNothingHolds) {
    std::shared_ptr<const SpriteAtlas> atlas = store.atlas("image/atlas");
    // Kept as a number, so that it adds no holder that would change the counts below.
    uint64_t pictureId = atlas->picture()->id();
    store.sprite("image/ui/back");  // cached, held by nobody else
    // The one dropped is the single sprite; the local pointer keeps the atlas in the cache.
    EXPECT_EQ(store.releaseUnused(), 1u);
    EXPECT_EQ(store.atlas("image/atlas"), atlas);

    // A sprite held on its own keeps its picture, but the atlas can go.
    std::shared_ptr<const Sprite> red = atlas->sprite("red");
    atlas.reset();
    // The sprite shares the picture but not the atlas, so the atlas counts as unused while red is
    // still alive.
    EXPECT_EQ(store.releaseUnused(), 1u);
    std::shared_ptr<const SpriteAtlas> again = store.atlas("image/atlas");
    // The reload makes a new picture, so two copies exist until red lets go of the old one.
    EXPECT_NE(again->picture()->id(), pictureId);
    EXPECT_EQ(red->picture->id(), pictureId);

    // release forgets at once, holders or not.
    store.release("image/atlas");
    // The atlas loaded here is a temporary, so after this line the cache alone holds it.
    EXPECT_NE(store.atlas("image/atlas"), again);
    const Node* player = store.templateNode("bullet/bullet3");
    ASSERT_TRUE(player);
    EXPECT_EQ(store.releaseUnused(), 1u);  // the atlas held only by the cache; the template stays
    // A raw pointer cannot be counted as a holder, so the template has to survive releaseUnused
    // for the caller's pointer to stay valid.
    EXPECT_EQ(store.templateNode("bullet/bullet3"), player);
}
