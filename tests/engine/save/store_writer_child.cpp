// Writes to a store until killed, reporting on stdout each group once it has committed, so the
// crash test knows what must have survived. With --hold it only opens the store, says "open"
// and waits to be killed, as a second game's first one.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/save/Store.h"

int main(int argc, char** argv) {
    const bool hold = argc == 3 && std::strcmp(argv[2], "--hold") == 0;
    if (argc != 2 && !hold) {
        std::fprintf(stderr, "usage: %s STORE [--hold]\n", argv[0]);
        return 2;
    }
    try {
        engine::Log log(engine::LogLevel::Warning);
        const auto store = engine::Store::Open(argv[1], log);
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
