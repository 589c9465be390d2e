// Title D's stage-two loader code proved against the catalogue's reference
// programs, and the command semantics of its dispatcher.
#include "veskar/trace/veskar_v1_stage2_code.h"

#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/gk_bytes.h"
#include "veskar/trace/veskar_v1_stage2_handoff.h"
#include "veskar/formats/veskar_v1_track02_ipl.h"

namespace {

// Compares chosen byte runs of a 17-sector program inside a raw Track 02 image with reference
// bytes, and fills a receipt with fixed lengths, addresses and proof words when they all agree. A
// verifier goes through begin, which clears the receipt and admits the image's variant, then
// runs_match, then finish. A failure after begin has succeeded goes through fail, so no
// half-filled receipt stays behind. Some verifiers first run another one into a local receipt and
// demand its success. The command classifier at the end depends on the jump-table verifier and
// hands out its fixed table of ten commands only after that has passed.
constexpr uint64_t kRaw = 2352;
constexpr uint64_t kHeader = 16;
constexpr uint64_t kUser = 2048;
constexpr uint64_t kStage2Sectors = 17;
// Seventeen sectors of 2048 user bytes make 34816, which is 0x8800, so a reference covers exactly
// the sectors a run may lie in. This figure and the sector count have to change together.
constexpr uint64_t kReferenceBytes = 0x8800;

// Where a run's expected bytes come from: the US or the Japanese reference
// (at the offset where a verifier of that edition lists the run), or zeros.
enum Source : uint8_t { US, JP, ZERO };

// One stretch that has to match. The offset counts user bytes alone and leaves out the raw sector
// headers: 0x0AF7 is 2807, so that run begins 759 bytes into stage two's second sector.
struct Run {
    uint16_t at;      // image offset in stage two
    uint16_t length;
    Source source;
    uint16_t from;    // offset in the source reference
};

// Takes the US bytes at the same offset whatever variant is being tested, so a table built from it
// alone and admitted for variants 1 and 2 demands identical code in both.
#define RUN(at, length) {at, length, US, at}
// No single shift turns US offsets into Japanese ones, which is why the source and its place are
// given per run. In k_jp_l3114_flow the US bytes from 0x1213 are expected at 0x1251, 0x3E further
// on, but those from 0x142D at 0x14A7, 0x7A further on.
#define MOVED(at, length, source, from) {at, length, source, from}

// The bit number is the loader's variant number. Bit 0 is in none of these masks, so begin turns
// variant 0 away without a test of its own.
constexpr uint32_t V1 = 1u << 1, V2 = 1u << 2, V3 = 1u << 3;

// ------------------------------------------------------------ the run tables
const Run k_entry_path[] = {RUN(0x0000, 41), RUN(0x002C, 82)};
const Run k_call_graph[] = {RUN(0x00B7, 58), RUN(0x0B2D, 15), RUN(0x0B73, 35), RUN(0x0814, 46)};
// The dispatch machine's runs before its jump-table checks, and those in
// stage two's second sector after them.
const Run k_dispatch_first[] = {RUN(0x00B5, 2), RUN(0x00F1, 28), RUN(0x010D, 20)};
const Run k_dispatch_second[] = {RUN(0x0AF7, 9), RUN(0x0F5E, 8)};
const Run k_l8000_pair[] = {RUN(0x4000, 188), RUN(0x05A6, 36)};
// The run covers 0x01C5 to 0x0253 inclusive. With the load address 0x4000 added that is 0x41C5 to
// 0x4253, which takes in every handler address in k_commands; the last handler is the run's final
// byte.
const Run k_jump_table_handlers[] = {RUN(0x01C5, 143)};
const Run k_l4696[] = {RUN(0x4696, 69)};
const Run k_l4696_l3114[] = {RUN(0x4696, 69), RUN(0x1114, 94)};
// The Japanese image holds several US routines elsewhere.
const Run k_jp_l3114_flow[] = {
    MOVED(0x1114, 186, JP, 0x1114), MOVED(0x0F66, 20, US, 0x0F66), MOVED(0x1529, 22, JP, 0x1529),
    MOVED(0x153F, 22, JP, 0x153F),  MOVED(0x1251, 12, US, 0x1213), MOVED(0x12C6, 19, JP, 0x12C6),
    MOVED(0x165A, 8, JP, 0x165A),   MOVED(0x1237, 26, US, 0x11F9), MOVED(0x151A, 15, JP, 0x151A),
    MOVED(0x1662, 7, JP, 0x1662),   MOVED(0x1670, 10, JP, 0x1670), MOVED(0x167A, 11, JP, 0x167A),
    MOVED(0x1C77, 17, JP, 0x1C77),  MOVED(0x1D0E, 19, JP, 0x1D0E), MOVED(0x1D32, 15, JP, 0x1D32),
    MOVED(0x1CA7, 103, JP, 0x1CA7), MOVED(0x1C88, 26, JP, 0x1C88), MOVED(0x1D21, 17, US, 0x1C9F),
    MOVED(0x13E8, 86, JP, 0x13E8),  MOVED(0x14B3, 73, JP, 0x14B3), MOVED(0x150C, 14, JP, 0x150C),
    MOVED(0x0F7A, 15, US, 0x0F7A),  MOVED(0x14A7, 12, US, 0x142D), MOVED(0x14FC, 16, JP, 0x14FC),
    MOVED(0x13D8, 16, US, 0x135E),  MOVED(0x143E, 63, JP, 0x143E), MOVED(0x147D, 27, US, 0x1403),
    MOVED(0x1498, 15, US, 0x141E),
};
const Run k_l3114_callees[] = {
    RUN(0x1172, 11), RUN(0x117D, 13), RUN(0x0F66, 20), RUN(0x1213, 12), RUN(0x126D, 19), RUN(0x15E0, 8),
    RUN(0x1115, 2),  RUN(0x111C, 2),  RUN(0x1122, 3),  RUN(0x1146, 3),  RUN(0x1161, 3),  RUN(0x116A, 3),
    // The call site in $4696's caller, twice.
    RUN(0x45BA, 3), MOVED(0x45CB, 3, US, 0x45BA),
};
// The short runs from 0x117D on lie inside longer runs of k_l3114_callees. They are repeated
// because the verifier for this table does not call the one for that table.
const Run k_l3114_tier2[] = {
    RUN(0x11F9, 26), RUN(0x15E8, 7), RUN(0x15F6, 10), RUN(0x1BF5, 17), RUN(0x1C25, 68),
    RUN(0x1C8C, 19), RUN(0x1CB0, 15), RUN(0x117D, 3), RUN(0x1180, 3),  RUN(0x1183, 3),
    RUN(0x1186, 3),  RUN(0x126D, 3), RUN(0x15E0, 2), RUN(0x15E2, 2),
};
// The zero run closes a gap: the run before it ends at 0x1C06 + 26 = 0x1C20, and five zero bytes
// lead up to 0x1C25, where a run of k_l3114_tier2 starts.
const Run k_l3114_tier3[] = {
    RUN(0x1C06, 26), MOVED(0x1C20, 5, ZERO, 0), RUN(0x1C69, 35), RUN(0x1C9F, 17), RUN(0x136E, 86),
    RUN(0x1439, 28), RUN(0x14A0, 15), RUN(0x1600, 11), RUN(0x1C8C, 3), RUN(0x1C91, 3),
    RUN(0x1C31, 3),  RUN(0x1C51, 2),  RUN(0x1C61, 3),  RUN(0x15F8, 3), RUN(0x15FB, 2),
    RUN(0x1BF8, 3),  RUN(0x1C2C, 2),
};
// The source names the reference that holds the bytes, not the edition under test: this table
// serves variant 2, yet the 22 bytes at 0x14AF are looked up in the Japanese reference at 0x1529.
const Run k_l3114_tier4[] = {
    RUN(0x0F7A, 15), RUN(0x135E, 16), RUN(0x13C4, 63), RUN(0x142D, 12), RUN(0x1455, 45),
    RUN(0x1482, 16), RUN(0x1492, 14), MOVED(0x14AF, 22, JP, 0x1529), RUN(0x160B, 76), RUN(0x1CA8, 3),
    RUN(0x1C88, 3),
};
// The run at 0x14C5 continues the one at 0x14AF in k_l3114_tier4 (0x14AF + 22 = 0x14C5), again
// with bytes from the Japanese reference.
const Run k_l3114_tier5[] = {
    RUN(0x1403, 27), RUN(0x141E, 15), RUN(0x12A2, 38), RUN(0x12C8, 18), RUN(0x1657, 16),
    MOVED(0x14C5, 22, JP, 0x153F), RUN(0x1667, 72),
};
const Run k_enclosing_45xx[] = {RUN(0x45B1, 185)};
const Run k_enclosing_callees[] = {
    RUN(0x424B, 116), RUN(0x43D6, 65), RUN(0x4552, 60),  RUN(0x458E, 24),  RUN(0x466B, 43),  RUN(0x491F, 19),
    RUN(0x4932, 17),  RUN(0x4943, 183), RUN(0x49FA, 15), RUN(0x4A09, 123), RUN(0x4A84, 160), RUN(0x4B24, 24),
    RUN(0x4B3C, 116), RUN(0x4BB0, 93), RUN(0x56DE, 44),  RUN(0x570A, 16),  RUN(0x571A, 24),  RUN(0x50F1, 32),
    RUN(0x5111, 556), RUN(0x533D, 545), RUN(0x15EF, 28), RUN(0x15B6, 42),  RUN(0x1617, 4),   RUN(0x162A, 5),
    RUN(0x163D, 6),   RUN(0x5E2B, 86), RUN(0x5CE4, 56),
};
const Run k_45xx_tier2[] = {RUN(0x43A1, 53), RUN(0x42BF, 28), RUN(0x45A6, 11)};
const Run k_45xx_tier3[] = {RUN(0x4215, 54), RUN(0x4417, 139), RUN(0x44A2, 119), RUN(0x42DB, 198), RUN(0x4519, 57)};

#undef RUN
#undef MOVED

// The dispatch targets (one less than each routine's address) that the two
// command interpreters push before returning into them, read from their
// expected bytes before anything is compared.
constexpr uint16_t k_l5111_targets_minus_one[15] = {20997, 21011, 21061, 21105, 21119, 21133, 21172, 21208,
                                                     21233, 21259, 21269, 21278, 21281, 21290, 21299};
// The last entry, 21844, stands for a routine at 21845, or 0x5555, which is still inside the
// 545-byte run that starts at 0x533D and ends before 0x555E.
constexpr uint16_t k_l533d_targets_minus_one[16] = {21415, 21452, 21540, 21543, 21613, 21657, 21671, 21685,
                                                     21724, 21760, 21785, 21813, 21823, 21832, 21835, 21844};

// ------------------------------------------------------------ what a verifier records
struct Recorded {
    // Both pointers borrow the constant tables below; finish copies the numbers into the receipt,
    // so a Recorded need not outlive the call.
    const uint64_t *values;
    uint32_t value_count;
    const uint16_t *addresses;
    uint32_t address_count;
    // Written by hand and not derived from the runs: the entry path has two runs but three proof
    // words.
    uint32_t proof_count;
};

// The array lengths are deduced, so the recorded counts follow the tables when a number is added
// or removed.
template <size_t V, size_t A>
Recorded recorded(const uint64_t (&values)[V], const uint16_t (&addresses)[A], uint32_t proofs) {
    return {values, (uint32_t)V, addresses, (uint32_t)A, proofs};
}
// For verifiers that record no addresses. The pointer is null, and the count of 0 keeps finish
// from reading through it.
template <size_t V>
Recorded recorded(const uint64_t (&values)[V], uint32_t proofs) {
    return {values, (uint32_t)V, nullptr, 0, proofs};
}

// These numbers are not measured from the image; finish copies them once the comparisons have
// passed. A changed run length therefore has to be changed here as well.
const uint64_t v_entry_path[] = {41, 82, 181};
// The last number is the total of the others: 58 + 15 + 35 + 46 = 154. Several tables below end in
// such a total.
const uint64_t v_call_graph[] = {58, 15, 35, 46, 154};
// The 10 is the number of jump-table entries, not a run length, and is left out of the total: 2 +
// 28 + 20 + 9 + 8 = 67.
const uint64_t v_dispatch[] = {2, 28, 20, 10, 9, 8, 67, 289};
const uint64_t v_l8000_pair[] = {188, 36, 224};
// The second value is the number of commands, which veskar_v1_track02_classify_cmd_semantics tests
// before it fills its result.
const uint64_t v_jump_table[] = {143, 10};
const uint16_t a_jump_table[] = {0x41C5, 0x4253};
const uint64_t v_l4696[] = {69};
const uint16_t a_l4696[] = {0x4696};
const uint64_t v_l4696_l3114[] = {69, 94, 163};
const uint16_t a_l4696_l3114[] = {0x4696, 0x3114};
const uint64_t v_jp_flow[] = {186};
const uint16_t a_jp_flow[] = {0x3114};
const uint64_t v_l3114_callees[] = {11, 13, 20, 12, 19, 8, 89};
// Recorded addresses do not follow from image offsets by one rule: offset 0x1213 is recorded as
// 0x5213, 0x1114 as 0x3114, and 0x4215 unchanged. Enter them explicitly and do not compute them.
const uint16_t a_l3114_callees[] = {0x4F66, 0x5213, 0x526D, 0x55E0};
const uint64_t v_tier2[] = {26, 7, 10, 17, 68, 19, 15, 162};
const uint16_t a_tier2[] = {0x51F9, 0x55E8, 0x55F6, 0x5BF5, 0x5C25, 0x5C8C, 0x5CB0};
const uint64_t v_tier3[] = {26, 5, 35, 17, 86, 28, 15, 11, 223};
const uint16_t a_tier3[] = {0x5C06, 0x5C20, 0x5C69, 0x5C9F, 0x536E, 0x5439, 0x54A0, 0x5600};
const uint64_t v_tier4[] = {15, 16, 63, 12, 45, 16, 14, 22, 76, 279};
const uint16_t a_tier4[] = {0x4F7A, 0x535E, 0x53C4, 0x542D, 0x5455, 0x5482, 0x5492, 0x54AF, 0x560B};
const uint64_t v_tier5[] = {27, 15, 38, 18, 16, 22, 72, 208};
const uint16_t a_tier5[] = {0x5403, 0x541E, 0x52A2, 0x52C8, 0x5657, 0x54C5, 0x5667};
const uint64_t v_enclosing[] = {185};
// The single address is 0, so the receipt has an address count of 1 although the address itself
// carries nothing.
const uint16_t a_enclosing[] = {0};
// The three entry runs (4, 5 and 6 bytes) are compared but not recorded.
const uint64_t v_enclosing_callees[] = {116, 65, 60, 24, 43, 17,  19,  183, 15, 123, 160, 24, 116,
                                        93,  44, 16, 24, 32, 556, 545, 28,  42, 86,  56,  2487};
// Pairs with the values above, not with the run table: 0x4932 and its 17 bytes precede 0x491F and
// its 19, while the runs list them the other way round. The values hold one number more, the total
// 2487.
const uint16_t a_enclosing_callees[] = {0x424B, 0x43D6, 0x4552, 0x458E, 0x466B, 0x4932, 0x491F, 0x4943,
                                        0x49FA, 0x4A09, 0x4A84, 0x4B24, 0x4B3C, 0x4BB0, 0x56DE, 0x570A,
                                        0x571A, 0x50F1, 0x5111, 0x533D, 0x55EF, 0x55B6, 0x5E2B, 0x5CE4};
const uint64_t v_45xx_tier2[] = {53, 28, 11, 92};
const uint16_t a_45xx_tier2[] = {0x43A1, 0x42BF};
const uint64_t v_45xx_tier3[] = {54, 139, 119, 198, 57, 567};
const uint16_t a_45xx_tier3[] = {0x4215, 0x4417, 0x44A2, 0x42DB, 0x4519};

// ------------------------------------------------------------ checks
struct Context {
    const uint8_t *image;
    uint64_t length;
    uint64_t sector;  // stage two's first raw sector
    // Either pointer may be null; expected_bytes then returns null and the run counts as a
    // mismatch.
    const uint8_t *reference[2];  // US, Japanese
};

// Clears the receipt, finds the loader and admits its variant.
int begin(const uint8_t *image, uint64_t length, const char *md5, VeskarV1Stage2CodeReceipt *out, uint32_t variants,
          Context *ctx) {
    // Cleared ahead of the argument test, so a caller that passes a receipt but no image gets
    // zeros along with the -1.
    if (out) std::memset(out, 0, sizeof *out);
    if (!image || !md5 || !out) return -1;
    VeskarV1Track02IplLoader loader;
    const int found = veskar_v1_track02_find_ipl_loader(image, length, md5, &loader);
    if (found != 1) return found;
    // The upper bound comes first because the variant is used as a shift count, and a shift by the
    // width of the type or more is undefined. A variant outside the mask gives 0, the same status
    // as a mismatch.
    if (loader.variant > 3 || !(variants & (1u << loader.variant)) || !loader.stage2_read_found) return 0;
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    ctx->image = image;
    ctx->length = length;
    ctx->sector = loader.stage2_sector;
    ctx->reference[0] = d->veskar_stage2_reference[0];
    ctx->reference[1] = d->veskar_stage2_reference[1];
    // Written only after every test here has passed. From this point the receipt is no longer
    // empty, so later failures have to clear it.
    out->variant = loader.variant;
    out->record = loader.stage2_record;
    out->stage2_sector = loader.stage2_sector;
    return 1;
}

// Finds the bytes a run must equal, or returns null when it cannot supply them all. Zero runs are
// limited to 8 bytes by the static array and ignore their source offset.
const uint8_t *expected_bytes(const Context &ctx, const Run &run) {
    static const uint8_t zeros[8] = {};
    if (run.source == ZERO) return run.length <= sizeof zeros ? zeros : nullptr;
    const uint8_t *reference = ctx.reference[run.source == US ? 0 : 1];
    // The sum is made in 64 bits so it cannot wrap. A two-byte run from 0x87FF would end at 0x8801
    // and is refused.
    if (!reference || (uint64_t)run.from + run.length > kReferenceBytes) return nullptr;
    return reference + run.from;
}

// Stops at the first run that fails, so the order of a table has no effect on the result. A run
// without expected bytes fails and is not skipped.
bool runs_match(const Context &ctx, const Run *runs, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *expected = expected_bytes(ctx, runs[i]);
        if (!expected || !vkr_ipl_user_match(ctx.image, ctx.length, ctx.sector, kStage2Sectors, runs[i].at, expected,
                                             runs[i].length)) {
            return false;
        }
    }
    return true;
}
template <size_t N>
bool runs_match(const Context &ctx, const Run (&runs)[N]) {
    return runs_match(ctx, runs, N);
}

