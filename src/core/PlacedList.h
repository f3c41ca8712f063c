#pragma once
// An ordered list of pointers whose members leave it in constant time and
// keep their order: each member holds a Place that says where it stands, a
// member that leaves only empties its slot, and the empty slots are squeezed
// out (every place set anew) once they outnumber the members. Walks skip the
// empty slots. So tearing down n members costs n, not n squared, and the
// order of the others (draw order, creation order) is never disturbed.
//
// Removing during a walk is safe (the slot just empties); adding during a
// walk may squeeze the list and is not.

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
class PlacedList {
public:
    // Where a member stands in one list; kept by the member, set by the list.
    // A copy of a member is in no list, so a place is never copied.
    class Place {
    public:
        Place() = default;
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        bool listed() const { return index_ != kNowhere; }

    private:
        friend class PlacedList;
        static constexpr std::size_t kNowhere = ~std::size_t(0);
        std::size_t index_ = kNowhere;
    };

    PlacedList() = default;
    PlacedList(const PlacedList&) = delete;
    PlacedList& operator=(const PlacedList&) = delete;

    // Appends `item`, whose place is `place`. A place already in a list is
    // taken out of it first only if that list is this one.
    void add(T* item, Place& place) {
        if (owns(place)) return;
        if (slots_.size() >= kSqueezeAbove && slots_.size() - live_ > live_) squeeze();
        place.index_ = slots_.size();
        slots_.push_back({item, &place});
        ++live_;
    }
    // Takes the member at `place` out; false when it is not in this list.
    bool remove(Place& place) {
        if (!owns(place)) return false;
        slots_[place.index_] = {nullptr, nullptr};
        place.index_ = Place::kNowhere;
        --live_;
        return true;
    }
    bool contains(const Place& place) const { return owns(place); }

    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

    // The members in order, without empty slots; `before(a, b)` as for
    // std::stable_sort. An ordered list costs one pass.
    template <class Before>
    void sort(Before before) {
        squeeze();
        auto itemBefore = [&before](const Slot& a, const Slot& b) { return before(a.item, b.item); };
        if (std::is_sorted(slots_.begin(), slots_.end(), itemBefore)) return;
        std::stable_sort(slots_.begin(), slots_.end(), itemBefore);
        for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].place->index_ = i;
    }
    // The members in order, as a plain vector.
    std::vector<T*> items() const {
        std::vector<T*> out;
        out.reserve(live_);
        for (T* item : *this) out.push_back(item);
        return out;
    }

    class Iterator {
    public:
        Iterator(const PlacedList* list, std::size_t i) : list_(list), i_(i) { skip(); }
        T* operator*() const { return list_->slots_[i_].item; }
        Iterator& operator++() {
            ++i_;
            skip();
            return *this;
        }
        // Every iterator past the last slot is the end.
        bool operator==(const Iterator& o) const { return std::min(i_, size()) == std::min(o.i_, size()); }
        bool operator!=(const Iterator& o) const { return !(*this == o); }

    private:
        std::size_t size() const { return list_->slots_.size(); }
        void skip() {
            while (i_ < list_->slots_.size() && !list_->slots_[i_].item) ++i_;
        }
        const PlacedList* list_;
        std::size_t i_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, slots_.size()); }

private:
    struct Slot {
        T* item;
        Place* place;
    };
    static constexpr std::size_t kSqueezeAbove = 32;

    bool owns(const Place& place) const { return place.index_ < slots_.size() && slots_[place.index_].place == &place; }
    void squeeze() {
        if (slots_.size() == live_) return;
        std::size_t to = 0;
        for (std::size_t from = 0; from < slots_.size(); ++from) {
            if (!slots_[from].item) continue;
            slots_[to] = slots_[from];
            slots_[to].place->index_ = to;
            ++to;
        }
        slots_.resize(to);
    }

    std::vector<Slot> slots_;
    std::size_t live_ = 0;
};
