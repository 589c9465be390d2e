/*
 * Keeps a party of up to four champions: fills them from the Track 02 roster, looks them up,
 * totals them and turns them into fixed little-endian bytes and back. Both disc languages are
 * first converted to one roster record, and a single routine turns such a record into champion
 * fields. Starting a hero needs an empty party, while a refresh works on the champions already
 * there and matches them by name. Lookups treat a record as live only below the champion count, so
 * that count decides what callers can reach.
 */
#include "veskar/party/veskar_v1_champions.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

// Zeroing alone does not make an empty champion: the slot marks have to be 0xFF, the value that an
// inventory reset also gives them.
VeskarV1Champion blank_champion() {
    VeskarV1Champion c{};
    std::memset(c.slot_marks, 0xFF, sizeof c.slot_marks);
    return c;
}

// A live champion: one of the four records and below the count, whatever
// the count says beyond four.
bool live_index(const VeskarV1Party *p, int index) {
    // With a count of 2, index 2 is refused; with a count of 6, index 3 is the last one accepted.
    return p && index >= 0 && index < VESKAR_PARTY_CHAMPIONS && index < p->champion_count;
}

// Reads the disc's roster of the wanted language into the common shape.
// Which MD5 texts qualify is the identity table's business, by variant.
bool read_roster(bool us, const uint8_t *track02, uint64_t length, const char *md5,
                 VeskarV1RosterRecord out[VESKAR_ROSTER_HEROES], const VeskarV1Track02Proof *proof = nullptr) {
    if (!track02 || !md5) return false;
    const int variant = veskar_v1_track02_variant_for_md5(md5);
    if (us) {
        // The US layout is accepted for variants 2, 3 and 5 alone. Entries are read into a local
        // array first, so out is written only after the whole roster was read.
        if (variant != 2 && variant != 3 && variant != 5) return false;
        VeskarV1UsRosterEntry e[VESKAR_ROSTER_HEROES];
        if (veskar_v1_track02_us_roster_read_proven(track02, length, md5, proof, e) != 1) return false;
        for (int i = 0; i < VESKAR_ROSTER_HEROES; ++i) out[i] = veskar_v1_roster_record_from_us(e[i]);
        return true;
    }
    // Variant 4 covers more than one MD5, so it needs the extra 4a test before it may be read as
    // JP; variant 1 needs none.
    if (variant != 1 && !(variant == 4 && veskar_v1_track02_md5_is_variant_4a(md5))) return false;
    VeskarV1JpRosterEntry e[VESKAR_ROSTER_HEROES];
    if (veskar_v1_track02_jp_roster_read_proven(track02, length, md5, proof, e) != 1) return false;
    for (int i = 0; i < VESKAR_ROSTER_HEROES; ++i) out[i] = veskar_v1_roster_record_from_jp(e[i]);
    return true;
}

int refresh(VeskarV1Party *party, bool us, const uint8_t *track02, uint64_t length, const char *md5,
            const VeskarV1Track02Proof *proof = nullptr) {
    if (!party) return 0;
    VeskarV1RosterRecord roster[VESKAR_ROSTER_HEROES];
    // The roster is read before the count is looked at, so even an empty party gets 0 for data
    // that does not qualify and 1 for data that does.
    if (!read_roster(us, track02, length, md5, roster, proof)) return 0;
    // Also keeps the loops below inside the four-element array of choices.
    if (party->champion_count >= 5) return 0;
    if (party->champion_count <= 0) return 1;
    int chosen[VESKAR_PARTY_CHAMPIONS] = {};
    for (int i = 0; i < party->champion_count; ++i) {
        const char *name = party->champions[i].name;
        // A champion without a name takes the record of its own position, so an unnamed one in
        // slot 2 gets roster record 2.
        if (!name[0]) {
            chosen[i] = i;
            continue;
        }
        chosen[i] = -1;
        for (int k = 0; k < VESKAR_ROSTER_HEROES && chosen[i] < 0; ++k) {
            if (std::strncmp(roster[k].name, name, sizeof party->champions[i].name) == 0) chosen[i] = k;
        }
        // Every name is checked before any champion changes.
        if (chosen[i] < 0) return 0;
    }
    // Only vitals, attributes, skills, name, tag and the alive flag are renewed; inventory and
    // loads stay. A record that is not present leaves its champion as it was.
    for (int i = 0; i < party->champion_count; ++i) apply_jp_record_to_champion(&party->champions[i], &roster[chosen[i]]);
    return 1;
}

