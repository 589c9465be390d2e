/*
 * Clears a game record and ties it to a host pointer, then gives null-checked access to its
 * outdoor flag and global variables; the dungeon and shop calls take no record and return -1.
 */
#include "tk2/data/tk2_v1_game_record.h"

#include <cstring>

Tk2GameRecord *tk2_v1_init(Tk2GameRecord *r, void *host) {
    if (!r) return nullptr;
    std::memset(r, 0, sizeof *r);
    r->host = host;
    return r;
}

int tk2_v1_load_dungeon(void) { return -1; }

int tk2_v1_enter_shop(void) { return -1; }

int tk2_v1_is_outdoor(const Tk2GameRecord *r) { return r ? r->outdoor : 0; }

uint32_t tk2_v1_game_get_glob_var(const Tk2GameRecord *r, int v) {
    return r ? tk2_v1_get_glob_var(&r->globals, (int16_t)v) : 0;
}

int16_t tk2_v1_game_update_glob_var(Tk2GameRecord *r, int v, int operation, int value) {
    if (!r) return 0;
    return tk2_v1_update_glob_var_direct(&r->globals, (int16_t)v, (int16_t)operation, (int16_t)value);
}
