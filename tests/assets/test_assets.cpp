// Checks the generated resource pack against the picture inventory: every
// rectangle the game cuts lies inside its picture and shows something, every
// named file is in the pack, and the pack opens only with its password.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/pack.h"

namespace {

const std::string kAssets = std::string(KL_BINARY_DIR) + "/assets/";
const std::string kPack = std::string(KL_BINARY_DIR) + "/orvalde.dat";

struct RectRow {
    std::string file;
    int x, y, w, h;
    std::string name;
};

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<RectRow> ReadInventory() {
    std::vector<RectRow> rows;
    for (const std::string& line : ReadLines(kAssets + "inventory.tsv")) {
        std::stringstream ss(line);
        RectRow r;
        std::string field;
        std::getline(ss, r.file, '\t');
        std::getline(ss, field, '\t');
        r.x = std::stoi(field);
        std::getline(ss, field, '\t');
        r.y = std::stoi(field);
        std::getline(ss, field, '\t');
        r.w = std::stoi(field);
        std::getline(ss, field, '\t');
        r.h = std::stoi(field);
        std::getline(ss, r.name);
        rows.push_back(r);
    }
    return rows;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    bool Visible(int x, int y, int w0, int h0) const {
        for (int j = y; j < y + h0; ++j)
            for (int i = x; i < x + w0; ++i)
                if (rgba[(static_cast<size_t>(j) * w + i) * 4 + 3] > 16) return true;
        return false;
    }
};

Picture Decode(const std::vector<uint8_t>& bytes) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &p.w, &p.h, &n, 4);
    if (data) {
        p.rgba.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
        stbi_image_free(data);
    }
    return p;
}

class AssetPack : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::ifstream(kPack) || !std::ifstream(kAssets + "inventory.tsv"))
            GTEST_SKIP() << "resource pack not built (KESTRELUNE_ASSETS off)";
        pack = Pack::Open(kPack.c_str(), KESTRELUNE_PACK_PASSWORD);
        ASSERT_NE(pack, nullptr);
    }
    std::unique_ptr<Pack> pack;
    std::map<std::string, Picture> cache;

    const Picture& Pic(const std::string& file) {
        auto it = cache.find(file);
        if (it == cache.end()) {
            std::vector<uint8_t> bytes;
            EXPECT_TRUE(pack->Read(file.c_str(), bytes)) << file;
            it = cache.emplace(file, Decode(bytes)).first;
        }
        return it->second;
    }
};

int Luma(const unsigned char* p) { return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000; }

// Mean hue in degrees of the strongly coloured, opaque pixels of a rectangle; -1 when it has too few
// (white and grey pictures).
double HueOf(const Picture& p, int x, int y, int w, int h) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const unsigned char* c = p.At(i, j);
            const int mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]});
            if (c[3] < 180 || mx < 128 || (mx - mn) * 2 < mx) continue;
            double hue;
            if (mx == c[0])
                hue = 60.0 * (c[1] - c[2]) / (mx - mn);
            else if (mx == c[1])
                hue = 120.0 + 60.0 * (c[2] - c[0]) / (mx - mn);
            else
                hue = 240.0 + 60.0 * (c[0] - c[1]) / (mx - mn);
            sx += std::cos(hue * M_PI / 180);
            sy += std::sin(hue * M_PI / 180);
            ++n;
        }
    if (n < 3) return -1;
    const double hue = std::atan2(sy, sx) * 180 / M_PI;
    return hue < 0 ? hue + 360 : hue;
}

