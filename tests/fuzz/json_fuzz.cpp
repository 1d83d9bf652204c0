#include "FuzzInput.h"
#include "engine/data/Json.h"

// The JSON reader: any bytes either parse or fail with a ParseError; what parses writes out as
// text that reads back as the same value, on one line and indented.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    json::Value value;
    try {
        value = json::Parse(fuzz_support::Text(data, size), "fuzz.json");
    } catch (const json::ParseError&) {
        return 0;
    }
    for (int indent : {0, 2}) {
        const std::string text = json::Write(value, indent);
        try {
            if (!(json::Parse(text, "written") == value))
                fuzz_support::Broken("written JSON reads back as another value");
        } catch (const json::ParseError& error) {
            fuzz_support::Broken(std::string("written JSON does not read back: ") + error.what());
        }
    }
    return 0;
}
