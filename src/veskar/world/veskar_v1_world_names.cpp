/*
 * Binds item names, property records, labels, retrieval texts and a campaign mask source to the
 * world, and answers lookups from them. A binder empties its slot before the detailed checks, so a
 * source refused there leaves nothing bound. Track 19 names reach items only through dungeon 4's
 * Track 02 names, and that mapping is worked out again when either side is bound. Retrieval texts
 * must be bound before the campaign mask source, which is compared with them. Raw name lookups
 * give a pointer and a length, not a copy. The chapter marker takes quest item names from the item
 * names first, then from the retrieval texts.
 */
#include "veskar/world/veskar_v1_world_names.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/gk_fnv.h"
#include "shared/settings/glimmerak_cp932.h"

namespace {

constexpr uint32_t kFnvBasis = 0x811C9DC5u;
constexpr uint32_t kPropertyTableHash = 0xB97787EFu;
// Indexed by quest item from 0; each value is a name index in the source of dungeon item + 1. Item
// 0 is name 41 of dungeon 1, item 6 is name 7 of dungeon 7.
constexpr int kQuestNameSlot[7] = {41, 63, 45, 43, 44, 43, 7};

// Passing an earlier result as h continues that hash, so scattered pieces can be hashed as one run
// of bytes.
uint32_t fnv(const uint8_t *p, size_t n, uint32_t h = kFnvBasis) {
    return gk_fnv1a32_update(h, p, n);
}

// Lookups call this before their checks, so a later return of 0 leaves null and zero behind
// instead of the caller's old values.
template <typename T>
int clear_out(const T **out, size_t *length) {
    if (out) *out = nullptr;
    if (length) *length = 0;
    return 0;
}

// Either result may be null, so a caller can ask only whether there is an answer.
template <typename T>
int answer(const T **out, size_t *length, const T *p, size_t n) {
    if (out) *out = p;
    if (length) *length = n;
    return 1;
}

// Dungeons count from 1 and the array from 0, so dungeon 4 sits in slot 3. The number stored in
// the source must agree with the slot, and an empty slot gives null.
const VeskarV1Track02ItemNameSource *bound_source(const VeskarV1World *w, int dungeon) {
    if (!w || dungeon < 1 || dungeon > 7) return nullptr;
    const VeskarV1Track02ItemNameSource &s = w->item_name_sources[dungeon - 1];
    return s.valid && s.dungeon == static_cast<uint32_t>(dungeon) ? &s : nullptr;
}

// Name index 0 is held in the inventory as 126; the other indexes stand for themselves, so 5 stays
// 5.
uint8_t inventory_byte_for(uint8_t name_index) { return name_index ? name_index : 126; }

// The fixed values that a Track 19 bank of one edition must match.
struct Track19Expect {
    int md5_rows[2];  // the catalogue's Track 19 digests (ISO, raw) of the edition
    uint32_t names_hash;
    uint64_t type_codes_offset;
    uint32_t type_codes_hash;
    uint64_t labels_offset;
    uint32_t labels_hash;
    uint8_t label_length;
};
// Indexed by edition - 1.
constexpr Track19Expect kTrack19[2] = {
    {{1, 3}, 0x1020AC88u, 954982, 0xF9C3EABBu,
     2112126, 0xFA2F5B6Fu, 16},
    {{0, 2}, 0x5BE5602Du, 954918, 0x21533BB5u,
     2112059, 0x7F7D9F67u, 8},
};

// The recorded offsets and hashes are compared first, then the bytes themselves are hashed again,
// so a bank whose data differs from its own recorded hashes is refused. The name bytes are not
// hashed here; they are compared with dungeon 4's names when the mapping is refreshed.
bool track19_ok(const VeskarV1Track19ItemNameBank &b, int edition) {
    if (!b.valid || (edition != 1 && edition != 2) || b.edition != static_cast<uint32_t>(edition)) return false;
    const Track19Expect &e = kTrack19[edition - 1];
    if (b.name_count != VESKAR_TRACK19_NAMES || b.names_hash != e.names_hash ||
        b.type_codes_offset != e.type_codes_offset || b.type_codes_hash != e.type_codes_hash ||
        b.labels_offset != e.labels_offset || b.labels_hash != e.labels_hash ||
        b.label_count != VESKAR_TRACK19_LABELS || b.property_hash != kPropertyTableHash) {
        return false;
    }
    const M12CatalogueDigests *digests = M12_Catalogue_Digests();
    if (!digests) return false;
    bool known = false;
    // Either of the edition's two digests will do, and an empty MD5 matches neither.
    for (int row : e.md5_rows) known = known || (b.md5[0] && std::strcmp(b.md5, digests->veskar_track19_md5[row]) == 0);
    if (!known) return false;
    // The first two trailing bytes later carry the mark of a proven mapping. A bank must arrive
    // with them at zero so that it cannot bring its own mark.
    if (b.trailing[0] || b.trailing[1] || b.trailing[2]) return false;
    for (uint8_t n : b.name_lengths) {
        if (n < 1 || n > 127) return false;
    }
    if (fnv(b.type_codes, VESKAR_TRACK19_NAMES) != e.type_codes_hash) return false;
    // The labels are hashed as one stream with a separator after each, the last included: two
    // bytes for edition 1, one zero byte for edition 2. Leaving out the final separator would
    // change the hash.
    uint32_t h = kFnvBasis;
    for (int i = 0; i < VESKAR_TRACK19_LABELS; ++i) {
        if (b.label_lengths[i] != e.label_length) return false;
        h = fnv(b.labels[i], b.label_lengths[i], h);
        if (edition == 1) {
            const uint8_t sep[2] = {0x81, 0x97};
            h = fnv(sep, 2, h);
        } else {
            const uint8_t sep = 0;
            h = fnv(&sep, 1, h);
        }
    }
    return h == e.labels_hash && fnv(b.properties, sizeof b.properties) == kPropertyTableHash;
}

// The marks 1 and 8 are set only by veskar_v1_world_refresh_track19_item_mapping. The dungeon 4
// source must still be bound, which is what lets track19_name_of dereference it without a test.
bool track19_mapped(const VeskarV1World *w) {
    return w && w->track19_item_names.valid && w->track19_item_names.trailing[0] == 1 &&
           w->track19_item_names.trailing[1] == 8 && bound_source(w, 4);
}

// The item identity fields the Track 19 answer needs, from either holder.
struct ItemFacts {
    uint8_t from_track02, source_dungeon, confirmed, name_index;
    int32_t property_a;
    int16_t property_b;
};

// A record is six bytes: a 32-bit value and then a 16-bit one, both little-endian. The bytes 01 02
// 00 00 05 00 equal a = 513 and b = 5. Comparing as unsigned lets FF FF FF FF match a = -1.
bool property_equals(const uint8_t *table, int index, int32_t a, int16_t b) {
    const uint8_t *p = table + 6 * index;
    // The top byte is widened before its shift, since shifting it as an int could run into the
    // sign bit.
    const uint32_t va = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
    const uint16_t vb = static_cast<uint16_t>(p[4] | p[5] << 8);
    return va == static_cast<uint32_t>(a) && vb == static_cast<uint16_t>(b);
}

// Only confirmed Track 02 items of dungeon 4 can get a Track 19 name. The name index must lie
// inside both tables and carry the same type code in each. Up to index 65 the item's own property
// values must match as well; higher indexes are answered without that comparison.
int track19_name_of(const VeskarV1World *w, const ItemFacts &f, bool object, const uint8_t **out, size_t *length) {
    clear_out(out, length);
    if (!f.from_track02 || f.source_dungeon != 4 || !f.confirmed || !track19_mapped(w)) return 0;
    const VeskarV1Track19ItemNameBank &bank = w->track19_item_names;
    const VeskarV1Track02ItemNameSource &src = *bound_source(w, 4);
    if (f.name_index >= bank.name_count || f.name_index >= src.count) return 0;
    if (src.prefix[f.name_index] != bank.type_codes[f.name_index]) return 0;
    if (f.name_index <= 65) {
        if (!property_equals(bank.properties, f.name_index, f.property_a, f.property_b)) return 0;
        if (object && !property_equals(src.properties, f.name_index, f.property_a, f.property_b)) return 0;
    }
    return answer(out, length, static_cast<const uint8_t *>(bank.names[f.name_index]), bank.name_lengths[f.name_index]);
}

// Checks form only: single bytes 32 to 126 and 161 to 223, or a lead byte with a trail byte of 64
// to 252 other than 127. A lead byte at the very end fails. Whether a pair stands for a character
// is left to the conversion.
bool cp932_well_formed(const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = p[i];
        if ((c >= 32 && c <= 126) || (c >= 161 && c <= 223)) continue;
        if ((c >= 129 && c <= 159) || (c >= 224 && c <= 252)) {
            if (i + 1 >= n) return false;
            const uint8_t t = p[++i];
            if (t < 64 || t > 252 || t == 127) return false;
            continue;
        }
        return false;
    }
    return true;
}

