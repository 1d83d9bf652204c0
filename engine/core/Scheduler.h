#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

class World;

// Delayed calls by operation name and timed sequences, resumed once a frame after the updates.
// Both wait in game time, so they stand still while the time scale is 0.
class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();

    // `repeat` < 0: once.
    void Invoke(Component& target, std::string method, double delay, double repeat = -1);
    // All of the target's calls, or only those of `method` when given.
    void Cancel(const Component& target, const std::string* method);
    bool IsInvoking(const Component& target, const std::string& method) const;

    std::uint64_t Start(Component& owner, Sequence sequence);
    void Stop(std::uint64_t id);
    void StopAll(const Component& owner);

    // Runs the calls and sequence steps that are due; those scheduled during this pass wait
    // for the next one.
    void RunDue();
    // Drops everything whose owner is gone (after a scene unload).
    void DropMissing();

    std::size_t pendingCalls() const { return calls_.size(); }
    std::size_t runningSequences() const;

private:
    struct Call {
        Ref<Component> target;
        std::string method;
        double repeat;
    };
    struct Running {
        Sequence sequence;
        Ref<Component> owner;
        const Component* ownerKey;
        std::uint64_t id;
        double due = 0;
        long long frame = 0;
        bool realTime = false;
        bool stopped = false;
        bool executing = false;
    };
    using Key = std::pair<double, std::uint64_t>;  // due time, order of scheduling

    void RunCalls();
    void RunSequences();
    // Runs one step; false when the sequence has ended.
    bool Step(Running& running);
    void Sweep();

    World& world_;
    std::map<Key, Call> calls_;
    std::uint64_t nextCall_ = 1;
    // The call being run, so that it can cancel its own repetition.
    const Component* runningTarget_ = nullptr;
    std::string runningMethod_;
    bool runningCancelled_ = false;
    std::vector<std::unique_ptr<Running>> sequences_;
    std::uint64_t nextSequence_ = 1;
    int busy_ = 0;
};

}  // namespace engine
