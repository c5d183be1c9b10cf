/*
 * Converts between JSON values and the fields of scene objects, guided by the type information of
 * each field. Going in, ApplyFields finds each named field and ReadValue picks the reader for its
 * kind, which checks the value, writes it to the field's memory and reports trouble to the
 * LoadContext with a JSON pointer. References to nodes and components are only parsed then and
 * resolved in deferred steps, so the memory those write to must stay in place until they have run.
 * Going out, DumpNode, DumpFields and DumpValue walk the same type information and build JSON from
 * it.
 */
#include "platform/scene/FieldCodec.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/core/Assert.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/World.h"
#include "platform/scene/FieldReferences.h"
#include "platform/scene/Resources.h"

namespace eng {
namespace {

using json = nlohmann::json;

// Words the "expected" part of a wrong-kind message. Kinds with a JSON shape of their own have it
// spelled out, and the rest fall back on the type's description.
std::string Expected(const ValueType& t) {
    switch (t.kind) {
    case FieldKind::Enum:
        return t.Describe() + " (a name or a number)";
    case FieldKind::Vec2:
        return "vector2 [x, y]";
    case FieldKind::Vec3:
        return "vector3 [x, y, z]";
    case FieldKind::Color:
        return "colour [r, g, b, a] or \"#rrggbb\"";
    case FieldKind::Sprite:
        return "sprite (an asset path)";
    case FieldKind::Node:
        return "node reference {\"node\": path}";
    case FieldKind::Component:
        return "reference to " + t.Describe() + " {\"node\": path, \"component\": type}";
    case FieldKind::Event:
        return "event (a list of bindings)";
    case FieldKind::LocalizedString:
        return "localised string (a term)";
    default:
        return t.Describe();
    }
}

// The JSON parser keeps non-negative whole numbers as unsigned and negative ones as signed, so
// each has its branch. `lo` must not be above zero nor `hi` below it, as the unsigned branch
// compares with `hi` alone. For an int, 3000000000 is above 2147483647 and is reported as out of
// range, while 3.0 is a float in JSON and goes to WrongKind. `out` is written only on success.
bool ReadInteger(const json& v, int64_t lo, int64_t hi, int64_t& out, const std::string& ptr,
                 LoadContext& ctx, const std::string& expected) {
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        // Compared before the cast to signed: 9223372036854775808 cast first would turn negative
        // and pass as an int64.
        if (u > uint64_t(hi)) {
            ctx.Error(ptr, "value " + v.dump() + " is out of range for " + expected);
            return false;
        }
        out = int64_t(u);
        return true;
    }
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < lo || i > hi) {
            ctx.Error(ptr, "value " + v.dump() + " is out of range for " + expected);
            return false;
        }
        out = i;
        return true;
    }
    return ctx.WrongKind(ptr, expected, v);
}

// Whole numbers are taken too, so 3 reads as 3.0. The range is checked while the value is still a
// double, because converting one beyond the float range is undefined; 1e39 is reported and leaves
// `out` alone.
bool ReadFloat(const json& v, float& out, const std::string& ptr, LoadContext& ctx,
               const std::string& expected) {
    if (!v.is_number())
        return ctx.WrongKind(ptr, expected, v);
    double d = v.get<double>();
    if (d > FLT_MAX || d < -FLT_MAX) {
        ctx.Error(ptr, "value " + v.dump() + " is out of range for float");
        return false;
    }
    out = float(d);
    return true;
}

// An array of `minCount`..`maxCount` numbers.
bool ReadFloats(const json& v, size_t minCount, size_t maxCount, float* out, const std::string& ptr,
                LoadContext& ctx, const std::string& expected) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount)
        return ctx.WrongKind(ptr, expected, v);
    bool ok = true;
    // ReadFloat stands before `&& ok` so that it runs for every element and each bad number gets
    // its own error; the other way round the first failure would silence the rest. Elements the
    // array leaves out keep what the caller put in `out`, which needs room for `maxCount` floats.
    for (size_t i = 0; i < v.size(); ++i)
        ok = ReadFloat(v[i], out[i], PointerJoin(ptr, i), ctx, "a number") && ok;
    return ok;
}

