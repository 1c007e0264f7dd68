// Resource catalogue: the texture table, named textures, sound-effect streams,
// music, the long-lived sprites, and the loading schedule of the logo sequence.
#include "shell/resources.h"

#include <iterator>

#include "playfield/ship_livery.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "shell/statehash.h"

// Keeps the handles of the pictures and sounds and the sprites that live as long as the program.
// LoadCatalogueStep, driven by the logo's frame number, fills the texture table first and then
// makes sprites from it, so the steps must run in rising order. GameStartUp has already made the
// font, ScreenSprite and SharedSprite, which the later steps use. Stage pictures come and go in
// table slots of their own. A handle of 0 means not loaded throughout, and both the freeing and
// the hashing code rely on that.
HTEXTURE TextureTable[TEXTURE_TABLE_SIZE] = {};
HTEXTURE LogoTexture = 0, TitleTexture = 0, TitleMenuTexture = 0, SelectTexture = 0, OptionsTexture = 0,
         MenuTexture = 0, SnapshotTexture = 0;
HSTREAM SoundEffects[SOUND_EFFECT_COUNT] = {};
// What Stream_Play returned for the current music, or 0. StopMusic frees the stream through it,
// which relies on the engine accepting one handle as both channel and stream.
HCHANNEL BgmChannel = 0;

// Made in GameStartUp and deleted in ResetResourceState, like the two sprites below it.
hgeFont* TextFont = nullptr;
hgeSprite* ScreenSprite = nullptr;
// Starts without a texture and is given the title menu's at logo frame 200.
hgeSprite* SharedSprite = nullptr;
// This sprite and those below are made during the logo sequence and are null until then.
hgeSprite* FrameSprite = nullptr;
hgeSprite* PlayerSprite = nullptr;
hgeSprite* OptionSprites[2] = {};
hgeSprite* HitboxSprite = nullptr;

