#include "engine/save/SavedFiles.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// The page's glue queues the copy; one asked for while another runs follows it.
EM_JS(void, mechtown_persist_saved_files, (), {
    if (Module.mechtownPersist) Module.mechtownPersist();
});
#endif

namespace engine {

void PersistSavedFiles() {
#if defined(__EMSCRIPTEN__)
    mechtown_persist_saved_files();
#endif
}

}  // namespace engine
