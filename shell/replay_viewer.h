// Watching a replay in the window: a line of what is playing, pause,
// fast-forward while a key is held, and a clear end.
#pragma once

// Starts the program on a replay file; returns the exit status.
int GameMainReplay(const char* path);

// The viewer's line and end screen without the game's own start (the runner).
void ShowReplayViewer(bool on);
// Leaving or closing the viewer calls this instead of ending the program (a
// replay watched from the records screen); ShowReplayViewer clears it.
void SetReplayViewerCloser(void (*close)());

// The frame loop's calls; all do nothing unless a replay is being watched.
bool ReplayViewerHoldsClock();  // FrameFunc: true while paused or over
bool ReplayViewerFrame();       // RenderFunc: true when it drew the frame itself
int ReplayViewerFrameRate(int fps);
void DrawReplayViewerLine();  // before the scene ends
