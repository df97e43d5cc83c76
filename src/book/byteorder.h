// 32-bit fields of the book and learning files, stored little-endian
// whatever the machine, so that the files can be carried between machines.
#pragma once

#include <cstdint>

inline void put_le32(void* out, uint32_t v) {
    unsigned char* b = static_cast<unsigned char*>(out);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline uint32_t get_le32(const void* in) {
    const unsigned char* b = static_cast<const unsigned char*>(in);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}
