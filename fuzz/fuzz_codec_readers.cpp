// Runs the codec's readers (and a few writer-reader pairs) over arbitrary byte lists. Each read
// must consume exactly its field or, when the list is too short, nothing; texts must come back
// as valid UTF-8.

#include <fuzzer/FuzzedDataProvider.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "datautil/DataTransform.h"

namespace {

// Aborts rather than asserting, so a failed check also stops a build with NDEBUG set; libFuzzer
// reports the abort as a crash of the current input.
void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// Asks ICU only for the UTF-16 length, with no output buffer. Well-formed text then ends in the
// overflow error, or in the not-terminated warning when it is empty, so both count as valid; an
// ill-formed sequence gives a different error and yields false.
bool validUtf8(const std::string& s) {
    UErrorCode err = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, s.data(), static_cast<int32_t>(s.size()), &err);
    return err == U_BUFFER_OVERFLOW_ERROR || err == U_STRING_NOT_TERMINATED_WARNING || U_SUCCESS(err);
}

// Bytes a read of `width` should take from a list of `size` bytes.
size_t expectedTake(size_t size, int width) {
    // The sign is tested before the cast, since a negative width would turn into a huge size_t.
    // With 5 bytes left, width 5 takes 5 and width 8 takes 0.
    if (width <= 0 || size < static_cast<size_t>(width)) {
        return 0;
    }
    return static_cast<size_t>(width);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    // FuzzedDataProvider takes integers from the end of the input and byte runs from its front, so
    // the list is the input's leading bytes.
    std::vector<uint8_t> list = fdp.ConsumeBytes<uint8_t>(fdp.ConsumeIntegralInRange<size_t>(0, 96));

    // The list lives across turns, so each read starts from what the earlier ones left. Drawing
    // the width uses up input on every turn, which ends the loop.
    while (fdp.remaining_bytes() > 0) {
        const size_t before = list.size();
        const int width = fdp.ConsumeIntegralInRange<int>(-3, 48);
        switch (fdp.ConsumeIntegralInRange<int>(0, 12)) {
            case 0: {
                std::string text = DataTransform::Get_String(list, width);
                check(validUtf8(text));
                // The difference is unsigned: a read that made the list longer would wrap to a
                // huge number and fail here too.
                check(before - list.size() == expectedTake(before, width));
                break;
            }
            case 1: {
                std::string text = DataTransform::Get_StringUTF8(list, width);
                check(validUtf8(text));
                check(before - list.size() == expectedTake(before, width));
                break;
            }
            case 2:
                DataTransform::getBytesAssciiNumber(list, width);
                check(before - list.size() == expectedTake(before, width));
                break;
            case 3:
                DataTransform::Get_Int(list);
                check(before - list.size() == expectedTake(before, 4));
                break;
            case 4:
                DataTransform::Get_uInt(list);
                check(before - list.size() == expectedTake(before, 4));
                break;
            case 5:
                DataTransform::Get_Long(list);
                check(before - list.size() == expectedTake(before, 8));
                break;
            case 6:
                DataTransform::Get_uLong(list);
                check(before - list.size() == expectedTake(before, 8));
                break;
            case 7:
                DataTransform::getBytesBitNumber(list, width);
                check(before - list.size() == expectedTake(before, width));
                break;
            case 8:
                DataTransform::Move_Position(list, width);
                check(before - list.size() == expectedTake(before, width));
                break;
            // The one case that refills the list, so that later reads can span old and new bytes.
            case 9: {
                auto more = fdp.ConsumeBytes<uint8_t>(fdp.ConsumeIntegralInRange<size_t>(0, 32));
                list.insert(list.end(), more.begin(), more.end());
                break;
            }
            case 10: {
                // Any text, even ill-formed UTF-8, is written and read back as valid UTF-8; a
                // field as wide as Get_StringLength holds it whole.
                std::string text = fdp.ConsumeRandomLengthString(40);
                int whole = DataTransform::Get_StringLength(text);
                std::vector<uint8_t> record;
                DataTransform::Add_String(record, whole, text);
                DataTransform::Add_String(record, width, text);
                // A width of zero or less must write nothing, any other exactly that many bytes:
                // whole 5 with width 8 gives 13, with width -2 gives 5.
                check(record.size() == static_cast<size_t>(whole) + static_cast<size_t>(width > 0 ? width : 0));
                std::string first = DataTransform::Get_String(record, whole);
                check(validUtf8(first));
                check(DataTransform::Get_StringLength(first) <= whole);
                // A width below whole can cut the text inside a multi-byte character, and what is
                // read back must still be valid.
                check(validUtf8(DataTransform::Get_String(record, width)));
                check(record.empty());
                break;
            }
            case 11: {
                const int64_t value = fdp.ConsumeIntegral<int64_t>();
                std::vector<uint8_t> record;
                DataTransform::Add_Long(record, value);
                DataTransform::Add_Int(record, static_cast<int32_t>(value));
                DataTransform::addBytesBitNumber(record, width, static_cast<int32_t>(value));
                check(DataTransform::Get_Long(record) == value);
                check(DataTransform::Get_Int(record) == static_cast<int32_t>(value));
                // Fewer than four bytes cannot hold every int32_t, 300 in one byte for example, so
                // narrow fields are checked only for the bytes they take.
                if (width >= 4) {
                    check(DataTransform::getBytesBitNumber(record, width) == static_cast<int32_t>(value));
                } else {
                    DataTransform::getBytesBitNumber(record, width);
                }
                check(record.empty());
                break;
            }
            case 12: {
                const int32_t value = fdp.ConsumeIntegralInRange<int32_t>(0, INT32_MAX);
                std::vector<uint8_t> record;
                DataTransform::Add_AssciiNumber(record, width, value);
                // Reads the record's real size, not width: 12345 written with width 2 must still
                // come back whole.
                check(DataTransform::getBytesAssciiNumber(record, static_cast<int>(record.size())) == value);
                check(record.empty());
                break;
            }
        }
    }
    return 0;
}