// A byte of stage two's image, false when it lies outside the image or its
// place would leave 64 bits.
bool image_byte(const Context &ctx, uint64_t offset, uint8_t *b) {
    // Turns a user-data offset into a raw position. Offset 0x010E is 270, which stays in the first
    // sector at raw byte 16 + 270 = 286; offset 2048 moves on to the next sector's byte 16.
    const uint64_t sector = ctx.sector + offset / kUser;
    // The first test catches a wrapped sum, the second keeps the multiplication below within 64
    // bits.
    if (sector < ctx.sector || sector >= UINT64_MAX / kRaw) return false;
    const uint64_t at = sector * kRaw + kHeader + offset % kUser;
    if (at >= ctx.length) return false;
    *b = ctx.image[at];
    return true;
}

// Dividing the length by the raw size counts whole sectors, so a cut-off last sector is refused
// before its header is read.
bool valid_mode1_sector(const Context &ctx, uint64_t sector) {
    if (sector >= UINT64_MAX / kRaw || sector >= ctx.length / kRaw) return false;
    return veskar_v1_mode1_sector_is_valid(ctx.image + sector * kRaw) == 1;
}

// Fills the receipt without bounds of its own: its arrays have to hold the largest record used
// here, which is 25 values, 24 addresses and 54 proof words.
int finish(VeskarV1Stage2CodeReceipt *out, const Recorded &r, const uint32_t *zero_proofs = nullptr,
           size_t zero_count = 0) {
    out->verified = 1;
    out->value_count = r.value_count;
    for (uint32_t i = 0; i < r.value_count; ++i) out->values[i] = r.values[i];
    out->address_count = r.address_count;
    for (uint32_t i = 0; i < r.address_count; ++i) out->addresses[i] = r.addresses[i];
    out->proof_count = r.proof_count;
    for (uint32_t i = 0; i < r.proof_count; ++i) out->proofs[i] = 1;
    // Has to follow the loop that sets the proof words, which would otherwise overwrite these
    // zeros.
    for (size_t i = 0; i < zero_count; ++i) out->proofs[zero_proofs[i]] = 0;
    return 1;
}

