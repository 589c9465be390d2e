/*
 * Takes a Track 02 image in memory to a world with a loaded level and turns the outcome into
 * receipts for the host. An entry proves the image once and hands that proof down, seeds the party
 * from a roster, loads the full dungeon, and tries a semantic initial level when that fails. A
 * failed forcefield entry restores flow and world from copies. The result record is the common
 * source from which the apply, state and host receipts are derived. Nothing is kept between calls:
 * all state lives in the caller's records.
 */
#include "veskar/startup/veskar_v1_runtime_entry.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/veskar_track02_spawn.h"
#include "veskar/trace/veskar_v1_stage2_handoff.h"
#include "veskar/formats/veskar_v1_startup_media.h"
#include "veskar/formats/veskar_v1_track02.h"
#include "veskar/formats/veskar_v1_track02_initial_level.h"
#include "veskar/formats/veskar_v1_track02_full_load.h"
#include "veskar/formats/veskar_v1_track02_semantic.h"
#include "veskar/formats/veskar_v1_track02_words.h"
#include "veskar/world/veskar_v1_level_load.h"
#include "veskar/world/veskar_v1_runtime_media.h"
#include "veskar/world/veskar_v1_world_names.h"
#include "veskar/world/veskar_v1_world_track02_dungeon.h"

namespace {

// accepted_variant compares against this digest: it is the one variant 4 image the entry takes,
// and other variant 4 digests are refused.
constexpr char kJpRev1Md5[] = "62a39bbf43415c9739c41c2481080a49";
constexpr uint64_t kRawSector = 2352;
constexpr uint64_t kUserSector = 2048;
// Each raw sector holds 16 bytes of sync and header, then 2,048 user bytes, then 288 bytes that
// are not copied. The user data of sector 3 therefore begins at 3 * 2352 + 16 = 7,072.
constexpr uint64_t kUserInRaw = 16;
// The ISO images start at Track 02's INDEX 01; the user data the dungeon
// readers take counts from the first pregap sector, so the pregap comes
// back as zero fill (225 sectors US, 224 Japanese).
constexpr uint64_t kUsIsoLead = 225 * kUserSector;
// The two leads come to 460,800 bytes (US) and 458,752 bytes (Japanese). Offsets used by the
// dungeon readers include them, so a wrong lead would shift each read by whole sectors.
constexpr uint64_t kJpIsoLead = 224 * kUserSector;

// A null buffer or a size of 0 is accepted here and in say(), so callers can pass an optional
// message on without testing it.
void clear(char *text, size_t size) {
    if (text && size) text[0] = '\0';
}

// Cuts the text to the buffer and ends it with a zero. An argument must not point into the
// destination, since vsnprintf does not allow overlap; a text that is to be quoted in the same
// message needs a buffer of its own. The attribute lets the compiler check the arguments against
// the format.
__attribute__((format(printf, 3, 4))) void say(char *text, size_t size, const char *format, ...) {
    if (!text || !size) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, size, format, args);
    va_end(args);
}

bool is_jp_rev1(const char *md5) { return md5 && std::strcmp(md5, kJpRev1Md5) == 0; }

// The variants the entry accepts: 1-3 and 5, and 4 only from its joined
// image (the End-file row holds no dungeons).
int accepted_variant(const char *md5) {
    // Returns the variant number or 0 for refused. A null or empty digest gives 0, variant 5 gives
    // 5, and variant 4 gives 4 only for the digest above.
    const int v = md5 && md5[0] ? veskar_v1_track02_variant_for_md5(md5) : 0;
    if (v == 4) return is_jp_rev1(md5) ? 4 : 0;
    return v >= 1 && v <= 5 ? v : 0;
}

// A proof made earlier in the same entry stands for the hash; without one
// the bytes are hashed here.
bool verified(const uint8_t *track02, uint64_t length, const char *md5,
              const VeskarV1Track02Proof *proof = nullptr) {
    // The cheap tests come first, so an empty image or an unknown digest is refused without
    // hashing anything.
    return track02 && length && md5 && md5[0] && veskar_v1_track02_variant_for_md5(md5) &&
           veskar_v1_track02_proof_or_prove(proof, track02, length, md5);
}

// The one hash of an entry: the proof its later steps take.
bool prove(const uint8_t *track02, uint64_t length, const char *md5, VeskarV1Track02Proof *proof) {
    *proof = VeskarV1Track02Proof{};
    // The proof was reset just before, so a failure leaves an empty proof and not one from an
    // earlier image.
    return track02 && length && md5 && md5[0] && veskar_v1_track02_variant_for_md5(md5) &&
           veskar_v1_track02_prove(track02, length, md5, proof);
}

template <class T>
std::unique_ptr<T> zeroed() {
    // The memset after construction also clears padding and any default member values: the record
    // is all zero, which can differ from T{}. Null means out of memory, and each caller has to
    // test for it.
    std::unique_ptr<T> p(new (std::nothrow) T);
    if (p) std::memset(static_cast<void *>(p.get()), 0, sizeof(T));
    return p;
}

// A byte-for-byte copy of the world: restoring it leaves a failed step
// invisible, padding included.
std::unique_ptr<VeskarV1World> copy_of(const VeskarV1World *world) {
    // The world must stay a record that can be copied as bytes. A member that owned memory would
    // be shared by both copies and released twice. Null is returned when memory runs out, and the
    // caller must then stop before it changes the world.
    std::unique_ptr<VeskarV1World> p(new (std::nothrow) VeskarV1World);
    if (p) std::memcpy(static_cast<void *>(p.get()), world, sizeof(VeskarV1World));
    return p;
}

// Serves both directions: committing a finished scratch world to the caller, and putting a backup
// back after a failed step.
void put_world(VeskarV1World *to, const VeskarV1World *from) {
    std::memcpy(static_cast<void *>(to), from, sizeof(VeskarV1World));
}

// layout goes to the item-name and dungeon readers, edition to the item-name binding, and label
// into the message. The first two differ for variant 3, which has layout 3 and edition 2; variants
// 1 and 4 have 1 for both, variants 2 and 5 have 2 for both.
struct UserData {
    std::unique_ptr<uint8_t[]> bytes;
    uint64_t length = 0;
    int layout = 0;
    int edition = 0;
    const char *label = "";
};

// The user-data stream of a Track 02 image with the spawn source bound into
// the world on the way. False for an image the variant cannot give.
bool user_data_for(VeskarV1World *world, const uint8_t *track02, uint64_t length, const char *md5,
                   UserData *out, const VeskarV1Track02Proof *proof) {
    const int variant = accepted_variant(md5);
    if (!variant) return false;
    auto spawn = zeroed<VeskarV1Track02SpawnSource>();
    if (!spawn) return false;
    if (variant <= 3) {
        if (length < kRawSector) return false;
        // Variants 1 and 2 must consist of whole raw sectors and must yield a spawn source.
        // Variant 3 skips both steps: a remainder after its last full sector is dropped by the
        // division below, and no spawn source is bound for it.
        if (variant != 3) {
            if (length % kRawSector) return false;
            // The spawn source is read from the track as it was given, not from the converted
            // stream. Once bound it stays in the world even if a later step fails, so a caller
            // that needs its world unchanged works on a copy or keeps a backup.
            if (!veskar_track02_decode_spawn_source_proven(track02, length, variant, 1, proof, spawn.get()) ||
                !veskar_v1_world_bind_track02_spawn_source(world, spawn.get(), variant))
                return false;
        }
        const uint64_t sectors = length / kRawSector;
        // Two sectors, 4,704 raw bytes, become 4,096 bytes of user data. Sector 1 is then read
        // from offset 2,368 and written to offset 2,048.
        out->length = sectors * kUserSector;
        out->bytes.reset(new (std::nothrow) uint8_t[out->length]);
        if (!out->bytes) return false;
        for (uint64_t s = 0; s < sectors; ++s)
            std::memcpy(out->bytes.get() + s * kUserSector, track02 + s * kRawSector + kUserInRaw,
                        kUserSector);
        out->layout = variant;
        out->edition = variant == 1 ? 1 : 2;
        out->label = "raw";
        return true;
    }
    const int edition = variant == 4 ? 1 : 2;
    const uint64_t lead = variant == 4 ? kJpIsoLead : kUsIsoLead;
    // The first test keeps the 64-bit sum from wrapping, and only then is the sum in the second
    // test meaningful. The second refuses a stream that size_t cannot address.
    if (length > std::numeric_limits<uint64_t>::max() - lead || length + lead > SIZE_MAX)
        return false;
    if (!veskar_track02_decode_spawn_source_proven(track02, length, edition, 0, proof, spawn.get()) ||
        !veskar_v1_world_bind_track02_spawn_source(world, spawn.get(), edition))
        return false;
    out->length = length + lead;
    out->bytes.reset(new (std::nothrow) uint8_t[out->length]);
    if (!out->bytes) return false;
    // The lead has to be cleared explicitly, because new[] leaves the bytes undefined. The image
    // follows directly after it, so for variant 5 its byte 0 lands at 460,800.
    std::memset(out->bytes.get(), 0, lead);
    std::memcpy(out->bytes.get() + lead, track02, length);
    out->layout = edition;
    out->edition = edition;
    out->label = "ISO user-data";
    return true;
}

bool fallback_allowed() {
    // Only the exact text "1" counts. Unset, empty, "true" or "01" all mean not allowed.
    const char *value = std::getenv("GLIMMERAK_VESKAR_ALLOW_AUTHENTICATED_FALLBACK");
    return value && std::strcmp(value, "1") == 0;
}

