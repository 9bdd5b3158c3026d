// The command line: values after a space or an '=', and one line naming what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

using danmu::CommandLine;
using Ask = CommandLine::Ask;

namespace {

CommandLine::Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "danmu");
    return CommandLine::parse(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, ValuesFollowTheOptionOrComeAfterAnEqualsSign) {
    for (const auto& args : std::vector<std::vector<const char*>>{
             {"--seconds", "2.5", "--screen", "960x540", "--data", "saves", "--renderer", "software", "--headless"},
             {"--seconds=2.5", "--screen=960x540", "--data=saves", "--renderer=software", "--headless"}}) {
        const CommandLine::Parsed p = parse(args);
        ASSERT_EQ(p.ask, Ask::Run) << p.error;
        EXPECT_EQ(p.options.seconds, 2.5);
        EXPECT_EQ(p.options.width, 960);
        EXPECT_EQ(p.options.height, 540);
        EXPECT_TRUE(p.options.screenGiven);
        EXPECT_EQ(p.options.dataFolder, "saves");
        EXPECT_EQ(p.options.renderer, eng::Window::RendererChoice::Software);
        EXPECT_TRUE(p.options.headless);
    }
    // Only the first '=' splits: the rest is the value's.
    EXPECT_EQ(parse({"--data=a=b"}).options.dataFolder, "a=b");
    EXPECT_EQ(parse({"--help"}).ask, Ask::Help);
    EXPECT_EQ(parse({"-h"}).ask, Ask::Help);
    EXPECT_EQ(parse({"--version"}).ask, Ask::Version);
}

TEST(CommandLineTest, WhatIsWrongIsOneLineNamingIt) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"--fast=1"}, "unknown option '--fast'"},
        {{"seconds"}, "unknown option 'seconds'"},
        {{"--headless=yes"}, "option '--headless' takes no value"},
        {{"--help=all"}, "option '--help' takes no value"},
        {{"--seconds"}, "--seconds needs a number of seconds"},
        {{"--seconds="}, "--seconds needs a number of seconds"},
        {{"--seconds=ten"}, "--seconds needs a number of seconds"},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds"},
        {{"--seconds=nan"}, "--seconds needs a number of seconds"},
        {{"--data="}, "--data needs a folder"},
        {{"--screen=1280"}, "--screen needs WIDTHxHEIGHT, such as 1280x720"},
        {{"--play-for=0"}, "--play-for needs game seconds"},
        {{"--max-fps", "2000"}, "--max-fps needs a number of frames a second from 0 (no cap) to 1000"},
    };
    for (const Case& c : cases) {
        const CommandLine::Parsed p = parse(c.args);
        EXPECT_EQ(p.ask, Ask::Wrong) << c.args[0];
        EXPECT_EQ(p.error, c.error) << c.args[0];
        EXPECT_EQ(p.error.find('\n'), std::string::npos);
    }
}

}  // namespace