bool printable(const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i] < 32 || p[i] > 126) return false;
    }
    return true;
}

// Edition 2 text must be printable ASCII and is copied as it is, at most 95 bytes to leave room
// for the terminator. Edition 1 text is CP932 and is converted. An empty name counts as a failure,
// and failures leave an empty string.
int name_to_utf8(int edition, const uint8_t *p, size_t n, char out[96]) {
    out[0] = '\0';
    if (n == 0) return 0;
    if (edition == 2) {
        if (n >= 96 || !printable(p, n)) return 0;
        std::memcpy(out, p, n);
        out[n] = '\0';
        return 1;
    }
    if (edition != 1 || !cp932_well_formed(p, n)) return 0;
    if (glimmerak_cp932_to_utf8(p, n, out, 96) < 0) {
        // Clears whatever the failed conversion may have written.
        out[0] = '\0';
        return 0;
    }
    return 1;
}

}  // namespace

// ---------------------------------------------------------------- Track 02 names

int veskar_v1_world_bind_track02_item_name_source(VeskarV1World *w, const VeskarV1Track02ItemNameSource *s,
                                                  int edition) {
    if (!w || !s || s->dungeon < 1 || s->dungeon > 7) return 0;
    VeskarV1Track02ItemNameSource &slot = w->item_name_sources[s->dungeon - 1];
    // Cleared before the checks, so s must not point at the slot itself. A null source or a
    // dungeon outside 1 to 7 has already returned and changes nothing.
    slot = VeskarV1Track02ItemNameSource{};
    const bool ok = s->valid && (edition == 1 || edition == 2) && s->edition == static_cast<uint32_t>(edition) &&
                    s->count >= 1 && s->count <= VESKAR_ITEM_NAMES_MAX && s->names_offset && s->property_offset &&
                    s->complete && s->override_flag == 0;
    if (ok) slot = *s;
    // Runs after a refusal too: losing dungeon 4's names must also withdraw the Track 19 mapping
    // built on them.
    veskar_v1_world_refresh_track19_item_mapping(w);
    return ok ? 1 : 0;
}

