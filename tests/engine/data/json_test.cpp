/*
 * Tests the JSON reader and writer from both sides: what must be refused and with which position,
 * and what must be accepted and with which value. Most cases are table rows run through Parse,
 * with the outcome compared by line, column and message or by decoded content. Writing is checked
 * by parsing the output again and writing it a second time, which must give the same text. The
 * file tests use a temporary directory and show that read errors and syntax errors arrive as the
 * same exception type.
 */
#include "engine/data/Json.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace engine::json {
namespace {

// Copies the error out of the handler so that its fields can be checked afterwards. Text that
// parses gives nullopt; any other exception passes through and fails the test.
std::optional<ParseError> ErrorOf(const std::string& text) {
    try {
        Parse(text, "scene.json");
    } catch (const ParseError& error) {
        return error;
    }
    return std::nullopt;
}

// Forty members, one per line from line 2, then "k3" again: big enough for the hashed check.
std::string BigObjectWithDuplicate() {
    std::string text = "{\n";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i) + "\": 0,\n";
    return text + "\"k3\": 1\n}";
}

TEST(JsonParse, RejectsInvalidInputAtTheRightPlace) {
    // Lines and columns start at 1. The word is just a fragment to be found somewhere in the
    // message, so wording around it may change.
    struct Case {
        const char* name;
        std::string text;
        int line;
        int column;
        std::string word;
    };
    // The position is where the mistake is, not where the parser noticed it. In "[1, 2,]" that is
    // the comma at column 6, not the bracket; an unterminated string is reported at its opening
    // quote. Input that ends too early is reported one past its last character, so the 11
    // characters of the unclosed case give column 12. The é case expects x at column 7 although it
    // is the eighth byte.
    const std::vector<Case> cases = {
        {"empty", "", 1, 1, "expected a value, found end of input"},
        {"only whitespace", " \n  ", 2, 3, "end of input"},
        {"missing comma in array", "[1 2]", 1, 4,
         "expected ',' or ']' after array item, found '2'"},
        {"missing comma between members", "{\n  \"a\": 1\n  \"b\": 2\n}", 3, 3,
         "expected ',' or '}' after object member, found '\"'"},
        {"unclosed containers", "{\"a\": [1, 2", 1, 12, "found end of input"},
        {"trailing comma in array", "[1, 2,]", 1, 6, "trailing comma"},
        {"trailing comma in object", "{\n  \"a\": 1,\n}", 2, 9, "trailing comma"},
        {"trailing comma across CRLF lines", "[1,\r\n2,\r\n]", 2, 2, "trailing comma"},
        {"missing colon", "{\"a\" 1}", 1, 6, "expected ':'"},
        {"unquoted key", "{a: 1}", 1, 2, "found 'a'"},
        {"single quotes", "['a']", 1, 2, "expected a value, found '''"},
        {"control character outside string", "[\x01]", 1, 2, "U+0001"},
        {"trailing content", "{}\n}", 2, 1, "expected end of input"},
        {"two values", "1 2", 1, 3, "expected end of input"},
        {"too deep", std::string(kMaxDepth + 1, '['), 1, kMaxDepth + 1, "too deep"},
        // Strings.
        {"unterminated at end", "[\"abc", 1, 2, "unterminated string"},
        {"line break in string", "{\"a\": \"abc\n\"}", 1, 7, "unterminated string"},
        {"backslash at end", "\"ab\\", 1, 1, "unterminated string"},
        {"tab in string", "\"a\tb\"", 1, 3, "unescaped control character U+0009"},
        {"unknown escape", "\"\\x\"", 1, 3, "invalid escape"},
        {"bad unicode escape", "\"\\u12G4\"", 1, 6, "hex digits"},
        {"lone high surrogate", "\"\\uD800\"", 1, 2, "high surrogate"},
        {"high surrogate then non-low", "\"\\uD800\\u0041\"", 1, 2, "high surrogate"},
        {"lone low surrogate", "\"\\uDC00\"", 1, 2, "low surrogate"},
        {"truncated UTF-8", "\"\xC3(\"", 1, 2, "invalid UTF-8"},
        {"overlong UTF-8", "\"\xC0\xAF\"", 1, 2, "invalid UTF-8"},
        {"UTF-8 encoded surrogate", "\"\xED\xA0\x80\"", 1, 2, "invalid UTF-8"},
        // Numbers and literals.
        {"leading zero", "[01]", 1, 2, "leading zeros"},
        {"negative leading zero", "-01", 1, 1, "leading zeros"},
        {"plus sign", "+1", 1, 1, "found '+'"},
        {"bare fraction", ".5", 1, 1, "found '.'"},
        {"no digits after point", "1.", 1, 3, "digit after '.'"},
        {"no exponent digits", "1e+", 1, 4, "exponent"},
        {"lone minus", "[-]", 1, 3, "digit after '-'"},
        {"NaN", "NaN", 1, 1, "found 'NaN'"},
        {"negative Infinity", "-Infinity", 1, 2, "found 'Infinity'"},
        {"beyond double range", "1e400", 1, 1, "out of range"},
        {"capitalised literal", "True", 1, 1, "found 'True'"},
        {"truncated literal", "[nul]", 1, 2, "found 'nul'"},
        // Duplicates, compared after decoding escapes.
        {"duplicate key", "{\n  \"name\": \"a\",\n  \"name\": \"b\"\n}", 3, 3,
         "duplicate key \"name\" (first on line 2)"},
        {"duplicate key spelt with an escape", "{\"a\": 1, \"\\u0061\": 2}", 1, 10,
         "duplicate key \"a\""},
        {"duplicate key in a big object", BigObjectWithDuplicate(), 42, 1,
         "duplicate key \"k3\" (first on line 5)"},
        // Columns count characters, and a byte order mark is not one.
        {"column after multibyte character", "[\"\xC3\xA9\", x]", 1, 7, "found 'x'"},
        {"column after byte order mark", "\xEF\xBB\xBF[,]", 1, 2, "found ','"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ParseError> error = ErrorOf(c.text);
        // Must stop here if nothing was thrown, since the lines below read through the optional.
        // An ASSERT leaves the whole test, so later rows are not run.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->file, "scene.json");
        EXPECT_EQ(error->line, c.line);
        EXPECT_EQ(error->column, c.column);
        const std::string what = error->what();
        const std::string prefix =
            "scene.json:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
        // The full position prefix is checked apart from the fields, because the text is built
        // from them and could be wrong by itself.
        EXPECT_EQ(what.substr(0, prefix.size()), prefix) << what;
        EXPECT_NE(what.find(c.word), std::string::npos) << what;
    }
}

TEST(JsonParse, AcceptsTheWholeGrammar) {
    // Exactly kMaxDepth open brackets are still allowed; the rejection table has the case with one
    // more.
    const std::string deepest = std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']');
    struct Case {
        std::string text;
        std::string compact;
    };
    const std::vector<Case> cases = {
        {"\xEF\xBB\xBF {\"a\" : [ true , false , null ] }\r\n", R"({"a":[true,false,null]})"},
        {"\t\"x\"\n", R"("x")"},
        {"[{}, [], \"\", {\"\": 0}]", R"([{},[],"",{"":0}])"},
        {deepest, deepest},
    };
    for (const Case& c : cases) {
        // Comparing the compact text checks structure and values together and drops the whitespace
        // of the input. Failure messages show 40 characters, which keeps the deeply nested row
        // readable.
        EXPECT_EQ(Write(Parse(c.text, "t.json"), 0), c.compact) << c.text.substr(0, 40);
    }
}