// Takes six or eight hex digits after the '#', each pair divided by 255. "#ff8000" has the pairs
// 255, 128 and 0, which give 1, about 0.502 and 0, and the fourth value keeps its starting 1.
// `out` is untouched on failure.
bool ReadHexColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        char pair[3] = {text[i], text[i + 1], 0};
        // strtol alone would accept a sign or a leading space, as in "+f", so both characters are
        // checked first.
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
            !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        c[k] = float(std::strtol(pair, nullptr, 16)) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// A sprite is given as null, as a path, or as an object with a path and settings of its own. A
// path puts the loaded sprite itself in `out`, while an object puts a changed copy there, so that
// the sprite LoadSprite returned is not altered.
bool ReadSprite(const json& v, SpriteRef& out, const std::string& ptr, LoadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return true;
    }
    const json* pathValue = &v;
    if (v.is_object()) {
        auto it = v.find("path");
        if (it == v.end()) {
            ctx.Error(ptr, "a sprite object needs \"path\"");
            return false;
        }
        pathValue = &*it;
    }
    if (!pathValue->is_string())
        return ctx.WrongKind(v.is_object() ? PointerJoin(ptr, "path") : ptr, "sprite (an asset path)",
                             *pathValue);
    auto loaded = Resources::LoadSprite(pathValue->get<std::string>());
    // A failed load does not end the reading of an object: its other keys are still checked, so
    // their errors come out in the same run, but `out` then stays as it was. For a plain path
    // `out` takes whatever the load returned.
    bool ok = loaded.Ok();
    if (!ok)
        ctx.Error(ptr, loaded.errors.front().message);
    if (!v.is_object()) {
        out = loaded.value;
        return ok;
    }
    // Pivot, scale or region differ from the picture's defaults: a sprite of its own on the same texture.
    Sprite variant = loaded.value ? *loaded.value : Sprite{};
    for (auto& [key, value] : v.items()) {
        std::string p = PointerJoin(ptr, key);
        if (key == "path")
            continue;
        if (key == "pivot") {
            float f[2] = {0, 0};
            if (ReadFloats(value, 2, 2, f, p, ctx, "pivot [x, y]"))
                variant.pivot = {f[0], f[1]};
            else
                ok = false;
        } else if (key == "pixelsPerUnit") {
            float f = 0;
            if (!ReadFloat(value, f, p, ctx, "float"))
                ok = false;
            else if (f <= 0)
                ok = false, ctx.Error(p, "pixelsPerUnit must be above 0, found " + value.dump());
            else
                variant.pixelsPerUnit = f;
        } else if (key == "rect") {
            float f[4] = {0, 0, 0, 0};
            if (ReadFloats(value, 4, 4, f, p, ctx, "rect [x, y, width, height]"))
                variant.rect = {f[0], f[1], f[2], f[3]};
            else
                ok = false;
        } else {
            ctx.Error(p, "unknown key '" + key + "' in a sprite (use path, pivot, pixelsPerUnit, rect)");
            ok = false;
        }
    }
    if (ok)
        out = std::make_shared<Sprite>(variant);
    return ok;
}