int veskar_v1_world_track02_item_name_raw(const VeskarV1World *w, int dungeon, int index, const char **out,
                                          size_t *length) {
    clear_out(out, length);
    const VeskarV1Track02ItemNameSource *s = bound_source(w, dungeon);
    // Indexes above 65 are refused even if the source counts more names.
    if (!s || index < 0 || index > 65 || static_cast<uint64_t>(index) >= s->count) return 0;
    return answer(out, length, static_cast<const char *>(s->names[index]), s->name_lengths[index]);
}

int veskar_v1_world_inventory_source_track02_item_name_raw(const VeskarV1World *w, int champion, int slot,
                                                           const char **out, size_t *length) {
    clear_out(out, length);
    if (!w || champion < 0 || champion > 3 || slot < 0 || slot > 29) return 0;
    const VeskarV1InventorySource &s = w->inventory_sources[champion][slot];
    // The record is used only while it still describes the slot: the inventory byte must be the
    // one its name index gives, 126 for index 0, and the record must pass its own match test.
    if (!s.present || !s.from_track02 || s.source_dungeon < 1 || s.source_dungeon > 7 || s.name_index > 65 ||
        w->party.champions[champion].inventory[slot] != inventory_byte_for(s.name_index) ||
        !veskar_v1_inventory_source_record_matches(w, &s)) {
        return 0;
    }
    return veskar_v1_world_track02_item_name_raw(w, s.source_dungeon, s.name_index, out, length);
}

int veskar_v1_world_object_item_name_raw(const VeskarV1World *w, const VeskarV1Object *o, const char **out,
                                         size_t *length) {
    clear_out(out, length);
    // The first attribute byte is the object's name index.
    if (!w || !o || !o->from_track02 || o->source_dungeon < 1 || o->source_dungeon > 7 || !o->confirmed ||
        o->attributes[0] > 65) {
        return 0;
    }
    return veskar_v1_world_track02_item_name_raw(w, o->source_dungeon, o->attributes[0], out, length);
}