// Also wipes the variant, record and sector that begin wrote, and passes the status through so
// that callers can write it as one return.
int fail(VeskarV1Stage2CodeReceipt *out, int status) {
    std::memset(out, 0, sizeof *out);
    return status;
}

// A verifier with no check beyond its runs.
template <size_t N>
int plain(const uint8_t *image, uint64_t length, const char *md5, VeskarV1Stage2CodeReceipt *out, uint32_t variants,
          const Run (&runs)[N], const Recorded &r) {
    Context ctx;
    const int status = begin(image, length, md5, out, variants, &ctx);
    if (status != 1) return status;
    if (!runs_match(ctx, runs)) return fail(out, 0);
    return finish(out, r);
}

}  // namespace

int veskar_v1_track02_verify_stage2_entry_path(const uint8_t *image, uint64_t length, const char *md5,
                                               VeskarV1Stage2CodeReceipt *out) {
    return plain(image, length, md5, out, V1 | V2, k_entry_path, recorded(v_entry_path, 3));
}

int veskar_v1_track02_verify_stage2_call_graph(const uint8_t *image, uint64_t length, const char *md5,
                                               VeskarV1Stage2CodeReceipt *out) {
    return plain(image, length, md5, out, V1 | V2, k_call_graph, recorded(v_call_graph, 4));
}

