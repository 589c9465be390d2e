// Title A's chest rules behind the inventory: a container thing is admitted
// for opening by walking its chain of contained things (at most eight are
// shown), and on closing its chain is rebuilt from the eight chest slots in
// the stored thing records and the unpacked thing tables together. Digests of
// what was read let the caller tell a changed chest from the one it opened.
#pragma once
#include <cstdint>

struct Tk1DungeonThings;

enum : int { TK1_CHEST_SLOT_COUNT = 8 };

struct Tk1V1ChestContents {
    uint32_t admitted;  // 1 when the chest may be opened or closed
    uint16_t container;
    uint16_t things[TK1_CHEST_SLOT_COUNT];  // 0xFFFF empty
    uint32_t count;                         // things recorded
    uint32_t container_digest;              // FNV-1a of the container's 8 stored bytes
    uint32_t chain_digest;                  // the contained things' digests, chained
    const char *source;
};

// Both admissions return 1 (also when refused): the admitted flag tells.
int tk1_v1_chest_open_admit_f0333_pc34(const Tk1DungeonThings *things, uint16_t container,
                                       Tk1V1ChestContents *contents);
int tk1_v1_chest_close_admit_f0334_pc34(const Tk1DungeonThings *things, uint16_t container,
                                        const uint16_t slots[TK1_CHEST_SLOT_COUNT],
                                        Tk1V1ChestContents *contents);
// Links the non-empty slot things in slot order and makes the first of them
// the container's first contained thing (0xFFFE when all are empty). 1 when
// admitted and rewritten; 0 with nothing written otherwise.
int tk1_v1_chest_close_commit_f0334_pc34(Tk1DungeonThings *things, uint16_t container,
                                         const uint16_t slots[TK1_CHEST_SLOT_COUNT],
                                         Tk1V1ChestContents *contents);
