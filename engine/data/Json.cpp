// Index: Value accessors; error text and UTF-8 helpers; Parser (document, values, arrays,
// objects, literals, numbers, strings and escapes, with line and column in every error); the
// writer (strings, numbers, indenting); Parse, ParseFile and Write.
#include "engine/data/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <unordered_set>

#include "engine/core/Files.h"
#include "engine/core/NumberText.h"

namespace engine::json {

// Turns JSON text into a tree of Value nodes and such a tree back into text. Parse runs a Parser
// over the text: ParseValue picks a reader from the next character, and the array and object
// readers call ParseValue again for their contents. The Parser's methods share one cursor with its
// line number and line start, and the first mistake throws a ParseError built from that position.
// ParseFile reads the bytes from disk and then takes the same path. Write goes the other way,
// walking the tree recursively and appending to one string.
const char* TypeName(Type type) {
    switch (type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "bool";
        case Type::Number:
            return "number";
        case Type::String:
            return "string";
        case Type::Array:
            return "array";
        case Type::Object:
            return "object";
    }
    return "unknown";
}

Value::Value() = default;
Value::~Value() = default;
Value::Value(const Value&) = default;
// Being noexcept matters here: a growing std::vector moves its elements only when their move
// cannot throw, and otherwise would copy whole subtrees.
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;

// A linear scan that returns the first match. The pointer leads into `members`, so adding or
// removing members can leave it dangling.
const Value* Value::Find(std::string_view key) const {
    if (!IsObject()) return nullptr;
    for (const auto& [name, value] : members) {
        if (name == key) return &value;
    }
    return nullptr;
}

// Judged by value, not spelling: 1e3 and 5.0 pass, while 3.5 and 2147483648 do not. NaN fails the
// range comparisons, so it never reaches the truncation test.
bool Value::IsInteger() const {
    return IsNumber() && number >= -2147483648.0 && number <= 2147483647.0 &&
           number == std::trunc(number);
}

std::size_t Value::Size() const {
    if (IsArray()) return items.size();
    if (IsObject()) return members.size();
    return 0;
}

// Arrays and objects recurse through the vectors' own comparison. Member order therefore counts:
// {"a":1,"b":2} differs from {"b":2,"a":1}.
bool operator==(const Value& a, const Value& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case Type::Null:
            return true;
        case Type::Bool:
            return a.boolean == b.boolean;
        case Type::Number:
            return a.number == b.number;
        case Type::String:
            return a.string == b.string;
        case Type::Array:
            return a.items == b.items;
        case Type::Object:
            return a.members == b.members;
    }
    return false;
}

namespace {

std::string FormatError(const std::string& file, int line, int column, std::string_view message) {
    std::string text = file;
    if (line > 0) text += ":" + std::to_string(line) + ":" + std::to_string(column);
    text += ": ";
    text += message;
    return text;
}

std::string Hex4(std::uint32_t value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(value));
    return buffer;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}

// Length of the well-formed UTF-8 sequence at `at`, or 0. Overlong forms, encoded surrogates
// and code points past U+10FFFF are not well-formed.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    // `at` must lie inside the text, since the lead byte is read before any length check.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length;
    std::uint32_t codePoint;
    std::uint32_t smallest;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // `smallest` is the lowest code point that needs this many bytes; a decoded value below it
        // means the sequence is overlong.
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    // Has to come before the loop, which reads `length` bytes without looking at the end of the
    // text.
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. For E2 82 AC the lead leaves 0x2, then 0x82, then
        // 0x20AC, which is the euro sign.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below 0x80, and is refused as overlong. Lead bytes F5 to F7 pass the
    // mask test above but decode past 0x10FFFF, so they are stopped here.
    if (codePoint < smallest || codePoint > 0x10FFFF) return 0;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
    return length;
}

// Does no checking of its own: ParseEscape rules out lone surrogates, and a surrogate pair cannot
// exceed 0x10FFFF. For example 0xE9 takes the two-byte branch and becomes C3 A9.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// A recursive-descent reader meant for one document. Each reader starts with the cursor on the
// first character of its construct and leaves it just past the last one; callers skip the
// whitespace between. The text and file name are held by view and reference, so both must outlive
// the parser.
class Parser {
public:
    Parser(std::string_view text, const std::string& fileName) : text_(text), file_(fileName) {}

