// The object list (placeholder: consumes the list's bytes so that the lists after it are read correctly).
#include "tavo/tavo.h"

int check_obj_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    rd.begin_list(size, "ObjList");
    rd.end_list();
    return 0;
}

int read_obj_list(TavoReader &rd) {
    return check_obj_list(rd, rd.t.fh.obj_list_num);
}
