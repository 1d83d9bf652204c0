#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Faults that the game's behaviours are allowed to run into: the world's catch point stops the
// handler that raised one, logs it with the object and behaviour names, and goes on. Every
// other exception is a programming error and is not caught.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A reference that was never set, or whose object has been destroyed, was used.
class MissingReference : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// A checked list was indexed outside its bounds.
class IndexOutOfRange : public ScriptError {
public:
    using ScriptError::ScriptError;
};

}  // namespace engine