// One body serves both languages as long as the entry types share these field names. Their
// attribute and skill arrays must be at least as large as the record's, since the record's sizes
// drive the copies.
template <typename Entry>
VeskarV1RosterRecord record_from(const Entry &e) {
    VeskarV1RosterRecord r{};
    r.present = e.valid ? 1 : 0;
    // Copies the smaller of the two name sizes. The last byte is then forced to NUL, because a
    // name that fills the field would otherwise have no end.
    std::memcpy(r.name, e.name, sizeof e.name < sizeof r.name ? sizeof e.name : sizeof r.name);
    r.name[sizeof r.name - 1] = '\0';
    r.hit_points = e.hit_points;
    r.stamina = e.stamina;
    r.mana = e.mana;
    std::memcpy(r.attributes, e.attributes, sizeof r.attributes);
    std::memcpy(r.skills, e.skills, sizeof r.skills);
    return r;
}

}  // namespace

VeskarV1RosterRecord veskar_v1_roster_record_from_jp(const VeskarV1JpRosterEntry &entry) { return record_from(entry); }
VeskarV1RosterRecord veskar_v1_roster_record_from_us(const VeskarV1UsRosterEntry &entry) { return record_from(entry); }

void veskar_v1_party_init(VeskarV1Party *party, int) {
    if (!party) return;
    *party = VeskarV1Party{};
    // Assigning an empty party leaves the slot marks at zero, so each champion is blanked again
    // with the 0xFF marks.
    for (VeskarV1Champion &c : party->champions) c = blank_champion();
}

// Serves records of either language. It sets the champion alive with current values equal to the
// maxima, and does nothing for an absent record.
void apply_jp_record_to_champion(VeskarV1Champion *c, const VeskarV1RosterRecord *e) {
    if (!c || !e || !e->present) return;
    if (e->name[0]) {
        // The field is cleared first and at most its size less one is copied, so the name stays
        // terminated and no letters of a longer old name remain.
        std::memset(c->name, 0, sizeof c->name);
        std::memcpy(c->name, e->name, strnlen(e->name, sizeof c->name - 1));
    }
    c->tag = 0xFF;
    c->alive = 1;
    // The roster's 16-bit values land in signed fields as the original
    // stores them: 0xABCD reads back negative.
    c->hp = c->hp_max = static_cast<int16_t>(e->hit_points);
    c->stamina = c->stamina_max = static_cast<int16_t>(e->stamina);
    c->mana = c->mana_max = static_cast<int16_t>(e->mana);
    for (int i = 0; i < 7; ++i) c->attributes[i] = e->attributes[i];
    // The 16 skills form four groups of four, and a group's level is its best skill: 1, 3, 0, 2
    // gives 3.
    for (int g = 0; g < 4; ++g) {
        uint8_t best = e->skills[4 * g];
        for (int k = 1; k < 4; ++k) {
            if (e->skills[4 * g + k] > best) best = e->skills[4 * g + k];
        }
        c->skill_levels[g] = best;
    }
    int best_group = 0;
    for (int g = 1; g < 4; ++g) {
        // The strict comparison lets the lower group win a tie: levels 2, 5, 5, 1 give class 1.
        if (c->skill_levels[g] > c->skill_levels[best_group]) best_group = g;
    }
    c->skill_class = best_group;
}

int veskar_v1_party_init_veskar_from_track02(VeskarV1Party *party, const uint8_t *track02, uint64_t length,
                                             const char *md5_text) {
    return veskar_v1_party_init_veskar_from_track02_proven(party, track02, length, md5_text, nullptr);
}