// A failed entry with a verified identity: the variable only changes how
// the failure is classed, never whether the entry happens.
void classify_failure(VeskarV1RuntimeEntryResult *r) {
    // Sets route, fallback_blocked, text_route and structured, and leaves the status alone, so the
    // reason for the failure stays readable beside its class. The environment is read on each
    // call.
    if (fallback_allowed()) {
        r->route = VESKAR_ROUTE_TRACK02_MEDIA;
        r->fallback_blocked = 0;
        r->text_route = 1;
    } else {
        r->route = VESKAR_ROUTE_TRACK02_BLOCKED;
        r->fallback_blocked = 1;
        r->text_route = 0;
    }
    r->structured = 1;
}

}  // namespace

// ------------------------------------------------------------ loaders
namespace {

// Converts the image to user data, binds the item names, loads the dungeon and places the party at
// level 0. It writes into the world as it goes and does not roll back, so a return of 0 can leave
// sources bound. Callers that go on to another loader or restore a copy rely on the return value,
// not on the world's contents.
int load_source_dungeon(VeskarV1World *world, const uint8_t *track02, uint64_t length, const char *md5,
                        int dungeon, char *message, size_t size, const VeskarV1Track02Proof *proof) {
    clear(message, size);
    if (!world || !track02 || !length || dungeon < 1 || dungeon > VESKAR_WORLD_DUNGEONS) return 0;
    UserData user;
    if (!user_data_for(world, track02, length, md5, &user, proof)) return 0;
    {
        auto names = zeroed<VeskarV1Track02ItemNameSource>();
        if (!names) return 0;
        // The names of all dungeons are bound, not just those of the one being entered, and a
        // single dungeon that fails ends the load. One buffer is reused for each and is freed at
        // the end of this block, before the large load begins.
        for (int d = 1; d <= VESKAR_WORLD_DUNGEONS; ++d) {
            if (!veskar_v1_track02_decode_item_name_source(user.bytes.get(), user.length,
                                                           user.layout, d, names.get()) ||
                !veskar_v1_world_bind_track02_item_name_source(world, names.get(), user.edition))
                return 0;
        }
    }
    auto summary = zeroed<VeskarV1Track02DungeonLoad>();
    if (!summary) return 0;
    const int loaded = veskar_v1_track02_load_full_dungeon_for_variant(
        world, dungeon, user.bytes.get(), user.length, user.layout, summary.get());
    // The stream is no longer needed once the levels are in the world, so its memory is released
    // early. user.label stays valid because it points to a literal. The loader returns 0 for
    // success, unlike the surrounding functions, which return 1.
    user.bytes.reset();
    if (loaded != 0 || summary->levels_loaded <= 0) return 0;
    // Dungeon numbers count from 1 while the arrays count from 0, so dungeon 3 uses index 2.
    // Levels count from 0 in both.
    world->current_dungeon = dungeon;
    world->current_level = 0;
    // The number of loaded levels alone does not say that level 0 is among them, and the party is
    // placed from that level's entrance.
    if (!world->level_loaded[dungeon - 1][0]) return 0;
    const VeskarV1LevelState &level = world->levels[dungeon - 1][0];
    veskar_v1_party_place(world, level.entrance_x, level.entrance_y, level.load_words[0]);
    say(message, size,
        "Track 02 %s source handoff: dungeon=%d maps=%d objects=%u; visual capture remains gated",
        user.label, dungeon, (int)summary->levels_loaded, (unsigned)world->object_count);
    return 1;
}

}  // namespace

int veskar_v1_startup_runtime_load_source_dungeon(VeskarV1World *world, const uint8_t *track02,
                                                  uint64_t length, const char *md5, int dungeon,
                                                  char *message, size_t size) {
    return load_source_dungeon(world, track02, length, md5, dungeon, message, size, nullptr);
}

int veskar_v1_startup_runtime_bind_track02_soul_room_handoff(VeskarV1World *world, const uint8_t *track02,
                                                             uint64_t length, const char *md5, int stage,
                                                             VeskarV1StartupMediaReceipt *receipt,
                                                             VeskarV1SelectedBank *bank) {
    // Both outputs are reset before the first test, so a refused call leaves an empty receipt and
    // an empty bank instead of values from an earlier call.
    if (receipt) veskar_v1_startup_media_state_receipt_init(receipt);
    if (bank) *bank = VeskarV1SelectedBank{};
    // Asks for two things beyond a stage from 1 to 7: the bytes must hash to the digest, and the
    // loader must be ready for that image. The hash is made here, since this function takes no
    // proof.
    if (!world || stage < 1 || stage > 7 || !verified(track02, length, md5) ||
        !veskar_v1_startup_runtime_stage3_loader_ready(track02, length, md5)) {
        return 0;
    }
    // The world copies what it keeps of the receipt (the packed maps and
    // their digests), so a caller that wants no receipt gets a local one.
    std::unique_ptr<VeskarV1StartupMediaReceipt> local;
    if (!receipt) {
        local.reset(new (std::nothrow) VeskarV1StartupMediaReceipt);
        if (!local) return 0;
        receipt = local.get();
    }
    // All bindings are tried on this copy. The caller's world is overwritten in a single step at
    // the end, so a failure halfway cannot leave routes from this image beside an older level
    // bank.
    auto scratch = zeroed<VeskarV1World>();
    if (!scratch) return 0;
    veskar_v1_startup_media_capture_track02_state_receipt(track02, length, md5, receipt);
    std::memcpy(static_cast<void *>(scratch.get()), world, sizeof *world);
    // The order of the tests matters: an incomplete receipt is not bound, and a bank is selected
    // only after the binding has put the routes into the scratch world.
    if (!veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(receipt) ||
        veskar_v1_startup_media_bind_runtime_receipt(scratch.get(), receipt) != 1 ||
        veskar_v1_world_runtime_media_select_level_bank(scratch.get(), 1, stage, 0) != 1) {
        // The capture has already filled the receipt, so it is reset to keep a refused call from
        // handing out routes that were never bound.
        veskar_v1_startup_media_state_receipt_init(receipt);
        return 0;
    }
    veskar_v1_startup_media_bind_runtime_palette(scratch.get(), track02, length, md5);
    std::memcpy(static_cast<void *>(world), scratch.get(), sizeof *world);
    // Read from the caller's world after the commit, so the returned bank is the one the world now
    // holds.
    if (bank) *bank = world->runtime_media.selected_bank;
    return 1;
}

// ------------------------------------------------------------ boot-profile hand-off
namespace {

// The load address the hand-off has to name as its destination, and the one reported in the
// payload receipt.
constexpr uint32_t kLoaderDestination = 0x3800;

// Beyond its own completeness, the record must place the initial-level
// record where the boundary found it: the track-relative number and the raw
// sector name one sector, the envelope lies inside its 2,048 user bytes with
// the post-envelope window right after it, and each window is the
// boundary's. The post-envelope window may run on past the sector's user
// bytes; the caller bounds it by the image.
bool handoff_agrees(const VeskarV1InitialLevelHandoff &h) {
    // With track base 100 and relative number 6 the boundary must name sector 106; an envelope at
    // offset 64 of length 500 must be followed by a post window at 564. The sums are widened to 64
    // bits so that large fields cannot wrap past the limit. The last length tests bound the stored
    // arrays, which the caller compares byte by byte.
    const VeskarV1Track02ObjectBoundary &b = h.boundary;
    return b.sector && b.relative_sector == h.e009_record && b.track_base + b.relative_sector == b.sector &&
           h.payload.destination == kLoaderDestination && h.payload.bytes == kUserSector &&
           h.envelope.offset == b.sector_offset && h.envelope.length == b.length &&
           h.envelope.level_hash == b.block_hash && h.post.offset == b.sector_end &&
           h.post.length == b.tail_length && h.post.post_hash == b.tail_hash &&
           (uint64_t)h.envelope.offset + h.envelope.length == h.post.offset &&
           (uint64_t)h.envelope.offset + h.envelope.length <= kUserSector &&
           h.envelope.length <= sizeof h.envelope.bytes && h.post.length <= sizeof h.post.bytes &&
           !h.tail_reserved[0] && !h.tail_reserved[1];
}

}  // namespace