TEST(JsonParse, RecordsTheLineOfEveryValue) {
    // The layout of this text is part of the test: adding or removing a line shifts the numbers
    // expected below.
    const Value root = Parse(R"({
  "name": "Depot",
  "objects": [
    {
      "id": 7,
      "position": [1, 2,
                   3]
    },

    "tail"
  ],
  "empty": {}
})",
                             "depot.json");
    EXPECT_EQ(root.line, 1);
    ASSERT_EQ(root.Size(), 3u);
    // Members keep the order of the text and are not sorted by key.
    EXPECT_EQ(root.members[0].first, "name");
    EXPECT_EQ(root.members[1].first, "objects");
    EXPECT_EQ(root.members[2].first, "empty");
    EXPECT_EQ(root.Find("name")->line, 2);

    const Value* objects = root.Find("objects");
    ASSERT_TRUE(objects && objects->IsArray());
    EXPECT_EQ(objects->line, 3);
    ASSERT_EQ(objects->Size(), 2u);
    const Value& object = objects->items[0];
    EXPECT_EQ(object.line, 4);
    EXPECT_EQ(object.Find("id")->line, 5);
    const Value* position = object.Find("position");
    ASSERT_TRUE(position && position->Size() == 3);
    EXPECT_EQ(position->line, 6);
    EXPECT_EQ(position->items[0].line, 6);
    EXPECT_EQ(position->items[2].line, 7);
    EXPECT_EQ(objects->items[1].line, 10);
    EXPECT_EQ(root.Find("empty")->line, 12);

    EXPECT_EQ(root.Find("id"), nullptr);  // members of members are not members
    // Find on an array returns null, so callers can ask without checking the type first.
    EXPECT_EQ(objects->Find("name"), nullptr);
}

