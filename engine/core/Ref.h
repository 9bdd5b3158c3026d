#pragma once
#include <memory>

#include "engine/core/Object.h"

namespace eng {

// A handle to an object that may die: it reads as empty once the object is deleted.
class RefBase {
public:
    virtual ~RefBase() = default;

    // The object, or nothing once it has been deleted.
    Object* object() const { return life_ && life_->object ? life_->object : nullptr; }
    explicit operator bool() const { return object() != nullptr; }
    // Point at this object; false (and empty) when it is not of the handle's type.
    virtual bool set(Object* target) = 0;
    void reset() { life_.reset(); }

protected:
    std::shared_ptr<Lifeline> life_;
};

template <typename T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(T* target) { assign(target); }  // NOLINT: handles convert from pointers on purpose

    T* get() const { return object() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

    bool set(Object* target) override {
        T* typed = dynamic_cast<T*>(target);
        if (!typed) {
            reset();
            ptr_ = nullptr;
            return target == nullptr;
        }
        assign(typed);
        return true;
    }

private:
    void assign(T* target) {
        ptr_ = target;
        if (!target) {
            life_.reset();
            return;
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            life_ = static_cast<Object*>(target)->lifeline();
        } else {
            life_ = dynamic_cast<Object*>(target)->lifeline();
        }
    }
    T* ptr_ = nullptr;
};

}  // namespace eng
