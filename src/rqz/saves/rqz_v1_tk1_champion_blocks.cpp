/*
 * Turns a TK1 save into party champions in two steps: each 116-byte record becomes a fixed-layout
 * champion block, and that block is checked and then unpacked into a party slot. The file entry
 * point reads the bytes and hands them to the buffer entry point, which does the parsing. Both
 * report through a receipt that is cleared on entry and holds the error code after a failure. The
 * new party is built apart and copied over the caller's as the last step, so a failed import
 * leaves the caller's party as it was.
 */
#include "rqz/saves/rqz_v1_tk1_champion_blocks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_character.h"

namespace {

constexpr size_t kHeader = 24, kRecord = 116;
constexpr uint16_t kStatisticFloor = 30;
// Block offsets; several words lie at odd offsets.
constexpr size_t kVitals = 8, kStatistics = 20, kSkills = 62, kPlacement = 78, kAction = 82, kCarried = 83,
                 kStatus = 87, kFood = 89, kWater = 91, kLoad = 93, kSlots = 95;

}  // namespace

int rqz_v1_champion_block_size() { return RQZ_CHAMPION_BLOCK_SIZE; }

// Returns -1 for a null pointer and 0 otherwise. It judges no content, so a blank name or zero
// maximum health passes here and is caught by the verify step.
int rqz_v1_tk1_record_to_rqz_block(const uint8_t *r, uint8_t *b) {
    if (!r || !b) return -1;
    std::memset(b, 0, RQZ_CHAMPION_BLOCK_SIZE);
    std::memcpy(b, r, 8);
    // Trailing zeros and spaces both become spaces, working back from the eighth byte and stopping
    // at the first other character. A zero in the middle of a name therefore stays.
    for (int i = 7; i >= 0 && (b[i] == ' ' || b[i] == 0); --i) b[i] = ' ';
    std::memcpy(b + kVitals, r + 8, 12);
    for (int k = 0; k < 7; ++k) {
        uint16_t value = kStatisticFloor;
        // Four statistics come from the record and the other three stay at the floor. The k < 4
        // test must come first, because byte 24 onward holds the skills. A source byte of 45 gives
        // the words 30, 45, 45, while 12 gives 30, 30, 30.
        if (k < 4 && r[20 + k] > kStatisticFloor) value = r[20 + k];
        uint8_t *s = b + kStatistics + 6 * k;
        gk_put_le16(s, kStatisticFloor);
        gk_put_le16(s + 2, value);
        gk_put_le16(s + 4, value);
    }
    std::memcpy(b + kSkills, r + 24, 16);
    b[kAction] = 0xFF;
    gk_put_le16(b + kCarried, 0xFFFF);
    gk_put_le16(b + kCarried + 2, 0xFFFF);
    // Health is read as signed, so zero and words from 0x8000 up both mark the champion dead. Such
    // a champion still imports if its maximum health is not zero.
    gk_put_le16(b + kStatus, (int16_t)gk_le16(r + 8) <= 0 ? RQZ_CHAMPION_DEAD : 0);
    gk_put_le16(b + kFood, 1500);
    gk_put_le16(b + kWater, 1500);
    gk_put_le16(b + kLoad, 0);
    for (int i = 0; i < RQZ_CHAMPION_SLOTS; ++i) gk_put_le16(b + kSlots + 2 * i, 0xFFFF);
    return 0;
}

// Gives a separate code for each failed check: -2 for a blank name, -3 for zero maximum health, -4
// when the third word of all seven statistics is zero. Current health is not tested, so the dead
// pass.
int rqz_v1_champion_block_verify(const uint8_t *b) {
    if (!b) return -1;
    bool named = false;
    for (int i = 0; i < 8; ++i) named = named || (b[i] != ' ' && b[i] != 0);
    if (!named) return -2;
    if (gk_le16(b + kVitals + 2) == 0) return -3;
    for (int k = 0; k < 7; ++k)
        if (gk_le16(b + kStatistics + 6 * k + 4) != 0) return 0;
    return -4;
}

int rqz_v1_champion_block_to_party(RqzV1PartyState *party, int slot, const uint8_t *b) {
    if (!party || !b || slot < 0 || slot > 3) return -1;
    RqzV1Champion &c = party->champions[slot];
    // Sixteen bytes are cleared but eight are copied, which leaves a terminating zero even after a
    // name that fills all eight.
    std::memset(c.name, 0, 16);
    // The name keeps the block's trailing spaces, as the original import did.
    std::memcpy(c.name, b, 8);
    int16_t *vitals[6] = {&c.health, &c.max_health, &c.stamina, &c.max_stamina, &c.mana, &c.max_mana};
    // The order of the pointer list must match the word order in the block, current value before
    // maximum.
    for (int i = 0; i < 6; ++i) *vitals[i] = (int16_t)gk_le16(b + kVitals + 2 * i);
    for (int k = 0; k < 7; ++k)
        for (int w = 0; w < 3; ++w) c.statistics[k][w] = (int16_t)gk_le16(b + kStatistics + 6 * k + 2 * w);
    std::memcpy(c.legacy_skill_levels, b + kSkills, 16);
    c.cell = b[kPlacement];
    c.direction = b[kPlacement + 1];
    c.recruit_direction = gk_le16(b + kPlacement + 2);
    c.action_index = b[kAction];
    // The cast turns the block's 0xFFFF into -1 in the signed field.
    c.action_event = (int16_t)gk_le16(b + kCarried);
    c.hide_damage_event = (int16_t)gk_le16(b + kCarried + 2);
    c.status = gk_le16(b + kStatus);
    c.food = gk_le16(b + kFood);
    c.water = gk_le16(b + kWater);
    c.load = gk_le16(b + kLoad);
    c.carried_4060 = -1;
    c.carried_4062 = 2;
    c.reincarnation_divisor = 8;
    c.reincarnation_boosts = 12;
    return 0;
}