int veskar_v1_party_init_veskar_from_track02_proven(VeskarV1Party *party, const uint8_t *track02, uint64_t length,
                                                    const char *md5_text, const VeskarV1Track02Proof *proof) {
    // Refuses a party that already has champions, so a running party cannot be overwritten by this
    // call.
    if (!party || party->champion_count != 0 || !md5_text) return 0;
    const int variant = veskar_v1_track02_variant_for_md5(md5_text);
    VeskarV1RosterRecord roster[VESKAR_ROSTER_HEROES];
    // Any variant outside the US set goes down the JP path, which turns unknown ones away. The
    // present test is needed because applying an absent record would silently leave a blank hero.
    if (!read_roster(variant == 2 || variant == 3 || variant == 5, track02, length, md5_text, roster, proof) ||
        !roster[0].present) {
        return 0;
    }
    VeskarV1Champion hero = blank_champion();
    hero.tag = 0xFF;
    apply_jp_record_to_champion(&hero, &roster[0]);
    // The fixed name replaces whatever name the roster record brought. The hero is built in a
    // local and stored at the end, so a failure leaves the party unchanged.
    std::memset(hero.name, 0, sizeof hero.name);
    std::strcpy(hero.name, "VESKAR");
    party->champions[0] = hero;
    party->champion_count = 1;
    party->leader = 0;
    return 1;
}

int veskar_v1_party_refresh_us_source_records(VeskarV1Party *party, const uint8_t *track02, uint64_t length,
                                              const char *md5_text) {
    return refresh(party, true, track02, length, md5_text);
}

int veskar_v1_party_refresh_source_records_proven(VeskarV1Party *party, int us, const uint8_t *track02,
                                                  uint64_t length, const char *md5_text,
                                                  const VeskarV1Track02Proof *proof) {
    return refresh(party, us != 0, track02, length, md5_text, proof);
}

int veskar_v1_party_refresh_jp_source_records(VeskarV1Party *party, const uint8_t *track02, uint64_t length,
                                              const char *md5_text) {
    return refresh(party, false, track02, length, md5_text);
}

int veskar_v1_companion_available_in_dungeon(int companion, int dungeon) {
    // Companions 1 to 7 exist, and number 6 is barred from dungeon 1 alone.
    return companion >= 1 && companion <= 7 && !(companion == 6 && dungeon == 1) ? 1 : 0;
}

// Slot 0 is out of reach, as it holds the hero. Returns 0 for success and -1 for refusal, unlike
// the 1 and 0 of the roster functions. The slot becomes a blank champion, and the party's count is
// not changed.
int veskar_v1_party_set_companion(VeskarV1Party *party, int slot, int companion, int dungeon) {
    if (!party || slot < 1 || slot > 3 || !veskar_v1_companion_available_in_dungeon(companion, dungeon)) return -1;
    VeskarV1Champion &c = party->champions[slot];
    c = blank_champion();
    c.tag = 0xFF;
    return 0;
}

void veskar_v1_champion_reset_inventory(VeskarV1Champion *c) {
    if (!c) return;
    std::memset(c->inventory, 0, sizeof c->inventory);
    std::memset(c->slot_marks, 0xFF, sizeof c->slot_marks);
    c->load = 0;
}

// Must run again after inventory or attributes change, since both load fields are stored values. A
// count above four is cut to four, and a negative one runs no loop.
VeskarV1Party *veskar_v1_party_recalculate_loads(VeskarV1Party *party) {
    if (!party) return party;
    const int n = party->champion_count < 4 ? party->champion_count : 4;
    for (int i = 0; i < n; ++i) {
        VeskarV1Champion &c = party->champions[i];
        int16_t load = 0;
        // Load is the number of occupied slots, not a weight: three non-zero items give 3.
        for (uint8_t item : c.inventory) load = static_cast<int16_t>(load + (item != 0));
        c.load = load;
        // An attribute of 40 gives (25000 + 12500) / 1000 = 37 after integer division. The floor
        // of 6 matters only for negative attributes, since 0 already gives 12.
        const int capacity = (625 * c.attributes[1] + 12500) / 1000;
        c.max_load = static_cast<int16_t>(capacity <= 6 ? 6 : capacity);
    }
    return party;
}

void veskar_v1_party_dungeon_entry_reset(VeskarV1Party *party) {
    if (!party) return;
    const int n = party->champion_count < 4 ? party->champion_count : 4;
    // Starts at 1, so the hero keeps his inventory; the loads are then recalculated for him as
    // well.
    for (int i = 1; i < n; ++i) veskar_v1_champion_reset_inventory(&party->champions[i]);
    veskar_v1_party_recalculate_loads(party);
}

