// editor_undo_bench SCENE: reads SCENE, makes 100 link edits and 100 record Applies (every tenth a
// rename) as the editor does, each one undo step, then undoes them all. Prints the steps, the
// growth of peak memory from the read scene to the end of the edits, and the median undo time.
#include "tavo/edit/history.h"
#include "tavo/edit/kinds.h"
#include "tavo/edit/links.h"
#include "tavo/edit/names.h"
#include "tavo/tables.h"
#include "tavo/tavo.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Peak resident memory of the process so far, in kB.
long peakKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: editor_undo_bench SCENE\n");
        return 2;
    }
    // The editing routines trace on standard output as the editor's do; the figures go to the
    // original output.
    std::FILE *report = fdopen(dup(1), "w");
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    TavoReadOptions opt;
    opt.out = nullptr;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    if (tavoread(argv[1], opt) != 0) {
        std::fprintf(stderr, "editor_undo_bench: cannot read %s\n", argv[1]);
        return 1;
    }
    // Links the scene holds: object children, to delete one per step.
    std::vector<std::pair<std::string, std::string>> links;
    for (u32 p = 0; p < tavo_tables.obj.size() && links.size() < 100; ++p)
        for (u32 c : tavo_tables.obj[p].obj_child_link)
            if (links.size() < 100)
                links.push_back({"obj_" + std::to_string(p), "obj_" + std::to_string(c)});
    const TavoKind &objKind = kind_of(TavoKindId::obj);
    const TavoField *state = objKind.field("obj_state");
    history::clear();
    const long before = peakKb();

    int steps = 0;
    for (int i = 0; i < 100; ++i) {
        history::begin();
        if (i < int(links.size()))
            tavoDeleteLink(links[i].first.c_str(), links[i].second.c_str());
        steps += history::commit() ? 1 : 0;

        // A dialog Apply: the record's fixed part, and every tenth time its name.
        history::begin();
        std::string reason;
        RecordWords rec = find_record(objKind, u32(i), reason);
        if (rec.words && state) {
            history::touch_words(rec.words, rec.count);
            rec.at(*state) ^= 1;
            if (i % 10 == 0) {
                std::string name = "renamed_" + std::to_string(i);
                u32 &index = rec.at(*objKind.nameField());
                u32 stored = index;
                if (set_node_name(name, stored).empty())
                    index = stored;
            }
        }
        steps += history::commit() ? 1 : 0;
    }
    const long after = peakKb();
    const std::size_t kept = history::kept_bytes();

    std::vector<double> ms;
    using clock = std::chrono::steady_clock;
    for (;;) {
        auto t0 = clock::now();
        if (!history::undo())
            break;
        ms.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    double median = ms.empty() ? 0 : ms[ms.size() / 2];
    std::fprintf(report, "kept by the history: %zu bytes; slowest undo %.3f ms\n", kept,
                 ms.empty() ? 0 : ms.back());
    std::fprintf(report, "undo: %d steps, +%.1f MB peak, median %.3f ms per undo\n", steps,
                 double(after - before) / 1024.0, median);
    std::fclose(report);
    return 0;
}
