#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace engine {

// The rest of a binary stream, read in large chunks (a byte-wise stream iterator takes
// milliseconds a megabyte). Asks for no size first, so a folder opened by mistake fails in the
// read: check `in.bad()` afterwards.
std::vector<std::uint8_t> ReadAll(std::istream& in);

}  // namespace engine
