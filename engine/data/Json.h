#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A strict JSON reader that remembers the line of every value, so that whoever interprets a
// document (the scene loader above all) can point a hand-editor at the exact place of a mistake.
namespace engine::json {

enum class Type { Null, Bool, Number, String, Array, Object };

// "null", "bool", "number", "string", "array", "object".
const char* TypeName(Type type);

struct Value {
    Type type = Type::Null;
    int line = 0;  // 1-based line where the value starts; 0 for values built in code
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Value> items;                            // arrays
    std::vector<std::pair<std::string, Value>> members;  // objects, in file order

    // Defined where Value is complete: a pair over Value cannot be destroyed or copied inside
    // Value's own definition (clang with libstdc++ refuses it).
    Value();
    ~Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;

    bool IsNull() const { return type == Type::Null; }
    bool IsBool() const { return type == Type::Bool; }
    bool IsNumber() const { return type == Type::Number; }
    bool IsString() const { return type == Type::String; }
    bool IsArray() const { return type == Type::Array; }
    bool IsObject() const { return type == Type::Object; }

    // nullptr when the key is absent or this is not an object.
    const Value* Find(std::string_view key) const;
    // A number with no fraction that fits an int32, so a cast to int is exact.
    bool IsInteger() const;
    // Items of an array or members of an object; 0 for anything else.
    std::size_t Size() const;

    // Compares content only: where a value was read from is not part of what it is.
    friend bool operator==(const Value& a, const Value& b);
};

// what() is "FILE:LINE:COLUMN: message", or "FILE: message" when line is 0 (no position, as
// for a file that cannot be read). Columns count characters, not bytes, as editors do.
struct ParseError : std::runtime_error {
    ParseError(std::string file, int line, int column, std::string_view message);

    std::string file;
    int line;
    int column;
};

// Nesting deeper than this is refused so that a hostile file cannot overflow the stack.
inline constexpr int kMaxDepth = 512;

// Strict RFC 8259 JSON, plus a leading UTF-8 byte order mark; duplicate keys are errors.
// Numbers that do not fit a double are errors too. Throws ParseError.
Value Parse(std::string_view text, const std::string& fileName);
// Errors name the path as given.
Value ParseFile(const std::filesystem::path& path);

// Deterministic text with members in stored order; indent <= 0 writes everything on one line.
// Strings are written as stored, so they must be valid UTF-8 to read back. Throws
// std::invalid_argument for a NaN or infinite number, which JSON cannot express.
std::string Write(const Value& value, int indent = 2);

}  // namespace engine::json
