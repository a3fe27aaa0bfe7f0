// The message catalogue reader: compiled catalogues (.mo, as msgfmt writes them in either byte
// order) read back message for message, damaged ones refused; and po/cardroom.pot up to date with
// the texts of the code and the templates.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DataPaths.h"
#include "platform/Element.h"
#include "platform/MessageCatalog.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using plat::MessageCatalog;

const std::string kTestPo = std::string(CR_SOURCE_DIR) + "/tests/platform/data/test-catalogue.po";

// The test catalogue compiled by msgfmt in the given byte order.
std::string Compile(const std::string& endianness) {
    fs::path out = fs::path(CR_BUILD_DIR) / "catalogue-test" / ("test-" + endianness + ".mo");
    fs::create_directories(out.parent_path());
    std::string cmd = "msgfmt --endianness=" + endianness + " -o '" + out.string() + "' '" + kTestPo + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return out.string();
}

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CatalogueOrder : public ::testing::TestWithParam<std::string> {};

TEST_P(CatalogueOrder, ReadsEveryMessageBack) {
    std::string error;
    std::optional<MessageCatalog> c = MessageCatalog::read(Compile(GetParam()), error);
    ASSERT_TRUE(c) << error;
    auto text = [&](std::string_view id) { return c->find(id) ? *c->find(id) : std::string("(none)"); };
    EXPECT_EQ(text("Settings"), "Agordoj");
    EXPECT_EQ(text("Stats"), "Statistiko");
    EXPECT_EQ(text("Rules\n\nTwo lines"), "Reguloj\n\nDu linioj");
    EXPECT_EQ(text(std::string("menu\x04Quit")), "Eliri");
    EXPECT_EQ(text("Quit"), "(none)") << "a message in a context is found only in it";
    EXPECT_EQ(text("one card"), "unu karto");
    EXPECT_EQ(text("Not translated"), "(none)");
    EXPECT_EQ(text(""), "(none)") << "the header is no message";
    EXPECT_EQ(text("Setting"), "(none)");
    EXPECT_EQ(c->size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, CatalogueOrder, ::testing::Values("little", "big"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(Catalogue, RefusesWhatIsNotAWholeCatalogue) {
    std::string good = Bytes(Compile("little"));
    ASSERT_GT(good.size(), 100u);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first original string's offset far outside the file (its table's place is the fourth
    // word of the header, little-endian here).
    std::string badOffset = good;
    size_t originals = static_cast<unsigned char>(good[12]) | static_cast<unsigned char>(good[13]) << 8;
    badOffset.replace(originals + 4, 4, "\x7f\x7f\x7f\x7f");
    std::string badTable = good;
    badTable[12] = '\xf0';  // the originals' table beyond the end
    badTable[13] = '\xff';
    const Case cases[] = {{"Empty", ""},
                          {"NotOne", "this is not a catalogue at all"},
                          {"HeaderOnly", good.substr(0, 12)},
                          {"CutShort", good.substr(0, good.size() - 20)},
                          {"StringOutside", badOffset},
                          {"TableOutside", badTable}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(MessageCatalog::parse(c.bytes, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    EXPECT_FALSE(MessageCatalog::read((fs::path(CR_BUILD_DIR) / "no-such.mo").string(), error));
}

// po/cardroom.pot is what po/update-catalogues makes of today's texts.
TEST(Catalogue, TheTemplateCatalogueIsUpToDate) {
    fs::path made = fs::path(CR_BUILD_DIR) / "catalogue-test" / "cardroom.pot";
    fs::create_directories(made.parent_path());
    std::string cmd = std::string(CR_SOURCE_DIR) + "/po/update-catalogues '" + made.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_EQ(Bytes(made.string()), Bytes(std::string(CR_SOURCE_DIR) + "/po/cardroom.pot"))
        << "run po/update-catalogues";
}

}  // namespace
