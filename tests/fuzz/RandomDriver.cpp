// A stand-in for libFuzzer where the compiler has none: feeds each seed file,
// then random variations of the seeds, to LLVMFuzzerTestOneInput until the
// time budget or the run count is spent. Takes the libFuzzer options the
// scripts use: corpus folders or files, -max_total_time=S, -runs=N, -seed=N,
// -max_len=N; others are ignored.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Declared here and called with every input; its return value is ignored.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The empty braces build the end iterator, so the whole file is read as raw bytes; a file that
    // cannot be opened gives an empty input.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Applies one to eight random edits to `input`, each at a position drawn from its current size,
// then cuts the result to `maxLength`. Bytes spliced in come only from `seeds`.
void mutate(Bytes& input, std::mt19937& random, const std::vector<Bytes>& seeds, std::size_t maxLength)
{
    // `random() % 8` is 0 to 7, so there is always at least one step and at most eight.
    const int steps = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < steps; ++i) {
        // `at` is always below the current size, so an insert lands before an existing byte and
        // never after the last one. On an empty input `at` is 0, and only the two inserting cases
        // (2 and 5) change anything.
        const std::size_t at = input.empty() ? 0 : random() % input.size();
        switch (random() % 6) {
        case 0: if (!input.empty()) input[at] = static_cast<std::uint8_t>(random()); break;
        // Flips exactly one of the eight bits of the chosen byte.
        case 1: if (!input.empty()) input[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
        case 2: input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random())); break;
        case 3: if (!input.empty()) input.erase(input.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case 4: {
            const std::uint8_t interesting[] = {0, 1, 8, 10, 13, ',', '.', '0', '9', 0x7F, 0x80, 0xFF};
            // Overwrites the byte with one of the twelve listed values, each equally likely.
            if (!input.empty()) input[at] = interesting[random() % sizeof interesting];
            break;
        }
        case 5: {
            if (seeds.empty()) break;
            const Bytes& other = seeds[random() % seeds.size()];
            if (other.empty()) break;
            const std::size_t from = random() % other.size();
            // Copies 1 to 64 bytes, clipped to what is left of the seed after `from`. For example,
            // a 10-byte seed with `from` = 7 gives at most 3 bytes.
            const std::size_t length = std::min<std::size_t>(other.size() - from, 1 + random() % 64);
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
                         other.begin() + static_cast<std::ptrdiff_t>(from + length));
            break;
        }
        }
    }
    // The cut comes only after all steps, so the input may grow past the limit while it is edited.
    // A `-max_len=0` makes every mutated input empty.
    if (input.size() > maxLength)
        input.resize(maxLength);
}

} // namespace

int main(int argc, char** argv)
{
    // Zero means no time limit; `-max_total_time` with zero or unparsable text also gives 0.
    double seconds = 0;
    long long runs = -1;
    // The default seed comes from the clock and is printed at the end, so a run can be repeated
    // with `-seed=`.
    unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::size_t maxLength = 4096;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // `rfind(prefix, 0) == 0` is a prefix test. Each offset that follows is the length of its
        // prefix: 16, 6, 6 and 9.
        if (arg.rfind("-max_total_time=", 0) == 0) {
            seconds = std::atof(arg.c_str() + 16);
        } else if (arg.rfind("-runs=", 0) == 0) {
            runs = std::atoll(arg.c_str() + 6);
        } else if (arg.rfind("-seed=", 0) == 0) {
            seed = static_cast<unsigned>(std::atoll(arg.c_str() + 6));
        } else if (arg.rfind("-max_len=", 0) == 0) {
            maxLength = static_cast<std::size_t>(std::atoll(arg.c_str() + 9));
        } else if (arg.rfind("-", 0) == 0) {
            // Any other dash option is skipped, so unknown libFuzzer flags do no harm.
            continue;
        } else if (std::filesystem::is_directory(arg)) {
            // Only the regular files directly inside the folder are read, with no recursion, in
            // whatever order the directory listing gives.
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file())
                    seeds.push_back(readFile(entry.path()));
        } else {
            seeds.push_back(readFile(arg));
        }
    }
    if (seeds.empty())
        seeds.push_back({});
    // Every seed runs once unchanged before any mutation, and these runs are not counted in
    // `done`.
    for (const Bytes& input : seeds)
        LLVMFuzzerTestOneInput(input.data(), input.size());

    std::mt19937 random(seed);
    const auto start = std::chrono::steady_clock::now();
    long long done = 0;
    const bool timed = seconds > 0;
    // With neither limit given, 100000 runs are made; with only a time limit, `runs` stays -1 and
    // is unlimited.
    if (!timed && runs < 0)
        runs = 100000;
    // When both limits are set, the loop stops at whichever is reached first.
    while ((runs < 0 || done < runs)
           && (!timed || std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds)) {
        // Each run starts from a fresh copy of a seed, so edits never pile up across runs and the
        // seeds themselves stay unchanged.
        Bytes input = seeds[random() % seeds.size()];
        mutate(input, random, seeds, maxLength);
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++done;
    }
    std::printf("Done %lld random runs from %zu seeds (seed %u), no invariant broken.\n", done, seeds.size(), seed);
    return 0;
}
