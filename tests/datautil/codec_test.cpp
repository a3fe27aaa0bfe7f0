// Byte-list codec: field bytes, reads that consume exactly their field, short reads that keep the
// list, round trips and the Big5 text fields.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "datautil/DataTransform.h"
#include "platform/Log.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each char becomes one byte with no terminator, so the result can stand directly as the expected
// content of a list.
Bytes Ascii(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Collects the debug log while it lives.
class LogCapture {
public:
    // The sink holds this, so the object must stay at its address until the destructor removes the
    // sink. Lines of other levels are dropped and cannot upset the comparison with the expected
    // log.
    LogCapture() {
        id_ = plat::addLogSink([this](plat::LogLevel level, std::string_view line) {
            if (level == plat::LogLevel::Debug) {
                lines.emplace_back(line);
            }
        });
    }
    // The destructor body runs before the members are destroyed, so the sink is gone before lines
    // is.
    ~LogCapture() { plat::removeLogSink(id_); }
    // Kept in order of arrival and compared as a whole, so an extra, absent or reordered line
    // fails a test.
    std::vector<std::string> lines;

private:
    int id_;
};

// ---------------------------------------------------------------------------------------------
// Writers: the exact bytes each field kind appends.

struct WriteCase {
    const char* name;
    std::function<void(Bytes&)> write;
    // Just the bytes of the field itself; the test puts the byte that was already in the list in
    // front.
    Bytes bytes;
};

TEST(CodecTest, WritersAppendTheFieldBytes) {
    // Text has a fixed width counted in Big5 bytes, so a cut can fall inside a character: 中 is A4
    // A4 and width 1 keeps one A4. A decimal width is a minimum instead: 42 at width 5 gains
    // zeros, 12345 at width 2 keeps its five digits. Binary fields put the low byte first, and a
    // bit number carries 32 bits, so -1 over 6 bytes is four FF and then two 00, with no sign
    // extension.
    const WriteCase cases[] = {
        {"text padded with zeros",
         [](Bytes& b) { DataTransform::Add_String(b, 5, "AB"); },
         {0x41, 0x42, 0x00, 0x00, 0x00}},
        {"text cut at the width", [](Bytes& b) { DataTransform::Add_String(b, 2, "ABCD"); }, {0x41, 0x42}},
        {"two-byte character cut by a width of 1", [](Bytes& b) { DataTransform::Add_String(b, 1, "中"); }, {0xA4}},
        {"three traditional characters",
         [](Bytes& b) { DataTransform::Add_String(b, 6, "繁體字"); },
         {0xC1, 0x63, 0xC5, 0xE9, 0xA6, 0x72}},
        {"width 0 writes nothing", [](Bytes& b) { DataTransform::Add_String(b, 0, "AB"); }, {}},
        {"ascii number padded", [](Bytes& b) { DataTransform::Add_AssciiNumber(b, 5, 42); }, Ascii("00042")},
        {"ascii number never cut", [](Bytes& b) { DataTransform::Add_AssciiNumber(b, 2, 12345); }, Ascii("12345")},
        {"padding goes before the sign", [](Bytes& b) { DataTransform::Add_AssciiNumber(b, 3, -5); }, Ascii("0-5")},
        {"ascii number of the lowest int", [](Bytes& b) { DataTransform::Add_AssciiNumber(b, 0, INT32_MIN); },
         Ascii("-2147483648")},
        {"int 1", [](Bytes& b) { DataTransform::Add_Int(b, 1); }, {0x01, 0x00, 0x00, 0x00}},
        {"int -2", [](Bytes& b) { DataTransform::Add_Int(b, -2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"long",
         [](Bytes& b) { DataTransform::Add_Long(b, 0x0102030405060708LL); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"long -1", [](Bytes& b) { DataTransform::Add_Long(b, -1); }, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"bit number of 2 bytes", [](Bytes& b) { DataTransform::addBytesBitNumber(b, 2, 0x1234); }, {0x34, 0x12}},
        {"bit number drops high bytes", [](Bytes& b) { DataTransform::addBytesBitNumber(b, 1, 0x1FF); }, {0xFF}},
        {"bit number of 6 bytes zero-filled",
         [](Bytes& b) { DataTransform::addBytesBitNumber(b, 6, -1); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {"bit number width 0", [](Bytes& b) { DataTransform::addBytesBitNumber(b, 0, 7); }, {}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Bytes list{0xEE};  // fields go after what is already there
        tc.write(list);
        // Starting from the same byte makes a writer that clears, overwrites or prepends fail as
        // well as one that appends wrong bytes.
        Bytes expected{0xEE};
        expected.insert(expected.end(), tc.bytes.begin(), tc.bytes.end());
        EXPECT_EQ(list, expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Readers: value, what is left of the list, and the debug lines.

struct ReadCase {
    const char* name;
    Bytes in;
    // The result is turned into text so that one table can hold readers of signed, unsigned,
    // 64-bit and string values.
    std::function<std::string(Bytes&)> read;
    std::string value;
    // After a good read this is what follows the field; after a short read it is the whole input.
    Bytes left;
    // An empty list is a check too: the read must then log no debug line.
    std::vector<std::string> log;
};

// T is deduced from the reader, so std::to_string gets the reader's own type: four FF bytes print
// as 4294967295 from the unsigned reader and as -1 from the signed one.
template <typename T>
std::function<std::string(Bytes&)> Num(T (*reader)(Bytes&)) {
    return [reader](Bytes& b) { return std::to_string(reader(b)); };
}
// Readers with a width take a second argument, which selects this overload. The width is stored in
// the closure, so the table calls every reader in the same way.
std::function<std::string(Bytes&)> Num(int32_t (*reader)(Bytes&, int), int size) {
    return [reader, size](Bytes& b) { return std::to_string(reader(b, size)); };
}
std::function<std::string(Bytes&)> Text(std::string (*reader)(Bytes&, int), int size) {
    return [reader, size](Bytes& b) { return reader(b, size); };
}

TEST(CodecTest, ReadersConsumeTheirFieldOrLeaveTheListWhole) {
    using DT = DataTransform;
    // The codec logs this exact text when a string field is longer than the list, for Big5 and
    // UTF-8 alike.
    const std::string tooLong = "讀取之字串長度太長了!!";
    // A text read takes its full width even if a zero ends the text early: 41 00 42 at width 3
    // gives "A" and all three bytes go. A short read returns 0 or an empty text, logs one line and
    // takes nothing. Bit numbers are built from the low byte up: 01 02 03 is 1 + 2 * 256 + 3 *
    // 65536 = 197121. Below 4 bytes they are not negative, while at 4 bytes the top bit is the
    // sign.
    const ReadCase cases[] = {
        {"text", {0x41, 0x42, 0x00, 0x00, 0x00, 0x07}, Text(DT::Get_String, 5), "AB", {0x07}, {}},
        {"text starting with 0", {0x00, 0x41, 0x42, 0x43}, Text(DT::Get_String, 4), "", {}, {}},
        {"bytes after the first 0 go with the field",
         {0x41, 0x00, 0x42, 0x43},
         Text(DT::Get_String, 3),
         "A",
         {0x43},
         {}},
        {"big5 text", {0xA4, 0xA4, 0x41}, Text(DT::Get_String, 3), "中A", {}, {}},
        {"text longer than the list", {0x41, 0x42}, Text(DT::Get_String, 5), "", {0x41, 0x42}, {tooLong}},
        {"utf-8 text", {0xE4, 0xB8, 0xAD, 0x00, 0xFF, 0x01}, Text(DT::Get_StringUTF8, 5), "中", {0x01}, {}},
        {"utf-8 text longer than the list", {0x41}, Text(DT::Get_StringUTF8, 2), "", {0x41}, {tooLong}},
        {"text width 0", {0x41}, Text(DT::Get_String, 0), "", {0x41}, {}},

        {"ascii number", Ascii("042"), Num(DT::getBytesAssciiNumber, 3), "42", {}, {}},
        {"ascii number leaves the rest", Ascii("00042x"), Num(DT::getBytesAssciiNumber, 5), "42", Ascii("x"), {}},
        // A sign is not a digit: '-' adds (45 - 48) mod 256 = 253 tens.
        {"ascii number with a sign", Ascii("0-5"), Num(DT::getBytesAssciiNumber, 3), "2535", {}, {}},
        {"ascii number wraps at 32 bits", Ascii("4294967295"), Num(DT::getBytesAssciiNumber, 10), "-1", {}, {}},
        {"ascii number longer than the list",
         Ascii("12"),
         Num(DT::getBytesAssciiNumber, 3),
         "0",
         Ascii("12"),
         {"資料長皮不足!arrData.Count=2 numSize:3"}},

        {"int", {0x01, 0x00, 0x00, 0x00, 0x09}, Num(DT::Get_Int), "1", {0x09}, {}},
        {"int -1", {0xFF, 0xFF, 0xFF, 0xFF}, Num(DT::Get_Int), "-1", {}, {}},
        {"uint", {0xFF, 0xFF, 0xFF, 0xFF}, Num(DT::Get_uInt), "4294967295", {}, {}},
        {"int short", {0x01, 0x02, 0x03}, Num(DT::Get_Int), "0", {0x01, 0x02, 0x03}, {"資料長皮不足4byte!"}},
        {"uint short", {0x01}, Num(DT::Get_uInt), "0", {0x01}, {"資料長皮不足4byte!"}},
        {"long", {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x81}, Num(DT::Get_Long), "-9150748177064392952", {}, {}},
        {"ulong", Bytes(8, 0xFF), Num(DT::Get_uLong), "18446744073709551615", {}, {}},
        {"long short", Bytes(7, 0x01), Num(DT::Get_Long), "0", Bytes(7, 0x01), {"資料長皮不足8byte!"}},
        {"ulong short", Bytes(0), Num(DT::Get_uLong), "0", {}, {"資料長皮不足8byte!"}},

        {"bit number zero-extended", {0xFF, 0xFF}, Num(DT::getBytesBitNumber, 2), "65535", {}, {}},
        {"bit number of 4 bytes is signed", {0xFF, 0xFF, 0xFF, 0xFF}, Num(DT::getBytesBitNumber, 4), "-1", {}, {}},
        {"bit number of 3 bytes", {0x01, 0x02, 0x03, 0x04}, Num(DT::getBytesBitNumber, 3), "197121", {0x04}, {}},
        {"bit number short",
         {0xFF},
         Num(DT::getBytesBitNumber, 2),
         "0",
         {0xFF},
         {"資料長皮不足!arrData.Count=1 numSize:2"}},
        {"bit number wider than 4 bytes",
         {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x05},
         Num(DT::getBytesBitNumber, 6),
         "-1",
         {0x05},
         {}},

        {"move",
         {0x01, 0x02, 0x03},
         [](Bytes& b) {
             // A move has no value to return, so the empty string fills the slot and the bytes
             // left and the log carry the check.
             DT::Move_Position(b, 2);
             return std::string();
         },
         "",
         {0x03},
         {}},
        {"move past the end",
         {0x01, 0x02},
         [](Bytes& b) {
             // Moving 5 over 2 bytes drops none of them, rather than emptying the list.
             DT::Move_Position(b, 5);
             return std::string();
         },
         "",
         {0x01, 0x02},
         {"資料長皮不足!arrData.Count=2 indexoff:5"}},
        {"move backwards",
         {0x01},
         [](Bytes& b) {
             // A negative offset also leaves the list alone, but unlike a move past the end it
             // logs nothing.
             DT::Move_Position(b, -1);
             return std::string();
         },
         "",
         {0x01},
         {}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Built anew for each case and before the read, so lines from an earlier case cannot count
        // here.
        LogCapture log;
        // The readers remove bytes from the list they are given and the table is const, so they
        // work on a copy.
        Bytes list = tc.in;
        // The read has to come first, since the two checks after it look at what it left behind.
        EXPECT_EQ(tc.read(list), tc.value);
        EXPECT_EQ(list, tc.left);
        EXPECT_EQ(log.lines, tc.log);
    }
}

// ---------------------------------------------------------------------------------------------
// Round trips: one record of every field kind over a range of values, read back in order.

TEST(CodecTest, RecordOfEveryFieldKindRoundTrips) {
    // The fixed seed and the engine's standard-defined sequence give the same record on every run,
    // so a failure can be repeated.
    std::mt19937_64 rng(20240611);
    std::vector<int64_t> longs = {INT64_MIN, INT64_MIN + 1, -1, 0, 1, INT64_MAX};
    // The values sit on both sides of the one-byte and two-byte limits and at the ends of the int
    // range, where a wrong mask or sign extension shows.
    std::vector<int32_t> ints = {INT32_MIN, INT32_MIN + 1, -65536, -256, -1, 0, 1, 255, 256, 65535, INT32_MAX};
    for (int i = 0; i < 200; ++i) {
        longs.push_back(static_cast<int64_t>(rng()));
        ints.push_back(static_cast<int32_t>(rng()));
        // Values from 0 to 999 have at most three digits, so many decimal fields get padding;
        // draws over the whole int range mostly have nine or ten digits.
        ints.push_back(static_cast<int32_t>(rng() % 1000));
    }
    // A text must have an exact Big5 form to belong here, because it has to come back unchanged.
    const std::vector<std::string> texts = {"",         "A", "Hello, table 7",    "繁體字", "中文ABC", "牛牛 Blackjack",
                                            "，！？：", "0", std::string(40, 'x')};

    // Covers the writing and the reading, so the check at the end speaks for both.
    LogCapture log;
    Bytes list;
    for (int64_t v : longs) {
        DataTransform::Add_Long(list, v);
    }
    for (int32_t v : ints) {
        DataTransform::Add_Int(list, v);
        // Every width is written for every value, also where high bytes are lost; the reads below
        // expect the masked value.
        for (int width = 1; width <= 4; ++width) {
            DataTransform::addBytesBitNumber(list, width, v);
        }
        // Negative values are left out because the decimal reader treats the sign as a digit and
        // would not return them.
        if (v >= 0) {
            // Width from 1 to 12: narrower than the digits means the field is as wide as the digits.
            int width = static_cast<int>(static_cast<uint32_t>(v) % 12) + 1;
            // For 255 the width is 255 % 12 + 1 = 4 and the field is "0255"; for 65535 it is also
            // 4, but the field takes five bytes.
            DataTransform::Add_AssciiNumber(list, width, v);
        }
    }
    for (const auto& t : texts) {
        // This is the length in Big5 bytes, not in the UTF-8 bytes of the string: 繁體字 takes 6 here
        // and 9 in UTF-8.
        int whole = DataTransform::Get_StringLength(t);
        DataTransform::Add_String(list, whole, t);
        // The extra width adds three zeros that the reader must strip. For the empty text the
        // field is nothing but zeros.
        DataTransform::Add_String(list, whole + 3, t);
    }

    for (int64_t v : longs) {
        // The unsigned read uses up a copy, so the signed read can take the same bytes from the
        // real list and move it on.
        Bytes copy = list;
        EXPECT_EQ(DataTransform::Get_uLong(copy), static_cast<uint64_t>(v));
        EXPECT_EQ(DataTransform::Get_Long(list), v);
    }
    // The reads must follow the order of the writes exactly, since the fields carry no tags or
    // lengths of their own.
    for (int32_t v : ints) {
        Bytes copy = list;
        EXPECT_EQ(DataTransform::Get_uInt(copy), static_cast<uint32_t>(v));
        EXPECT_EQ(DataTransform::Get_Int(list), v);
        const uint32_t u = static_cast<uint32_t>(v);
        // For -256, which is FFFFFF00, the four widths give 0, 65280, 16776960 and -256.
        EXPECT_EQ(DataTransform::getBytesBitNumber(list, 1), static_cast<int32_t>(u & 0xFF));
        EXPECT_EQ(DataTransform::getBytesBitNumber(list, 2), static_cast<int32_t>(u & 0xFFFF));
        EXPECT_EQ(DataTransform::getBytesBitNumber(list, 3), static_cast<int32_t>(u & 0xFFFFFF));
        EXPECT_EQ(DataTransform::getBytesBitNumber(list, 4), v);
        if (v >= 0) {
            // Must stay the same formula as in the writing loop, because the width is not stored
            // in the record.
            int width = static_cast<int>(u % 12) + 1;
            int digits = static_cast<int>(std::to_string(v).size());
            // The field is as long as the larger of width and digits; reading just the width would
            // leave digits of 65535 behind and shift every later read.
            EXPECT_EQ(DataTransform::getBytesAssciiNumber(list, std::max(width, digits)), v) << "width " << width;
        }
    }
    for (const auto& t : texts) {
        int whole = DataTransform::Get_StringLength(t);
        EXPECT_EQ(DataTransform::Get_String(list, whole), t);
        EXPECT_EQ(DataTransform::Get_String(list, whole + 3), t);
    }
    // A byte left over would mean that some read took fewer bytes than its writer added.
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST(CodecTest, ShortReadsLeaveARecordReadableLater) {
    // A record arriving in two pieces: the reads on the first piece fail, then succeed whole.
    Bytes record;
    // The record is 23 bytes long: the int at 0 to 3, the long at 4 to 11, the text at 12 to 19
    // and the 3-byte number at 20 to 22.
    DataTransform::Add_Int(record, 123456);
    DataTransform::Add_Long(record, -987654321012LL);
    DataTransform::Add_String(record, 8, "中文");
    DataTransform::addBytesBitNumber(record, 3, 0xABCDEF);

    LogCapture log;
    Bytes list(record.begin(), record.begin() + 3);
    // A failed read returns 0, which a real field could hold too, so the size is checked as well
    // to show that nothing was taken.
    EXPECT_EQ(DataTransform::Get_Int(list), 0);
    EXPECT_EQ(list.size(), 3u);
    // Replaces the list with the first ten bytes: a whole int and six of the eight bytes of the
    // long.
    list.assign(record.begin(), record.begin() + 10);
    EXPECT_EQ(DataTransform::Get_Int(list), 123456);
    EXPECT_EQ(DataTransform::Get_Long(list), 0);
    EXPECT_EQ(list.size(), 6u);
    // Brings the list to 12 bytes. The long takes 8, and the 4 left are half of the text field.
    list.insert(list.end(), record.begin() + 10, record.begin() + 16);
    EXPECT_EQ(DataTransform::Get_Long(list), -987654321012LL);
    // These four bytes already hold both characters, yet the read fails, because the full width of
    // 8 must be there, padding included.
    EXPECT_EQ(DataTransform::Get_String(list, 8), "");
    EXPECT_EQ(list.size(), 4u);
    // Completes the text and adds the first byte of the last number, which alone is too short for
    // a 3-byte read.
    list.insert(list.end(), record.begin() + 16, record.begin() + 21);
    EXPECT_EQ(DataTransform::Get_String(list, 8), "中文");
    EXPECT_EQ(DataTransform::getBytesBitNumber(list, 3), 0);
    EXPECT_EQ(list.size(), 1u);
    list.insert(list.end(), record.begin() + 21, record.end());
    EXPECT_EQ(DataTransform::getBytesBitNumber(list, 3), 0xABCDEF);
    EXPECT_TRUE(list.empty());
    // Four reads fell short, and each logged one line, in this order; the repeated reads that
    // succeeded added none.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"資料長皮不足4byte!", "資料長皮不足8byte!", "讀取之字串長度太長了!!",
                                                   "資料長皮不足!arrData.Count=1 numSize:3"}));
}

// ---------------------------------------------------------------------------------------------
// Big5 text fields

TEST(CodecBig5Test, LengthsOfTexts) {
    // Big5 characters count two bytes and ASCII one, so 中A文 is 2 + 1 + 2 = 5. What cannot be
    // mapped counts as the question marks that would be written for it.
    const std::pair<const char*, int> cases[] = {
        {"AB", 2},   {"繁體字", 6}, {"", 0}, {"中A文", 5}, {"한", 1},  // not in Big5: one "?"
        {"😀", 2},                                                      // outside the Basic Multilingual Plane: "??"
        {"\xFF", 1},                                                   // an ill-formed UTF-8 byte: one "?"
    };
    for (auto [text, length] : cases) {
        EXPECT_EQ(DataTransform::Get_StringLength(text), length) << text;
    }
}

// In the last case C3 announces a two-byte UTF-8 character but "(" cannot continue it, so C3 alone
// becomes a question mark and "(" survives.
TEST(CodecBig5Test, BestFitAndUnmappableCharacters) {
    // Each text is written whole and read back: best-fit mappings give the nearest Big5
    // character, anything else a question mark per character ("??" beyond the BMP).
    const std::pair<const char*, const char*> cases[] = {
        {"Àé", "Ae"}, {"©®", "cR"}, {"¢£", "￠￡"}, {"A한B", "A?B"}, {"😀中", "??中"}, {"x\xC3(", "x?("},
    };
    for (auto [in, out] : cases) {
        SCOPED_TRACE(in);
        Bytes list;
        // Measured on the input before conversion, so it must agree with what the writer produces:
        // a width too small would cut the text.
        int width = DataTransform::Get_StringLength(in);
        DataTransform::Add_String(list, width, in);
        EXPECT_EQ(DataTransform::Get_String(list, width), out);
        EXPECT_TRUE(list.empty());
    }
}

TEST(CodecBig5Test, ReadingBrokenBytesGivesQuestionMarksAndValidUtf8) {
    // Bytes are paired from the left: in A4 A4 A4 the first two make 中 and the third has no
    // partner.
    const std::pair<Bytes, const char*> big5[] = {
        {{0xA4}, "?"},  // a lead byte cut off by a width of 1
        {{0x41, 0xA4}, "A?"},
        {{0xA4, 0xA4, 0xA4}, "中?"},
    };
    for (const auto& [bytes, text] : big5) {
        Bytes list = bytes;
        EXPECT_EQ(DataTransform::Get_String(list, static_cast<int>(bytes.size())), text);
        EXPECT_TRUE(list.empty());
    }
    // The UTF-8 reader marks broken input with U+FFFD, the bytes EF BF BD, not with a question
    // mark. The literal before "A" is split because A is a hex digit and would otherwise become
    // part of the escape.
    const std::pair<Bytes, const char*> utf8[] = {
        {{0xFF, 0x41},
         "\xEF\xBF\xBD"
         "A"},
        {{0xE4, 0xB8}, "\xEF\xBF\xBD"},
        {{0xE4, 0xB8, 0xAD}, "中"},
    };
    for (const auto& [bytes, text] : utf8) {
        Bytes list = bytes;
        EXPECT_EQ(DataTransform::Get_StringUTF8(list, static_cast<int>(bytes.size())), text);
        // Broken bytes are used up like good ones, so the next field still starts in the right
        // place.
        EXPECT_TRUE(list.empty());
    }
}

TEST(CodecBig5Test, EveryAsciiCharacterIsItsOwnByte) {
    std::string text;
    // Starts at 1 because a zero byte ends a text when it is read back. That leaves 127
    // characters, the width used below.
    for (int c = 1; c < 128; ++c) {
        text += static_cast<char>(c);
    }
    Bytes list;
    DataTransform::Add_String(list, 127, text);
    EXPECT_EQ(list, Ascii(text));
    // With one Big5 character the text goes through the converter; the ASCII part is unchanged.
    Bytes mixed;
    // 127 ASCII bytes and two for 中 make 129, so nothing is cut or padded.
    DataTransform::Add_String(mixed, 129, text + "中");
    EXPECT_EQ(Bytes(mixed.begin(), mixed.begin() + 127), Ascii(text));
    // Reading it back also covers the control characters, which must pass through the conversion
    // in both directions.
    EXPECT_EQ(DataTransform::Get_String(mixed, 129), text + "中");
}

}  // namespace
