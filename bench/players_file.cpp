// Loading and saving a players file of 1000 players, each with a saved game (far more than any
// player has): the file layer alone, the same work without the disk, and the save with its fsync.
#include <benchmark/benchmark.h>

#include <string>

#include "meta/files/PlayersFile.h"
#include "support/ScratchFolder.h"

namespace {

TKovPlayers ThousandPlayers(const std::string& fileName) {
    TKovPlayers players(fileName);
    for (int32_t i = 0; i < 1000; ++i) {
        const std::string name = "Player number " + std::to_string(i);
        players.Add(name);
        players.StoreProgress(name, TPlayerProgress{1 + i % 12, i % 9, i, i * 100, i * 90, 2});
    }
    players.Select("Player number 500");
    return players;
}

void BM_PlayersReadBytes1000(benchmark::State& state) {
    const std::string bytes = ThousandPlayers("Players.dat").FileBytes();
    for (auto _ : state) {
        TKovPlayers players("Players.dat");
        std::string fault;
        benchmark::DoNotOptimize(players.ReadBytes(bytes, fault));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlayersReadBytes1000)->Unit(benchmark::kMillisecond);

void BM_PlayersFileBytes1000(benchmark::State& state) {
    const TKovPlayers players = ThousandPlayers("Players.dat");
    for (auto _ : state) benchmark::DoNotOptimize(players.FileBytes());
}
BENCHMARK(BM_PlayersFileBytes1000)->Unit(benchmark::kMillisecond);

// From the disk: open, read, decipher, parse, check.
void BM_PlayersLoad1000(benchmark::State& state) {
    TScratchFolder dir("zv_bench_players");
    const std::string fileName = dir.File("Players.dat");
    TKovPlayers written = ThousandPlayers(fileName);
    written.Save();
    for (auto _ : state) {
        TKovPlayers players(fileName);
        benchmark::DoNotOptimize(players.Load());
    }
}
BENCHMARK(BM_PlayersLoad1000)->Unit(benchmark::kMillisecond);

// To the disk through the crash-safe writer, one fsync included.
void BM_PlayersSave1000(benchmark::State& state) {
    TScratchFolder dir("zv_bench_players");
    TKovPlayers players = ThousandPlayers(dir.File("Players.dat"));
    for (auto _ : state) benchmark::DoNotOptimize(players.Save());
}
BENCHMARK(BM_PlayersSave1000)->Unit(benchmark::kMillisecond);

}  // namespace
