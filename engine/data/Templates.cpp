/*
 * Keeps two caches by template name: parsed documents and finished root objects. Get builds a
 * template once into the library's own scene, while BeginInclude only hands out the document so
 * the caller can build a fresh instance. Both mark the name in building_ while work is under way,
 * which is how a template inside itself is noticed.
 */
#include "engine/data/Templates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Loader.h"

namespace engine {

TemplateLibrary::TemplateLibrary(World& world, std::filesystem::path directory)
    : world_(world),
      directory_(std::move(directory)),
      scene_(std::make_unique<Scene>(world, "templates")) {}

TemplateLibrary::~TemplateLibrary() = default;

void TemplateLibrary::AddSource(const std::string& name, std::string text) {
    // Must come before the first use of the name: a document that is already parsed, or a root
    // already built, is returned without looking here.
    sources_[name] = std::move(text);
}

std::string TemplateLibrary::FileOf(const std::string& name) const {
    if (sources_.count(name)) return "template " + name;
    return (directory_ / (name + ".json")).string();
}

const json::Value& TemplateLibrary::Parsed(const std::string& name, LoadContext* from,
                                           const json::Value* at) {
    auto found = documents_.find(name);
    if (found != documents_.end()) return *found->second;
    auto fail = [&](const std::string& message) -> void {
        // `at` is read only when `from` is given, so Get can pass null for both.
        if (from) from->Fail(*at, message);
        throw LoadError(FileOf(name), 0, "", message);
    };
    if (!IsSafeAssetName(name)) fail("\"" + name + "\" is not a template name");
    std::unique_ptr<json::Value> document;
    auto source = sources_.find(name);
    if (source != sources_.end()) {
        document = std::make_unique<json::Value>(json::Parse(source->second, FileOf(name)));
    } else {
        std::filesystem::path file = directory_ / (name + ".json");
        if (!std::filesystem::exists(file))
            fail("unknown template \"" + name + "\" (no file " + file.string() + ")");
        document = std::make_unique<json::Value>(json::ParseFile(file));
    }
    // Stored only after parsing succeeds, so a failed template is read afresh next time.
    return *documents_.emplace(name, std::move(document)).first->second;
}

const json::Value& TemplateLibrary::BeginInclude(const std::string& name, LoadContext& from,
                                                 const json::Value& at) {
    // If A includes B and B includes A, both names are in the set when A comes up again, and the
    // error points at B's entry.
    if (building_.count(name)) from.Fail(at, "template \"" + name + "\" contains itself");
    const json::Value& document = Parsed(name, &from, &at);
    // Marked after parsing, so a failed lookup leaves no name that would need EndInclude.
    building_.insert(name);
    return document;
}

GameObject& TemplateLibrary::Get(const std::string& name) {
    auto found = roots_.find(name);
    if (found != roots_.end()) return *found->second;
    if (building_.count(name))
        throw LoadError(FileOf(name), 0, "", "template \"" + name + "\" contains itself");
    const json::Value& document = Parsed(name, nullptr, nullptr);
    building_.insert(name);
    try {
        GameObject& root = BuildTemplate(world_, *this, *scene_, document, FileOf(name));
        building_.erase(name);
        roots_[name] = &root;
        return root;
    } catch (...) {
        // Without this, the next Get would report that the template contains itself instead of the
        // real error.
        building_.erase(name);
        throw;
    }
}

GameObject& TemplateLibrary::Get(const std::string& name, LoadContext& from,
                                 const json::Value& at) {
    if (building_.count(name)) from.Fail(at, "template \"" + name + "\" contains itself");
    // Parsing here places a missing or badly named template at the including entry. The Get below
    // then finds the document cached.
    Parsed(name, &from, &at);
    return Get(name);
}

}  // namespace engine