// A binding's argument, checked against the method's argument kind.
bool ReadArg(const MethodInfo& m, const TypeInfo& type, const json* a, const std::string& ptr,
             LoadContext& ctx, MethodArg& out, FieldReferences::Target& ref, bool& hasRef) {
    std::string who = type.Name() + "." + m.name;
    // A missing argument and an explicit null count the same for methods that take nothing, a node
    // or a component. For the value kinds further down only a missing one is caught by `!a`; a
    // null goes on to the check for that kind, which reports it as the wrong kind.
    bool given = a && !a->is_null();
    switch (m.argKind) {
    case ArgKind::None:
        if (given) {
            ctx.Error(ptr, who + " takes no argument, found " + FieldCodec::Describe(*a));
            return false;
        }
        out = MethodArg::None();
        return true;
    case ArgKind::Node:
    case ArgKind::Component: {
        // An object argument is not looked up here: `out` stays None, and `ref` with `hasRef`
        // tells ReadBinding to resolve it in its deferred step. With nothing given it simply
        // remains None.
        out = MethodArg::None();
        if (!given)
            return true;
        bool isComponent = m.argKind == ArgKind::Component;
        std::string expected =
            isComponent ? "reference to " + (m.argType ? m.argType->Name() : std::string("a component"))
                        : std::string("node reference {\"node\": path}");
        if (!FieldReferences::Parse(*a, ptr, ctx, isComponent, expected, ref))
            return false;
        hasRef = true;
        return true;
    }
    default:
        break;
    }
    // Indexed by the number of the ArgKind, so Int, Float, Bool and Text must have the values 1 to
    // 4 there. None, Node and Component have already returned by now.
    static const char* names[] = {"", "an int", "a float", "a bool", "a text"};
    const char* name = names[int(m.argKind)];
    if (!a) {
        ctx.Error(ptr, who + " needs " + name + " argument (\"arg\")");
        return false;
    }
    switch (m.argKind) {
    case ArgKind::Int: {
        int64_t v = 0;
        if (!ReadInteger(*a, INT32_MIN, INT32_MAX, v, ptr, ctx, "int argument of " + who))
            return false;
        out = MethodArg::Int(int32_t(v));
        return true;
    }
    case ArgKind::Float: {
        float v = 0;
        if (!ReadFloat(*a, v, ptr, ctx, "float argument of " + who))
            return false;
        out = MethodArg::Float(v);
        return true;
    }
    case ArgKind::Bool:
        if (!a->is_boolean())
            return ctx.WrongKind(ptr, "bool argument of " + who, *a);
        out = MethodArg::Bool(a->get<bool>());
        return true;
    case ArgKind::Text:
        if (!a->is_string())
            return ctx.WrongKind(ptr, "text argument of " + who, *a);
        out = MethodArg::Text(a->get<std::string>());
        return true;
    default:
        return false;
    }
}

// Checks a binding in stages: its keys, then the component type, then the method on that type,
// then the argument against that method. Each stage needs the result of the one before, so a
// failure ends the reading, but within the first stage unknown, missing and mistyped keys are all
// reported together. The target node is looked up in the deferred step.
bool ReadBinding(const json& b, SceneEvent::Binding& out, const std::string& ptr, LoadContext& ctx) {
    if (!b.is_object())
        return ctx.WrongKind(ptr, "binding {\"target\", \"component\", \"method\", \"arg\"}", b);
    bool ok = true;
    std::string texts[3];
    const char* keys[3] = {"target", "component", "method"};
    for (auto& [key, value] : b.items())
        if (key != "target" && key != "component" && key != "method" && key != "arg") {
            ctx.Error(PointerJoin(ptr, key),
                      "unknown key '" + key + "' in a binding (use target, component, method, arg)");
            ok = false;
        }
    for (int i = 0; i < 3; ++i) {
        auto it = b.find(keys[i]);
        if (it == b.end()) {
            ctx.Error(ptr, std::string("a binding needs \"") + keys[i] + "\"");
            ok = false;
        } else if (!it->is_string()) {
            ok = ctx.WrongKind(PointerJoin(ptr, keys[i]), "text", *it);
        } else {
            texts[i] = it->get<std::string>();
        }
    }
    if (!ok)
        return false;
    const TypeInfo* type = FieldReferences::ComponentType(texts[1], PointerJoin(ptr, "component"), ctx);
    if (!type)
        return false;
    const MethodInfo* m = type->FindMethod(texts[2]);
    if (!m) {
        ctx.Error(PointerJoin(ptr, "method"), type->Name() + " has no method '" + texts[2] + "'");
        return false;
    }
    auto argIt = b.find("arg");
    FieldReferences::Target argRef;
    bool hasArgRef = false;
    // Without an "arg" key there is nothing of its own to point to, so an error about the missing
    // argument points to the binding.
    if (!ReadArg(*m, *type, argIt == b.end() ? nullptr : &*argIt,
                 argIt == b.end() ? ptr : PointerJoin(ptr, "arg"), ctx, out.arg, argRef, hasArgRef))
        return false;
    out.method = texts[2];
    // The deferred step can run after this function has returned, so it captures copies of these
    // locals. `out` and `ctx` are captured by reference and must still exist then.
    std::string target = texts[0];
    std::string argPtr = PointerJoin(ptr, "arg");
    ArgKind argKind = m->argKind;
    const TypeInfo* argType = m->argType;
    // `out` is an element of a bindings list that is sized before any binding is read.
    ctx.Defer([&out, &ctx, target, type, ptr, argRef, hasArgRef, argPtr, argKind, argType] {
        std::string why;
        SceneNode* node = ctx.FindNode(target, why);
        std::string tp = PointerJoin(ptr, "target");
        if (!node)
            ctx.Error(tp, "broken reference: node '" + target + "' not found (" + why + ")");
        else if (Component* c = node->GetComponent(*type))
            out.target = Ref<Object>(c);
        else
            ctx.Error(tp, "broken reference: node '" + target + "' has no " + type->Name() + " component");
        // Reached even when the target was not found, so a broken target and a broken argument of
        // one binding are both reported.
        if (!hasArgRef)
            return;
        bool ok = false;
        bool isComponent = argKind == ArgKind::Component;
        // A method that names no component type for its argument passes Component itself as the
        // wanted type; a node argument passes null.
        const TypeInfo* want = isComponent ? (argType ? argType : &Component::StaticType()) : nullptr;
        Object* o = FieldReferences::Resolve(argRef, isComponent, want, argPtr, ctx, ok);
        if (ok)
            out.arg = MethodArg::ObjectRef(o, argKind);
    });
    return true;
}

