// Writes the compressor benchmark's inputs, the same bytes on every run and machine:
//   <corpus-dir>: a 17 MiB mix of text, source code, binary records, samples, zero runs and
//                 random data, the kinds of files the compressor meets;
//   <worst-dir>:  inputs that used to be the costly ones for longest-match search (one long run,
//                 a repeated 273-byte pattern, random data, a two-symbol alphabet, runs of
//                 many lengths);
//   [best-dir]:   the corpus of the -best size figure, weighted as a cartridge's contents are:
//                 mostly text, code and model data, some samples, a little data that no longer
//                 compresses, padding, and edge files (the smallest inputs, runs, periods,
//                 few symbols);
//   [big-file]:   one 24 MiB mixed file, 4 MiB of each corpus kind in turn, for the whole-program
//                 speed figure.
// krimpa_corpus --classes DIR writes instead one file per class of input (text, code, records,
// samples, random, long runs, mostly zero, short repeats, window edges, ...) and a 24 MiB mix
// weighted towards compressible data.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t MiB = 1 << 20;

// splitmix64: small, fast and fully determined by the seed.
struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    // Skewed towards small values, like word frequencies.
    std::size_t zipf(std::size_t n) {
        const double u = static_cast<double>(next() >> 11) / 9007199254740992.0;
        return static_cast<std::size_t>(std::pow(static_cast<double>(n), u)) - 1;
    }
};

const char *const kWords[] = {
    "the",      "of",         "and",     "to",     "in",      "a",        "is",      "that",      "for",
    "it",       "as",         "was",     "with",   "be",      "by",       "on",      "not",       "he",
    "this",     "are",        "or",      "his",    "from",    "at",       "which",   "but",       "have",
    "an",       "had",        "they",    "you",    "were",    "their",    "one",     "all",       "we",
    "can",      "her",        "has",     "there",  "been",    "if",       "more",    "when",      "will",
    "would",    "who",        "so",      "no",     "console", "scene",    "texture", "channel",   "window",
    "sequence", "compressed", "render",  "light",  "camera",  "material", "object",  "animation", "frame",
    "voice",    "memory",     "address", "player", "effect",  "sample",   "pitch",   "volume",    "envelope",
    "vibrato",  "graph"};
constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

Bytes text(Rng &rng, std::size_t size) {
    std::string out;
    while (out.size() < size) {
        const std::size_t words = 6 + rng.below(18);
        for (std::size_t i = 0; i < words; i++) {
            std::string w = kWords[rng.zipf(kWordCount)];
            if (i == 0)
                w[0] = static_cast<char>(w[0] - 'a' + 'A');
            out += w;
            out += i + 1 == words ? ". " : rng.below(9) == 0 ? ", " : " ";
        }
        if (rng.below(6) == 0)
            out += "\n\n";
    }
    out.resize(size);
    return Bytes(out.begin(), out.end());
}

Bytes source(Rng &rng, std::size_t size) {
    static const char *const types[] = {"int", "u32", "float", "static void", "const char*", "KivChannel*"};
    static const char *const names[] = {"count", "index", "chan",  "voice", "offset", "length",
                                        "frame", "node",  "value", "table", "pos",    "mask"};
    std::string out;
    auto name = [&] {
        return std::string(names[rng.zipf(12)]) + (rng.below(3) ? "" : std::to_string(rng.below(8)));
    };
    while (out.size() < size) {
        out +=
            "/* " + std::string(kWords[rng.zipf(kWordCount)]) + " " + kWords[rng.zipf(kWordCount)] + " */\n";
        out += std::string(types[rng.below(6)]) + " " + name() + "_" + name() + "(" + types[rng.below(3)] +
               " " + name() + ")\n{\n";
        const std::size_t lines = 3 + rng.below(20);
        int depth = 1;
        for (std::size_t i = 0; i < lines; i++) {
            out += std::string(4 * depth, ' ');
            switch (rng.below(5)) {
            case 0:
                out += "if (" + name() + " < " + std::to_string(rng.zipf(4096)) + ") {\n";
                depth += depth < 4;
                continue;
            case 1:
                out += name() + " = " + name() + " + " + std::to_string(rng.zipf(256)) + ";\n";
                break;
            case 2:
                out += "for (" + name() + " = 0; " + name() + " < " + name() + "; " + name() + "++)\n";
                break;
            case 3:
                out += "return " + name() + ";\n";
                break;
            default:
                out += name() + "->" + name() + " |= 0x" + std::to_string(rng.below(100)) + ";\n";
                break;
            }
            if (depth > 1 && rng.below(3) == 0) {
                depth--;
                out += std::string(4 * depth, ' ') + "}\n";
            }
        }
        while (depth-- > 1)
            out += std::string(4 * (depth + 1) - 4, ' ') + "}\n";
        out += "}\n\n";
    }
    out.resize(size);
    return Bytes(out.begin(), out.end());
}

