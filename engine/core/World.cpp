// Index: fault reporting (Gone, Report) at the top; then the sections marked "----":
// activation (active flags, enabling, pending Starts), objects (create, copy, Instantiate,
// Destroy and its end-of-frame processing), scenes (ReplaceScene, MakeLive), and the frame
// (Step, its stages in order; RunFrames, RunGUI, Quit).
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/HookList.h"

namespace engine {

namespace {
// The values index hooks_, kSlotBits and a component's slots_ alike, so all three must keep the
// same order.
enum Slot { kSlotUpdate = 0, kSlotFixed = 1, kSlotLate = 2, kSlotGUI = 3 };
constexpr std::uint32_t kSlotBits[4] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate, kHookOnGUI};
constexpr double kTimeEpsilon =
    1e-6;  // float deltas and delays must not miss a due time by a rounding

// Pre-order list of `root` and its descendants.
void Collect(GameObject& root, std::vector<GameObject*>& out) {
    // A parent comes before everything below it; TearDown reads the list backwards to get children
    // first.
    out.push_back(&root);
    for (Transform* child : root.transform().children())
        Collect(child->gameObject(), out);
}

// Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, but 6 & 5 is 4.
bool IsPowerOfTwo(std::uint64_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}
}  // namespace

World::World(std::shared_ptr<const ClassRegistry> classes, Log& log, WorldSettings settings)
    : classes_(std::move(classes)),
      log_(log),
      settings_(std::move(settings)),
      random_(settings_.seed),
      scheduler_(*this) {
    if (!classes_) throw std::invalid_argument("a world needs a class registry");
    // A step of 0 would never use up the accumulator, so the loop in Step would not end. Written
    // as a negated comparison, the test refuses NaN as well.
    if (!(settings_.fixedDeltaTime > 0)) throw std::invalid_argument("fixedDeltaTime must be > 0");
    time_.fixedDeltaTime = settings_.fixedDeltaTime;
    for (int i = 0; i < 4; ++i)
        hooks_[i] = std::make_unique<HookList>(i);
    scene_ = std::make_unique<Scene>(*this, "untitled");
    scene_->live_ = true;
}

World::~World() {
    for (System* s : systems_)
        s->SceneUnloading(*scene_);
    scene_->unloading_ = true;
    // A copy, because DestroyNow takes each root off the scene's own list while this loop runs.
    std::vector<GameObject*> roots = scene_->roots();
    for (GameObject* root : roots)
        DestroyNow(*root);
    // Members are destroyed in reverse order of declaration, which would free parts_ before
    // scene_. The explicit reset lets the scene go while the systems still exist.
    scene_.reset();
}

// An anchor can outlive its component while something still shares it, so both an expired pointer
// and a dead anchor count as gone.
bool World::Gone(const Fault& fault) {
    std::shared_ptr<Anchor> anchor = fault.component.lock();
    return !anchor || !anchor->alive;
}

void World::Report(Component& component, std::string_view hook, const ScriptError& error) {
    FaultKey key{component.anchor().get(), std::string(hook), error.what()};
    auto it = faults_.find(key);
    // The key holds a bare address, which a later anchor may reuse. Dropping the stale entry makes
    // the new component's count start from 1 instead of going on from the old one.
    if (it != faults_.end() && Gone(it->second)) {
        faults_.erase(it);
        it = faults_.end();
    }
    if (it == faults_.end()) {
        // Faults of components that are gone are forgotten whenever a new one comes.
        std::erase_if(faults_, [](const auto& entry) { return Gone(entry.second); });
        it = faults_.emplace(std::move(key), Fault{component.anchor(), 0}).first;
    }
    const std::uint64_t count = ++it->second.count;
    if (!IsPowerOfTwo(count)) return;
    std::string where = component.owner_ ? component.gameObject().Path() : std::string("?");
    std::string line = where + "/" + component.className() + "." + std::string(hook) + ": " +
                       error.what() + " (handler stopped";
    // The first fault ends in "(handler stopped)", the fourth in "(handler stopped; 4 times so
    // far)"; the third is counted without a line.
    line += count == 1 ? ")" : "; " + std::to_string(count) + " times so far)";
    log_.Warning(line);
}