namespace {

struct TextureLoad {
    int index;
    const char* file;
};

constexpr TextureLoad FIRST_GROUP[] = {
    {0, "Graphics/bullet1.png"}, {1, "Graphics/bullet2.png"},     {2, "Graphics/bullet3.png"},
    {3, "Graphics/bullet4.png"}, {4, "Graphics/bullet5.png"},     {5, "Graphics/color.png"},
    {6, "Graphics/enemy1.png"},  {7, "Graphics/fog.png"},         {8, "Graphics/font1.png"},
    {9, "Graphics/font2.png"},   {10, "Graphics/font3.png"},      {11, "Graphics/bomb.png"},
    {12, "Graphics/laser.png"},  {13, "Graphics/font6.png"},      {14, "Graphics/font7.png"},
    {15, "Graphics/font8.png"},  {17, "Graphics/stageclear.png"},
};

// Two files are also in the first group, color.png (slots 5 and 25) and font3.png (10 and 41);
// each slot gets its own load.
constexpr TextureLoad SECOND_GROUP[] = {
    {22, "Graphics/shadow.png"},   {23, "Graphics/slowmode.png"}, {25, "Graphics/color.png"},
    {18, "Graphics/logo.png"},     {19, "Graphics/player1.png"},  {20, "Graphics/player2.png"},
    {21, "Graphics/player2b.png"}, {32, "Graphics/window.png"},   {33, "Graphics/particles.png"},
    {35, "Graphics/enemy2.png"},   {41, "Graphics/font3.png"},    {45, "Graphics/fire.png"},
    {50, "Graphics/bullet6.png"},  {51, "Graphics/bullet7.png"},
};

// The position is the sound's index in SoundEffects, so inserting a name shifts the sounds after
// it. Entries 0 and 1 use the same file.
constexpr const char* SOUND_FILES[SOUND_EFFECT_COUNT] = {
    "SE/se_tan00.wav",    "SE/se_tan00.wav",  "SE/se_tan01.wav",   "SE/se_tan02.wav",   "SE/se_kira00.wav",
    "SE/se_kira01.wav",   "SE/se_kira02.wav", "SE/se_shoot1.mp3",  "SE/se_enep01.wav",  "SE/se_enep02.wav",
    "SE/se_damage00.wav", "SE/se_item00.wav", "SE/se_item01.wav",  "SE/se_graze.wav",   "SE/se_pldead00.wav",
    "SE/se_border.wav",   "SE/se_gun00.wav",  "SE/se_cat00.wav",   "SE/se_ch00.wav",    "SE/se_ex.ogg",
    "SE/se_timeout.wav",  "SE/se_green.mp3",  "SE/se_lazer00.wav", "SE/se_lazer01.wav", "SE/se_lazer02.wav",
    "SE/se_power0.wav",   "SE/se_power1.wav", "SE/se_powerup.wav", "SE/se_nep00.wav",   "SE/se_extend.wav",
    "SE/se_slash.wav",    "SE/se_boon00.wav", "SE/se_don00.wav",
};

// Per-stage pictures: the texture-table slots and, per stage, the file for each
// (null: that slot is not used by the stage). Index 8 is the ending.
constexpr int STAGE_SLOT_COUNT = 6;
// None of these slots appears in the two groups above, so changing stage leaves the common
// pictures alone.
constexpr int STAGE_SLOTS[STAGE_SLOT_COUNT] = {34, 36, 38, 39, 40, 44};
// Columns follow STAGE_SLOTS: stage 1 fills slots 34 and 38 and skips 36. Rows shorter than six
// end in null pointers, which the loops skip.
constexpr const char* STAGE_FILES[9][STAGE_SLOT_COUNT] = {
    {},
    {"Graphics/backam2.jpg", nullptr, "Graphics/backam1.jpg"},
    {"Graphics/stage2ba.jpg", "Graphics/stage2boss.png", "Graphics/stage2ba2.jpg"},
    {"Graphics/stage3ba.jpg", "Graphics/stage3boss.png", "Graphics/stage3ba2.png", "Graphics/stage3ba3.png",
     "Graphics/stage3ba4.png"},
    {"Graphics/backam4.jpg", "Graphics/stage4boss.png", "Graphics/backam3.jpg"},
    {"Graphics/stage5ba.jpg", "Graphics/stage5boss.png", "Graphics/stage5ba2.png", "Graphics/stage5ba3.jpg",
     "Graphics/stage5ba4.png", "Graphics/stage5ba5.jpg"},
    {"Graphics/stage6ba.jpg", "Graphics/stage6boss.png", "Graphics/stage6ba2.png", "Graphics/finalboss.png",
     "Graphics/stage6ba3.jpg"},
    {"Graphics/stage2ba.jpg", "Graphics/stage7boss.png", "Graphics/truebossback.jpg", "Graphics/talklist.png"},
    {"Graphics/stage2ba.jpg", "Graphics/staff.png"},
};

HTEXTURE LoadTexture(const char* file) { return EngineInterface->Texture_Load(file); }

// Takes the handle by reference so that it is zeroed with the texture; a second call on the same
// variable then does nothing.
void FreeTexture(HTEXTURE& tex) {
    if (tex) EngineInterface->Texture_Free(tex);
    tex = 0;
}

void LoadGroup(const TextureLoad* group, int count) {
    for (int i = 0; i < count; ++i) TextureTable[group[i].index] = LoadTexture(group[i].file);
}

// The hot spot counts from the sprite's own corner, so 16, 24 is the centre of a 32 by 48 picture.
// The caller owns the result.
hgeSprite* MakeSprite(HTEXTURE tex, float x, float y, float w, float h, float hotX, float hotY, float z) {
    hgeSprite* s = new hgeSprite(tex, x, y, w, h);
    s->SetHotSpot(hotX, hotY);
    s->SetZ(z);
    return s;
}

void LogoFrame150() {
    for (int i = 0; i < SOUND_EFFECT_COUNT; ++i) SoundEffects[i] = EngineInterface->Stream_Load(SOUND_FILES[i]);
    // The null test keeps an existing sprite if this step runs again. The texture handle is taken
    // from the table now, so the sheet must be loaded already.
    if (!FrameSprite) FrameSprite = new hgeSprite(TextureTable[SHEET_FRAME], 0, 0, 640, 480);
    SharedSprite->SetZ(0.21f);
}

void LogoFrame180() {
    FrameSprite->SetZ(0.15f);
    // The middle of the 640 by 480 picture, so turning or scaling works about the centre.
    // FrameSprite must exist from step 150.
    FrameSprite->SetHotSpot(320, 240);
    if (!PlayerSprite) PlayerSprite = MakeSprite(TextureTable[SHEET_PLAYER], 0, 0, 32, 48, 16, 24, 0.69f);
    for (hgeSprite*& option : OptionSprites)
        if (!option) option = MakeSprite(TextureTable[SHEET_PLAYER], 64, 144, 16, 16, 8, 8, 0.69f);
    if (!HitboxSprite) {
        HitboxSprite = MakeSprite(TextureTable[23], 28, 28, 8, 8, 4, 4, 0.69f);
        // This blend adds the colour to the picture instead of multiplying, so white parts stay
        // white and darker ones turn blue.
        HitboxSprite->SetBlendMode(BLEND_COLORADD_ALPHAADD);
        HitboxSprite->SetColor(0xFF0000FF);
    }
}

void LogoFrame200() {
    // ScreenSprite still refers to the logo until SetTexture below, so both must happen in one
    // call, with no drawing between them.
    FreeTexture(LogoTexture);
    TitleMenuTexture = LoadTexture("Graphics/titlechose.png");
    SelectTexture = LoadTexture("Graphics/chose2.png");
    // Starts at volume 0, silent until something raises the channel's volume.
    PlayMusic("Music/title.ogg", 0);
    TitleTexture = LoadTexture("Graphics/title.jpg");
    OptionsTexture = LoadTexture("Graphics/chose3.png");
    SharedSprite->SetTexture(TitleMenuTexture);
    ScreenSprite->SetTexture(TitleTexture);
    ScreenSprite->SetTextureRect(0, 0, 640, 480);
}

}  // namespace

