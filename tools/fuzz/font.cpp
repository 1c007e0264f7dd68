// The bitmap font description: the loader reads the bytes as the game's
// font file from a stand-in engine; every ".png" picture name loads, any
// other name fails, so both picture paths are taken. Pictures are checked
// like memory: all freed with the font, none twice.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/font.h"
#include "tests/support/fake_engine.h"

namespace {

class FontEngine : public FakeEngine {
public:
    HTEXTURE Texture_Load(const char* filename, uint32_t, bool) override {
        const std::string name(filename);
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) return 0;
        return AddTexture(256, 128);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FontEngine engine;
    engine.files["Graphics/font0.fnt"].assign(reinterpret_cast<const char*>(data), size);
    {
        hgeFont font("Graphics/font0.fnt");
        font.SetColor(0x80FF00FF);
        font.SetZ(0.25f);
        // Every letter is drawn from a picture that was loaded, and is no
        // taller than the font.
        for (hgeSprite* letter : font.letters) {
            if (!letter) continue;
            if (letter->GetTexture() && !engine.textures.count(letter->GetTexture())) __builtin_trap();
            if (letter->GetHeight() > font.fHeight) __builtin_trap();
        }
    }
    if (engine.resourceFrees != 1) __builtin_trap();
    // Every picture loaded was freed with the font, and only once.
    if (!engine.textures.empty() || engine.textureFrees.size() != engine.nextTexture - 100) __builtin_trap();
    return 0;
}