int veskar_v1_world_object_item_type_code(const VeskarV1World *w, const VeskarV1Object *o, uint8_t *out) {
    // Zero is written on failure, so tell a failure by the return value and not by the code.
    if (out) *out = 0;
    if (!w || !o || !o->from_track02 || !o->confirmed || o->attributes[0] > 65) return 0;
    const VeskarV1Track02ItemNameSource *s = bound_source(w, o->source_dungeon);
    if (!s || o->attributes[0] >= s->count) return 0;
    if (out) *out = s->prefix[o->attributes[0]];
    return 1;
}

int veskar_v1_world_object_item_property_raw(const VeskarV1World *w, const VeskarV1Object *o, const uint8_t **out,
                                             size_t *length) {
    clear_out(out, length);
    if (!w || !o || !o->from_track02 || o->attributes[0] > 65) return 0;
    const VeskarV1Track02ItemNameSource *s = bound_source(w, o->source_dungeon);
    if (!s) return 0;
    // Records are six bytes apart, so name index 3 answers with the bytes at offset 18.
    return answer(out, length, static_cast<const uint8_t *>(s->properties + 6 * o->attributes[0]), size_t{6});
}

// This index counts from 0, unlike the dungeon numbers taken by the other lookups: 3 means dungeon
// 4.
int veskar_v1_world_quest_item_name_raw(const VeskarV1World *w, int dungeon_index, const char **out,
                                        size_t *length) {
    clear_out(out, length);
    if (!w || dungeon_index < 0 || dungeon_index > 6) return 0;
    const char *bytes = nullptr;
    uint64_t n = 0;
    if (veskar_v1_track02_quest_item_name_raw(&w->item_name_sources[dungeon_index], &bytes, &n) != 1) return 0;
    return answer(out, length, bytes, static_cast<size_t>(n));
}

// ---------------------------------------------------------------- Track 19

int veskar_v1_world_bind_track19_item_name_bank(VeskarV1World *w, const VeskarV1Track19ItemNameBank *bank,
                                                int edition) {
    if (!w) return 0;
    // A bank that fails the check below therefore also removes the one bound before it.
    w->track19_item_names = VeskarV1Track19ItemNameBank{};
    if (!bank || !track19_ok(*bank, edition)) return 0;
    w->track19_item_names = *bank;
    // Must follow the copy, because the refresh compares the bank stored in the world and sets its
    // marks there.
    veskar_v1_world_refresh_track19_item_mapping(w);
    return 1;
}

void veskar_v1_world_refresh_track19_item_mapping(VeskarV1World *w) {
    if (!w) return;
    VeskarV1Track19ItemNameBank &b = w->track19_item_names;
    // The marks are withdrawn first, so each early return below leaves the mapping unproven.
    b.trailing[0] = b.trailing[1] = 0;
    const VeskarV1Track02ItemNameSource *s = bound_source(w, 4);
    if (!b.valid || !s || s->edition != b.edition || s->count != VESKAR_TRACK19_NAMES) return;
    // Edition and count agree by now; type codes, properties and then each name must be identical
    // byte for byte. A single difference leaves the whole mapping unproven, not just that name.
    if (std::memcmp(b.type_codes, s->prefix, VESKAR_TRACK19_NAMES) != 0 ||
        std::memcmp(b.properties, s->properties, sizeof b.properties) != 0) {
        return;
    }
    for (int i = 0; i < VESKAR_TRACK19_NAMES; ++i) {
        if (b.name_lengths[i] != s->name_lengths[i] || std::memcmp(b.names[i], s->names[i], b.name_lengths[i]) != 0) {
            return;
        }
    }
    b.trailing[0] = 1;
    b.trailing[1] = 8;
}

// Needs only a valid bank, not a proven mapping: it answers by bank index and says nothing about
// which item has the name.
int veskar_v1_world_track19_item_name_raw(const VeskarV1World *w, int index, const uint8_t **out, size_t *length) {
    clear_out(out, length);
    if (!w || !w->track19_item_names.valid || index < 0 ||
        static_cast<uint64_t>(index) >= w->track19_item_names.name_count || index >= VESKAR_TRACK19_NAMES) {
        return 0;
    }
    const VeskarV1Track19ItemNameBank &b = w->track19_item_names;
    return answer(out, length, static_cast<const uint8_t *>(b.names[index]), b.name_lengths[index]);
}

