#pragma once
// A font set of its own for fontconfig while it lives: a temporary folder with links to the
// named font files and a configuration (FONTCONFIG_FILE) that sees only them. A machine that
// lacks one of the files gives an incomplete set (complete() says so; tests skip then).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace enginetest {

class FontSet {
public:
    explicit FontSet(const std::vector<std::string>& files) {
        namespace fs = std::filesystem;
        static int made = 0;
        folder_ =
            fs::temp_directory_path() / ("danmu-fonts-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "fonts");
        for (const std::string& file : files) {
            std::error_code ec;
            if (!fs::exists(file, ec)) missing_ += file + " ";
            else fs::create_symlink(file, folder_ / "fonts" / fs::path(file).filename(), ec);
        }
        std::ofstream(folder_ / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
            << "<fontconfig><dir>" << (folder_ / "fonts").string() << "</dir><cachedir>" << (folder_ / "cache").string()
            << "</cachedir></fontconfig>\n";
        if (const char* before = std::getenv("FONTCONFIG_FILE")) before_ = before;
        hadBefore_ = std::getenv("FONTCONFIG_FILE") != nullptr;
        ::setenv("FONTCONFIG_FILE", (folder_ / "fonts.conf").c_str(), 1);
    }
    ~FontSet() {
        if (hadBefore_) ::setenv("FONTCONFIG_FILE", before_.c_str(), 1);
        else ::unsetenv("FONTCONFIG_FILE");
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Every file named is on this machine.
    bool complete() const { return missing_.empty(); }
    // The files that are not (for a skip's message).
    const std::string& missing() const { return missing_; }

    // Debian's fonts the tests build sets from (tools/setup.sh installs them).
    static constexpr const char* kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kWenQuanYi = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr const char* kDroid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

private:
    std::filesystem::path folder_;
    std::string missing_;
    std::string before_;
    bool hadBefore_ = false;
};

}  // namespace enginetest
