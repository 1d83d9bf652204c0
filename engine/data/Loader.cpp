/*
 * Turns parsed scene and template JSON into game objects with their transforms, components and
 * children. BuildDefinition does the work recursively: it either creates an object or first builds
 * the named template, then applies the definition's own header, components and children on top.
 * SceneBuild feeds it a scene's roots in batches, and references are resolved only after the last
 * root is built. Bad input goes to the context's Fail, which throws, so code after a failed check
 * can rely on it.
 */
#include "engine/data/Loader.h"

#include <cmath>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Codec.h"
#include "engine/data/Templates.h"

namespace engine {

namespace {

// Keys outside this set are errors, so a misspelt key is reported instead of being ignored.
const std::set<std::string> kObjectKeys = {"name",     "id",         "tag",      "layer",
                                           "active",   "position",   "rotation", "scale",
                                           "template", "components", "children"};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields"};

// The returned reference points into `def` and lives only as long as it does.
const json::Value& Need(const json::Value& def, const char* key, json::Type type,
                        LoadContext& ctx) {
    const json::Value* v = def.Find(key);
    if (!v) ctx.Fail(def, std::string("missing \"") + key + "\"");
    if (v->type != type) {
        ctx.Fail(*v, std::string("\"") + key + "\" must be " + json::TypeName(type) + ", found " +
                         json::TypeName(v->type));
    }
    return *v;
}

// The cast drops the decimals that to_string would print for a float: 100 gives "100", not
// "100.000000".
std::string LimitText(float limit) {
    return std::to_string(static_cast<int>(limit));
}

// `v` is an array of three numbers already read into `values`.
void CheckWithin(const json::Value& v, const Vec3& values, float limit, const char* what,
                 const char* unit, LoadContext& ctx) {
    for (int i = 0; i < 3; ++i) {
        // Written as a negated <= so that NaN, which fails every comparison, is refused too. The
        // error points at the offending number, not at the whole array.
        if (!(std::fabs(values[i]) <= limit)) {
            ctx.Fail(v.items[static_cast<std::size_t>(i)],
                     std::string(what) + " " + json::Write(v, 0) +
                         " is outside the world's bounds (each of x, y, z within +-" +
                         LimitText(limit) + unit + ")");
        }
    }
}

// A key that is absent leaves that part of the transform alone, so a template instance keeps the
// template's value.
void ReadTransform(const json::Value& def, GameObject& object, LoadContext& ctx) {
    Transform& t = object.transform();
    if (const json::Value* v = def.Find("position")) {
        Vec3 p;
        Codec<Vec3>::Load(p, *v, ctx);
        CheckWithin(*v, p, kMaxCoordinate, "position", " m", ctx);
        t.SetLocalPosition(p);
    }
    if (const json::Value* v = def.Find("rotation")) {
        // The same JSON is loaded twice: as plain angles, which can be checked against the limit
        // in degrees, and then as the quaternion that is stored.
        Vec3 euler;
        Codec<Vec3>::Load(euler, *v, ctx);
        CheckWithin(*v, euler, kMaxEulerAngle, "rotation", " degrees", ctx);
        Quat q;
        Codec<Quat>::Load(q, *v, ctx);
        t.SetLocalRotation(q);
    }
    if (const json::Value* v = def.Find("scale")) {
        Vec3 s;
        Codec<Vec3>::Load(s, *v, ctx);
        CheckWithin(*v, s, kMaxScale, "scale", "", ctx);
        t.SetLocalScale(s);
    }
}

// The depth a new object would have under `parent`: 1 with no parent, 2 under a root, and so on up
// the chain.
int DepthBelow(const Transform* parent) {
    int depth = 1;
    for (const Transform* p = parent; p; p = p->parent())
        ++depth;
    return depth;
}

// Only keys that are present are applied, since the object may already carry a template's
// settings.
void ReadHeader(const json::Value& def, GameObject& object, LoadContext& ctx) {
    if (const json::Value* v = def.Find("tag")) {
        std::string tag;
        Codec<std::string>::Load(tag, *v, ctx);
        object.SetTag(tag);
    }
    if (const json::Value* v = def.Find("layer")) {
        int layer = 0;
        Codec<int>::Load(layer, *v, ctx);
        if (layer < 0 || layer > 31) ctx.Fail(*v, "layer must be 0 to 31");
        object.SetLayer(layer);
    }
    if (const json::Value* v = def.Find("active")) {
        bool active = true;
        Codec<bool>::Load(active, *v, ctx);
        object.SetActive(active);
    }
    if (const json::Value* v = def.Find("id")) {
        std::string id;
        Codec<std::string>::Load(id, *v, ctx);
        // Goes into the current frame. For a template instance this runs after PopFrame, so the id
        // written on the instance belongs to the file that includes the template, not to the
        // template.
        ctx.RegisterId(*v, id, object);
    }
    ReadTransform(def, object, ctx);
}

// Fields not named in the JSON keep the values the component already has.
void ReadFields(const json::Value& fields, Component& component, const ClassInfo& type,
                LoadContext& ctx) {
    if (!fields.IsObject()) ctx.Fail(fields, "\"fields\" must be an object");
    for (const auto& [name, value] : fields.members) {
        const FieldInfo* field = type.FindField(name);
        if (!field) ctx.Fail(value, type.name() + " has no field \"" + name + "\"");
        field->load(component, value, ctx);
    }
}

// When `adjusting`, the object came from a template, and an entry changes the component of that
// type if there is one. Otherwise each entry adds a new component, even if its type is repeated.
void ReadComponents(const json::Value& def, GameObject& object, LoadContext& ctx, bool adjusting) {
    const json::Value* list = def.Find("components");
    if (!list) return;
    if (!list->IsArray()) ctx.Fail(*list, "\"components\" must be an array");
    for (const json::Value& entry : list->items) {
        if (!entry.IsObject()) ctx.Fail(entry, "a component must be an object with a \"type\"");
        for (const auto& [key, value] : entry.members) {
            if (!kComponentKeys.count(key))
                ctx.Fail(value, "unknown key \"" + key + "\" in a component");
        }
        const json::Value& typeName = Need(entry, "type", json::Type::String, ctx);
        const ClassInfo* type = ctx.world().classes().Find(typeName.string);
        if (!type) ctx.Fail(typeName, "unknown component \"" + typeName.string + "\"");
        Component* component = adjusting ? object.GetComponent(*type) : nullptr;
        if (!component) {
            // Checked only when adding, so a component that cannot be created from data can still
            // be adjusted if the object already has it.
            if (!type->CanCreate())
                ctx.Fail(typeName,
                         "component \"" + typeName.string + "\" cannot be created from data");
            component = &object.AddComponent(*type);
        }
        if (const json::Value* enabled = entry.Find("enabled")) {
            bool on = true;
            Codec<bool>::Load(on, *enabled, ctx);
            component->SetEnabled(on);
        }
        if (const json::Value* fields = entry.Find("fields"))
            ReadFields(*fields, *component, *type, ctx);
    }
}

void ReadChildren(const json::Value& def, GameObject& object, LoadContext& ctx) {
    const json::Value* children = def.Find("children");
    if (!children) return;
    if (!children->IsArray()) ctx.Fail(*children, "\"children\" must be an array");
    // On a template instance these are built in addition to the children the template made, not in
    // their place.
    for (const json::Value& child : children->items)
        BuildObject(child, &object.transform(), ctx);
}

// `frameRoot` is true for the top definition of a template. The object created for it becomes the
// root from which that frame's paths start.
GameObject& BuildDefinition(const json::Value& def, Transform* parent, LoadContext& ctx,
                            bool frameRoot) {
    if (!def.IsObject()) {
        ctx.Fail(def,
                 std::string("an object must be a JSON object, found ") + json::TypeName(def.type));
    }
    std::string name = "GameObject";
    if (const json::Value* v = def.Find("name")) Codec<std::string>::Load(name, *v, ctx);
    // Entered before the key check so that its errors already name this object.
    ctx.EnterObject(name);
    for (const auto& [key, value] : def.members) {
        if (!kObjectKeys.count(key)) ctx.Fail(value, "unknown key \"" + key + "\" on an object");
    }

    GameObject* built = nullptr;
    if (const json::Value* templateName = def.Find("template")) {
        if (!templateName->IsString())
            ctx.Fail(*templateName, "\"template\" must be a template name");
        TemplateLibrary& templates = ctx.templates();
        // Checked before BeginInclude, so a refused include has nothing to undo.
        if (templates.nesting() >= kMaxTemplateNesting) {
            ctx.Fail(*templateName,
                     "templates nest more than " + std::to_string(kMaxTemplateNesting) + " deep");
        }
        const json::Value& templateDef =
            templates.BeginInclude(templateName->string, ctx, *templateName);
        // The root is null for now because the object does not exist yet; SetRoot fills it in once
        // it is created.
        ctx.PushFrame(templates.FileOf(templateName->string), nullptr);
        try {
            // The template's top object is attached straight to `parent`; no wrapper object is
            // made for the instance.
            built = &BuildDefinition(templateDef, parent, ctx, true);
        } catch (...) {
            // The library belongs to the caller and outlives this load, so each BeginInclude must
            // be matched by EndInclude even when building throws.
            templates.EndInclude(templateName->string);
            throw;
        }
        templates.EndInclude(templateName->string);
        ctx.PopFrame();
        // Renames only if the definition wrote a name; otherwise the default "GameObject" would
        // replace the template's own name.
        if (def.Find("name")) built->SetName(name);
    } else {
        // Measured on the real parent chain, so levels added by templates count as well. Both
        // limits are tested before CreateObject, so a refused object is never made.
        if (DepthBelow(parent) > kMaxObjectDepth) {
            ctx.Fail(def, "objects nest more than " + std::to_string(kMaxObjectDepth) +
                              " deep (templates included)");
        }
        ctx.CountObject(def);
        built = &ctx.scene().CreateObject(name, parent);
        if (frameRoot) ctx.SetRoot(built);
    }
    bool adjusting = def.Find("template") != nullptr;
    // From here on both branches are alike: the definition's settings go over whatever the object
    // already has, which is how an instance overrides its template.
    ReadHeader(def, *built, ctx);
    ReadComponents(def, *built, ctx, adjusting);
    ReadChildren(def, *built, ctx);
    ctx.LeaveObject();
    return *built;
}

}  // namespace

// Accepts ASCII letters, digits, '_', '-', '.' and space, so path separators are refused.
// "hud-2.b" passes, while "a/b", ".hud", "a..b" and an empty name do not.
bool IsSafeAssetName(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

GameObject& BuildObject(const json::Value& def, Transform* parent, LoadContext& context) {
    // Passes false so that a child built inside a template does not take over as the frame's root.
    return BuildDefinition(def, parent, context, false);
}

SceneBuild::SceneBuild(World& world, TemplateLibrary& templates, Scene& scene,
                       const json::Value& document, const std::string& file)
    : context_(world, scene, templates, file) {
    if (!document.IsObject())
        context_.Fail(document, "a scene file must be an object {\"objects\": [...]}");
    for (const auto& [key, value] : document.members) {
        if (key != "objects") context_.Fail(value, "unknown key \"" + key + "\" in a scene file");
    }
    // Points into `document`, which must therefore stay alive until Finish has returned.
    roots_ = &Need(document, "objects", json::Type::Array, context_);
}

bool SceneBuild::BuildSome(std::size_t maxRoots) {
    // next_ carries over between calls. With 5 roots and maxRoots 2, successive calls stop at 2, 4
    // and 5 and return false, false and true.
    for (std::size_t built = 0; built < maxRoots && next_ < rootCount(); ++built, ++next_) {
        BuildObject(roots_->items[next_], nullptr, context_);
    }
    return next_ >= rootCount();
}

void SceneBuild::Finish() {
    BuildSome(rootCount());
    // Must come after the last root, because an object may refer to one that appears later in the
    // file.
    context_.ResolveAll();
}

void BuildScene(World& world, TemplateLibrary& templates, Scene& scene, const json::Value& document,
                const std::string& file) {
    SceneBuild build(world, templates, scene, document, file);
    build.Finish();
}

GameObject& BuildTemplate(World& world, TemplateLibrary& templates, Scene& scene,
                          const json::Value& document, const std::string& file) {
    LoadContext context(world, scene, templates, file);
    // Passing true makes paths in the document start at the template's own root, not at the
    // scene's roots.
    GameObject& root = BuildDefinition(document, nullptr, context, true);
    // Has to run before returning, since the pending steps live in the local context and use it.
    context.ResolveAll();
    return root;
}

}  // namespace engine