int veskar_v1_world_track19_level_label_raw(const VeskarV1World *w, int index, const uint8_t **out,
                                            size_t *length) {
    clear_out(out, length);
    if (!w || !w->track19_item_names.valid || index < 0 || index >= VESKAR_TRACK19_LABELS ||
        static_cast<uint64_t>(index) >= w->track19_item_names.label_count) {
        return 0;
    }
    const VeskarV1Track19ItemNameBank &b = w->track19_item_names;
    // Guards the length handed out, since the caller reads that many bytes.
    if (b.label_lengths[index] < 1 || b.label_lengths[index] > 16) return 0;
    return answer(out, length, static_cast<const uint8_t *>(b.labels[index]), b.label_lengths[index]);
}

// Reads the marks of the last refresh and does not compare the tables again.
int veskar_v1_world_track19_item_mapping_proven(const VeskarV1World *w) { return track19_mapped(w) ? 1 : 0; }

int veskar_v1_world_inventory_source_track19_item_name_raw(const VeskarV1World *w, int champion, int slot,
                                                           const uint8_t **out, size_t *length) {
    clear_out(out, length);
    if (!w || champion < 0 || champion > 3 || slot < 0 || slot > 29) return 0;
    const VeskarV1InventorySource &s = w->inventory_sources[champion][slot];
    if (!s.present) return 0;
    // The values are given in the order ItemFacts declares them; a change to that order must be
    // made here and in the object lookup too.
    return track19_name_of(w, {s.from_track02, s.source_dungeon, s.confirmed, s.name_index, s.property_a, s.property_b},
                           false, out, length);
}

// Does the same as the inventory lookup, with the first attribute byte as name index, and also
// compares the properties with the Track 02 table.
int veskar_v1_world_object_track19_item_name_raw(const VeskarV1World *w, const VeskarV1Object *o,
                                                 const uint8_t **out, size_t *length) {
    clear_out(out, length);
    if (!w || !o) return 0;
    return track19_name_of(
        w, {o->from_track02, o->source_dungeon, o->confirmed, o->attributes[0], o->property_a, o->property_b}, true,
        out, length);
}

// ---------------------------------------------------------------- retrieval texts and campaign mask

int veskar_v1_world_bind_track02_retrieval_text_source(VeskarV1World *w, const VeskarV1Track02RetrievalTexts *s,
                                                       int edition) {
    if (!w) return 0;
    w->retrieval_texts = VeskarV1Track02RetrievalTexts{};
    if (!s || !s->valid || (edition != 1 && edition != 2) || s->edition != static_cast<uint32_t>(edition)) return 0;
    const bool us = edition == 2;
    // The US ISO's stream starts 460,800 bytes later than the BIN's.
    const uint64_t shift = us && s->header_offset == 2123776 ? 460800 : 0;
    // Several expected offsets are counted back from the header, the others are fixed and take the
    // shift. For edition 2 a header at 2123776 sets the shift to 460800, and 2584576 - 460800 is
    // 2123776 again, so both layouts pass one set of tests. The region then starts 0x13000, or
    // 77824, bytes before the header, at 2045952.
    const uint64_t block = s->header_offset;
    const bool ok =
        s->kept_word == (us ? 1037 : 1036) && block == (us ? 2584576 - shift : 2582528) && s->header_length == 2048 &&
        s->header_hash == (us ? 0xEEB43E74u : 0x851C05B3u) && s->region_offset == block - 0x13000 &&
        s->region_hash == (us ? 0x113C8278u : 0x834BEDE1u) && s->part_offsets[0] == block - 67510 &&
        s->part_hashes[0] == (us ? 0x815CBCE4u : 0x7700654Cu) && s->part_offsets[1] == block - 76205 &&
        s->part_hashes[1] == (us ? 0xCAFB5D7Fu : 0xF7F547CCu) &&
        s->part_offsets[2] == (us ? 2512559 - shift : 2510633) &&
        s->part_hashes[2] == (us ? 0x46CD7F6Cu : 0xC8086D7Bu) &&
        s->part_offsets[3] == (us ? 2511314 - shift : 2509321) &&
        s->part_hashes[3] == (us ? 0x5813B731u : 0x69E37389u) && s->text_position == (us ? 317 : 365) &&
        s->byte_two == 2 && s->header_word22 == 202 && s->one_a && s->one_b && s->zero == 0;
    if (!ok) return 0;
    // A single text of length 0 or above 95 refuses the whole source, leaving the texts unbound.
    for (uint8_t n : s->text_lengths) {
        if (n < 1 || n > 95) return 0;
    }
    w->retrieval_texts = *s;
    return 1;
}

