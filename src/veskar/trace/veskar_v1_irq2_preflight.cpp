// Title D's IRQ2 preflight texts, controller-wait and live-branch captures,
// and their checks against the system card and the raw Track 02.
#include "veskar/trace/veskar_v1_irq2_preflight.h"

#include <cstring>
#include <initializer_list>
#include <memory>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"

namespace {

// Reads preflight receipts and emulator captures of an IRQ2 hand-over during a CD read, and checks
// them against the system card and the disc image. Receipts are sorted into one status by
// whole-word tokens. A live capture becomes a trace of registers and addresses, from which the
// outcome of one branch is worked out. The full-media functions join that branch with a gate read
// from the card and a hand-off read from the disc, and succeed only when variant and record agree.
// Output records are cleared on entry, and the return value tells whether they hold a result.
constexpr uint16_t kReturnAddress = 0x4093;
constexpr uint16_t kIrq2Entry = 0xE736;
constexpr uint16_t kMergeAddress = 0xE742;
constexpr uint16_t kControllerAddress = 0xE74C;
constexpr uint16_t kBranchTarget = 0xE7B3;
// One sector's worth of user data, reported in the branch receipt as the payload's size.
constexpr uint64_t kPayloadBytes = 2048;

// Lines are counted by this prefix and the one found is then tested as a whole. A header that
// merely begins this way, such as that of a coalesced trace, is counted but refused.
const char kHeader[] = "source=mednafen-pce-instrumented";

// True only when each token stands in the text as a whole word, in whatever order they come.
bool all_tokens(const char *text, std::initializer_list<const char *> tokens) {
    for (const char *t : tokens) {
        if (!has_redacted_token(text, t)) return false;
    }
    return true;
}

bool any_token(const char *text, std::initializer_list<const char *> tokens) {
    for (const char *t : tokens) {
        if (has_redacted_token(text, t)) return true;
    }
    return false;
}

// Capitals do not count. The terminating zero fails as well, so a chain of these tests stops at
// the end of a short string.
bool lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The lines of a capture that begin with a prefix: how many, and the first.
struct Seen {
    // A count above 1 reveals a repeated line. The pointer refers into the capture and is not a
    // copy, so the capture must outlive this record; the length marks where the line ends, as no
    // terminator does.
    int count = 0;
    const char *line = nullptr;
    size_t length = 0;
};

// Later matches raise the count but leave the first line in place.
void see(Seen &s, const char *line, size_t length, const char *prefix) {
    if (!vkr_trace_line_starts(line, length, prefix)) return;
    if (!s.count++) {
        s.line = line;
        s.length = length;
    }
}

bool byte_value(uint64_t v) { return v <= 0xFF; }

const char *system_card_md5() { return veskar_v1_system_card_md5(); }

// The flags a stage-two hand-off must carry before its record and payload fields are used here.
bool handoff_words_set(const VeskarV1Stage2Handoff &h) {
    return h.ok && h.irq2_dispatch_ok && h.payload_address_ok && h.proofs[1] && h.proofs[2];
}

}  // namespace

// Gives an empty string, not null, when the catalogue or its digest is absent. Callers test the
// first character so that a missing digest cannot match an empty one.
const char *veskar_v1_system_card_md5() {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    return d && d->veskar_system_card_md5 ? d->veskar_system_card_md5 : "";
}

// The table's order follows the status values from 1 up: 1 gives "system_card_missing", 10 gives
// "ready", and 0 or 11 gives "malformed". A new status has to be added to both the table and the
// limit.
const char *veskar_v1_irq2_preflight_status_name(uint32_t status) {
    static const char *const names[] = {"system_card_missing",
                                        "system_card_hash_mismatch",
                                        "capture_schema_invalid",
                                        "ipl_stage2_unverified",
                                        "stage3_static_unverified",
                                        "stage2_stage3_transfer_invalid",
                                        "trace_completion_invalid",
                                        "trace_missing",
                                        "trace_invalid",
                                        "ready"};
    return status >= 1 && status <= 10 ? names[status - 1] : "malformed";
}