TEST(JsonParse, DecodesEscapesToUtf8) {
    struct Case {
        std::string text;
        std::string decoded;
    };
    // The rows sit on both sides of the points where UTF-8 grows by a byte: 7F and 80, then 7FF
    // and 800. A surrogate pair joins into one character: D83D and DE00 give 10000 + (3D << 10) +
    // 200 = 1F600 in hex, written as four bytes. The embedded zero needs an explicit length, or
    // the expected string would end after "a". When adding rows, note that a \x escape in C++
    // swallows every hex digit after it.
    const std::vector<Case> cases = {
        {R"("\" \\ \/ \b \f \n \r \t")", "\" \\ / \b \f \n \r \t"},
        {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
        {R"("\u007F\u0080\u07FF\u0800\uFFFF")", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
        {R"("a\u0000b")", std::string("a\0b", 3)},
        {"\"Zo\xC3\xAB \xF0\x9F\x99\x82\"", "Zo\xC3\xAB \xF0\x9F\x99\x82"},
    };
    for (const Case& c : cases) {
        const Value value = Parse(c.text, "t.json");
        ASSERT_TRUE(value.IsString()) << c.text;
        EXPECT_EQ(value.string, c.decoded) << c.text;
    }
}

TEST(JsonParse, ReadsNumbersAndTellsIntegers) {
    struct Case {
        const char* text;
        double number;
        bool integer;
    };
    // Whether a number is an integer depends on its value, not its spelling: 1.0 and 1e3 count,
    // while 1e20 is whole but does not fit in 32 bits. The rows around 2147483647 and -2147483648
    // mark those limits from both sides. The tiny 4.9e-324 must be read as a number and not
    // refused as out of range.
    const Case cases[] = {
        {"0", 0, true},
        {"-0", -0.0, true},
        {"42", 42, true},
        {"-17", -17, true},
        {"1.0", 1, true},
        {"1e3", 1000, true},
        {"1.5", 1.5, false},
        {"2.5E-3", 0.0025, false},
        {"0.1", 0.1, false},
        {"2147483647", 2147483647.0, true},
        {"2147483648", 2147483648.0, false},
        {"-2147483648", -2147483648.0, true},
        {"-2147483649", -2147483649.0, false},
        {"1e20", 1e20, false},
        {"4.9e-324", 4.9e-324, false},
    };
    for (const Case& c : cases) {
        const Value value = Parse(c.text, "t.json");
        ASSERT_TRUE(value.IsNumber()) << c.text;
        EXPECT_EQ(value.number, c.number) << c.text;
        // -0.0 == 0.0 is true, so the comparison above cannot see a lost minus sign.
        EXPECT_EQ(std::signbit(value.number), std::signbit(c.number)) << c.text;
        EXPECT_EQ(value.IsInteger(), c.integer) << c.text;
    }
    // Digits inside a string do not make it a number, and asking is allowed on any type.
    EXPECT_FALSE(Parse("\"1\"", "t.json").IsInteger());
}

TEST(JsonWrite, RoundTripsThroughParse) {
    Value value = Parse(R"({
  "name": "q\"uote\\ tab\t nl\n \u0001\u001f \/ \u00e9\uD83D\uDE00",
  "numbers": [0, -0, 0.1, -1.5e-7, 1e300, 123456789, 2147483648, 5e-324],
  "flags": [true, false, null],
  "nested": {"empty": [], "none": {}, "deep": [[[{"": ""}]]]}
})",
                        "a.json");
    // 0.1 + 0.2 is 0.30000000000000004 as a double; a writer that stopped at 15 or 16 digits would
    // read back as a different number.
    Value sum;  // built in code rather than read: its shortest text has 17 digits
    sum.type = Type::Number;
    sum.number = 0.1 + 0.2;
    value.members.emplace_back("sum", sum);

    for (int indent : {0, 2, 4}) {
        SCOPED_TRACE(indent);
        const std::string written = Write(value, indent);
        const Value back = Parse(written, "b.json");
        EXPECT_EQ(back, value) << written;
        EXPECT_EQ(Write(back, indent), written);
    }
    // Guards the check above: if == ignored nested contents, the round trip would pass whatever
    // was written.
    EXPECT_NE(Parse("[1, {\"a\": 2}]", "t.json"), Parse("[1, {\"a\": 3}]", "t.json"));
}

