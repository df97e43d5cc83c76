#include "diag/epd.h"

#include <cstring>

int32_t epd_total = 0;
int32_t epd_solved = 0;

int32_t judge_epd_line(const char* line, const char* san) {
    // An empty text occurs everywhere: no move can never count as found.
    const bool played = san[0] != '\0' && std::strstr(line, san) != nullptr;
    if (std::strstr(line, "bm")) return played ? 1 : 0;
    if (std::strstr(line, "am")) return san[0] != '\0' && !played ? 1 : 0;
    return -1;
}