// Finds a token only as a whole word, bounded by a space, a newline or an end of the text.
// "trace=missing" is not found in "old_trace=missing" or "trace=missing2". Null text or an empty
// token gives 0.
int has_redacted_token(const char *text, const char *token) {
    if (!text || !token || !token[0]) return 0;
    const size_t n = std::strlen(token);
    // The search resumes one character past a rejected match, so a proper occurrence later in the
    // text is still found. The look at p[-1] is reached only when p is past the start.
    for (const char *p = std::strstr(text, token); p; p = std::strstr(p + 1, token)) {
        const bool starts = p == text || p[-1] == ' ' || p[-1] == '\n';
        const bool ends = p[n] == '\0' || p[n] == ' ' || p[n] == '\n';
        if (starts && ends) return 1;
    }
    return 0;
}

// Sorts a receipt into one status. The text must first carry the PREFLIGHT word and the card
// contract token. Each blocked status other than an invalid trace format then needs two tokens to
// agree, a reason and the matching state, so a reason alone does not decide.
int veskar_v1_irq2_preflight_diagnostic_from_redacted_receipt(
    const char *text, VeskarV1Irq2PreflightDiagnostic *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!text || !all_tokens(text, {"PREFLIGHT", "system_card_contract=explicit_path_hash_locked"}))
        return 0;
    const bool blocked = has_redacted_token(text, "status=blocked");
    // Zero stands for no rule matched. The order settles receipts that fit several rules: one that
    // has both system card tokens and also trace_format=invalid is reported as a missing card.
    uint32_t status = 0;
    // The first rule that holds decides, in this order.
    if (blocked && all_tokens(text, {"missing_reason=system_card_missing", "system_card=missing"}))
        status = VESKAR_IRQ2_PREFLIGHT_SYSTEM_CARD_MISSING;
    else if (blocked && all_tokens(text, {"missing_reason=system_card_hash_mismatch",
                                          "system_card=hash_mismatch"}))
        status = VESKAR_IRQ2_PREFLIGHT_SYSTEM_CARD_HASH_MISMATCH;
    else if (blocked &&
             all_tokens(text, {"missing_reason=ipl_stage2_unverified", "ipl_stage2=unverified"}))
        status = VESKAR_IRQ2_PREFLIGHT_IPL_STAGE2_UNVERIFIED;
    else if (blocked && all_tokens(text, {"missing_reason=stage3_static_unverified",
                                          "stage3_static=unverified"}))
        status = VESKAR_IRQ2_PREFLIGHT_STAGE3_STATIC_UNVERIFIED;
    else if (blocked && all_tokens(text, {"missing_reason=stage2_stage3_transfer_invalid",
                                          "stage2_stage3_transfer=invalid"}))
        status = VESKAR_IRQ2_PREFLIGHT_STAGE2_STAGE3_TRANSFER_INVALID;
    else if (blocked &&
             any_token(text, {"missing_reason=trace_completion_missing",
                              "missing_reason=trace_completion_invalid",
                              "missing_reason=extra_event_before_completion"}) &&
             has_redacted_token(text, "trace_completion=invalid"))
        status = VESKAR_IRQ2_PREFLIGHT_TRACE_COMPLETION_INVALID;
    else if (blocked &&
             any_token(text, {"missing_reason=capture_schema_invalid",
                              "missing_reason=trace_schema_invalid"}) &&
             has_redacted_token(text, "capture_schema=invalid"))
        status = VESKAR_IRQ2_PREFLIGHT_CAPTURE_SCHEMA_INVALID;
    else if (blocked && all_tokens(text, {"missing_reason=trace_missing", "trace=missing"}))
        status = VESKAR_IRQ2_PREFLIGHT_TRACE_MISSING;
    else if (blocked && has_redacted_token(text, "trace_format=invalid"))
        status = VESKAR_IRQ2_PREFLIGHT_TRACE_INVALID;
    else if (all_tokens(text, {"status=ready", "trace_fields=complete", "trace_completion=complete",
                               "capture_schema=v2-bound"}))
        status = VESKAR_IRQ2_PREFLIGHT_READY;
    // A receipt that passes the opening test but fits no rule is a failure, and the output stays
    // zero.
    if (!status) return 0;
    out->status = status;
    out->found = 1;
    return 1;
}

