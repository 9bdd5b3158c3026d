/*
 * Builds the callbacks through which an automation driver acts on a running game session, and
 * turns their results into JSON, PNG files or error texts. The hooks hold references to the
 * session and ask it for its state when they are called. Screenshots go from the scene through an
 * offscreen software renderer to a file, and are fitted to the display when its size differs. The
 * folder and picture operations report failure by returning false with an error string.
 */
#include "app/SessionAutomation.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "app/GameSession.h"
#include "bot/StateHash.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SceneDrawer.h"
#include "title/startControl.h"

namespace danmu {

namespace {

// A save store value as JSON, with its type, for the automation's "store" verb.
nlohmann::json storeValue(const eng::SaveValue& v);

// Calls storeValue for each field, which calls back here for nested records, so these are written
// out to their full depth.
nlohmann::json recordJson(const eng::Record& r) {
    nlohmann::json j = nlohmann::json::object();
    for (size_t i = 0; i < r.size(); ++i) j[r.nameAt(i)] = storeValue(r.valueAt(i));
    return j;
}

nlohmann::json storeValue(const eng::SaveValue& v) {
    using T = eng::SaveValue::Type;
    // Stays null in the JSON if the type matches none of the cases below.
    nlohmann::json value;
    switch (v.type()) {
        case T::Int: value = v.asInt(); break;
        case T::Float: value = v.asFloat(); break;
        case T::Bool: value = v.asBool(); break;
        case T::String: value = v.asString(); break;
        case T::DateTime: value = v.asDateTime().toString(); break;
        case T::IntArray: value = v.asIntArray(); break;
        case T::StringArray: value = v.asStringArray(); break;
        case T::IntArrayList: value = v.asIntArrayList(); break;
        case T::Record: value = recordJson(v.asRecord()); break;
        case T::RecordList: {
            // Set to an array first, so that an empty list is written as [] and not as null.
            value = nlohmann::json::array();
            for (const eng::Record& r : v.asRecordList()) value.push_back(recordJson(r));
            break;
        }
    }
    return {{"type", v.typeName()}, {"value", value}};
}

// The topmost interface node under a screen point, as the pointer would find it.
eng::Node* hitAt(eng::Scene& scene, eng::Vec2 at) {
    std::vector<eng::EventSystem*> systems;
    scene.root().getComponentsInChildren(systems);
    // The first active event system that reports a hit wins; the others are not asked.
    for (eng::EventSystem* e : systems)
        if (e->isActiveAndEnabled())
            if (eng::Node* n = e->hit(at)) return n;
    return nullptr;
}

bool makeFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error code decides, since create_directories also returns false when the folder already
    // exists.
    if (ec) error = "cannot make " + folder.string() + ": " + ec.message();
    return !ec;
}

}  // namespace

bool SessionAutomation::useLogFolder(const std::filesystem::path& folder, std::string& error) {
    if (!makeFolder(folder, error)) return false;
    if (!eng::Log::setFile((folder / "danmu.log").string())) {
        error = "cannot write the log in " + folder.string();
        return false;
    }
    return true;
}

bool SessionAutomation::renderTo(eng::Scene& scene, eng::Vec2 display, const std::filesystem::path& file,
                                 std::string& error) {
    eng::Vec2 size = scene.screenSize();
    eng::SoftwareRenderer offscreen(static_cast<int>(size.x), static_cast<int>(size.y));
    eng::SceneDrawer drawer(offscreen);
    drawer.render(scene);
    bool saved = false;
    // At equal sizes the rendered picture is written as it is; otherwise it is first fitted into a
    // surface of the display's size.
    if (display == size) {
        saved = offscreen.savePng(file.string());
    } else if (SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(
                   0, static_cast<int>(display.x), static_cast<int>(display.y), 32, SDL_PIXELFORMAT_RGBA32)) {
        // IMG_SavePNG returns 0 on success, and it is not reached when the letterboxing fails.
        saved =
            eng::Window::letterbox(offscreen.surface(), picture) && IMG_SavePNG(picture, file.string().c_str()) == 0;
        SDL_FreeSurface(picture);
    }
    // Also covers a surface that SDL could not create, as saved is then still false.
    if (!saved) error = "cannot write " + file.string();
    return saved;
}

eng::Vec2 SessionAutomation::displayOf(const eng::Platform& platform, const eng::Scene& scene) {
    return platform.headless() ? platform.headlessScreenSize() : scene.screenSize();
}

eng::Automation::Hooks SessionAutomation::hooks(GameSession& session) {
    eng::Automation::Hooks hooks;
    // Taken once and kept by the hit hook, so the session must keep this same scene object.
    eng::Scene& scene = session.scene();
    hooks.setPlatform = [&session](const std::string& profile, std::string&) {
        // Any name other than "phone" selects the desktop profile, so this hook never reports an
        // error.
        session.platform().setProfile(profile == "phone" ? eng::PlatformProfile::Phone : eng::PlatformProfile::Desktop);
        return true;
    };
    // The save first: when its folder will not do, the log stays where it was too.
    hooks.setDataFolder = [&session](const std::filesystem::path& folder, std::string& error) {
        if (!makeFolder(folder, error)) return false;
        // The hook reports failure by its return value, so an exception from the move is turned
        // into the error text.
        try {
            session.moveDataFolder(folder);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        return useLogFolder(folder, error);
    };
    hooks.screenshot = [&session](const std::filesystem::path& file, std::string& error) {
        return renderTo(session.scene(), displayOf(session.platform(), session.scene()), file, error);
    };
    hooks.screenChanged = [&session](int width, int height) {
        session.platform().setHeadlessScreenSize({static_cast<float>(width), static_cast<float>(height)});
    };
    hooks.hit = [&scene](float x, float y) { return hitAt(scene, {x, y}); };
    hooks.store = [&session](const std::string& key) {
        eng::SaveStore& save = session.save();
        nlohmann::json out = nlohmann::json::object();
        // An unknown key gives an empty object; an empty key lists the whole store.
        if (!key.empty()) {
            if (const eng::SaveValue* v = save.find(key)) out[key] = storeValue(*v);
            return out;
        }
        for (const std::string& k : save.keys()) out[k] = storeValue(save.get(k));
        return out;
    };
    hooks.stateHash = [&session] {
        const StateHash h = StateHash::of(session.scene(), session.title());
        nlohmann::json parts = nlohmann::json::object();
        for (int p = 0; p < StateHash::PartCount; ++p) parts[std::string(StateHash::partKey(p))] = h.partHex(p);
        return nlohmann::json{{"state", h.hex()}, {"parts", std::move(parts)}};
    };
    // Without a title there is nothing to ask, and the answer is false.
    hooks.gameQuit = [&session] { return session.title() && session.title()->quitRequested; };
    return hooks;
}

}  // namespace danmu
