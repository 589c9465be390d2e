/*
 * Checks whether a tk_bin image holds an expected SH-2 decompression routine, and whether its PRS3
 * headers and the streams of a BPK archive pass a joint set of checks. The catalog scan finds PRS3
 * tags in a buffer and feeds the cross-asset check, which then plans and inspects the archive's
 * streams. The routine check is separate: it compares instruction words at fixed offsets, resolves
 * branch targets and digests two byte runs. Each check clears its output structure before it looks
 * at the input. The two receipt checks return 1 only if their whole verdict holds, while the
 * catalog scan returns 0 on success and -1 on refusal.
 */
#include "zorva/tools/zorva_tk_bin_checks.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/media/containers/zorva_bpk.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

// The routine's words, each offset named once.
enum : uint32_t {
    // Offsets count bytes from the start of the tk_bin buffer, not from the routine's entry, so
    // they index the buffer directly.
    kEntry = 0x14D80,
    kRingStartLoad = 0x14DAC,
    kRingMaskLoad = 0x14DB2,
    kLoopHead = 0x14DB4,
    kShift = 0x14DB6,
    kBitTest = 0x14DB8,
    kBitBranch = 0x14DBA,
    kInputLeftTest = 0x14DBC,
    kControlExit = 0x14DBE,
    kControlFetch = 0x14DC0,
    kControlCount = 0x14DC2,
    kSentinelOr = 0x14DC6,
    kOne = 0x14DC8,
    kControlTest = 0x14DCA,
    kControlBranch = 0x14DCC,
    kLiteralLeftTest = 0x14DCE,
    kLiteralExit = 0x14DD0,
    kLiteralCount = 0x14DD2,
    kLiteralFetch = 0x14DD4,
    kOutputIndex = 0x14DD6,
    kOutputStore = 0x14DD8,
    kOutputStep = 0x14DDA,
    kOutputWrap = 0x14DDE,
    kLoopBranch = 0x14DE0,
    kMatchPath = 0x14DE4,  // the match counter decrement; the flag branch lands here
    kMatchExit = 0x14DE8,
    kLengthMask = 0x14DEA,
    kMatchFirst = 0x14DEC,
    kMatchFirstExtend = 0x14DEE,
    kMatchSecond = 0x14DF0,
    kHighCopy = 0x14DF4,
    kHighShift1 = 0x14DF6,
    kHighShift2 = 0x14DF8,
    kHighMask = 0x14DFA,
    kHighOr = 0x14DFC,
    kLengthAnd = 0x14DFE,
    kLengthBias = 0x14E00,
    kLengthEnd = 0x14E02,
    kLengthCompare = 0x14E04,
    kBackBranch = 0x14E06,
    kCopyHead = 0x14E08,
    kSourceWrap = 0x14E10,
    kCopyRead = 0x14E14,
    kCopyCompare = 0x14E16,
    kCopyRing = 0x14E18,
    kCopyOut = 0x14E1A,
    kCopyStep = 0x14E1C,
    kCopyBranch = 0x14E1E,
    kCopyWrap = 0x14E20,
    kCopyBack = 0x14E22,
    kTailEnd = 0x14E24,  // exclusive
    kExit = 0x14E26,
    kReturnValue = 0x14E2E,
    kReturn = 0x14E3C,
    kRingStart = 0x14E88,
    kRingMask = 0x14E8A,
    kSentinel = 0x14E8C,
    kTrailer = 0x388F4,
};

// Pairs a byte offset with the 16-bit big-endian word that must stand there.
struct Expected {
    uint32_t offset;
    uint16_t word;
};

