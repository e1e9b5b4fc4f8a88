// The index of the raw geometry lists: where each group's values lie, how many it really holds,
// and each triangle group's references and triangles. Nothing read from the lists is trusted: every
// offset and count is held against the bytes that are there.
#include "tavo/scene3d/internal.h"

#include <algorithm>

namespace scene3d::detail {

namespace {

constexpr std::uint32_t kTriangleWords = 19; // a triangle without its blocks: 76 bytes

WordView view_of(const RawList &raw) {
    return {raw.data(), raw.size() / 4};
}

// The groups of a framed raw list, table by table: list header (with one count per table), the
// item size tables, then the groups in order. `countWord` is the word of a group header holding its
// value count, `valueWords` the width of one value.
struct ListShape {
    const char *name;
    int tables;
    std::size_t countWord;
    std::uint32_t valueWords;
};

void index_list(const WordView &v, const ListShape &shape, std::vector<GroupSpan> *out[2], FaultLog &faults,
                std::vector<std::pair<std::size_t, std::size_t>> *groupWords = nullptr) {
    std::size_t headerWords = 6 + (shape.tables - 1);
    if (v.words < headerWords)
        return;
    std::uint64_t counts[2] = {v.at(3), shape.tables == 2 ? v.at(4) : 0};
    std::size_t at = headerWords;
    if (counts[0] + counts[1] > v.words - headerWords) {
        faults.add(shape.name, "group count beyond the list's bytes");
        return;
    }
    std::vector<std::uint32_t> sizes;
    for (std::uint64_t i = 0; i < counts[0] + counts[1]; ++i)
        sizes.push_back(v.at(at++));
    std::size_t next = 0;
    for (int table = 0; table < shape.tables; ++table) {
        for (std::uint64_t g = 0; g < counts[table]; ++g, ++next) {
            std::uint32_t bytes = sizes[next];
            GroupSpan span;
            std::size_t words = bytes / 4;
            if (bytes % 4 != 0 || words < shape.countWord + 1 || words > v.words - at) {
                faults.add(shape.name, "group " + std::to_string(g) + " does not fit in the list");
                return;
            }
            std::uint32_t headerBytes = v.at(at + 2);
            std::size_t first = headerBytes / 4;
            if (first < shape.countWord + 1 || first > words)
                first = words; // a group whose header claims more than it has holds no values
            std::uint64_t room = (words - first) / shape.valueWords;
            span.first = at + first;
            span.count =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(v.at(at + shape.countWord), room));
            if (groupWords)
                groupWords->push_back({at, at + words});
            out[table]->push_back(span);
            at += words;
        }
    }
}

void read_reference(const WordView &v, std::size_t &at, std::size_t end, Reference &ref) {
    if (at >= end)
        return;
    std::uint64_t n = v.at(at++);
    if (n > (end - at) / 2) {
        at = end;
        return;
    }
    for (std::uint64_t k = 0; k < n; ++k)
        ref.keys.push_back(v.at(at + k));
    for (std::uint64_t k = 0; k < n; ++k)
        ref.groups.push_back(v.at(at + n + k));
    at += 2 * n;
}

void index_triangles(Geometry &geo, FaultLog &faults) {
    const WordView &v = geo.tri;
    std::vector<GroupSpan> spans, none;
    std::vector<std::pair<std::size_t, std::size_t>> starts;
    std::vector<GroupSpan> *out[2] = {&spans, &none};
    // The "values" of a triangle group are its triangles; their count word is tri_num.
    index_list(v, {"tri_list", 1, 7, kTriangleWords}, out, faults, &starts);
    geo.tri_groups.resize(spans.size());
    for (std::size_t g = 0; g < spans.size(); ++g) {
        TriGroup &tg = geo.tri_groups[g];
        auto [start, end] = starts[g];
        std::size_t headerEnd = spans[g].first;
        tg.frame_num = v.at(start + 6);
        std::size_t at = start + 8;
        for (Reference &ref : tg.refs)
            read_reference(v, at, headerEnd, ref);
        // Triangles step by their own size (76 bytes plus their blocks).
        std::uint32_t declared = v.at(start + 7);
        at = headerEnd;
        tg.tri_words.reserve(std::min<std::size_t>(declared, (end - at) / kTriangleWords));
        for (std::uint32_t i = 0; i < declared; ++i) {
            if (end - at < kTriangleWords) {
                faults.add(node("tri_group", std::uint32_t(g)),
                           "triangle " + std::to_string(i) + " beyond the group's bytes");
                break;
            }
            std::uint32_t size = v.at(at + 2);
            tg.tri_words.push_back(static_cast<std::uint32_t>(at));
            at += std::max<std::size_t>(kTriangleWords, size / 4);
            if (at > end)
                at = end;
        }
        tg.valid = true;
    }
}

} // namespace

Geometry index_geometry(const TavoTables &t, FaultLog &faults) {
    Geometry geo;
    geo.vtx = view_of(t.bufvtx);
    geo.tri = view_of(t.buftri);
    geo.color = view_of(t.bufcolor);
    geo.vector = view_of(t.bufvector);
    geo.st = view_of(t.bufst);
    std::vector<GroupSpan> *vtx[2] = {&geo.vtx_groups, nullptr};
    index_list(geo.vtx, {"vtx_list", 1, 5, 3}, vtx, faults);
    std::vector<GroupSpan> *st[2] = {&geo.st_groups, nullptr};
    index_list(geo.st, {"st_list", 1, 4, 2}, st, faults);
    std::vector<GroupSpan> *colors[2] = {&geo.tri_colors, &geo.vtx_colors};
    index_list(geo.color, {"color_list", 2, 4, 4}, colors, faults);
    std::vector<GroupSpan> *nvs[2] = {&geo.tri_nvs, &geo.vtx_nvs};
    index_list(geo.vector, {"vector_list", 2, 4, 3}, nvs, faults);
    index_triangles(geo, faults);
    return geo;
}

Pick pick_groups(const Reference &ref, const std::vector<GroupSpan> &groups, double frame,
                 std::uint32_t frameNum, const char *what, std::uint32_t triGroup, FaultLog &faults) {
    Pick p;
    std::size_t n = ref.keys.size();
    if (n == 0)
        return p;
    for (std::uint32_t g : ref.groups)
        if (g >= groups.size()) {
            faults.beyond(node("tri_group", triGroup), std::string(what) + " group", g, groups.size(),
                          "groups");
            return p;
        }
    if (frameNum > 1)
        frame = std::fmod(frame, double(frameNum));
    std::size_t i = 0;
    while (i + 1 < n && frame >= ref.keys[i + 1])
        ++i;
    p.a = p.b = &groups[ref.groups[i]];
    if (i + 1 < n && ref.keys[i + 1] > ref.keys[i] && frame > ref.keys[i]) {
        p.b = &groups[ref.groups[i + 1]];
        p.w = static_cast<float>((frame - ref.keys[i]) / double(ref.keys[i + 1] - ref.keys[i]));
    }
    p.count = std::min(p.a->count, p.b->count);
    return p;
}

} // namespace scene3d::detail
