// The texture image list check (placeholder: read_teximg_list has already consumed the list's bytes).
#include "tavo/tavo.h"

int check_teximg_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    rd.begin_list(size, "TexImgList");
    rd.end_list();
    return 0;
}
