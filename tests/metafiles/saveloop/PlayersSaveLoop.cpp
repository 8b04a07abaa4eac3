// The crash test's helper: saves the players file over and over, each time as a new generation,
// until it is killed; and checks a file left behind. It links the players file code alone.
//
//   players_save_loop init FILE         writes generation 0
//   players_save_loop check FILE LAST   the file must read whole as generation LAST or LAST + 1
//                                       (the one being written at the kill); prints its number
//   players_save_loop save FILE LAST    checks the file as above and prints its number, then
//                                       writes generation after generation, printing each number
//                                       once it is on the disk
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/KovLog.h"
#include "data/SafeFile.h"
#include "meta/files/PlayersFile.h"

namespace {

// Generation g: its size and every value differ from those of its neighbours, so a mix of two
// generations or a file cut short cannot pass for one.
TKovPlayers Generation(const std::string& fileName, int32_t g) {
    TKovPlayers players(fileName);
    const int32_t count = 30 + g % 20;
    for (int32_t k = 0; k < count; ++k) {
        const std::string name = "Player " + std::to_string(k) + " of " + std::to_string(g);
        players.Add(name);
        if ((k + g) % 3 != 0)
            players.StoreProgress(
                name, TPlayerProgress{1 + (g + k) % 12, k % 5, g, g * 10 + k, g * 10, 1 + g % 2});
    }
    players.SelectRow(g % count);
    return players;
}

// The generation the file holds, -1 when it is not whole or not one of them.
int32_t GenerationOf(const std::string& fileName, std::string& fault) {
    std::string bytes;
    if (ReadWholeFile(fileName, bytes) != TFileRead::Read) {
        fault = "the file can not be read";
        return -1;
    }
    TKovPlayers players(fileName);
    if (players.ReadBytes(bytes, fault) != TPlayersFileState::Read) return -1;
    if (players.Players().empty()) {
        fault = "no players";
        return -1;
    }
    const std::string& first = players.Players().front().Name;
    const size_t of = first.rfind(" of ");
    if (of == std::string::npos) {
        fault = "a player that no generation has: " + first;
        return -1;
    }
    const int32_t g = std::atoi(first.c_str() + of + 4);
    const TKovPlayers expected = Generation(fileName, g);
    if (players.Players() != expected.Players() ||
        players.CurrentIndex() != expected.CurrentIndex()) {
        fault = "the players differ from those of generation " + std::to_string(g);
        return -1;
    }
    return g;
}

void Print(int32_t g) {
    // One write a line, so a kill never leaves half a number.
    const std::string line = std::to_string(g) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::exit(3);
}

// The file's generation when it is LAST or LAST + 1, else -1 with the fault on standard error.
int32_t CheckedGeneration(const std::string& fileName, int32_t last) {
    std::string fault;
    const int32_t g = GenerationOf(fileName, fault);
    if (g < 0) {
        std::fprintf(stderr, "%s: %s\n", fileName.c_str(), fault.c_str());
        return -1;
    }
    if (g != last && g != last + 1) {
        std::fprintf(stderr, "%s: generation %d, but %d was the last one saved\n", fileName.c_str(),
                     g, last);
        return -1;
    }
    return g;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!(mode == "init" && argc == 3) && !((mode == "check" || mode == "save") && argc == 4)) {
        std::fprintf(stderr, "usage: %s init FILE | check FILE LAST | save FILE LAST\n", argv[0]);
        return 2;
    }
    const std::string fileName = argv[2];
    KovLogConfig().AppPath = std::filesystem::path(fileName).parent_path().string() + "/";
    if (mode == "init") return Generation(fileName, 0).Save() ? 0 : 1;
    int32_t g = CheckedGeneration(fileName, std::atoi(argv[3]));
    if (g < 0) return 1;
    Print(g);
    if (mode == "check") return 0;
    for (;;) {
        if (!Generation(fileName, ++g).Save()) return 1;
        Print(g);
    }
}