void veskar_v1_party_dungeon_exit(VeskarV1Party *, const void *) {}

VeskarV1Champion *veskar_v1_party_getChampion(VeskarV1Party *party, int index) {
    return live_index(party, index) ? &party->champions[index] : nullptr;
}

const VeskarV1Champion *veskar_v1_party_getChampion_c(const VeskarV1Party *party, int index) {
    return live_index(party, index) ? &party->champions[index] : nullptr;
}

VeskarV1Champion *veskar_v1_party_leader(VeskarV1Party *party) {
    // The leader index goes through the same live check, so a leader at or beyond the count gives
    // null.
    return party ? veskar_v1_party_getChampion(party, party->leader) : nullptr;
}

const VeskarV1Champion *veskar_v1_party_leader_c(const VeskarV1Party *party) {
    return party ? veskar_v1_party_getChampion_c(party, party->leader) : nullptr;
}

int veskar_v1_party_veskar_alive(const VeskarV1Party *party) {
    return party && party->champion_count > 0 && party->champions[0].alive ? 1 : 0;
}

int16_t veskar_v1_party_total_health(const VeskarV1Party *party) {
    if (!party || party->champion_count <= 0) return 0;
    const int n = party->champion_count < 4 ? party->champion_count : 4;
    // Summed in 16 bits as the original does: four champions of 20,000
    // hit points wrap.
    uint16_t sum = 0;
    for (int i = 0; i < n; ++i) {
        if (party->champions[i].alive) sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(party->champions[i].hp));
    }
    // Four living champions of 20,000 add up to 80,000 and come out as 14,464. Two of them give
    // 40,000, which reads back as -25,536.
    return static_cast<int16_t>(sum);
}

int veskar_v1_champion_is_alive(const VeskarV1Champion *c) { return c && c->alive ? 1 : 0; }

int veskar_v1_champion_skill_level(const VeskarV1Champion *c) {
    // The class can be any 32-bit number after unpacking, so it is checked before it indexes the
    // four levels; one out of range gives 0.
    return c && c->skill_class >= 0 && c->skill_class <= 3 ? c->skill_levels[c->skill_class] : 0;
}

int veskar_v1_party_pack_size(void) { return VESKAR_PARTY_PACK_BYTES; }

// Writes each field at a fixed offset in little-endian order, so the bytes do not depend on the
// host's padding or byte order. The offsets run without a gap from 0 to 255, and
// veskar_v1_champion_from_bytes has to mirror any change. Neither function tests for null.
void veskar_v1_champion_to_bytes(const VeskarV1Champion *c, uint8_t out[VESKAR_CHAMPION_BYTES]) {
    std::memset(out, 0, VESKAR_CHAMPION_BYTES);
    std::memcpy(out, c->name, 24);
    out[24] = c->tag;
    // The pad fields are carried along, so bytes that were unpacked come back the same when packed
    // again.
    std::memcpy(out + 25, c->pad0, 3);
    gk_put_le32(out + 28, static_cast<uint32_t>(c->skill_class));
    out[32] = c->alive;
    out[33] = c->pad1;
    // Six 16-bit values fill bytes 34 to 45, each current value ahead of its maximum; the
    // attributes follow at 46.
    const int16_t vitals[6] = {c->hp, c->hp_max, c->stamina, c->stamina_max, c->mana, c->mana_max};
    for (int i = 0; i < 6; ++i) gk_put_le16(out + 34 + 2 * i, static_cast<uint16_t>(vitals[i]));
    for (int i = 0; i < 7; ++i) gk_put_le16(out + 46 + 2 * i, static_cast<uint16_t>(c->attributes[i]));
    for (int i = 0; i < 4; ++i) gk_put_le16(out + 60 + 2 * i, static_cast<uint16_t>(c->skill_levels[i]));
    for (int i = 0; i < 20; ++i) gk_put_le16(out + 68 + 2 * i, c->save_stats.words[i]);
    for (int i = 0; i < 20; ++i) gk_put_le32(out + 108 + 4 * i, c->save_stats.longs[i]);
    out[188] = c->status;
    out[189] = c->pad2;
    gk_put_le16(out + 190, c->conditions);
    std::memcpy(out + 192, c->inventory, 30);
    std::memcpy(out + 222, c->slot_marks, 18);
    const int16_t tail16[4] = {c->load, c->max_load, c->reserve_a, c->reserve_b};
    for (int i = 0; i < 4; ++i) gk_put_le16(out + 240 + 2 * i, static_cast<uint16_t>(tail16[i]));
    std::memcpy(out + 248, c->tail, 8);
}