std::size_t World::updateListSize() const {
    return hooks_[kSlotUpdate]->size();
}

// ---- activation ---------------------------------------------------------------------------

void World::RefreshActivation(GameObject& object) {
    Transform* parent = object.transform_.parent();
    // An object is active only if it is switched on itself, its scene is live, it is not being
    // destroyed and its parent is active. The parent's stored flag is trusted, so a parent has to
    // be settled before its children.
    bool should = object.activeSelf_ && object.scene_->live_ && !object.destroying_ &&
                  (parent ? parent->gameObject().activeInHierarchy_ : true);
    if (should == object.activeInHierarchy_) return;
    if (should) {
        Activate(object);
    } else {
        Deactivate(object);
    }
}

void World::Activate(GameObject& object) {
    // Works in two passes: the flags of the whole subtree are set first, then the hooks run. An
    // Awake that looks at another object of the subtree thus sees it active already.
    std::vector<GameObject*> woken;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skipping a switched-off object also skips its descendants, since they are pushed only
        // from here on.
        if (!o->activeSelf_ || o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = true;
        woken.push_back(o);
        const auto& children = o->transform_.children();
        // Pushed in reverse so that the stack yields siblings in order: for children A and B, A
        // and all below it come out before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* o : woken) {
        // A behaviour woken earlier may have switched this object off again.
        for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
            Component& c = *o->components_[i];
            Wake(c);
            // Checked after Wake, because Awake may have disabled the component or switched its
            // object off.
            if (c.enabled_ && o->activeInHierarchy_) Enable(c);
        }
    }
}

void World::Deactivate(GameObject& object) {
    std::vector<GameObject*> all;
    Collect(object, all);
    std::vector<GameObject*> asleep;
    for (GameObject* o : all) {
        if (!o->activeInHierarchy_) continue;
        // As in Activate, all flags change before the first hook, so OnDisable finds the whole
        // subtree inactive.
        o->activeInHierarchy_ = false;
        asleep.push_back(o);
    }
    for (GameObject* o : asleep) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            Disable(c);
            // Runs for disabled components too, as their sequences may still be going. Switching
            // off a component alone goes through Disable, which leaves its sequences running.
            scheduler_.StopAll(c);
        }
    }
}

void World::Wake(Component& c) {
    if (c.awoken_) return;
    // Set before the call, so an Awake that faults is not tried again and one that leads back here
    // does not run twice.
    c.awoken_ = true;
    Guard(c, "Awake", [&] { c.Awake(); });
}

void World::Enable(Component& c) {
    if (c.enabledCalled_ || c.destroying_) return;
    c.enabledCalled_ = true;
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.enabledCalled_) return;  // it switched itself off again
    // Per-frame hooks must not run before Start. A component that has started goes straight onto
    // the lists; a new one waits in pendingStarts_, and startQueued_ keeps it from being queued
    // twice when it is toggled before its Start.
    if (c.started_) {
        Register(c);
    } else if (!c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.emplace_back(&c);
    }
}