// Writes the path alone when the pivot is the middle, pixelsPerUnit is 100 and the rect covers the
// whole texture. For a 64 by 32 texture, the rect 0, 0, 64, 32 allows the short form, while 0, 0,
// 32, 32 needs the object form. ReadSprite takes both, and also the null written for no sprite.
json DumpSprite(const SpriteRef& s) {
    if (!s)
        return nullptr;
    // Without a texture there is no size to compare with, so the rect is set against itself and
    // does not force the long form.
    Rect whole = s->texture ? Rect{0, 0, float(s->texture->width), float(s->texture->height)} : s->rect;
    if (s->pivot == Vec2{0.5f, 0.5f} && s->pixelsPerUnit == 100 && s->rect == whole)
        return s->path;
    return {{"path", s->path},
            {"pivot", {s->pivot.x, s->pivot.y}},
            {"pixelsPerUnit", s->pixelsPerUnit},
            {"rect", {s->rect.x, s->rect.y, s->rect.width, s->rect.height}}};
}

// The kind of the argument is not written: on reading, ReadArg takes it from the method's own
// description.
json DumpArg(const MethodArg& a) {
    switch (a.kind) {
    case ArgKind::Int:
        return a.intValue;
    case ArgKind::Float:
        return a.floatValue;
    case ArgKind::Bool:
        return a.boolValue;
    case ArgKind::Text:
        return a.text;
    case ArgKind::Node:
    case ArgKind::Component:
        return FieldReferences::Dump(a.object.Get());
    default:
        return nullptr;
    }
}

// One reader per field kind: (type, slot, JSON value, pointer, context), false when reported as wrong.

bool ReadInt32Value(const ValueType&, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    // ReadInteger works in 64 bits; these limits are what makes the narrowing cast below keep the
    // value.
    int64_t x = 0;
    if (!ReadInteger(v, INT32_MIN, INT32_MAX, x, ptr, ctx, "int"))
        return false;
    *static_cast<int32_t*>(slot) = int32_t(x);
    return true;
}

// Takes a name, looked up in the registered enum, or a whole number, which is stored without
// checking that a name exists for it. A number therefore works for an enum that is not registered,
// while a name does not.
bool ReadEnumValue(const ValueType& t, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    int32_t value = 0;
    const EnumInfo* e = t.Enum();
    if (v.is_string()) {
        std::string name = v.get<std::string>();
        const int32_t* found = e ? e->ValueOf(name) : nullptr;
        // `found` is null in this case too, so the missing registration is tested first; the next
        // branch reads `e`.
        if (!e) {
            ctx.Error(ptr, "enum '" + name + "' cannot be read by name: the enum type is not registered");
            return false;
        }
        if (!found) {
            std::string names;
            for (auto& [n, val] : e->values)
                names += (names.empty() ? "" : ", ") + n;
            ctx.Error(ptr, "unknown value '" + name + "' of enum " + e->name + " (one of: " + names + ")");
            return false;
        }
        value = *found;
    } else {
        int64_t x = 0;
        // Tested before ReadInteger so that a wrong kind, such as 1.5, is reported with the fuller
        // wording from Expected. ReadInteger then has only the range left to check.
        if (!v.is_number_integer())
            return ctx.WrongKind(ptr, Expected(t), v);
        if (!ReadInteger(v, INT32_MIN, INT32_MAX, x, ptr, ctx, t.Describe()))
            return false;
        value = int32_t(x);
    }
    std::memcpy(slot, &value, sizeof value); // an enumeration stored as 32 bits
    return true;
}

