// The missing-reference sweep: each reference field of the shipped level scene is emptied in
// turn (null; a list of references keeps its length with every item null), the level is loaded
// from that data and played 600 frames headless by the autoplay. A case passes when nothing but the
// world's catch point stops (no crash, no other exception escapes a frame) and every handler it
// stopped is reported once when it first fails; repeats may only add counts.
//
//   missing_reference_sweep [--sample N | --pairs | --all] [--frames F] [--assets DIR]
//
// --sample N (the default, 8) takes N (class, field) pairs spread evenly over their list, the
// first object's field of each; --pairs takes every pair once; --all empties every reference
// field of every object in turn.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Json.h"
#include "engine/data/SceneManager.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "game/GameClasses.h"
#include "game/GameSetup.h"
#include "game/frontend/GameBindings.h"

namespace {

constexpr const char* kLevel = "prewscenenew";
constexpr const char* kStopped = " (handler stopped";

struct Case {
    std::vector<std::size_t> route;  // indices from the document's "objects" down to the field
    std::string where;               // object path, class and field, for the report
    std::string pair;                // "Class.field"
    std::string typeName;            // the field's, as the class table names it
};

std::shared_ptr<engine::ClassRegistry> Classes() {
    auto registry = std::make_shared<engine::ClassRegistry>();
    engine::RegisterEngineClasses(*registry);
    game::RegisterGameClasses(*registry);
    return registry;
}

// Every field of the scene whose class binds it as a reference (it has a remap step) and that
// the scene sets to something.
void FindReferenceFields(const engine::json::Value& object, const std::string& parentPath,
                         const engine::ClassRegistry& classes, std::vector<std::size_t> route,
                         std::vector<Case>& out) {
    const engine::json::Value* name = object.Find("name");
    const std::string path = (parentPath.empty() ? "" : parentPath + "/") +
                             (name && name->IsString() ? name->string : "?");
    if (const engine::json::Value* components = object.Find("components")) {
        for (std::size_t c = 0; c < components->items.size(); ++c) {
            const engine::json::Value& entry = components->items[c];
            const engine::json::Value* type = entry.Find("type");
            const engine::json::Value* fields = entry.Find("fields");
            const engine::ClassInfo* info = type ? classes.Find(type->string) : nullptr;
            if (!info || !fields) continue;
            for (std::size_t f = 0; f < fields->members.size(); ++f) {
                const auto& [fieldName, value] = fields->members[f];
                const engine::FieldInfo* field = info->FindField(fieldName);
                if (!field || !field->remap || value.IsNull()) continue;
                // The loader refuses a call without a target, so an emptied one never reaches
                // play; a call list's target that goes missing at run time is logged by Invoke.
                if (field->typeName == "call list") continue;
                if (value.IsArray() && value.items.empty()) continue;
                // A record (a list of them) holds references but is none: it cannot be null.
                const engine::json::Value& first = value.IsArray() ? value.items.front() : value;
                if (first.IsObject() && !first.Find("template")) continue;
                std::vector<std::size_t> at = route;
                at.insert(at.end(), {0, c, f});  // 0: components
                out.push_back(Case{at, path + " " + type->string + "." + fieldName,
                                   type->string + "." + fieldName, field->typeName});
            }
        }
    }
    if (const engine::json::Value* children = object.Find("children")) {
        for (std::size_t i = 0; i < children->items.size(); ++i) {
            std::vector<std::size_t> at = route;
            at.insert(at.end(), {1, i});  // 1: children
            FindReferenceFields(children->items[i], path, classes, at, out);
        }
    }
}

engine::json::Value& FieldAt(engine::json::Value& document, const std::vector<std::size_t>& route) {
    engine::json::Value* object = &document.members.front().second.items[route[0]];
    std::size_t i = 1;
    for (;;) {
        if (route[i] == 1) {
            object =
                &const_cast<engine::json::Value*>(object->Find("children"))->items[route[i + 1]];
            i += 2;
            continue;
        }
        engine::json::Value& component =
            const_cast<engine::json::Value*>(object->Find("components"))->items[route[i + 1]];
        return const_cast<engine::json::Value*>(component.Find("fields"))
            ->members[route[i + 2]]
            .second;
    }
}

// A reference becomes null; a list of references keeps its length with every item null.
void Empty(engine::json::Value& field) {
    if (field.IsArray()) {
        for (engine::json::Value& item : field.items)
            item = engine::json::Value();
    } else {
        field = engine::json::Value();
    }
}

struct Outcome {
    bool ok = true;
    std::string why;
    std::size_t stopped = 0;  // handlers the catch point stopped
    std::size_t objects = 0;  // in the level at the end
    double gameSeconds = 0;   // of play
};

// Loads the level from `text` in a fresh world and plays it.
Outcome Play(const std::filesystem::path& assets, const std::string& text, int frames) {
    Outcome outcome;
    engine::Log log(engine::LogLevel::Error);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("mechtown-sweep-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    try {
        engine::WorldSettings settings;
        settings.assetsDir = assets;
        auto world = std::make_unique<engine::World>(Classes(), log, settings);
        engine::InstallEngine(*world, engine::EngineOptions{});
        game::InstallBindings(*world);
        engine::Store& store = world->Add(engine::Store::Open(folder / "progress.db", log));
        game::StartRun(store);
        auto& scenes = world->Get<engine::SceneManager>();
        scenes.AddSource(kLevel, text);
        scenes.LoadNow(kLevel);
        // The bot presses the mission panel's and the play button and goes for the nearest
        // targets, so the handlers that act on a hit run too.
        app::Autoplay bot(*world, /*keepPlaying=*/false);
        for (int frame = 0; frame < frames && !world->quitting(); ++frame) {
            bot.BeforeFrame();
            world->Step(1.0f / 60);
        }
        outcome.objects = world->scene().objectCount();
        outcome.gameSeconds = world->time().time;
        world->Quit();
    } catch (const std::exception& error) {
        outcome.ok = false;
        outcome.why = std::string("escaped: ") + error.what();
    }
    std::filesystem::remove_all(folder);
    std::map<std::string, int> firstReports;
    for (const engine::LogLine& line : log.Lines()) {
        const std::size_t at = line.text.find(kStopped);
        if (at == std::string::npos) continue;
        if (line.text.compare(at, std::string::npos, std::string(kStopped) + ")") == 0)
            ++firstReports[line.text.substr(0, at)];
    }
    outcome.stopped = firstReports.size();
    for (const auto& [handler, count] : firstReports) {
        if (count > 1 && outcome.ok) {
            outcome.ok = false;
            outcome.why = handler + " reported " + std::to_string(count) + " times as new";
        }
    }
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t sample = 8;
    bool all = false;
    int frames = 600;
    std::filesystem::path assets = MECHTOWN_ASSETS_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--all") {
            all = true;
        } else if (arg == "--pairs") {
            sample = std::numeric_limits<std::size_t>::max();
        } else if (arg == "--sample" && i + 1 < argc) {
            sample = static_cast<std::size_t>(std::stoul(argv[++i]));
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = std::stoi(argv[++i]);
        } else if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--sample N | --pairs | --all] [--frames F] [--assets DIR]\n",
                         argv[0]);
            return 2;
        }
    }
    game::ResetClassWideState();
    const std::filesystem::path file = assets / "scenes" / (std::string(kLevel) + ".json");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const engine::json::Value document = engine::json::Parse(text.str(), file.string());
    const auto classes = Classes();
    std::vector<Case> fields;
    const engine::json::Value& roots = *document.Find("objects");
    for (std::size_t i = 0; i < roots.items.size(); ++i)
        FindReferenceFields(roots.items[i], "", *classes, {i}, fields);

    std::vector<Case> cases;
    if (all) {
        cases = fields;
    } else {
        std::vector<Case> firstOfPair;
        std::set<std::string> seen;
        for (const Case& c : fields) {
            if (seen.insert(c.pair).second) firstOfPair.push_back(c);
        }
        const std::size_t n = std::min(sample, firstOfPair.size());
        for (std::size_t k = 0; k < n; ++k)
            cases.push_back(firstOfPair[k * firstOfPair.size() / n]);
    }
    std::set<std::string> pairs;
    for (const Case& c : fields)
        pairs.insert(c.pair);
    std::printf("sweep: %zu reference fields in %zu (class, field) pairs; %zu cases of %d frames\n",
                fields.size(), pairs.size(), cases.size(), frames);
    // The level as shipped first: what it stops on its own is no finding of the sweep.
    cases.insert(cases.begin(), Case{{}, "(nothing emptied)", "", ""});

    int failures = 0;
    for (const Case& c : cases) {
        engine::json::Value changed = document;
        if (!c.route.empty()) Empty(FieldAt(changed, c.route));
        game::ResetClassWideState();
        const auto start = std::chrono::steady_clock::now();
        const Outcome outcome = Play(assets, engine::json::Write(changed, 0), frames);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s %s: %zu handlers stopped (%zu objects, %.1f s of play in %.1f s)%s%s\n",
                    outcome.ok ? "ok  " : "FAIL", c.where.c_str(), outcome.stopped, outcome.objects,
                    outcome.gameSeconds, seconds, outcome.ok ? "" : ": ", outcome.why.c_str());
        std::fflush(stdout);
        if (!outcome.ok) ++failures;
    }
    std::printf("sweep: %zu cases, %d failed\n", cases.size(), failures);
    return failures == 0 ? 0 : 1;
}