int veskar_v1_startup_runtime_consume_boot_profile_initial_payload(const VeskarV1BootProfile *profile,
                                                                   const uint8_t *track02, uint64_t length,
                                                                   VeskarV1InitialPayloadReceipt *out) {
    // The receipt is cleared first and filled only after the last comparison, so every refusal
    // leaves it empty.
    if (out) *out = VeskarV1InitialPayloadReceipt{};
    if (!profile || !out || !verified(track02, length, profile->graphics_md5)) return 0;
    const VeskarV1InitialLevelHandoff &h = profile->handoff;
    if (!veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(&h) ||
        std::strcmp(h.md5, profile->graphics_md5) != 0 || !handoff_agrees(h))
        return 0;
    // Sector 1,000 gives 1,000 * 2,352 + 16 = 2,352,016. The product may wrap for an absurd sector
    // number, but the first test below refuses such a sector before the position is used.
    const uint64_t at = h.boundary.sector * kRawSector + kUserInRaw;
    // The position is compared with the length before it is subtracted, which keeps the unsigned
    // difference from wrapping. A sector number equal to the sector count passes the first test
    // and is caught by the two that follow, since no 2,048 bytes remain there.
    if (h.boundary.sector > length / kRawSector || at > length || length - at < kUserSector ||
        length - at < (uint64_t)h.post.offset + h.post.length)
        return 0;
    const uint8_t *sector = track02 + at;
    const uint8_t *envelope = sector + h.envelope.offset, *post = sector + h.post.offset;
    // The hashes tie the image to the hand-off's recorded values, and the byte comparisons tie it
    // to the copies stored with them. Both must hold, because a 32-bit hash alone can match by
    // chance. The lengths were bounded by handoff_agrees, so the comparisons stay inside the
    // stored arrays.
    if (gk_fnv1a32(sector, kUserSector) != h.payload.payload_hash ||
        gk_fnv1a32(envelope, h.envelope.length) != h.envelope.level_hash ||
        gk_fnv1a32(post, h.post.length) != h.post.post_hash ||
        std::memcmp(sector, h.payload.record, kUserSector) != 0 ||
        std::memcmp(envelope, h.envelope.bytes, h.envelope.length) != 0 ||
        std::memcmp(post, h.post.bytes, h.post.length) != 0)
        return 0;
    // From here nothing can fail. The position reported is that of the sector's user data in the
    // raw image, after the 16 leading bytes, not that of the raw sector.
    out->consumed = out->ok = 1;
    out->loader_value = (int32_t)h.boundary.sector;
    out->load_address = (int32_t)kLoaderDestination;
    out->size = (int32_t)kUserSector;
    out->digest = h.payload.payload_hash;
    out->byte_offset = at;
    out->label = "initial_envelope_payload_runtime_consumed_no_semantics";
    return 1;
}

int veskar_v1_startup_runtime_receive_boot_profile_initial_route(const VeskarV1BootProfile *profile,
                                                                 VeskarV1World *world, const uint8_t *track02,
                                                                 uint64_t length, int stage,
                                                                 VeskarV1InitialRouteReceipt *out) {
    // Each path of this function returns 0. What was achieved is told by the receipt: attempted is
    // 1 only when the loader record has been put into the world.
    if (out) *out = VeskarV1InitialRouteReceipt{};
    if (!profile || !world || !track02 || stage != 1 || !out) return 0;
    // The payload step verifies the image and compares it with the hand-off, so the values
    // recorded below are known to agree with these bytes.
    VeskarV1InitialPayloadReceipt payload;
    if (!veskar_v1_startup_runtime_consume_boot_profile_initial_payload(profile, track02, length, &payload))
        return 0;
    const VeskarV1InitialLevelHandoff &h = profile->handoff;
    auto scratch = copy_of(world);
    // The record goes into a copy first. If the world's media refuses it, the caller's world has
    // not been touched.
    if (!scratch || !veskar_v1_world_runtime_media_set_loader_record(
                        scratch.get(), profile->graphics_md5, payload.loader_value, payload.load_address,
                        payload.byte_offset, (uint64_t)payload.size, (int32_t)payload.digest, h.envelope.offset,
                        h.envelope.length, (int32_t)h.envelope.level_hash, h.post.offset, h.post.length,
                        (int32_t)h.post.post_hash))
        return 0;
    // The route would be received only from a loader route whose facts match
    // the hand-off and whose level equals the envelope's. The disc's loader
    // reports none (and its receipt carries no facts to hold against the
    // hand-off), so this always ends on the refusal branch: the world keeps
    // the loader record, the receipt says the route was attempted.
    auto level = zeroed<VeskarV1LevelState>();
    auto route = zeroed<VeskarV1Track02LoaderRouteReceipt>();
    // The chain stops at the first failure, so neither reader is given a null record. The two
    // readers report success differently: the level load with 0, the loader route with 1.
    const bool reported = level && route &&
                          veskar_v1_level_load(level.get(), h.envelope.bytes, h.envelope.length, 1, 0) == 0 &&
                          veskar_v1_track02_load_initial_level_loader_route(track02, length, profile->graphics_md5,
                                                                            1, 0, route.get()) == 1;
    out->route_value = reported ? 1 : 0;
    // Happens whether or not a route was reported: the loader record in the scratch world is valid
    // by itself, and its facts are repeated in the receipt below.
    put_world(world, scratch.get());
    out->attempted = 1;
    out->loader_value = payload.loader_value;
    out->byte_offset = payload.byte_offset;
    out->sector_digest = payload.digest;
    out->envelope_offset = h.envelope.offset;
    out->envelope_length = h.envelope.length;
    out->envelope_digest = h.envelope.level_hash;
    return 0;
}

int veskar_v1_startup_runtime_stage3_loader_ready(const uint8_t *track02, uint64_t length,
                                                  const char *md5) {
    if (!track02 || !length || !md5 || !md5[0]) return 0;
    const int variant = veskar_v1_track02_variant_for_md5(md5);
    // A digest outside variants 1 to 3 needs no raw hand-off and gets 1 at once. That answer says
    // nothing about the bytes, so a caller that depends on their identity has to verify them
    // separately.
    if (variant < 1 || variant > 3) return 1;
    // The raw variants must prove the disc's stage-two hand-off. The
    // CloneCD image gets none, so its loader is never ready.
    auto h = zeroed<VeskarV1Stage2Handoff>();
    if (!h || veskar_v1_stage2_runtime_handoff_from_original_media(track02, length, md5, h.get()) != 1) return 0;
    return veskar_v1_startup_runtime_stage2_handoff_holds(h.get());
}

// Holds only if three groups agree: everything is present, the fixed facts match, and the manifest
// matches the payload. The fixed facts fit together: the window starts at 0x2700, is 0x1100 long
// and ends at 0x3800, and 2,911 bytes counted back from 4,096 put the first non-zero byte at
// 1,185.
int veskar_v1_startup_runtime_stage2_handoff_holds(const VeskarV1Stage2Handoff *h) {
    if (!h) return 0;
    const bool present = h->ok && h->dynamic_read_present && h->stage2_read_present && h->header_record_present &&
                         h->header_ok && h->correlation_present && h->payload_hash_set && h->correlation_hash_set &&
                         h->irq2_dispatch_ok && h->payload_address_ok && h->header_hash != 0;
    // The header records' user data: the 4,096-byte window holds 243
    // non-zero bytes over its last 2,911 bytes on both discs.
    const bool facts = h->header_record == 995 && h->stage2_read_call_address == 0x40CD &&
                       h->stage2_load_address == 0x3000 && h->constant_byte == 2 && h->header_window == 4096 &&
                       h->header_nonzero_bytes == 243 && h->header_window - h->header_first_nonzero == 2911 &&
                       h->window_start == 0x2700 && h->window_length == 0x1100 && h->window_end == 0x3800 &&
                       h->continuation_address == 0x3802 && h->dispatch_opcode == 0x00 &&
                       h->dispatch_selector == 0xFF && h->constant_word == 0;
    // These compare fields of the record with each other, not with constants: the manifest's first
    // entry and the payload that was read must name the same sector, offset, size and hash.
    const bool agree = h->inside_entries == h->manifest_entries && h->entry0_sector == h->payload_sector &&
                       h->entry0_user_offset == h->payload_user_offset && h->entry0_bytes == h->payload_bytes &&
                       h->entry0_sector_hash == h->payload_hash && h->reserved == 0;
    return present && facts && agree ? 1 : 0;
}

