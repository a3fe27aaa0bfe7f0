// The message catalogue reader: compiled catalogues (.mo, as msgfmt writes them in either byte
// order) read back message for message, damaged ones refused; the templates' texts taken from the
// catalogue the engine is given; and po/zh_TW.po holding exactly the Chinese texts the
// templates hold.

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

// A template's texts are the catalogue's translations of their English ids: given the test
// catalogue for the Chinese texts, the lobby shows its words.
TEST(Catalogue, TheTemplatesTextsComeFromTheCatalogue) {
    std::string error;
    std::optional<MessageCatalog> c = MessageCatalog::read(Compile("little"), error);
    ASSERT_TRUE(c) << error;
    testsupport::EngineHarness h("zh-TW");
    h.engine->setService<MessageCatalog>(&*c);
    plat::Element* menu = h.engine->instantiate("Prefabs/Lobby/GameMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(h.find("BTN_Settings")->button()->caption, "Agordoj");
    EXPECT_EQ(h.find("MyBTN_Stats")->button()->caption, "Statistiko");
    // A text the catalogue does not translate keeps the template's own.
    EXPECT_EQ(h.find("MyBTN_PlayBJ21")->button()->caption, "21點");
    h.engine->setService<MessageCatalog>(nullptr);
}

// The built zh_TW catalogue translates every English text of the templates into exactly the
// Chinese text the template gives beside it, and the host gives it to the engine.
TEST(Catalogue, TheChineseCatalogueHoldsTheTemplatesChineseTexts) {
    std::string file = plat::dataPaths().locale + "/zh_TW/LC_MESSAGES/cardroom.mo";
    std::string error;
    std::optional<MessageCatalog> c = MessageCatalog::read(file, error);
    ASSERT_TRUE(c) << error;
    size_t pairs = 0;
    std::function<void(const nlohmann::json&, const std::string&, const std::string&)> walk =
        [&](const nlohmann::json& j, const std::string& key, const std::string& where) {
            if (j.is_object()) {
                if (key != "sprite" && j.contains("en") && j.contains("zh")) {
                    ++pairs;
                    const std::string* zh = c->find(j["en"].get<std::string>());
                    EXPECT_TRUE(zh && *zh == j["zh"].get<std::string>())
                        << where << ": " << j["en"] << " is " << (zh ? *zh : std::string("missing"))
                        << " in the catalogue, " << j["zh"] << " in the template";
                }
                for (auto it = j.begin(); it != j.end(); ++it) walk(it.value(), it.key(), where);
            } else if (j.is_array()) {
                for (const auto& e : j) walk(e, key, where);
            }
        };
    for (const auto& e : fs::recursive_directory_iterator(std::string(CR_SOURCE_DIR) + "/resources")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        walk(nlohmann::json::parse(in), "", e.path().string());
    }
    EXPECT_GT(pairs, 50u);
    testsupport::EngineHarness h("zh-TW");
    EXPECT_NE(h.engine->service<MessageCatalog>(), nullptr) << "the host did not load " << file;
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
