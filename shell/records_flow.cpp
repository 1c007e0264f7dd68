// Records and replays meet here: the shell knows the replay a game was saved
// to, and plays a row's replay through the title's menus like the viewer does.
#include "shell/records_flow.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/input.h"
#include "core/menu_state.h"
#include "core/pad_settings.h"
#include "core/records.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/state.h"
#include "frontend/records.h"
#include "shell/lifecycle.h"
#include "shell/replay.h"
#include "shell/replay_viewer.h"

namespace {

// A playback puts back the settings the recorded game had; the player's own
// come back with the records screen.
const StateGroup* const PLAYER_SETTINGS[] = {&SettingsState, &PadSettingsState, &DisplaySettingsState};

struct Watching {
    bool on = false;
    std::vector<std::vector<uint8_t>> settings;
};
Watching watching;

void KeepSettings() {
    watching.settings.clear();
    for (const StateGroup* group : PLAYER_SETTINGS)
        for (int i = 0; i < group->count; ++i) {
            const StateVar& var = group->vars[i];
            const auto* bytes = static_cast<const uint8_t*>(var.value);
            watching.settings.emplace_back(bytes, bytes + var.valueSize);
        }
}

void PutSettingsBack() {
    size_t at = 0;
    for (const StateGroup* group : PLAYER_SETTINGS)
        for (int i = 0; i < group->count && at < watching.settings.size(); ++i, ++at) {
            const StateVar& var = group->vars[i];
            if (watching.settings[at].size() == var.valueSize && var.valueSize > 0)
                std::memcpy(var.value, watching.settings[at].data(), var.valueSize);
        }
}

void EndWatching() {
    if (!watching.on) return;
    watching.on = false;
    StopReplayPlayback();
    ShowReplayViewer(false);
    if (GameMode > MODE_FRONT_END_LAST) {
        ReturnToTitle(PauseState > 0);
    } else {
        // Left on the way through the menus: the panels go back to rest.
        PanelSlideA = 0;
        PanelSlideB = 0;
        SharedSprite->SetTexture(TitleMenuTexture);
    }
    PutSettingsBack();
    GameMode = MODE_RECORDS;
    CursorY = 0;
    // The key that closed the viewer is still down.
    HoldLatches(LATCH_CANCEL, LATCH_RIGHT);
}

}  // namespace

void RecordsAfterFrame() {
    if (!RecordPending.waiting || GameMode != MODE_TITLE) return;
    // Only a recorded game waits for a name: its replay has just been saved.
    NotePendingReplay(LastSavedReplay().c_str());
    OpenNameEntry();
}

bool WatchRecordReplay(const char* path) {
    std::string why;
    KeepSettings();
    if (!StartReplayPlayback(path, false, why)) {
        SetRecordsNotice(("This replay cannot be played: " + why).c_str());
        return false;
    }
    watching.on = true;
    ShowReplayViewer(true);
    SetReplayViewerCloser(EndWatching);
    return true;
}