// Finds the bank signal and tries its first anchors until one yields a level. On success it writes
// that level, the party's place and the media identity into the world, in spite of its name; a
// caller that only wants to look passes a copy. On failure the world is not written, and the
// message describes how far the search came.
int veskar_v1_startup_runtime_inspect_track02_initial_level(VeskarV1World *world,
                                                            const uint8_t *track02, uint64_t length,
                                                            const char *md5, int stage,
                                                            char *message, size_t size) {
    clear(message, size);
    if (!world || !track02 || !length || !md5 || !md5[0]) {
        say(message, size, "no raw Track 02 bytes");
        return 0;
    }
    // Only stage 1 has an initial record to load. Other stages are refused before the image is
    // searched, with a message that says so.
    if (stage != 1) {
        say(message, size,
            "Track 02 initial loader route only proves AKUTUBA level 0; selected stage has no "
            "source-locked record");
        return 0;
    }
    auto signal = zeroed<VeskarV1Track02BankSignal>();
    if (!signal) return 0;
    const int status = veskar_v1_track02_find_bank_signal(track02, length, md5, signal.get());
    if (status != 1) {
        say(message, size, "Track 02 bank signal %s", veskar_v1_track02_signal_status_name(status));
        return 0;
    }
    auto state = zeroed<VeskarV1LevelState>();
    auto handoff = zeroed<VeskarV1Track02StartupSemanticHandoff>();
    auto result = zeroed<VeskarV1Track02LevelLoadResult>();
    if (!state || !handoff || !result) return 0;
    // The last attempt's status and offsets are kept outside the loop because the failure message
    // reports them after all anchors have been tried.
    int attempts = 0, last = 0, last_seed = 0, last_valid = 0;
    uint64_t last_user = 0;
    // At most three anchors are tried, even when the signal counts more. With no anchors the loop
    // does not run and the message shows attempts=0.
    const uint64_t anchors = signal->anchor_count < 3 ? signal->anchor_count : 3;
    for (uint64_t a = 0; a < anchors; ++a) {
        ++attempts;
        last = veskar_v1_track02_load_startup_semantic_level(track02, length, md5, signal->descriptor_anchors[a], 1,
                                                             0, state.get(), handoff.get(), result.get());
        last_seed = handoff->descriptor_status;
        last_valid = handoff->user_offset_valid;
        last_user = handoff->user_offset;
        // Status 1 alone is not enough: the result must also say that a level was loaded.
        // Otherwise the next anchor is tried with the same buffers.
        if (last != 1 || !result->loaded) continue;
        // The anchor's identity as the start-up media capture gives it.
        VeskarV1RuntimeIdentity identity{};
        identity.present = 1;
        identity.variant = (uint32_t)signal->variant;
        // The value mixes four facts with exclusive or. With header word 0x1234, last word 0x00FF,
        // first word 0x0001 and anchor 0x2000 it becomes 0x12CB, then 0x112CB, then 0x132CB.
        // Header word and anchor are taken at index a, so the identity belongs to the anchor that
        // loaded, not always to the first.
        identity.word = signal->stride;
        identity.value = (uint32_t)signal->span_header_words[a] ^ signal->last_word ^
                         ((uint32_t)signal->first_word << 16) ^ (uint32_t)signal->descriptor_anchors[a];
        // The first write to the world in this function. Level, loaded flag and party place are
        // set together, so that the flag never stands for an empty level.
        world->current_dungeon = 1;
        world->current_level = 0;
        world->levels[0][0] = *state;
        world->level_loaded[0][0] = 1;
        veskar_v1_party_place(world, state->entrance_x, state->entrance_y, state->load_words[0]);
        const int bound = veskar_v1_world_runtime_media_set_identity(world, &identity);
        if (message && size) {
            say(message, size,
                "Track 02 semantic initial level stage=%d anchor=%zu offset=0x%zx user_valid=%d user=0x%zx "
                "seed_status=%s startup_seed=0x%08x startup_level=0x%04x header=%ux%u start=(%d,%d,%d)",
                1, (size_t)a, (size_t)signal->descriptor_anchors[a], handoff->user_offset_valid,
                (size_t)handoff->user_offset,
                veskar_v1_track02_semantic_binding_status_name(handoff->descriptor_status),
                (unsigned)handoff->level_tag, (unsigned)handoff->header_word, (unsigned)result->width,
                (unsigned)result->height, (int)world->party.x, (int)world->party.y, (int)world->party.facing);
        }
        // The level is already in place here; the identity binding decides the value that is
        // returned, and callers compare it with 1.
        return bound;
    }
    // What follows only gathers facts for the failure message: windows by role and text markers by
    // kind. It cannot turn the failure into a success.
    VeskarV1Track02UserDataWindows windows{};
    veskar_v1_track02_catalog_user_data_windows(track02, length, md5, &windows);
    // Sized 4 so that roles 1 to 3 index it directly; element 0 stays unused.
    size_t roles[4] = {};
    for (uint64_t i = 0; i < windows.count && i < (uint64_t)VESKAR_WINDOWS_MAX; ++i) {
        const int role = windows.windows[i].role;
        if (role >= 1 && role <= 3) ++roles[role];
    }
    auto markers = zeroed<VeskarV1Track02TextMarkers>();
    size_t text_us = 0, text_jp = 0, text = 0;
    if (markers && veskar_v1_track02_catalog_startup_text_markers(track02, length, md5, markers.get()) == 1) {
        text = (size_t)markers->count;
        // At most eight markers are sorted by kind, while the total comes from the catalogue. The
        // two kinds can therefore add up to less than the total in the message. If the markers
        // cannot be allocated, all three numbers stay 0.
        for (uint64_t k = 0; k < markers->count && k < 8; ++k) {
            if (markers->markers[k].kind == 1) ++text_us;
            if (markers->markers[k].kind == 2) ++text_jp;
        }
    }
    say(message, size,
        "Track 02 semantic startup handoff scanned anchors=%zu attempts=%d last_status=%s last_seed_status=%s "
        "last_user_valid=%d last_user=0x%zx user_windows=%zu user_desc=%zu user_span=%zu user_initial=%zu "
        "text_markers=%zu text_us=%zu text_jp=%zu; no semantic runtime level claim",
        (size_t)signal->anchor_count, attempts, veskar_v1_track02_level_handoff_status_name(last),
        veskar_v1_track02_semantic_binding_status_name(last_seed), last_valid, (size_t)last_user,
        (size_t)windows.count, roles[1], roles[2], roles[3], text, text_us, text_jp);
    return 0;
}

namespace {

int load_initial_level(VeskarV1World *world, const uint8_t *track02, uint64_t length, const char *md5,
                       int dungeon, char *message, size_t size, const VeskarV1Track02Proof *proof) {
    clear(message, size);
    if (!world) return 0;
    // Separates an unknown digest from a known one whose bytes do not match. Only the second is
    // refused here; an unknown one goes on, but can end without a message.
    const bool known = md5 && md5[0] && veskar_v1_track02_variant_for_md5(md5);
    const bool ok = verified(track02, length, md5, proof);
    if (known && !ok) {
        // The words "fallback visuals blocked" are more than a text: the initial-level function
        // with receipts searches the message for them to class a failure without a proven
        // identity. Changing them here changes that class.
        say(message, size,
            "Track 02 bytes do not match the declared source identity; fallback visuals blocked");
        return 0;
    }
    // Holds the inspection's report apart from the caller's buffer, because the final message
    // quotes it and source and destination must not overlap. Reports longer than 191 characters
    // are cut.
    char earlier[192] = {};
    if (veskar_v1_startup_runtime_stage3_loader_ready(track02, length, md5)) {
        // A number outside 1 to 7 becomes stage 1. Dungeon 9 therefore tries the initial level,
        // while dungeon 3 is passed on as 3 and refused by the inspection, which takes stage 1
        // only.
        const int stage = dungeon >= 1 && dungeon <= 7 ? dungeon : 1;
        if (veskar_v1_startup_runtime_inspect_track02_initial_level(
                world, track02, length, md5, stage, earlier, sizeof earlier) == 1) {
            say(message, size, "%s", earlier);
            return 1;
        }
    } else {
        say(earlier, sizeof earlier,
            "stage-three loader bytes rejected; Track 02 runtime route blocked");
    }
    // Without a verified identity no statement about the disc is left behind: the caller gets 0
    // and an empty message.
    if (!ok) {
        clear(message, size);
        return 0;
    }
    if (earlier[0])
        say(message, size,
            "Track 02 verified profile present but no semantic runtime handoff; fallback visuals "
            "blocked; %s",
            earlier);
    else
        say(message, size,
            "Track 02 verified profile present but no semantic runtime handoff; fallback visuals "
            "blocked");
    return 0;
}

}  // namespace

int veskar_v1_startup_runtime_load_initial_level(VeskarV1World *world, const uint8_t *track02,
                                                 uint64_t length, const char *md5, int dungeon,
                                                 char *message, size_t size) {
    return load_initial_level(world, track02, length, md5, dungeon, message, size, nullptr);
}

int veskar_v1_startup_runtime_load_initial_level_verified_only(VeskarV1World *world,
                                                               const uint8_t *track02,
                                                               uint64_t length, const char *md5,
                                                               int dungeon, char *message,
                                                               size_t size) {
    clear(message, size);
    VeskarV1Track02Proof proof{};
    // Made once and lent to both loaders below, so the second attempt does not hash the image
    // again. It lives in this frame and must not be kept by them.
    if (!world || !prove(track02, length, md5, &proof)) {
        say(message, size,
            "no verified Track 02 semantic runtime handoff; synthetic fallback room disabled");
        return 0;
    }
    // The full dungeon is preferred. The initial level is tried only when that load returns 0, and
    // it then clears the message and writes its own.
    if (load_source_dungeon(world, track02, length, md5, dungeon, message, size, &proof)) return 1;
    return load_initial_level(world, track02, length, md5, dungeon, message, size, &proof);
}

// ------------------------------------------------------------ records
void veskar_v1_startup_runtime_entry_request_init(VeskarV1RuntimeEntryRequest *request) {
    if (request) *request = VeskarV1RuntimeEntryRequest{};
}

void veskar_v1_startup_runtime_entry_result_init(VeskarV1RuntimeEntryResult *result) {
    if (result) *result = VeskarV1RuntimeEntryResult{};
}

void veskar_v1_startup_runtime_entry_apply_receipt_init(VeskarV1RuntimeEntryApplyReceipt *receipt) {
    // Null is accepted by all three of these functions, so the entries below can reset optional
    // receipts without testing them first.
    if (receipt) *receipt = VeskarV1RuntimeEntryApplyReceipt{};
}

const char *veskar_v1_startup_runtime_route_name(int route) {
    switch (route) {
    case VESKAR_ROUTE_FALLBACK_ROOM: return "fallback-room";
    case VESKAR_ROUTE_TRACK02_SEMANTIC: return "track02-semantic";
    case VESKAR_ROUTE_TRACK02_BLOCKED: return "track02-blocked";
    case VESKAR_ROUTE_TRACK02_MEDIA: return "track02-media";
    default: return "none";
    }
}

// ------------------------------------------------------------ entries
int veskar_v1_startup_runtime_level_load_callback(VeskarV1World *world, int dungeon, void *context,
                                                  char *message, size_t size) {
    clear(message, size);
    // The context must be a VeskarV1RuntimeEntryRequest; the cast cannot check it. It tries the
    // full dungeon and then the initial level, as proven_level_load does, but passes no proof.
    const auto *request = static_cast<const VeskarV1RuntimeEntryRequest *>(context);
    if (!request) return 0;
    if (veskar_v1_startup_runtime_load_source_dungeon(world, request->track02, request->length,
                                                      request->md5, dungeon, message, size))
        return 1;
    return veskar_v1_startup_runtime_load_initial_level(world, request->track02, request->length,
                                                        request->md5, dungeon, message, size);
}