// The one verifier that admits variant 3. All three variants are held to the US bytes at the same
// offsets.
int veskar_v1_track02_verify_stage2_dispatch_machine(const uint8_t *image, uint64_t length, const char *md5,
                                                     VeskarV1Stage2CodeReceipt *out) {
    Context ctx;
    const int status = begin(image, length, md5, out, V1 | V2 | V3, &ctx);
    if (status != 1) return status;
    if (!runs_match(ctx, k_dispatch_first)) return fail(out, 0);
    // Every jump-table entry points into the loader's code.
    for (uint64_t entry = 0; entry < 10; ++entry) {
        // Reads the high byte of each two-byte, low-byte-first entry; the table starts at 0x010D.
        // Stage two loads at 0x4000 and is 0x8800 bytes long, so its addresses end at 0xC7FF and
        // the high byte has to lie between 0x40 and 0xC7.
        uint8_t high = 0;
        if (!image_byte(ctx, 0x010E + 2 * entry, &high) || high < 0x40 || high > 0xC7) return fail(out, 0);
    }
    // The remaining runs lie between 0x0800 and 0x0FFF, which is the second sector, so its header
    // is tested before they are compared.
    if (!valid_mode1_sector(ctx, ctx.sector + 1)) return fail(out, 0);
    if (!runs_match(ctx, k_dispatch_second)) return fail(out, 0);
    return finish(out, recorded(v_dispatch, 6));
}

