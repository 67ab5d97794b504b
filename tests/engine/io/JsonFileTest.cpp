/*
 * Runs JSON texts and files through JsonFile and checks the status, the one-line error and the
 * parsed root that come back. parse works on text in memory, while read first fetches the bytes of
 * a path under the size bound in the JsonLimits given. Later tests use what a good parse leaves
 * behind: the line of each object and array, and the byte ranges of the top-level members. Two
 * helpers build texts of a chosen depth to meet the nesting limit exactly or pass it by far.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/io/JsonFile.h"
#include "tests/engine/io/IoTestTypes.h"

namespace {

using engine::JsonFile;
using engine::JsonLimits;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The bound is 1048576 bytes, reported as 1 MB. The name goes into messages such as "no such test
// file", and the last value lets comments through.
constexpr JsonLimits kSmall{"test file", 1u << 20, true};

std::string nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

// {"a":{"a":...}}, five bytes a level.
std::string deepObjects(int depth) {
    // deepObjects(2) gives {"a":{"a":0}}: the innermost value is a number, so only the braces
    // count as levels.
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    text += "0";
    text += std::string(static_cast<std::size_t>(depth), '}');
    return text;
}

TEST(JsonFile, EveryFaultIsOneLineNamingTheFileAndPlaceAndNothingThrows) {
    struct Case {
        const char* what;
        std::string text;
        std::string start; // label:line:column
        const char* reason;
    };
    // The columns of the two deep cases point at the bracket that opens level 513. Arrays take one
    // byte a level, which gives column 513; objects take five, so 512 * 5 + 1 = 2561.
    const std::vector<Case> cases = {
        {"beyond double range", "{\n  \"a\": 1e400\n}", "in.json:2:", "number overflow parsing '1e400'"},
        {"negative beyond range", "[-1e999]", "in.json:1:", "number overflow"},
        {"syntax", "{\n  \"a\": tru\n}", "in.json:2:", "unreadable JSON: syntax error"},
        {"truncated", "{\"a\": [1, 2", "in.json:1:", "unreadable JSON"},
        {"empty", "", "in.json:1:1: ", "unreadable JSON"},
        {"bad utf-8", "[\"\xff\xfe\"]", "in.json:1:", "unreadable JSON"},
        {"control character in a string", "[\"a\nb\"]", "in.json:1:", "unreadable JSON"},
        {"deep nesting", nested(40000), "in.json:1:513: ", "nested deeper than 512 levels"},
        {"deep objects", deepObjects(20000), "in.json:1:2561: ", "nested deeper than 512 levels"},
    };
    for (const Case& c : cases) {
        JsonFile file = JsonFile::parse(c.text, "in.json", kSmall);
        EXPECT_EQ(file.status, JsonFile::Status::Unparsable) << c.what;
        EXPECT_THAT(file.error, StartsWith(c.start)) << c.what;
        EXPECT_THAT(file.error, HasSubstr(c.reason)) << c.what;
        EXPECT_EQ(file.error.find('\n'), std::string::npos) << c.what << ": " << file.error;
        // json.exception is the prefix nlohmann puts in its own exception texts, which must not
        // show through in a message.
        EXPECT_EQ(file.error.find("json.exception"), std::string::npos) << file.error;
        EXPECT_TRUE(file.root.is_null()) << c.what;
    }
}

TEST(JsonFile, NestingUpToTheLimitIsRead) {
    JsonFile file = JsonFile::parse(nested(JsonFile::kMaxDepth), "in.json", kSmall);
    EXPECT_TRUE(file.ok()) << file.error;
    EXPECT_FALSE(JsonFile::parse(nested(JsonFile::kMaxDepth + 1), "in.json", kSmall).ok());
}

TEST(JsonFile, CommentsOnlyWhereTheKindAllowsThem) {
    const char* text = "// note\n{\"a\": 1 /* one */}";
    EXPECT_TRUE(JsonFile::parse(text, "a.json", kSmall).ok());
    JsonFile strict = JsonFile::parse(text, "a.json", JsonLimits{"strict file", 1u << 20, false});
    EXPECT_FALSE(strict.ok());
    EXPECT_THAT(strict.error, StartsWith("a.json:1:"));
}

TEST(JsonFile, FilesAreReadWithABoundSoDevicesThatNeverEndAreRefused) {
    iotest::TempDir dir;
    // Two brackets around 1048576 spaces make a file two bytes over the bound.
    std::string big = dir.write("big.json", "[" + std::string(kSmall.maxBytes, ' ') + "]");
    JsonFile file = JsonFile::read(big, kSmall);
    EXPECT_EQ(file.status, JsonFile::Status::TooLarge);
    EXPECT_EQ(file.error, big + ": larger than 1 MB (the test file limit); refused");

    // The device yields bytes without end, so read has to stop at the bound instead of waiting for
    // the end of the file.
    JsonFile zero = JsonFile::read("/dev/zero", kSmall);
    EXPECT_EQ(zero.status, JsonFile::Status::TooLarge);
    EXPECT_THAT(zero.error, StartsWith("/dev/zero: larger than 1 MB"));

    EXPECT_EQ(JsonFile::parse(std::string(kSmall.maxBytes + 1, ' '), "text", kSmall).status,
              JsonFile::Status::TooLarge);
    // At the limit exactly it is read.
    std::string fits = dir.write("fits.json", "[" + std::string(kSmall.maxBytes - 2, ' ') + "]");
    EXPECT_TRUE(JsonFile::read(fits, kSmall).ok());
}

