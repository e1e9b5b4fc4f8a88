// The name list: the texts that every other list refers to by index.
#include <cstdint>

#include "tavo/lists_items.h"
#include "tavo/lists_text.h"

namespace {

const ListTexts name_texts = {
    "NameList",
    "---- NameList ----\n",
    "%8d\n",
    "size = %8d\n",
    "num  = %8d\n",
    "k ext = %8d\n",
    "u ext = %8d\n",
    "%d %8d bytes\n",
    " name(%d) ",
    "",
    "",
    "",
    "", // the name list prints no warnings
};

// Text length as the file states it; computed without wrapping, so a header size beyond the name
// size asks for more words than any list holds instead of none.
std::uint64_t text_length(const Name_area0 &h) {
    return std::uint64_t(u32(h.name_size - h.name_header_size));
}

bool read_name(TavoReader &rd, u32 size, Name_area &n) {
    rd.record(n.h);
    checktag(rd, n.h.name_tag, NAME_TAG);
    std::uint64_t words = (text_length(n.h) + 3) / 4;
    safe_malloc(rd, 4, size, u32(words), name_texts.name, rd.list());
    ExtBlock text = rd.bytes(u32(4 * words));
    n.node_name.assign(text.begin(), text.end());
    return true;
}

// The text is the stated length, ending early at a zero byte; never more than the words held.
void print_name(DumpOut &out, u32 i, const Name_area &n) {
    line_title(out, " name(", i, ") ");
    out.put("tag=");
    out.hex10(n.h.name_tag);
    out.put(",index = ");
    put_d(out, n.h.this_name_index);
    out.put(",  name = ");
    std::size_t len = std::min<std::uint64_t>(text_length(n.h), n.node_name.size());
    if (len != 0) { // an empty text has no storage at all
        std::string_view text(n.node_name.data(), len);
        out.put(text.substr(0, text.find('\0')));
    }
    out.put('\n');
}

} // namespace

int check_name_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    TavoTables &t = rd.t;
    rd.begin_list(size, name_texts.name);
    ListHead lh =
        read_list_header(rd, name_texts, size, NAME_LIST_TAG, t.namelh.h0, t.namelh.name_num_byte, false);
    bool parsed =
        read_items(rd, t.tavoname, lh.count, [&](u32, Name_area &n) { return read_name(rd, size, n); });
    read_blocks(rd, lh.k_len, lh.u_len, t.namel.k_ext, t.namel.u_ext);
    rd.end_list(t.namel.unread, parsed);

    DumpOut &out = rd.out;
    print_list_head(out, name_texts, lh, t.namelh.name_num_byte, t.namel, rd.rules.older);
    for (u32 i = 0; i < t.tavoname.size(); ++i)
        print_name(out, i, t.tavoname[i]);
    return 0;
}

int read_name_list(TavoReader &rd) {
    return check_name_list(rd, rd.t.fh.name_list_num);
}
