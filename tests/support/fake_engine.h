// A recording stand-in for the engine, for unit tests of the sprite, font and
// input code: textures with chosen sizes, files in memory, held keys, the log.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/state.h"
#include "engine/hge.h"

// Implements the engine interface in memory so that code under test can run without a window,
// files or sound. Creating one installs it as EngineInterface and destroying it sets that pointer
// to null, so it must outlive the code that uses it, and a second one alive at the same time would
// take its place. A test fills textureFiles, files and keys beforehand, runs its code, and then
// reads the recorded calls, quads, log lines and counters. Most other methods do nothing or return
// a fixed value.
class FakeEngine : public HGE {
public:
    struct Size {
        int w, h;
    };
    // Textures that exist now, by handle; textureFiles below lists by name what Texture_Load is
    // able to find.
    std::map<HTEXTURE, Size> textures;
    std::map<std::string, Size> textureFiles;  // loadable pictures
    std::vector<std::string> textureLoads;
    std::vector<HTEXTURE> textureFrees;
    // Texture and stream calls in the order made: "load name", "free", "stream name", "play loop volume".
    std::vector<std::string> calls;
    std::map<std::string, std::string> files;  // Resource_Load contents
    std::vector<hgeQuad> quads;
    std::vector<std::string> log;
    // Keys listed here count as held until the test removes them.
    std::set<int> keys;
    HWND window = 7;
    // Width and height queries both add to this, so a test can tell whether sizes are asked for
    // again.
    int sizeQueries = 0;
    int resourceFrees = 0;
    // Handles only go up and are not reused after a free, so a stale handle finds no size.
    // Starting above 0 keeps them apart from the 0 of a failed load.
    HTEXTURE nextTexture = 100;

    FakeEngine() { EngineInterface = this; }
    ~FakeEngine() override { EngineInterface = nullptr; }

    HTEXTURE AddTexture(int w, int h) {
        textures[nextTexture] = {w, h};
        return nextTexture++;
    }

    void Release() override {}
    bool System_Initiate() override { return true; }
    bool System_Start() override { return true; }
    void System_SetState(hgeBoolState, bool) override {}
    void System_SetState(hgeFuncState, hgeCallback) override {}
    void System_SetState(hgeIntState, int) override {}
    void System_SetState(hgeStringState, const char*) override {}
    bool System_GetState(hgeBoolState) override { return false; }
    int System_GetState(hgeIntState) override { return 0; }
    HWND System_GetState(hgeHwndState) override { return window; }
    void System_Log(const char* format, ...) override {
        // Longer messages are cut to 511 characters plus the terminator.
        char buf[512];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(buf, sizeof buf, format, ap);
        va_end(ap);
        log.emplace_back(buf);
    }
    void System_Snapshot(const char*) override {}
    bool Resource_AttachPack(const char*, const char*) override { return true; }
    // An unknown name gives null and leaves size untouched. Otherwise the caller gets its own
    // malloc copy, to be handed back through Resource_Free; changing it does not alter files.
    void* Resource_Load(const char* filename, uint32_t* size) override {
        auto it = files.find(filename);
        if (it == files.end()) return nullptr;
        // Not terminated, so a loader that forgets the terminator reads past the end under ASan.
        char* data = static_cast<char*>(std::malloc(it->second.size() + 1));
        std::memcpy(data, it->second.data(), it->second.size());
        if (size) *size = static_cast<uint32_t>(it->second.size());
        return data;
    }
    void Resource_Free(void* res) override {
        // Counts calls, so freeing null adds one as well.
        ++resourceFrees;
        std::free(res);
    }
    int Timer_GetFPS() override { return 60; }
    // The request is recorded, but the handle is 0 for every name, so tests check the names and
    // not the stream.
    HSTREAM Stream_Load(const char* filename, uint32_t) override {
        calls.push_back(std::string("stream ") + filename);
        return 0;
    }
    void Stream_Free(HSTREAM) override {}
    HCHANNEL Stream_Play(HSTREAM, bool loop, int volume, int) override {
        // The loop flag is written as 1 or 0, so a looped stream at volume 60 reads "play 1 60".
        calls.push_back("play " + std::to_string(loop) + " " + std::to_string(volume));
        return 0;
    }
    void Channel_SetVolume(HCHANNEL, int) override {}
    void Channel_Pause(HCHANNEL) override {}
    void Channel_Resume(HCHANNEL) override {}
    float Channel_GetPos(HCHANNEL) override { return 0; }
    void Channel_SetPos(HCHANNEL, float) override {}
    bool Channel_IsPlaying(HCHANNEL) override { return false; }
    bool Input_GetKeyState(int key) override { return keys.count(key) != 0; }
    bool Gfx_BeginScene() override { return true; }
    void Gfx_EndScene() override {}
    void Gfx_Clear(uint32_t) override {}
    // Copies the quad, since the caller may change its own for the next draw.
    void Gfx_RenderQuad(const hgeQuad* quad) override { quads.push_back(*quad); }
    HTEXTURE Texture_Load(const char* filename, uint32_t, bool) override {
        // Recorded before the lookup, so failed attempts appear too and repeated tries can be
        // counted.
        textureLoads.emplace_back(filename);
        calls.push_back(std::string("load ") + filename);
        auto it = textureFiles.find(filename);
        if (it == textureFiles.end()) return 0;
        return AddTexture(it->second.w, it->second.h);
    }
    void Texture_Free(HTEXTURE tex) override {
        // Also recorded for a handle that is not in textures, which makes a double free visible.
        textureFrees.push_back(tex);
        calls.push_back("free");
        textures.erase(tex);
    }
    int Texture_GetWidth(HTEXTURE tex, bool) override {
        ++sizeQueries;
        // Testing count first matters: indexing the map with an unknown handle would add an entry
        // for it.
        return textures.count(tex) ? textures[tex].w : 0;
    }
    int Texture_GetHeight(HTEXTURE tex, bool) override {
        ++sizeQueries;
        return textures.count(tex) ? textures[tex].h : 0;
    }
};