// Whole numbers are accepted too; beyond 2^53 they may be rounded to the nearest double.
bool ReadDoubleValue(const ValueType&, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    if (!v.is_number())
        return ctx.WrongKind(ptr, "double", v);
    *static_cast<double*>(slot) = v.get<double>();
    return true;
}

bool ReadBoolValue(const ValueType&, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    if (!v.is_boolean())
        return ctx.WrongKind(ptr, "bool", v);
    *static_cast<bool*>(slot) = v.get<bool>();
    return true;
}

// The limits are those of the type, so the range error is for numbers above 9223372036854775807
// that the parser still holds as unsigned. Those too large even for that are floats to the parser
// and end as the wrong kind.
bool ReadInt64Value(const ValueType&, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    int64_t x = 0;
    if (!ReadInteger(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), x, ptr, ctx,
                     "int64"))
        return false;
    *static_cast<int64_t*>(slot) = x;
    return true;
}

bool ReadTextValue(const ValueType&, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    if (!v.is_string())
        return ctx.WrongKind(ptr, "text", v);
    *static_cast<std::string*>(slot) = v.get<std::string>();
    return true;
}

// Replaces the term and leaves the rest of the LocalizedString as it is.
bool ReadTermValue(const ValueType& t, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    if (!v.is_string())
        return ctx.WrongKind(ptr, Expected(t), v);
    static_cast<LocalizedString*>(slot)->term = v.get<std::string>();
    return true;
}

// The numbers go into a local array first, so a bad one leaves the field as it was. The
// three-number and colour readers work the same way.
bool ReadVec2Value(const ValueType& t, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    float f[2] = {0, 0};
    if (!ReadFloats(v, 2, 2, f, ptr, ctx, Expected(t)))
        return false;
    *static_cast<Vec2*>(slot) = {f[0], f[1]};
    return true;
}

// Two numbers are enough: [4, 5] gives 4, 5, 0, because the third keeps its starting zero.
bool ReadVec3Value(const ValueType& t, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    float f[3] = {0, 0, 0};
    if (!ReadFloats(v, 2, 3, f, ptr, ctx, Expected(t)))
        return false;
    *static_cast<Vec3*>(slot) = {f[0], f[1], f[2]};
    return true;
}

