// The animation list (placeholder: consumes the list's bytes so that the lists after it are read correctly).
#include "tavo/tavo.h"

int check_anim_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    rd.begin_list(size, "AnimList");
    rd.end_list();
    return 0;
}

int read_anim_list(TavoReader &rd) {
    return check_anim_list(rd, rd.t.fh.anim_list_num);
}