int veskar_v1_world_retrieval_text_record_raw(const VeskarV1World *w, int index, const char **out, size_t *length) {
    clear_out(out, length);
    if (!w || index < 0 || index > 6) return 0;
    const VeskarV1Track02RetrievalTexts &r = w->retrieval_texts;
    // The state and length are tested again on each lookup, so an unbound record answers 0 without
    // a pointer.
    if (!r.valid || !r.one_a || r.zero || r.text_lengths[index] < 1 || r.text_lengths[index] > 95) return 0;
    return answer(out, length, static_cast<const char *>(r.texts[index]), r.text_lengths[index]);
}

int veskar_v1_world_bind_track02_campaign_mask_source(VeskarV1World *w, const VeskarV1Track02CampaignMaskSource *s,
                                                      int edition) {
    if (!w) return 0;
    // Cleared first, so a refusal at any later step leaves no mask source and the completion calls
    // below return 0.
    w->campaign_mask_source = VeskarV1Track02CampaignMaskSource{};
    if (!s || !s->valid || (edition != 1 && edition != 2) || s->edition != static_cast<uint32_t>(edition)) return 0;
    bool ok = s->header_offset && s->header_offset_again == s->header_offset && s->header_length == 2048 &&
              s->header_hash == 0x09CA5445u && s->mask_address == 9852 && s->mask_bits == 127;
    // Each loop tests ok in its condition, so the first failure ends it and later loops do not
    // run.
    for (int i = 0; ok && i < 7; ++i) {
        ok = s->save_offsets[i] && s->save_hashes[i] && s->post_offsets[i] && s->post_hashes[i] && s->dungeon_flags[i];
    }
    const uint64_t lengths[4] = {259, 33, 314, 35};
    for (int i = 0; ok && i < 4; ++i) ok = s->part_lengths[i] == lengths[i] && s->part_offsets[i] && s->part_hashes[i];
    ok = ok && s->ordinal_base == 967 && s->record_size_a == 4 && s->record_size_b == 4 && s->support_address == 995 &&
         s->support_byte == 2 && s->shared_address == 999 && s->shared_byte == 17 && s->flags_a[0] && s->flags_a[1] &&
         s->cd_base_last == 2 && s->one && s->cd_base_second == 25 && s->flags_b[0] && s->flags_b[1];
    // The mask code and the retrieval texts prove the same region R.
    const VeskarV1Track02RetrievalTexts &r = w->retrieval_texts;
    // This is why the retrieval texts have to be bound first: without a valid record of the same
    // edition the mask source is refused. The four parts must also agree in offset and hash.
    ok = ok && r.valid && r.edition == s->edition && r.one_a && r.byte_two == 2 &&
         s->region_offset == r.region_offset && s->region_hash == r.region_hash;
    for (int i = 0; ok && i < 4; ++i) ok = s->part_offsets[i] == r.part_offsets[i] && s->part_hashes[i] == r.part_hashes[i];
    if (!ok) return 0;
    w->campaign_mask_source = *s;
    return 1;
}

// Keeps the low seven bits, one for each dungeon: 0xFF gives 0x7F and 0x80 gives 0. The output is
// zero on failure as well, so the return value has to be checked.
int veskar_v1_world_campaign_completion_mask(const VeskarV1World *w, uint8_t byte, uint8_t *out) {
    if (out) *out = 0;
    const VeskarV1Track02CampaignMaskSource *s = w ? &w->campaign_mask_source : nullptr;
    if (!s || !s->valid || s->mask_address != 9852 || s->mask_bits != 127) return 0;
    if (out) *out = byte & 0x7F;
    return 1;
}

