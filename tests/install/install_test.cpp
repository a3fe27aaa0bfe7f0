// The installed game: `cmake --install` into a fresh prefix, the desktop files checked by their
// validators, and the installed binary run from another folder through a round.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Csv.h"
#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A prefix of its own, installed from the build tree, removed afterwards.
class Installed : public ::testing::Test {
protected:
    // Installs the build tree into a fresh folder for each test and examines the result from
    // outside: files by their place and content, desktop files by their validators, the binary by
    // a round played through the driver. The history export then reads the data folder that round
    // left behind. The manual page check at the end needs no install and compares the built page
    // with --help.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(CR_BUILD_DIR) / "install-test" / info->name();
        // The folder bears the test's name, so tests running side by side do not delete each
        // other's files. It may still hold a failed run's leftovers, which TearDown keeps.
        fs::remove_all(root);
        fs::create_directories(root);
        prefix = root / "prefix";
        // Paths are quoted because they may contain spaces. The log lies beside the prefix, not in
        // it, so it never mixes with installed files.
        std::string cmd = std::string("\"") + CR_CMAKE + "\" --install \"" + CR_BUILD_DIR + "\" --prefix \"" +
                          prefix.string() + "\" > \"" + (root / "install.log").string() + "\" 2>&1";
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a
        // half-made prefix.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd << "\n" << slurp(root / "install.log");
    }
    void TearDown() override {
        // After a failure the prefix and the logs stay on disk for inspection.
        if (!HasFailure()) fs::remove_all(root);
    }
    // A file that cannot be opened yields an empty string, so a missing file shows up as a failed
    // content check in the caller.
    static std::string slurp(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs a validator on an installed file; its output on failure.
    ::testing::AssertionResult validates(const std::string& tool, const fs::path& file) {
        fs::path log = root / "validate.log";
        // tool stays unquoted because it may carry arguments, as "appstreamcli validate --no-net"
        // does; only the file is quoted.
        std::string cmd = tool + " \"" + file.string() + "\" > \"" + log.string() + "\" 2>&1";
        int rc = std::system(cmd.c_str());
        if (rc == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << cmd << " exited " << rc << ":\n" << slurp(log);
    }

    fs::path root, prefix;
};

TEST_F(Installed, DesktopEntryIconsMetainfoAndManualPageAreInPlaceAndValid) {
    fs::path share = prefix / "share";
    fs::path desktop = share / "applications" / "cardroom.desktop";
    fs::path metainfo = share / "metainfo" / "invalid.cardroom.cardroom.metainfo.xml";
    for (const fs::path& f : {prefix / "bin" / "cardroom", desktop, metainfo, share / "man" / "man6" / "cardroom.6",
                              share / "icons" / "hicolor" / "scalable" / "apps" / "cardroom.svg",
                              share / "cardroom" / "resources" / "Prefabs" / "Lobby" / "GameMenu.json",
                              share / "cardroom" / "generated" / "Audio" / "Button.wav"}) {
        EXPECT_TRUE(fs::is_regular_file(f)) << f;
    }
    EXPECT_FALSE(fs::exists(share / "cardroom" / "generated" / ".generated"));

    // The PNG icons, 16 to 256 pixels, each of its folder's size: the width and height of its
    // header chunk.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        std::string px = std::to_string(size);
        std::string png = slurp(share / "icons" / "hicolor" / (px + "x" + px) / "apps" / "cardroom.png");
        // Width is read at byte 16 and height at byte 20, four bytes each, so a shorter file would
        // be read past its end.
        ASSERT_GE(png.size(), 24u) << size;
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // Big-endian read: 00 00 01 00 gives 1 << 8 = 256. The inner cast to unsigned char matters
        // where char is signed, since a byte above 127 would otherwise spread its sign over the
        // higher bits.
        auto be32 = [&](size_t at) {
            return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) |
                   (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
                   (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) |
                   static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
        };
        EXPECT_EQ(be32(16), static_cast<unsigned>(size));
        EXPECT_EQ(be32(20), static_cast<unsigned>(size));
    }
    EXPECT_NE(slurp(share / "icons" / "hicolor" / "scalable" / "apps" / "cardroom.svg").find("<svg"),
              std::string::npos);

    std::string entry = slurp(desktop);
    // The newlines on both sides make the match a whole line, so a longer value or a key with a
    // language suffix does not pass.
    EXPECT_NE(entry.find("\nCategories=Game;CardGame;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=cardroom\n"), std::string::npos) << entry;
    // The Chinese texts come from po/zh_TW.po through msgfmt, as does the compiled catalogue.
    EXPECT_NE(entry.find("\nName[zh_TW]=牌室\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nKeywords[zh_TW]=二十一點;妞妞;撲克;\n"), std::string::npos) << entry;
    EXPECT_NE(slurp(metainfo).find("<name xml:lang=\"zh_TW\">牌室</name>"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(share / "locale" / "zh_TW" / "LC_MESSAGES" / "cardroom.mo"));
    EXPECT_TRUE(validates("desktop-file-validate", desktop));
    EXPECT_TRUE(validates("appstreamcli validate --no-net", metainfo));
    EXPECT_NE(slurp(metainfo).find("<caption>"), std::string::npos);
}

TEST_F(Installed, BinaryRunFromAnotherFolderUsesItsPrefixAndPlaysARound) {
    fs::path elsewhere = root / "elsewhere", data = root / "data";
    fs::create_directories(elsewhere);
    // The process starts in an empty folder, so resources looked up relative to the working folder
    // would not be found.
    testsupport::DriverProcess p((prefix / "bin" / "cardroom").string(),
                                 {"--headless", "--data-dir", data.string(), "--lang", "en"}, {}, elsewhere.string());
    ASSERT_TRUE(p.send("until screen=GameMenu 30")["ok"]);
    // The debug lines are the driver's log's (standard error has the errors only).
    json log = p.send("log");
    EXPECT_NE(log.dump().find("Resources from " + (prefix / "share" / "cardroom" / "resources").string()),
              std::string::npos)
        << log;
    using testsupport::ok;
    ok(p, "click MyBTN_PlayBJ21");
    ok(p, "until screen=Play2P_BlackJack 10");
    ok(p, "step");
    ok(p, "click BTN_Room[0]");
    ok(p, "until flow=Slt_Bet 10");
    long long before = ok(p, "state")["coins"];
    // The deck is fixed so that the result is certain: the player holds T1 and 91 for 19, the
    // dealer T2 and 82 for 18, as the exported row below confirms. Stopping at once therefore
    // wins.
    ok(p, "deck T1 91 21 31 41 T2 82 52 62 22");
    ok(p, "click BTN_BetOK");
    ok(p, "until flow=PA_Do_CallCard 10");
    ok(p, "click BTN_StopCard");
    ok(p, "until flow=PA_WaitOver1 30");
    long long after = ok(p, "state")["coins"];
    EXPECT_EQ(after, before + 100);
    // The stored credit is compared while the game still runs, so it has to be saved by the end of
    // the round and not only on quitting.
    EXPECT_EQ(testsupport::SavedEntry(p, "Tamber_Credit"), std::to_string(after));
    ok(p, "quit");
    // Waiting for the exit here also means the exporter below does not open the data folder while
    // the game is using it.
    EXPECT_EQ(p.finish(), 0);
    EXPECT_TRUE(fs::is_regular_file(data / "cardroom.db"));

    // The round is in the record, as the installed binary exports it.
    fs::path csv = root / "rounds.csv";
    testsupport::DriverProcess exporter((prefix / "bin" / "cardroom").string(),
                                        {"--data-dir", data.string(), "--export-history", csv.string()}, {},
                                        elsewhere.string());
    ASSERT_EQ(exporter.finish(), 0) << exporter.stderrText();
    auto rows = testsupport::ParseCsv(slurp(csv));
    // One heading row and one round. This must be fatal because rows[1] is indexed next.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][2], "blackjack");
    EXPECT_EQ(rows[1][5], "player: T1 91 [19] | dealer: T2 82 [18]");
    EXPECT_EQ(rows[1][6], "won");
    EXPECT_EQ(rows[1][8], std::to_string(after));
}

}  // namespace

