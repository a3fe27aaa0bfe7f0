// Drives the built game under the driver with the window's drawing (offscreen, software
// renderer) to a few states, saves a screenshot of each in the build tree and checks the
// pictures: not blank, every shown text and picture visible where the game says it is, card
// faces showing card art.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SdlTestSupport.h"

namespace {

using json = nlohmann::json;

struct Shot {
    std::string name;
    std::vector<std::string> commands;  // run before the shot
};

struct Run {
    std::vector<json> replies;
    int exitCode = -1;
};

std::string ShotDir() { return std::string(CR_BUILD_DIR) + "/screenshots"; }

// Runs the game under the driver with the commands; every shot is preceded by a dump.
Run Drive(const std::vector<std::string>& args, const std::vector<std::string>& commands, const std::string& tag) {
    std::filesystem::create_directories(ShotDir());
    std::string in = ShotDir() + "/" + tag + ".commands";
    std::string out = ShotDir() + "/" + tag + ".replies";
    {
        std::ofstream f(in);
        for (const auto& c : commands) f << c << "\n";
        f << "quit\n";
    }
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" CR_BINARY "' --driver";
    for (const auto& a : args) cmd += " " + a;
    cmd += " < '" + in + "' > '" + out + "' 2> '" + ShotDir() + "/" + tag + ".log'";
    Run run;
    int status = std::system(cmd.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream r(out);
    std::string line;
    while (std::getline(r, line)) run.replies.push_back(json::parse(line));
    return run;
}

// A screenshot read back from its PNG (sdltest::Shot), read at any size.
struct Image : sdltest::Shot {
    using Shot::Shot;
    // Screen position, y up.
    SDL_Color at(int x, int y) const {
        x = std::clamp(x, 0, s->w - 1);
        y = std::clamp(s->h - 1 - y, 0, s->h - 1);
        uint32_t v = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4);
        SDL_Color c;
        SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};

int Luma(SDL_Color c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

// The spread of brightness in a square around (x, y): text and pictures have contrast.
int Contrast(const Image& img, int x, int y, int r) {
    int lo = 255, hi = 0;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            int l = Luma(img.at(x + dx, y + dy));
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    }
    return hi - lo;
}

// A card face is mostly white with dark or red marks on it.
void ExpectCardArt(const Image& img, int x, int y, const std::string& what) {
    int white = 0, marks = 0, total = 0;
    for (int dy = -30; dy <= 30; dy += 2) {
        for (int dx = -20; dx <= 20; dx += 2) {
            SDL_Color c = img.at(x + dx, y + dy);
            ++total;
            if (c.r > 225 && c.g > 225 && c.b > 215) ++white;
            if (Luma(c) < 90 || (c.r > 150 && c.g < 90 && c.b < 90)) ++marks;
        }
    }
    EXPECT_GT(white * 3, total) << what << ": a card face is light";
    EXPECT_GT(marks, 4) << what << ": a card face shows its rank and suit";
}

void CheckShot(const std::string& file, const json& dump, bool expectCards) {
    Image img(file);
    ASSERT_NE(img.s, nullptr) << file << ": " << IMG_GetError();
    EXPECT_EQ(img.s->w, 640);
    EXPECT_EQ(img.s->h, 960);
    std::set<uint32_t> colours;
    for (int y = 0; y < 960; y += 7) {
        for (int x = 0; x < 640; x += 7) {
            SDL_Color c = img.at(x, y);
            colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
        }
    }
    EXPECT_GT(colours.size(), 40u) << file << " is nearly blank";
    int cards = 0;
    for (const json& e : dump.at("elements")) {
        std::string path = e.at("path");
        int x = static_cast<int>(e.at("x").get<double>());
        int y = static_cast<int>(e.at("y").get<double>());
        if (x < 0 || x >= 640 || y < 0 || y >= 960) continue;
        std::string text = e.value("text", "");
        bool blank = text.find_first_not_of(" \n") == std::string::npos;
        if (!blank) {
            EXPECT_GT(Contrast(img, x, y, 14), 60) << file << ": the text of " << path << " is not seen";
        }
        if (e.at("sprite").is_string()) {
            std::string sprite = e.at("sprite");
            if (sprite.rfind("52", 0) == 0) {
                ++cards;
                ExpectCardArt(img, x, y, file + " " + path);
            }
        }
    }
    if (expectCards) {
        EXPECT_GT(cards, 0) << file << ": no card face was shown";
    }
}

// Runs the states of one session and checks each picture.
void ShootSession(const std::string& tag, const std::vector<std::string>& args, const std::vector<Shot>& shots,
                  const std::set<std::string>& withCards = {}) {
    std::vector<std::string> commands;
    for (const Shot& s : shots) {
        commands.insert(commands.end(), s.commands.begin(), s.commands.end());
        commands.push_back("dump");
        commands.push_back("shot " + ShotDir() + "/" + s.name + ".png");
    }
    Run run = Drive(args, commands, tag);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.replies.size(), commands.size() + 1) << "one reply per command";
    for (size_t i = 0; i < commands.size(); ++i) {
        ASSERT_TRUE(run.replies[i].at("ok").get<bool>()) << commands[i] << ": " << run.replies[i].dump();
    }
    size_t at = 0;
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        at += s.commands.size();
        const json& dump = run.replies[at];
        CheckShot(ShotDir() + "/" + s.name + ".png", dump, withCards.count(s.name) != 0);
        at += 2;
    }
}

TEST(Screenshots, FirstScreen) {
    ShootSession("first", {"--lang", "zh-TW", "--seed", "1"},
                 {{"first-screen", {}}, {"first-screen-later", {"advance 2"}}});
}

}  // namespace
