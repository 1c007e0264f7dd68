// Stage scripts: the timeline of each stage, run once per play frame.
#pragma once

// Runs the script of the given stage (1..7); other values run none.
void RunStageScript(int stage);
// A tool's own timeline in place of every stage's script (the test scene);
// nullptr puts the stage scripts back. A tool setting, not game state: no
// reset clears it.
void StandInForStageScripts(void (*script)());
