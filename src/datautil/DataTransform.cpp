#include "datautil/DataTransform.h"

#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string.h>  // explicit_bzero
#include <type_traits>

#include "platform/Log.h"

int32_t DataTransform::adRate = DataTransform::kInitialAdRate;

namespace {

// ---------------------------------------------------------------------------------------------
// Text encodings

bool isAscii(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        if (p[i] >= 0x80) {
            return false;
        }
    }
    return true;
}

// Writes "?" for a character code page 950 cannot hold, and "??" for one outside the Basic
// Multilingual Plane, which stands for two UTF-16 units and so takes two substitutes.
void U_CALLCONV substituteFromUnicode(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                                      UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) {
        return;
    }
    *err = U_ZERO_ERROR;
    const char* sub = codePoint > 0xFFFF ? "??" : "?";
    ucnv_cbFromUWriteBytes(args, sub, codePoint > 0xFFFF ? 2 : 1, 0, err);
}

// Writes "?" for a byte sequence that is not Big5, a lead byte cut off at the end included.
void U_CALLCONV substituteToUnicode(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                    UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) {
        return;
    }
    *err = U_ZERO_ERROR;
    static const UChar question = u'?';
    ucnv_cbToUWriteUChars(args, &question, 1, 0, err);
}

// One converter per thread, opened on first use: the codec keeps no shared state.
class Big5Converter {
public:
    Big5Converter() {
        UErrorCode err = U_ZERO_ERROR;
        conv_ = ucnv_open("windows-950", &err);
        if (U_FAILURE(err) || conv_ == nullptr) {
            plat::logError(std::string("DataTransform: no windows-950 converter: ") + u_errorName(err));
            conv_ = nullptr;
            return;
        }
        ucnv_setFallback(conv_, true);
        ucnv_setFromUCallBack(conv_, substituteFromUnicode, nullptr, nullptr, nullptr, &err);
        ucnv_setToUCallBack(conv_, substituteToUnicode, nullptr, nullptr, nullptr, &err);
        if (U_FAILURE(err)) {
            plat::logError(std::string("DataTransform: windows-950 converter set-up: ") + u_errorName(err));
            ucnv_close(conv_);
            conv_ = nullptr;
        }
    }
    ~Big5Converter() {
        if (conv_ != nullptr) {
            ucnv_close(conv_);
        }
    }
    Big5Converter(const Big5Converter&) = delete;
    Big5Converter& operator=(const Big5Converter&) = delete;

    UConverter* get() const { return conv_; }

private:
    UConverter* conv_ = nullptr;
};

UConverter* big5() {
    thread_local Big5Converter converter;
    return converter.get();
}

// UTF-8 to UTF-16; an ill-formed sequence becomes U+FFFD.
std::u16string toUtf16(std::string_view s) {
    if (s.empty()) {
        return {};
    }
    std::u16string out(s.size(), u'\0');
    int32_t length = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, s.data(),
                         static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &err);
    if (U_FAILURE(err)) {
        return {};
    }
    out.resize(static_cast<size_t>(length));
    return out;
}

std::string toUtf8(const UChar* s, int32_t length) {
    if (length <= 0) {
        return {};
    }
    std::string out(static_cast<size_t>(length) * 3, '\0');
    int32_t written = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, s, length, 0xFFFD, nullptr, &err);
    if (U_FAILURE(err)) {
        return {};
    }
    out.resize(static_cast<size_t>(written));
    return out;
}

// Code page 950 maps 0x00..0x7F to themselves, so ASCII needs no converter.
std::string toBig5(std::string_view utf8) {
    if (isAscii(utf8.data(), utf8.size())) {
        return std::string(utf8);
    }
    UConverter* conv = big5();
    if (conv == nullptr) {
        return {};
    }
    std::u16string units = toUtf16(utf8);
    // At most two bytes per UTF-16 unit.
    std::string out(units.size() * 2 + 1, '\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()),
                                reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()), &err);
    if (U_FAILURE(err)) {
        return {};
    }
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string fromBig5(const uint8_t* bytes, size_t size) {
    if (isAscii(bytes, size)) {
        return std::string(reinterpret_cast<const char*>(bytes), size);
    }
    UConverter* conv = big5();
    if (conv == nullptr) {
        return {};
    }
    // At most one UTF-16 unit per byte.
    std::u16string units(size + 1, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()),
                              reinterpret_cast<const char*>(bytes), static_cast<int32_t>(size), &err);
    if (U_FAILURE(err)) {
        return {};
    }
    return toUtf8(reinterpret_cast<const UChar*>(units.data()), n);
}

