// Checks the generated resource pack against the picture inventory: every
// rectangle the game cuts lies inside its picture and shows something, every
// named file is in the pack, and the pack opens only with its password.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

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
        std::getline(ss, field, '\t'); r.x = std::stoi(field);
        std::getline(ss, field, '\t'); r.y = std::stoi(field);
        std::getline(ss, field, '\t'); r.w = std::stoi(field);
        std::getline(ss, field, '\t'); r.h = std::stoi(field);
        std::getline(ss, r.name);
        rows.push_back(r);
    }
    return rows;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    bool Visible(int x, int y, int w0, int h0) const {
        for (int j = y; j < y + h0; ++j)
            for (int i = x; i < x + w0; ++i)
                if (rgba[(size_t(j) * w + i) * 4 + 3] > 16) return true;
        return false;
    }
};

Picture Decode(const std::vector<uint8_t>& bytes) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &p.w, &p.h, &n, 4);
    if (data) {
        p.rgba.assign(data, data + size_t(p.w) * p.h * 4);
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
};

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
            << r.file << " " << r.name << " (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h
            << ") outside " << p.w << " x " << p.h;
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

}  // namespace
