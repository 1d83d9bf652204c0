#pragma once

#include <string>
#include <string_view>

namespace engine {

// Number text shared by the scene files, recordings and the command line. One code path on every
// build (the browser's standard library has no floating-point to_chars/from_chars), with the
// output of std::to_chars: the shortest digits that read back as the same value, subnormals
// included, in fixed or scientific form, whichever is shorter (fixed on a tie).

// Shortest round-trip text of a finite value ("0.1", "1e+300", "5e-324", "-0"); "inf", "-inf"
// and "nan" otherwise.
std::string ShortestText(double value);
std::string ShortestText(float value);

enum class NumberRead { Ok, NotANumber, OutOfRange };

// Reads all of `text` as a decimal number (an optional '-', digits, an optional fraction and
// exponent; no spaces, no '+', no hex, no "inf"): anything else is NotANumber, a value beyond
// the type's range is OutOfRange. Rounds to nearest, so ShortestText's output reads back exactly.
NumberRead ReadNumber(std::string_view text, double& value);
NumberRead ReadNumber(std::string_view text, float& value);

}  // namespace engine