// Repackages the sorted status with a tag and a version. It adds no rule of its own about the
// text, so a receipt fails here exactly when it cannot be sorted.
int veskar_v1_irq2_preflight_launcher_receipt_from_redacted_receipt(
    const char *text, VeskarV1Irq2PreflightLauncherReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    VeskarV1Irq2PreflightDiagnostic d;
    if (!veskar_v1_irq2_preflight_diagnostic_from_redacted_receipt(text, &d) || !d.found ||
        d.reserved)
        return 0;
    out->tag = VESKAR_IRQ2_PREFLIGHT_TAG;
    out->version = 1;
    out->status = d.status;
    out->flags[0] = out->flags[1] = 1;
    return 1;
}

// Recognises a capture in which the card is still polling the CD controller. The lines of interest
// are collected in one pass, whatever their order, and judged afterwards by count and content.
int veskar_v1_system_card_controller_wait_from_mednafen_capture(
    const char *capture, VeskarV1SystemCardControllerWait *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!capture) return 0;
    Seen header, baseline, c4, c7, cb, cd, transaction;
    const char *cursor = capture, *line = nullptr;
    size_t length = 0;
    while (vkr_trace_next_line(&cursor, &line, &length)) {
        // Each prefix ends in a space where a value or name stops, so a longer address or name
        // does not match.
        see(header, line, length, kHeader);
        see(baseline, line, length, "post_latch_cd_baseline_pc=c897 ");
        see(c4, line, length, "c860_window_pc=c8c4 ");
        see(c7, line, length, "c860_window_pc=c8c7 ");
        see(cb, line, length, "c860_window_pc=c8cb ");
        see(cd, line, length, "c860_window_pc=c8cd ");
        see(transaction, line, length, "dynamic_cd_read_transaction ");
    }
    // Each expected line must occur exactly once, and there must be no CD read transaction: one of
    // those would show that the wait had ended.
    if (header.count != 1 || !vkr_trace_line_is(header.line, header.length, kHeader) ||
        baseline.count != 1 || c4.count != 1 || c7.count != 1 || cb.count != 1 || cd.count != 1 ||
        transaction.count != 0)
        return 0;
    // The star in the second pattern skips the physical address without storing it, so v.value[0]
    // is the byte read from $222D.
    VkrTraceFields b, v;
    if (!vkr_trace_match_line(
            baseline.line, baseline.length,
            "post_latch_cd_baseline_pc=c897 cd_1800=%x cd_1801=%x cd_1802=%x cd_1803=%x "
            "cd_1804=%x%n",
            &b) ||
        !vkr_trace_match_prefix(
            c4.line, c4.length,
            "c860_window_pc=c8c4 physical_pc=%*x instruction=LDA $222D  @ $222D = $%x%n", &v,
            nullptr))
        return 0;
    // The only accepted values of ports $1800 to $1804, in that order. One differing byte means
    // another controller state and fails.
    static const uint8_t kExpected[5] = {0xD0, 0, 0, 2, 0};
    for (int i = 0; i < 5; ++i) {
        if (b.value[i] != kExpected[i]) return 0;
    }
    if (v.value[0] != 0) return 0;
    // The loop's compares and branch back follow the window lines in the
    // capture, not necessarily on them.
    if (!std::strstr(c7.line, "instruction=CMP #$08") ||
        !std::strstr(cb.line, "instruction=CMP #$04") ||
        !std::strstr(cd.line, "instruction=BNE $C897"))
        return 0;
    // The expected table can be copied to the output because the captured values were just shown
    // to equal it.
    out->ok = 1;
    out->flag = 1;
    std::memcpy(out->cd, kExpected, sizeof out->cd);
    out->value_222d = 0;
    out->flag2 = 1;
    return 1;
}