void World::Disable(Component& c) {
    if (!c.enabledCalled_) return;
    // Cleared first so that a nested Disable returns at once. A Start still queued is left there,
    // and RunPendingStarts passes over it.
    c.enabledCalled_ = false;
    Unregister(c);
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::Register(Component& c) {
    for (int slot = 0; slot < 4; ++slot) {
        if (c.hooks_ & kSlotBits[slot]) hooks_[slot]->Add(c);
    }
}

void World::Unregister(Component& c) {
    for (int slot = 0; slot < 4; ++slot) {
        // A negative slot means the component is not on that list, so this may be called for one
        // that was never registered.
        if (c.slots_[slot] >= 0) hooks_[slot]->Remove(c);
    }
}

void World::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        std::vector<Ref<Component>> due;
        // Swapping the queue out lets a Start enable further components without disturbing the
        // loop; the outer loop then starts those in the same call.
        due.swap(pendingStarts_);
        for (const Ref<Component>& ref : due) {
            Component* c = ref.TryGet();
            if (!c) continue;
            // Cleared even when Start is skipped, so that a component disabled in the meantime can
            // be queued again by its next Enable.
            c->startQueued_ = false;
            if (c->started_ || !c->enabledCalled_) continue;
            c->started_ = true;
            Guard(*c, "Start", [&] { c->Start(); });
            if (c->enabledCalled_) Register(*c);
        }
    }
}

// ---- objects ------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, Transform* parent) {
    return scene_->CreateObject(std::move(name), parent);
}

GameObject& World::CopyTree(GameObject& original, Transform* parent, RemapTable& table,
                            std::vector<std::pair<Component*, const Component*>>& copies) {
    // True only for the outermost call, since the table is filled before the recursion. The root
    // is created switched off, which keeps the whole copy asleep until Instantiate has filled in
    // the fields.
    bool isRoot = copies.empty() && table.empty();
    GameObject& copy =
        scene_->CreateObject(original.name_, parent, isRoot ? false : original.activeSelf_);
    copy.SetTag(original.tag_);
    copy.layer_ = original.layer_;
    copy.transform_.localPosition_ = original.transform_.localPosition_;
    copy.transform_.localRotation_ = original.transform_.localRotation_;
    copy.transform_.localScale_ = original.transform_.localScale_;
    // The local values were written past the setters, so the cached world values must be marked
    // stale by hand.
    copy.transform_.MarkDirty();
    table[&original] = &copy;
    table[&original.transform_] = &copy.transform_;
    for (const auto& source : original.components_) {
        const ClassInfo* info = source->classInfo_;
        if (!info || !info->CanCreate()) {
            throw std::logic_error("cannot copy " + original.Path() + ": class " +
                                   source->className() + " is not registered");
        }
        std::unique_ptr<Component> made = info->Create();
        Component& added = *made;
        made->enabled_ = source->enabled_;
        // Read beforehand, because `made` may already be moved from when the other argument is
        // evaluated.
        std::uint32_t hooks = made->hooks_;
        copy.Attach(std::move(made), hooks);
        table[source.get()] = &added;
        copies.emplace_back(&added, source.get());
    }
    for (Transform* child : original.transform_.children()) {
        CopyTree(child->gameObject(), &copy.transform_, table, copies);
    }
    return copy;
}

GameObject& World::Instantiate(GameObject& original) {
    const Transform& t = original.transform_;
    // The copy gets the original's world position and rotation but no parent. Its local scale is
    // copied as it is, so scaling by the original's parents is not carried over.
    return Instantiate(original, t.position(), t.rotation(), nullptr);
}

GameObject& World::Instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    RemapTable table;
    std::vector<std::pair<Component*, const Component*>> copies;
    GameObject& root = CopyTree(original, parent, table, copies);
    // A second pass, because a field may refer to an object copied later; only now does the table
    // hold every original with its copy. Each value is copied first, then redirected if the field
    // has a remap.
    for (auto& [copy, source] : copies) {
        for (const FieldInfo* field : source->classInfo_->AllFields()) {
            field->copy(*copy, *source);
            if (field->remap) field->remap(*copy, table);
        }
    }
    // Placed before it is switched on, so Awake and OnEnable already see the final position.
    root.transform_.SetPositionAndRotation(position, rotation);
    root.SetActive(original.activeSelf_);
    return root;
}

void World::Destroy(GameObject& object, float delay) {
    if (delay > 0) {
        // Kept by due time: at 10 s with a delay of 2.5 the key is 12.5. The handle lets the
        // object go earlier by another way.
        timedObjectDestroys_.emplace(time_.time + delay, Ref<GameObject>(&object));
    } else {
        destroyObjects_.emplace_back(&object);
    }
}