// The words the routine must hold; the branches whose encodings may vary
// (the exit of the match path, the closing BRA) are checked by target.
constexpr Expected kWords[] = {
    {kRingStartLoad, 0x986C},  {kRingMaskLoad, 0x956A},    {kLoopHead, 0x926A},
    {kShift, 0x4B21},          {kBitTest, 0x22B8},         {kBitBranch, 0x8B05},
    {kInputLeftTest, 0x2EE8},  {kControlExit, 0x8932},     {kControlFetch, 0x6BC4},
    {kControlCount, 0x7EFF},   {kSentinelOr, 0x2B9B},      {kOne, 0xE301},
    {kControlTest, 0x23B8},    {kControlBranch, 0x890A},   {kLiteralLeftTest, 0x2EE8},
    {kLiteralExit, 0x8929},    {kLiteralCount, 0x7EFF},    {kLiteralFetch, 0x62C4},
    {kOutputIndex, 0x6063},    {kOutputStore, 0x0D24},     {kOutputStep, 0x7601},
    {kOutputWrap, 0x2659},     {kLoopBranch, 0xAFE8},      {kMatchPath, 0x7EFE},
    {kLengthMask, 0xE20F},     {kMatchFirst, 0x64C4},      {kMatchFirstExtend, 0x644C},
    {kMatchSecond, 0x67C4},    {kHighCopy, 0x6373},        {kHighShift1, 0x4308},
    {kHighShift2, 0x4308},     {kHighMask, 0x2389},        {kHighOr, 0x243B},
    {kLengthAnd, 0x2729},      {kLengthBias, 0x7702},      {kLengthEnd, 0x374C},
    {kLengthCompare, 0x3477},  {kBackBranch, 0x89D5},      {kSourceWrap, 0x2059},
    {kCopyRead, 0x01DC},       {kCopyCompare, 0x3477},     {kCopyRing, 0x2310},
    {kCopyOut, 0x2A10},        {kCopyStep, 0x7A01},        {kCopyBranch, 0x8FF3},
    {kCopyWrap, 0x2659},       {kReturnValue, 0xE000},     {kReturn, 0x000B},
    {kRingStart, 0x0F00},      {kRingMask, 0x0FFF},        {kSentinel, 0x0100},
};

// Must equal the FNV-1a digest of the tail run, taken with the start value used by
// zorva_v1_tools_fnv1a64; changing that start value or either end of the run invalidates it.
constexpr uint64_t kTailDigest = 0xE0CC325E85A0E63Full;
// Distance from kMatchPath to kTailEnd: 0x14E24 - 0x14DE4 = 0x40, or 64 bytes.
constexpr uint32_t kTailLength = 64;
// Counted from kLoopHead: 0x14DB4 + 46 = 0x14DE2, so the run takes in the loop branch word at
// 0x14DE0 and stops right after it.
constexpr uint32_t kDigestRunLength = 46;

// Read-only view over the image. It doesn't own the bytes and checks no bounds, so the caller must
// establish the buffer's size before building one.
struct Code {
    const uint8_t *bytes;
    uint16_t word(uint32_t offset) const { return gk_be16(bytes + offset); }
    // An offset with no entry in kWords yields false, so a newly named offset must be added to the
    // table before it is passed here or to all().
    bool is(uint32_t offset) const {
        for (const Expected &e : kWords)
            if (e.offset == offset) return word(offset) == e.word;
        return false;
    }
    // Folds is() over the offsets and stops at the first mismatch.
    template <typename... Offsets>
    bool all(Offsets... offsets) const {
        return (is(offsets) && ...);
    }
    // BT, BF, BT/S, BF/S: 8-bit displacement in words from the offset + 4.
    bool conditional(uint32_t offset, uint32_t *target) const {
        // Accepts the four opcodes by high byte and leaves *target untouched on failure, so
        // callers must test the result before using it. Example: 0x890A at 0x14DCC gives 0x14DCC +
        // 4 + 2 * 10 = 0x14DE4, which is kMatchPath. A low byte of 0x80 or more is negative and
        // branches backwards.
        const uint16_t w = word(offset);
        const uint8_t high = (uint8_t)(w >> 8);
        if (high != 0x89 && high != 0x8B && high != 0x8D && high != 0x8F) return false;
        *target = (uint32_t)((int64_t)offset + 4 + 2 * (int8_t)(w & 0xFF));
        return true;
    }
    // BRA: 12-bit displacement in words from the offset + 4.
    bool bra(uint32_t offset, uint32_t *target) const {
        const uint16_t w = word(offset);
        if ((w >> 12) != 0xA) return false;
        // The displacement is a signed 12-bit value, so bit 11 has to be extended by hand.
        // Example: 0xAFE8 at 0x14DE0 has d = 0xFE8 - 0x1000 = -24, giving 0x14DE0 + 4 - 48 =
        // 0x14DB4, the loop head.
        int32_t d = w & 0xFFF;
        if (d & 0x800) d -= 0x1000;
        *target = (uint32_t)((int64_t)offset + 4 + 2 * d);
        return true;
    }
};