void put32(Bytes &b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> s));
}

// 32-byte big-endian records: an id, a kind, three coordinates, flags, a short name.
Bytes records(Rng &rng, std::size_t size) {
    Bytes out;
    std::uint32_t id = 1000;
    float x = 0, y = 0, z = 0;
    while (out.size() < size) {
        put32(out, id++);
        put32(out, static_cast<std::uint32_t>(rng.zipf(16)));
        for (float *c : {&x, &y, &z}) {
            *c += static_cast<float>(rng.below(200)) / 100.0f - 1.0f;
            std::uint32_t bits;
            std::memcpy(&bits, c, 4);
            put32(out, bits);
        }
        put32(out, rng.below(4) ? 0x00000001u : static_cast<std::uint32_t>(rng.next()) & 0xFF00);
        const char *w = kWords[rng.zipf(kWordCount)];
        for (int i = 0; i < 8; i++)
            out.push_back(*w ? static_cast<std::uint8_t>(*w++) : 0);
    }
    out.resize(size);
    return out;
}

// 16-bit big-endian audio: two drifting tones plus a little noise.
Bytes samples(Rng &rng, std::size_t size) {
    Bytes out;
    double a = 0, b = 0, fa = 0.03, fb = 0.011;
    while (out.size() < size) {
        a += fa;
        b += fb;
        if (rng.below(4000) == 0)
            fa = 0.01 + static_cast<double>(rng.below(100)) / 1000.0;
        const double v = 9000 * std::sin(a) + 4000 * std::sin(b) + static_cast<double>(rng.below(64)) - 32;
        const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        out.push_back(static_cast<std::uint8_t>(s >> 8));
        out.push_back(static_cast<std::uint8_t>(s));
    }
    out.resize(size);
    return out;
}

// Mostly zero, with short stretches of data: the padding of ROM images and sparse tables.
Bytes zero_runs(Rng &rng, std::size_t size) {
    Bytes out;
    while (out.size() < size) {
        out.insert(out.end(), 64 + rng.zipf(20000), 0);
        for (std::size_t n = rng.below(48); n > 0; n--)
            out.push_back(static_cast<std::uint8_t>(rng.next()));
    }
    out.resize(size);
    return out;
}

Bytes random_bytes(Rng &rng, std::size_t size) {
    Bytes out(size);
    for (auto &c : out)
        c = static_cast<std::uint8_t>(rng.next() >> 56);
    return out;
}

Bytes one_run(std::size_t size) {
    return Bytes(size, 0xAA);
}

Bytes pattern_273(Rng &rng, std::size_t size) {
    const Bytes unit = random_bytes(rng, 273);
    Bytes out;
    while (out.size() < size)
        out.insert(out.end(), unit.begin(), unit.end());
    out.resize(size);
    return out;
}

Bytes two_symbols(Rng &rng, std::size_t size) {
    Bytes out(size);
    for (auto &c : out)
        c = (rng.next() >> 40) & 1 ? 'b' : 'a';
    return out;
}

