/*
 * Turns the JSON form of a node or component reference into an object pointer and back. Parse
 * checks the shape and fills a Target without looking up a node, so it can run while the tree is
 * still being built. Resolve takes that Target later and searches the context's own scope or a
 * template from TemplateLibrary. Problems are reported to the LoadContext under a JSON pointer, so
 * callers need only the result to know whether to go on. Dump writes the node or template form,
 * depending on where the object's root lives.
 */
#include "platform/scene/FieldReferences.h"

#include "platform/core/World.h"
#include "platform/scene/TemplateLibrary.h"

namespace eng {

using json = nlohmann::json;

const TypeInfo* FieldReferences::ComponentType(const std::string& name, const std::string& ptr,
                                               LoadContext& ctx) {
    const TypeInfo* t = ClassRegistry::Find(name);
    if (!t) {
        ctx.Error(ptr, "unknown component type '" + name + "'");
        return nullptr;
    }
    if (!t->IsComponent()) {
        ctx.Error(ptr, "'" + name + "' is not a component type");
        return nullptr;
    }
    return t;
}

// A bad key does not stop the loop, so one pass reports the problems of all keys, and the checks
// on how keys combine run only when each key was fine by itself. On false, `out` may be partly
// filled and must not be used.
bool FieldReferences::Parse(const json& v, const std::string& ptr, LoadContext& ctx, bool allowComponent,
                            const std::string& expected, Target& out) {
    if (!v.is_object())
        return ctx.WrongKind(ptr, expected, v);
    bool ok = true, hasNode = false;
    for (auto& [key, value] : v.items()) {
        std::string p = PointerJoin(ptr, key);
        if (key != "node" && key != "template" && key != "path" && key != "component") {
            ctx.Error(p, "unknown key '" + key + "' in a reference (use node, template, path, component)");
            ok = false;
            continue;
        }
        if (!value.is_string()) {
            ok = ctx.WrongKind(p, "text", value);
            continue;
        }
        std::string text = value.get<std::string>();
        if (key == "node")
            hasNode = true, out.node = text;
        else if (key == "template")
            out.isTemplate = true, out.templatePath = text;
        else if (key == "path")
            out.hasInner = true, out.inner = text;
        else if (!allowComponent) {
            ctx.Error(p, "a node reference takes no \"component\"");
            ok = false;
        } else if (!(out.componentType = ComponentType(text, p, ctx))) {
            ok = false;
        }
    }
    if (!ok)
        return false;
    // Equal flags mean both or neither: {"component": "X"} alone gives false == false, and giving
    // "node" with "template" gives true == true. The flags record that a key was present, so an
    // empty text still counts as given.
    if (hasNode == out.isTemplate) {
        ctx.Error(ptr, hasNode ? "a reference takes \"node\" or \"template\", not both"
                               : "a reference needs \"node\" (a path in this file) or \"template\"");
        return false;
    }
    if (out.hasInner && !out.isTemplate) {
        ctx.Error(PointerJoin(ptr, "path"), "\"path\" is only used with \"template\"");
        return false;
    }
    return true;
}

// `ok` starts false and turns true just before the two successful returns, so an early exit counts
// as a failure. With `wantComponent` set, either the target's own component type or `refType` must
// be non-null, since one of them is dereferenced.
Object* FieldReferences::Resolve(const Target& want, bool wantComponent, const TypeInfo* refType,
                                 const std::string& ptr, LoadContext& ctx, bool& ok) {
    ok = false;
    SceneNode* node = nullptr;
    std::string why, shown;
    if (want.isTemplate) {
        std::string path = ContentFile::Normalize(want.templatePath);
        if (path.empty()) {
            ctx.Error(ptr,
                      "template path '" + want.templatePath + "' is not a path inside the content folder");
            return nullptr;
        }
        auto t = TemplateLibrary::Get(path, ctx.Prefetched());
        if (!t.Ok()) {
            if (t.missing) {
                ctx.Error(ptr, "template '" + path + "' does not exist");
            } else {
                ctx.Error(ptr, "template '" + path + "' failed to load (its errors follow)");
                // The template's own errors are added beside the one for this reference, so the
                // report shows both where the template is used and what is wrong inside it.
                ctx.AddErrors(t.errors);
            }
            return nullptr;
        }
        shown = "template '" + path + "'";
        node = t.root.Get();
        if (node && want.hasInner) {
            shown += " node '" + want.inner + "'";
            node = LoadContext::FindBelow(*node, want.inner, why);
            if (!node) {
                ctx.Error(ptr, "broken reference: " + shown + " not found (" + why + ")");
                return nullptr;
            }
        }
    } else {
        shown = "node '" + want.node + "'";
        node = ctx.FindNode(want.node, why);
        if (!node) {
            ctx.Error(ptr, "broken reference: " + shown + " not found (" + why + ")");
            return nullptr;
        }
    }
    if (!node)
        return nullptr;
    if (!wantComponent) {
        ok = true;
        return node;
    }
    // A component type named in the content wins over the field's type, which lets a reference
    // pick one particular component on the node.
    const TypeInfo* type = want.componentType ? want.componentType : refType;
    Component* c = node->GetComponent(*type);
    if (!c) {
        ctx.Error(ptr, "broken reference: " + shown + " has no " + type->Name() + " component");
        return nullptr;
    }
    // The lookup may have used the type named in the content, so the result is still checked
    // against what the field can hold. A null `refType` accepts whatever component was found.
    if (refType && !c->IsA(*refType)) {
        ctx.Error(ptr,
                  "wrong kind: expected a " + refType->Name() + ", found " + c->TypeName() + " on " + shown);
        return nullptr;
    }
    ok = true;
    return c;
}

json FieldReferences::Dump(Object* o) {
    if (!o)
        return nullptr;
    auto* component = dynamic_cast<Component*>(o);
    SceneNode* node = component ? component->Node() : dynamic_cast<SceneNode*>(o);
    if (!node)
        return nullptr;
    json out = json::object();
    SceneNode* root = node->Root();
    // A root outside a scene is looked up as a template; if no path is known for it, the empty
    // string leads to the "node" form, as for a scene.
    std::string templatePath = root->GetScene() ? std::string() : TemplateLibrary::PathOf(*root);
    if (templatePath.empty()) {
        out["node"] = node->Path();
    } else {
        out["template"] = templatePath;
        // Drops the root's name and the slash after it, because inner paths start below the
        // template root: with root "Crate", "Crate/Lid/Hinge" loses 6 characters and becomes
        // "Lid/Hinge". The root itself gets no "path", which Resolve reads as the root.
        if (node != root)
            out["path"] = node->Path().substr(root->GetName().size() + 1);
    }
    if (component)
        out["component"] = component->TypeName();
    return out;
}

} // namespace eng