    Value ParseDocument() {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        // Moving lineStart_ along with pos_ keeps the byte order mark out of the column count, so
        // the first real character is still column 1.
        if (text_.starts_with(kByteOrderMark)) pos_ = lineStart_ = kByteOrderMark.size();
        SkipWhitespace();
        Value value = ParseValue(0);
        SkipWhitespace();
        // Without this check, text such as `{} {}` would be accepted and its second value silently
        // dropped.
        if (!AtEnd()) FailHere("expected end of input after the top-level value, found " + Found());
        return value;
    }

private:
    // Line breaks only occur in whitespace, so a mark taken anywhere else stays on the current
    // line; marks are kept only where whitespace may follow before the error is noticed.
    struct Mark {
        std::size_t offset;
        int line;
        std::size_t lineStart;
    };

    Mark Here() const { return {pos_, line_, lineStart_}; }
    bool AtEnd() const { return pos_ >= text_.size(); }
    // '\0' at the end never matches what a caller looks for, and Found() tells it from a NUL.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    [[noreturn]] void Fail(Mark at, std::string_view message) const {
        int column = 1;
        for (std::size_t i = at.lineStart; i < at.offset; ++i) {
            // UTF-8 continuation bytes (10xxxxxx) are not counted, so a multi-byte character takes
            // one column. In `{"é" 1}` the 1 sits at byte offset 6 but is reported at column 6,
            // not 7.
            if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
        }
        throw ParseError(file_, at.line, column, message);
    }
    [[noreturn]] void FailHere(std::string_view message) const { Fail(Here(), message); }

    // The character at the cursor, as an error message shows it.
    std::string FoundChar() const {
        if (AtEnd()) return "end of input";
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
        if (c >= 0x80) {
            if (std::size_t length = Utf8SequenceLength(text_, pos_)) {
                return "'" + std::string(text_.substr(pos_, length)) + "'";
            }
            // Hex4 gives "00FF" for the byte 0xFF; dropping the first two digits leaves "FF".
            return "invalid UTF-8 byte 0x" + Hex4(c).substr(2);
        }
        return "control character U+" + Hex4(c);
    }

    // Like FoundChar, but a whole word, so that `True` or `NaN` is shown as written.
    std::string Found() const {
        if (AtEnd() || !IsWordChar(text_[pos_])) return FoundChar();
        constexpr std::size_t kLongest = 24;
        std::size_t end = pos_;
        while (end < text_.size() && IsWordChar(text_[end]) && end - pos_ < kLongest)
            ++end;
        // True only if the word goes on past the limit: a 24-character word is shown whole, a
        // 25-character one as its first 24 characters and "...".
        const bool cut = end < text_.size() && IsWordChar(text_[end]);
        return "'" + std::string(text_.substr(pos_, end - pos_)) + (cut ? "...'" : "'");
    }

    void SkipWhitespace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // '\r' is skipped like a space and only '\n' starts a line, so a CRLF pair counts as
            // one line break.
            if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '\n') {
                ++pos_;
                ++line_;
                lineStart_ = pos_;
            } else {
                break;
            }
        }
    }

    // `depth` counts the containers around the value.
    Value ParseValue(int depth) {
        Value value;
        // Taken before the value is read, because a container that spans several lines moves line_
        // on.
        value.line = line_;
        const char c = Peek();
        if (c == '{') {
            // The type must be set before ParseObject runs: its duplicate-key message uses Find,
            // which returns nullptr for anything that is not an object.
            value.type = Type::Object;
            ParseObject(value, depth + 1);
        } else if (c == '[') {
            value.type = Type::Array;
            ParseArray(value, depth + 1);
        } else if (c == '"') {
            value.type = Type::String;
            value.string = ParseString();
        } else if (c == '-' || IsDigit(c)) {
            value.type = Type::Number;
            value.number = ParseNumber();
        } else {
            // Also the way out for everything that cannot start a value, including the end of the
            // input: ParseLiteral finds no known word there and raises the error.
            ParseLiteral(value);
        }
        return value;
    }

    void CheckDepth(int depth) const {
        // The outermost container has depth 1, so kMaxDepth nested containers are accepted and the
        // next one fails. The check runs before the bracket is consumed, so the error points at
        // that bracket.
        if (depth > kMaxDepth) {
            FailHere("nesting too deep (more than " + std::to_string(kMaxDepth) + " levels)");
        }
    }

    void ParseArray(Value& array, int depth) {
        CheckDepth(depth);
        ++pos_;
        SkipWhitespace();
        if (Peek() == ']') {
            ++pos_;
            return;
        }
        for (;;) {
            array.items.push_back(ParseValue(depth));
            SkipWhitespace();
            if (Peek() == ']') {
                ++pos_;
                return;
            }
            if (Peek() != ',') FailHere("expected ',' or ']' after array item, found " + Found());
            // Remembered so that `[1,]` is reported at the comma, even when the closing bracket
            // comes several lines later.
            const Mark comma = Here();
            ++pos_;
            SkipWhitespace();
            if (Peek() == ']') Fail(comma, "trailing comma before ']'");
        }
    }

    void ParseObject(Value& object, int depth) {
        CheckDepth(depth);
        ++pos_;
        SkipWhitespace();
        if (Peek() == '}') {
            ++pos_;
            return;
        }
        // Filled only once an object is large enough that scanning its members would be slow.
        std::unordered_set<std::string> seen;
        for (;;) {
            // ParseString steps over its first character without looking at it, so the quote has
            // to be confirmed here on every pass of the loop.
            if (Peek() != '"') FailHere("expected '\"' to start a member name, found " + Found());
            const Mark keyAt = Here();
            std::string key = ParseString();
            if (IsDuplicate(object.members, seen, key)) {
                // Cannot be nullptr: a key counts as a duplicate only if it is already among the
                // members.
                const Value* first = object.Find(key);
                Fail(keyAt, "duplicate key \"" + key + "\" (first on line " +
                                std::to_string(first->line) + ")");
            }
            SkipWhitespace();
            if (Peek() != ':') FailHere("expected ':' after member name, found " + Found());
            ++pos_;
            SkipWhitespace();
            Value member = ParseValue(depth);
            // Appended only after its value has been read, so while a nested value is being parsed
            // this key is not yet in `members`. Nested objects keep their own `seen` set.
            object.members.emplace_back(std::move(key), std::move(member));
            SkipWhitespace();
            if (Peek() == '}') {
                ++pos_;
                return;
            }
            if (Peek() != ',')
                FailHere("expected ',' or '}' after object member, found " + Found());
            const Mark comma = Here();
            ++pos_;
            SkipWhitespace();
            if (Peek() == '}') Fail(comma, "trailing comma before '}'");
        }
    }

    // Says whether `key` is already taken and, in set mode, records it as well, so it must be
    // called exactly once per key. The first 16 keys are checked by scanning; at the 17th the set
    // is filled with those 16, and from then on each insert both tests and remembers.
    static bool IsDuplicate(const std::vector<std::pair<std::string, Value>>& members,
                            std::unordered_set<std::string>& seen, const std::string& key) {
        constexpr std::size_t kScanLimit = 16;
        if (members.size() < kScanLimit) {
            return std::any_of(members.begin(), members.end(),
                               [&](const auto& member) { return member.first == key; });
        }
        if (seen.empty()) {
            for (const auto& member : members)
                seen.insert(member.first);
        }
        return !seen.insert(key).second;
    }

    void ParseLiteral(Value& value) {
        std::size_t end = pos_;
        // Takes the whole word before comparing, so `trueish` is refused instead of being read as
        // `true` with something left over. The cursor stays at the word's start until it is
        // recognised, because Found() reads from there.
        while (end < text_.size() && IsWordChar(text_[end]))
            ++end;
        const std::string_view word = text_.substr(pos_, end - pos_);
        if (word == "true" || word == "false") {
            value.type = Type::Bool;
            value.boolean = word == "true";
        } else if (word == "null") {
            value.type = Type::Null;
        } else {
            FailHere("expected a value, found " + Found());
        }
        pos_ = end;
    }

    // Stops at the first character the number grammar does not take. `12abc` yields 12 here, and
    // the caller then rejects the `abc` where it expects a separator or the end.
    double ParseNumber() {
        const Mark start = Here();
        if (Peek() == '-') ++pos_;
        // A leading 0 must stand alone before any '.' or exponent: 0, -0 and 0.5 pass, while 01
        // fails and is reported at the number's start.
        if (Peek() == '0') {
            ++pos_;
            if (IsDigit(Peek())) Fail(start, "leading zeros are not allowed in numbers");
        } else if (IsDigit(Peek())) {
            SkipDigits();
        } else {
            FailHere("expected a digit after '-', found " + Found());
        }
        if (Peek() == '.') {
            ++pos_;
            if (!IsDigit(Peek()))
                FailHere("expected a digit after '.' in number, found " + Found());
            SkipDigits();
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-') ++pos_;
            if (!IsDigit(Peek())) FailHere("expected a digit in exponent, found " + Found());
            SkipDigits();
        }
        // The grammar above is the one ReadNumber accepts, so only the range can fail.
        const std::string_view digits = text_.substr(start.offset, pos_ - start.offset);
        double number = 0;
        if (ReadNumber(digits, number) != NumberRead::Ok) {
            Fail(start, "number " + std::string(digits) + " is out of range");
        }
        return number;
    }

    void SkipDigits() {
        while (IsDigit(Peek()))
            ++pos_;
    }

    std::string ParseString() {
        const Mark start = Here();
        ++pos_;
        std::string out;
        for (;;) {
            const std::size_t run = pos_;
            // Plain ASCII is gathered as a run and appended in one go; the loop stops at whatever
            // needs a decision: a quote, a backslash, a control character or a non-ASCII byte.
            while (pos_ < text_.size()) {
                const auto c = static_cast<unsigned char>(text_[pos_]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++pos_;
            }
            out.append(text_.substr(run, pos_ - run));
            // Must precede the next read of text_[pos_], since the run may have ended only because
            // the text did.
            if (AtEnd()) Fail(start, "unterminated string");
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return out;
            } else if (c == '\\') {
                ParseEscape(out, start);
            } else if (c >= 0x80) {
                // The sequence is validated and then copied unchanged, so the strings of a parsed
                // document hold well-formed UTF-8.
                const std::size_t length = Utf8SequenceLength(text_, pos_);
                if (length == 0) FailHere("invalid UTF-8 in string");
                out.append(text_.substr(pos_, length));
                pos_ += length;
            } else if (c == '\n' || c == '\r') {
                // Reported where the string starts: that is the line the editor must fix.
                Fail(start, "unterminated string (line break before the closing '\"')");
            } else {
                FailHere("unescaped control character U+" + Hex4(c) + " in string");
            }
        }
    }

    // Entered with the cursor on the backslash. The mark taken there is used for surrogate errors,
    // so they point at the start of the escape, while an unknown escape is reported at the
    // character after the backslash.
    void ParseEscape(std::string& out, Mark stringStart) {
        const Mark escape = Here();
        ++pos_;
        if (AtEnd()) Fail(stringStart, "unterminated string");
        const char c = text_[pos_];
        // clang-format off
        switch (c) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': break;
            default:
                FailHere("invalid escape: expected one of \" \\ / b f n r t u after '\\', found " +
                         FoundChar());
        }
        // clang-format on
        ++pos_;
        if (c != 'u') return;

        std::uint32_t codePoint = ReadHex4();
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            Fail(escape,
                 "low surrogate \\u" + Hex4(codePoint) + " without a high surrogate before it");
        }
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            const std::uint32_t high = codePoint;
            // Near the end of the text substr returns fewer than two characters, which compares
            // unequal and leads to the same error.
            if (text_.substr(pos_, 2) != "\\u") {
                Fail(escape,
                     "high surrogate \\u" + Hex4(high) + " not followed by a low surrogate");
            }
            pos_ += 2;
            const std::uint32_t low = ReadHex4();
            if (low < 0xDC00 || low > 0xDFFF) {
                Fail(escape,
                     "high surrogate \\u" + Hex4(high) + " not followed by a low surrogate");
            }
            codePoint = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, codePoint);
    }

    // Reads exactly four digits, so the result is at most 0xFFFF. At the end of the input Peek()
    // gives '\0', which is no hex digit, so a cut-off escape fails here.
    std::uint32_t ReadHex4() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
            std::uint32_t digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                FailHere("expected 4 hex digits after \\u, found " + FoundChar());
            }
            value = value * 16 + digit;
            ++pos_;
        }
        return value;
    }

    std::string_view text_;
    const std::string& file_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::size_t lineStart_ = 0;
};

