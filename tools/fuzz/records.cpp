// The records file reader: any bytes are refused with a reason or read into a
// table that writes back to the very same bytes. Each input is also tried
// with its checksum line made right, so the fuzzer reaches the rows.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/records_format.h"

namespace {

void Check(const uint8_t* data, size_t size) {
    RecordTable table;
    std::string why;
    if (!DecodeRecords(data, size, table, why)) {
        if (why.empty()) __builtin_trap();
        return;
    }
    const std::string again = EncodeRecords(table);
    if (again.size() != size || again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0)
        __builtin_trap();
    for (int d = 0; d < RECORD_DIFFICULTIES; ++d)
        if (table.count[d] < 0 || table.count[d] > RECORD_ROWS) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > RECORDS_MAX_BYTES) return 0;
    Check(data, size);
    // The bytes up to the last "crc32 " line, signed afresh.
    std::string text(reinterpret_cast<const char*>(data), size);
    const size_t at = text.rfind("crc32 ");
    if (at == std::string::npos) return 0;
    char line[24];
    std::snprintf(line, sizeof line, "crc32 %08x\n",
                  static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(at))));
    text = text.substr(0, at) + line;
    Check(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return 0;
}