TEST_F(AssetPack, EveryRectangleLiesInsideItsPictureAndShowsSomething) {
    std::map<std::string, Picture> pictures;
    std::map<std::string, std::pair<int, int>> sizes;
    int checked = 0;
    for (const RectRow& r : ReadInventory()) {
        if (r.name == "size") {
            sizes[r.file] = {r.w, r.h};
            continue;
        }
        auto it = pictures.find(r.file);
        if (it == pictures.end()) {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(pack->Read(r.file.c_str(), bytes)) << r.file;
            it = pictures.emplace(r.file, Decode(bytes)).first;
            ASSERT_FALSE(it->second.rgba.empty()) << r.file << " does not decode";
            EXPECT_EQ(it->second.w, sizes[r.file].first) << r.file;
            EXPECT_EQ(it->second.h, sizes[r.file].second) << r.file;
        }
        const Picture& p = it->second;
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= p.w && r.y + r.h <= p.h)
            << r.file << " " << r.name << " (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ") outside "
            << p.w << " x " << p.h;
        // A cell the game draws on purpose with nothing in it (the no-glyph key mark) is named so.
        if (r.name.find("(empty)") != std::string::npos)
            EXPECT_FALSE(p.Visible(r.x, r.y, r.w, r.h)) << r.file << " " << r.name << " shows something";
        else
            EXPECT_TRUE(p.Visible(r.x, r.y, r.w, r.h)) << r.file << " " << r.name << " is empty";
        ++checked;
    }
    EXPECT_GT(checked, 500);
}

TEST_F(AssetPack, HoldsEveryFileTheGameNames) {
    const std::vector<std::string> names = ReadLines(kAssets + "manifest.txt");
    ASSERT_GT(names.size(), 100u);
    for (const std::string& name : names) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(pack->Read(name.c_str(), bytes) && !bytes.empty()) << name;
    }
}

TEST_F(AssetPack, OpensOnlyWithItsPassword) {
    std::unique_ptr<Pack> wrong = Pack::Open(kPack.c_str(), "wrongpassword00");
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(wrong == nullptr || !wrong->Read("Graphics/logo.png", bytes));
    EXPECT_TRUE(pack->Read("Graphics/logo.png", bytes));
}

TEST_F(AssetPack, FontDescriptionMatchesItsPicture) {
    std::vector<uint8_t> fnt, png;
    ASSERT_TRUE(pack->Read("Graphics/font0.fnt", fnt));
    ASSERT_TRUE(pack->Read("Graphics/font0.png", png));
    const Picture pic = Decode(png);
    std::stringstream ss(std::string(fnt.begin(), fnt.end()));
    std::string line;
    std::getline(ss, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_EQ(line, "[HGEFONT]");
    int chars = 0;
    bool bitmap = false;
    while (std::getline(ss, line)) {
        if (line.rfind("Bitmap=font0.png", 0) == 0) bitmap = true;
        unsigned code;
        int x, y, w, h, a, c;
        if (std::sscanf(line.c_str(), "Char=%x,%d,%d,%d,%d,%d,%d", &code, &x, &y, &w, &h, &a, &c) == 7) {
            EXPECT_LE(x + w, pic.w);
            EXPECT_LE(y + h, pic.h);
            if (code != ' ') {
                EXPECT_TRUE(pic.Visible(x, y, w, h)) << "char " << code;
            }
            ++chars;
        }
    }
    EXPECT_TRUE(bitmap);
    EXPECT_EQ(chars, 95);
}

// Point items are told from enemy bullets at a glance by colour: no bullet picture shares the item's hue.
TEST_F(AssetPack, PointItemHueIsNoEnemyBulletHue) {
    const double item = HueOf(Pic("Graphics/bullet1.png"), 208, 192, 16, 16);
    ASSERT_GE(item, 0);
    int compared = 0;
    for (const RectRow& r : ReadInventory()) {
        const bool bulletSheet = r.file.rfind("Graphics/bullet", 0) == 0;
        if (r.name == "size" || (!bulletSheet && r.name.find("kindCode") == std::string::npos)) continue;
        if (r.name == "point item" || r.name == "bomb reward icon" || r.name == "muzzle spark" ||
            r.name == "follow ring" || r.name.find("cut one row") != std::string::npos)
            continue;
        const double hue = HueOf(Pic(r.file), r.x, r.y, r.w, r.h);
        if (hue < 0) continue;
        const double apart = std::fabs(std::fmod(hue - item + 540.0, 360.0) - 180.0);
        EXPECT_GE(apart, 20.0) << r.file << " " << r.name << " hue " << hue << " vs item " << item;
        ++compared;
    }
    EXPECT_GT(compared, 200);
}

// The title band is drawn rotated to end at x 457 and the screen frame is the only picture beside it: the
// frame must be solid from there on (and likewise up to x 183 on the left), or a black seam shows.
TEST_F(AssetPack, ScreenFrameIsSolidBesideTheTitleBand) {
    const Picture& p = Pic("Graphics/window.png");
    ASSERT_EQ(p.w, 640);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            if (x >= 183 && x < 457) continue;
            ASSERT_EQ(p.At(x, y)[3], 255) << "x " << x << " y " << y;
        }
    EXPECT_EQ(p.At(320, 240)[3], 0);  // the play field shows through
}