// Turns a capture of one CD read and the IRQ2 controller state after it into a checked trace
// record. Header, boot, transfer source, transaction and controller lines must each occur once;
// their values are then tied to a variant and to fixed card addresses.
int veskar_v1_irq2_live_trace_from_mednafen_capture(const char *capture,
                                                    VeskarV1Irq2LiveTrace *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!capture) return 0;
    Seen header, boot, source, transaction, controller;
    const char *cursor = capture, *line = nullptr;
    size_t length = 0;
    while (vkr_trace_next_line(&cursor, &line, &length)) {
        see(header, line, length, kHeader);
        see(boot, line, length, "boot_pc=e98a ");
        see(source, line, length, "post_e98a_controller_transfer_source_pc=");
        see(transaction, line, length, "dynamic_cd_read_transaction ");
        see(controller, line, length, "dynamic_cd_read_controller_state ");
    }
    // The source prefix is 40 characters long and four address digits follow, at offsets 40 to 43.
    // A length of 43 or less would let the digit tests run past the line.
    if (header.count != 1 || !vkr_trace_line_is(header.line, header.length, kHeader) ||
        boot.count != 1 ||
        !vkr_trace_line_contains(boot.line, boot.length, "instruction=LDA $22A4") ||
        source.count != 1 || source.length <= 43 || transaction.count != 1 || controller.count != 1)
        return 0;
    // A source address 0xE800 to 0xEAFF, in the plain form.
    const char *a = source.line + 40;
    // The first digit must be e and the second 8, 9 or a; the last two may be any lower-case hex
    // digit.
    if (a[0] != 'e' || (a[1] != '8' && a[1] != '9' && a[1] != 'a') || !lower_hex(a[2]) ||
        !lower_hex(a[3]))
        return 0;
    bool next_pc = false;
    // The label takes 8 characters and the address 4, so the window is 12 wide. In a 60-character
    // line the last start tried is 48, which keeps the reads inside the line.
    for (size_t i = 0; i + 12 <= source.length && !next_pc; ++i) {
        const char *p = source.line + i;
        next_pc = std::memcmp(p, "next_pc=", 8) == 0 && lower_hex(p[8]) && lower_hex(p[9]) &&
                  lower_hex(p[10]) && lower_hex(p[11]);
    }
    if (!next_pc) return 0;
    // The variant word goes to the text array and takes no numeric slot, so the record that
    // follows it is t.value[8].
    VkrTraceFields t, c;
    if (!vkr_trace_match_line(
            transaction.line, transaction.length,
            "dynamic_cd_read_transaction pc=%x return_pc=%x sector_count=%x destination=%x "
            "record_register_mask=%x record_cl=%x record_dl=%x record_ch=%x variant=%15[a-z_] "
            "record=%x%n",
            &t) ||
        !vkr_trace_match_line(
            controller.line, controller.length,
            "dynamic_cd_read_controller_state pc=%x f5_after_cd_read=%x f5_at_irq2_entry=%x "
            "status_1802=%x status_1803=%x f2_before_merge=%x f2_at_branch=%x%n",
            &c))
        return 0;
    const uint64_t cl = t.value[5], dl = t.value[6], ch = t.value[7], record = t.value[8];
    // The record must equal its three register bytes put together. Record 1247 needs CL 0xDF, DL
    // 0x04 and CH 0x00: 223 + 4 * 256 = 1247.
    if (t.value[0] != 0x4090 || t.value[1] != kReturnAddress || t.value[2] != 1 ||
        t.value[3] != 0x3800 || t.value[4] != 7 || c.value[0] != kControllerAddress ||
        record >= (1u << 24) || !byte_value(cl) || !byte_value(dl) || !byte_value(ch) ||
        record != cl + 256 * dl + 65536 * ch)
        return 0;
    // Slot 0 is the address tested above; slots 1 to 6 must be bytes, so the casts further down
    // cut nothing off.
    for (int i = 1; i <= 6; ++i) {
        if (!byte_value(c.value[i])) return 0;
    }
    // Each variant has one accepted record, 1247 or 1248. A word paired with the other variant's
    // record fails.
    uint32_t variant = 0;
    if (std::strcmp(t.text[0], "jp_bin") == 0 && record == 1247)
        variant = 1;
    else if (std::strcmp(t.text[0], "us_bin") == 0 && record == 1248)
        variant = 2;
    else
        return 0;
    out->tag = VESKAR_IRQ2_LIVE_TRACE_TAG;
    out->version = 1;
    out->flag = 1;
    out->variant = variant;
    out->record = (uint32_t)record;
    out->record_cl = (uint8_t)cl;
    out->record_dl = (uint8_t)dl;
    out->record_ch = (uint8_t)ch;
    // The return and controller addresses were compared with the capture; the IRQ2 entry and merge
    // addresses are the card's constants and do not come from a capture line.
    out->return_address = kReturnAddress;
    out->irq2_entry = kIrq2Entry;
    out->merge_address = kMergeAddress;
    out->controller_address = kControllerAddress;
    out->f5_after_read = (uint8_t)c.value[1];
    out->f5_at_irq2_entry = (uint8_t)c.value[2];
    out->status_1802 = (uint8_t)c.value[3];
    out->status_1803 = (uint8_t)c.value[4];
    out->f2_before_merge = (uint8_t)c.value[5];
    out->f2_at_branch = (uint8_t)c.value[6];
    // The branch is worked out only to prove that the registers are consistent, and is then
    // dropped. The trace is already filled at this point, so callers must go by the return value
    // and not by the tag.
    VeskarV1Irq2LiveBranch branch;
    return veskar_v1_irq2_live_branch_from_trace(out, &branch);
}