int rqz_v1_import_from_tk1_save_buffer(RqzV1PartyState *party, const uint8_t *bytes, size_t length,
                                       RqzV1Tk1ImportReceipt *receipt) {
    RqzV1Tk1ImportReceipt local;
    RqzV1Tk1ImportReceipt &r = receipt ? *receipt : local;
    std::memset(&r, 0, sizeof r);
    // The failed stage replaces the stage reached so far, so the error code and offset are what
    // tell a caller where the import stopped.
    auto fail = [&r](int error, uint32_t offset) {
        r.error = error;
        r.error_offset = offset;
        r.stage = RQZ_TK1_IMPORT_STAGE_FAILED;
        return -1;
    };
    if (!party || !bytes) return fail(RQZ_TK1_IMPORT_ERR_ARGUMENT, 0);
    if (length < RQZ_TK1_IMPORT_MIN_SIZE) return fail(RQZ_TK1_IMPORT_ERR_SHORT, 0);
    r.stage = RQZ_TK1_IMPORT_STAGE_HEADER;
    if (bytes[0] == 0) return fail(RQZ_TK1_IMPORT_ERR_NO_CHAMPIONS, 0);
    // Counts above four are cut to four, the number of party slots: a first byte of 7 still
    // imports four records.
    const int n = bytes[0] < 4 ? bytes[0] : 4;
    r.header_word = gk_le32(bytes + 10);
    auto fresh = std::make_unique<RqzV1PartyState>();
    RqzV1PartyState &p = *fresh;
    rqz_v1_character_init_default(&p);
    p.import_source = 2;
    p.imported = 1;
    p.champion_count = 0;
    r.stage = RQZ_TK1_IMPORT_STAGE_PARTY;
    uint8_t block[RQZ_CHAMPION_BLOCK_SIZE];
    for (int i = 0; i < n; ++i) {
        const size_t at = kHeader + kRecord * (size_t)i;
        // Checked for each record, since the minimum size test does not depend on the count. The
        // fourth record starts at 24 + 3 * 116 = 372 and needs 488 bytes in all.
        if (at + kRecord > length) return fail(RQZ_TK1_IMPORT_ERR_RECORD_PAST_END, (uint32_t)at);
        r.stage = RQZ_TK1_IMPORT_STAGE_CONVERT;
        const uint8_t *record = bytes + at;
        if (rqz_v1_tk1_record_to_rqz_block(record, block) != 0) return fail(RQZ_TK1_IMPORT_ERR_CONVERT, (uint32_t)at);
        // One word of 0xFFFE among these 30 rejects the whole import, and the receipt points at
        // that word: the third word of the second record is at 140 + 40 + 4 = 184. The words are
        // tested but not carried over; the block's slots stay 0xFFFF.
        for (size_t w = 0; w < 30; ++w)
            if (gk_le16(record + 40 + 2 * w) == 0xFFFE)
                return fail(RQZ_TK1_IMPORT_ERR_INVENTORY, (uint32_t)(at + 40 + 2 * w));
        if (rqz_v1_champion_block_verify(block) != 0) return fail(RQZ_TK1_IMPORT_ERR_BLOCK, (uint32_t)at);
        r.stage = RQZ_TK1_IMPORT_STAGE_PLACE;
        if (rqz_v1_champion_block_to_party(&p, i, block) != 0) return fail(RQZ_TK1_IMPORT_ERR_CONVERT, (uint32_t)at);
        ++p.champion_count;
    }
    // The first living champion leads. If all are dead, the leader stays 0.
    p.leader = 0;
    for (int i = 0; i < p.champion_count; ++i)
        if (!(p.champions[i].status & RQZ_CHAMPION_DEAD)) {
            p.leader = i;
            break;
        }
    std::memcpy(party, &p, sizeof p);
    r.stage = RQZ_TK1_IMPORT_STAGE_DONE;
    r.champions_imported = (uint32_t)p.champion_count;
    return p.champion_count;
}

int rqz_v1_import_from_tk1_save_file(RqzV1PartyState *party, const char *path, RqzV1Tk1ImportReceipt *receipt) {
    RqzV1Tk1ImportReceipt local;
    RqzV1Tk1ImportReceipt &r = receipt ? *receipt : local;
    std::memset(&r, 0, sizeof r);
    auto fail = [&r](int error) {
        r.error = error;
        r.stage = RQZ_TK1_IMPORT_STAGE_FAILED;
        return -1;
    };
    if (!party || !path) return fail(RQZ_TK1_IMPORT_ERR_ARGUMENT);
    FILE *f = asset_open_regular_file(path);
    if (!f) return fail(RQZ_TK1_IMPORT_ERR_OPEN);
    // The buffer size caps the read, so bytes of a longer file past the limit are ignored. A read
    // that fails early shows up as a short file.
    std::vector<uint8_t> bytes(RQZ_TK1_IMPORT_READ_LIMIT);
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (n < RQZ_TK1_IMPORT_MIN_SIZE) return fail(RQZ_TK1_IMPORT_ERR_SHORT);
    return rqz_v1_import_from_tk1_save_buffer(party, bytes.data(), n, &r);
}
