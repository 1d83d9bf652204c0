/*
 * Keeps the loader's current file and object path, and queues work that has to wait until the
 * objects exist. While building, references written as paths or ids become pending steps, each
 * remembering the frame it was written in. ResolveAll then runs the queue in order, and Fail
 * reports the saved position of the running step instead of the builder's.
 */
#include "engine/data/LoadContext.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/Loader.h"
#include "engine/data/Templates.h"

namespace engine {

// The base is initialised before the members, so the message is composed while both strings are
// still whole; only then are they moved. With "a.json", 7 and "Canvas/Score" it starts "a.json:7:
// Canvas/Score: ".
LoadError::LoadError(std::string file_, int line_, std::string objectPath_,
                     const std::string& message)
    : std::runtime_error(file_ + ":" + std::to_string(line_) + ": " +
                         (objectPath_.empty() ? std::string() : objectPath_ + ": ") + message),
      file(std::move(file_)),
      line(line_),
      objectPath(std::move(objectPath_)) {}

LoadContext::LoadContext(World& world, Scene& scene, TemplateLibrary& templates, std::string file)
    : world_(world), scene_(scene), templates_(templates), file_(std::move(file)) {
    // Reads the member because the parameter has already been moved from.
    frames_.push_back(Frame{file_, nullptr, {}});
    frameStack_.push_back(&frames_.back());
}

void LoadContext::Fail(const json::Value& at, const std::string& message) const {
    if (resolving_)
        throw LoadError(runningFile_, at.line ? at.line : runningLine_, runningPath_, message);
    throw LoadError(file_, at.line, path_, message);
}

void LoadContext::EnterObject(const std::string& name) {
    // Remembering the old length lets LeaveObject cut a name off whole even if it contains "/".
    // Entering "Score" under "Canvas" marks 6, and leaving cuts back to 6.
    pathMarks_.push_back(path_.size());
    path_ += path_.empty() ? name : "/" + name;
}

void LoadContext::LeaveObject() {
    path_.resize(pathMarks_.back());
    pathMarks_.pop_back();
}

void LoadContext::PushFrame(const std::string& file, GameObject* root) {
    frames_.push_back(Frame{file, root, {}});
    frameStack_.push_back(&frames_.back());
    file_ = file;
}

void LoadContext::PopFrame() {
    // Only the stack entry goes. The frame stays in frames_ because pending steps still point at
    // it.
    frameStack_.pop_back();
    file_ = frameStack_.back()->file;
}

void LoadContext::SetRoot(GameObject* root) {
    frameStack_.back()->root = root;
}

void LoadContext::RegisterId(const json::Value& at, const std::string& id, GameObject& object) {
    // Ids are unique per frame, so two instances of one template can hold the same id.
    auto [it, added] = frameStack_.back()->ids.emplace(id, &object);
    if (!added) Fail(at, "id \"" + id + "\" is used twice");
}

void LoadContext::CountObject(const json::Value& at) {
    if (objects_ >= kMaxObjectsPerLoad) {
        Fail(at, "the file makes more than " + std::to_string(kMaxObjectsPerLoad) +
                     " objects, its templates' contents included");
    }
    ++objects_;
}

void LoadContext::Defer(const json::Value& at, std::function<void()> step) {
    pending_.push_back(Pending{file_, at.line, path_, std::move(step)});
}

void LoadContext::ReadObjectRef(const json::Value& value, std::function<void(GameObject*)> assign) {
    if (value.IsNull()) {
        assign(nullptr);
        return;
    }
    if (value.IsObject()) {
        const json::Value* name = value.Find("template");
        if (!name || !name->IsString() || value.Size() != 1) {
            Fail(value, "a reference object must be {\"template\": \"Name\"}");
        }
        assign(&templates_.Get(name->string, *this, *name));
        return;
    }
    if (!value.IsString()) {
        Fail(value,
             std::string(
                 "expected a reference (a path, \"#id\", {\"template\": ...} or null), found ") +
                 json::TypeName(value.type));
    }
    // The frame is captured now because the stack will differ when the step runs. `value` is
    // captured by reference, so the JSON document must outlive ResolveAll.
    const Frame* frame = frameStack_.back();
    std::string text = value.string;
    Defer(value, [this, frame, text, assign = std::move(assign), &value] {
        GameObject* target = nullptr;
        if (!text.empty() && text[0] == '#') {
            auto it = frame->ids.find(text.substr(1));
            if (it == frame->ids.end()) Fail(value, "no object with id \"" + text.substr(1) + "\"");
            target = it->second;
        } else if (frame->root) {
            target = text.empty() || text == "." ? frame->root : frame->root->FindChild(text);
        } else {
            target = scene_.Find(text);
        }
        if (!target) Fail(value, "no object at path \"" + text + "\"");
        assign(target);
    });
}

void LoadContext::ResolveAll() {
    resolving_ = true;
    // A step may defer more steps and reallocate the vector, hence the index, the size read on
    // each pass and the step moved out before it is called.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        runningFile_ = pending_[i].file;
        runningLine_ = pending_[i].line;
        runningPath_ = pending_[i].path;
        std::function<void()> step = std::move(pending_[i].step);
        step();
    }
    resolving_ = false;
    pending_.clear();
}

}  // namespace engine