// Both the mask source and the current dungeon are checked before anything is written, so a return
// of 0 leaves the world as it was. In dungeon 3 the exit follows bit 2: the byte 0x04 opens it,
// 0x03 closes it.
int veskar_v1_world_apply_campaign_completion_byte(VeskarV1World *w, uint8_t byte) {
    uint8_t mask = 0;
    if (!veskar_v1_world_campaign_completion_mask(w, byte, &mask)) return 0;
    const uint32_t d = w->progression.current_dungeon;
    if (d < 1 || d > 7) return 0;
    veskar_v1_dungeon_progression_apply_campaign_completion(&w->progression, mask);
    w->campaign_completion = mask;
    // Dungeon 7 has no exit of its own: bit 6 never opens one.
    w->exit_open = d <= 6 && ((mask >> (d - 1)) & 1) ? 1 : 0;
    return 1;
}

// ---------------------------------------------------------------- dungeon texts

int veskar_v1_world_load_dungeon_text(VeskarV1World *w, const uint16_t *words, size_t count) {
    if (!w) return -1;
    // The counts go to zero before anything can fail, so an error leaves no texts from the
    // previous dungeon visible. An empty input is such a reset and returns 0, not an error.
    w->dungeon_text_count = 0;
    w->source_text_word_count = 0;
    w->source_text_token_count = 0;
    if (!words || count == 0) return 0;
    if (count > 1024) return -1;
    // Allocated without exceptions, so a lack of memory becomes -1. Each return from here on has
    // to delete the table.
    auto *table = new (std::nothrow) VeskarV1Track02TextTable;
    if (!table) return -1;
    const int decoded = veskar_v1_track02_text_decode(words, count, table);
    if (decoded != 0 || table->token_count > VESKAR_TEXT_CODES_MAX) {
        delete table;
        return -1;
    }
    // Copied only after decoding succeeded and both counts were checked against their limits, 1024
    // words and VESKAR_TEXT_CODES_MAX tokens.
    std::memcpy(w->source_text_words, words, count * sizeof *words);
    w->source_text_word_count = static_cast<uint32_t>(count);
    std::memcpy(w->source_text_tokens, table->tokens, table->token_count * sizeof table->tokens[0]);
    w->source_text_token_count = table->token_count;
    // The decoder's two problem counters are its brace count and flag: a
    // text that met "{" or "}" keeps its words and tokens but no texts.
    if (table->brace_count || table->brace_flag) {
        delete table;
        return 0;
    }
    // At most 64 texts are kept; further strings are dropped without an error, and the return
    // value is the number kept.
    const uint32_t n = table->string_count < 64 ? table->string_count : 64;
    for (uint32_t i = 0; i < n; ++i) {
        // Cuts each text to 255 bytes.
        std::snprintf(w->dungeon_texts[i], sizeof w->dungeon_texts[i], "%.255s", table->strings[i]);
    }
    w->dungeon_text_count = n;
    delete table;
    return static_cast<int>(n);
}

// Counts 16-bit words, not decoded texts; it can be above zero while the number of texts is 0.
uint32_t veskar_v1_world_source_dungeon_text_count(const VeskarV1World *w) {
    return w ? w->source_text_word_count : 0;
}

int veskar_v1_world_source_dungeon_text_word(const VeskarV1World *w, uint32_t index, uint16_t *word) {
    if (word) *word = 0;
    if (!w || index >= w->source_text_word_count || index >= 1024) return 0;
    if (word) *word = w->source_text_words[index];
    return 1;
}

uint32_t veskar_v1_world_source_dungeon_text_token_count(const VeskarV1World *w) {
    return w ? w->source_text_token_count : 0;
}

int veskar_v1_world_source_dungeon_text_token(const VeskarV1World *w, uint32_t index, VeskarV1Track02TextToken *token) {
    // The token is reset first, so an index out of range leaves an empty one.
    if (token) *token = VeskarV1Track02TextToken{};
    if (!w || index >= w->source_text_token_count || index >= VESKAR_TEXT_CODES_MAX) return 0;
    if (token) *token = w->source_text_tokens[index];
    return 1;
}

const char *veskar_v1_world_dungeon_text(const VeskarV1World *w, int index) {
    // The pointer leads into the world, and loading another dungeon's text overwrites what it
    // points to.
    return w && index >= 0 && static_cast<uint32_t>(index) < w->dungeon_text_count ? w->dungeon_texts[index] : nullptr;
}

// ---------------------------------------------------------------- quest item names

