// The players file reader on arbitrary bytes: whatever it keeps must write and read back to the
// same players, plain and enciphered, and the operations of the windows must keep the list sound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/KovLog.h"
#include "meta/files/PlayersFile.h"
#include "support/ScratchFolder.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void SameAfterReading(const TKovPlayers& players, const std::string& bytes) {
    TKovPlayers again("Players.dat");
    std::string fault;
    Check(again.ReadBytes(bytes, fault) == TPlayersFileState::Read);
    Check(again.Players() == players.Players());
    Check(again.CurrentIndex() == players.CurrentIndex());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader logs what it fixes: keep the log out of the working folder and small.
    static long calls = 0;
    if (calls++ % 500 == 0) {
        static TScratchFolder dir("zv_fuzz_players");
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TKovPlayers players("Players.dat");
    std::string fault;
    const TPlayersFileState state = players.ReadBytes(bytes, fault);
    if (state == TPlayersFileState::SetAside) {
        Check(players.Players().empty() && !players.HasCurrent());
        return 0;
    }
    // The current player, when there is one, has a name and a row.
    if (players.HasCurrent()) {
        Check(!players.CurrentName().empty());
        Check(players.Rows().at(static_cast<size_t>(players.CurrentRow())).Player ==
              players.CurrentIndex());
    }
    SameAfterReading(players, players.XmlText());
    SameAfterReading(players, players.FileBytes());

    // Names from the file itself, typed again, stay sound through the operations.
    const std::string name = bytes.substr(0, 40);
    players.Add(name);
    players.Enter(bytes.substr(size / 2, 30));
    players.Rename(bytes.substr(size / 3, 50));
    players.StoreProgress(name, TPlayerProgress{int32_t(size), -int32_t(size), 1, 2, 3, 4});
    if (!players.Rows().empty()) players.Delete(players.Rows().back().Name);
    SameAfterReading(players, players.FileBytes());
    return 0;
}
