#pragma once
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"

// A code-only event: handlers are an object and one of its methods. Raising calls them
// in the order of subscription; unsubscribing removes the most recently added equal
// handler (same object, same method).
//
// Handlers hold the object by handle, so a subscriber destroyed without unsubscribing
// is skipped instead of being called through a dangling pointer. Raising works on a
// snapshot, so a handler may subscribe or unsubscribe while the event is raised; the
// change applies from the next raise.
template <class... Args> class Event {
  public:
    template <class T> void Subscribe(T* object, void (T::*method)(Args...)) {
        static_assert(std::is_base_of_v<eng::Object, T>, "subscribers are scene objects");
        if (!object || !method)
            return;
        handlers.push_back(std::make_shared<Member<T>>(object, method));
    }

    template <class T> void Unsubscribe(T* object, void (T::*method)(Args...)) {
        if (!object)
            return;
        Member<T> probe(object, method);
        for (size_t i = handlers.size(); i-- > 0;)
            if (handlers[i]->Same(probe)) {
                handlers.erase(handlers.begin() + std::ptrdiff_t(i));
                return;
            }
    }

    void Raise(Args... args) const {
        if (handlers.empty())
            return;
        auto snapshot = handlers;
        for (auto& h : snapshot)
            h->Call(args...);
    }

    size_t HandlerCount() const { return handlers.size(); }
    bool Empty() const { return handlers.empty(); }

  private:
    struct Handler {
        virtual ~Handler() = default;
        virtual void Call(Args... args) const = 0;
        virtual bool Same(const Handler& other) const = 0;
    };
    template <class T> struct Member final : Handler {
        Member(T* o, void (T::*m)(Args...)) : target(o), method(m) {}
        void Call(Args... args) const override {
            if (T* o = target.Get())
                (o->*method)(args...);
        }
        bool Same(const Handler& other) const override {
            auto* m = dynamic_cast<const Member<T>*>(&other);
            return m && m->method == method && m->target.SameHandle(target);
        }
        eng::Ref<T> target;
        void (T::*method)(Args...);
    };
    std::vector<std::shared_ptr<const Handler>> handlers;
};
