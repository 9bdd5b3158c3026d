/*
 * Builds the deployment settings in layers and refuses malformed values as they enter. load()
 * starts from the shipped JSON, lays the data folder's file over it when there is one, then the
 * environment, so the last layer that has a value wins. Both JSON layers go through applyJson()
 * and the variables through applyEnvironment(); each tests its values with check() against the
 * kForms row of the same index, and writes entries_ only after all of them have passed. Each entry
 * carries its source and origin, which the log and describe() report in place of the value.
 */
#include "data/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "data/ContentError.h"
#include "engine/core/Log.h"
#include "engine/resource/JsonText.h"
#include "engine/resource/ResourceError.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceStore.h"

namespace danmu {

namespace {

// These tests compare plain ASCII ranges, so the locale has no say and a byte of a multi-byte
// character is refused even where char is signed.
bool lowercaseLetter(char c) { return c >= 'a' && c <= 'z'; }
bool decimalDigit(char c) { return c >= '0' && c <= '9'; }
bool hexDigit(char c) { return decimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The form of one setting: its key, its variable and what its value must look like.
struct Form {
    std::string_view key;
    std::string_view variable;
    std::string_view expected;
    // The exact size in bytes, neither a minimum nor a maximum.
    size_t length;
    bool (*accepts)(char);
};

// In the order of Settings::Index.
constexpr Form kForms[] = {
    {Settings::kSavePasswordKey, Settings::kSavePasswordVariable, "six lowercase letters", 6, lowercaseLetter},
    {Settings::kAdAppIdKey, Settings::kAdAppIdVariable, "four decimal digits", 4, decimalDigit},
    {Settings::kAdAppKeyKey, Settings::kAdAppKeyVariable, "16 hexadecimal digits", 16, hexDigit},
    {Settings::kAdPlacementKey, Settings::kAdPlacementVariable, "11 hexadecimal characters", 11, hexDigit},
};

constexpr std::string_view kEnvironmentOrigin = "environment";
// A refused value is shown up to this many bytes.
constexpr size_t kShownBytes = 40;

// A refused value as messages show it: quoted, escaped and cut short when long.
std::string shown(std::string_view value) {
    // A value of 45 bytes shows its first 40, then "and 5 bytes more".
    if (value.size() <= kShownBytes) return eng::ResourcePath::quoted(value);
    return eng::ResourcePath::quoted(value.substr(0, kShownBytes)) + " and " +
           std::to_string(value.size() - kShownBytes) + " bytes more";
}

std::string knownKeys() {
    std::string list;
    for (const Form& f : kForms) list += (list.empty() ? "" : ", ") + std::string(f.key);
    return list;
}

// An empty file is no error here: it comes back as an empty string and is left to the JSON parser.
// Only a failed open or a read that breaks off throws.
std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.generic_string(), "", "a readable file", std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ContentError(file.generic_string(), "", "a readable file", "a read error");
    return text.str();
}

}  // namespace

Settings Settings::load(const eng::ResourceStore& store, const std::optional<std::filesystem::path>& dataFolder,
                        const Environment& environment) {
    // Found before the text is read, so that the error for an absent file can name it too.
    const std::string file = store.jsonFileOf(kShippedPath);
    std::optional<std::string> text = store.text(kShippedPath);
    if (!text) throw ContentError(file, "", "the shipped settings", "no such file");
    Settings settings = fromShipped(*text, file);
    // The order of these two calls is the precedence: swapping them would let the file override
    // the environment. A missing file is normal, so the result of applyFileAt() is not looked at.
    if (dataFolder) settings.applyFileAt(*dataFolder / kFileName);
    settings.applyEnvironment(environment);
    // Runs once all layers are in, so a setting overridden twice is logged once, with its final
    // origin. Only the key and the origin go to the log.
    for (size_t i = 0; i < kCount; ++i) {
        const Entry& e = settings.entries_[i];
        if (e.source != Source::Shipped)
            eng::Log::info("settings: " + std::string(kForms[i].key) + " from " + e.origin);
    }
    return settings;
}

Settings Settings::fromShipped(std::string_view text, const std::string& file) {
    Settings settings;
    settings.applyJson(text, file, Source::Shipped, true);
    return settings;
}

void Settings::applyFile(std::string_view text, const std::string& file) { applyJson(text, file, Source::File, false); }

bool Settings::applyFileAt(const std::filesystem::path& file) {
    std::error_code ec;
    // Only a definite "not there" counts as absent. When the lookup itself fails, ec is set and
    // the code goes on to readWhole(), which throws if the file can't be opened, so an unreachable
    // override is not silently skipped.
    if (!std::filesystem::exists(file, ec) && !ec) return false;
    applyFile(readWhole(file), file.generic_string());
    return true;
}

void Settings::applyEnvironment(const Environment& environment) {
    // Check every variable before taking any, so that a refusal changes nothing.
    std::array<std::optional<std::string>, kCount> found;
    for (size_t i = 0; i < kCount; ++i) {
        const std::string variable(kForms[i].variable);
        found[i] = environment(variable);
        // The error names "environment" as the file and the variable as the pointer.
        if (found[i]) check(static_cast<Index>(i), *found[i], std::string(kEnvironmentOrigin), variable);
    }
    for (size_t i = 0; i < kCount; ++i) {
        if (!found[i]) continue;
        entries_[i] = {std::move(*found[i]), Source::Environment,
                       std::string(kEnvironmentOrigin) + " " + std::string(kForms[i].variable)};
    }
}

Settings::Environment Settings::processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        // A variable that is set but empty comes back as an empty string, not as nothing, so
        // check() refuses it for its length instead of the lower layer showing through.
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

std::string Settings::describe() const {
    std::string out;
    for (size_t i = 0; i < kCount; ++i) {
        if (i) out += '\n';
        out += std::string(kForms[i].key) + " " + std::string(kMask) + " (" + entries_[i].origin + ")";
    }
    return out;
}

void Settings::check(Index index, std::string_view value, const std::string& file, const std::string& pointer) {
    const Form& form = kForms[index];
    // Length and characters must both fit: for adAppId, "12a4" has the right four bytes but fails
    // at 'a', and "123" fails on length alone.
    bool good = value.size() == form.length;
    for (char c : value) good = good && form.accepts(c);
    if (good) return;
    // A refused secret may be one typo away from the real one: say only its length.
    bool secret = index == kSavePassword || index == kAdAppKey;
    std::string found = secret ? std::to_string(value.size()) + " characters (not shown)" : shown(value);
    throw ContentError(file, pointer, std::string(form.expected), found);
}

void Settings::applyJson(std::string_view text, const std::string& file, Source source, bool complete) {
    nlohmann::json document = eng::JsonText::parse(text, file);
    if (!document.is_object()) throw ContentError(file, "", "object", eng::JsonText::typeName(document));
    for (const auto& [name, value] : document.items()) {
        bool known = false;
        // An unknown key is an error, so a misspelt setting can't pass unnoticed while the lower
        // layer's value stays in force.
        for (const Form& f : kForms) known = known || f.key == name;
        if (!known)
            throw ContentError(file, eng::JsonText::child("", name), "one of the settings " + knownKeys(),
                               "the unknown key " + shown(name));
    }
    // Check every member before taking any, so that a refusal changes nothing.
    std::array<const nlohmann::json*, kCount> members{};
    // members holds pointers into document, which therefore has to live until the second loop has
    // copied the strings out. A null pointer marks a key the file leaves out; that is an error
    // only when complete is set, as it is for the shipped file.
    for (size_t i = 0; i < kCount; ++i) {
        const std::string pointer = eng::JsonText::child("", kForms[i].key);
        members[i] = eng::JsonText::member(document, kForms[i].key);
        if (!members[i]) {
            if (complete) throw ContentError(file, pointer, std::string(kForms[i].expected), "nothing");
            continue;
        }
        // Has to come before get_ref below, which throws the JSON library's own type error,
        // without file or pointer, for a value that isn't a string.
        if (!members[i]->is_string())
            throw ContentError(file, pointer, std::string(kForms[i].expected) + " as a string",
                               eng::JsonText::typeName(*members[i]));
        check(static_cast<Index>(i), members[i]->get_ref<const std::string&>(), file, pointer);
    }
    for (size_t i = 0; i < kCount; ++i)
        if (members[i]) entries_[i] = {members[i]->get<std::string>(), source, file};
}

}  // namespace danmu
