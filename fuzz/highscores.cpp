// The high-score file reader on arbitrary bytes: at most 21 entries, each written and read back
// unchanged; names from the file entered again forge nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "meta/files/HighScoresFile.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TKovHighScores table;
    table.ReadBytes(bytes);
    Check(table.Entries().size() <= static_cast<size_t>(kMaxHighScores));
    for (const THighScore& e : table.Entries()) Check(e.Score >= 0 && !e.Running);

    TKovHighScores again;
    Check(again.ReadBytes(table.FileBytes()) == 0);
    Check(again.Entries() == table.Entries());

    // A name made of the file's bytes, with a score of its own: read back with that score.
    table.Clear();
    table.Add(bytes.substr(0, 60), 1234);
    table.Add(bytes.substr(size / 2), 99, true);  // running: never written
    Check(again.ReadBytes(table.FileBytes()) == 0);
    Check(again.Entries().size() == 1 && again.Entries()[0].Score == 1234 &&
          again.Entries()[0] == table.Entries()[0]);
    return 0;
}
