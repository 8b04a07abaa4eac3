// Archive lookups and reads, and the cipher, as start-up and level loading use them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "data/FileFolder.h"
#include "data/KovCrypt.h"
#include "support/ScratchFolder.h"

namespace {

std::string BenchArchive(int entries, size_t entrySize) {
    std::string path =
        (TestScratchFolder("zv_bench_" + std::to_string(entries) + "_" + std::to_string(entrySize))
             .string() +
         ".zxc");
    auto folder = TFileFolder::CreateNew(path);
    std::string bytes(entrySize, 'x');
    for (int i = 0; i < entries; ++i)
        folder->AddFile("Entry" + std::to_string(i) + ".png", 0, TMemoryStream(bytes));
    folder->Save();
    return path;
}

// A lookup of the last of 1000 entries, in another letter case: the worst linear scan.
void BM_IndexOfLastOf1000(benchmark::State& state) {
    std::string path = BenchArchive(1000, 1);
    TFileFolder folder(path);
    for (auto _ : state) benchmark::DoNotOptimize(folder.IndexOf("ENTRY999.PNG"));
    std::filesystem::remove(path);
}
BENCHMARK(BM_IndexOfLastOf1000);

// Fetching one entry: open, seek, one block read.
void BM_FetchEntry(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    std::string path = BenchArchive(10, size);
    TFileFolder folder(path);
    for (auto _ : state) benchmark::DoNotOptimize(folder.Fetch("Entry5.png"));
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_FetchEntry)->Arg(4 << 10)->Arg(1 << 20);

void BM_CryptStream(benchmark::State& state) {
    const std::string plain(1 << 20, 'a');
    TMemoryStream source, dest;
    for (auto _ : state) {
        source.Clear();
        source.Write(plain);
        CryptStream(source, dest, LevelKey());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_CryptStream);

}  // namespace