int veskar_v1_track02_verify_stage2_l8000_pair(const uint8_t *image, uint64_t length, const char *md5,
                                               VeskarV1Stage2CodeReceipt *out) {
    return plain(image, length, md5, out, V1 | V2, k_l8000_pair, recorded(v_l8000_pair, 4));
}

int veskar_v1_track02_verify_stage2_jump_table_handlers(const uint8_t *image, uint64_t length, const char *md5,
                                                        VeskarV1Stage2CodeReceipt *out) {
    return plain(image, length, md5, out, V2, k_jump_table_handlers, recorded(v_jump_table, a_jump_table, 3));
}

int veskar_v1_track02_verify_stage2_l4696(const uint8_t *image, uint64_t length, const char *md5,
                                          VeskarV1Stage2CodeReceipt *out) {
    Context ctx;
    const int status = begin(image, length, md5, out, V1 | V2, &ctx);
    if (status != 1) return status;
    VeskarV1Stage2CodeReceipt pair;
    // Uses a receipt of its own because the called verifier clears the one it is given. Its status
    // is passed on unchanged, so an error stays distinct from a mismatch.
    const int before = veskar_v1_track02_verify_stage2_l8000_pair(image, length, md5, &pair);
    if (before != 1) return fail(out, before);
    if (!pair.proofs[0] || !runs_match(ctx, k_l4696)) return fail(out, 0);
    return finish(out, recorded(v_l4696, a_l4696, 2));
}

