// Feeds arbitrary hex text, keys and IVs to DecryptDES. A call either returns its input or a
// plaintext of ASCII characters that encrypts and decrypts back to itself with the same key.
//
// Input layout: byte 0 is the key's length, byte 1 the IV's length (each modulo 12), then the
// key's bytes, the IV's bytes and the hex text.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "datautil/DataTransform.h"

namespace {

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    size_t keyLength = data[0] % 12;
    size_t ivLength = data[1] % 12;
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string_view key = rest.substr(0, keyLength);
    rest.remove_prefix(key.size());
    std::string_view iv = rest.substr(0, ivLength);
    rest.remove_prefix(iv.size());
    std::string_view hex = rest;

    std::string plain = DataTransform::DecryptDES(hex, key, iv);
    if (plain == hex) {
        return 0;
    }
    for (unsigned char c : plain) {
        check(c < 0x80);
    }
    std::string cipher = DataTransform::EncryptDES(plain, key, iv);
    check(cipher.size() == (plain.size() / 8 + 1) * 16);
    check(DataTransform::DecryptDES(cipher, key, iv) == plain);
    return 0;
}
