// Texture table, named textures, sound-effect streams, music channel and the
// long-lived sprites, with what the logo sequence loads of them.
#pragma once

#include "engine/hge.h"
#include "gfx/font.h"
#include "gfx/sprite.h"

constexpr int TEXTURE_TABLE_SIZE = 52;
extern HTEXTURE TextureTable[TEXTURE_TABLE_SIZE];
// Table entries that several units draw from.
constexpr int SHEET_HUD = 9;      // Graphics/font2.png: gauges, labels and digits of the HUD
constexpr int SHEET_PLAYER = 19;  // Graphics/player1.png: the ship, its options and life icons
constexpr int SHEET_FRAME = 32;   // Graphics/window.png: the screen frame
// The texture at a table index; 0 (untextured) for an index outside the table.
inline HTEXTURE TableTexture(int index) { return index >= 0 && index < TEXTURE_TABLE_SIZE ? TextureTable[index] : 0; }
extern HTEXTURE LogoTexture, TitleTexture, TitleMenuTexture, SelectTexture, OptionsTexture, MenuTexture,
    SnapshotTexture;

constexpr int SOUND_EFFECT_COUNT = 33;
extern HSTREAM SoundEffects[SOUND_EFFECT_COUNT];  // in load order; 0 and 1 are both se_tan00
extern HCHANNEL BgmChannel;

extern hgeFont* TextFont;
extern hgeSprite* ScreenSprite;
extern hgeSprite* SharedSprite;
extern hgeSprite* FrameSprite;
extern hgeSprite* PlayerSprite;
extern hgeSprite* OptionSprites[2];
extern hgeSprite* HitboxSprite;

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
struct StateHasher;
void ResetResourceState();
void HashResourceState(StateHasher& h);
