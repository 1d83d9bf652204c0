#include "engine/setup/Setup.h"

namespace engine {

void RegisterEngineClasses(ClassRegistry&) {}

}  // namespace engine
