// Times the two matchers inside the encoder.
//   krimpa_bench match BYTES RUNS FILE...  both matchers on a BYTES-long slice from the middle of
//                                          each file: identical output required, speed ratio
//   krimpa_bench fast RUNS FILE...         the fast matcher on whole files, nanoseconds per byte
//   krimpa_bench best RUNS FILE...         -best against the default: sizes, -best speed; every
//                                          -best output must decode and never be larger
//   krimpa_bench classes RUNS FILE...      both modes on each file: MB/s, sizes, outputs checked
//   krimpa_bench literal IN OUT            the whole program with the literal search instead of
//                                          the fast matcher, to time side by side with krimpa
// Times are medians of RUNS runs, in processor time.
#include "krimpa/container.h"
#include "krimpa/decoder.h"
#include "krimpa/encoder.h"
#include "krimpa/optimal_parse.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes load(const char *path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Processor time, not wall time: the machines this runs on are shared, and the wall clock then
// mostly measures the neighbours.
double cpu_seconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

template <class F> double median_seconds(int runs, F &&work) {
    std::vector<double> t;
    for (int i = 0; i < runs; i++) {
        const double start = cpu_seconds();
        work();
        t.push_back(cpu_seconds() - start);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

const char *base_name(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int compare_matchers(std::size_t slice, int runs, int count, char **files) {
    double ref_total = 0, fast_total = 0;
    std::size_t bytes_total = 0;
    bool identical = true;
    std::printf("%-18s %10s %14s %14s %9s\n", "file", "bytes", "reference ns/B", "fast ns/B", "speedup");
    for (int i = 0; i < count; i++) {
        const Bytes whole = load(files[i]);
        const std::size_t n = std::min(slice, whole.size());
        const Bytes in(whole.begin() + static_cast<std::ptrdiff_t>((whole.size() - n) / 2),
                       whole.begin() + static_cast<std::ptrdiff_t>((whole.size() - n) / 2 + n));
        Bytes ref_out, fast_out;
        const double ref = median_seconds(runs, [&] {
            ref_out = krimpa::serialize(krimpa::compress_buffer_reference(in.data(), in.size()));
        });
        const double fast = median_seconds(
            runs, [&] { fast_out = krimpa::serialize(krimpa::compress_buffer(in.data(), in.size())); });
        const bool same = ref_out == fast_out;
        identical = identical && same;
        std::printf("%-18s %10zu %14.1f %14.2f %8.0fx%s\n", base_name(files[i]), n, ref * 1e9 / double(n),
                    fast * 1e9 / double(n), ref / fast, same ? "" : "  OUTPUT DIFFERS");
        ref_total += ref;
        fast_total += fast;
        bytes_total += n;
    }
    std::printf("matcher: %zu bytes, reference %.1f ns/B, fast %.2f ns/B, output %s\n", bytes_total,
                ref_total * 1e9 / double(bytes_total), fast_total * 1e9 / double(bytes_total),
                identical ? "identical" : "DIFFERENT");
    std::printf("fast matcher speed over reference: %.0fx (bar: at least 30x)\n", ref_total / fast_total);
    return identical ? 0 : 1;
}

int time_fast(int runs, int count, char **files) {
    std::printf("%-18s %10s %10s %8s\n", "file", "bytes", "ns/B", "ratio");
    for (int i = 0; i < count; i++) {
        const Bytes in = load(files[i]);
        std::size_t packed = 0;
        const double t = median_seconds(
            runs, [&] { packed = krimpa::compress_buffer(in.data(), in.size()).container_size(); });
        std::printf("%-18s %10zu %10.2f %8.3f\n", base_name(files[i]), in.size(), t * 1e9 / double(in.size()),
                    double(packed) / double(in.size()));
    }
    return 0;
}

int compare_best(int runs, int count, char **files) {
    std::size_t in_total = 0, plain_total = 0, best_total = 0;
    double best_seconds = 0;
    bool sound = true;
    std::printf("%-22s %10s %10s %10s %8s %8s\n", "file", "bytes", "default", "-best", "smaller", "MB/s");
    for (int i = 0; i < count; i++) {
        const Bytes in = load(files[i]);
        const std::size_t plain = krimpa::compress_buffer(in.data(), in.size()).container_size();
        Bytes best;
        const double t = median_seconds(
            runs, [&] { best = krimpa::serialize(krimpa::compress_buffer_best(in.data(), in.size())); });
        Bytes back;
        std::string problem;
        const bool ok = krimpa::decode_container(best.data(), best.size(), back, problem) && back == in &&
                        best.size() <= plain;
        sound = sound && ok;
        std::printf("%-22s %10zu %10zu %10zu %7.2f%% %8.2f%s\n", base_name(files[i]), in.size(), plain,
                    best.size(), 100.0 * (1.0 - double(best.size()) / double(plain)),
                    double(in.size()) / 1e6 / t, ok ? "" : "  WRONG OUTPUT");
        in_total += in.size();
        plain_total += plain;
        best_total += best.size();
        best_seconds += t;
    }
    std::printf("-best: %zu bytes in, default %zu bytes, -best %zu bytes, output %s\n", in_total, plain_total,
                best_total, sound ? "decodes and is never larger" : "WRONG");
    std::printf("-best smaller than the default: %.2f%% (bar: at least 1%%)\n",
                100.0 * (1.0 - double(best_total) / double(plain_total)));
    std::printf("-best speed: %.2f MB/s (bar: at least 1 MB/s)\n", double(in_total) / 1e6 / best_seconds);
    return sound ? 0 : 1;
}

// Both modes on each file on its own: MB/s of the default and of -best (medians of RUNS), their
// output sizes, every output decoded. Prints "worst: default D MB/s (FILE), -best B MB/s (FILE)"
// over the files of 64 KB or more last.
int time_classes(int runs, int count, char **files) {
    double worst_default = 1e300, worst_best = 1e300;
    std::string worst_default_name, worst_best_name;
    bool sound = true;
    std::printf("%-22s %10s %8s %12s %10s %10s\n", "class", "bytes", "ratio", "default MB/s", "-best MB/s",
                "-best size");
    for (int i = 0; i < count; i++) {
        const Bytes in = load(files[i]);
        Bytes plain, best;
        const double tp = median_seconds(
            runs, [&] { plain = krimpa::serialize(krimpa::compress_buffer(in.data(), in.size())); });
        const double tb = median_seconds(
            runs, [&] { best = krimpa::serialize(krimpa::compress_buffer_best(in.data(), in.size())); });
        Bytes back1, back2;
        std::string problem;
        const bool ok = krimpa::decode_container(plain.data(), plain.size(), back1, problem) && back1 == in &&
                        krimpa::decode_container(best.data(), best.size(), back2, problem) && back2 == in &&
                        best.size() <= plain.size();
        sound = sound && ok;
        const double mp = double(in.size()) / 1e6 / tp, mb = double(in.size()) / 1e6 / tb;
        std::printf("%-22s %10zu %8.3f %12.1f %10.2f %10zu%s\n", base_name(files[i]), in.size(),
                    double(plain.size()) / double(in.size()), mp, mb, best.size(),
                    ok ? "" : "  WRONG OUTPUT");
        if (in.size() < 64 * 1024)
            continue;
        if (mp < worst_default) {
            worst_default = mp;
            worst_default_name = base_name(files[i]);
        }
        if (mb < worst_best) {
            worst_best = mb;
            worst_best_name = base_name(files[i]);
        }
    }
    std::printf("worst: default %.1f MB/s (%s), -best %.2f MB/s (%s)\n", worst_default,
                worst_default_name.c_str(), worst_best, worst_best_name.c_str());
    return sound ? 0 : 1;
}

int literal_program(const char *in_path, const char *out_path) {
    const Bytes in = load(in_path);
    const Bytes out = krimpa::serialize(krimpa::compress_buffer_reference(in.data(), in.size()));
    FILE *f = std::fopen(out_path, "wb");
    if (!f)
        return 1;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "match" && argc > 4)
        return compare_matchers(std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]), argc - 4, argv + 4);
    if (mode == "fast" && argc > 3)
        return time_fast(std::atoi(argv[2]), argc - 3, argv + 3);
    if (mode == "best" && argc > 3)
        return compare_best(std::atoi(argv[2]), argc - 3, argv + 3);
    if (mode == "classes" && argc > 3)
        return time_classes(std::atoi(argv[2]), argc - 3, argv + 3);
    if (mode == "literal" && argc == 4)
        return literal_program(argv[2], argv[3]);
    std::fputs("krimpa_bench match BYTES RUNS FILE... | krimpa_bench fast RUNS FILE... |\n"
               "krimpa_bench best RUNS FILE... | krimpa_bench literal IN OUT\n",
               stderr);
    return 1;
}