void WriteString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.substr(run, i - run));
        // `run` marks the start of text not yet copied; moving it past the escaped character keeps
        // that character from being written a second time.
        run = i + 1;
        // clang-format off
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += "\\u" + Hex4(c); break;
        }
        // clang-format on
    }
    out.append(text.substr(run));
    out += '"';
}

void WriteNumber(std::string& out, double number) {
    if (!std::isfinite(number)) {
        throw std::invalid_argument("JSON cannot express the number " + std::to_string(number));
    }
    // Shortest text that reads back as the same double, and the same on every run and build.
    out += ShortestText(number);
}

void NewLine(std::string& out, int indent, int level) {
    // With no indent this adds nothing, which is how the compact form ends up on one line.
    if (indent <= 0) return;
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * level, ' ');
}

void WriteValue(std::string& out, const Value& value, int indent, int level) {
    switch (value.type) {
        case Type::Null:
            out += "null";
            return;
        case Type::Bool:
            out += value.boolean ? "true" : "false";
            return;
        case Type::Number:
            WriteNumber(out, value.number);
            return;
        case Type::String:
            WriteString(out, value.string);
            return;
        case Type::Array:
            out += '[';
            for (std::size_t i = 0; i < value.items.size(); ++i) {
                if (i > 0) out += ',';
                NewLine(out, indent, level + 1);
                WriteValue(out, value.items[i], indent, level + 1);
            }
            // The closing bracket goes one level further out than the items. An empty array skips
            // this and stays `[]`, as an empty object stays `{}`.
            if (!value.items.empty()) NewLine(out, indent, level);
            out += ']';
            return;
        case Type::Object:
            out += '{';
            for (std::size_t i = 0; i < value.members.size(); ++i) {
                if (i > 0) out += ',';
                NewLine(out, indent, level + 1);
                WriteString(out, value.members[i].first);
                // The space after the colon belongs to the indented form only: `"a": 1` against
                // `"a":1`.
                out += indent > 0 ? ": " : ":";
                WriteValue(out, value.members[i].second, indent, level + 1);
            }
            if (!value.members.empty()) NewLine(out, indent, level);
            out += '}';
            return;
    }
}

}  // namespace