int veskar_v1_track02_verify_stage2_l4696_l3114(const uint8_t *image, uint64_t length, const char *md5,
                                                VeskarV1Stage2CodeReceipt *out) {
    return plain(image, length, md5, out, V2, k_l4696_l3114, recorded(v_l4696_l3114, a_l4696_l3114, 4));
}

int veskar_v1_track02_verify_stage2_jp_l3114_flow(const uint8_t *image, uint64_t length, const char *md5,
                                                  VeskarV1Stage2CodeReceipt *out) {
    Context ctx;
    const int status = begin(image, length, md5, out, V1, &ctx);
    if (status != 1) return status;
    VeskarV1Stage2CodeReceipt dispatch;
    const int before = veskar_v1_track02_verify_stage2_dispatch_machine(image, length, md5, &dispatch);
    if (before != 1) return fail(out, before);
    // The dispatch verifier also accepts variants 2 and 3, hence the variant test on its receipt
    // next to the proof word.
    if (dispatch.variant != 1 || !dispatch.proofs[4] || !runs_match(ctx, k_jp_l3114_flow)) return fail(out, 0);
    return finish(out, recorded(v_jp_flow, a_jp_flow, 30));
}

int veskar_v1_track02_verify_stage2_l3114_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                  VeskarV1Stage2CodeReceipt *out) {
    return plain(image, length, md5, out, V2, k_l3114_callees, recorded(v_l3114_callees, a_l3114_callees, 8));
}

