#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace eng {

class Component;

// What escaped the game's handlers. The engine calls every handler of a component (start,
// update, onDestroy, pointer events, contacts, a routine's resume) through guard(): an
// exception the handler lets out ends that one call, is logged with the node's path and the
// component's type, and is kept in the scene's record; the step goes on with the next
// component. The automation reads the record to fail the command under which it happened.
//
//   DispatchErrors::guard(*c, "update", [c, dt] { c->update(dt); });
//
// While nothing throws the guard costs a try block and nothing else: no allocation, no
// lookup. Only a failure builds its strings.
class DispatchErrors {
public:
    // One exception that escaped a handler.
    struct Failure {
        // The node's path ("" for a component on no node).
        std::string path;
        // The component's type name.
        std::string type;
        // The handler it escaped: "update", "start", "onPointerClick", "routine", ...
        std::string handler;
        // What the exception said.
        std::string message;
        // "update of Bomb on run/arena/bomb failed: boom", as the log and the automation show it.
        std::string text() const;
    };
    // Failures kept until taken; later ones are counted and logged only.
    static constexpr size_t kKept = 16;

    // Call a handler of the component; an exception that escapes it is recorded instead.
    template <typename Fn>
    static void guard(Component& component, const char* handler, Fn&& fn) noexcept {
        try {
            fn();
        } catch (...) {
            escaped(&component, handler, std::current_exception());
        }
    }
    // Record an exception that escaped a handler of the component: logged, and kept in the
    // record of the component's scene when it is in one.
    static void escaped(const Component* component, const char* handler, std::exception_ptr error) noexcept;

    // Log one failure and keep it.
    void add(Failure failure);
    // Failures since the scene began.
    uint64_t count() const { return count_; }
    // The failures kept since the last take, oldest first; the record is empty afterwards.
    std::vector<Failure> take();

private:
    std::vector<Failure> kept_;
    uint64_t count_ = 0;
};

}  // namespace eng