void World::Destroy(Component& component, float delay) {
    if (delay > 0) {
        timedComponentDestroys_.emplace(time_.time + delay, Ref<Component>(&component));
    } else {
        destroyComponents_.emplace_back(&component);
    }
}

void World::DestroyNow(Component& c) {
    if (c.destroying_) return;
    Disable(c);
    // Set after Disable, so that OnDestroy cannot lead to the component being enabled again.
    c.destroying_ = true;
    scheduler_.StopAll(c);
    if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    Unregister(c);
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    // Taken out of the list before the erase, so the component lives through Kill and is freed at
    // the end of this scope.
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    owned->Kill();
}

void World::DestroyNow(GameObject& object) {
    if (object.destroying_) return;
    // Every OnDisable in the tree runs before the first OnDestroy. The tree is collected
    // afterwards, as those hooks may have changed it.
    if (object.activeInHierarchy_) Deactivate(object);
    std::vector<GameObject*> all;
    Collect(object, all);
    // Marked as a whole before any OnDestroy, so RefreshActivation cannot wake part of the tree
    // again.
    for (GameObject* o : all)
        o->destroying_ = true;
    for (GameObject* o : all) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroying_ = true;
            Unregister(c);
            scheduler_.StopAll(c);
            if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    }
    TearDown(object);
}

void World::TearDown(GameObject& object) {
    // Has to be read before Detach cuts the link to the parent.
    bool wasRoot = object.transform_.parent() == nullptr;
    object.transform_.Detach();
    if (!wasRoot) object.scene_->roots_.push_back(&object);  // Release takes it off the roots again
    // Leaves first, so that every transform detaches from a parent that still exists.
    std::vector<GameObject*> all;
    Collect(object, all);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        std::unique_ptr<GameObject> owned = (*it)->scene_->Release(**it);
    }
}

void World::ProcessDestroys() {
    // With the tolerance, an entry due at 1.0 is taken when the clock reads 0.9999995 instead of
    // waiting another frame.
    while (!timedObjectDestroys_.empty() &&
           timedObjectDestroys_.begin()->first <= time_.time + kTimeEpsilon) {
        destroyObjects_.push_back(timedObjectDestroys_.begin()->second);
        timedObjectDestroys_.erase(timedObjectDestroys_.begin());
    }
    while (!timedComponentDestroys_.empty() &&
           timedComponentDestroys_.begin()->first <= time_.time + kTimeEpsilon) {
        destroyComponents_.push_back(timedComponentDestroys_.begin()->second);
        timedComponentDestroys_.erase(timedComponentDestroys_.begin());
    }
    // OnDestroy may destroy more: loop until nothing is left for this frame.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(destroyComponents_);
        for (const auto& ref : components) {
            // A handle is empty when its target was queued twice or went with its object, and is
            // then skipped.
            if (Component* c = ref.TryGet()) DestroyNow(*c);
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(destroyObjects_);
        for (const auto& ref : objects) {
            if (GameObject* o = ref.TryGet()) DestroyNow(*o);
        }
    }
}

// ---- scenes -------------------------------------------------------------------------------

int World::AddMovedListReader() {
    // Numbers run from 0 to kMovedListReaders - 1 and are not given back.
    if (movedListReaders_ == kMovedListReaders) {
        throw std::logic_error("the world has no moved list reader left: " +
                               std::to_string(kMovedListReaders) + " are taken");
    }
    return movedListReaders_++;
}

