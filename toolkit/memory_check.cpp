#include "platform/settings.h"
#include "toolkit/toolkit.h"

int mem_check(unsigned small_paragraphs, unsigned large_paragraphs) {
    tk_set_error(0);
    long long free_bytes = plat::setting_number("YX_DOS_MEM", 589824);
    if (free_bytes >= static_cast<long long>(large_paragraphs) * 16) return 0;
    if (free_bytes >= static_cast<long long>(small_paragraphs) * 16) return 1;
    return 2;
}