// Numbers in an array are stored as they are, neither divided by 255 nor limited to the range 0 to
// 1. Three are enough: [1, 0, 0] gets its alpha of 1 from the starting values, and so equals
// "#ff0000".
bool ReadColorValue(const ValueType& t, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    Color c;
    if (v.is_string()) {
        if (!ReadHexColor(v.get<std::string>(), c)) {
            ctx.Error(ptr, "invalid colour " + v.dump() + ": use \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
            return false;
        }
    } else {
        float f[4] = {1, 1, 1, 1};
        if (!ReadFloats(v, 3, 4, f, ptr, ctx, Expected(t)))
            return false;
        c = {f[0], f[1], f[2], f[3]};
    }
    *static_cast<Color*>(slot) = c;
    return true;
}

// Null clears the reference at once. For anything else just the form is checked here, and the
// deferred step sets the slot if the object is found; if not, the slot keeps its value. `slot`,
// `t` and `ctx` are held by address until then, so none of them may move or go away before it
// runs.
bool ReadRefValue(const ValueType& t, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    if (v.is_null()) {
        t.setRef(slot, nullptr);
        return true;
    }
    bool isComponent = t.kind == FieldKind::Component;
    FieldReferences::Target want;
    if (!FieldReferences::Parse(v, ptr, ctx, isComponent, Expected(t), want))
        return false;
    const ValueType* type = &t;
    ctx.Defer([type, slot, want, ptr, isComponent, &ctx] {
        bool ok = false;
        Object* o = FieldReferences::Resolve(want, isComponent, type->refType, ptr, ctx, ok);
        if (ok)
            type->setRef(slot, o);
    });
    return true;
}

// Null means an empty array, while a value of another kind is reported and leaves the old contents
// alone. Nested arrays come through here again by way of ReadValue, each sized before its own
// elements are read.
bool ReadArrayValue(const ValueType& t, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    if (v.is_null()) {
        t.arrayResize(slot, 0);
        return true;
    }
    if (!v.is_array())
        return ctx.WrongKind(ptr, Expected(t), v);
    // Sized once, so the deferred references keep valid element addresses.
    t.arrayResize(slot, 0);
    // Growing from zero keeps the new elements from starting with what the array held before.
    t.arrayResize(slot, v.size());
    bool ok = true;
    // Every element is read whatever became of those before it, so the good ones are stored and
    // each bad one is reported at its own index.
    for (size_t i = 0; i < v.size(); ++i)
        ok = FieldCodec::ReadValue(*t.element, t.arrayAt(slot, i), v[i], PointerJoin(ptr, i), ctx) && ok;
    return ok;
}

// The old bindings are dropped before the value is looked at, so a null, but also a value of the
// wrong kind, leaves the event empty.
bool ReadEventValue(const ValueType& t, void* slot, const json& v, const std::string& ptr, LoadContext& ctx) {
    auto& event = *static_cast<SceneEvent*>(slot);
    event.bindings.clear();
    if (v.is_null())
        return true;
    if (!v.is_array())
        return ctx.WrongKind(ptr, Expected(t), v);
    // A binding that fails keeps its element: taking it out would move others whose deferred steps
    // hold their address.
    event.bindings.resize(v.size());
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i)
        ok = ReadBinding(v[i], event.bindings[i], PointerJoin(ptr, i), ctx) && ok;
    return ok;
}

} // namespace

// Goes through the JSON rather than the type's fields, so a field the JSON does not mention keeps
// its value. A bad entry is reported and passed over, and the remaining ones still apply. Null
// means there is nothing to set.
void FieldCodec::ApplyFields(const TypeInfo& type, Object& object, const json& fields,
                             const std::string& pointer, LoadContext& ctx) {
    // The field addresses below are worked out from `type`, which makes sense only for an object
    // that is of that type.
    ENG_ASSERT(object.IsA(type), "fields applied to an object of another type");
    if (fields.is_null())
        return;
    if (!fields.is_object()) {
        ctx.WrongKind(pointer, "an object of field values", fields);
        return;
    }
    for (auto& [name, value] : fields.items()) {
        std::string p = PointerJoin(pointer, name);
        const FieldInfo* f = type.FindField(name);
        if (!f) {
            // Lists just the fields that content may set, so the message does not suggest a name
            // the next check would refuse.
            std::string known;
            for (const FieldInfo* k : type.AllFields())
                if (!k->nonSerialized)
                    known += (known.empty() ? "" : ", ") + k->name;
            ctx.Error(p, "unknown field '" + name + "' on " + type.Name() +
                             " (its fields: " + (known.empty() ? "none" : known) + ")");
            continue;
        }
        if (f->nonSerialized) {
            ctx.Error(p, "field '" + name + "' of " + type.Name() +
                             " is not stored in content (it is set at run time)");
            continue;
        }
        // Whatever a value does to the conversions, it ends as an error naming the file and the field.
        try {
            ReadValue(*f->type, f->Address(object), value, p, ctx);
        } catch (const std::exception& e) {
            ctx.Error(p, std::string("cannot read the value: ") + e.what());
        }
    }
}