// Works out which way the card's branch goes from the traced registers. It repeats the identity
// checks on the trace, because a caller may pass one that did not come from the capture reader.
int veskar_v1_irq2_live_branch_from_trace(const VeskarV1Irq2LiveTrace *trace,
                                          VeskarV1Irq2LiveBranch *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!trace) return 0;
    const VeskarV1Irq2LiveTrace &t = *trace;
    // F5 must read the same after the CD read and at the IRQ2 entry; a change between the two
    // means the samples do not belong to one undisturbed hand-over.
    if (t.tag != VESKAR_IRQ2_LIVE_TRACE_TAG || t.version != 1 || t.flag != 1 ||
        (t.variant != 1 && t.variant != 2) || t.return_address != kReturnAddress ||
        t.irq2_entry != kIrq2Entry || t.merge_address != kMergeAddress ||
        t.controller_address != kControllerAddress || t.f5_after_read != t.f5_at_irq2_entry ||
        t.record != (t.variant == 1 ? 1247u : 1248u))
        return 0;
    // The card's merge: LDA $1802, AND $1803, ORA $F2, STA $F2.
    if (t.f2_at_branch != (uint8_t)(t.f2_before_merge | (t.status_1802 & t.status_1803))) return 0;
    // For example, F2 at 0x01 with statuses 0x24 and 0x0C gives 0x24 & 0x0C = 0x04, then 0x01 |
    // 0x04 = 0x05 at the branch. Bit 2 is set, so branch_taken becomes 0.
    out->ok = 1;
    out->variant = t.variant;
    out->record = t.record;
    out->f5 = t.f5_after_read;
    out->f2_at_branch = t.f2_at_branch;
    out->f5_bit0 = t.f5_after_read & 1u;
    // BBR2: the branch is taken while bit 2 is clear.
    out->branch_taken = (t.f2_at_branch & 0x04) ? 0 : 1;
    return 1;
}

