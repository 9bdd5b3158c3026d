#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class ResourceStore;
}

namespace danmu {

// The deployment settings: the save store's password (six lowercase letters) and the advert
// SDK's application id (four decimal digits), application key (16 hexadecimal digits) and
// placement id (11 hexadecimal characters). Working defaults ship in assets/settings.json; a
// settings.json in the data folder overrides any of them, and the environment overrides both.
// Every value is checked where it enters: a malformed one throws a ContentError naming where
// it came from, and nothing falls back. The values themselves are never logged or shown.
class Settings {
public:
    // Where a value was read from.
    enum class Source { Shipped, File, Environment };
    // The value of an environment variable, or nothing when it is not set.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    // The shipped defaults, as a resource path.
    static constexpr std::string_view kShippedPath = "settings";
    // The override file's name in the data folder.
    static constexpr std::string_view kFileName = "settings.json";
    // What a masked value reads as.
    static constexpr std::string_view kMask = "******";
    // The keys of the settings files.
    static constexpr std::string_view kSavePasswordKey = "savePassword";
    static constexpr std::string_view kAdAppIdKey = "adAppId";
    static constexpr std::string_view kAdAppKeyKey = "adAppKey";
    static constexpr std::string_view kAdPlacementKey = "adPlacement";
    // The environment variables that override them.
    static constexpr std::string_view kSavePasswordVariable = "DANMU_SAVE_PASSWORD";
    static constexpr std::string_view kAdAppIdVariable = "DANMU_AD_APP_ID";
    static constexpr std::string_view kAdAppKeyVariable = "DANMU_AD_APP_KEY";
    static constexpr std::string_view kAdPlacementVariable = "DANMU_AD_PLACEMENT";

    // The shipped defaults from the resource store, then the data folder's settings.json when
    // there is one, then the environment. Throws ContentError for anything malformed.
    static Settings load(const eng::ResourceStore& store, const std::optional<std::filesystem::path>& dataFolder,
                         const Environment& environment = processEnvironment());
    // The shipped defaults from their text; every key must be there. file names it in messages.
    static Settings fromShipped(std::string_view text, const std::string& file);
    // Lay a settings file's text over these: any of the keys, no others.
    void applyFile(std::string_view text, const std::string& file);
    // Lay the settings file at this path over these; false (and nothing changed) when there is none.
    bool applyFileAt(const std::filesystem::path& file);
    // Lay the environment variables that are set over these.
    void applyEnvironment(const Environment& environment);
    // The process's own environment.
    static Environment processEnvironment();

    // The save store's password.
    const std::string& savePassword() const { return entries_[kSavePassword].value; }
    // The advert SDK's application id.
    const std::string& adAppId() const { return entries_[kAdAppId].value; }
    // The advert SDK's application key.
    const std::string& adAppKey() const { return entries_[kAdAppKey].value; }
    // The rewarded-video placement id every advert of the game uses.
    const std::string& adPlacement() const { return entries_[kAdPlacement].value; }
    // Where each value came from.
    Source savePasswordSource() const { return entries_[kSavePassword].source; }
    Source adAppIdSource() const { return entries_[kAdAppId].source; }
    Source adAppKeySource() const { return entries_[kAdAppKey].source; }
    Source adPlacementSource() const { return entries_[kAdPlacement].source; }

    // One line per setting for diagnostics, the value masked, with where it came from:
    // "savePassword ****** (environment DANMU_SAVE_PASSWORD)".
    std::string describe() const;

private:
    enum Index { kSavePassword, kAdAppId, kAdAppKey, kAdPlacement, kCount };
    struct Entry {
        std::string value;
        Source source = Source::Shipped;
        // The file or variable it came from, for describe().
        std::string origin;
    };

    Settings() = default;
    // Check a value against its setting's form; a ContentError at file and pointer when it fails.
    static void check(Index index, std::string_view value, const std::string& file, const std::string& pointer);
    // Read a settings file's members into the entries; every key is required when `complete`.
    void applyJson(std::string_view text, const std::string& file, Source source, bool complete);

    std::array<Entry, kCount> entries_;
};

}  // namespace danmu
