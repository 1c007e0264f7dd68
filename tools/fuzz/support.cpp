// What the fuzz targets need of the engine beside the units they test.
#include <cstdarg>
#include <cstdio>

#include "engine/platform.h"

// Messages are the engine log's business; the fuzzer's output stays readable.
void PlatformLog(const char*, ...) {}