int veskar_v1_track02_verify_stage2_l3114_tier2_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                        VeskarV1Stage2CodeReceipt *out) {
    return plain(image, length, md5, out, V2, k_l3114_tier2, recorded(v_tier2, a_tier2, 10));
}

int veskar_v1_track02_verify_stage2_l3114_tier3_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                        VeskarV1Stage2CodeReceipt *out) {
    return plain(image, length, md5, out, V2, k_l3114_tier3, recorded(v_tier3, a_tier3, 13));
}

int veskar_v1_track02_verify_stage2_l3114_tier4_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                        VeskarV1Stage2CodeReceipt *out) {
    return plain(image, length, md5, out, V2, k_l3114_tier4, recorded(v_tier4, a_tier4, 12));
}

int veskar_v1_track02_verify_stage2_l3114_tier5_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                        VeskarV1Stage2CodeReceipt *out) {
    return plain(image, length, md5, out, V2, k_l3114_tier5, recorded(v_tier5, a_tier5, 10));
}

int veskar_v1_track02_verify_stage2_enclosing_45xx(const uint8_t *image, uint64_t length, const char *md5,
                                                   VeskarV1Stage2CodeReceipt *out) {
    return plain(image, length, md5, out, V2, k_enclosing_45xx, recorded(v_enclosing, a_enclosing, 2));
}

int veskar_v1_track02_verify_stage2_enclosing_45xx_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                           VeskarV1Stage2CodeReceipt *out) {
    Context ctx;
    const int status = begin(image, length, md5, out, V2, &ctx);
    if (status != 1) return status;
    VeskarV1Stage2CodeReceipt tier4;
    const int before = veskar_v1_track02_verify_stage2_l3114_tier4_callees(image, length, md5, &tier4);
    if (before != 1) return fail(out, before);
    if (!tier4.proofs[8]) return fail(out, 0);
    // The two interpreters' target tables, in the expected bytes themselves,
    // before anything is compared with the image.
    const uint8_t *us = ctx.reference[0];
    if (!us) return fail(out, 0);
    // The table starts at 0x5111 + 215 = 0x51E8 and its 15 words end at 0x5206. That is also the
    // first target, since 20997 is 0x5205 and the stored words are one too low.
    for (size_t i = 0; i < 15; ++i) {
        const uint16_t w = gk_le16(us + 0x5111 + 215 + 2 * i);
        if (w != k_l5111_targets_minus_one[i] || w < 20997 || w > 21299) return fail(out, 0);
    }
    for (size_t i = 0; i < 16; ++i) {
        if (gk_le16(us + 0x533D + 73 + 2 * i) != k_l533d_targets_minus_one[i]) return fail(out, 0);
    }
    if (!runs_match(ctx, k_enclosing_callees)) return fail(out, 0);
    // Three of the 54 proof words stay 0 on success, so callers should look at the verified field
    // and not expect every proof word to be 1.
    static const uint32_t zero_proofs[] = {14, 18, 24};
    return finish(out, recorded(v_enclosing_callees, a_enclosing_callees, 54), zero_proofs, 3);
}

