// Every behaviour routine, by family; the type table names them.
#pragma once

// ---- bosses: the framework runs every boss form (enemies/boss.h); the forms'
// attacks and the companions of stages 1-3
int BossBehaviour(int slot);
void Boss7Attack(int slot);