// Confirms that the card image holds the expected IRQ2 code and then reports its addresses for the
// payload's variant and record. The values reported are constants, which is sound only because the
// digest, the length and the code bytes were compared first.
int veskar_v1_system_card_irq2_cd_state_gate_from_original_media(
    const VeskarV1Stage2Payload *payload, const VeskarV1Stage2Handoff *handoff, const uint8_t *card,
    uint64_t card_length, const char *card_md5, VeskarV1SystemCardIrq2Gate *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!payload || !handoff || !card || !card_md5) return 0;
    if (!payload->ok || (payload->variant != 1 && payload->variant != 2) ||
        payload->header_word0 != 0x00FF)
        return 0;
    // The digest is the caller's statement about the card and is not computed here. The length
    // must match before the fixed offsets below are read.
    const char *known = system_card_md5();
    if (!known[0] || std::strcmp(card_md5, known) != 0 || card_length != VESKAR_SYSTEM_CARD_SIZE)
        return 0;
    // The image keeps a 512-byte header before the card's 0xE000 bank: its
    // bytes at 0xE73C, and the merge and branch at 0xE742 to 0xE74E.
    static const uint8_t kEntry[2] = {0x44, 0x04};
    static const uint8_t kMerge[13] = {0xAD, 0x02, 0x18, 0x2D, 0x03, 0x18, 0x05,
                                       0xF2, 0x85, 0xF2, 0x2F, 0xF2, 0x64};
    // A card address maps to 512 plus its distance from 0xE000's 0x700 page base: 0xE73C lies
    // 0x73C into the bank, and 512 + 1852 = 2364; 0xE742 likewise gives 512 + 1858 = 2370.
    if (std::memcmp(card + 2364, kEntry, sizeof kEntry) != 0 ||
        std::memcmp(card + 2370, kMerge, sizeof kMerge) != 0)
        return 0;
    out->ok = 1;
    out->variant = payload->variant;
    out->record = payload->record;
    out->irq2_entry = kIrq2Entry;
    out->merge_address = kMergeAddress;
    // These two hold port addresses. The fields of the same names in the live trace hold the bytes
    // that were read from those ports.
    out->status_1802 = 0x1802;
    out->status_1803 = 0x1803;
    out->zero_page_f2 = 0xF2;
    out->bit = 2;
    out->branch_target = kBranchTarget;
    out->flags[0] = out->flags[1] = 1;
    return 1;
}

namespace {

// The stage-two hand-off and the payload it names, for both full-media
// operations; false unless both agree.
bool handoff_and_payload(const uint8_t *track02, uint64_t length, const char *md5,
                         VeskarV1Stage2Handoff *h, VeskarV1Stage2Payload *p) {
    // The payload is inspected only after the hand-off has passed. Record and hash must then agree
    // between the two, so both describe the same sector. When this returns false, neither output
    // should be used.
    return veskar_v1_stage2_runtime_handoff_from_original_media(track02, length, md5, h) == 1 &&
           handoff_words_set(*h) &&
           veskar_v1_track02_inspect_stage2_dynamic_payload(track02, length, md5, p) == 1 &&
           p->ok && p->record == h->record && p->payload_hash == h->payload_hash;
}

}  // namespace

// Derives the hand-off and the payload from the disc image and passes them to the card check, so a
// caller needs only the two images and their digests.
int veskar_v1_system_card_irq2_cd_state_gate_from_full_track02_media(
    const uint8_t *track02, uint64_t length, const char *track02_md5, const uint8_t *card,
    uint64_t card_length, const char *card_md5, VeskarV1SystemCardIrq2Gate *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The hand-off record is large: kept off the stack.
    auto h = std::make_unique<VeskarV1Stage2Handoff>();
    auto p = std::make_unique<VeskarV1Stage2Payload>();
    if (!handoff_and_payload(track02, length, track02_md5, h.get(), p.get())) return 0;
    return veskar_v1_system_card_irq2_cd_state_gate_from_original_media(p.get(), h.get(), card,
                                                                        card_length, card_md5, out);
}

