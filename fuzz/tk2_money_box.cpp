// The money box and hand-record callbacks over a fuzzed title C dungeon:
// the input's first two bytes give the number of 6-byte operations that
// follow, the rest is the dungeon image (seeds: the synthetic edition's
// dungeons). A second parsed copy stands in for the record database, with
// the dungeon's own chain edits as its list operations. Every read must
// stay inside its record; a charge that failed changes nothing, and one
// that succeeded is mirrored into the image.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tk2_v1_dungeon.h"
#include "tk2_v1_dungeon_edits.h"
#include "tk2_v1_hand_records.h"
#include "tk2_v1_moneybox.h"
#include "tk2_v1_runtime_record.h"

namespace {

Tk2Dungeon g_db, g_image;

uint16_t pick_link(const Tk2Dungeon &d, uint8_t a, uint8_t b) {
    if (a == 0xFF) return (uint16_t)(b << 8 | b);  // any value at all
    const int db = a % 16;
    const int n = d.record_count[db] + d.ext_count[db] + 2;  // a little past the end too
    return (uint16_t)((a >> 4 & 3) << 14 | db << 10 | (b % (n < 1024 ? n : 1024)));
}

uint8_t *record(void *, uint16_t link, int *size) {
    return tk2_v1_dungeon_get_thing_record(&g_db, link, nullptr, nullptr, size);
}
int append(void *, uint16_t *head, uint16_t link) {
    Tk2AppendRecordResult r;
    return tk2_v1_wmproject_append_record_to(&g_db, link, head, 0, -1, 0, &r) ? 1 : 0;
}
int cut(void *, uint16_t *head, uint16_t link) {
    Tk2CutRecordResult r;
    return tk2_v1_wmproject_cut_record_from(&g_db, link, head, 0, -1, 0, &r) ? 1 : 0;
}

bool mirrored(uint16_t link) {
    int a = 0, b = 0;
    const uint8_t *x = tk2_v1_dungeon_get_thing_record(&g_db, link, nullptr, nullptr, &a);
    const uint8_t *y = tk2_v1_dungeon_get_thing_record(&g_image, link, nullptr, nullptr, &b);
    return x && y && a == b && std::memcmp(x, y, (size_t)a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const size_t ops = (size_t)(data[0] | data[1] << 8) % 64;
    if (size < 2 + 6 * ops) return 0;
    const uint8_t *op = data + 2;
    const uint8_t *image = op + 6 * ops;
    const size_t image_size = size - 2 - 6 * ops;
    if (tk2_v1_dungeon_load(&g_db, image, image_size) != 0) return 0;
    if (tk2_v1_dungeon_load(&g_image, image, image_size) != 0) {
        tk2_v1_dungeon_free(&g_db);
        return 0;
    }
    static Tk2BootProfile profile;
    static Tk2Runtime rt;
    profile.dungeon = &g_image;
    rt.profile = &profile;
    const Tk2MoneyboxRecordOps record_ops = {nullptr, record, append, cut, nullptr, nullptr};
    Tk2MoneyboxContext ctx{};
    ctx.records = &record_ops;
    ctx.dungeon = &g_image;
    ctx.container = pick_link(g_db, 9, op[0]);
    std::vector<uint8_t> before;
    for (size_t i = 0; i < ops; ++i, op += 6) {
        const uint16_t link = pick_link(g_db, op[1], op[2]);
        ctx.failed = 0;
        before.assign(g_db.image, g_db.image + g_db.size);
        switch (op[0] & 7) {
        case 0:
            tk2_runtime_moneybox_set_charge(&ctx, link, op[3] % 66);
            if (ctx.failed ? std::memcmp(before.data(), g_db.image, g_db.size) != 0
                           : !mirrored(link))
                std::abort();
            break;
        case 1:
            if (tk2_runtime_moneybox_get_charge(&ctx, link) > 63) std::abort();
            break;
        case 2: tk2_runtime_moneybox_append_cb(&ctx, link, ctx.container); break;
        case 3: tk2_runtime_moneybox_cut(&ctx, link, ctx.container); break;
        case 4:
            tk2_runtime_moneybox_get_container_head(&ctx, ctx.container);
            tk2_runtime_moneybox_get_next_item(&ctx, link);
            tk2_runtime_moneybox_get_item_db_type(&ctx, link);
            tk2_runtime_moneybox_get_distinctive_type(&ctx, link);
            break;
        default: {
            uint16_t w = 0;
            const int position = (int)(int8_t)op[3];
            if (tk2_runtime_hand_record_word(&rt, link, position, &w)) {
                int n = 0;
                if (!tk2_v1_dungeon_get_thing_record(&g_image, link, nullptr, nullptr, &n) ||
                    position + 2 > n)
                    std::abort();
            }
            tk2_runtime_hand_next_link(&rt, link, &w);
            break;
        }
        }
        if ((op[0] & 7) >= 2 && (op[0] & 7) <= 3 && !ctx.failed && !mirrored(link)) std::abort();
    }
    tk2_v1_dungeon_free(&g_db);
    tk2_v1_dungeon_free(&g_image);
    return 0;
}