// Rewrites the result from the world as it stands after a load, so it must run after the load and
// before the receipts are made. The receipt must not point into the result, because the result is
// reset before the receipt is read. A null world or result changes nothing.
void veskar_v1_startup_runtime_entry_capture_result(VeskarV1World *world, int media,
                                                    int semantic,
                                                    const VeskarV1StartupMediaReceipt *receipt,
                                                    VeskarV1RuntimeEntryResult *result) {
    if (!world || !result) return;
    veskar_v1_startup_runtime_entry_result_init(result);
    result->captured = 1;
    result->structured = 1;
    // The caller's flag and the receipt must both agree. With media set but routes incomplete, the
    // result is treated as having no media at all.
    const bool complete =
        media && veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(receipt);
    if (complete) {
        result->media_present = 1;
        std::memcpy(static_cast<void *>(&result->media), receipt, sizeof result->media);
        // The identity the world was entered with (the semantic level's
        // anchor) stands over the capture's anchor-0 identity; the world
        // keeps only its variant, word and value.
        const VeskarV1RuntimeIdentity &held = world->runtime_media.identity;
        if (held.present) {
            // The whole identity is cleared before four fields are set, so nothing from the
            // capture's own identity remains beside the held values.
            VeskarV1RuntimeMediaIdentity &id = result->media.identity;
            id = VeskarV1RuntimeMediaIdentity{};
            id.ok = 1;
            id.variant = (int32_t)held.variant;
            id.stride = held.word;
            id.check = held.value;
        }
        // The first argument is 1 for level 0 and 2 for deeper ones: level 3 selects with 2. The
        // selection also changes the world's current bank, and the result copies it only when the
        // selection succeeded.
        if (world->runtime_media.ready &&
            veskar_v1_world_runtime_media_select_level_bank(world, world->current_level <= 0 ? 1 : 2,
                                                            world->current_dungeon, world->current_level) == 1)
            result->selected_bank = world->runtime_media.selected_bank;
        // Media without a semantic level marks the fallback as blocked, so the host does not draw
        // a substitute room over the disc's own media.
        if (!semantic) result->fallback_blocked = 1;
    }
    // A semantic level wins over complete media, and complete media over the fallback room. A
    // semantic entry with incomplete media still reports the semantic route.
    result->route = semantic   ? VESKAR_ROUTE_TRACK02_SEMANTIC
                    : complete ? VESKAR_ROUTE_TRACK02_MEDIA
                               : VESKAR_ROUTE_FALLBACK_ROOM;
    result->semantic = semantic ? 1 : 0;
    result->party_x = world->party.x;
    result->party_y = world->party.y;
    result->facing = world->party.facing;
    result->tick_count = world->tick_count;
}

namespace {

// The route summary an entry keeps of a captured all-dungeon receipt.
void take_route_summary(const VeskarV1AllDungeonRouteReceipt &r, VeskarV1RuntimeEntryResult *result) {
    // The receipt is freed as soon as capture_route_summary returns, so everything the later
    // receipts need is copied into the result here. The two anchors go through their own functions
    // at the end.
    VeskarV1RuntimeEntryRouteSummary &s = result->route_summary;
    s.captured = r.captured;
    s.complete = r.complete;
    s.dungeon_count = r.dungeon_count;
    s.dungeon_mask = r.dungeon_mask;
    s.semantic_count = r.semantic_count;
    s.all_semantic = r.all_semantic;
    s.all_objects = r.all_objects;
    s.object_route_count = r.object_route_count;
    s.object_route_mask = r.object_route_mask;
    s.object_route_total = r.object_route_total;
    s.object_digest = r.object_digest;
    s.route_flags = r.route_flags;
    s.object_table_captured = r.object_table.captured;
    s.object_counts[0] = r.object_table.counts[0];
    s.object_counts[1] = r.object_table.counts[1];
    s.level_captured = r.level.captured;
    s.level_counts[0] = r.level.counts[0];
    s.level_counts[1] = r.level.counts[1];
    s.level_count = r.level.level_count;
    s.level_evidence = r.level.evidence;
    s.object_table_digest = r.object_table_digest;
    s.level_digest = r.level_digest;
    s.object_count = r.object_count;
    s.combined_digest = r.combined_digest;
    veskar_v1_startup_copy_object_anchor_receipt(&r, result);
    veskar_v1_startup_copy_level_anchor_receipt_u64(&r, result);
}

// After a successful entry: the all-dungeon routes of the entry's bytes,
// summed up in the result when they could be captured.
void capture_route_summary(const uint8_t *track02, uint64_t length, const char *md5,
                           const VeskarV1StartupMediaReceipt *media, VeskarV1RuntimeEntryResult *result) {
    // An addition to an entry that has already succeeded. If the memory or the capture fails, the
    // result keeps its zeroed summary and the entry still counts.
    auto routes = zeroed<VeskarV1AllDungeonRouteReceipt>();
    if (routes && veskar_v1_startup_runtime_capture_all_dungeon_routes(track02, length, md5, media, routes.get()) == 1)
        take_route_summary(*routes, result);
}

// The level loader of an entry that proved its image: both of its steps
// take that proof.
struct ProvenLoad {
    // Both pointers are borrowed. The record lives on the stack of the forcefield entry and is
    // valid only while that entry's runtime call lasts.
    const VeskarV1RuntimeEntryRequest *request;
    const VeskarV1Track02Proof *proof;
};

int proven_level_load(VeskarV1World *world, int dungeon, void *context, char *message, size_t size) {
    // The context must be a ProvenLoad, since the cast cannot check it. The full dungeon comes
    // first and the single initial level second, both with the lent proof, so a fallback causes no
    // second hash.
    clear(message, size);
    const auto *load = static_cast<const ProvenLoad *>(context);
    if (!load || !load->request) return 0;
    const VeskarV1RuntimeEntryRequest &r = *load->request;
    if (load_source_dungeon(world, r.track02, r.length, r.md5, dungeon, message, size, load->proof)) return 1;
    return load_initial_level(world, r.track02, r.length, r.md5, dungeon, message, size, load->proof);
}

// The forcefield entry hashes its image once, or not at all when the caller
// hands in a proof of it, and hands that proof to the roster and the level.
int enter_from_forcefield(VeskarV1StartupFlow *flow, VeskarV1World *world,
                          const VeskarV1RuntimeEntryRequest *request, VeskarV1RuntimeEntryResult *result,
                          char *message, size_t size, const VeskarV1Track02Proof *given) {
    // Works in the caller's own flow and world and takes copies before the first change. Every
    // failure after that point restores both, so the caller sees either the finished entry or the
    // state it passed in, with the reason in the result.
    clear(message, size);
    // Stands in when the caller wants no result, so that the code below can write to r without
    // testing.
    VeskarV1RuntimeEntryResult local;
    VeskarV1RuntimeEntryResult &r = result ? *result : local;
    r = VeskarV1RuntimeEntryResult{};
    if (!flow || !world || !request) {
        r.status = VESKAR_ENTRY_NO_INPUT;
        return 0;
    }
    VeskarV1Track02Proof own{};
    const VeskarV1Track02Proof *proof = given;
    const bool known = request->md5 && request->md5[0] && veskar_v1_track02_variant_for_md5(request->md5);
    // A given proof counts only if it covers this pointer, length and digest. Otherwise the image
    // is hashed here, and the new proof lives in this frame until the entry has ended.
    if (known && !veskar_v1_track02_proof_covers(given, request->track02, request->length, request->md5)) {
        proof = prove(request->track02, request->length, request->md5, &own) ? &own : nullptr;
    }
    if (!known || !proof) {
        say(message, size, "Track 02 bytes do not match the declared source identity");
        r.status = VESKAR_ENTRY_IDENTITY;
        return 0;
    }
    // The disc's own roster wins over the one the host gave, on the images
    // the entry can read (variant 4 only from its joined image).
    const char *const *names = request->roster_names;
    // A count of -3 becomes 0 and one of 12 becomes 8, the size of the party lists. It is passed
    // on only together with a name list; without one the count is 0.
    int count = request->roster_count < 0   ? 0
                : request->roster_count > 8 ? 8
                                            : request->roster_count;
    // disc_names holds pointers into this record, so both have to stay in scope until the
    // forcefield call has read the names.
    VeskarV1Track02StartupRoster disc{};
    const char *disc_names[8] = {};
    if (accepted_variant(request->md5) &&
        veskar_v1_track02_catalog_startup_roster_names(request->track02, request->length,
                                                       request->md5, &disc) == 1 &&
        disc.count >= 1 && disc.count <= 8) {
        for (uint64_t k = 0; k < disc.count; ++k) disc_names[k] = disc.entries[k].name;
        names = disc_names;
        count = (int)disc.count;
    }
    // Taken after the identity and the roster have been settled but before anything is changed.
    // Without a copy no rollback is possible, so a failed allocation ends the entry here.
    auto backup = copy_of(world);
    if (!backup) {
        r.status = VESKAR_ENTRY_IDENTITY;
        return 0;
    }
    const VeskarV1StartupFlow flow_before = *flow;
    const int forcefield = veskar_v1_startup_enter_forcefield_with_proven_track02_roster(
        flow, &world->party, request->track02, request->length, request->md5, names,
        names ? (size_t)count : 0, proof);
    // The party may be partly seeded by now, so the world goes back with the flow. The step's own
    // result code becomes the status.
    if (forcefield != VESKAR_STARTUP_OK) {
        say(message, size, "startup-flow forcefield failed: %s",
            veskar_v1_startup_result_name(forcefield));
        r.status = forcefield;
        *flow = flow_before;
        put_world(world, backup.get());
        return 0;
    }
    std::unique_ptr<VeskarV1StartupMediaReceipt> media(new (std::nothrow)
                                                           VeskarV1StartupMediaReceipt);
    if (!media) {
        r.status = VESKAR_ENTRY_IDENTITY;
        *flow = flow_before;
        put_world(world, backup.get());
        return 0;
    }
    // Captured before the runtime entry because both outcomes use it: a success binds it into the
    // result, and a failure still reports the media if its routes are complete.
    veskar_v1_startup_media_capture_track02_state_receipt(request->track02, request->length,
                                                          request->md5, media.get());
    ProvenLoad load{request, proof};
    const int entry =
        veskar_v1_startup_enter_runtime_from_forcefield(flow, world, proven_level_load, &load, message, size);
    if (entry == VESKAR_STARTUP_OK) {
        // The image has been proved, so media and semantic are both given as 1. This must come
        // before the route summary, because it resets the result.
        veskar_v1_startup_runtime_entry_capture_result(world, 1, 1, media.get(), &r);
        capture_route_summary(request->track02, request->length, request->md5, media.get(), &r);
        return 1;
    }
    // A message written by the level loader is more exact and is kept; the general text only fills
    // an empty buffer.
    if (message && size && !message[0])
        say(message, size, "startup-flow runtime entry failed: %s",
            veskar_v1_startup_result_name(entry));
    r.status = entry;
    if (veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(media.get())) {
        r.media_present = 1;
        std::memcpy(static_cast<void *>(&r.media), media.get(), sizeof r.media);
    }
    // Classed after the status and the media have been set, and independent of the rollback that
    // follows, since the result is no part of the world.
    classify_failure(&r);
    *flow = flow_before;
    put_world(world, backup.get());
    return 0;
}

int enter_with_receipts(VeskarV1StartupFlow *flow, VeskarV1World *world, const VeskarV1RuntimeEntryRequest *request,
                        const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
                        VeskarV1RuntimeEntryApplyReceipt *apply, VeskarV1StartupStateReceipt *state, char *message,
                        size_t size, const VeskarV1Track02Proof *proof) {
    // The receipts are built from the result, so a local one is needed even when the caller passes
    // none.
    VeskarV1RuntimeEntryResult local;
    VeskarV1RuntimeEntryResult *r = result ? result : &local;
    veskar_v1_startup_runtime_entry_result_init(r);
    veskar_v1_startup_runtime_entry_apply_receipt_init(apply);
    // The state receipt is reset before the entry, and a failure does not fill it. The caller then
    // finds it empty, while the apply receipt is written for both outcomes.
    veskar_v1_startup_state_receipt_init(state);
    if (enter_from_forcefield(flow, world, request, r, message, size, proof)) {
        veskar_v1_startup_runtime_entry_state_receipt_from_result(flow, r, state);
        veskar_v1_startup_runtime_entry_apply_receipt(plan, r, "forcefield", apply);
        return 1;
    }
    veskar_v1_startup_runtime_entry_failure_apply_receipt(plan, r, message, apply);
    return 0;
}

int enter_facts_with_receipts(VeskarV1StartupFlow *flow, VeskarV1World *world, const uint8_t *track02,
                              uint64_t length, const char *md5, const char *roster_names, int32_t roster_count,
                              const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
                              VeskarV1RuntimeEntryApplyReceipt *apply, VeskarV1StartupStateReceipt *state,
                              char *message, size_t size, const VeskarV1Track02Proof *proof) {
    // The facts hold the names as 16-character fields that need not end in
    // a zero: each is copied out before it is used as a text.
    char names[8][17] = {};
    const char *list[8] = {};
    const int count = roster_names ? (roster_count < 0   ? 0
                                      : roster_count > 8 ? 8
                                                         : roster_count)
                                   : 0;
    for (int k = 0; k < count; ++k) {
        // Name k begins at byte 16 * k, so name 2 is taken from bytes 32 to 47. The caller's block
        // must hold 16 bytes for each counted name.
        std::memcpy(names[k], roster_names + 16 * k, 16);
        list[k] = names[k];
    }
    // With no names the list is null instead of an array of null pointers. Names and list are
    // locals and only need to last for the call below.
    VeskarV1RuntimeEntryRequest request{track02, length, md5, count ? list : nullptr, count};
    return enter_with_receipts(flow, world, &request, plan, result, apply, state, message, size, proof);
}

// The host receipt is made from the apply receipt whether or not the entry
// happened.
int enter_facts_with_host_receipts(VeskarV1StartupFlow *flow, VeskarV1World *world, const uint8_t *track02,
                                   uint64_t length, const char *md5, const char *roster_names,
                                   int32_t roster_count, const VeskarV1StartupPlan *plan,
                                   VeskarV1RuntimeEntryResult *result, VeskarV1StartupHostReceipt *host,
                                   VeskarV1StartupStateReceipt *state, char *message, size_t size,
                                   const VeskarV1Track02Proof *proof) {
    // May be null when memory runs out. The functions below accept that: the entry goes ahead, and
    // the host receipt is then only initialised.
    auto apply = zeroed<VeskarV1RuntimeEntryApplyReceipt>();
    VeskarV1RuntimeEntryApplyReceipt *receipt = apply.get();
    const int entered = enter_facts_with_receipts(flow, world, track02, length, md5, roster_names, roster_count,
                                                  plan, result, receipt, state, message, size, proof);
    if (host) veskar_v1_startup_host_receipt_from_runtime_entry_apply(receipt, host);
    return entered;
}

}  // namespace

