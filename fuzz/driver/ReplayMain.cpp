// Stand-in for libFuzzer's main when the build is not made with clang: replays every file of the
// given folders, then feeds a fixed number of deterministic mutations of them. It accepts the same
// "-runs=N" and "-seed=N" flags, so the tests call both kinds of binary alike.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Shared generator state, moved by every Next call. It starts nonzero because a xorshift state of
// zero would stay zero forever.
uint64_t gState = 0x9E3779B97F4A7C15ull;

// 64-bit xorshift with shifts 13, 7 and 17. With the same flags and inputs, a run repeats exactly.
uint64_t Next() {
    gState ^= gState << 13;
    gState ^= gState >> 7;
    gState ^= gState << 17;
    return gState;
}

// Returns a value in [0, n). When n is 0 it returns 0 instead of dividing by zero, so callers can
// pass empty sizes.
size_t Below(size_t n) {
    return n == 0 ? 0 : static_cast<size_t>(Next() % n);
}

// Reads the whole file as raw bytes. An unreadable file gives an empty vector.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Mutate(std::vector<uint8_t>& data, const std::vector<std::vector<uint8_t>>& corpus) {
    // Between 1 and 4 edits, applied in place one after another.
    int steps = 1 + static_cast<int>(Below(4));
    for (int i = 0; i < steps; ++i) {
        switch (Below(6)) {
            case 0:  // flip a bit
                if (!data.empty()) data[Below(data.size())] ^= uint8_t(1u << Below(8));
                break;
            case 1:  // random byte
                if (!data.empty()) data[Below(data.size())] = uint8_t(Next());
                break;
            case 2:  // insert bytes
                // The position may equal the size, which appends. The edit inserts 1 to 8 copies
                // of a single random byte.
                data.insert(data.begin() + static_cast<long>(Below(data.size() + 1)), Below(8) + 1,
                            uint8_t(Next()));
                break;
            case 3:  // erase a run
                if (!data.empty()) {
                    size_t at = Below(data.size());
                    // The run is clamped to the end. For example, at 10 in 12 bytes with a draw of
                    // 5, it erases 2.
                    size_t n = std::min(data.size() - at, Below(16) + 1);
                    data.erase(data.begin() + static_cast<long>(at),
                               data.begin() + static_cast<long>(at + n));
                }
                break;
            case 4:  // splice in a piece of another input
                if (!corpus.empty()) {
                    const auto& other = corpus[Below(corpus.size())];
                    if (!other.empty()) {
                        size_t from = Below(other.size());
                        // Takes up to 64 bytes from a random point in another corpus input,
                        // clamped to that input's end.
                        size_t n = std::min(other.size() - from, Below(64) + 1);
                        data.insert(data.begin() + static_cast<long>(Below(data.size() + 1)),
                                    other.begin() + static_cast<long>(from),
                                    other.begin() + static_cast<long>(from + n));
                    }
                }
                break;
            default:  // cut the end
                // Keeps a strictly shorter prefix, which may be empty.
                if (!data.empty()) data.resize(Below(data.size()));
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 1000;
    std::vector<std::vector<uint8_t>> corpus;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-runs=", 6) == 0) {
            // atol gives 0 for text that is not a number, so only the corpus replay runs.
            runs = std::atol(argv[i] + 6);
        } else if (std::strncmp(argv[i], "-seed=", 6) == 0) {
            // The seed is mixed into the starting state rather than replacing it, so -seed=0 keeps
            // the default sequence.
            gState += static_cast<uint64_t>(std::atoll(argv[i] + 6)) * 0x2545F4914F6CDD1Dull;
        } else if (argv[i][0] == '-') {
            continue;  // other libFuzzer flags mean nothing here
        } else {
            std::filesystem::path path(argv[i]);
            if (std::filesystem::is_directory(path)) {
                for (const auto& entry : std::filesystem::directory_iterator(path))
                    if (entry.is_regular_file()) corpus.push_back(ReadFile(entry.path()));
            } else if (std::filesystem::exists(path)) {
                corpus.push_back(ReadFile(path));
            }
        }
    }
    // With no inputs, a single empty input gives the mutations a start and keeps Below from ever
    // picking from an empty corpus.
    if (corpus.empty()) corpus.emplace_back();
    for (const auto& input : corpus) LLVMFuzzerTestOneInput(input.data(), input.size());
    for (long i = 0; i < runs; ++i) {
        // Copied, so the corpus stays unchanged and mutations never build on one another across
        // runs.
        std::vector<uint8_t> data = corpus[Below(corpus.size())];
        Mutate(data, corpus);
        LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    std::printf("Done %ld runs over %zu corpus inputs\n", runs, corpus.size());
    return 0;
}