namespace {

// The manual page names every option the game takes: each long option of --help is there.
TEST(ManualPage, CoversEveryOption) {
    testsupport::RunResult help = testsupport::RunBinary({"--help"});
    ASSERT_EQ(help.code, 0);
    std::ifstream in(std::string(CR_BUILD_DIR) + "/dist/cardroom.6");
    std::string page(std::istreambuf_iterator<char>(in), {});
    // An unreadable page would otherwise be reported once for each option.
    ASSERT_FALSE(page.empty());
    size_t options = 0;
    for (size_t at = help.out.find("--"); at != std::string::npos; at = help.out.find("--", at + 2)) {
        // If an option ends the text, end is npos and the length becomes huge, which substr cuts
        // to what is left.
        size_t end = help.out.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        std::string name = help.out.substr(at + 2, end - at - 2);
        if (name.empty()) continue;
        ++options;
        // The page source writes each hyphen as \-, so data-dir is sought as \-\-data\-dir.
        std::string roff = "\\-\\-";
        for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(roff), std::string::npos) << "--" << name << " is not in the manual page";
    }
    // Without a lower bound, a help text with no options would pass, as the loop would check
    // nothing. An option mentioned twice counts twice.
    EXPECT_GE(options, 14u) << help.out;
}

}  // namespace
