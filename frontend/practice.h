// The practice menu (GameMode 5): difficulty, ship and stage, then one stage.
#pragma once

void PracticeMenuFrame();