TEST(JsonFile, MissingAndUnreadableFilesSayWhich) {
    iotest::TempDir dir;
    JsonFile missing = JsonFile::read(dir / "none.json", kSmall);
    EXPECT_EQ(missing.status, JsonFile::Status::Missing);
    EXPECT_EQ(missing.error, (dir / "none.json").string() + ": no such test file");

    // This overload takes a label that stands in the message in place of the path. A directory
    // does exist, so it counts as Unreadable and not as Missing.
    JsonFile folder = JsonFile::read(dir.path(), "the folder", kSmall);
    EXPECT_EQ(folder.status, JsonFile::Status::Unreadable);
    EXPECT_EQ(folder.error, "the folder: cannot read the test file: Is a directory");
}

TEST(JsonFile, KnowsTheLineOfEachObjectAndArray) {
    JsonFile file = JsonFile::parse(
        "{\n  \"objects\": [\n    {\"id\": \"a\"},\n\n    {\"id\": \"b\",\n"
        "     \"list\": [1]}\n  ]\n}",
        "a.json", kSmall);
    ASSERT_TRUE(file.ok()) << file.error;
    const engine::Json& objects = file.root["objects"];
    EXPECT_EQ(file.lineOf(file.root), 1u);
    EXPECT_EQ(file.lineOf(objects), 2u);
    EXPECT_EQ(file.lineOf(objects[0]), 3u);
    EXPECT_EQ(file.lineOf(objects[1]), 5u);
    EXPECT_EQ(file.lineOf(objects[1]["list"]), 6u);
    EXPECT_EQ(file.lineOf(objects[1]["id"]), 0u) << "scalars have no place";
    // The copy has equal contents but is another node, so lineOf goes by identity and answers 0,
    // its value for no known line.
    engine::Json copy = objects[0];
    EXPECT_EQ(file.lineOf(copy), 0u) << "a copy is not of the document";
}

TEST(JsonFile, TopLevelMembersAreTheExactBytesOfTheirValues) {
    // The string holds a comma, a closing brace and an escaped quote, none of which may end the
    // value early, and the spaces around values must stay out of the ranges.
    std::string text =
        "{\"n\":12 , \"s\" :\"x,}\\\"y\" ,\n \"o\": {\"k\": [1,\n  2]},\"t\":true,"
        "\"n\": -3.5e2, \"last\": null\t}";
    JsonFile file = JsonFile::parse(text, "a.json", kSmall);
    ASSERT_TRUE(file.ok()) << file.error;
    std::vector<std::pair<std::string, std::string>> members;
    for (const JsonFile::Member& m : file.members) members.emplace_back(m.key, text.substr(m.begin, m.end - m.begin));
    // A key given twice keeps the place of its last value, as the value read does.
    EXPECT_THAT(members, ::testing::ElementsAre(std::pair<std::string, std::string>{"s", "\"x,}\\\"y\""},
                                                std::pair<std::string, std::string>{"o", "{\"k\": [1,\n  2]}"},
                                                std::pair<std::string, std::string>{"t", "true"},
                                                std::pair<std::string, std::string>{"n", "-3.5e2"},
                                                std::pair<std::string, std::string>{"last", "null"}));
    EXPECT_EQ(file.root["n"], -350.0);

    // A number has no closing mark of its own: the 7 must end at the brace, giving begin 6 and end
    // 7.
    JsonFile ends = JsonFile::parse("{\"n\": 7}", "a.json", kSmall);
    ASSERT_EQ(ends.members.size(), 1u);
    EXPECT_EQ(ends.text.substr(ends.members[0].begin, ends.members[0].end - ends.members[0].begin), "7");
}

TEST(JsonFile, MessagesEscapeControlCharactersAndQuoteTexts) {
    // A column of 0 is left out, and a line of 0 drops both numbers.
    EXPECT_EQ(JsonFile::message("a.json", 3, 7, "what"), "a.json:3:7: what");
    EXPECT_EQ(JsonFile::message("a.json", 3, 0, "what"), "a.json:3: what");
    EXPECT_EQ(JsonFile::message("a.json", 0, 0, "what"), "a.json: what");
    EXPECT_EQ(JsonFile::message("a.json", 0, 0, "id a\nb\tc\x01"), "a.json: id a\\nb\\tc\\u0001");
    EXPECT_EQ(JsonFile::quoted("a\"b\nc"), "\"a\\\"b\\nc\"");
}

} // namespace