// Joins three independent sources: the hand-off from the disc, the gate from the card and the
// branch from the trace. The receipt is filled only after all three succeed and agree.
int veskar_v1_irq2_live_branch_from_full_track02_media(const uint8_t *track02, uint64_t length,
                                                       const char *track02_md5, const uint8_t *card,
                                                       uint64_t card_length, const char *card_md5,
                                                       const VeskarV1Irq2LiveTrace *trace,
                                                       VeskarV1Irq2LiveBranchReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    auto h = std::make_unique<VeskarV1Stage2Handoff>();
    if (veskar_v1_stage2_runtime_handoff_from_original_media(track02, length, track02_md5,
                                                             h.get()) != 1 ||
        !handoff_words_set(*h))
        return 0;
    // The gate call derives the hand-off again for itself. The one held here is kept for the
    // payload fields of the receipt. A null trace is refused by the branch call, before it is
    // dereferenced below.
    VeskarV1SystemCardIrq2Gate gate;
    VeskarV1Irq2LiveBranch branch;
    if (veskar_v1_system_card_irq2_cd_state_gate_from_full_track02_media(
            track02, length, track02_md5, card, card_length, card_md5, &gate) != 1 ||
        !gate.ok || veskar_v1_irq2_live_branch_from_trace(trace, &branch) != 1)
        return 0;
    // Both variant and record are compared across all three sources, so a trace of one disc cannot
    // be joined to the image of the other.
    if (branch.variant != h->variant || branch.variant != gate.variant ||
        branch.record != h->record || branch.record != gate.record)
        return 0;
    const VeskarV1Irq2LiveTrace &t = *trace;
    out->ok = 1;
    out->variant = branch.variant;
    out->record = branch.record;
    // Payload facts come from the hand-off, the entry and merge addresses from the gate, and the
    // register values from the trace.
    out->payload_hash = h->payload_hash;
    out->record_cl = t.record_cl;
    out->record_dl = t.record_dl;
    out->record_ch = t.record_ch;
    out->payload_sector = h->payload_sector;
    out->payload_user_offset = h->payload_user_offset;
    out->payload_bytes = kPayloadBytes;
    out->irq2_entry = gate.irq2_entry;
    out->merge_address = gate.merge_address;
    out->controller_address = t.controller_address;
    out->f5_after_read = t.f5_after_read;
    out->f5_at_irq2_entry = t.f5_at_irq2_entry;
    out->status_1802 = t.status_1802;
    out->status_1803 = t.status_1803;
    out->f2_before_merge = t.f2_before_merge;
    out->f2_at_branch = t.f2_at_branch;
    out->branch = branch;
    return 1;
}

// Does the same from capture text. The capture is parsed first, so a bad one fails before the disc
// image is examined.
int veskar_v1_irq2_live_branch_from_mednafen_capture_and_full_track02_media(
    const uint8_t *track02, uint64_t length, const char *track02_md5, const uint8_t *card,
    uint64_t card_length, const char *card_md5, const char *capture,
    VeskarV1Irq2LiveBranchReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    VeskarV1Irq2LiveTrace trace;
    if (!veskar_v1_irq2_live_trace_from_mednafen_capture(capture, &trace)) return 0;
    return veskar_v1_irq2_live_branch_from_full_track02_media(track02, length, track02_md5, card,
                                                              card_length, card_md5, &trace, out);
}

// Tests the first four characters only: "e98a" and "e98a next" pass, "e98A" fails. It stops at the
// first bad character, so a string shorter than four is not read past its terminator.
int veskar_v1_capture_hex4(const char *text) {
    if (!text) return 0;
    for (int i = 0; i < 4; ++i) {
        if (!lower_hex(text[i])) return 0;
    }
    return 1;
}
