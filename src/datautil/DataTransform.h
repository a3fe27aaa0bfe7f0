#pragma once
// Flat binary records in a byte list, plus digest and DES text helpers.
//
// A record is written by appending fields and read back by consuming fields from the front in the
// same order. Every successful read removes exactly its field's bytes; a read that finds too few
// bytes logs a line to the debug log, returns an empty value and leaves the list as it was, so the
// caller can wait for more bytes and retry. Multi-byte integers are little-endian.
//
// Texts are UTF-8 in and out. Text fields hold Big5 (code page 950, with best-fit mappings and
// "?" for a character it cannot hold).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DataTransform {
public:
    // Kept for callers that read it; no operation uses it.
    static int32_t adRate;
    static void ResetStatics() { adRate = kInitialAdRate; }
    static constexpr int32_t kInitialAdRate = 30;

    // Text field of strSize bytes: the Big5 bytes of strData, cut after strSize bytes (which may
    // split a two-byte character) or filled up with bytes 0.
    static void Add_String(std::vector<uint8_t>& arrData, int strSize, std::string_view strData);
    // Reads a text field of strSize bytes; the text ends at the field's first byte 0.
    static std::string Get_String(std::vector<uint8_t>& arrData, int strSize);
    // As Get_String, with the field's bytes taken as UTF-8.
    static std::string Get_StringUTF8(std::vector<uint8_t>& arrData, int strSize);
    // Number of Big5 bytes of str: the width Add_String needs to hold it whole.
    static int Get_StringLength(std::string_view str);

    // Decimal text of num, padded on the left with '0' to numSize characters (never cut).
    static void Add_AssciiNumber(std::vector<uint8_t>& arrData, int numSize, int32_t num);
    // Reads numSize bytes as decimal digits. The bytes are not validated: each adds
    // (byte - '0') mod 256 times its place value, in 32-bit arithmetic.
    static int32_t getBytesAssciiNumber(std::vector<uint8_t>& arrData, int numSize);

    static void Add_Int(std::vector<uint8_t>& arrData, int32_t num);
    static int32_t Get_Int(std::vector<uint8_t>& arrData);
    static uint32_t Get_uInt(std::vector<uint8_t>& arrData);
    static void Add_Long(std::vector<uint8_t>& arrData, int64_t num);
    static int64_t Get_Long(std::vector<uint8_t>& arrData);
    static uint64_t Get_uLong(std::vector<uint8_t>& arrData);

    // The low numSize bytes of num; widths above 4 are filled with bytes 0.
    static void addBytesBitNumber(std::vector<uint8_t>& arrData, int numSize, int32_t num);
    // Reads numSize bytes as a zero-extended little-endian value (never sign-extended below 4
    // bytes). A field wider than 4 bytes gives its first 4 bytes and is consumed whole.
    static int32_t getBytesBitNumber(std::vector<uint8_t>& arrData, int numSize);

    // Drops indexoff bytes from the front.
    static void Move_Position(std::vector<uint8_t>& arrData, int indexoff);

    // SHA-1 of the UTF-8 bytes as 40 lowercase hex digits.
    static std::string SHA1_Encrypt(std::string_view Source_String);
    // MD5 of the UTF-8 bytes as 32 uppercase hex digits.
    static std::string EncryptMD5(std::string_view original);

    // DES-CBC with PKCS #7 padding. Key and IV are the ASCII of key and iv and must be exactly 8
    // bytes; weak and semi-weak keys are refused. The ciphertext is uppercase hex. Any failure
    // returns the input text unchanged.
    static std::string EncryptDES(std::string_view original, std::string_view key, std::string_view iv);
    // Accepts either letter case and white space around the two digits of each byte; a last
    // unpaired character is ignored. Plaintext bytes above 127 come back as "?".
    static std::string DecryptDES(std::string_view hexString, std::string_view key, std::string_view iv);
};