void World::ReplaceScene(std::unique_ptr<Scene> next) {
    if (!next) throw std::invalid_argument("ReplaceScene needs a scene");
    for (System* s : systems_)
        s->SceneUnloading(*scene_);
    scene_->unloading_ = true;
    std::vector<GameObject*> roots = scene_->roots();
    for (GameObject* root : roots)
        DestroyNow(*root);
    scene_ = std::move(next);
    // Requests left from the old scene are dropped before MakeLive, whose waking queues the Starts
    // of the new one.
    pendingStarts_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    timedObjectDestroys_.clear();
    timedComponentDestroys_.clear();
    // Comes after the old scene has been freed, as it looks for owners that are gone.
    scheduler_.DropMissing();
    MakeLive(*scene_);
    for (System* s : systems_)
        s->SceneLoaded(*scene_);
}

void World::MakeLive(Scene& scene) {
    if (scene.live_) return;
    // Set first, because RefreshActivation keeps objects of a scene that is not live inactive.
    scene.live_ = true;
    std::vector<GameObject*> roots = scene.roots();
    for (GameObject* root : roots)
        RefreshActivation(*root);
}

// ---- the frame ----------------------------------------------------------------------------

void World::Step(float deltaTime) {
    // Not a number or infinite: the frame advances nothing rather than poison every clock.
    if (!std::isfinite(deltaTime) || deltaTime < 0) deltaTime = 0;
    deltaTime = std::min(deltaTime, Time::kMaxFrameSeconds);
    // Counted before any hook runs, so hooks in the first frame read 1.
    ++time_.frameCount;
    time_.unscaledDeltaTime = deltaTime;
    time_.unscaledTime += deltaTime;
    // The cap applies before the scale: 0.25 s of real time with a maximum of 0.1 and a scale of
    // 0.5 gives 0.05. A negative scale counts as 0.
    time_.deltaTime = std::min(deltaTime, time_.maximumDeltaTime) * std::max(time_.timeScale, 0.0f);
    time_.time += time_.deltaTime;
    const float frameDelta = time_.deltaTime;

    for (System* s : systems_)
        s->BeginFrame();
    RunPendingStarts();

    fixedAccumulator_ += frameDelta;
    const double step = time_.fixedDeltaTime;
    // A delta of 0.05 with a step of 0.02 runs two steps and carries 0.01 over to the next frame.
    while (fixedAccumulator_ + kTimeEpsilon >= step) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        hooks_[kSlotFixed]->ForEach(
            [&](Component& c) { Guard(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
        for (System* s : systems_)
            s->FixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
        // Components enabled during this step get their Start now and can take part in the next
        // fixed step of the same frame.
        RunPendingStarts();
    }
    // The tolerance can run a step up to 1e-6 early and leave a tiny negative rest, which is
    // dropped.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    hooks_[kSlotUpdate]->ForEach([&](Component& c) { Guard(c, "Update", [&] { c.Update(); }); });
    scheduler_.RunDue();
    // Objects made during Update or by due calls start here, so they get LateUpdate in this frame
    // before their first Update.
    RunPendingStarts();
    hooks_[kSlotLate]->ForEach(
        [&](Component& c) { Guard(c, "LateUpdate", [&] { c.LateUpdate(); }); });
    for (System* s : systems_)
        s->LateStep(frameDelta);
    // Objects passed to Destroy earlier in the frame have still had their LateUpdate and the
    // systems' LateStep.
    ProcessDestroys();
    for (System* s : systems_)
        s->EndOfFrame();
}

void World::RunFrames(int frames, float deltaTime) {
    for (int i = 0; i < frames; ++i)
        Step(deltaTime);
}

void World::RunGUI() {
    hooks_[kSlotGUI]->ForEach([&](Component& c) { Guard(c, "OnGUI", [&] { c.OnGUI(); }); });
}

void World::Quit() {
    if (quitting_) return;
    quitting_ = true;
    // Gathered first, so a quit hook that changes the scene cannot disturb the walk through it.
    // Being enabled is enough; Start need not have run.
    std::vector<Component*> quitters;
    scene_->ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components_) {
            if ((c->hooks_ & kHookQuit) && c->enabledCalled_) quitters.push_back(c.get());
        }
    });
    for (Component* c : quitters)
        Guard(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

}  // namespace engine