// The readers cast `slot` without a check, so it must point to memory of the type that `t`
// describes; ApplyFields takes both from the same FieldInfo, and ReadArrayValue pairs each
// element's address with the element type.
bool FieldCodec::ReadValue(const ValueType& t, void* slot, const json& v, const std::string& ptr,
                           LoadContext& ctx) {
    switch (t.kind) {
    case FieldKind::Int32:
        return ReadInt32Value(t, slot, v, ptr, ctx);
    case FieldKind::Enum:
        return ReadEnumValue(t, slot, v, ptr, ctx);
    case FieldKind::Float:
        return ReadFloat(v, *static_cast<float*>(slot), ptr, ctx, "float");
    case FieldKind::Double:
        return ReadDoubleValue(t, slot, v, ptr, ctx);
    case FieldKind::Bool:
        return ReadBoolValue(t, slot, v, ptr, ctx);
    case FieldKind::Int64:
        return ReadInt64Value(t, slot, v, ptr, ctx);
    case FieldKind::Text:
        return ReadTextValue(t, slot, v, ptr, ctx);
    case FieldKind::LocalizedString:
        return ReadTermValue(t, slot, v, ptr, ctx);
    case FieldKind::Vec2:
        return ReadVec2Value(t, slot, v, ptr, ctx);
    case FieldKind::Vec3:
        return ReadVec3Value(t, slot, v, ptr, ctx);
    case FieldKind::Color:
        return ReadColorValue(t, slot, v, ptr, ctx);
    case FieldKind::Sprite:
        return ReadSprite(v, *static_cast<SpriteRef*>(slot), ptr, ctx);
    case FieldKind::Node:
    case FieldKind::Component:
        return ReadRefValue(t, slot, v, ptr, ctx);
    case FieldKind::Array:
        return ReadArrayValue(t, slot, v, ptr, ctx);
    case FieldKind::Event:
        return ReadEventValue(t, slot, v, ptr, ctx);
    case FieldKind::Other:
        break;
    }
    ctx.Error(ptr, "a field of this kind cannot be set from content");
    return false;
}

// The counterpart of ReadValue, with the same demand on `slot`. It has no context to report to, so
// a kind it cannot write becomes null.
json FieldCodec::DumpValue(const ValueType& t, const void* slot) {
    switch (t.kind) {
    case FieldKind::Int32:
        return *static_cast<const int32_t*>(slot);
    case FieldKind::Enum: {
        int32_t value = 0;
        std::memcpy(&value, slot, sizeof value);
        const EnumInfo* e = t.Enum();
        // A value without a name, or of an enum that is not registered, is written as its number,
        // which ReadEnumValue takes back.
        const std::string* name = e ? e->NameOf(value) : nullptr;
        return name ? json(*name) : json(value);
    }
    case FieldKind::Float:
        return *static_cast<const float*>(slot);
    case FieldKind::Double:
        return *static_cast<const double*>(slot);
    case FieldKind::Bool:
        return *static_cast<const bool*>(slot);
    case FieldKind::Int64:
        return *static_cast<const int64_t*>(slot);
    case FieldKind::Text:
        return *static_cast<const std::string*>(slot);
    case FieldKind::LocalizedString:
        return static_cast<const LocalizedString*>(slot)->term;
    case FieldKind::Vec2: {
        auto& v = *static_cast<const Vec2*>(slot);
        return {v.x, v.y};
    }
    case FieldKind::Vec3: {
        auto& v = *static_cast<const Vec3*>(slot);
        return {v.x, v.y, v.z};
    }
    case FieldKind::Color: {
        auto& c = *static_cast<const Color*>(slot);
        // Writes four numbers whatever form the colour was read from: "#ff0000" comes out as 1, 0,
        // 0, 1.
        return {c.r, c.g, c.b, c.a};
    }
    case FieldKind::Sprite:
        return DumpSprite(*static_cast<const SpriteRef*>(slot));
    case FieldKind::Node:
    case FieldKind::Component:
        return FieldReferences::Dump(t.getRef(slot));
    case FieldKind::Array: {
        json out = json::array();
        size_t n = t.arraySize(slot);
        // arrayAt wants a pointer that is not const, hence the cast; the element is only read
        // here.
        for (size_t i = 0; i < n; ++i)
            out.push_back(DumpValue(*t.element, t.arrayAt(const_cast<void*>(slot), i)));
        return out;
    }
    case FieldKind::Event: {
        json out = json::array();
        for (auto& b : static_cast<const SceneEvent*>(slot)->bindings) {
            // The target is held as an Object. If it is empty or no component, the cast gives
            // null, and both target and component are written as null.
            auto* c = dynamic_cast<Component*>(b.target.Get());
            json binding = {{"target", c && c->Node() ? json(c->Node()->Path()) : json(nullptr)},
                            {"component", c ? json(c->TypeName()) : json(nullptr)},
                            {"method", b.method}};
            // The key is left out when there is no argument, which ReadArg accepts for a method
            // that takes none.
            if (b.arg.kind != ArgKind::None)
                binding["arg"] = DumpArg(b.arg);
            out.push_back(std::move(binding));
        }
        return out;
    }
    case FieldKind::Other:
        break;
    }
    return nullptr;
}

