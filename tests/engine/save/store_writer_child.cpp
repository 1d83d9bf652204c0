// Writes to a store until killed, reporting on stdout each group once it has committed, so the
// crash test knows what must have survived.

#include <cstdio>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/save/Store.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STORE\n", argv[0]);
        return 2;
    }
    try {
        engine::Log log(engine::LogLevel::Warning);
        const auto store = engine::Store::Open(argv[1], log);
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