// Sprites are not touched here: one still set to any of these textures needs another before it is
// drawn.
void FreeTitleTextures() {
    FreeTexture(TitleMenuTexture);
    FreeTexture(SelectTexture);
    FreeTexture(TitleTexture);
    FreeTexture(OptionsTexture);
}

// Scales a level by the player's percentage and drops the fraction: setting 33 with level 80 gives
// 26.
int MusicVolume(int level) { return static_cast<int>(BgmVolume / 100.0 * level); }
int EffectVolume(int level) { return static_cast<int>(SeVolume / 100.0 * level); }

// The old music is stopped first, because BgmChannel can remember just one stream. The true
// argument makes it loop.
void PlayMusic(const char* file, int volume) {
    StopMusic();
    const HSTREAM stream = EngineInterface->Stream_Load(file);
    BgmChannel = EngineInterface->Stream_Play(stream, true, volume);
}

void StopMusic() {
    if (BgmChannel) EngineInterface->Stream_Free(BgmChannel);
    BgmChannel = 0;
}

namespace {
// One-shots whose channel the game keeps nowhere; each is released once it
// has finished, or when the table is full, so they never pile up.
HSTREAM OneShotStreams[8] = {};
// Slot the next one-shot takes, going round 0 to 7.
int NextOneShot = 0;
}  // namespace

void PlayOneShot(const char* file, int volume) {
    for (HSTREAM& stream : OneShotStreams) {
        if (stream && !EngineInterface->Channel_IsPlaying(stream)) {
            EngineInterface->Stream_Free(stream);
            stream = 0;
        }
    }
    // Slots are taken in turn, not by looking for a free one. The next slot holds the oldest
    // sound, so one still playing is cut off by the eighth one-shot after it.
    HSTREAM& slot = OneShotStreams[NextOneShot];
    NextOneShot = (NextOneShot + 1) % static_cast<int>(std::size(OneShotStreams));
    if (slot) EngineInterface->Stream_Free(slot);
    slot = EngineInterface->Stream_Load(file);
    EngineInterface->Stream_Play(slot, false, volume);
}