// UTF-8 read as UTF-8: well-formed text passes through, an ill-formed sequence becomes U+FFFD,
// so the result is always valid UTF-8.
std::string fromUtf8(const uint8_t* bytes, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(bytes), size);
    if (isAscii(bytes, size)) {
        return std::string(text);
    }
    std::u16string units = toUtf16(text);
    return toUtf8(reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()));
}

// One byte per character; a character outside ASCII (or an ill-formed sequence) becomes "?".
std::string toAscii(std::string_view s) {
    if (isAscii(s.data(), s.size())) {
        return std::string(s);
    }
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t length = static_cast<int32_t>(s.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(p, i, length, c);
        out += (c >= 0 && c < 0x80) ? static_cast<char>(c) : '?';
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Byte-list helpers

void removeFront(std::vector<uint8_t>& arrData, size_t count) {
    arrData.erase(arrData.begin(), arrData.begin() + static_cast<std::ptrdiff_t>(count));
}

template <typename T>
void appendLittleEndian(std::vector<uint8_t>& arrData, T value, int bytes) {
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (int i = 0; i < bytes; ++i) {
        arrData.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
}

template <typename U>
U readLittleEndian(const std::vector<uint8_t>& arrData, int bytes) {
    U value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<U>(arrData[static_cast<size_t>(i)]) << (8 * i);
    }
    return value;
}

void logShort(std::size_t count, const char* what, int size) {
    plat::logDebug("資料長皮不足!arrData.Count=" + std::to_string(count) + " " + what + ":" + std::to_string(size));
}

// Reads a text field: its bytes up to the first byte 0 are decoded, the whole field is consumed.
// A list shorter than the field logs and yields the empty text, leaving the list whole.
std::string takeTextField(std::vector<uint8_t>& arrData, int strSize, std::string (*decode)(const uint8_t*, size_t)) {
    if (strSize <= 0) {
        // A field of no bytes (or a negative width) holds nothing; the list stays as it is.
        return {};
    }
    if (arrData.size() < static_cast<size_t>(strSize)) {
        plat::logDebug("讀取之字串長度太長了!!");
        return {};
    }
    auto begin = arrData.begin();
    size_t n = static_cast<size_t>(std::find(begin, begin + strSize, uint8_t{0}) - begin);
    std::string text = n > 0 ? decode(arrData.data(), n) : std::string();
    removeFront(arrData, static_cast<size_t>(strSize));
    return text;
}

// ---------------------------------------------------------------------------------------------
// Digests and DES

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

std::string toHex(const uint8_t* bytes, size_t size, const char* digits) {
    std::string out(size * 2, '\0');
    for (size_t i = 0; i < size; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0x0F];
    }
    return out;
}

int hexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

bool isBlank(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

// One byte from two characters: two hex digits, or one digit with white space before or after.
bool parsePair(char32_t a, char32_t b, uint8_t& out) {
    int high = hexDigit(a);
    int low = hexDigit(b);
    if (high >= 0 && low >= 0) {
        out = static_cast<uint8_t>(high * 16 + low);
    } else if (high >= 0 && isBlank(b)) {
        out = static_cast<uint8_t>(high);
    } else if (low >= 0 && isBlank(a)) {
        out = static_cast<uint8_t>(low);
    } else {
        return false;
    }
    return true;
}

// Pairs the characters (UTF-16 units) 2i and 2i+1 of the text; a last odd one is ignored.
template <typename Char>
bool parseHexPairs(std::basic_string_view<Char> units, std::vector<uint8_t>& bytes) {
    using Unit = std::make_unsigned_t<Char>;
    size_t pairs = units.size() / 2;
    bytes.resize(pairs);
    for (size_t i = 0; i < pairs; ++i) {
        char32_t a = static_cast<Unit>(units[2 * i]);
        char32_t b = static_cast<Unit>(units[2 * i + 1]);
        if (!parsePair(a, b, bytes[i])) {
            return false;
        }
    }
    return true;
}

void desEncryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

void desDecryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

// A cipher set up for one call. The key schedule and the key's bytes are wiped when it goes.
class DesCipher {
public:
    DesCipher(std::string_view key, std::string_view iv) {
        std::string keyBytes = toAscii(key);
        std::string ivBytes = toAscii(iv);
        // des_set_key refuses the weak and semi-weak keys.
        ok_ = keyBytes.size() == DES_KEY_SIZE && ivBytes.size() == DES_BLOCK_SIZE &&
              des_set_key(&ctx_, reinterpret_cast<const uint8_t*>(keyBytes.data())) == 1;
        if (ok_) {
            std::memcpy(iv_.data(), ivBytes.data(), DES_BLOCK_SIZE);
        }
        explicit_bzero(keyBytes.data(), keyBytes.size());
    }
    ~DesCipher() {
        explicit_bzero(&ctx_, sizeof ctx_);
        explicit_bzero(iv_.data(), iv_.size());
    }
    DesCipher(const DesCipher&) = delete;
    DesCipher& operator=(const DesCipher&) = delete;

    bool ok() const { return ok_; }

    // The chaining functions overwrite the IV they are given, so each gets a copy.
    void encrypt(uint8_t* data, size_t size) const {
        std::array<uint8_t, DES_BLOCK_SIZE> chain = iv_;
        cbc_encrypt(&ctx_, desEncryptBlocks, DES_BLOCK_SIZE, chain.data(), size, data, data);
    }
    void decrypt(uint8_t* data, size_t size) const {
        std::array<uint8_t, DES_BLOCK_SIZE> chain = iv_;
        cbc_decrypt(&ctx_, desDecryptBlocks, DES_BLOCK_SIZE, chain.data(), size, data, data);
    }

private:
    des_ctx ctx_{};
    std::array<uint8_t, DES_BLOCK_SIZE> iv_{};
    bool ok_ = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Codec

void DataTransform::Add_String(std::vector<uint8_t>& arrData, int strSize, std::string_view strData) {
    if (strSize <= 0) {
        return;
    }
    std::string bytes = toBig5(strData);
    size_t width = static_cast<size_t>(strSize);
    size_t kept = std::min(bytes.size(), width);
    arrData.insert(arrData.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept));
    arrData.insert(arrData.end(), width - kept, uint8_t{0});
}

std::string DataTransform::Get_String(std::vector<uint8_t>& arrData, int strSize) {
    return takeTextField(arrData, strSize, fromBig5);
}

std::string DataTransform::Get_StringUTF8(std::vector<uint8_t>& arrData, int strSize) {
    return takeTextField(arrData, strSize, fromUtf8);
}

int DataTransform::Get_StringLength(std::string_view str) { return static_cast<int>(toBig5(str).size()); }

void DataTransform::Add_AssciiNumber(std::vector<uint8_t>& arrData, int numSize, int32_t num) {
    std::string digits = std::to_string(num);
    if (numSize > 0 && digits.size() < static_cast<size_t>(numSize)) {
        arrData.insert(arrData.end(), static_cast<size_t>(numSize) - digits.size(), uint8_t{'0'});
    }
    arrData.insert(arrData.end(), digits.begin(), digits.end());
}

int32_t DataTransform::getBytesAssciiNumber(std::vector<uint8_t>& arrData, int numSize) {
    if (numSize <= 0) {
        return 0;
    }
    // Reading past the end would be unsafe: a short list is refused like the other readers.
    if (arrData.size() < static_cast<size_t>(numSize)) {
        logShort(arrData.size(), "numSize", numSize);
        return 0;
    }
    // Sum of (byte - '0') mod 256 times 10^place, all in 32-bit arithmetic. Horner's rule gives
    // the same sum modulo 2^32; place values of 10^10 and above, which no 32-bit integer holds,
    // are taken modulo 2^32 like every other step.
    uint32_t value = 0;
    for (int i = 0; i < numSize; ++i) {
        uint32_t digit = static_cast<uint8_t>(arrData[static_cast<size_t>(i)] - '0');
        value = value * 10u + digit;
    }
    removeFront(arrData, static_cast<size_t>(numSize));
    return static_cast<int32_t>(value);
}

void DataTransform::Add_Int(std::vector<uint8_t>& arrData, int32_t num) { appendLittleEndian(arrData, num, 4); }

int32_t DataTransform::Get_Int(std::vector<uint8_t>& arrData) { return static_cast<int32_t>(Get_uInt(arrData)); }

uint32_t DataTransform::Get_uInt(std::vector<uint8_t>& arrData) {
    if (arrData.size() < 4) {
        plat::logDebug("資料長皮不足4byte!");
        return 0;
    }
    uint32_t value = readLittleEndian<uint32_t>(arrData, 4);
    removeFront(arrData, 4);
    return value;
}

void DataTransform::Add_Long(std::vector<uint8_t>& arrData, int64_t num) { appendLittleEndian(arrData, num, 8); }

int64_t DataTransform::Get_Long(std::vector<uint8_t>& arrData) { return static_cast<int64_t>(Get_uLong(arrData)); }

uint64_t DataTransform::Get_uLong(std::vector<uint8_t>& arrData) {
    if (arrData.size() < 8) {
        plat::logDebug("資料長皮不足8byte!");
        return 0;
    }
    uint64_t value = readLittleEndian<uint64_t>(arrData, 8);
    removeFront(arrData, 8);
    return value;
}

void DataTransform::addBytesBitNumber(std::vector<uint8_t>& arrData, int numSize, int32_t num) {
    if (numSize <= 0) {
        return;
    }
    appendLittleEndian(arrData, num, std::min(numSize, 4));
    if (numSize > 4) {
        arrData.insert(arrData.end(), static_cast<size_t>(numSize - 4), uint8_t{0});
    }
}

int32_t DataTransform::getBytesBitNumber(std::vector<uint8_t>& arrData, int numSize) {
    if (numSize <= 0) {
        return 0;
    }
    if (arrData.size() < static_cast<size_t>(numSize)) {
        logShort(arrData.size(), "numSize", numSize);
        return 0;
    }
    // Only four bytes fit the value; a wider field, as addBytesBitNumber writes it, is still
    // consumed whole instead of overrunning the 4-byte buffer.
    uint32_t value = readLittleEndian<uint32_t>(arrData, std::min(numSize, 4));
    removeFront(arrData, static_cast<size_t>(numSize));
    return static_cast<int32_t>(value);
}

void DataTransform::Move_Position(std::vector<uint8_t>& arrData, int indexoff) {
    if (indexoff <= 0) {
        return;
    }
    // Dropping more bytes than the list holds would run past its end: refuse, keep the list.
    if (arrData.size() < static_cast<size_t>(indexoff)) {
        logShort(arrData.size(), "indexoff", indexoff);
        return;
    }
    removeFront(arrData, static_cast<size_t>(indexoff));
}

// ---------------------------------------------------------------------------------------------
// Digests and DES

std::string DataTransform::SHA1_Encrypt(std::string_view Source_String) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, Source_String.size(), reinterpret_cast<const uint8_t*>(Source_String.data()));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&ctx, sizeof digest, digest);
    return toHex(digest, sizeof digest, kLowerHex);
}

