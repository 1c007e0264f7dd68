// Bitmap font loader: header check, picture next to the description, letters.
#include <gtest/gtest.h>

#include "gfx/font.h"
#include "support/fake_engine.h"

namespace {

// Feeds small font descriptions from memory through FakeEngine to hgeFont and checks the letter
// table, the metrics, the texture handles and what was logged or freed. The font is given only a
// path, so the engine must exist before it and outlive it; tests that check what the destructor
// frees put the font in an inner block. The ASSERT in ExpectRect leaves only the helper, so the
// calling test runs on after a missing letter.
void ExpectRect(const hgeSprite* s, float x, float y, float w, float h) {
    ASSERT_NE(s, nullptr);
    float rx, ry, rw, rh;
    s->GetTextureRect(&rx, &ry, &rw, &rh);
    EXPECT_EQ(rx, x);
    EXPECT_EQ(ry, y);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
}

TEST(Font, QuotedAndHexCodesDefineLetters) {
    FakeEngine engine;
    engine.textureFiles["Graphics/font0.png"] = {256, 256};
    // The text mixes the line ends CR LF, CR and LF. An unquoted code is hexadecimal even with
    // spaces around it, so 42 is letter 66, and the quoted equals sign must not be taken for the
    // separator. The line without an equals sign and the unknown key are passed over without a log
    // entry.
    engine.files["Graphics/font0.fnt"] =
        "[HGEFONT]\r\n\r\nBitmap=font0.png\r\nChar=\"A\",1,2,3,4,5,6\rChar= 42 , 10,20,30,40,-1,2\n"
        "Char=\"=\",7,7,7,9,0,0\nChar=1ff,0,0,1,1,1,1\nCharacters have no equals sign\nMystery=1";
    hgeFont font("Graphics/font0.fnt");
    EXPECT_TRUE(engine.log.empty());
    ASSERT_NE(font.hTexture, 0u);
    ExpectRect(font.letters[65], 1, 2, 3, 4);
    EXPECT_EQ(font.pre[65], 5.0f);
    EXPECT_EQ(font.post[65], 6.0f);
    ExpectRect(font.letters[0x42], 10, 20, 30, 40);
    EXPECT_EQ(font.pre[0x42], -1.0f);
    ExpectRect(font.letters['='], 7, 7, 7, 9);
    // The font's height is that of its tallest letter: the largest of 4, 40 and 9.
    EXPECT_EQ(font.fHeight, 40.0f);
    EXPECT_EQ(font.letters[65]->GetTexture(), font.hTexture);
    int defined = 0;
    for (hgeSprite* s : font.letters) defined += s != nullptr;
    EXPECT_EQ(defined, 3);  // 0x1ff is out of range
    EXPECT_EQ(engine.resourceFrees, 1);
}

TEST(Font, SameLetterByQuoteOrHex) {
    FakeEngine engine;
    engine.files["a.fnt"] = "[HGEFONT]\nChar=\"A\",1,1,1,1,0,0\n";
    engine.files["b.fnt"] = "[HGEFONT]\nChar=41,1,1,1,1,0,0\n";
    hgeFont a("a.fnt"), b("b.fnt");
    EXPECT_NE(a.letters[65], nullptr);
    EXPECT_NE(b.letters[65], nullptr);
}

TEST(Font, PictureIsLookedUpNextToTheDescription) {
    FakeEngine engine;
    engine.files["Fonts\\big/font.fnt"] = "[HGEFONT]\nBitmap = pic.png\n";
    engine.files["Graphics/sub/f.fnt"] = "[HGEFONT]\nBitmap = pic.png\n";
    engine.files["f.fnt"] = "[HGEFONT]\nBitmap = pic.png\n";
    { hgeFont f("Fonts\\big/font.fnt"); }
    { hgeFont f("Graphics/sub/f.fnt"); }
    { hgeFont f("f.fnt"); }
    // The loads are recorded although none of these pictures exists. A backslash takes precedence
    // over a later slash, so the first path is cut after Fonts and loses big; the last slash
    // counts only when there is no backslash.
    ASSERT_EQ(engine.textureLoads.size(), 3u);
    EXPECT_EQ(engine.textureLoads[0], "Fonts\\pic.png");
    EXPECT_EQ(engine.textureLoads[1], "Graphics/sub/pic.png");
    EXPECT_EQ(engine.textureLoads[2], "pic.png");
}

TEST(Font, MissingBitmapStopsTheLetters) {
    FakeEngine engine;
    // Reading ends at the failed picture: letter 41 before it stays, though it has no texture, and
    // letter 42 after it is never defined.
    engine.files["f.fnt"] = "[HGEFONT]\nChar=41,1,1,1,1,0,0\nBitmap=gone.png\nChar=42,1,1,1,1,0,0\n";
    hgeFont font("f.fnt");
    EXPECT_NE(font.letters[0x41], nullptr);
    EXPECT_EQ(font.letters[0x42], nullptr);
    EXPECT_EQ(font.hTexture, 0u);
}

TEST(Font, WrongHeaderLogsAndLeavesFontEmpty) {
    FakeEngine engine;
    // The header must match the whole line; the one trailing space is enough to reject the file.
    engine.files["Graphics/font0.fnt"] = "[HGEFONT] \nChar=41,1,1,1,1,0,0\n";
    hgeFont font("Graphics/font0.fnt");
    ASSERT_EQ(engine.log.size(), 1u);
    EXPECT_EQ(engine.log[0], "Font Graphics/font0.fnt has incorrect format.");
    EXPECT_EQ(font.letters[0x41], nullptr);
}

TEST(Font, LeadingEmptyLinesAreSkipped) {
    for (const char* head : {"\n", "\r\n\r\n", "\r"}) {
        SCOPED_TRACE(head);
        FakeEngine engine;
        engine.files["f.fnt"] = std::string(head) + "[HGEFONT]\n\nChar=41,1,1,1,1,0,0\n";
        hgeFont font("f.fnt");
        EXPECT_TRUE(engine.log.empty());
        EXPECT_NE(font.letters[0x41], nullptr);
    }
}

TEST(Font, MissingFileGivesEmptyFontQuietly) {
    FakeEngine engine;
    hgeFont font("nothing.fnt");
    EXPECT_TRUE(engine.log.empty());
    EXPECT_EQ(font.hTexture, 0u);
    for (hgeSprite* s : font.letters) EXPECT_EQ(s, nullptr);
}

TEST(Font, SettersReachEveryLetterAndDestructorFreesTexture) {
    FakeEngine engine;
    engine.textureFiles["p.png"] = {64, 64};
    engine.files["f.fnt"] = "[HGEFONT]\nBitmap=p.png\nChar=41,1,1,1,1,0,0\nChar=61,1,1,1,1,0,0\n";
    HTEXTURE tex;
    {
        hgeFont font("f.fnt");
        // The handle is copied because the font is gone when the freed texture is compared.
        tex = font.hTexture;
        font.SetColor(0x11223344);
        font.SetZ(0.1f);
        for (int code : {0x41, 0x61})
            for (int v = 0; v < 4; ++v) {
                EXPECT_EQ(font.letters[code]->GetColor(v), 0x11223344u);
                EXPECT_EQ(font.letters[code]->GetZ(v), 0.1f);
            }
        EXPECT_EQ(font.dwCol, 0x11223344u);
        EXPECT_EQ(font.fZ, 0.1f);
    }
    ASSERT_EQ(engine.textureFrees.size(), 1u);
    EXPECT_EQ(engine.textureFrees[0], tex);
}

TEST(Font, ReplacedPictureStillInUseIsFreedWithTheFont) {
    FakeEngine engine;
    for (const char* name : {"a.png", "b.png", "c.png"}) engine.textureFiles[name] = {64, 64};
    engine.files["f.fnt"] =
        "[HGEFONT]\nBitmap=a.png\nChar=41,0,0,1,1,0,0\nChar=42,0,0,1,1,0,0\nBitmap=b.png\nBitmap=c.png\n"
        "Char=43,0,0,1,1,0,0\n";
    {
        hgeFont font("f.fnt");
        ASSERT_EQ(engine.textureLoads, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
        // b had no letters when c replaced it; a still draws A and B.
        EXPECT_EQ(engine.textureFrees, (std::vector<HTEXTURE>{101}));
        EXPECT_EQ(font.letters[0x41]->GetTexture(), 100u);
        EXPECT_EQ(font.letters[0x42]->GetTexture(), 100u);
        EXPECT_EQ(font.letters[0x43]->GetTexture(), 102u);
    }
    // The destructor frees the replaced picture that was still in use first, then the current one,
    // each once.
    EXPECT_EQ(engine.textureFrees, (std::vector<HTEXTURE>{101, 100, 102}));
    EXPECT_TRUE(engine.textures.empty());
}

TEST(Font, PictureIsFreedWhenItsLastLetterIsRedefined) {
    FakeEngine engine;
    for (const char* name : {"a.png", "b.png"}) engine.textureFiles[name] = {64, 64};
    engine.files["f.fnt"] = "[HGEFONT]\nBitmap=a.png\nChar=41,0,0,1,1,0,0\nBitmap=b.png\nChar=41,0,0,1,1,0,0\n";
    {
        hgeFont font("f.fnt");
        // The new letter 41 takes the place of the only one drawn from a.png, so that texture goes
        // during loading, without waiting for the destructor.
        EXPECT_EQ(engine.textureFrees, (std::vector<HTEXTURE>{100}));
        EXPECT_EQ(font.letters[0x41]->GetTexture(), 101u);
    }
    EXPECT_EQ(engine.textureFrees, (std::vector<HTEXTURE>{100, 101}));
}

TEST(Font, TruncatedCharLinesAreSafe) {
    FakeEngine engine;
    // The lines end after the opening quote, before the closing quote, after two of the six
    // numbers, and right after the equals sign at the end of the file. None may define a letter.
    engine.files["f.fnt"] = std::string("[HGEFONT]\nChar=\"") + "\nChar=\"B\nChar=43,1,2\nChar=";
    hgeFont font("f.fnt");
    int defined = 0;
    for (hgeSprite* s : font.letters) defined += s != nullptr;
    EXPECT_EQ(defined, 0);
}

}  // namespace
