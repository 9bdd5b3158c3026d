#include "engine/core/DispatchErrors.h"

#include <cstdio>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {

// Rethrowing is the way to reach the exception's type. The pointer must not be null.
std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is no std::exception";
    }
}

}  // namespace

std::string DispatchErrors::Failure::text() const {
    std::string s = handler;
    if (!type.empty()) s += " of " + type;
    if (!path.empty()) s += " on " + path;
    return s + " failed: " + message;
}

void DispatchErrors::escaped(const Component* component, const char* handler, std::exception_ptr error) noexcept {
    try {
        Failure failure;
        failure.handler = handler;
        failure.message = messageOf(error);
        Scene* scene = nullptr;
        if (component) {
            failure.type = std::string(component->typeName());
            if (const Node* node = component->node()) failure.path = node->path();
            scene = component->scene();
        }
        if (scene) {
            scene->errors().add(std::move(failure));
        } else {
            Log::error(failure.text());
        }
    } catch (...) {
        // Out of memory while telling of it: a fixed line rather than ending the game.
        std::fputs("danmu: error: a handler failed, and telling of it failed too\n", stderr);
    }
}

void DispatchErrors::add(Failure failure) {
    ++count_;
    Log::error(failure.text());
    // Moved from last, as the log line above still reads it. A 17th untaken failure is counted and
    // logged but not kept.
    if (kept_.size() < kKept) kept_.push_back(std::move(failure));
}

std::vector<DispatchErrors::Failure> DispatchErrors::take() { return std::exchange(kept_, {}); }

}  // namespace eng