// Looks for a PRS3 tag followed by three fixed big-endian words at kTrailer. It reads 16 bytes
// without a bounds check, so the size test has to come first.
bool trailer_in_place(const uint8_t *b) {
    return std::memcmp(b + kTrailer, "PRS3", 4) == 0 && gk_be32(b + kTrailer + 4) == 1 &&
           gk_be32(b + kTrailer + 8) == 0x1000 && gk_be32(b + kTrailer + 12) == 0x3E5;
}

}  // namespace

// One-shot form of the running hash: it supplies the start value, so equal bytes give equal
// digests wherever they lie in the image.
uint64_t zorva_v1_tools_fnv1a64(const uint8_t *bytes, size_t size) {
    return zorva_v1_fnv1a64_continue(ZORVA_TOOLS_FNV64_START, bytes, size);
}

// Returns 0 once the scan finishes, even if no tag was found or one was cut short; callers must
// also look at catalog->ok.
int zorva_v1_prs3_tk_bin_catalog_verified(const uint8_t *bytes, size_t size, int enable,
                                          ZorvaV1Prs3Catalog *catalog) {
    if (!catalog) return -1;
    std::memset(catalog, 0, sizeof *catalog);
    if (!bytes || size <= 3 || !enable) return -1;
    ZorvaV1Prs3Catalog &c = *catalog;
    c.evaluated = 1;
    // Every position, overlapping ones too: a tag inside another header's
    // words is a tag of its own.
    for (size_t k = 0; k + 4 <= size; ++k) {
        // The search length stops at the last position where four bytes still fit. With size 10
        // and k = 0 it covers 7 bytes, offsets 0 to 6, so the memcmp below reads no further than
        // offset 9.
        const void *p = std::memchr(bytes + k, 'P', size - 3 - k);
        if (!p) break;
        // Jumps to the 'P' just found; the loop's ++k then resumes one byte later, which is what
        // lets overlapping tags be seen.
        k = (size_t)((const uint8_t *)p - bytes);
        if (std::memcmp(bytes + k, "PRS3", 4) != 0) continue;
        // Tested before the entry is taken, so a full table is never overrun. One tag too many
        // fails the scan with evaluated set, ok still 0 and the earlier entries left in place.
        if (c.header_count == ZORVA_PRS3_CATALOG_ENTRIES) return -1;
        ZorvaV1Prs3CatalogEntry &e = c.entries[c.header_count++];
        e.tag_offset = (uint32_t)k;
        // The header is the tag plus three 32-bit words. With fewer than 16 bytes left only
        // tag_offset is recorded; filled and kind stay 0, and this one entry is enough to keep ok
        // at 0.
        if (size - k < 16) {
            ++c.truncated_count;
            continue;
        }
        e.format_word = gk_be32(bytes + k + 4);
        e.declared_size = gk_be32(bytes + k + 8);
        e.third_word = gk_be32(bytes + k + 12);
        e.filled = 1;
        // Kind 2 needs format word 1 and a nonzero size; other complete headers are kind 1. Only
        // kind 2 entries take part in the size matching of the cross-asset check.
        if (e.format_word == 1 && e.declared_size != 0) {
            e.kind = 2;
            ++c.sized_count;
        } else {
            e.kind = 1;
            ++c.plain_count;
        }
    }
    c.ok = c.header_count > 0 && c.truncated_count == 0;
    return 0;
}

