#pragma once
// One list of a type's persistent fields, from which its JSON read, its JSON
// write and its copy are all made, so that the three never drift apart. Each
// entry pairs a JSON key with a member:
//
//   class SoundComponent : public Component<SoundComponent> {
//   public:
//       std::string trackName_;
//       float vol_ = 1.0f;
//       bool loop_ = false;
//       static constexpr auto kFields = fieldList(field("trackName_", &SoundComponent::trackName_),
//                                                 field("vol_", &SoundComponent::vol_),
//                                                 field("loop_", &SoundComponent::loop_));
//   };
//
// The member's type gives the kind, and with it the lenient reading rules of
// core/JsonRead.h: bool, int32_t, uint32_t, float, double, std::string, Vec4,
// Colour (member by member), and std::vector<std::string> (a list of texts).
// field<float>(...) keeps a member of another type (a double) as a float in
// the files. A third argument narrows what the list does with the field, e.g.
// kWrite | kCopy for one that is saved and copied but never read back.
//
// A tuning number is given a range with .within(low, high): a value of the
// wrong kind or outside the range is then refused with one line naming the
// file, its owner and the key (fieldcheck::ReadScope says which file and
// owner are being read), the member keeps its value, and the person's value
// is kept in the scope's refusals, for a file that is written back to keep.
// A field may also carry a range, fieldIn("fare", &Station::fare, 1, 99),
// and the kOptional use: what a strict reader (one that insists on every
// field being there, of its kind and in range, as the save's) accepts. The
// lenient readers here ignore those two (unless .within() gives the range to
// them as well). The bits from kFirstView up are the
// owner's own, naming which of the files and reports written from one list
// hold the field (see writeFieldsIn).
//
// A component with a kFields list gets read, write and copyTo made from it
// (ecs/Component.h). One that writes its own read, write or copyTo replaces
// that operation and calls readFields / writeFields / copyFields in it for
// the listed part. Members that are not listed are neither read, written nor
// copied.

#include <json/json.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/JsonRead.h"
#include "core/Vec4.h"

enum FieldUse : unsigned { kRead = 1, kWrite = 2, kCopy = 4, kEveryUse = kRead | kWrite | kCopy };
// A strict reader lets this field be missing (files written before it was
// kept lack it); the member then keeps its value.
inline constexpr unsigned kOptional = 8;
// The first bit a list's owner gives its own meaning (which views hold a field).
inline constexpr unsigned kFirstView = 1u << 8;
inline constexpr double kAnyNumber = std::numeric_limits<double>::infinity();

// The kinds a field may have: how a value of each is read and written.
namespace fieldkind {
inline bool read(const Json::Value& o, const char* key, bool& v) { return json::readBool(o, key, v); }
inline bool read(const Json::Value& o, const char* key, int32_t& v) { return json::readInt32(o, key, v); }
inline bool read(const Json::Value& o, const char* key, uint32_t& v) { return json::readUint32(o, key, v); }
inline bool read(const Json::Value& o, const char* key, float& v) { return json::readFloat(o, key, v); }
inline bool read(const Json::Value& o, const char* key, double& v) { return json::readDouble(o, key, v); }
inline bool read(const Json::Value& o, const char* key, std::string& v) { return json::readString(o, key, v); }
inline bool read(const Json::Value& o, const char* key, Vec4& v) { return json::readVec4(o, key, v); }
inline bool read(const Json::Value& o, const char* key, Colour& v) { return json::readColour(o, key, v); }
inline bool read(const Json::Value& o, const char* key, std::vector<std::string>& v) {
    return json::readTextList(o, key, v);
}

inline Json::Value value(bool v) { return Json::Value(v); }
inline Json::Value value(int32_t v) { return Json::Value(v); }
inline Json::Value value(uint32_t v) { return Json::Value(v); }
inline Json::Value value(float v) { return json::floatValue(v); }
inline Json::Value value(double v) { return Json::Value(v); }
inline Json::Value value(const std::string& v) { return Json::Value(v); }
inline Json::Value value(const Vec4& v) { return json::vec4Value(v); }
inline Json::Value value(const Colour& v) { return json::colourValue(v); }
inline Json::Value value(const std::vector<std::string>& v) { return json::textListValue(v); }
}  // namespace fieldkind

// What is said, and kept, of a field that was refused.
namespace fieldcheck {
struct Refusal {
    std::string component;  // as its "componentname" gives it
    std::string key;
    Json::Value value;  // what the file held
};

// While one lives (on this thread), refused fields are said naming `file`
// and `owner` (e.g. archetype "Shop1") and are gathered in `refusals`.
class ReadScope {
public:
    ReadScope(std::string file, std::string owner);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
    // The component whose fields are read next.
    void component(std::string name) { component_ = std::move(name); }

    std::vector<Refusal> refusals;

private:
    friend void refuse(const char*, const Json::Value&, double, double, const std::string&);
    std::string file_, owner_, component_;
    ReadScope* outer_;
};

// Names the component whose fields the innermost scope reads next.
void readingComponent(std::string name);

// One line: `key` holds `value`, no number from `low` to `high`; `kept` is used.
void refuse(const char* key, const Json::Value& value, double low, double high, const std::string& kept);
}  // namespace fieldcheck

