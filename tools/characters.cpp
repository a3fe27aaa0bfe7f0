// cr_characters SOURCE OUT: writes to OUT every character the game may write: printable ASCII,
// every other character of the sources, templates and catalogues under SOURCE (src/, resources/
// and po/: .cpp .h .json .po), and the full-width signs its texts may compose. The characters
// are written once each, in the order of their code points, as UTF-8 with nothing between them.
// The desktop cuts its fonts down to them, and the browser build's fonts are cut to them.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/Utf8.h"

namespace fs = std::filesystem;

namespace {

// The full-width signs and the ideographic space the texts may compose from parts.
constexpr const char* kComposedSigns = "，。！？：；、（）「」『』…—～．　";

void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    static constexpr unsigned char kLead[5] = {0, 0, 0xc0, 0xe0, 0xf0};
    out += static_cast<char>(kLead[length] | (c >> (6 * (length - 1))));
    for (int k = length - 2; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3f));
}

// Adds the characters past ASCII of text; false when it is not UTF-8.
bool collect(const std::string& text, std::set<char32_t>& chars) {
    size_t i = 0;
    char32_t c = 0;
    while (plat::nextCodePoint(text, i, c)) {
        if (c > 0x7e) chars.insert(c);
    }
    return i == text.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cr_characters SOURCE OUT\n";
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path out = argv[2];
    std::set<char32_t> chars;
    for (char32_t c = 0x20; c < 0x7f; ++c) chars.insert(c);
    collect(kComposedSigns, chars);
    const std::set<std::string> kinds = {".cpp", ".h", ".json", ".po"};
    for (const char* folder : {"src", "resources", "po"}) {
        std::error_code ec;
        std::vector<fs::path> files;
        for (fs::recursive_directory_iterator it(source / folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file() && kinds.count(it->path().extension().string())) files.push_back(it->path());
        }
        if (ec) {
            std::cerr << "cr_characters: cannot read " << (source / folder).string() << ": " << ec.message() << "\n";
            return 1;
        }
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) {
                std::cerr << "cr_characters: cannot read " << file.string() << "\n";
                return 1;
            }
            if (!collect(text, chars)) {
                std::cerr << "cr_characters: " << file.string() << " is not UTF-8\n";
                return 1;
            }
        }
    }
    std::string list;
    for (char32_t c : chars) append(list, c);
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    // Written beside its place and renamed into it, so a build stopped halfway leaves no half list.
    const fs::path part = out.string() + ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f << list;
        if (!f.flush()) {
            std::cerr << "cr_characters: cannot write " << part.string() << "\n";
            return 1;
        }
    }
    fs::rename(part, out, ec);
    if (ec) {
        std::cerr << "cr_characters: cannot write " << out.string() << ": " << ec.message() << "\n";
        return 1;
    }
    std::cout << "cr_characters: " << chars.size() << " characters\n";
    return 0;
}