TEST(JsonWrite, LaysOutIndentedAndCompactText) {
    const Value value = Parse(R"({"a": [1, {}], "b": "x", "c": []})", "t.json");
    // Without an argument the indent is two spaces. Empty arrays and objects stay on one line even
    // in the indented form.
    EXPECT_EQ(Write(value), "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": \"x\",\n  \"c\": []\n}");
    EXPECT_EQ(Write(value, 0), R"({"a":[1,{}],"b":"x","c":[]})");

    // JSON has no spelling for NaN, so writing one must throw rather than produce text that Parse
    // would refuse.
    Value nan;
    nan.type = Type::Number;
    nan.number = std::nan("");
    EXPECT_THROW(Write(nan), std::invalid_argument);
}

// Gives each test its own directory, removed again afterwards. The process id keeps parallel runs
// apart and the test name keeps tests within one process apart.
class JsonFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("mechtown_json_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Binary mode keeps line ends and byte order marks exactly as given. The stream is a
    // temporary, so it is closed and its data written out by the end of that statement, before the
    // path is returned.
    std::filesystem::path Save(const std::string& name, const std::string& text) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(JsonFile, ReadsFileAndNamesItInErrors) {
    // The byte order mark and the different file name must leave no trace in the parsed value.
    EXPECT_EQ(ParseFile(Save("ok.json", "\xEF\xBB\xBF{\"a\": [1]}")), Parse(R"({"a":[1]})", "x"));

    const std::filesystem::path bad = Save("bad.json", "{\n  \"a\": 1,\n  \"a\": 2\n}\n");
    try {
        ParseFile(bad);
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const ParseError& error) {
        // The error carries the path as it was passed in, so a message leads straight to the file.
        EXPECT_EQ(error.file, bad.string());
        EXPECT_EQ(std::string(error.what()),
                  bad.string() + ":3:3: duplicate key \"a\" (first on line 2)");
    }

    // An empty file is readable: the fault is in its content.
    try {
        ParseFile(Save("empty.json", ""));
        ADD_FAILURE() << "empty file accepted";
    } catch (const ParseError& error) {
        EXPECT_NE(std::string(error.what()).find("end of input"), std::string::npos);
    }
}

TEST_F(JsonFile, UnreadableFileIsAParseError) {
    // The second path is the directory itself. On POSIX systems opening a directory can succeed
    // and fail only at the first read, so checking the open alone is not enough.
    for (const std::filesystem::path& path : {dir_ / "missing.json", dir_}) {
        try {
            ParseFile(path);
            ADD_FAILURE() << path << " parsed";
        } catch (const ParseError& error) {
            EXPECT_EQ(std::string(error.what()), path.string() + ": cannot read file");
            EXPECT_EQ(error.line, 0);
        }
    }
}

}  // namespace
}  // namespace engine::json