int veskar_v1_track02_verify_stage2_45xx_tier2_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                       VeskarV1Stage2CodeReceipt *out) {
    // Its first proof word stays 0, five set words follow.
    static const uint32_t zero_proofs[] = {0};
    Context ctx;
    const int status = begin(image, length, md5, out, V1 | V2, &ctx);
    if (status != 1) return status;
    if (!runs_match(ctx, k_45xx_tier2)) return fail(out, 0);
    return finish(out, recorded(v_45xx_tier2, a_45xx_tier2, 6), zero_proofs, 1);
}

int veskar_v1_track02_verify_stage2_45xx_tier3_callees(const uint8_t *image, uint64_t length, const char *md5,
                                                       VeskarV1Stage2CodeReceipt *out) {
    return plain(image, length, md5, out, V1 | V2, k_45xx_tier3, recorded(v_45xx_tier3, a_45xx_tier3, 9));
}

// ------------------------------------------------------------ command semantics
namespace {

struct CmdRow {
    const char *role;
    uint16_t handler;
    uint8_t bytes[2];
    uint8_t conditional, action, render;
};

// Row order is the command number less one, which both functions below rely on. The flags do not
// exclude each other: command 2 is conditional and an action, while command 10 has none set.
const CmdRow k_commands[10] = {
    {"unconditional-action", 0x41C5, {1, 0}, 0, 1, 0},   {"conditional-eq-action", 0x41CB, {2, 1}, 1, 1, 0},
    {"conditional-eq-branch", 0x41D8, {3, 1}, 1, 0, 0},  {"conditional-gt-branch", 0x41DE, {4, 1}, 1, 0, 0},
    {"conditional-lt-branch", 0x41E6, {5, 1}, 1, 0, 0},  {"two-operand-dispatch-a", 0x41EC, {3, 2}, 1, 0, 0},
    {"two-operand-dispatch-b", 0x41F0, {3, 2}, 1, 0, 0}, {"two-operand-dispatch-c", 0x41F4, {3, 2}, 1, 0, 0},
    {"render-dispatch", 0x4214, {9, 1}, 0, 0, 1},        {"stream-end", 0x4253, {0, 0}, 0, 0, 0},
};

}  // namespace

// Does not interpret the image. It proves that the handler code equals the reference, then copies
// the fixed meanings that go with that code. The verifier admits variant 2 alone, so other
// variants give 0 and an empty result.
int veskar_v1_track02_classify_cmd_semantics(const uint8_t *image, uint64_t length, const char *md5,
                                             VeskarV1Track02CmdSemantics *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!image || !md5 || !out) return -1;
    VeskarV1Stage2CodeReceipt handlers;
    const int status = veskar_v1_track02_verify_stage2_jump_table_handlers(image, length, md5, &handlers);
    if (status != 1) return status;
    if (handlers.values[1] != 10 || !handlers.proofs[0]) return 0;
    out->found = 1;
    out->variant = handlers.variant;
    out->command_count = 10;
    for (uint32_t i = 0; i < 10; ++i) {
        const CmdRow &row = k_commands[i];
        // The initialiser works by position, so its order has to follow the declaration of the
        // entry type. Commands are numbered from 1.
        out->entries[i] = {i + 1, row.handler, {row.bytes[0], row.bytes[1]}, row.conditional, row.action, row.render};
    }
    out->tail_count = 33;
    out->tail_flags[0] = out->tail_flags[1] = 1;
    out->tail_word = 0x2780;
    out->tail_end_flags[0] = out->tail_end_flags[1] = 1;
    return 1;
}

// The range test comes before the subtraction is used as an index, so command 0 gives "unknown"
// and does not wrap; command 10 gives "stream-end".
const char *veskar_v1_track02_cmd_role_name(uint32_t command) {
    return command >= 1 && command <= 10 ? k_commands[command - 1].role : "unknown";
}
