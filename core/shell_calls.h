// The application shell's operations that the screens start: a new game, a
// stage's end and start, the way back to the title, the logo's loading step.
// The screens sit below the shell, so they call through this table, which the
// shell fills in (shell/lifecycle.cpp), as a game module calls its host
// through an import table.
#pragma once

struct ShellCalls {
    void (*NewGame)();
    void (*StageStart)();
    void (*StageEnd)();
    void (*ReturnToTitle)(bool fromPause);
    void (*RestartFromPause)();
    void (*RunLoadingSchedule)(int logoFrame);
    // Plays a replay file in the window and comes back to the records screen;
    // false (with the reason in the records notice) when it cannot be played.
    bool (*WatchReplay)(const char* path);
};

extern const ShellCalls Shell;
