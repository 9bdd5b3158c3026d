#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "engine/automation/Automation.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Scene.h"
#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"
#include "engine/input/PadMappings.h"
#include "engine/input/SdlInputPump.h"
#include "engine/platform/Platform.h"
#include "tests/engine/ScopedEnv.h"

using namespace eng;
using nlohmann::json;

namespace {

// Two made-up pads and a mapping in SDL's format for one of them.
constexpr const char* kGuid = "03000000aa5500001234000000000000";
constexpr const char* kOtherGuid = "03000000aa5500005678000000000000";
std::string mapping(const char* guid, const std::string& name) {
    return std::string(guid) + "," + name +
           ",a:b0,b:b1,x:b2,y:b3,start:b7,leftx:a0,lefty:a1,rightx:a3,righty:a4,platform:Linux,";
}

// The name SDL gives the made-up pad's mapping, or nothing when it knows none.
std::string mappedName(const char* guid) {
    char* m = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    if (!m) return {};
    std::string s(m);
    SDL_free(m);
    const size_t a = s.find(','), b = s.find(',', a + 1);
    return s.substr(a + 1, b - a - 1);
}

// SDL's game-controller layer for as long as it lives.
struct PadLayer {
    bool started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    ~PadLayer() {
        if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
};

}  // namespace

TEST(Gamepads, TheDeadZoneStillsAWornStickAndTheReadingGrowsPastIt) {
    struct Case {
        Vec2 raw;
        float length;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, 0.0f},  {{0.15f, 0.15f}, 0.0f},  // a worn stick's rest, about 0.21 off centre
        {{0.24f, 0.0f}, 0.0f}, {{0.62f, 0.0f}, 0.5f},
        {{0.0f, -1.0f}, 1.0f}, {{1.0f, 1.0f}, 1.0f},  // a square stick's corner reads no further than its rim
    };
    for (const Case& c : cases) {
        const Vec2 v = Gamepads::deadZoned(c.raw);
        SCOPED_TRACE(testing::Message() << c.raw.x << "," << c.raw.y);
        EXPECT_NEAR(v.length(), c.length, 1e-3f);
        if (c.length > 0) {
            EXPECT_NEAR(v.angle(), c.raw.angle(), 1e-3f);  // the direction is kept
        }
    }
}

TEST(Gamepads, StartIsEscapeAndAPadPulledOutAsksForThePause) {
    Input in;
    in.padButtonDown(1, PadButton::Start);  // no pad 1 yet: nothing
    EXPECT_FALSE(in.held(Key::Escape));
    in.padPlug(1);
    in.padPlug(2);
    in.padAxis(1, PadAxis::LeftX, 0.2f);
    in.padAxis(2, PadAxis::LeftX, -0.9f);
    EXPECT_LT(in.pads().stick(PadStick::Left).x, -0.8f);  // the stick pushed furthest steers

    in.padButtonDown(1, PadButton::Start);
    EXPECT_TRUE(in.pressed(Key::Escape));
    EXPECT_TRUE(in.pauseAsked());
    in.endStep();
    EXPECT_TRUE(in.held(Key::Escape));
    EXPECT_FALSE(in.pauseAsked());
    in.padButtonUp(1, PadButton::Start);
    EXPECT_FALSE(in.held(Key::Escape));

    // Pulled out mid-fight: the pause is asked for one step and its sticks steer no more.
    in.padUnplug(2);
    EXPECT_TRUE(in.pauseAsked());
    EXPECT_FALSE(in.pressed(Key::Escape));
    EXPECT_FLOAT_EQ(in.pads().stick(PadStick::Left).x, 0.0f);  // pad 1 rests inside its dead zone
    in.endStep();
    EXPECT_FALSE(in.pauseAsked());
    in.padUnplug(2);  // already gone: nothing asked again
    EXPECT_FALSE(in.pauseAsked());

    // Start held on a pad that leaves lets go of Escape; focus lost lets go of everything.
    in.padButtonDown(1, PadButton::Start);
    in.padUnplug(1);
    EXPECT_FALSE(in.held(Key::Escape));
    in.padPlug(3);
    in.padButtonDown(3, PadButton::A);
    in.padAxis(3, PadAxis::RightY, 1.0f);
    in.releaseAll();
    EXPECT_FALSE(in.pads().held(PadButton::A));
    EXPECT_EQ(in.pads().stick(PadStick::Right), Vec2{});
    EXPECT_TRUE(in.pads().plugged(3));
}