// Content mode leaves out what reading would refuse: fields marked as not serialized, and kinds
// that cannot be set from content. The other mode keeps both, with the latter written as null by
// DumpValue.
json FieldCodec::DumpFields(const Object& object, DumpMode mode) {
    json out = json::object();
    for (const FieldInfo* f : object.GetTypeInfo().AllFields()) {
        if (mode == DumpMode::Content && (f->nonSerialized || f->Kind() == FieldKind::Other))
            continue;
        out[f->name] = DumpValue(*f->type, f->Address(object));
    }
    return out;
}

// Writes the node's local position, rotation and scale, then its components in their order, and
// calls itself for the children, so the JSON nests as the scene does. The mode is passed down
// unchanged to components and children.
json FieldCodec::DumpNode(const SceneNode& node, DumpMode mode) {
    Vec3 p = node.GetLocalPosition(), s = node.GetLocalScale();
    json out = {
        {"name", node.GetName()},      {"active", node.IsActiveSelf()},       {"tag", node.GetTag()},
        {"position", {p.x, p.y, p.z}}, {"rotation", node.GetLocalRotation()}, {"scale", {s.x, s.y, s.z}}};
    json components = json::array();
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        const Component* c = node.GetComponentAt(i);
        components.push_back({{"type", c->TypeName()}, {"fields", DumpFields(*c, mode)}});
    }
    out["components"] = std::move(components);
    if (mode == DumpMode::AllFields) {
        // What the running game makes of the node, for whoever reads the tree dump.
        Vec3 w = node.GetPosition();
        out["activeInHierarchy"] = node.IsActiveInHierarchy();
        out["worldPosition"] = {w.x, w.y, w.z};
    }
    json children = json::array();
    for (auto& child : node.Children())
        children.push_back(DumpNode(*child, mode));
    out["children"] = std::move(children);
    return out;
}

// Says what was found, for error messages. Arrays are given by their length and objects by kind
// alone, and long text is cut, so a big value in a file does not flood the message.
std::string FieldCodec::Describe(const json& v) {
    switch (v.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return std::string("bool ") + (v.get<bool>() ? "true" : "false");
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return "int " + v.dump();
    case json::value_t::number_float:
        return "float " + v.dump();
    case json::value_t::string: {
        std::string s = v.get<std::string>();
        // Sizes here are bytes, not letters. Cutting at 37 or before leaves room for the three
        // dots within 40.
        if (s.size() > 40) {
            // Cut between letters, never inside one: a cut UTF-8 letter cannot be shown.
            size_t cut = 37;
            // In UTF-8 the bytes after a letter's first have 10 as their top bits. With a
            // three-byte letter at bytes 36 to 38, byte 37 is such a byte, so `cut` steps back to
            // 36, the letter's first byte, and bytes 0 to 35 are kept.
            while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
                --cut;
            s = s.substr(0, cut) + "...";
        }
        // Dumping adds the quotes and escapes. With `replace`, bytes that are not valid UTF-8 come
        // out as a replacement character, where the default handler would throw while an error is
        // being worded.
        return "text " + json(s).dump(-1, ' ', false, json::error_handler_t::replace);
    }
    case json::value_t::array:
        return v.empty() ? "an empty array" : "array of " + std::to_string(v.size());
    case json::value_t::object:
        return "object";
    default:
        return "a value";
    }
}

} // namespace eng
