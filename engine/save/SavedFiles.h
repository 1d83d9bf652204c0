#pragma once

namespace engine {

// Makes what the store has written durable where the platform's file system does not do it on
// its own: in the browser the files live in memory and are copied to the page's persistent
// storage (IndexedDB) here. Called after every acknowledged write and after the store's checks
// and backups at open; a no-op on the desktop, whose writes are durable when they return.
void PersistSavedFiles();

}  // namespace engine
