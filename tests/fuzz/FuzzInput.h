#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// Shared by the fuzz harnesses. Each harness defines LLVMFuzzerTestOneInput; libFuzzer drives it
// in the fuzz build, and fuzz_regression_main.cpp feeds it the kept inputs in ordinary builds.
namespace fuzz_support {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// An input of several files: the first part, then parts each opened by a line "%%% WORDS",
// whose words name it ("%%% Tree" a template, "%%% clip walk" a clip).
struct Part {
    std::string header;  // the words after "%%% "; empty for the first part
    std::string text;
};

inline std::vector<Part> SplitParts(std::string_view input) {
    std::vector<Part> parts(1);
    std::size_t at = 0;
    while (at <= input.size()) {
        std::size_t end = input.find('\n', at);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(at, end - at);
        if (line.substr(0, 4) == "%%% ") {
            parts.push_back(Part{std::string(line.substr(4)), {}});
        } else {
            parts.back().text.append(line);
            if (end < input.size()) parts.back().text += '\n';
        }
        at = end + 1;
    }
    return parts;
}

// A broken property: stops the run the way a sanitizer report does, so libFuzzer keeps the input.
[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz property broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzz_support
