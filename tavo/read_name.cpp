// The name list (placeholder: consumes the list's bytes so that the lists after it are read correctly).
#include "tavo/tavo.h"

int check_name_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    rd.begin_list(size, "NameList");
    rd.end_list();
    return 0;
}

int read_name_list(TavoReader &rd) {
    return check_name_list(rd, rd.t.fh.name_list_num);
}