int veskar_v1_startup_runtime_enter_from_forcefield(VeskarV1StartupFlow *flow, VeskarV1World *world,
                                                    const VeskarV1RuntimeEntryRequest *request,
                                                    VeskarV1RuntimeEntryResult *result,
                                                    char *message, size_t size) {
    // Without a given proof the entry hashes the image itself.
    return enter_from_forcefield(flow, world, request, result, message, size, nullptr);
}

int veskar_v1_startup_runtime_enter_from_forcefield_with_receipts(
    VeskarV1StartupFlow *flow, VeskarV1World *world, const VeskarV1RuntimeEntryRequest *request,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1RuntimeEntryApplyReceipt *apply, VeskarV1StartupStateReceipt *state, char *message,
    size_t size) {
    return enter_with_receipts(flow, world, request, plan, result, apply, state, message, size, nullptr);
}

int veskar_v1_startup_runtime_enter_from_forcefield_facts_with_receipts(
    VeskarV1StartupFlow *flow, VeskarV1World *world, const uint8_t *track02, uint64_t length,
    const char *md5, const char *roster_names, int32_t roster_count,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1RuntimeEntryApplyReceipt *apply, VeskarV1StartupStateReceipt *state, char *message,
    size_t size) {
    return enter_facts_with_receipts(flow, world, track02, length, md5, roster_names, roster_count, plan, result,
                                     apply, state, message, size, nullptr);
}

int veskar_v1_startup_runtime_enter_from_forcefield_facts_with_host_receipts(
    VeskarV1StartupFlow *flow, VeskarV1World *world, const uint8_t *track02, uint64_t length,
    const char *md5, const char *roster_names, int32_t roster_count,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state, char *message,
    size_t size) {
    return enter_facts_with_host_receipts(flow, world, track02, length, md5, roster_names, roster_count, plan,
                                          result, host, state, message, size, nullptr);
}

int veskar_v1_startup_runtime_enter_from_forcefield_proven(VeskarV1StartupFlow *flow, VeskarV1World *world,
                                                           const VeskarV1RuntimeEntryRequest *request,
                                                           const VeskarV1Track02Proof *proof,
                                                           VeskarV1RuntimeEntryResult *result, char *message,
                                                           size_t size) {
    // A proof that does not cover the request's bytes is not an error: the entry then hashes the
    // image and goes by that result.
    return enter_from_forcefield(flow, world, request, result, message, size, proof);
}

int veskar_v1_startup_runtime_enter_from_forcefield_boot_profile_with_host_receipts(
    VeskarV1StartupFlow *flow, VeskarV1World *world, const uint8_t *track02, uint64_t length,
    const VeskarV1BootProfile *profile, const char *roster_names, int32_t roster_count,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state, char *message,
    size_t size) {
    return veskar_v1_startup_runtime_enter_from_forcefield_boot_profile_proven_with_host_receipts(
        flow, world, track02, length, profile, nullptr, roster_names, roster_count, plan, result, host, state,
        message, size);
}

