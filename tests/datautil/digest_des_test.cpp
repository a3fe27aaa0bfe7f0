// SHA-1, MD5 and DES-CBC text helpers: known answers, round trips, and inputs returned unchanged
// on every failure.

#include <gtest/gtest.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "datautil/DataTransform.h"
#include "platform/Log.h"

namespace {

bool AllOf(const std::string& s, std::string_view alphabet) {
    return std::all_of(s.begin(), s.end(), [&](char c) { return alphabet.find(c) != std::string_view::npos; });
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The known ciphertext of "12345678" with key "abcdefgh" and IV "ABCDEFGH".
constexpr const char* kKnownCipher = "3A0ECD75EF6C8320DE0125A235C75BFF";

TEST(DigestTest, KnownAnswers) {
    struct Case {
        const char* text;
        const char* sha1;
        const char* md5;
    };
    const Case cases[] = {
        {"12345678", "7c222fb2927d828af22f592134e8932480637c0d", "25D55AD283AA400AF464C76D713C07AD"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983CD24FB0D6963F7D28E17F72"},
        // Hashed over the UTF-8 bytes: three bytes per character here, four for the emoji.
        {"中文", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3", "A7BAC2239FCDCB3A067903D8077C4A07"},
        {"😀", "9c533688a979a858cbd6a43c9f91aba624651f18", "2A02EAC39D716A70ECF37579185927B6"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.text);
        EXPECT_EQ(DataTransform::SHA1_Encrypt(tc.text), tc.sha1);
        EXPECT_EQ(DataTransform::EncryptMD5(tc.text), tc.md5);
    }
}

TEST(DigestTest, DigitCaseAndLengthForAnyText) {
    std::mt19937 rng(7);
    for (int i = 0; i < 50; ++i) {
        std::string text(static_cast<size_t>(rng() % 200), '\0');
        for (auto& c : text) {
            c = static_cast<char>(rng());
        }
        std::string sha1 = DataTransform::SHA1_Encrypt(text);
        std::string md5 = DataTransform::EncryptMD5(text);
        EXPECT_EQ(sha1.size(), 40u);
        EXPECT_TRUE(AllOf(sha1, "0123456789abcdef")) << sha1;
        EXPECT_EQ(md5.size(), 32u);
        EXPECT_TRUE(AllOf(md5, "0123456789ABCDEF")) << md5;
    }
}

TEST(DesTest, KnownAnswers) {
    EXPECT_EQ(DataTransform::EncryptDES("12345678", "abcdefgh", "ABCDEFGH"), kKnownCipher);
    EXPECT_EQ(DataTransform::DecryptDES(kKnownCipher, "abcdefgh", "ABCDEFGH"), "12345678");
    // A text that does not fill its last block, and the empty text (one block of padding).
    EXPECT_EQ(DataTransform::EncryptDES("Hello, world!", "k3y!Ab#9", "iv:Q8z~w"), "5CFD4A26F6FCF02E2EA230B69A0A4B78");
    EXPECT_EQ(DataTransform::EncryptDES("", "k3y!Ab#9", "iv:Q8z~w"), "DFA512F27B3C5B9D");
    EXPECT_EQ(DataTransform::DecryptDES("DFA512F27B3C5B9D", "k3y!Ab#9", "iv:Q8z~w"), "");
}

TEST(DesTest, RoundTripsOverRandomTextsAndKeys) {
    std::mt19937 rng(12345);
    auto printable = [&](size_t n) {
        std::string s(n, ' ');
        for (auto& c : s) {
            c = static_cast<char>(' ' + rng() % 95);
        }
        return s;
    };
    for (int i = 0; i < 300; ++i) {
        // Every ASCII character, control characters and NUL included.
        std::string text(static_cast<size_t>(rng() % 70), '\0');
        for (auto& c : text) {
            c = static_cast<char>(rng() % 128);
        }
        std::string key = printable(8);
        std::string iv = printable(8);
        std::string cipher = DataTransform::EncryptDES(text, key, iv);
        ASSERT_EQ(cipher.size(), (text.size() / 8 + 1) * 16) << "key " << key;
        ASSERT_TRUE(AllOf(cipher, "0123456789ABCDEF"));
        ASSERT_EQ(DataTransform::DecryptDES(cipher, key, iv), text) << "key " << key;
        // A different IV changes the first block, so it cannot decrypt to the same text.
        std::string otherIv = iv;
        otherIv[0] = otherIv[0] == 'a' ? 'b' : 'a';
        ASSERT_NE(DataTransform::DecryptDES(cipher, key, otherIv), text);
    }
}

TEST(DesTest, CharactersOutsideAsciiBecomeQuestionMarks) {
    // One "?" per character, whatever its UTF-8 length.
    std::string cipher = DataTransform::EncryptDES("aé中😀b", "abcdefgh", "ABCDEFGH");
    EXPECT_EQ(cipher, DataTransform::EncryptDES("a???b", "abcdefgh", "ABCDEFGH"));
    // The key and IV are counted in characters too: eight characters make eight bytes.
    EXPECT_EQ(DataTransform::EncryptDES("12345678", "abcdefgé", "ABCDEFGH"),
              DataTransform::EncryptDES("12345678", "abcdefg?", "ABCDEFGH"));

    // Plaintext bytes above 127 (made here with the raw cipher) come back as "?".
    des_ctx ctx;
    ASSERT_EQ(des_set_key(&ctx, reinterpret_cast<const uint8_t*>("abcdefgh")), 1);
    uint8_t iv[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    uint8_t block[8] = {'A', 0xE9, 'B', 0x80, 4, 4, 4, 4};
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), 8, iv, 8, block, block);
    std::string hex;
    for (uint8_t b : block) {
        static constexpr char digits[] = "0123456789ABCDEF";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    EXPECT_EQ(DataTransform::DecryptDES(hex, "abcdefgh", "ABCDEFGH"), "A?B?");
}

TEST(DesTest, HexInputForms) {
    const std::pair<std::string, const char*> cases[] = {
        {Lower(kKnownCipher), "lowercase"},
        {std::string(kKnownCipher) + "7", "a last unpaired character"},
        // 0E and 01 written as one digit with a blank after or before it.
        {"3AE CD75EF6C8320DE 125A235C75BFF", "blanks around single digits"},
        {"3A\tECD75EF6C8320DE\n125a235c75BFF", "tab and newline as blanks"},
    };
    for (const auto& [hex, name] : cases) {
        EXPECT_EQ(DataTransform::DecryptDES(hex, "abcdefgh", "ABCDEFGH"), "12345678") << name;
    }
}

TEST(DesTest, EveryFailureReturnsTheInputAndLogsNoKey) {
    const std::string key = "Secr3t!k";
    const std::string iv = "ABCDEFGH";
    const std::string cipher = DataTransform::EncryptDES("12345678", key, iv);
    ASSERT_EQ(DataTransform::DecryptDES(cipher, key, iv), "12345678");

    std::vector<std::string> lines;
    int sink = plat::addLogSink([&](plat::LogLevel, std::string_view line) { lines.emplace_back(line); });

    struct KeyCase {
        std::string key, iv;
        const char* name;
    };
    const KeyCase badKeys[] = {
        {"Secr3t!", iv, "7-character key"},
        {"Secr3t!k9", iv, "9-character key"},
        {"", iv, "empty key"},
        {key, "ABCDEFG", "7-character IV"},
        {key, "ABCDEFGHI", "9-character IV"},
        {std::string(8, '\x01'), iv, "weak key"},
        {std::string(8, '\0'), iv, "weak key, parity bits aside"},
        {"\x1F\x1F\x1F\x1F\x0E\x0E\x0E\x0E", iv, "weak key 1F1F1F1F0E0E0E0E"},
        {"\x01\x1F\x01\x1F\x01\x0E\x01\x0E", iv, "semi-weak key"},
        {"\x1F\x01\x1F\x01\x0E\x01\x0E\x01", iv, "its semi-weak partner"},
    };
    for (const auto& tc : badKeys) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(DataTransform::EncryptDES("some text", tc.key, tc.iv), "some text");
        EXPECT_EQ(DataTransform::DecryptDES(cipher, tc.key, tc.iv), cipher);
    }

    // Flipping the low bit of a byte of the first block flips the same bit of the padding block.
    auto flipLowBit = [&](size_t byte) {
        std::string hex = cipher;
        char& digit = hex[2 * byte + 1];
        int value = std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0' : digit - 'A' + 10;
        digit = "0123456789ABCDEF"[value ^ 1];
        return hex;
    };
    const std::string flipLast = flipLowBit(7);   // the last padding byte becomes 9
    const std::string flipFirst = flipLowBit(0);  // the first becomes 9, the last stays 8
    const std::string badHex[] = {
        cipher.substr(0, 31) + "G",  // not a hex digit
        cipher.substr(0, 30),        // 15 bytes: not whole blocks
        "",                          // no block at all
        "7",                         // one unpaired character: no bytes
        "  " + cipher.substr(2),     // a pair with no digit
        "0x" + cipher.substr(2),
        "+1" + cipher.substr(2),
        flipLast,
        flipFirst,
        cipher.substr(0, 16),  // the first block alone ends in no valid padding
        "中文" + cipher,
    };
    for (const auto& hex : badHex) {
        EXPECT_EQ(DataTransform::DecryptDES(hex, key, iv), hex) << hex;
    }
    plat::removeLogSink(sink);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
}

}  // namespace