std::string DataTransform::EncryptMD5(std::string_view original) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, original.size(), reinterpret_cast<const uint8_t*>(original.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    return toHex(digest, sizeof digest, kUpperHex);
}

std::string DataTransform::EncryptDES(std::string_view original, std::string_view key, std::string_view iv) {
    DesCipher cipher(key, iv);
    if (!cipher.ok()) {
        return std::string(original);
    }
    std::string plain = toAscii(original);
    // PKCS #7: always 1 to 8 bytes, each holding the padding's length.
    size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
    std::vector<uint8_t> data(plain.begin(), plain.end());
    data.insert(data.end(), pad, static_cast<uint8_t>(pad));
    cipher.encrypt(data.data(), data.size());
    return toHex(data.data(), data.size(), kUpperHex);
}

std::string DataTransform::DecryptDES(std::string_view hexString, std::string_view key, std::string_view iv) {
    DesCipher cipher(key, iv);
    if (!cipher.ok()) {
        return std::string(hexString);
    }
    std::vector<uint8_t> data;
    bool parsed;
    if (isAscii(hexString.data(), hexString.size())) {
        parsed = parseHexPairs(hexString, data);
    } else {
        std::u16string units = toUtf16(hexString);
        parsed = parseHexPairs(std::u16string_view(units), data);
    }
    // An empty ciphertext has no padding block, so it is as invalid as a partial block.
    if (!parsed || data.empty() || data.size() % DES_BLOCK_SIZE != 0) {
        return std::string(hexString);
    }
    cipher.decrypt(data.data(), data.size());
    uint8_t pad = data.back();
    if (pad < 1 || pad > DES_BLOCK_SIZE ||
        !std::all_of(data.end() - pad, data.end(), [pad](uint8_t b) { return b == pad; })) {
        return std::string(hexString);
    }
    std::string text(data.size() - pad, '\0');
    std::transform(data.begin(), data.end() - pad, text.begin(),
                   [](uint8_t b) { return b > 127 ? '?' : static_cast<char>(b); });
    explicit_bzero(data.data(), data.size());
    return text;
}