// The member `member` of T under `key`, kept in files as a Stored; numbers
// outside [low, high] are refused when `ranged`.
template <class T, class M, class Stored>
struct Field {
    const char* key;
    M T::*member;
    unsigned use;
    // A number's range. The strict reader (the save's) holds every value to
    // it: whole numbers from low to high, other numbers strictly between. The
    // lenient readers (archetypes) refuse a value outside [low, high] only
    // when `ranged`, which within() sets and fieldIn() does not.
    double low = -kAnyNumber, high = kAnyNumber;
    bool ranged = false;

    constexpr Field within(double lowest, double highest) const {
        Field f = *this;
        f.low = lowest;
        f.high = highest;
        f.ranged = true;
        return f;
    }
};

template <class Stored = void, class T, class M>
constexpr auto field(const char* key, M T::*member, unsigned use = kEveryUse) {
    using S = std::conditional_t<std::is_void_v<Stored>, M, Stored>;
    static_assert(
        requires(const Json::Value& o, S& v) { fieldkind::read(o, "", v); },
        "field: the member's type is none of the kinds in core/FieldList.h");
    return Field<T, M, S>{key, member, use};
}

// The same, with the range a strict reader holds its value to.
template <class Stored = void, class T, class M>
constexpr auto fieldIn(const char* key, M T::*member, double low, double high, unsigned use = kEveryUse) {
    auto f = field<Stored>(key, member, use);
    f.low = low;
    f.high = high;
    return f;
}

template <class... F>
constexpr std::tuple<F...> fieldList(F... fields) {
    return {fields...};
}

template <class T>
concept HasFieldList = requires {
    T::kFields;
};

namespace fieldlist_detail {
constexpr bool sameKey(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

template <class List>
constexpr bool keysDistinct(const List& fields) {
    return std::apply(
        [](const auto&... f) {
            const std::array<const char*, sizeof...(f)> keys{f.key...};
            for (std::size_t i = 0; i < keys.size(); ++i)
                for (std::size_t j = i + 1; j < keys.size(); ++j)
                    if (sameKey(keys[i], keys[j])) return false;
            return true;
        },
        fields);
}

template <class T>
constexpr void check() {
    static_assert(keysDistinct(T::kFields), "kFields: two fields share a JSON key");
}

template <class S>
std::string shown(const S& v) {
    std::ostringstream text;
    text << v;
    return text.str();
}

template <class O, class T, class M, class S>
void read(O& object, const Json::Value& json, const Field<T, M, S>& f) {
    if (!(f.use & kRead)) return;
    M& m = object.*f.member;
    if constexpr (std::is_arithmetic_v<S> && !std::is_same_v<S, bool>) {
        if (f.ranged) {
            const Json::Value& v = json::member(json, f.key);
            if (v.isNull()) return;
            S stored = S(m);
            // A bound is compared as the member holds it: 0.01 kept as a
            // float lies just below the double 0.01, and must still be in.
            const double low = std::is_floating_point_v<S> ? double(S(f.low)) : f.low;
            const double high = std::is_floating_point_v<S> ? double(S(f.high)) : f.high;
            if (!fieldkind::read(json, f.key, stored) || !(double(stored) >= low && double(stored) <= high)) {
                fieldcheck::refuse(f.key, v, f.low, f.high, shown(S(m)));
                return;
            }
            m = M(stored);
            return;
        }
    }
    if constexpr (std::is_same_v<M, S>) {
        fieldkind::read(json, f.key, m);
    } else {
        S stored = S(m);
        if (fieldkind::read(json, f.key, stored)) m = M(stored);
    }
}

template <class O, class T, class M, class S>
void writeOne(const O& object, Json::Value& json, const Field<T, M, S>& f) {
    if constexpr (std::is_same_v<M, S>)
        json[f.key] = fieldkind::value(object.*f.member);
    else
        json[f.key] = fieldkind::value(S(object.*f.member));
}

template <class O, class T, class M, class S>
void write(const O& object, Json::Value& json, const Field<T, M, S>& f) {
    if (f.use & kWrite) writeOne(object, json, f);
}
}  // namespace fieldlist_detail

// Each listed member that `json` gives with the right kind; the others keep their values.
template <class T>
void readFields(T& object, const Json::Value& json) {
    fieldlist_detail::check<T>();
    std::apply([&](const auto&... f) { (fieldlist_detail::read(object, json, f), ...); }, T::kFields);
}

// Every listed member into the object `json`.
template <class T>
void writeFields(const T& object, Json::Value& json) {
    fieldlist_detail::check<T>();
    std::apply([&](const auto&... f) { (fieldlist_detail::write(object, json, f), ...); }, T::kFields);
}

// Every listed member into `other`.
template <class T>
void copyFields(const T& object, T& other) {
    fieldlist_detail::check<T>();
    std::apply([&](const auto&... f) { ((f.use & kCopy ? void(other.*f.member = object.*f.member) : void()), ...); },
               T::kFields);
}

// The members of `fields` that the view `view` (bits from kFirstView up)
// holds, into the object `json`.
template <class T, class Fields>
void writeFieldsIn(const T& object, Json::Value& json, const Fields& fields, unsigned view) {
    std::apply([&](const auto&... f) { ((f.use & view ? fieldlist_detail::writeOne(object, json, f) : void()), ...); },
               fields);
}
template <class T>
void writeFieldsIn(const T& object, Json::Value& json, unsigned view) {
    fieldlist_detail::check<T>();
    writeFieldsIn(object, json, T::kFields, view);
}