// The lead-in cover and the full-screen flash are 8 x 8 cells stretched 60 times with filtering, which reads
// half a texel past each side (wrapping at the picture's edge): the ring round each cell must be its colour.
TEST_F(AssetPack, StretchedColourCellsHaveNoFringe) {
    const Picture& p = Pic("Graphics/color.png");
    for (auto [cx, cy] : {std::pair{120, 104}, std::pair{64, 96}}) {
        const unsigned char* c = p.At(cx, cy);
        for (int y = cy - 1; y <= cy + 8; ++y)
            for (int x = cx - 1; x <= cx + 8; ++x) {
                const unsigned char* q = p.At((x + p.w) % p.w, (y + p.h) % p.h);
                EXPECT_TRUE(std::equal(c, c + 4, q)) << "cell " << cx << "," << cy << " at " << x << "," << y;
            }
    }
}

// The hit-box marker is added over the ship's centre (its hot spot, 16, 24): every ship frame is dark there,
// so the marker shows on the ship however bright the glows round it.
TEST_F(AssetPack, ShipFramesAreDarkUnderTheHitBoxMarker) {
    int frames = 0;
    for (const RectRow& r : ReadInventory()) {
        if ((r.file != "Graphics/player1.png" && r.file != "Graphics/player2.png") || r.name.rfind("ship", 0) != 0)
            continue;
        const Picture& p = Pic(r.file);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                EXPECT_LT(Luma(p.At(r.x + 16 + dx, r.y + 24 + dy)), 60) << r.file << " " << r.name;
        ++frames;
    }
    EXPECT_EQ(frames, 48);
}

// The ship's shot and laser are drawn under the enemy bullets but stretched wide: their middles stay
// half see-through so the bullets crossing them keep their shape. The enemy laser stays solid.
TEST_F(AssetPack, ShipShotAndLaserAreSeeThroughInTheMiddle) {
    const Picture& ship = Pic("Graphics/player1.png");
    int most = 0;
    for (int y = 149; y < 149 + 35; ++y) most = std::max<int>(most, ship.At(31 + 3, y)[3]);
    EXPECT_LE(most, 180) << "main shot";
    const Picture& laser = Pic("Graphics/laser.png");
    for (auto [x, name] : {std::pair{20, "ship laser"}, std::pair{225 + 37, "hyper laser"}}) {
        most = 0;
        for (int y = 0; y < 688; ++y) most = std::max<int>(most, laser.At(x, y)[3]);
        EXPECT_LE(most, 180) << name;
    }
    most = 0;
    for (int y = 0; y < 688; ++y) most = std::max<int>(most, laser.At(180, y)[3]);
    EXPECT_EQ(most, 255) << "enemy laser";
}

// Largest difference of any channel between two equally wide runs of rows.
int RowsDiffer(const Picture& a, int rowA, const Picture& b, int rowB, int rows, int width) {
    int most = 0;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < width * 4; ++i)
            most = std::max(most, std::abs(a.At(0, rowA + j)[i] - b.At(0, rowB + j)[i]));
    return most;
}