int quest_item_source_name(const VeskarV1World *w, int item, char out[96]) {
    if (out) out[0] = '\0';
    if (!w || !out || item < 0 || item > 6) return 0;
    const VeskarV1Track02ItemNameSource *s = bound_source(w, item + 1);
    const int slot = kQuestNameSlot[item];
    if (!s || s->count == 0 || static_cast<uint64_t>(slot) >= s->count || !s->name_lengths[slot]) return 0;
    return name_to_utf8(static_cast<int>(s->edition), reinterpret_cast<const uint8_t *>(s->names[slot]),
                        s->name_lengths[slot], out);
}

// Cuts the item name out of the message shown on retrieval. Edition 1 encloses it between two
// marker pairs; edition 2 has it between "the " and the next full stop. A text that departs from
// the expected shape gives 0 and an empty name.
int quest_item_retrieval_name(const VeskarV1World *w, int item, char out[96]) {
    if (out) out[0] = '\0';
    const char *text = nullptr;
    size_t n = 0;
    if (!out || !veskar_v1_world_retrieval_text_record_raw(w, item, &text, &n)) return 0;
    const uint8_t *t = reinterpret_cast<const uint8_t *>(text);
    if (w->retrieval_texts.edition == 1) {
        if (n <= 5 || t[0] != 0x81 || t[1] != 0x96) return 0;
        // Zero can mean not found, because a match cannot start before index 2. For 81 96 81 8F,
        // two name bytes and 81 8F, first becomes 4 and second 6, so the name is the two bytes at
        // 4.
        size_t first = 0, second = 0;
        for (size_t i = 2; i + 1 < n; ++i) {
            if (t[i] == 0x81 && t[i + 1] == 0x8F) {
                if (!first) {
                    first = i + 2;
                    // Together with the loop's own step this passes over the whole marker, so the
                    // search for the second starts right behind it.
                    ++i;
                } else {
                    second = i;
                    break;
                }
            }
        }
        // Two markers with nothing between them give second equal to first, which is refused as an
        // empty name.
        if (!first || !second || second <= first) return 0;
        return name_to_utf8(1, t + first, second - first, out);
    }
    if (n < 2 || t[0] != 5 || t[1] != 3) return 0;
    size_t i = 2;
    while (i < n && (t[i] == ' ' || t[i] == 1)) ++i;
    static const char kLead[] = "VESKAR has retrieved";
    // The size without the terminator is 20. The length is tested first so the comparison stays
    // inside the text.
    if (n - i < sizeof kLead - 1 || std::memcmp(t + i, kLead, sizeof kLead - 1) != 0) return 0;
    i += sizeof kLead - 1;
    while (i < n && (t[i] == ' ' || t[i] == 1)) ++i;
    size_t start = 0;
    // Looks for the first "the " after the lead phrase; a byte of 0 or 1 met before it ends the
    // search as a failure. With single spaces the phrase ends at 22, "the " is found at 23 and the
    // name starts at 27.
    for (size_t k = i; k + 4 <= n; ++k) {
        if (t[k] < 2) return 0;
        if (std::memcmp(t + k, "the ", 4) == 0) {
            start = k + 4;
            break;
        }
    }
    if (!start) return 0;
    size_t end = start;
    // The full stop is required and is not part of the name; running out of text without one is a
    // failure.
    while (end < n && t[end] != '.') {
        if (t[end] < 2) return 0;
        ++end;
    }
    if (end >= n) return 0;
    return name_to_utf8(2, t + start, end - start, out);
}

int veskar_v1_chapter_marker_compute_world(const VeskarV1ChapterProfile *profile, const VeskarV1World *w,
                                           const VeskarV1ChapterSaveSlot *slot, VeskarV1ChapterMarker *marker) {
    if (!marker) return -1;
    // Without a world there are no names or progression to pass, so the plain computation is used
    // with null progression.
    if (!w) return veskar_v1_chapter_marker_compute(profile, nullptr, slot, marker);
    char names[7][96];
    VeskarV1QuestItemNames table{};
    for (int i = 0; i < 7; ++i) {
        // The retrieval text is tried only when the item name source gives nothing. If both fail
        // the entry stays null. The table points into the local names array, so its pointers are
        // good only until this function returns.
        if (quest_item_source_name(w, i, names[i]) || quest_item_retrieval_name(w, i, names[i])) table.name[i] = names[i];
    }
    return veskar_v1_chapter_marker_compute_internal(profile, &w->progression, slot, &table, marker);
}