void veskar_v1_champion_from_bytes(VeskarV1Champion *c, const uint8_t in[VESKAR_CHAMPION_BYTES]) {
    std::memcpy(c->name, in, 24);
    c->tag = in[24];
    std::memcpy(c->pad0, in + 25, 3);
    c->skill_class = static_cast<int32_t>(gk_le32(in + 28));
    c->alive = in[32];
    c->pad1 = in[33];
    // Pointers in the same order as the packing array, so that one loop can store all six;
    // swapping two here would exchange those fields on loading.
    int16_t *vitals[6] = {&c->hp, &c->hp_max, &c->stamina, &c->stamina_max, &c->mana, &c->mana_max};
    for (int i = 0; i < 6; ++i) *vitals[i] = static_cast<int16_t>(gk_le16(in + 34 + 2 * i));
    for (int i = 0; i < 7; ++i) c->attributes[i] = static_cast<int16_t>(gk_le16(in + 46 + 2 * i));
    for (int i = 0; i < 4; ++i) c->skill_levels[i] = static_cast<int16_t>(gk_le16(in + 60 + 2 * i));
    for (int i = 0; i < 20; ++i) c->save_stats.words[i] = gk_le16(in + 68 + 2 * i);
    for (int i = 0; i < 20; ++i) c->save_stats.longs[i] = gk_le32(in + 108 + 4 * i);
    c->status = in[188];
    c->pad2 = in[189];
    c->conditions = gk_le16(in + 190);
    std::memcpy(c->inventory, in + 192, 30);
    std::memcpy(c->slot_marks, in + 222, 18);
    int16_t *tail16[4] = {&c->load, &c->max_load, &c->reserve_a, &c->reserve_b};
    for (int i = 0; i < 4; ++i) *tail16[i] = static_cast<int16_t>(gk_le16(in + 240 + 2 * i));
    std::memcpy(c->tail, in + 248, 8);
}

int veskar_v1_party_pack(const VeskarV1Party *party, uint8_t *buffer, size_t size) {
    if (!party || !buffer || size < VESKAR_PARTY_PACK_BYTES) return 0;
    // All four records are written whatever the count says. The count and the leader are not part
    // of the bytes.
    for (int i = 0; i < VESKAR_PARTY_CHAMPIONS; ++i) {
        veskar_v1_champion_to_bytes(&party->champions[i], buffer + VESKAR_CHAMPION_BYTES * i);
    }
    return VESKAR_PARTY_PACK_BYTES;
}

// Returns 0 for success and -1 for refusal, whereas packing returns the byte count or 0.
int veskar_v1_party_unpack(VeskarV1Party *party, const uint8_t *buffer, size_t size) {
    if (!party || !buffer || size < VESKAR_PARTY_PACK_BYTES) return -1;
    for (int i = 0; i < VESKAR_PARTY_CHAMPIONS; ++i) {
        veskar_v1_champion_from_bytes(&party->champions[i], buffer + VESKAR_CHAMPION_BYTES * i);
    }
    // The bytes hold no count, so all four records become live: a party of one that is packed and
    // unpacked comes back with a count of four. The leader stays as it was.
    party->champion_count = VESKAR_PARTY_CHAMPIONS;
    return 0;
}

int veskar_v1_champion_block_size(void) { return VESKAR_CHAMPION_BYTES; }
int veskar_v1_champion_block_size_PHASE3(void) { return VESKAR_CHAMPION_BYTES; }

const char *veskar_v1_champions_source_evidence(void) {
    return "Title D champion and party records: the 256-byte champion layout of the world snapshot, hero built from "
           "the Track 02 roster entry 0, companions refreshed from the roster by name.";
}