// Spreads the loading over the logo's frames; other frame numbers do nothing. The caller must pass
// each of these five: without 150, for instance, step 180 would use a null FrameSprite.
void LoadCatalogueStep(int logoFrame) {
    switch (logoFrame) {
        case 50: LoadGroup(FIRST_GROUP, static_cast<int>(std::size(FIRST_GROUP))); break;
        case 100: LoadGroup(SECOND_GROUP, static_cast<int>(std::size(SECOND_GROUP))); break;
        case 150: LogoFrame150(); break;
        case 180: LogoFrame180(); break;
        case 200: LogoFrame200(); break;
        default: break;
    }
}

void EnterPause() {
    // The capture must be written before it is loaded below, or the texture would show whatever an
    // earlier pause left in the file.
    EngineInterface->System_Snapshot("snapshot.dat");
    // Game over and Escape can both enter in one frame: keep one capture.
    if (SnapshotTexture) EngineInterface->Texture_Free(SnapshotTexture);
    SnapshotTexture = EngineInterface->Texture_Load("snapshot.dat");
    PauseState = 1;
}

void LoadStageTextures(int stage) {
    // Keeps the index inside STAGE_FILES; other stage numbers are ignored.
    if (stage < 1 || stage > 8) return;
    // Stages share these slots and loading replaces a handle without freeing it, so the previous
    // stage's pictures must be freed first.
    for (int i = 0; i < STAGE_SLOT_COUNT; ++i)
        if (STAGE_FILES[stage][i]) TextureTable[STAGE_SLOTS[i]] = LoadTexture(STAGE_FILES[stage][i]);
}

// Needs the number the pictures were loaded with: freeing as stage 1 after loading stage 2 would
// leave slot 36 filled.
void FreeStageTextures(int stage) {
    if (stage < 1 || stage > 8) return;
    for (int i = 0; i < STAGE_SLOT_COUNT; ++i)
        if (STAGE_FILES[stage][i]) FreeTexture(TextureTable[STAGE_SLOTS[i]]);
}

void ResetResourceState() {
    // Handles are forgotten, not freed, since they mean nothing once their engine is released.
    // Calling this while the engine still runs would lose track of loaded textures.
    for (HTEXTURE& t : TextureTable) t = 0;
    LogoTexture = TitleTexture = TitleMenuTexture = SelectTexture = OptionsTexture = MenuTexture = SnapshotTexture = 0;
    for (HSTREAM& s : SoundEffects) s = 0;
    for (HSTREAM& s : OneShotStreams) s = 0;
    NextOneShot = 0;
    BgmChannel = 0;
    ResetShipLivery();
    // The engine that owned the textures is gone; the sprites go with it.
    delete TextFont;
    TextFont = nullptr;
    // The pointers must end up null, because the logo steps make a sprite only where there is
    // none.
    for (hgeSprite** s : {&ScreenSprite, &SharedSprite, &FrameSprite, &PlayerSprite, &OptionSprites[0],
                          &OptionSprites[1], &HitboxSprite}) {
        delete *s;
        *s = nullptr;
    }
}

// Reads the state and changes nothing. Null sprites are passed on as well, since AddSprite records
// their absence.
void HashResourceState(StateHasher& h) {
    // Which pictures are loaded, not their handles (those depend on the engine's history).
    for (HTEXTURE t : TextureTable) h.Add(static_cast<uint8_t>(t != 0));
    const HTEXTURE named[] = {LogoTexture,    TitleTexture, TitleMenuTexture, SelectTexture,
                              OptionsTexture, MenuTexture,  SnapshotTexture};
    for (HTEXTURE t : named) h.Add(static_cast<uint8_t>(t != 0));
    h.Add(static_cast<uint8_t>(BgmChannel != 0));
    for (const hgeSprite* s :
         {ScreenSprite, SharedSprite, FrameSprite, PlayerSprite, OptionSprites[0], OptionSprites[1], HitboxSprite})
        h.AddSprite(s);
}