int veskar_v1_startup_runtime_enter_from_forcefield_boot_profile_proven_with_host_receipts(
    VeskarV1StartupFlow *flow, VeskarV1World *world, const uint8_t *track02, uint64_t length,
    const VeskarV1BootProfile *profile, const VeskarV1Track02Proof *given, const char *roster_names,
    int32_t roster_count, const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state, char *message, size_t size) {
    clear(message, size);
    if (!world) return 0;
    // The 32 digits are copied into a buffer that supplies the closing zero. A null profile leaves
    // the text empty, which gives variant 0 and ends the call; result and host are not written on
    // that path.
    char md5[33] = {};
    if (profile) std::memcpy(md5, profile->graphics_md5, 32);
    const int variant = accepted_variant(md5);
    if (!variant) return 0;
    // One hash for the trial load and the entry both, and none when the
    // image's owner proved exactly these bytes against this digest.
    VeskarV1Track02Proof own{};
    const VeskarV1Track02Proof *proof = given;
    if (!veskar_v1_track02_proof_covers(given, track02, length, md5))
        proof = prove(track02, length, md5, &own) ? &own : nullptr;
    // Variants 1 to 4 must first load their dungeon into a copy, so that a disc that cannot
    // provide it is refused before the flow is touched. Variant 5 goes straight to the entry.
    if (variant <= 4) {
        // A null flow gives stage 0, which the dungeon load refuses as out of range, so it ends in
        // the admission failure below.
        const int stage = flow ? flow->stage : 0;
        auto trial = copy_of(world);
        const int admitted = veskar_v1_boot_track02_capture_admission_allows_initial_level(
            profile, track02, length, stage, 0);
        // An admitted capture offers its proven initial level instead of the
        // trial load (no admission is granted yet, so this is never taken).
        VeskarV1InitialRouteReceipt route;
        const bool loaded =
            trial && (admitted ? veskar_v1_startup_runtime_receive_boot_profile_initial_route(
                                     profile, trial.get(), track02, length, stage, &route) == 1
                               : load_source_dungeon(trial.get(), track02, length, md5, stage, nullptr, 0, proof));
        if (loaded && admitted) put_world(world, trial.get());
        if (!loaded) {
            if (result) {
                // The entry has not run, so none of its receipts exist yet. Result, host and state
                // are each set here for the refusal, and each may be null.
                veskar_v1_startup_runtime_entry_result_init(result);
                result->status = VESKAR_ENTRY_ADMISSION;
            }
            if (host) {
                veskar_v1_startup_host_receipt_init(host);
                host->status = 1;
                host->label = "TRACK02 ADMISSION";
                host->inspect_label = "TRACK02 ADMISSION";
                host->message = "AUTHENTIC CAPTURE ADMISSION REQUIRED; fallback visuals blocked";
                say(host->inspect_text, sizeof host->inspect_text, "%s", host->message);
            }
            veskar_v1_startup_state_receipt_init(state);
            say(message, size,
                "Track02 capture admission required before forcefield entry; fallback visuals "
                "blocked");
            return 0;
        }
    }
    // The entry restores its world on failure, but here it runs on a copy all the same, and the
    // caller's world is replaced only after a success. The flow is passed directly, and the entry
    // puts it back itself.
    auto scratch = copy_of(world);
    if (!scratch) {
        if (result) {
            veskar_v1_startup_runtime_entry_result_init(result);
            result->status = VESKAR_ENTRY_IDENTITY;
        }
        return 0;
    }
    const int entered = enter_facts_with_host_receipts(flow, scratch.get(), track02, length, md5, roster_names,
                                                       roster_count, plan, result, host, state, message, size, proof);
    if (entered) put_world(world, scratch.get());
    return entered;
}

// ------------------------------------------------------------ initial level with receipts
namespace {

// Load writes the level into the caller's world; Inspect does the same work on a copy and leaves
// the caller's world unchanged.
enum class InitialMode { Load, Inspect };

int veskar_v1_startup_runtime_initial_level_with_receipts_impl(InitialMode mode, VeskarV1World *world, const uint8_t *track02,
                                uint64_t length, const char *md5, int stage,
                                const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
                                VeskarV1RuntimeEntryApplyReceipt *apply,
                                VeskarV1StartupStateReceipt *state, char *message, size_t size) {
    // Shared by the loading and the inspecting entry. It proves the image, captures the media,
    // runs the chosen step, and then makes either the success or the failure receipts from one
    // result. No forcefield or roster step takes part.
    clear(message, size);
    std::unique_ptr<VeskarV1RuntimeEntryResult> local;
    if (!result) {
        local.reset(new (std::nothrow) VeskarV1RuntimeEntryResult);
        if (!local) return 0;
        result = local.get();
    }
    veskar_v1_startup_runtime_entry_result_init(result);
    veskar_v1_startup_runtime_entry_apply_receipt_init(apply);
    veskar_v1_startup_state_receipt_init(state);
    VeskarV1Track02Proof proof{};
    // A failed proof does not end the call. The steps below still run, because their message and
    // the way the failure is classed depend on why the identity did not hold.
    const bool ok_identity = prove(track02, length, md5, &proof);
    std::unique_ptr<VeskarV1StartupMediaReceipt> media(new (std::nothrow)
                                                           VeskarV1StartupMediaReceipt);
    if (media)
        veskar_v1_startup_media_capture_track02_state_receipt(track02, length, md5, media.get());
    int loaded = 0;
    std::unique_ptr<VeskarV1World> scratch;
    if (world && media) {
        if (mode == InitialMode::Inspect) {
            // The inspection sees the world as an entry would leave it, with
            // the start-up media bound; the caller's world stays as it was.
            // A receipt that does not bind leaves the copy's media unready,
            // and the result then names no level bank.
            scratch = copy_of(world);
            // If the copy cannot be made, loaded stays 0 and the call ends in the failure
            // receipts, without falling back to the caller's world.
            if (scratch) {
                (void)veskar_v1_startup_media_bind_runtime_receipt(scratch.get(), media.get());
                loaded = veskar_v1_startup_runtime_inspect_track02_initial_level(
                    scratch.get(), track02, length, md5, stage, message, size);
            }
        } else {
            loaded = load_initial_level(world, track02, length, md5, stage, message, size,
                                        ok_identity ? &proof : nullptr);
        }
    }
    if (loaded) {
        // The facts must come from the world that received the level: the copy after an
        // inspection, the caller's world after a load.
        VeskarV1World *seen = scratch ? scratch.get() : world;
        veskar_v1_startup_runtime_entry_capture_result(seen, ok_identity, ok_identity, media.get(),
                                                       result);
        if (ok_identity && result->captured)
            capture_route_summary(track02, length, md5, media.get(), result);
        // No start-up flow is passed in, but the state receipt is made from one. This local flow
        // stands for a party already in the dungeon at the given stage and ends with the call.
        VeskarV1StartupFlow flow;
        veskar_v1_startup_flow_init(&flow);
        flow.phase = VESKAR_STARTUP_IN_DUNGEON;
        flow.stage = stage;
        flow.entered = 1;
        veskar_v1_startup_runtime_entry_state_receipt_from_result(&flow, result, state);
        veskar_v1_startup_runtime_entry_apply_receipt(plan, result, "initial-level", apply);
        return 1;
    }
    // The status must be set before the failure receipt is made, since that receipt quotes its
    // name.
    result->status = VESKAR_ENTRY_INITIAL_LEVEL;
    if (ok_identity) {
        if (media &&
            veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(media.get())) {
            result->media_present = 1;
            std::memcpy(static_cast<void *>(&result->media), media.get(), sizeof result->media);
        }
        classify_failure(result);
    } else if (message && std::strstr(message, "fallback visuals blocked")) {
        // Reached without a proven identity, when the message holds the words that
        // load_initial_level writes for mismatched bytes. Without a message buffer the words
        // cannot be found, and the result keeps its initial route.
        result->route = VESKAR_ROUTE_TRACK02_BLOCKED;
        result->fallback_blocked = 1;
        result->structured = 0;
        result->text_route = 1;
    }
    veskar_v1_startup_runtime_entry_failure_apply_receipt(plan, result, message, apply);
    return 0;
}

}  // namespace

int veskar_v1_startup_runtime_load_initial_level_with_receipts(
    VeskarV1World *world, const uint8_t *track02, uint64_t length, const char *md5, int stage,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1RuntimeEntryApplyReceipt *apply, VeskarV1StartupStateReceipt *state, char *message,
    size_t size) {
    return veskar_v1_startup_runtime_initial_level_with_receipts_impl(InitialMode::Load, world, track02, length, md5, stage, plan,
                                       result, apply, state, message, size);
}

int veskar_v1_startup_runtime_inspect_initial_level_with_receipts(
    VeskarV1World *world, const uint8_t *track02, uint64_t length, const char *md5, int stage,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1RuntimeEntryApplyReceipt *apply, VeskarV1StartupStateReceipt *state, char *message,
    size_t size) {
    return veskar_v1_startup_runtime_initial_level_with_receipts_impl(InitialMode::Inspect, world, track02, length, md5, stage,
                                       plan, result, apply, state, message, size);
}

int veskar_v1_startup_runtime_load_initial_level_with_host_receipts(
    VeskarV1World *world, const uint8_t *track02, uint64_t length, const char *md5, int stage,
    const VeskarV1StartupPlan *plan, VeskarV1RuntimeEntryResult *result,
    VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state, char *message,
    size_t size) {
    VeskarV1RuntimeEntryApplyReceipt apply;
    const int loaded =
        veskar_v1_startup_runtime_initial_level_with_receipts_impl(InitialMode::Load, world, track02, length, md5, stage, plan,
                                    result, &apply, state, message, size);
    if (host) veskar_v1_startup_host_receipt_from_runtime_entry_apply(&apply, host);
    return loaded;
}