// Joins where the game swaps or wraps a scrolling picture in one frame: the rows shown after the swap must
// be the rows shown before it, or the whole field jumps.
TEST_F(AssetPack, ScrollingPicturesContinueWhereTheGameJoinsThem) {
    // Stage 5's haze: at scroll 2177 the lower sheet jumps from source y 2630 - 2177 = 453 back to 0 ...
    const Picture& lower = Pic("Graphics/stage5ba2.png");
    const Picture& upper = Pic("Graphics/stage5ba4.png");
    EXPECT_EQ(RowsDiffer(lower, 0, lower, 453, 370, lower.w), 0) << "stage 5 haze, scroll 2177";
    // ... and the upper sheet's rows 2130..2499 slide in right above the lower sheet's row 0.
    EXPECT_EQ(RowsDiffer(upper, 2499, lower, 0, 1, upper.w), 0) << "stage 5 haze, upper over lower";
    // Stage 6's opening ground loops every 448 rows of its 370-row window.
    const Picture& opening = Pic("Graphics/stage6ba2.png");
    EXPECT_EQ(RowsDiffer(opening, 0, opening, 448, 370, opening.w), 0) << "stage 6 opening loop";
    // Stage 5's last ground loops every 448 rows as well.
    const Picture& fortress = Pic("Graphics/stage5ba5.jpg");
    EXPECT_LE(RowsDiffer(fortress, 0, fortress, 448, 370, fortress.w), 24) << "stage 5 fortress loop (JPEG)";
    // Stage 2's airfield: the boss fight, the stage-7 opening and the ending loop the scroll between 222 and
    // 626, so source rows 2004..2374 come back as rows 2408..2778.
    const Picture& base = Pic("Graphics/stage2ba.jpg");
    EXPECT_LE(RowsDiffer(base, 2004, base, 2408, 370, base.w), 24) << "stage 2 airfield loop (JPEG)";
    // Stage 6's core loops from scroll 4200 back by 450: source rows 166..536 come back as 616..986.
    const Picture& core = Pic("Graphics/stage6ba3.jpg");
    EXPECT_LE(RowsDiffer(core, 166, core, 616, 370, core.w), 24) << "stage 6 core loop (JPEG)";
    // Stage 7's floor slides 2 rows a frame from source y 100 to 22 and jumps back to 100, and is drawn twice
    // 160 rows apart: it repeats every 80 rows.
    const Picture& floor = Pic("Graphics/stage7ba.jpg");
    EXPECT_LE(RowsDiffer(floor, 20, floor, 100, 200, floor.w), 24) << "stage 7 floor loop (JPEG)";
}

// A shot-down gun pod becomes a ground wreck drawn from the same sheet at (64 x facing, 544): every facing
// must show a wreck, or the wreck is invisible.
TEST_F(AssetPack, GunPodWreckHasEveryFacing) {
    const Picture& p = Pic("Graphics/enemy2.png");
    for (int facing = 0; facing <= 4; ++facing)
        EXPECT_TRUE(p.Visible(64 * facing + 16, 544 + 16, 32, 32)) << "facing " << facing;
}

// Luminance percentile (0..100) of a picture's pixels, optionally under stage 3's fog at its drawn alpha.
double LumaPercentile(std::vector<double>& l, double pct) {
    const size_t k = static_cast<size_t>(pct / 100 * (l.size() - 1));
    std::nth_element(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(k), l.end());
    return l[k];
}
double LumaF(const unsigned char* p) { return p[0] * 0.299 + p[1] * 0.587 + p[2] * 0.114; }

