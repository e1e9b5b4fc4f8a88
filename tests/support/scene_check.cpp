// The walk itself is the editing model's (tavo/edit/size_check.h), which asserts it after every link
// edit; the tests ask it in the builder's terms.
#include "tests/support/scene_check.h"

#include "tavo/edit/size_check.h"

namespace sb {

static_assert(kListKinds == tavo_list_count, "ListKind and TavoList both name the lists in file order");

std::vector<uint32_t> itemOffsets(const Bytes &file, ListKind kind) {
    return list_item_offsets(file, static_cast<TavoList>(kind));
}

std::string firstInconsistency(const Bytes &file) {
    return first_size_problem(file);
}

} // namespace sb
