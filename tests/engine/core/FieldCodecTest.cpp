/*
 * Reads small JSON objects into a record with a field of each numeric width and checks which
 * values are kept and which are refused. The tests go through readInto(), which finds the record's
 * schema by type, lets it fill the fields named in the JSON, and turns a field error into text. An
 * empty result therefore means success, and the values can then be compared.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/TypeOf.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Json;
using ::testing::HasSubstr;

ENGINE_ENUM(Gear, Low, High)

// One field of every whole-number width the codecs read.
struct Widths {
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    int i32 = 0;
    unsigned u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    float f = 0.0f;
    double d = 0.0;
    Gear gear = Gear::Low;
    engine::LayerMask mask;
    // The strings are both the JSON keys and the names that open an error message, so the expected
    // texts below depend on them.
    static void describe(engine::Schema<Widths>& s) {
        s.field("i8", &Widths::i8)
            .field("u8", &Widths::u8)
            .field("i16", &Widths::i16)
            .field("u16", &Widths::u16)
            .field("i32", &Widths::i32)
            .field("u32", &Widths::u32)
            .field("i64", &Widths::i64)
            .field("u64", &Widths::u64)
            .field("f", &Widths::f)
            .field("d", &Widths::d)
            .field("gear", &Widths::gear)
            .field("mask", &Widths::mask);
    }
};
ENGINE_RECORD(Widths);

// Reads one JSON object of fields; the error text, empty when it was read.
std::string readInto(Widths& out, const std::string& json) {
    engine::ReadContext ctx;
    try {
        // Only field errors become text. Malformed JSON raises a different exception, which
        // escapes and fails the test.
        engine::typeInfoOf<Widths>().schema->readFields(&out, Json::parse(json), ctx);
    } catch (const engine::FieldError& e) {
        return e.what();
    }
    return {};
}

TEST(FieldCodec, WholeNumbersOutOfTheirFieldsRangeAreErrorsNamingTheField) {
    struct Case {
        const char* json;
        const char* error; // field named in the message
    };
    // Most cases sit just past a limit, such as 128 for i8. The large ones catch silent narrowing:
    // 4294967296 is 2^32, which cut to 32 bits would be 0 and pass as Low, and
    // 18446744073709551615 would turn into -1 in an i32.
    const std::vector<Case> cases = {
        {R"({"i8": 128})", "i8: expected a whole number from -128 to 127, got 128"},
        {R"({"i8": -129})", "i8: expected a whole number from -128 to 127"},
        {R"({"u8": 256})", "u8: expected a whole number from 0 to 255"},
        {R"({"u8": -1})", "u8: expected a whole number from 0 to 255, got -1"},
        {R"({"i16": 32768})", "i16:"},
        {R"({"u16": 65536})", "u16:"},
        {R"({"i32": 2147483648})", "i32: expected a whole number from -2147483648 to 2147483647"},
        {R"({"i32": 1e20})", "i32: expected a whole number from -2147483648 to 2147483647, got 1e+20"},
        {R"({"i32": -1e20})", "i32:"},
        {R"({"i32": 18446744073709551615})", "i32:"},
        {R"({"u32": 4294967296})", "u32:"},
        {R"({"u32": -1})", "u32:"},
        {R"({"i64": 9223372036854775808})", "i64:"},
        {R"({"i64": 9.3e18})", "i64:"},
        {R"({"u64": -1})", "u64:"},
        {R"({"u64": 1.9e19})", "u64:"},
        {R"({"i32": 2.5})", "i32: expected a whole number, got a number"},
        {R"({"f": 1e300})", "f: expected a number within"},
        {R"({"gear": 4294967296})", "gear: expected one of Low, High"},
        {R"({"gear": 18446744073709551615})", "gear: expected one of Low, High"},
        {R"({"mask": 4294967296})", "mask:"},
        {R"({"mask": [4294967296]})", "mask[0]: expected a layer number from 0 to 31"},
        {R"({"mask": [18446744073709551615]})", "mask[0]: expected a layer number from 0 to 31"},
    };
    for (const Case& c : cases) {
        Widths w;
        // Matches part of the message, so a short entry such as "i16:" only pins down the field
        // that is blamed.
        EXPECT_THAT(readInto(w, c.json), HasSubstr(c.error)) << c.json;
    }
}

TEST(FieldCodec, WholeNumbersAtTheEdgesOfEveryWidthAreKept) {
    Widths w;
    ASSERT_EQ(readInto(w, R"({"i8": -128, "u8": 255, "i16": -32768, "u16": 65535, "i32": -2147483648,
                              "u32": 4294967295, "i64": -9223372036854775808, "u64": 18446744073709551615})"),
              "");
    EXPECT_EQ(w.i8, -128);
    EXPECT_EQ(w.u8, 255);
    EXPECT_EQ(w.i16, -32768);
    EXPECT_EQ(w.u16, 65535);
    EXPECT_EQ(w.i32, INT32_MIN);
    EXPECT_EQ(w.u32, UINT32_MAX);
    EXPECT_EQ(w.i64, INT64_MIN);
    EXPECT_EQ(w.u64, UINT64_MAX);

    // Whole numbers written as decimals or exponents are whole numbers.
    ASSERT_EQ(readInto(w, R"({"i32": 3.0, "u8": 2e2, "i64": -1e18, "mask": 4294967295})"), "");
    EXPECT_EQ(w.i32, 3);
    EXPECT_EQ(w.u8, 200);
    EXPECT_EQ(w.i64, -1000000000000000000);
    EXPECT_EQ(w.mask.bits, UINT32_MAX);
}

TEST(FieldCodec, DoubleFieldsKeepTheirPrecisionAndRange) {
    Widths w;
    ASSERT_EQ(readInto(w, R"({"d": 0.1, "f": 0.1})"), "");
    // Passing through a float on the way would give about 0.1000000015 and fail this comparison.
    EXPECT_EQ(w.d, 0.1);
    EXPECT_EQ(w.f, 0.1f);
    // 1e300 is far beyond a float's range of about 3.4e38 but fits a double. JSON has no literal
    // for infinity, so it is written as a string.
    ASSERT_EQ(readInto(w, R"({"d": 1e300, "f": "Infinity"})"), "");
    EXPECT_EQ(w.d, 1e300);
    EXPECT_TRUE(std::isinf(w.f));
}

} // namespace