// Runs of one byte with lengths spread over 1 to 300, split by another byte: matches that stop
// just short of the longest length at every position of a run.
Bytes run_lengths(Rng &rng, std::size_t size) {
    Bytes out;
    while (out.size() < size) {
        out.insert(out.end(), 1 + rng.below(300), 'a');
        out.push_back('b');
    }
    out.resize(size);
    return out;
}

// Sparse tables: zeros with a lone non-zero byte every few dozen to few hundred positions, so that
// nearly every position has thousands of zero-run candidates of different lengths.
Bytes mostly_zero(Rng &rng, std::size_t size) {
    Bytes out(size, 0);
    for (std::size_t at = rng.below(64); at < size; at += 16 + rng.zipf(400))
        out[at] = static_cast<std::uint8_t>(1 + rng.below(255));
    return out;
}

// Long runs of one value (a few hundred to tens of thousands of bytes), the value changing
// between runs: fills, cleared buffers, flat colour.
Bytes long_runs(Rng &rng, std::size_t size) {
    Bytes out;
    while (out.size() < size)
        out.insert(out.end(), 300 + rng.zipf(40000),
                   static_cast<std::uint8_t>(rng.below(4) ? 0 : rng.next()));
    out.resize(size);
    return out;
}

// Short units (2 to 24 bytes) repeated a few to a few hundred times, with a changed byte now and
// then: tiled patterns, unrolled tables, dithering.
Bytes short_repeats(Rng &rng, std::size_t size) {
    Bytes out;
    while (out.size() < size) {
        const Bytes unit = random_bytes(rng, 2 + rng.below(23));
        for (std::size_t n = 3 + rng.zipf(300); n > 0 && out.size() < size; n--) {
            out.insert(out.end(), unit.begin(), unit.end());
            if (rng.below(40) == 0)
                out.back() ^= static_cast<std::uint8_t>(1 + rng.below(255));
        }
    }
    out.resize(size);
    return out;
}

// Blocks repeated at distances around the window's length (4093 to 4099 bytes) with a byte
// changed here and there, so the longest matches lie right at the window's edge or just beyond
// it, and their lengths fall around the longest length.
Bytes window_edges(Rng &rng, std::size_t size) {
    Bytes out;
    while (out.size() < size) {
        const std::size_t period = 4093 + rng.below(7);
        Bytes block = text(rng, period);
        for (int copies = 2 + static_cast<int>(rng.below(4)); copies > 0; copies--) {
            for (int k = 0; k < 8; k++)
                block[rng.below(period)] = static_cast<std::uint8_t>(rng.next());
            out.insert(out.end(), block.begin(), block.end());
        }
    }
    out.resize(size);
    return out;
}

bool write(const std::filesystem::path &path, const Bytes &data) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

