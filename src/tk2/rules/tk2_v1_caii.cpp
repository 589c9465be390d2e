/*
 * Holds two constant tables with a bounds-checked reader, three replaceable callback pointers, and
 * a heap array of slots. The callbacks are shared by the whole process, while the slot array
 * belongs to the Tk2CaiiSlots passed in. Slots must be initialised before lookup and freed
 * afterwards.
 */
#include "tk2/rules/tk2_v1_caii.h"

#include <cstdlib>
#include <cstring>

// Bytes 2-3 of each row are not read by any routine and are kept zero.
const uint8_t tk2_v1_table1d607e[TK2_CREATURE_CLASSES][4] = {
    {0, 0},    {0, 64},   {32, 0},  {128, 1}, {232, 0}, {32, 0},   {32, 64}, {140, 0},
    {132, 32}, {140, 0},  {140, 0}, {164, 0}, {132, 0}, {1, 0},    {0, 0},   {0, 1},
    {0, 0},    {2, 0},    {232, 0}, {0, 0},   {128, 0}, {0, 0},    {232, 0}, {0, 64},
    {0, 64},   {160, 0},  {32, 0},  {2, 0},   {32, 1},  {0, 17},   {1, 64},  {96, 0},
    {1, 0},    {27, 138}, {1, 66},  {2, 66},  {0, 66},  {128, 64}, {128, 0}, {232, 0},
    {10, 4},   {132, 0},  {0, 0},   {0, 64},  {32, 0},  {32, 0},   {128, 64}};

const uint8_t tk2_v1_table1d613a[TK2_CREATURE_COMMANDS] = {
    8,  20, 20, 20, 20, 20, 16, 16, 17, 20, 17, 8,  8,  8,  18, 18, 8,  16, 8,  16, 16, 16,
    16, 8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  17, 18, 18, 8,  8,  8,
    8,  8,  8,  8,  8,  8,  16, 16, 16, 20, 20, 20, 20, 20, 20, 16, 16, 8,  8,  8,  8,  8,
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  16, 0,  0,  0,  0};

namespace {
// All three pointers start null and stay so until a setter runs, so code that fetches one must be
// ready for null.
Tk2AiFlagsFn g_ai_spec_flags_fn;
Tk2AiBaseHpFn g_ai_base_hp_fn;
Tk2GdatWord1Fn g_gdat_word1_fn;
}  // namespace

// A class outside the table gives -1, which no row can hold because the bytes are unsigned.
int tk2_v1_caii_table1d607e_uc0(int c) {
    return c < 0 || c >= TK2_CREATURE_CLASSES ? -1 : tk2_v1_table1d607e[c][0];
}

// Each setter returns the pointer just stored, not the previous one; fetch the old one first if it
// must be restored.
Tk2AiFlagsFn tk2_v1_caii_set_ai_spec_flags_fn(Tk2AiFlagsFn fn) { return g_ai_spec_flags_fn = fn; }
Tk2AiFlagsFn tk2_v1_caii_get_ai_spec_flags_fn(void) { return g_ai_spec_flags_fn; }
Tk2AiBaseHpFn tk2_v1_caii_set_ai_base_hp_fn(Tk2AiBaseHpFn fn) { return g_ai_base_hp_fn = fn; }
Tk2AiBaseHpFn tk2_v1_caii_get_ai_base_hp_fn(void) { return g_ai_base_hp_fn; }
Tk2GdatWord1Fn tk2_v1_caii_set_gdat_word1_fn(Tk2GdatWord1Fn fn) { return g_gdat_word1_fn = fn; }
Tk2GdatWord1Fn tk2_v1_caii_get_gdat_word1_fn(void) { return g_gdat_word1_fn; }

// The struct is cleared without freeing what it held, so free a live array before initialising it
// again.
Tk2CaiiSlot *tk2_v1_caii_array_init(Tk2CaiiSlots *s, int count) {
    if (!s) return nullptr;
    std::memset(s, 0, sizeof *s);
    if (count <= 0) return nullptr;
    auto *slots = static_cast<Tk2CaiiSlot *>(std::calloc((size_t)count, sizeof(Tk2CaiiSlot)));
    if (!slots) return nullptr;
    // calloc leaves record at 0, so 0xFFFF has to be written explicitly.
    for (int i = 0; i < count; ++i) slots[i].record = 0xFFFF;
    s->slots = slots;
    s->capacity = count;
    s->valid = 1;
    return slots;
}

// Clearing the fields makes a second call harmless.
void tk2_v1_caii_array_free(Tk2CaiiSlots *s) {
    if (!s) return;
    std::free(s->slots);
    s->slots = nullptr;
    s->capacity = 0;
    s->in_use = 0;
    s->valid = 0;
}

Tk2CaiiSlot *tk2_v1_caii_slot(Tk2CaiiSlots *s, int index) {
    if (!s || !s->valid || !s->slots || index < 0 || index >= s->capacity) return nullptr;
    return &s->slots[index];
}
