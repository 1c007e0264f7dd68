// The engine interface the game is written against: window, frame timer,
// quads, textures, audio streams, keyboard, snapshot and resource pack.
// Game code reaches the platform only through this header and platform.h.
#pragma once

#include <cstdint>

#define HGE_VERSION 0x180

using HTEXTURE = uint32_t;  // 0 = no texture (untextured quads)
using HSTREAM = uint32_t;   // 0 = nothing loaded
using HCHANNEL = uint32_t;  // a stream's single voice; equal to its stream handle
using HWND = uintptr_t;     // opaque window token, 0 = none

// Blend values carried by every quad.
enum : int {
    BLEND_COLORMUL_ALPHAADD = 0,    // texel * vertex colour, additive alpha
    BLEND_COLORADD_ALPHAADD = 1,    // texel + vertex colour, additive alpha
    BLEND_COLORMUL_ALPHABLEND = 2,  // texel * vertex colour, alpha blending (default)
    BLEND_COLORADD_ALPHABLEND = 3,  // texel + vertex colour, alpha blending
};

struct hgeVertex {
    float x, y;    // screen position
    float z;       // layer key of the game; never depth-tested
    uint32_t col;  // 0xAARRGGBB
    float tx, ty;  // texture coordinates 0..1
};

struct hgeQuad {
    hgeVertex v[4];  // top-left, top-right, bottom-right, bottom-left
    HTEXTURE tex;
    int blend;
};

enum hgeBoolState {
    HGE_WINDOWED,
    HGE_ZBUFFER,
    HGE_USESOUND,
    HGE_DONTSUSPEND,
    HGE_SHOWSPLASH,
    HGE_VSYNC,  // show frames on the display's vertical blank; the game still steps at HGE_FPS
};

enum hgeFuncState {
    HGE_FRAMEFUNC,
    HGE_RENDERFUNC,
};

enum hgeHwndState {
    HGE_HWND,
};

enum hgeIntState {
    HGE_SCREENWIDTH,
    HGE_SCREENHEIGHT,
    HGE_SCREENBPP,
    HGE_FPS,
    HGE_ICON,       // icon resource id
    HGE_SCALEMODE,  // HGE_SCALE_* below: how the picture fills the window
};
constexpr int HGE_SCALE_FIT_SHARP = 0, HGE_SCALE_INTEGER = 1, HGE_SCALE_FIT_SMOOTH = 2;

enum hgeStringState {
    HGE_TITLE,
};

using hgeCallback = bool (*)();

class HGE {
public:
    virtual void Release() = 0;

    virtual bool System_Initiate() = 0;
    // Runs the frame callback then the render callback once per frame until
    // the frame callback returns true or the window is closed.
    virtual bool System_Start() = 0;
    virtual void System_SetState(hgeBoolState state, bool value) = 0;
    virtual void System_SetState(hgeFuncState state, hgeCallback value) = 0;
    virtual void System_SetState(hgeIntState state, int value) = 0;
    virtual void System_SetState(hgeStringState state, const char* value) = 0;
    virtual bool System_GetState(hgeBoolState state) = 0;
    virtual int System_GetState(hgeIntState state) = 0;
    virtual HWND System_GetState(hgeHwndState state) = 0;
    virtual void System_Log(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // Writes the current screen to a file that Texture_Load can read back.
    virtual void System_Snapshot(const char* filename) = 0;

    virtual bool Resource_AttachPack(const char* filename, const char* password) = 0;
    // Pack entry first, then a file relative to the working directory.
    // Returns a buffer to give back with Resource_Free, or null.
    virtual void* Resource_Load(const char* filename, uint32_t* size = nullptr) = 0;
    virtual void Resource_Free(void* res) = 0;

    virtual int Timer_GetFPS() = 0;

    virtual HSTREAM Stream_Load(const char* filename, uint32_t size = 0) = 0;
    virtual void Stream_Free(HSTREAM stream) = 0;  // a stream's channel is accepted too
    // pan: -100 (left) .. 100 (right), constant power; 0 plays the stream as it is.
    virtual HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100, int pan = 0) = 0;
    virtual void Channel_SetVolume(HCHANNEL chn, int volume) = 0;
    virtual void Channel_Pause(HCHANNEL chn) = 0;
    virtual void Channel_Resume(HCHANNEL chn) = 0;
    virtual float Channel_GetPos(HCHANNEL chn) = 0;
    virtual void Channel_SetPos(HCHANNEL chn, float seconds) = 0;
    virtual bool Channel_IsPlaying(HCHANNEL chn) = 0;  // started and not finished

    virtual bool Input_GetKeyState(int key) = 0;  // Windows virtual-key code

    virtual bool Gfx_BeginScene() = 0;
    virtual void Gfx_EndScene() = 0;
    virtual void Gfx_Clear(uint32_t color) = 0;
    virtual void Gfx_RenderQuad(const hgeQuad* quad) = 0;

    virtual HTEXTURE Texture_Load(const char* filename, uint32_t size = 0, bool bMipmap = false) = 0;
    virtual void Texture_Free(HTEXTURE tex) = 0;
    virtual int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) = 0;
    virtual int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) = 0;

protected:
    virtual ~HGE() = default;
};

// Returns the one engine object (the backend chosen by engine/backend.h,
// the windowed one unless a tool chose otherwise); null for a wrong version.
HGE* hgeCreate(int version);