// Every enemy bullet keeps a white-hot core and a dark outline. Against each stage's backdrop (its ground
// pictures; stage 3's under its fog, drawn at alpha 155) the worst bullet must still clear the backdrop by
// a margin: its core brighter than 90% of the backdrop, or its outline darker than 90% of it. Prints the
// margin per stage; before the backdrops were calmed the worst were 55, 45, 65, 76, 37, 58 and -4.
TEST_F(AssetPack, EnemyBulletsStandOutFromEveryStageBackdrop) {
    struct BulletInk {
        std::string name;
        double core, outline;
    };
    std::vector<BulletInk> bullets;
    const char* sheets[] = {"Graphics/bullet1.png", "Graphics/bullet3.png", "Graphics/bullet4.png",
                            "Graphics/bullet6.png"};
    const char* kinds[] = {"pellet",   "orb",  "rice", "knife",  "seed", "crystal", "drop",  "ring r4 ", "flare",
                           "spinning", "star", "dart", "bubble", "big",  "long",    "arrow", "huge",     "great"};
    for (const RectRow& r : ReadInventory()) {
        if (std::find(std::begin(sheets), std::end(sheets), r.file) == std::end(sheets)) continue;
        if (std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return r.name.rfind(k, 0) == 0; }))
            continue;
        if (r.name.find("cut one row") != std::string::npos) continue;
        const Picture& p = Pic(r.file);
        BulletInk ink{r.name, 0, 255};
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (p.At(x, y)[3] >= 200) {
                    ink.core = std::max(ink.core, LumaF(p.At(x, y)));
                    ink.outline = std::min(ink.outline, LumaF(p.At(x, y)));
                }
        if (ink.core > 0) bullets.push_back(ink);
    }
    ASSERT_GT(bullets.size(), 200u);

    const std::vector<std::vector<std::string>> stages = {
        {"Graphics/backam1.jpg", "Graphics/backam2.jpg"},
        {"Graphics/stage2ba.jpg"},
        {"Graphics/stage3ba.jpg"},
        {"Graphics/backam4.jpg", "Graphics/backam3.jpg"},
        {"Graphics/stage5ba.jpg", "Graphics/stage5ba3.jpg", "Graphics/stage5ba5.jpg"},
        {"Graphics/stage6ba.jpg", "Graphics/stage6ba2.png", "Graphics/stage6ba3.jpg"},
        {"Graphics/stage7ba.jpg"},
    };
    const Picture& fog = Pic("Graphics/fog.png");
    for (size_t s = 0; s < stages.size(); ++s) {
        std::vector<double> l;
        for (const std::string& file : stages[s]) {
            const Picture& p = Pic(file);
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) {
                    double v = LumaF(p.At(x, y));
                    if (s == 2) {
                        const unsigned char* f = fog.At(x % fog.w, y % fog.h);
                        const double a = f[3] / 255.0 * 155 / 255;
                        v = v * (1 - a) + LumaF(f) * a;
                    }
                    l.push_back(v);
                }
        }
        const double p10 = LumaPercentile(l, 10), p90 = LumaPercentile(l, 90);
        double worst = 1e9;
        std::string worstName;
        for (const BulletInk& b : bullets) {
            const double margin = std::max(b.core - p90, p10 - b.outline);
            if (margin < worst) worst = margin, worstName = b.name;
        }
        std::printf("stage %zu: backdrop luma p10 %.0f p90 %.0f, worst bullet margin %.0f (%s)\n", s + 1, p10, p90,
                    worst, worstName.c_str());
        EXPECT_GE(worst, 100) << "stage " << s + 1 << ", " << worstName;
    }
}

// Types B and C fly their select-screen colours (red, gold): the same frames at the same places as type A's
// picture, which keeps its white-blue ship.
TEST_F(AssetPack, EachShipTypeFliesItsOwnColours) {
    const Picture& a = Pic("Graphics/player1.png");
    auto meanOf = [](const Picture& p, int c) {
        double sum = 0, n = 0;
        for (int y = 0; y < 144; ++y)
            for (int x = 0; x < 256; ++x)
                if (p.At(x, y)[3] > 200) sum += p.At(x, y)[c], ++n;
        return n ? sum / n : 0.0;
    };
    const double aRed = meanOf(a, 0), aBlue = meanOf(a, 2);
    for (const char* file : {"Graphics/player1b.png", "Graphics/player1c.png"}) {
        const Picture& p = Pic(file);
        ASSERT_EQ(p.w, a.w) << file;
        ASSERT_EQ(p.h, a.h) << file;
        for (int frame = 0; frame < 8; ++frame)
            for (int row = 0; row < 3; ++row)
                EXPECT_TRUE(p.Visible(32 * frame, 48 * row, 32, 48)) << file << " frame " << frame << " row " << row;
        EXPECT_GT(meanOf(p, 0) - meanOf(p, 2), aRed - aBlue + 20) << file << ": warmer than type A";
    }
}

}  // namespace
