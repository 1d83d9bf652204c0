// Writes to a store until killed, reporting on stdout each group once it has committed, so the
// crash test knows what must have survived. With --hold it only opens the store, says "open"
// and waits to be killed, as a second game's first one. With --kill-before-step N its disk kills
// it just before the N-th write, sync or cut of any file from its start (the open included);
// with --kill-in-fold N just before the N-th page its groups' folds write into the file.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

#include "FaultyDisk.h"
#include "engine/core/Log.h"
#include "engine/save/Store.h"

int main(int argc, char** argv) {
    const std::string option = argc == 3 || argc == 4 ? argv[2] : "";
    const bool hold = argc == 3 && option == "--hold";
    const bool killAtStep = argc == 4 && option == "--kill-before-step";
    const bool killInFold = argc == 4 && option == "--kill-in-fold";
    if (argc != 2 && !hold && !killAtStep && !killInFold) {
        std::fprintf(stderr, "usage: %s STORE [--hold | --kill-before-step N | --kill-in-fold N]\n",
                     argv[0]);
        return 2;
    }
    const int step = argc == 4 ? std::atoi(argv[3]) : 0;
    try {
        store_testing::FaultyDisk disk;
        if (killAtStep) disk.KillBeforeStep(step);
        engine::Log log(engine::LogLevel::Warning);
        const auto store = engine::Store::Open(argv[1], log);
        if (killInFold) disk.KillBeforeFileWrite(step);
        if (hold) {
            std::printf("open\n");
            std::fflush(stdout);
            for (;;)
                pause();
        }
        for (int i = 1; i < std::numeric_limits<int>::max(); ++i) {
            {
                const auto group = store->BeginGroup();
                store->SetInt("counter", i);
                store->SetInt("k" + std::to_string(i % 50), i);
            }
            // A failed write would make the report a lie; stop so the test sees an exit.
            if (log.Count(engine::LogLevel::Error) > 0) return 1;
            std::printf("%d\n", i);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
