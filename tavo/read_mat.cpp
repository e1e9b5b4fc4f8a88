// The material list (placeholder: consumes the list's bytes so that the lists after it are read correctly).
#include "tavo/tavo.h"

int check_mat_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    rd.begin_list(size, "MatList");
    rd.end_list();
    return 0;
}

int read_mat_list(TavoReader &rd) {
    return check_mat_list(rd, rd.t.fh.mat_list_num);
}
