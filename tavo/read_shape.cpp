// The shape list (placeholder: consumes the list's bytes so that the lists after it are read correctly).
#include "tavo/tavo.h"

int check_shape_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    rd.begin_list(size, "ShapeList");
    rd.end_list();
    return 0;
}

int read_shape_list(TavoReader &rd) {
    return check_shape_list(rd, rd.t.fh.shape_list_num);
}
