// What an actuator walk's creature callbacks change beyond the dungeon
// image, the timer queue and the random seed (which the actuate timer
// handler keeps itself): the record database, the creatures' instance
// slots and the sound queue. Taken once, before the first change of a
// walk, and put back when the walk fails, so a failed walk leaves no
// creature, slot or sound behind.
#pragma once
#include <cstdint>
#include <vector>

#include "tk2/runtime/tk2_v1_runtime_record.h"

struct Tk2WalkBackup {
    Tk2RecordPoolSet pools{};
    Tk2CaiiSlots caii{};
    std::vector<Tk2CaiiSlot> slots;
    Tk2SoundQueue sound{};
    int32_t taken = 0;
};

// 1 when the backup holds the runtime as it was before the walk's first
// change (taken now or already); 0 when it could not be taken.
int tk2_runtime_walk_backup_take(Tk2WalkBackup *backup, const Tk2Runtime *rt);
// Puts the records, slots and sound queue back when the backup was taken;
// the backup is spent.
void tk2_runtime_walk_backup_restore(Tk2WalkBackup *backup, Tk2Runtime *rt);
// Keeps the runtime as it is and frees the backup.
void tk2_runtime_walk_backup_drop(Tk2WalkBackup *backup);