Bytes concatenate(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

bool write_all(const std::vector<std::pair<std::filesystem::path, Bytes>> &files) {
    for (const auto &[path, data] : files) {
        if (!write(path, data)) {
            std::fprintf(stderr, "krimpa_corpus: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

std::vector<std::pair<std::filesystem::path, Bytes>> best_corpus(const std::filesystem::path &dir) {
    Rng rng{20261216};
    constexpr std::size_t KiB = 1024;
    const std::string ab = "ab", abc = "abcabcabc", lazy = "abcbabbabcba";
    return {
        {dir / "text.txt", text(rng, MiB)},
        {dir / "source.c", source(rng, MiB)},
        {dir / "records.bin", records(rng, MiB)},
        {dir / "samples.raw", samples(rng, 512 * KiB)},
        {dir / "random.bin", random_bytes(rng, 256 * KiB)},
        {dir / "zeros.bin", zero_runs(rng, 256 * KiB)},
        {dir / "edge_empty.bin", Bytes()},
        {dir / "edge_ab.bin", Bytes(ab.begin(), ab.end())},
        {dir / "edge_abc.bin", Bytes(abc.begin(), abc.end())},
        {dir / "edge_lazy.bin", Bytes(lazy.begin(), lazy.end())},
        {dir / "edge_a300.bin", Bytes(300, 'a')},
        {dir / "edge_one_run.bin", one_run(64 * KiB)},
        {dir / "edge_pattern273.bin", pattern_273(rng, 64 * KiB)},
        {dir / "edge_two_symbols.bin", two_symbols(rng, 64 * KiB)},
        {dir / "edge_run_lengths.bin", run_lengths(rng, 64 * KiB)},
    };
}

// One file per class of input for the speed of both modes on every class; the last is the mix
// weighted towards compressible data on which the default mode is timed against the literal
// algorithm.
std::vector<std::pair<std::filesystem::path, Bytes>> class_files(const std::filesystem::path &dir) {
    Rng rng{20261219};
    constexpr std::size_t KiB = 1024;
    std::vector<std::pair<std::filesystem::path, Bytes>> files = {
        {dir / "text.txt", text(rng, MiB)},
        {dir / "source.c", source(rng, MiB)},
        {dir / "records.bin", records(rng, MiB)},
        {dir / "samples.raw", samples(rng, MiB)},
        {dir / "random.bin", random_bytes(rng, MiB)},
        {dir / "long_runs.bin", long_runs(rng, MiB)},
        {dir / "mostly_zero.bin", mostly_zero(rng, 400 * KiB)},
        {dir / "zero_runs.bin", zero_runs(rng, MiB)},
        {dir / "short_repeats.bin", short_repeats(rng, MiB)},
        {dir / "window_edges.bin", window_edges(rng, MiB)},
    };
    Rng mix{20261220};
    files.push_back(
        {dir / "mix_compressible.bin",
         concatenate({text(mix, 6 * MiB), source(mix, 6 * MiB), records(mix, 5 * MiB), samples(mix, 3 * MiB),
                      zero_runs(mix, 2 * MiB), long_runs(mix, MiB), random_bytes(mix, MiB)})});
    return files;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--classes") == 0) {
        std::filesystem::create_directories(argv[2]);
        return write_all(class_files(argv[2])) ? 0 : 1;
    }
    if (argc < 3) {
        std::fputs("krimpa_corpus corpus-dir worst-dir [best-dir [big-file]]\n", stderr);
        return 1;
    }
    const std::filesystem::path corpus = argv[1], worst = argv[2];
    std::filesystem::create_directories(corpus);
    std::filesystem::create_directories(worst);
    Rng rng{20261215};
    const std::vector<std::pair<std::filesystem::path, Bytes>> files = {
        {corpus / "text.txt", text(rng, 3 * MiB)},
        {corpus / "source.c", source(rng, 3 * MiB)},
        {corpus / "records.bin", records(rng, 3 * MiB)},
        {corpus / "samples.raw", samples(rng, 3 * MiB)},
        {corpus / "zeros.bin", zero_runs(rng, 2 * MiB)},
        {corpus / "random.bin", random_bytes(rng, 3 * MiB)},
        {worst / "one_run.bin", one_run(4 * MiB)},
        {worst / "pattern273.bin", pattern_273(rng, 4 * MiB)},
        {worst / "random.bin", random_bytes(rng, 4 * MiB)},
        {worst / "two_symbols.bin", two_symbols(rng, 4 * MiB)},
        {worst / "run_lengths.bin", run_lengths(rng, 4 * MiB)},
    };
    if (!write_all(files))
        return 1;
    if (argc > 3) {
        std::filesystem::create_directories(argv[3]);
        if (!write_all(best_corpus(argv[3])))
            return 1;
    }
    if (argc > 4) {
        Rng big{20261217};
        const Bytes mixed =
            concatenate({text(big, 4 * MiB), source(big, 4 * MiB), records(big, 4 * MiB),
                         samples(big, 4 * MiB), zero_runs(big, 4 * MiB), random_bytes(big, 4 * MiB)});
        if (!write_all({{argv[4], mixed}}))
            return 1;
    }
    return 0;
}
