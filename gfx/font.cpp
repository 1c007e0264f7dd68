// hgeFont: loads a bitmap font description and its picture; owns the letter
// sprites and the texture.
#include "gfx/font.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/engine_handle.h"

namespace {

// Splits the description into lines; any run of CR and LF ends a line, so
// empty lines disappear, leading ones too.
std::vector<std::string> SplitLines(const char* text) {
    std::vector<std::string> lines;
    const char* p = text;
    while (*p == '\n' || *p == '\r') ++p;
    while (*p) {
        const char* start = p;
        while (*p && *p != '\n' && *p != '\r') ++p;
        lines.emplace_back(start, p);
        while (*p == '\n' || *p == '\r') ++p;
    }
    return lines;
}

bool StartsWith(const std::string& line, const char* tag) { return line.compare(0, std::strlen(tag), tag) == 0; }

// The picture's name replaces the file-name part of the description's path.
std::string PathNextTo(const char* fontPath, const char* name) {
    std::string path(fontPath);
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos) cut = path.rfind('/');
    if (cut == std::string::npos) return name;
    return path.substr(0, cut + 1) + name;
}

// Reads the letter code after "=": a quoted byte or hexadecimal digits.
// Returns -1 when the line gives no usable code; *rest points past it.
int ParseCharCode(const char* p, const char** rest) {
    while (*p == ' ') ++p;
    if (*p == '"') {
        if (p[1] == '\0') return -1;
        const int code = static_cast<unsigned char>(p[1]);
        p += 2;
        if (*p) ++p;  // closing quote
        *rest = p;
        return code;
    }
    long code = 0;
    for (;; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else
            break;
        code = code * 16 + digit;
        if (code > 255) code = 256;  // stays out of range, never overflows
    }
    *rest = p;
    return code <= 255 ? static_cast<int>(code) : -1;
}

// A picture the font loaded is freed once neither the font nor any letter
// uses it: a later Bitmap line and redefined letters both let go of one.
void FreeIfUnused(const hgeFont& font, HTEXTURE tex) {
    if (!tex || tex == font.hTexture) return;
    for (const hgeSprite* letter : font.letters)
        if (letter && letter->GetTexture() == tex) return;
    EngineInterface->Texture_Free(tex);
}

}  // namespace

hgeFont::hgeFont(const char* filename, bool bMipmap) {
    if (!EngineInterface || !filename) return;
    uint32_t size = 0;
    void* data = EngineInterface->Resource_Load(filename, &size);
    if (!data) return;
    std::vector<char> text(size + 1);
    std::memcpy(text.data(), data, size);
    text[size] = '\0';
    EngineInterface->Resource_Free(data);

    const std::vector<std::string> lines = SplitLines(text.data());
    if (lines.empty() || lines[0] != "[HGEFONT]") {
        EngineInterface->System_Log("Font %s has incorrect format.", filename);
        return;
    }

    for (size_t n = 1; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (StartsWith(line, "Bitmap")) {
            std::vector<char> name(line.size() + 1);
            if (std::sscanf(line.c_str(), "Bitmap = %s", name.data()) != 1) continue;
            const std::string path = PathNextTo(filename, name.data());
            const HTEXTURE loaded = EngineInterface->Texture_Load(path.c_str(), 0, bMipmap);
            if (!loaded) return;
            // A second picture: the first stays alive while letters still use it.
            const HTEXTURE previous = hTexture;
            hTexture = loaded;
            FreeIfUnused(*this, previous);
        } else if (StartsWith(line, "Char")) {
            const char* p = std::strchr(line.c_str(), '=');
            if (!p) continue;
            const int code = ParseCharCode(p + 1, &p);
            if (code < 0) continue;
            int x = 0, y = 0, w = 0, h = 0, a = 0, c = 0;
            if (std::sscanf(p, " , %d , %d , %d , %d , %d , %d", &x, &y, &w, &h, &a, &c) != 6) continue;
            hgeSprite* const replaced = letters[code];
            letters[code] = new hgeSprite(hTexture, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                          static_cast<float>(h));
            letters[code]->SetColor(dwCol);
            letters[code]->SetZ(fZ);
            letters[code]->SetBlendMode(nBlend);
            if (replaced) {
                const HTEXTURE tex = replaced->GetTexture();
                delete replaced;
                FreeIfUnused(*this, tex);
            }
            pre[code] = static_cast<float>(a);
            post[code] = static_cast<float>(c);
            if (static_cast<float>(h) > fHeight) fHeight = static_cast<float>(h);
        }
    }
}

hgeFont::~hgeFont() {
    for (hgeSprite*& letter : letters) {
        if (!letter) continue;
        const HTEXTURE tex = letter->GetTexture();
        delete letter;
        letter = nullptr;
        if (EngineInterface) FreeIfUnused(*this, tex);
    }
    if (hTexture && EngineInterface) EngineInterface->Texture_Free(hTexture);
}

void hgeFont::SetColor(uint32_t col) {
    dwCol = col;
    for (hgeSprite* letter : letters)
        if (letter) letter->SetColor(col);
}

void hgeFont::SetZ(float z) {
    fZ = z;
    for (hgeSprite* letter : letters)
        if (letter) letter->SetZ(z);
}

float FontTextWidth(const hgeFont* font, const char* text) {
    float w = 0;
    if (!font) return w;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (font->letters[*c]) w += font->letters[*c]->GetWidth() - 2;
    return w;
}

void DrawFontText(hgeFont* font, const char* text, float x, float y, uint32_t colour, float z) {
    if (!font) return;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        hgeSprite* letter = font->letters[*c];
        if (!letter) continue;
        letter->SetColor(colour);
        letter->SetZ(z);
        letter->Render(x, y);
        letter->SetColor(font->dwCol);
        letter->SetZ(font->fZ);
        x += letter->GetWidth() - 2;
    }
}
