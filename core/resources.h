// Texture table, named textures, sound-effect streams, music channel and the
// long-lived sprites, with what the logo sequence loads of them.
#pragma once

#include "core/state_vars.h"
#include "engine/hge.h"
#include "gfx/font.h"
#include "gfx/sprite.h"

constexpr int TEXTURE_TABLE_SIZE = 52;
constexpr int SOUND_EFFECT_COUNT = 33;
constexpr int ONE_SHOT_STREAMS = 8;
using TextureArray = HTEXTURE[TEXTURE_TABLE_SIZE];
using SoundEffectArray = HSTREAM[SOUND_EFFECT_COUNT];
using OneShotArray = HSTREAM[ONE_SHOT_STREAMS];
using OptionSpritePair = hgeSprite* [2];

// The one-shot streams still playing are the sound device's business (they
// end when it has played them), so they are no part of the digest.
// clang-format off
#define RESOURCE_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)                    \
    HANDLE(TextureArray, TextureTable)                                         \
    HANDLE(HTEXTURE, LogoTexture)                                              \
    HANDLE(HTEXTURE, TitleTexture)                                             \
    HANDLE(HTEXTURE, TitleMenuTexture)                                         \
    HANDLE(HTEXTURE, SelectTexture)                                            \
    HANDLE(HTEXTURE, OptionsTexture)                                           \
    HANDLE(HTEXTURE, MenuTexture)                                              \
    HANDLE(HTEXTURE, SnapshotTexture)                                          \
    HANDLE(SoundEffectArray, SoundEffects) /* in load order; 0 and 1 are both se_tan00 */ \
    HANDLE(HCHANNEL, BgmChannel)                                               \
    QUIET(OneShotArray, OneShotStreams, {})                                    \
    QUIET(int, NextOneShot, 0)                                                 \
    OBJECT(hgeFont*, TextFont)                                                 \
    OBJECT(hgeSprite*, ScreenSprite)                                           \
    OBJECT(hgeSprite*, SharedSprite)                                           \
    OBJECT(hgeSprite*, FrameSprite)                                            \
    OBJECT(hgeSprite*, PlayerSprite)                                           \
    OBJECT(OptionSpritePair, OptionSprites)                                    \
    OBJECT(hgeSprite*, HitboxSprite)
// clang-format on
KL_DECLARE_STATE(ResourceState, RESOURCE_STATE)
// Table entries that several units draw from.
constexpr int SHEET_HUD = 9;      // Graphics/font2.png: gauges, labels and digits of the HUD
constexpr int SHEET_PLAYER = 19;  // Graphics/player1.png: the ship, its options and life icons
constexpr int SHEET_FRAME = 32;   // Graphics/window.png: the screen frame
// The texture at a table index; 0 (untextured) for an index outside the table.
inline HTEXTURE TableTexture(int index) { return index >= 0 && index < TEXTURE_TABLE_SIZE ? TextureTable[index] : 0; }

// Music and one-shot volumes scaled by the settings.
int MusicVolume(int level = 100);
int EffectVolume(int level = 100);
// Loads and starts a music file looping into BgmChannel (the old one is freed).
void PlayMusic(const char* file, int volume);
void StopMusic();

// Loads and plays a sound once; its channel is kept nowhere.
void PlayOneShot(const char* file, int volume);

// The catalogue's part of the logo sequence's step for that frame (50, 100,
// 150, 180, 200): pictures, sounds, long-lived sprites and the title music.
void LoadCatalogueStep(int logoFrame);
// The four title pictures, freed when a game starts.
void FreeTitleTextures();
// Captures the screen into SnapshotTexture and opens the pause menu.
void EnterPause();
void LoadStageTextures(int stage);
void FreeStageTextures(int stage);