TEST(Gamepads, TheAutomationPlugsMovesAndUnplugsAVirtualPad) {
    Scene scene;
    LocalClock clock;
    Automation automation(scene, clock);
    auto run = [&](const std::string& line) { return json::parse(automation.execute(line)); };
    EXPECT_FALSE(run("pad stick left 1 0")["ok"]);  // no pad yet
    EXPECT_EQ(run("pad plug")["pads"], 1);
    json moved = run("pad stick right 0 -1");
    EXPECT_EQ(moved["right"], json::array({0.0, -1.0}));
    EXPECT_EQ(run("pad button down start")["ok"], true);
    EXPECT_TRUE(scene.input().held(Key::Escape));
    EXPECT_EQ(run("pad button up START")["ok"], true);
    for (const char* bad : {"pad stick left 2 0", "pad stick up 0 0", "pad button down turbo", "pad plug x",
                            "pad button hold a", "pad wiggle"})
        EXPECT_FALSE(run(bad)["ok"]) << bad;
    EXPECT_EQ(run("pad unplug")["pads"], 0);
    EXPECT_TRUE(scene.input().pauseAsked());
}

TEST(Gamepads, ThePumpOpensAPadPluggedInAndHearsItsSticksAndButtons) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        PadLayer layer;
        ASSERT_TRUE(layer.started) << SDL_GetError();
        Input in;
        Platform platform;
        SdlInputPump pump(in, platform);
        // SDL's virtual pad stands in for one plugged into the machine.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        pump.pump();
        ASSERT_EQ(in.pads().count(), 1u);
        SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        ASSERT_NE(joystick, nullptr);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // up, in SDL's y-down axes
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
        SDL_JoystickUpdate();
        pump.pump();
        const Vec2 left = in.pads().stick(PadStick::Left);
        EXPECT_NEAR(left.x, 0.707f, 0.01f);
        EXPECT_NEAR(left.y, 0.707f, 0.01f);
        EXPECT_TRUE(in.pressed(Key::Escape));
        in.endStep();
        SDL_JoystickDetachVirtual(index);
        pump.pump();
        EXPECT_EQ(in.pads().count(), 0u);
        EXPECT_TRUE(in.pauseAsked());
        EXPECT_FALSE(in.held(Key::Escape));
    }
    SDL_Quit();
}

TEST(Gamepads, MappingsComeFromTheDataFolderAndTheEnvironment) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("danmu-pads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // SDL reads SDL_GAMECONTROLLERCONFIG itself when its layer starts.
        enginetest::ScopedEnv env("SDL_GAMECONTROLLERCONFIG", mapping(kGuid, "From The Environment").c_str());
        PadLayer layer;
        ASSERT_TRUE(layer.started) << SDL_GetError();
        EXPECT_EQ(mappedName(kGuid), "From The Environment");

        std::string error;
        EXPECT_EQ(PadMappings::addUserFile(folder, error), 0);  // no file: nothing, no error
        EXPECT_EQ(error, "");
        std::ofstream(folder / PadMappings::kFileName) << "# the player's own\n"
                                                       << mapping(kOtherGuid, "From The File") << "\n"
                                                       << mapping(kGuid, "Too") << "\n";
        EXPECT_EQ(PadMappings::addUserFile(folder, error), 1) << error;
        EXPECT_EQ(mappedName(kOtherGuid), "From The File");
        // For the same pad the environment's mapping wins over the file's.
        EXPECT_EQ(mappedName(kGuid), "From The Environment");
    }
    std::filesystem::remove_all(folder);
    SDL_Quit();
}