// The base class is initialised before the members, so FormatError reads the `file` parameter
// before it is moved into the field of the same name.
ParseError::ParseError(std::string file, int line, int column, std::string_view message)
    : std::runtime_error(FormatError(file, line, column, message)),
      file(std::move(file)),
      line(line),
      column(column) {}

Value Parse(std::string_view text, const std::string& fileName) {
    return Parser(text, fileName).ParseDocument();
}

Value ParseFile(const std::filesystem::path& path) {
    const std::string fileName = path.string();
    // Binary mode keeps the bytes as stored, without newline translation, so the parser sees the
    // '\r' characters itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ParseError(fileName, 0, 0, "cannot read file");
    // Some file systems (the browser build's) read a folder as an empty file instead of failing.
    std::error_code ec;
    // The error_code overload reports a failed lookup without throwing, so ParseError stays the
    // error for an unreadable path.
    if (std::filesystem::is_directory(path, ec))
        throw ParseError(fileName, 0, 0, "cannot read file");
    const std::vector<std::uint8_t> bytes = ReadAll(in);
    // Checked before parsing, so that a read error is reported as such and not as a syntax error
    // in truncated text.
    if (in.bad()) throw ParseError(fileName, 0, 0, "cannot read file");
    // The view borrows from `bytes`, which lives until Parse returns; the resulting Value holds
    // its own strings.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return Parse(text, fileName);
}

std::string Write(const Value& value, int indent) {
    // A number that cannot be written throws partway through, and the text built so far is
    // discarded with this local string.
    std::string out;
    WriteValue(out, value, indent, 0);
    return out;
}

}  // namespace engine::json