int zorva_v1_prs3_cross_asset_frame_receipt_verified(const uint8_t *tk_bin, size_t tk_size,
                                                     int tk_enable, const uint8_t *menu_bpk,
                                                     size_t bpk_size, int bpk_enable,
                                                     ZorvaV1Prs3CrossAssetReceipt *receipt) {
    if (!receipt) return 0;
    // Cleared before the inputs are tested, so a refused call leaves an all-zero receipt, whereas
    // one that got through to the end has computed set.
    std::memset(receipt, 0, sizeof *receipt);
    if (!tk_enable || !bpk_enable || !tk_bin || !menu_bpk) return 0;
    ZorvaV1Prs3Catalog catalog;
    ZorvaBpkInfo info;
    // A catalog that is empty or holds a truncated header stops the check here, as does an archive
    // that can't be parsed.
    if (zorva_v1_prs3_tk_bin_catalog_verified(tk_bin, tk_size, 1, &catalog) != 0 || !catalog.ok ||
        zorva_v1_bpk_archive_parse(menu_bpk, bpk_size, &info) != 0)
        return 0;
    ZorvaV1Prs3CrossAssetReceipt r{};
    r.computed[0] = r.computed[1] = 1;
    r.header_count = catalog.header_count;
    r.sized_count = catalog.sized_count;
    r.archive_prs3_count = info.compressed_entries;
    for (uint32_t i = 0; i < info.entry_count; ++i) {
        // The stream's first word (the payload size it declares) must be
        // nonzero, as must the plan's planned mark.
        ZorvaBpkPrs3StreamPlan plan;
        // Status -3 passes over the entry without counting it as failed. Any other nonzero status
        // counts as a failure, and a single failure defeats the verdict.
        const int status = zorva_v1_bpk_archive_prs3_stream_plan(menu_bpk, bpk_size, i, &plan);
        if (status == -3) continue;
        ZorvaBpkPrs3Inspection inspection;
        if (status != 0 ||
            zorva_v1_bpk_archive_inspect_prs3(menu_bpk, bpk_size, i, &inspection) != 0 ||
            inspection.format_word != 1 || !plan.fixed_flag || plan.declared_payload_size == 0) {
            ++r.failed;
            continue;
        }
        ++r.planned;
        for (uint32_t k = 0; k < catalog.header_count; ++k) {
            const ZorvaV1Prs3CatalogEntry &e = catalog.entries[k];
            // The break counts a stream at most once, even when several headers declare the same
            // size. The matched count is reported but plays no part in the verdict.
            if (e.kind == 2 && e.declared_size == plan.output_size) {
                ++r.matched;
                break;
            }
        }
    }
    // Both sides must be non-empty, otherwise zero planned out of zero streams would pass. The
    // planned count must also reach the archive's own count of compressed entries, so a skipped
    // entry included in that count makes the verdict 0.
    r.verdict = r.sized_count != 0 && r.archive_prs3_count != 0 &&
                r.planned == r.archive_prs3_count && r.failed == 0;
    *receipt = r;
    return (int)r.verdict;
}

int zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(const uint8_t *tk_bin, size_t tk_size,
                                                           int enable,
                                                           ZorvaV1Prs3ExecutionReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    // The order matters: the size is compared before trailer_in_place reads near kTrailer, and the
    // later reads through Code rely on this test too.
    if (!tk_bin || !enable || tk_size < ZORVA_TK_BIN_ROUTINE_MIN_SIZE || !trailer_in_place(tk_bin))
        return 0;
    const Code code{tk_bin};
    ZorvaV1Prs3ExecutionReceipt r{};
    r.computed[0] = r.computed[1] = 1;
    r.entry_offset = kEntry;
    // Only the first four offsets also get their word copied; kLoopHead is recorded as an offset
    // alone. The memcpy calls here take their size from the local array, so each receipt field
    // must be at least that large.
    const uint32_t named[5] = {kControlTest, kLiteralFetch, kOutputStore, kLoopBranch, kLoopHead};
    std::memcpy(r.word_offsets, named, sizeof named);
    for (int i = 0; i < 4; ++i) r.words[i] = code.word(named[i]);
    r.output_index_offset = kOutputIndex;
    const uint32_t head[7] = {kShift,         kBitTest,      kBitBranch, kInputLeftTest,
                              kControlExit,  kControlFetch, kSentinelOr};
    std::memcpy(r.head_offsets, head, sizeof head);
    r.return_value_offset = kReturnValue;
    r.return_offset = kReturn;
    r.control_test_offset = kControlTest;
    r.control_branch_offset = kControlBranch;
    r.sentinel_one = 1;
    // This and the following constant arrays mix offsets with plain numbers and are not read from
    // the image. They are filled in whether or not the checks pass, so they are no evidence that
    // the routine matched.
    const uint32_t literal_loop[6] = {kOutputStep, 1, kOutputWrap, 5, 6, kLoopBranch};
    std::memcpy(r.literal_loop_constants, literal_loop, sizeof literal_loop);
    // The -1 and -2 are the signed low bytes of the expected words 0x7EFF and 0x7EFE at these two
    // offsets.
    const int32_t counters[4] = {(int32_t)kLiteralCount, -1, (int32_t)kMatchPath, -2};
    std::memcpy(r.counter_constants, counters, sizeof counters);
    const uint32_t match[4] = {kMatchFirst, kMatchSecond, 2, kRingStartLoad};
    std::memcpy(r.match_constants, match, sizeof match);
    // Here 15 and 2 are the low bytes of the expected words at kLengthMask (0xE20F) and
    // kLengthBias (0x7702).
    const uint32_t decode[12] = {kHighCopy, kHighShift1, kHighShift2, kHighMask,
                                 kHighOr,   kLengthMask, 15,          kLengthAnd,
                                 kLengthBias, 2,         kLengthEnd,  kLengthCompare};
    std::memcpy(r.decode_constants, decode, sizeof decode);
    r.back_branch_offset = kBackBranch;
    const uint32_t source[4] = {kSourceWrap, kCopyRead, 13, 0};
    std::memcpy(r.source_constants, source, sizeof source);
    const uint32_t store[6] = {1, kCopyRing, 1, 3, 1, 10};
    std::memcpy(r.store_constants, store, sizeof store);
    const uint32_t copy[3] = {kCopyOut, kCopyStep, kCopyBranch};
    std::memcpy(r.copy_offsets, copy, sizeof copy);
    r.copy_words[0] = code.word(kCopyOut);
    r.copy_words[1] = code.word(kCopyBranch);
    r.copy_tail_offsets[0] = kCopyWrap;
    r.copy_tail_offsets[1] = kCopyBack;
    r.tail_end = kTailEnd;

    // Digest run over the loop head up to the loop branch.
    r.digest_run_length = kDigestRunLength;
    r.digest_run_fnv1a64 = zorva_v1_tools_fnv1a64(tk_bin + kLoopHead, kDigestRunLength);
    r.digest_run_nonzero = r.digest_run_fnv1a64 != 0;

    // Loop branch.
    uint32_t target = 0;
    const bool loop_is_bra = code.bra(kLoopBranch, &target);
    r.loop_branch_target = loop_is_bra ? target : 0;
    // Falls back to the expected loop head when the word is no BRA, while loop_branch_target stays
    // 0 in that case and so shows the difference.
    r.loop_target = loop_is_bra ? target : kLoopHead;
    // Needs the exact word as well as the right target; the control and literal-loop results below
    // build on it.
    const bool loop_branch = loop_is_bra && target == kLoopHead && code.is(kLoopBranch);

    // Control-byte fetch: the sentinel ends the chain when it is not ours.
    if (loop_branch && code.is(kLoopHead)) {
        // The sentinel is recorded before it is compared, so a differing value still shows in the
        // receipt.
        r.sentinel_offset = kSentinel;
        r.sentinel = code.word(kSentinel);
        if (code.is(kSentinel) &&
            code.all(kShift, kBitTest, kBitBranch, kInputLeftTest, kControlExit, kControlFetch,
                     kControlCount, kSentinelOr, kControlTest) &&
            code.conditional(kControlBranch, &target)) {
            r.control_branch_target = target;
            // Any of the four conditional opcodes is accepted here as long as it lands on the
            // match path; literal_first then demands the exact branch word.
            r.flag_bit = target == kMatchPath;
        }
    }

    // Exits.
    uint32_t exits[3] = {};
    const bool control_exit = code.conditional(kControlExit, &exits[0]);
    const bool literal_exit = code.conditional(kLiteralExit, &exits[1]);
    // These two targets are recorded together or not at all, whereas the match exit stands by
    // itself.
    if (control_exit && literal_exit) {
        r.exit_targets[0] = exits[0];
        r.exit_targets[1] = exits[1];
    }
    // The word at kMatchExit is not in kWords, so is() would reject it; only its decoded target is
    // tested here.
    const bool match_exit = code.conditional(kMatchExit, &exits[2]);
    if (match_exit) r.exit_targets[2] = exits[2];
    r.exit = control_exit && literal_exit && match_exit && exits[0] == kExit &&
             exits[1] == kExit && exits[2] == kExit && code.all(kReturnValue, kReturn);
    if (r.exit) r.return_value_word = code.word(kReturnValue);

    // Literal path.
    r.literal_first = r.flag_bit && code.all(kBitTest, kControlTest, kControlBranch);
    r.literal_second = r.literal_first &&
                       code.all(kLiteralLeftTest, kLiteralExit, kLiteralCount, kLiteralFetch,
                                kOutputIndex, kOutputStore);
    r.literal_loop = r.literal_second && code.all(kOutputStep, kOutputWrap) && loop_branch;
    if (r.literal_loop) r.literal_loop_target = kLoopHead;

    // Match source, then its decode.
    if (code.all(kMatchFirst, kMatchSecond, kHighOr, kRingMaskLoad)) {
        r.ring_mask_offset = kRingMask;
        r.ring_mask = code.word(kRingMask);
        r.match_source = code.all(kRingMask, kSourceWrap, kCopyRead);
    }
    // From here each step depends on the one before, so match_decode_reached set with match_decode
    // at 0 means the source words matched but the ring start or a decode word did not.
    if (r.match_source && code.is(kMatchFirstExtend)) {
        r.match_decode_reached = 1;
        r.counter = r.literal_first && r.literal_second && code.all(kLiteralCount, kMatchPath);
        if (code.is(kRingStartLoad)) {
            r.ring_start_offset = kRingStart;
            r.ring_start = code.word(kRingStart);
            r.match_decode = code.all(kRingStart, kLengthMask, kHighCopy, kHighShift1,
                                      kHighShift2, kHighMask, kLengthAnd);
            r.match_back_branch =
                r.match_decode && code.all(kLengthBias, kLengthEnd, kLengthCompare, kBackBranch) &&
                code.conditional(kBackBranch, &target) && target == kLoopHead;
            if (r.match_back_branch) r.back_branch_target = kLoopHead;
        }
    }

    // Copy loop.
    const bool copy_head = code.all(kCopyOut, kCopyStep, kCopyBranch) &&
                           code.conditional(kCopyBranch, &target) && target == kCopyHead;
    if (copy_head) r.copy_loop_head = kCopyHead;
    uint32_t back = 0;
    if (code.bra(kCopyBack, &back)) r.copy_back_target = back;
    // Both elements get the same result, and the closing BRA must return to the main loop head.
    // The verdict reads only the first element.
    r.copy_loop[0] = r.copy_loop[1] =
        copy_head && code.is(kCopyWrap) && code.bra(kCopyBack, &back) && back == kLoopHead;
    r.copy_words_flag = r.match_source && code.all(kCopyRead, kCopyCompare, kCopyRing);

    // Tail run: from where the flag branch lands to the closing BRA.
    uint32_t start = 0;
    // The start comes from the image, so it must lie before kTailEnd or the unsigned length below
    // would wrap. An 8-bit displacement can't reach far back either, which keeps the run short.
    if (code.conditional(kControlBranch, &start) && start < kTailEnd) {
        r.tail_start = start;
        r.tail_length = kTailEnd - start;
        r.tail_fnv1a64 = zorva_v1_tools_fnv1a64(tk_bin + start, r.tail_length);
        for (uint32_t at = start; at + 2 <= kTailEnd; at += 2)
            if (code.word(at) == 0x0D24) ++r.tail_0d24_words;
    }
    // The digest also covers words in the run that kWords doesn't list, such as those at
    // kMatchExit and kCopyBack.
    r.tail = r.tail_length == kTailLength && r.tail_fnv1a64 == kTailDigest;
    // 0x0D24 is the word expected at kOutputStore on the literal path; the tail must not contain
    // it at any word position.
    r.clean_tail = r.tail && r.tail_0d24_words == 0;

    // Word flags.
    r.control_test = code.all(kOne, kControlTest, kControlBranch);
    r.input_fetch = code.all(kLiteralCount, kLiteralFetch);
    r.loop_word = code.is(kLoopBranch);
    r.output_store = r.loop_word && code.all(kOutputIndex, kOutputStore);
    r.literal = r.output_store && r.input_fetch;

    // flag_bit and literal are not listed because literal_first already requires the one, and
    // output_store with input_fetch make up the other.
    const bool verdict = r.exit && r.literal_first && r.literal_second && r.literal_loop &&
                         r.match_source && r.counter && r.match_decode && r.match_back_branch &&
                         r.copy_loop[0] && r.copy_words_flag && r.tail && r.clean_tail &&
                         r.control_test && r.input_fetch && r.output_store && r.loop_word &&
                         r.digest_run_nonzero;
    *receipt = r;
    // The receipt has been copied out by now whatever the verdict, so on 0 the caller can read
    // from its flags which check failed.
    return verdict ? 1 : 0;
}