// ------------------------------------------------------------ receipts
namespace {

// What both apply receipts copy of a result.
void copy_result_facts(const VeskarV1RuntimeEntryResult &r, VeskarV1RuntimeEntryApplyReceipt *apply) {
    apply->route = r.route;
    apply->semantic = r.semantic;
    // The media fields are copied only when the result carries media. Otherwise they keep the
    // zeros of the freshly initialised receipt, so absent media cannot be taken for a route.
    if (r.media_present) {
        apply->media_atlas = r.media.atlas_kind_mask;
        apply->media_checksum = r.media.atlas_hash;
        apply->media_routes = r.media.atlas_route_count;
        for (int k = 0; k < 4; ++k) apply->media_route_tiles[k] = r.media.route_tiles[k];
    }
    apply->fallback_blocked = r.fallback_blocked;
    apply->structured = r.structured;
    apply->text_route = r.text_route;
    apply->level_bank = r.selected_bank;
    apply->route_summary = r.route_summary;
}

}  // namespace

int veskar_v1_startup_runtime_entry_apply_receipt(const VeskarV1StartupPlan *plan,
                                                  const VeskarV1RuntimeEntryResult *result,
                                                  const char *summary_prefix,
                                                  VeskarV1RuntimeEntryApplyReceipt *apply) {
    if (!apply) return 0;
    // Reset before the result is tested: a failed or uncaptured result leaves an empty receipt and
    // a return of 0, not the values of an earlier entry.
    veskar_v1_startup_runtime_entry_apply_receipt_init(apply);
    if (!result || result->status != 0 || !result->captured) return 0;
    apply->applied = 1;
    // Title and text are borrowed from the plan, so the plan must outlive this receipt and the
    // host receipt made from it. A null plan or field gives the literal instead.
    apply->title = plan && plan->title ? plan->title : "BOOT";
    apply->text = plan && plan->message ? plan->message : "VESKAR READY";
    apply->name = "READY";
    copy_result_facts(*result, apply);
    // Without a prefix no summary is written and summary_present stays 0; the receipt counts as
    // applied all the same.
    if (summary_prefix && summary_prefix[0]) {
        const VeskarV1RuntimeEntryRouteSummary &routes = result->route_summary;
        say(apply->summary, sizeof apply->summary,
            "%s route=%s semantic=%d fallback_blocked=%d structured=%d text_route=%d "
            "no_fallback_roles=0x%x "
            "object_block=0x%x level_block=0x%x",
            summary_prefix, veskar_v1_startup_runtime_route_name(result->route), result->semantic,
            result->fallback_blocked, result->structured, result->text_route, (unsigned)routes.route_flags,
            (unsigned)routes.object_anchor.block, (unsigned)routes.level_anchor.window_block);
        apply->summary_present = 1;
    }
    apply->message = "T0: VESKAR LOADED";
    return 1;
}

int veskar_v1_startup_runtime_entry_failure_apply_receipt(const VeskarV1StartupPlan *plan,
                                                          const VeskarV1RuntimeEntryResult *result,
                                                          const char *message,
                                                          VeskarV1RuntimeEntryApplyReceipt *apply) {
    if (!apply) return 0;
    veskar_v1_startup_runtime_entry_apply_receipt_init(apply);
    // applied is 1 for a failure as well, because there is something for the host to show. What
    // tells the two outcomes apart is the message: LOADED after a success, BLOCKED here.
    apply->applied = 1;
    apply->title = plan && plan->title ? plan->title : "READY";
    // Keeps the caller's pointer, not a copy. The message buffer has to stay alive and unchanged
    // for as long as this receipt, or a host receipt made from it, is read.
    apply->text = message && message[0] ? message : "VESKAR RUNTIME ENTRY FAILED";
    apply->name = "READY";
    if (result) copy_result_facts(*result, apply);
    // Reads the facts from the receipt, so they must have been copied first. With neither result
    // nor message the line is "VESKAR RUNTIME ENTRY FAILED route=none semantic=0
    // fallback_blocked=0 structured=0 text_route=0".
    say(apply->summary, sizeof apply->summary,
        "%s%s%s route=%s semantic=%d fallback_blocked=%d structured=%d text_route=%d", apply->text,
        result ? " result=" : "", result ? veskar_v1_startup_result_name(result->status) : "",
        result ? veskar_v1_startup_runtime_route_name(result->route) : "none", apply->semantic,
        apply->fallback_blocked, apply->structured, apply->text_route);
    apply->summary_present = 1;
    apply->message = "T0: VESKAR BLOCKED";
    return 1;
}

int veskar_v1_startup_runtime_entry_state_receipt_from_result(
    const VeskarV1StartupFlow *flow, const VeskarV1RuntimeEntryResult *result,
    VeskarV1StartupStateReceipt *s) {
    if (!s) return 0;
    // Reset first, so a failed result or a null flow leaves an initialised receipt with no runtime
    // marked as present.
    veskar_v1_startup_state_receipt_init(s);
    if (!flow || !result || result->status != 0) return 0;
    veskar_v1_startup_state_receipt_from_flow(flow, s);
    s->runtime_present = 1;
    s->runtime_active = 1;
    s->route_present = (uint32_t)result->captured;
    s->route = result->route;
    s->semantic = result->semantic;
    s->fallback_blocked = result->fallback_blocked;
    s->structured = result->structured;
    s->text_route = result->text_route;
    s->media_present = result->media_present;
    if (result->media_present) {
        const VeskarV1StartupMediaReceipt &m = result->media;
        s->atlas_route_mask = m.atlas_kind_mask;
        s->atlas_hash = m.atlas_hash;
        // Four routes of four offsets are laid out in one row: offset 3 of route 2 goes to index 4
        // * 2 + 3 = 11.
        for (int k = 0; k < 4; ++k)
            for (int f = 0; f < 4; ++f) s->route_offsets[4 * k + f] = m.route_offsets[k][f];
    }
    // The route summary's counts, words and anchors, in the receipt's order.
    const VeskarV1RuntimeEntryRouteSummary &routes = result->route_summary;
    s->object_route_counts[0] = routes.object_counts[0];
    s->object_route_counts[1] = routes.object_counts[1];
    s->level_route_counts[0] = routes.level_counts[0];
    s->level_route_counts[1] = routes.level_counts[1];
    s->level_route_words[0] = routes.level_count;
    s->level_route_words[1] = (int32_t)routes.level_evidence;
    const VeskarV1ObjectRouteAnchor &o = routes.object_anchor;
    s->object_anchor_offset = o.offset;
    s->object_anchor_value = o.digest;
    s->object_anchor_offset2 = o.span;
    s->object_anchor_value2 = (uint32_t)o.block;
    const VeskarV1LevelRouteAnchor &l = routes.level_anchor;
    VeskarV1StartupLevelAnchor &a = s->level_anchor;
    // The names on the left give a position and not the content: g1_offset takes a count, g5_word
    // a height. Keep the pairs as they stand, since a reader of the receipt depends on this order.
    a.g1_offset = l.route_count;
    a.g1_value = l.route_found;
    for (int k = 0; k < 3; ++k) {
        a.g2[k] = l.route[k];
        a.g3[k] = l.handoff[k];
    }
    a.g4_offset = l.window_offset;
    a.g4_value = l.window_digest;
    a.g5_value = l.level_width;
    a.g5_word = l.level_height;
    a.g6_value = l.handoff_packed_size;
    a.g6_word = l.handoff_word;
    a.g7_offset = l.window_span;
    a.g7_value = l.window_block;
    a.g8_value = l.window_width;
    a.g8_word = l.window_height;
    s->position_present = 1;
    s->party_x = result->party_x;
    s->party_y = result->party_y;
    s->party_facing = result->facing;
    s->tick_present = 1;
    // Only the low 32 bits of the tick count are kept.
    s->tick = (uint32_t)result->tick_count;
    return 1;
}

int veskar_v1_startup_host_receipt_from_runtime_entry_apply(
    const VeskarV1RuntimeEntryApplyReceipt *apply, VeskarV1StartupHostReceipt *host) {
    if (!host) return 0;
    veskar_v1_startup_host_receipt_init(host);
    if (!apply) return 0;
    // Takes over applied, so a failed entry also gives status 1; the message and the inspect text
    // carry the difference. Only a null apply receipt leaves the host receipt as initialised.
    host->status = apply->applied;
    // Label, message and inspect label are copied as pointers. Whatever the apply receipt borrowed
    // from the plan or from the message buffer must live as long as the host receipt.
    host->label = apply->title;
    host->message = apply->text;
    host->inspect_label = apply->name;
    // Copies as many bytes as the host's field holds, so the summary must never be the smaller of
    // the two. The zero in the last place ends a summary that was longer than the field.
    std::memcpy(host->inspect_text, apply->summary, sizeof host->inspect_text);
    host->inspect_text[sizeof host->inspect_text - 1] = '\0';
    host->runtime_entry.route = apply->route;
    host->runtime_entry.flags[0] = apply->semantic;
    host->runtime_entry.flags[1] = apply->fallback_blocked;
    host->runtime_entry.flags[2] = apply->structured;
    host->runtime_entry.flags[3] = apply->text_route;
    // Where both routes begin: the object window and the level's offsets.
    host->runtime_entry.anchors[0] = apply->route_summary.object_anchor.offset;
    host->runtime_entry.anchors[1] = apply->route_summary.object_anchor.span;
    host->runtime_entry.anchors[2] = apply->route_summary.level_anchor.route[1];
    host->runtime_entry.anchors[3] = apply->route_summary.level_anchor.route[2];
    return 1;
}
