/*
 * Holds the object names and gives bounds-checked access to the object, weapon, armour, creature
 * and door tables in one world record. The record has to be initialised before names are loaded,
 * because loading frees whatever name pointers it already holds. The names are heap copies owned
 * by the record until the next successful load or the cleanup. A separate check decides whether a
 * graphics surface with a given id is usable.
 */
#include "tk1/rules/tk1_object_world.h"

#include <cstdlib>
#include <cstring>

namespace {

// A last_byte of -1 means there is nothing to append; any value from 0 up is added after the n
// copied bytes. The caller owns the result and releases it with free.
char *copy_name(const uint8_t *bytes, int64_t n, int last_byte) {
    const size_t length = static_cast<size_t>(n) + (last_byte >= 0 ? 1 : 0);
    char *name = static_cast<char *>(std::malloc(length + 1));
    if (!name) return nullptr;
    if (n > 0) std::memcpy(name, bytes, static_cast<size_t>(n));
    if (last_byte >= 0) name[n] = static_cast<char>(last_byte);
    name[length] = 0;
    return name;
}

void free_names(char **names, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        std::free(names[i]);
        names[i] = nullptr;
    }
}

// The row count is deduced from the table's own type, so the bounds check follows any change to
// the table's size.
template <int Rows, int Bytes>
const uint8_t *row_of(const uint8_t (&table)[Rows][Bytes], int32_t index) {
    return index >= 0 && index < Rows ? table[index] : nullptr;
}

}  // namespace

void TK1_V1_ObjectWorld_InitPc34Compat(Tk1V1ObjectWorld *world) {
    if (world) std::memset(world, 0, sizeof *world);
}

int TK1_V1_ObjectWorld_LoadObjectNamesPc34Compat(Tk1V1ObjectWorld *world, const uint8_t *text,
                                                 int64_t length) {
    if (!world || !text || length <= 0) return 0;
    int64_t zeros = 0;
    for (int64_t i = 0; i < length; ++i) zeros += text[i] == 0 ? 1 : 0;
    // Two encodings are accepted. Enough zero bytes for all names means zero-terminated text;
    // otherwise the last character of each name carries bit 7, so the bytes 0x41 0xD8 decode to
    // "AX".
    const bool zero_terminated = zeros >= TK1_OBJECT_NAME_COUNT;

    char *names[TK1_OBJECT_NAME_COUNT] = {};
    int64_t pos = 0;
    for (int32_t k = 0; k < TK1_OBJECT_NAME_COUNT; ++k) {
        int64_t end = pos;
        if (zero_terminated) {
            while (end < length && text[end] != 0) ++end;
        } else {
            while (end < length && (text[end] & 0x80) == 0) ++end;
        }
        // Every name, the last one included, needs its end mark inside the text. On failure only
        // the k names built so far are released.
        if (end >= length) {
            free_names(names, k);
            return 0;
        }
        char *name = nullptr;
        if (zero_terminated) {
            int64_t n = end - pos;
            // The title marks some names with a trailing 0x01 that is not shown.
            if (n > 0 && text[end - 1] == 0x01) --n;
            name = copy_name(text + pos, n, -1);
        } else {
            name = copy_name(text + pos, end - pos, text[end] & 0x7F);
        }
        if (!name) {
            free_names(names, k);
            return 0;
        }
        names[k] = name;
        pos = end + 1;
    }
    // The old names go only once the whole new set exists, so a failed load leaves the world as it
    // was. The copy hands ownership of the new strings to the world.
    free_names(world->object_names, TK1_OBJECT_NAME_COUNT);
    std::memcpy(world->object_names, names, sizeof names);
    world->names_loaded = 1;
    return 1;
}

const char *TK1_V1_ObjectWorld_GetObjectNamePc34Compat(const Tk1V1ObjectWorld *world,
                                                       int32_t index) {
    if (!world || index < 0 || index >= TK1_OBJECT_NAME_COUNT) return nullptr;
    // The pointer is borrowed and becomes invalid at the next successful load or cleanup. Before a
    // load, an initialised world gives null here.
    return world->object_names[index];
}

const uint8_t *TK1_V1_ObjectWorld_GetObjectInfoPc34Compat(const Tk1V1ObjectWorld *world,
                                                          int32_t index) {
    return world ? row_of(world->object_info, index) : nullptr;
}
const uint8_t *TK1_V1_ObjectWorld_GetWeaponPc34Compat(const Tk1V1ObjectWorld *world,
                                                      int32_t index) {
    return world ? row_of(world->weapons, index) : nullptr;
}
const uint8_t *TK1_V1_ObjectWorld_GetArmourPc34Compat(const Tk1V1ObjectWorld *world,
                                                      int32_t index) {
    return world ? row_of(world->armour, index) : nullptr;
}
const uint8_t *TK1_V1_ObjectWorld_GetCreaturePc34Compat(const Tk1V1ObjectWorld *world,
                                                        int32_t index) {
    return world ? row_of(world->creatures, index) : nullptr;
}
const uint8_t *TK1_V1_ObjectWorld_GetDoorPc34Compat(const Tk1V1ObjectWorld *world, int32_t index) {
    return world ? row_of(world->doors, index) : nullptr;
}

void TK1_V1_ObjectWorld_CleanupPc34Compat(Tk1V1ObjectWorld *world) {
    if (!world) return;
    // Pointers are reset to null as they are freed, so a second cleanup or a later load works. The
    // other tables are left untouched.
    free_names(world->object_names, TK1_OBJECT_NAME_COUNT);
    world->names_loaded = 0;
}

int TK1_V1_ObjectWorld_AdmitPc34GraphicsSurfacePc34Compat(const Tk1V1GraphicsSurface *surfaces,
                                                          int32_t count, int32_t id) {
    if (!surfaces || count <= 0 || id <= 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        const Tk1V1GraphicsSurface &s = surfaces[i];
        // An unusable entry is skipped instead of ending the search, so a later entry with the
        // same id can still qualify. Sizes are known to be positive before the unsigned
        // multiplication; 320 by 200 needs 64000 bytes.
        if (s.id != id || !s.present || !s.pixels || s.width <= 0 || s.height <= 0) continue;
        const uint64_t needed = static_cast<uint64_t>(s.width) * static_cast<uint64_t>(s.height);
        if (s.pixel_bytes >= needed) return 1;
    }
    return 0;
}
