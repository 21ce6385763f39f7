// The result directory's invariants, checked from the outside.
#pragma once
#include <gtest/gtest.h>

#include "host/hw.h"
#include "results/memory.h"

// The used entries are a prefix; each starts where the previous one ended,
// entry 0 at 0x10000; ends stay within the memory; packets tile each entry;
// at most one entry is interrupted, and only the last one.
inline void expect_directory_sound() {
    using namespace vx;
    int used = 0;
    while (used < RESULT_ENTRIES && g_results.dir[used].state != RS_FREE) ++used;
    for (int i = used; i < RESULT_ENTRIES; ++i) EXPECT_EQ(g_results.dir[i].state, RS_FREE) << "entry " << i;
    uint32_t expected = RESULT_BASE;
    for (int i = 0; i < used; ++i) {
        const ResultEntry& e = g_results.dir[i];
        EXPECT_LE(e.state, RS_INTERRUPTED) << "entry " << i;
        EXPECT_EQ(e.start, expected) << "entry " << i;
        EXPECT_GE(e.end, e.start) << "entry " << i;
        EXPECT_LE(e.end, uint32_t(g_results.size)) << "entry " << i;
        uint32_t p = e.start;
        while (p < e.end) {
            const uint32_t length = uint16_t(read_word(int32_t(p)));
            if (length < 2 || length > PACKET_WORDS) break;
            p += length;
        }
        EXPECT_EQ(p, e.end) << "packets do not tile entry " << i;
        if (e.state == RS_INTERRUPTED) {
            EXPECT_EQ(i, used - 1) << "an interrupted entry that is not the last";
        }
        expected = e.end;
    }
}
