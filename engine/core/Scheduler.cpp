/*
 * Runs named calls and coroutine sequences when world time reaches them, the calls first in each
 * pass. Calls sit in a map ordered by due time and then by scheduling number. Sequences sit in a
 * list where stopping only sets a flag, and Sweep frees the flagged ones once busy_ is back to 0.
 * Both kinds run handlers that may schedule, cancel or stop others midway, which is why the loops
 * don't rely on their containers staying unchanged.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon =
    1e-6;  // float deltas and delays must not miss a due time by a rounding
}

Scheduler::~Scheduler() = default;

void Scheduler::Invoke(Component& target, std::string method, double delay, double repeat) {
    double due = world_.time().time + std::max(delay, 0.0);
    // The counter keeps keys unique: two calls due at 5.0 both stay and run in the order they were
    // scheduled.
    calls_.emplace(Key{due, nextCall_++}, Call{Ref<Component>(&target), std::move(method), repeat});
}

void Scheduler::Cancel(const Component& target, const std::string* method) {
    for (auto it = calls_.begin(); it != calls_.end();) {
        const Call& call = it->second;
        if (call.target.Raw() == &target && (!method || call.method == *method)) {
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    // The running call has already left calls_, so the loop above can't find it; the flag stops
    // RunCalls from putting its repetition back.
    if (runningTarget_ == &target && (!method || runningMethod_ == *method))
        runningCancelled_ = true;
}

// A call is out of the map while it runs, so a repeating method that asks about itself gets false
// unless another call to it is pending.
bool Scheduler::IsInvoking(const Component& target, const std::string& method) const {
    for (const auto& [key, call] : calls_) {
        if (call.target.Raw() == &target && call.method == method && call.target.alive())
            return true;
    }
    return false;
}

void Scheduler::RunDue() {
    RunCalls();
    RunSequences();
}

void Scheduler::RunCalls() {
    const std::uint64_t passStart = nextCall_;
    const double now = world_.time().time;
    auto it = calls_.begin();
    while (it != calls_.end() && it->first.first <= now + kTimeEpsilon) {
        // Scheduled during this pass. Without the skip, a method that invokes itself with delay 0
        // would keep this loop going forever.
        if (it->first.second >= passStart) {
            ++it;
            continue;
        }
        // Taken out before it runs, because the handler may cancel calls and erase entries.
        Call call = std::move(it->second);
        calls_.erase(it);
        Component* target = call.target.TryGet();
        if (target) {
            const MethodInfo* method =
                target->classInfo() ? target->classInfo()->FindMethod(call.method) : nullptr;
            // A call whose method is unknown or takes an argument is dropped, along with its
            // repetition.
            if (!method || method->arg != ArgKind::None) {
                world_.log().Debug(target->gameObject().Path() + "/" + target->className() +
                                   ": no operation '" + call.method + "' to call by name");
            } else {
                runningTarget_ = target;
                runningMethod_ = call.method;
                runningCancelled_ = false;
                world_.Guard(*target, call.method, [&] { method->call(*target, Arg{}); });
                runningTarget_ = nullptr;
                if (call.repeat >= 0 && !runningCancelled_ && call.target.alive()) {
                    // Counted from now, not from the old due time, so late calls don't pile up:
                    // due at 1.0, run at 1.02 and repeating every 0.5, it is next due at 1.52. The
                    // minimum of 0.001 also covers a repeat of 0.
                    double due = now + std::max(call.repeat, 1e-3);
                    calls_.emplace(Key{due, nextCall_++}, std::move(call));
                }
            }
        }
        // The handler may have changed the map, so the scan starts again from the earliest call.
        it = calls_.begin();
    }
}

// Returns 0 when the sequence is invalid or is over after its first step; real ids start at 1.
std::uint64_t Scheduler::Start(Component& owner, Sequence sequence) {
    if (!sequence.valid()) return 0;
    auto running = std::make_unique<Running>();
    running->sequence = std::move(sequence);
    running->owner = Ref<Component>(&owner);
    running->ownerKey = &owner;
    running->id = nextSequence_++;
    // Each Running has its own allocation, so this reference survives the list growing when the
    // first step starts another sequence.
    Running& r = *running;
    sequences_.push_back(std::move(running));
    ++busy_;
    if (!Step(r)) r.stopped = true;
    --busy_;
    // Read before Sweep, which may free r.
    std::uint64_t id = r.stopped ? 0 : r.id;
    Sweep();
    return id;
}

bool Scheduler::Step(Running& r) {
    Component* owner = r.owner.TryGet();
    if (!owner || r.stopped) return false;
    r.executing = true;
    bool ok = world_.Guard(*owner, "sequence", [&] { r.sequence.Resume(); });
    r.executing = false;
    // Ends the sequence after a failed step as well as after a finished one.
    if (!ok || r.sequence.done()) return false;
    const Time& time = world_.time();
    auto& promise = r.sequence.promise();
    // Marks the frame of this step, so RunSequences won't resume the sequence again before the
    // next one.
    r.frame = time.frameCount;
    r.realTime = promise.wait == Sequence::Wait::RealSeconds;
    // Measured from the clock the wait uses: Seconds(2) reached at game time 10 is due at 12.
    r.due = (r.realTime ? time.unscaledTime : time.time) + promise.amount;
    return true;
}

void Scheduler::RunSequences() {
    const Time& time = world_.time();
    ++busy_;
    // Sequences started by these steps land past count and are left for a later pass. Raising
    // busy_ keeps entries from being erased, so the indices hold.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Running& r = *sequences_[i];
        if (r.stopped || r.frame >= time.frameCount) continue;
        if (!r.owner.alive()) {
            r.stopped = true;
            continue;
        }
        auto& promise = r.sequence.promise();
        bool due = false;
        switch (promise.wait) {
            // Resume resets the wait to None, so a step that suspends without setting one goes on
            // in the next frame.
            case Sequence::Wait::None:
            case Sequence::Wait::NextFrame:
                due = true;
                break;
            case Sequence::Wait::Seconds:
                due = r.due <= time.time + kTimeEpsilon;
                break;
            case Sequence::Wait::RealSeconds:
                due = r.due <= time.unscaledTime + kTimeEpsilon;
                break;
            case Sequence::Wait::Until: {
                Component* owner = r.owner.TryGet();
                // If the condition throws, due stays false and the sequence is not stepped in this
                // pass.
                world_.Guard(*owner, "sequence", [&] { due = promise.until(); });
                break;
            }
        }
        // Step checks the owner and the stopped flag again, since the condition may have just
        // changed either.
        if (due && !Step(r)) r.stopped = true;
    }
    --busy_;
    Sweep();
}

void Scheduler::Stop(std::uint64_t id) {
    for (auto& r : sequences_) {
        if (r->id == id) r->stopped = true;
    }
    Sweep();
}

void Scheduler::StopAll(const Component& owner) {
    bool any = false;
    for (auto& r : sequences_) {
        // Compares addresses only, so it also matches when the owner's handle already reads as
        // missing.
        if (r->ownerKey == &owner && !r->stopped) {
            r->stopped = true;
            any = true;
        }
    }
    if (any) Sweep();
}

void Scheduler::Sweep() {
    // Steps run by reference into the list: nothing is freed until the outermost pass is over.
    if (busy_ > 0) return;
    auto gone = [](const std::unique_ptr<Running>& r) { return r->stopped && !r->executing; };
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(), gone), sequences_.end());
}

void Scheduler::DropMissing() {
    for (auto it = calls_.begin(); it != calls_.end();) {
        it = it->second.target.alive() ? std::next(it) : calls_.erase(it);
    }
    for (auto& r : sequences_) {
        if (!r->owner.alive()) r->stopped = true;
    }
    Sweep();
}

std::size_t Scheduler::runningSequences() const {
    // Stopped entries can linger until Sweep, so they are left out of the count.
    return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                                  [](const auto& r) { return !r->stopped; }));
}

}  // namespace engine
