#pragma once
// A small publish-subscribe list per event type, for the few places where
// one part of the game must hear of something another part did: a scene
// change (the festival fly-overs listen) and a shop placed on its plots (shop
// construction listens). Subscribers are plain functions. A subscriber may
// unsubscribe itself while it is being called; its entry goes at a later
// publish.

#include <cstddef>
#include <list>
#include <string>

#include "ecs/Entity.h"

// The end of a scene change; `data` is the scene switched to.
struct ButtonEvent {
    std::string name = "ChangeScene";
    std::string data;
};

// A shop placed over the plots `first` to `last` (indices in the row's
// child order, both included) of the plot row `row`.
struct BuiltEvent {
    int first = 0;
    EntityHandle row = EntityHandle::none();  // checked with alive(): the row may be gone by then
    int last = 0;
};

template <class E>
class EventHandler {
public:
    using Function = void (*)(E);

    // A callable that takes the event, behind one abstract operation.
    class EventFunctor {
    public:
        class Concept {
        public:
            virtual ~Concept() = default;
            virtual void call(E event) const = 0;
            virtual Function target() const = 0;
        };
        class Wrapped final : public Concept {
        public:
            explicit Wrapped(Function f) : f_(f) {}
            void call(E event) const override { f_(event); }
            Function target() const override { return f_; }

        private:
            Function f_;
        };

        explicit EventFunctor(Function f) : concept_(new Wrapped(f)) {}
        EventFunctor(const EventFunctor&) = delete;
        EventFunctor& operator=(const EventFunctor&) = delete;
        ~EventFunctor() { delete concept_; }
        void operator()(E event) const { concept_->call(event); }
        Function target() const { return concept_->target(); }

    private:
        Concept* concept_;
    };

    struct Subscription {
        explicit Subscription(Function f) : functor(f), live(f != nullptr) {}
        EventFunctor functor;
        bool live;
    };

    static EventHandler& instance() {
        static EventHandler handler;
        return handler;
    }

    void subscribe(Function f) { list_.emplace_back(f); }
    // The first subscription of `f` stops being called.
    void unsubscribe(Function f) {
        for (Subscription& s : list_)
            if (s.live && s.functor.target() == f) {
                s.live = false;
                return;
            }
    }
    // Each live subscription in order, once; dead ones are erased on the
    // way. What is subscribed during the walk waits for the next publish.
    void publish(const E& event) {
        std::size_t remaining = list_.size();
        for (auto it = list_.begin(); it != list_.end() && remaining > 0; --remaining) {
            if (!it->live) {
                it = list_.erase(it);
                continue;
            }
            it->functor(event);
            ++it;
        }
    }
    // Live subscriptions (dead ones not yet erased are not counted).
    std::size_t liveCount() const {
        std::size_t n = 0;
        for (const Subscription& s : list_) n += s.live ? 1 : 0;
        return n;
    }
    std::size_t size() const { return list_.size(); }
    void clear() { list_.clear(); }

private:
    EventHandler() = default;
    std::list<Subscription> list_;
};
