// The game's executable.
#include "shell/startup.h"

int main() { return GameMain(); }
