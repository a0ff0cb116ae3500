// A small stand-in for libFuzzer's own main, so that every fuzz target also builds with g++ and runs
// under the tests: each seed once, then inputs mutated from the seeds until the time or the count
// runs out. It takes libFuzzer's own flags for this (-max_total_time=, -runs=, -seed=, -dict=,
// -max_len=, -artifact_prefix=) and ignores the others, so one command line serves both builds.
// An input that makes the target abort or crash is written to a file first, and its name printed.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

std::string artifactPrefix = "./";
// The input under test, for the crash handler: written out as it was handed over.
const Bytes *current = nullptr;

void writeCurrent(int signal)
{
    if (current) {
        const std::string name = artifactPrefix + "crash-" + std::to_string(::getpid());
        if (FILE *file = std::fopen(name.c_str(), "wb")) {
            std::fwrite(current->data(), 1, current->size(), file);
            std::fclose(file);
            std::fprintf(stderr, "fuzz: the input that failed is in %s\n", name.c_str());
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

Bytes readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A libFuzzer dictionary: one "quoted token" a line (an optional name= before it), with \\, \" and
// \xAB escapes; other lines are comments.
std::vector<Bytes> readDictionary(const std::string &path)
{
    std::vector<Bytes> tokens;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open)
            continue;
        Bytes token;
        for (size_t i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close) {
                if (line[i + 1] == 'x' && i + 3 < close) {
                    token.push_back(uint8_t(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
                    i += 3;
                } else {
                    token.push_back(uint8_t(line[++i]));
                }
            } else {
                token.push_back(uint8_t(line[i]));
            }
        }
        if (!token.empty())
            tokens.push_back(token);
    }
    return tokens;
}

class Mutator
{
public:
    Mutator(unsigned seed, std::vector<Bytes> dictionary, size_t maxLength)
        : m_random(seed), m_dictionary(std::move(dictionary)), m_maxLength(maxLength)
    {}

    Bytes mutate(const std::vector<Bytes> &pool)
    {
        Bytes input = pool.empty() ? Bytes() : pool[pick(pool.size())];
        const size_t steps = 1 + pick(4);
        for (size_t i = 0; i < steps; ++i)
            step(input, pool);
        if (input.size() > m_maxLength)
            input.resize(m_maxLength);
        return input;
    }

private:
    size_t pick(size_t n) { return n == 0 ? 0 : size_t(m_random() % n); }

    void step(Bytes &input, const std::vector<Bytes> &pool)
    {
        const size_t at = pick(input.size() + 1);
        switch (pick(8)) {
        case 0: // flip a bit
            if (!input.empty())
                input[pick(input.size())] ^= uint8_t(1u << pick(8));
            break;
        case 1: // a byte of any value
            if (!input.empty())
                input[pick(input.size())] = uint8_t(pick(256));
            break;
        case 2: // a few new bytes
            for (size_t n = 1 + pick(4); n > 0; --n)
                input.insert(input.begin() + at, uint8_t(pick(256)));
            break;
        case 3: { // a stretch taken out
            const size_t length = std::min(input.size() - std::min(at, input.size()), 1 + pick(16));
            input.erase(input.begin() + std::min(at, input.size()),
                        input.begin() + std::min(at, input.size()) + length);
            break;
        }
        case 4: { // a stretch repeated
            if (input.empty())
                break;
            const size_t from = pick(input.size());
            const size_t length = std::min(input.size() - from, 1 + pick(32));
            const Bytes copy(input.begin() + from, input.begin() + from + length);
            input.insert(input.begin() + at, copy.begin(), copy.end());
            break;
        }
        case 5:   // a dictionary word put in
        case 6: { // or written over what is there
            if (m_dictionary.empty())
                break;
            const Bytes &token = m_dictionary[pick(m_dictionary.size())];
            if (pick(2) == 0 || at + token.size() > input.size())
                input.insert(input.begin() + at, token.begin(), token.end());
            else
                std::copy(token.begin(), token.end(), input.begin() + at);
            break;
        }
        default: { // the tail of another input
            if (pool.empty())
                break;
            const Bytes &other = pool[pick(pool.size())];
            const size_t from = pick(other.size() + 1);
            input.resize(std::min(at, input.size()));
            input.insert(input.end(), other.begin() + from, other.end());
            break;
        }
        }
    }

    std::mt19937 m_random;
    std::vector<Bytes> m_dictionary;
    size_t m_maxLength;
};

bool flag(const char *arg, const char *name, std::string &value)
{
    const size_t length = std::strlen(name);
    if (std::strncmp(arg, name, length) != 0)
        return false;
    value = arg + length;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 0;
    long long runs = -1;
    unsigned seed = unsigned(std::time(nullptr));
    size_t maxLength = 64 * 1024;
    std::vector<Bytes> dictionary;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (flag(argv[i], "-max_total_time=", value))
            seconds = std::stod(value);
        else if (flag(argv[i], "-runs=", value))
            runs = std::stoll(value);
        else if (flag(argv[i], "-seed=", value))
            seed = unsigned(std::stoul(value));
        else if (flag(argv[i], "-max_len=", value))
            maxLength = size_t(std::stoul(value));
        else if (flag(argv[i], "-dict=", value))
            dictionary = readDictionary(value);
        else if (flag(argv[i], "-artifact_prefix=", value))
            artifactPrefix = value;
        else if (argv[i][0] == '-')
            continue;
        else if (std::filesystem::is_directory(argv[i])) {
            for (const auto &entry : std::filesystem::recursive_directory_iterator(argv[i])) {
                if (entry.is_regular_file())
                    seeds.push_back(readFile(entry.path()));
            }
        } else {
            seeds.push_back(readFile(argv[i]));
        }
    }
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, writeCurrent);
    for (Bytes &s : seeds) {
        if (s.size() > maxLength)
            s.resize(maxLength);
    }

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    long long done = 0;
    const auto run = [&](const Bytes &input) {
        current = &input;
        LLVMFuzzerTestOneInput(input.data(), input.size());
        current = nullptr;
        ++done;
    };
    const Bytes empty;
    run(empty);
    for (const Bytes &s : seeds)
        run(s);
    Mutator mutator(seed, std::move(dictionary), maxLength);
    while ((runs < 0 || done < runs) && (seconds <= 0 ? runs >= 0 : elapsed() < seconds)) {
        const Bytes input = mutator.mutate(seeds);
        run(input);
    }
    std::printf("fuzz: %lld inputs (%zu seeds) in %.1f s, seed %u\n", done, seeds.size(), elapsed(), seed);
    return 0;
}
