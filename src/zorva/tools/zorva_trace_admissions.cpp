/*
 * Checks text records of Saturn execution traces against the level data the engine holds, and
 * records which ones match. An admission rebuilds a capture target from the engine, requires the
 * text to restate its fields, and, when raw bytes are passed, ties the text to them by FNV-1a
 * digest. SAL and SLEV work in three ordered steps: admit with the raw log, build dispatch
 * evidence from that same log, then consume. Each step reads what the earlier ones left in the
 * engine's trace_admissions. The structure 2, material and structure 1f checks write nothing there
 * and answer through the caller's record and the return value.
 */
#include "zorva/tools/zorva_trace_admissions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "zorva/tools/zorva_capture_checks.h"
#include "zorva/world/zorva_structure2.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

// Compared exactly with the producer value of SAL and SLEV texts; the structure 2 check accepts it
// beside a second producer name.
constexpr const char *kMednafen = "mednafen-debugger";

// One returned text and its readers: a key's value is the first line that
// begins with the key and "=" (zorva_v1_slev_trace_value).
struct Trace {
    // Borrowed from the caller. The readers below all go through value(), so a null text or zero
    // length makes every one of them return false.
    const char *text;
    size_t length;

    bool value(const char *key, char *out, size_t capacity) const {
        return text && length && zorva_v1_slev_trace_value(text, length, key, out, capacity);
    }
    bool is(const char *key, const char *expected) const {
        char v[256];
        return value(key, v, sizeof v) && !std::strcmp(v, expected);
    }
    bool hex32(const char *key, uint32_t *out) const {
        char v[256];
        return value(key, v, sizeof v) && zorva_v1_slev_trace_hex_u32(v, out);
    }
    bool hex64(const char *key, uint64_t *out) const {
        char v[256];
        return value(key, v, sizeof v) && zorva_v1_slev_trace_hex_u64(v, out);
    }
    // The parse must succeed before the values are compared, so a missing key does not match an
    // expected 0.
    bool hex32_is(const char *key, uint32_t expected) const {
        uint32_t v = 0;
        return hex32(key, &v) && v == expected;
    }
    bool hex64_is(const char *key, uint64_t expected) const {
        uint64_t v = 0;
        return hex64(key, &v) && v == expected;
    }
    bool sha256(const char *key) const {
        char v[256];
        return value(key, v, sizeof v) && zorva_v1_slev_trace_is_sha256(v);
    }
    // "1" exactly.
    bool flag(const char *key) const { return is(key, "1"); }
};

// A raw log's digest; 0 (never matching) for no bytes.
uint64_t raw_digest(const uint8_t *raw, size_t length) {
    // Zero doubles as "no log", so callers must test for it before comparing; otherwise a text
    // that states digest 0 would match an empty buffer.
    return raw && length ? zorva_v1_tools_fnv1a64(raw, length) : 0;
}

// Doubles as the null check on the engine. Callers place it first in their condition because
// sal_admitted and slev_admitted dereference the pointer at once.
bool level_loaded(const ZorvaEngine *e) { return e && e->level_loaded && e->game.level >= 0; }

// ---------------------------------------------------------------- SAL

int admit_sal(ZorvaEngine *e, const Trace &t, const uint8_t *raw, size_t raw_length, bool with_raw,
              ZorvaV1SalTraceAdmission *record) {
    // Each exit copies r to the caller, but the engine slot is written only on success, so a
    // refused text leaves the earlier admission in place. Status tells where it stopped: 0 when no
    // target could be built for the selector, 1 for a refused raw digest, header or execution key,
    // 2 for a field that differs from the target, 3 when admitted.
    ZorvaV1SalTraceAdmission r{};
    r.level = -1;
    // The raw log is bound before the text is read any further: a text
    // naming another log is refused whatever else it says.
    uint64_t raw_fnv = 0;
    if (with_raw) {
        raw_fnv = raw_digest(raw, raw_length);
        if (!raw_fnv || !t.hex64_is("raw_trace_fnv1a64", raw_fnv)) {
            r.status = 1;
            *record = r;
            return 0;
        }
    }
    // The selector is read from the text because it picks which target to build; the other
    // canonical values are then compared with that target. The upper bound is tested before the
    // cast to int, so the builder receives 0 to 255.
    ZorvaV1SalCaptureTarget target;
    uint32_t selector = 0;
    if (!t.hex32("raw_map_selector", &selector) || selector > 255 ||
        zorva_v1_engine_build_sal_capture_target(e, (int)selector, &target) != 1) {
        *record = r;
        return 0;
    }
    // Earlier refusals report level -1; from here on even a refused record names the level it was
    // judged against.
    r.level = target.level_index;
    if (!t.is("magic", "GLIMMERAK_ZORVA_SAL_DRIVER_TRACE_V1") || !t.is("producer", kMednafen) ||
        !t.sha256("trace_sha256")) {
        r.status = 1;
        *record = r;
        return 0;
    }
    // The text has to restate each of these target fields. A single missing or different one ends
    // in status 2, with no hint in the record as to which key it was.
    if (!t.hex32_is("level_index", (uint32_t)target.level_index) ||
        !t.is("canonical_sal_name", target.sal_name) || !t.is("canonical_sal_md5", target.sal_md5) ||
        !t.hex64_is("canonical_sal_fnv1a64", target.sal_fnv1a64) ||
        !t.is("canonical_map_name", target.map_name) || !t.is("canonical_map_md5", target.map_md5) ||
        !t.hex64_is("canonical_map_fnv1a64", target.map_fnv1a64) ||
        !t.is("canonical_driver_name", target.driver_name) ||
        !t.is("canonical_driver_md5", target.driver_md5) ||
        !t.hex32_is("map_attribute", target.map_attribute) ||
        !t.hex32_is("sal_offset", target.sal_offset) || !t.hex32_is("sal_size", target.sal_size)) {
        r.status = 2;
        *record = r;
        return 0;
    }
    // The target has no counterpart for these three addresses, so they are only required to parse
    // and be nonzero. hex32 writes straight into r, so the refusal path clears all three;
    // otherwise a text with just the first two would leave a half-filled record.
    if (!t.hex32("selector_dispatch_pc", &r.selector_dispatch_pc) ||
        !t.hex32("sal_read_pc", &r.sal_read_pc) || !t.hex32("driver_output_pc", &r.driver_output_pc) ||
        !r.selector_dispatch_pc || !r.sal_read_pc || !r.driver_output_pc ||
        !t.flag("original_saturn_execution")) {
        r.selector_dispatch_pc = r.sal_read_pc = r.driver_output_pc = 0;
        r.status = 1;
        *record = r;
        return 0;
    }
    // Apart from the selector and the three addresses, the values stored below come from the
    // target or the raw bytes, not from the text.
    r.status = 3;
    r.raw_map_selector = selector;
    r.map_attribute = target.map_attribute;
    r.sal_offset = target.sal_offset;
    r.sal_size = target.sal_size;
    r.sal_fnv1a64 = target.sal_fnv1a64;
    r.map_fnv1a64 = target.map_fnv1a64;
    for (uint32_t &p : r.proof) p = 1;
    r.fixed[0] = 1;
    // An admission without a raw log still reaches status 3 and is stored, but raw_trace_bound
    // stays 0 and sal_admitted then turns it down. The evidence and consumption steps therefore
    // need the entry point that takes raw bytes.
    if (with_raw) {
        r.raw_trace_bound = 1;
        r.raw_trace_fnv1a64 = raw_fnv;
        r.raw_trace_length = raw_length;
    }
    // Only the admission slot is replaced. Evidence built for an earlier admission stays in
    // sal_dispatch, which is why the consume step compares digest and length between the two.
    e->trace_admissions.sal = r;
    *record = r;
    return 1;
}

// Tells whether the stored admission still counts. Its level must equal both the audio level and
// the game level of this moment, so moving either one retires it without clearing the slot. The
// proof and fixed tests mirror what admit_sal writes (each proof 1, fixed[0] 1, fixed[1] left 0),
// so both places must change together. The engine must not be null.
bool sal_admitted(const ZorvaEngine *e) {
    const ZorvaV1SalTraceAdmission &a = e->trace_admissions.sal;
    return a.status == 3 && a.level == (int32_t)e->level_audio.level && a.level == e->game.level &&
           a.proof[0] && a.proof[1] && a.proof[2] && a.proof[3] && a.raw_trace_bound &&
           a.fixed[0] == 1 && a.fixed[1] == 0;
}

// ---------------------------------------------------------------- SLEV

int admit_slev(ZorvaEngine *e, const Trace &t, const uint8_t *raw, size_t raw_length, bool with_raw,
               ZorvaV1SlevTraceAdmission *record) {
    // Follows the steps of admit_sal, but the target comes from the engine alone, with no selector
    // from the text. The status values differ in one point: a raw log that does not match gives 4
    // here, while 1 is left for header and execution keys. Status 0 again means that no target
    // could be built.
    ZorvaV1SlevTraceAdmission r{};
    r.level = -1;
    uint64_t raw_fnv = 0;
    if (with_raw) {
        raw_fnv = raw_digest(raw, raw_length);
        if (!raw_fnv || !t.hex64_is("raw_trace_fnv1a64", raw_fnv)) {
            r.status = 4;
            *record = r;
            return 0;
        }
    }
    ZorvaV1SlevCaptureTarget target;
    if (zorva_v1_engine_build_slev_capture_target(e, &target) != 1) {
        *record = r;
        return 0;
    }
    r.level = target.level_index;
    if (!t.is("magic", "GLIMMERAK_ZORVA_SLEV_SH2_TRACE_V1") || !t.is("producer", kMednafen) ||
        !t.sha256("trace_sha256")) {
        r.status = 1;
        *record = r;
        return 0;
    }
    if (!t.hex32_is("level_index", (uint32_t)target.level_index) ||
        !t.is("canonical_slev_name", target.slev_name) ||
        !t.is("canonical_slev_md5", target.slev_md5) ||
        !t.hex32_is("source_byte_count", target.source_byte_count) ||
        !t.hex64_is("source_fnv1a64", target.source_fnv1a64) ||
        !t.hex32_is("entry_opcode", target.first_opcode) ||
        !t.hex32_is("task_header_size", target.task_header_size) ||
        !t.hex32_is("primary_literal_address", target.primary_literal_address) ||
        !t.hex32_is("auxiliary_literal_address", target.auxiliary_literal_address)) {
        r.status = 2;
        *record = r;
        return 0;
    }
    // These are read into locals and copied to r only after all the checks pass, so a refused
    // record shows zeros. The kind must be exactly "write" or "callback"; which of the two it was
    // is kept, because it decides the line searched for in the raw log later.
    uint32_t entry = 0, body = 0, opcode = 0, cw = 0;
    const bool write = t.is("callback_or_write_kind", "write");
    if (!t.hex32("entry_pc", &entry) || !t.hex32("task_body_pc", &body) ||
        !t.hex32("task_body_opcode", &opcode) || !t.hex32("callback_or_write_pc", &cw) ||
        !(write || t.is("callback_or_write_kind", "callback")) ||
        !t.flag("original_saturn_execution") || !entry || !body || entry == body || !opcode || !cw) {
        r.status = 1;
        *record = r;
        return 0;
    }
    r.status = 3;
    r.proof[0] = r.proof[1] = r.proof[2] = 1;
    r.source_fnv1a64 = target.source_fnv1a64;
    r.first_opcode = target.first_opcode;
    r.primary_literal_address = target.primary_literal_address;
    r.auxiliary_literal_address = target.auxiliary_literal_address;
    r.entry_pc = entry;
    r.task_body_pc = body;
    r.task_body_opcode = opcode;
    r.callback_or_write_pc = cw;
    r.callback_or_write_is_write = write;
    r.fixed[0] = 1;
    if (with_raw) {
        r.raw_trace_bound = 1;
        r.raw_trace_fnv1a64 = raw_fnv;
        r.raw_trace_length = raw_length;
    }
    // The SLEV consumption record is nested in this slot, so a new admission also wipes an earlier
    // consumption. On the SAL side the consumption has a slot of its own and survives.
    e->trace_admissions.slev = r;
    *record = r;
    return 1;
}

// The SLEV counterpart of sal_admitted, with three proofs to match the three that admit_slev sets.
// It needs a non-null engine and an admission made with a raw log.
bool slev_admitted(const ZorvaEngine *e) {
    const ZorvaV1SlevTraceAdmission &a = e->trace_admissions.slev;
    return a.status == 3 && a.level == (int32_t)e->level_audio.level && a.level == e->game.level &&
           a.proof[0] && a.proof[1] && a.proof[2] && a.raw_trace_bound && a.fixed[0] == 1 &&
           a.fixed[1] == 0;
}

// Finds each text in the raw log: the found flags and first positions.
void find_all(const uint8_t *raw, size_t length, const char (*texts)[64], int count,
              uint32_t *found, uint64_t *positions) {
    // The position variable is declared inside the loop, so each text starts from 0 and does not
    // inherit the position of the one before. A position means something only where its found flag
    // is set.
    for (int i = 0; i < count; ++i) {
        size_t at = 0;
        found[i] = (uint32_t)zorva_v1_slev_raw_trace_find(raw, length, texts[i], &at);
        positions[i] = at;
    }
}

// The found flags come first because a missing text can carry position 0, which would pass for the
// earliest. The comparison is strict: positions 40, 120, 300 are in order, while 40, 300, 120 or
// 40, 40, 120 are not.
bool in_order(const uint32_t *found, const uint64_t *positions) {
    return found[0] && found[1] && found[2] && positions[0] < positions[1] &&
           positions[1] < positions[2];
}

}  // namespace

// Returns -1 for a null record, 0 for a refusal and 1 for an admission. With no raw log bound, the
// result serves as a receipt but cannot go on to the evidence step.
int zorva_v1_engine_admit_sal_driver_trace(ZorvaEngine *engine, const char *text, size_t length,
                                           ZorvaV1SalTraceAdmission *record) {
    if (!record) return -1;
    return admit_sal(engine, Trace{text, length}, nullptr, 0, false, record);
}

// The variant that the evidence and consumption steps depend on. A null or empty raw log is
// refused outright instead of falling back to the text-only check.
int zorva_v1_engine_admit_sal_driver_trace_with_raw(ZorvaEngine *engine, const char *text,
                                                    size_t length, const uint8_t *raw,
                                                    size_t raw_length,
                                                    ZorvaV1SalTraceAdmission *record) {
    if (!record) return -1;
    return admit_sal(engine, Trace{text, length}, raw, raw_length, true, record);
}

int zorva_v1_engine_admit_slev_execution_trace(ZorvaEngine *engine, const char *text,
                                               size_t length, ZorvaV1SlevTraceAdmission *record) {
    if (!record) return -1;
    return admit_slev(engine, Trace{text, length}, nullptr, 0, false, record);
}

int zorva_v1_engine_admit_slev_execution_trace_with_raw(ZorvaEngine *engine, const char *text,
                                                        size_t length, const uint8_t *raw,
                                                        size_t raw_length,
                                                        ZorvaV1SlevTraceAdmission *record) {
    if (!record) return -1;
    return admit_slev(engine, Trace{text, length}, raw, raw_length, true, record);
}

// Second SAL step: searches the raw log for the three addresses of the stored admission. Status 1
// means there is no current admission or the log is a different one, 2 that the lines are missing
// or out of order, 3 that the evidence holds.
int zorva_v1_build_sal_dispatch_evidence(ZorvaEngine *e, const uint8_t *raw, size_t raw_length,
                                         ZorvaV1SalDispatchEvidence *record) {
    if (!record) return -1;
    ZorvaV1SalDispatchEvidence r{};
    r.level = -1;
    r.status = 1;
    if (!level_loaded(e) || !sal_admitted(e)) {
        *record = r;
        return 0;
    }
    const ZorvaV1SalTraceAdmission &a = e->trace_admissions.sal;
    r.level = a.level;
    // Length and digest of the given log are reported even when they do not match, so the caller
    // can compare them with the admission; digest_matched then stays 0.
    r.raw_trace_length = raw_length;
    r.raw_trace_fnv1a64 = raw_digest(raw, raw_length);
    if (raw_length != a.raw_trace_length || !r.raw_trace_fnv1a64 ||
        r.raw_trace_fnv1a64 != a.raw_trace_fnv1a64) {
        *record = r;
        return 0;
    }
    r.digest_matched = 1;
    // The search is textual, so these formats must equal the log's own lines to the character.
    // Addresses are padded to eight lowercase hex digits: a selector_dispatch_pc of 0x1234 is
    // looked for as "pc=00001234 selector-dispatch". The longest of these texts is 29 characters,
    // well within the 64 that find_all expects per row.
    char texts[3][64];
    std::snprintf(texts[0], sizeof texts[0], "pc=%08x selector-dispatch", a.selector_dispatch_pc);
    std::snprintf(texts[1], sizeof texts[1], "pc=%08x sal-read", a.sal_read_pc);
    std::snprintf(texts[2], sizeof texts[2], "pc=%08x driver-output", a.driver_output_pc);
    find_all(raw, raw_length, texts, 3, r.found, r.positions);
    r.ordered = in_order(r.found, r.positions);
    r.fixed[0] = 1;
    r.status = r.ordered ? 3 : 2;
    *record = r;
    // Incomplete evidence goes to the caller only. The engine keeps its last complete evidence,
    // which the consume step still has to match against the admission.
    if (r.status != 3) return 0;
    e->trace_admissions.sal_dispatch = r;
    return 1;
}

// Second SLEV step, with the same gates and status values as the SAL one. On top of the three
// ordered lines it also wants both literal addresses to appear in the log.
int zorva_v1_build_slev_dispatch_evidence(ZorvaEngine *e, const uint8_t *raw, size_t raw_length,
                                          ZorvaV1SlevDispatchEvidence *record) {
    if (!record) return -1;
    ZorvaV1SlevDispatchEvidence r{};
    r.level = -1;
    r.status = 1;
    if (!level_loaded(e) || !slev_admitted(e)) {
        *record = r;
        return 0;
    }
    const ZorvaV1SlevTraceAdmission &a = e->trace_admissions.slev;
    r.level = a.level;
    r.raw_trace_length = raw_length;
    r.raw_trace_fnv1a64 = raw_digest(raw, raw_length);
    if (raw_length != a.raw_trace_length || !r.raw_trace_fnv1a64 ||
        r.raw_trace_fnv1a64 != a.raw_trace_fnv1a64) {
        *record = r;
        return 0;
    }
    r.digest_matched = 1;
    char texts[3][64], literals[2][64];
    // An entry_pc of 0x1234 with opcode 0x9 gives "pc=00001234 opcode=0009". The first two lines
    // pair an address with its opcode, and the third pairs one with the kind the trace text
    // declared.
    std::snprintf(texts[0], sizeof texts[0], "pc=%08x opcode=%04x", a.entry_pc, a.first_opcode);
    std::snprintf(texts[1], sizeof texts[1], "pc=%08x opcode=%04x", a.task_body_pc,
                  a.task_body_opcode);
    std::snprintf(texts[2], sizeof texts[2], "pc=%08x kind=%s", a.callback_or_write_pc,
                  a.callback_or_write_is_write ? "write" : "callback");
    std::snprintf(literals[0], sizeof literals[0], "literal=%08x", a.primary_literal_address);
    std::snprintf(literals[1], sizeof literals[1], "literal=%08x", a.auxiliary_literal_address);
    find_all(raw, raw_length, texts, 3, r.found, r.positions);
    // The literals are only required to be present. Their positions are reported but take no part
    // in the order test.
    find_all(raw, raw_length, literals, 2, r.literal_found, r.literal_positions);
    r.ordered = in_order(r.found, r.positions);
    r.fixed[0] = 1;
    r.status = r.ordered && r.literal_found[0] && r.literal_found[1] ? 3 : 2;
    *record = r;
    if (r.status != 3) return 0;
    e->trace_admissions.slev_dispatch = r;
    return 1;
}

// Third SAL step: turns a matching admission and its evidence into a consumption record. Status 1
// means one of the two is absent or they do not belong together, 2 that the engine's data no
// longer gives the admitted target, 3 that it was consumed. A repeat call with unchanged state
// succeeds again and rewrites the same slot.
int zorva_v1_engine_consume_sal_driver_trace(ZorvaEngine *e, ZorvaV1SalTraceConsumption *receipt) {
    if (!receipt) return -1;
    ZorvaV1SalTraceConsumption r{};
    r.level = -1;
    r.status = 1;
    if (!level_loaded(e) || !sal_admitted(e)) {
        *receipt = r;
        return 0;
    }
    const ZorvaV1SalTraceAdmission &a = e->trace_admissions.sal;
    const ZorvaV1SalDispatchEvidence &d = e->trace_admissions.sal_dispatch;
    r.level = a.level;
    // The evidence slot outlives a change of level or a new admission, so its level, digest and
    // length are all tied back to the admission. Without this, evidence from one log could vouch
    // for an admission made with another.
    if (d.status != 3 || d.level != a.level || d.raw_trace_fnv1a64 != a.raw_trace_fnv1a64 ||
        d.raw_trace_length != a.raw_trace_length || !d.digest_matched || !d.found[0] ||
        !d.found[1] || !d.found[2] || !d.ordered || d.fixed[0] != 1 || d.fixed[1] != 0) {
        *receipt = r;
        return 0;
    }
    // The target is built afresh from the selector kept at admission and compared with the values
    // stored then. This catches SAL or map data that changed in between while the level number
    // stayed the same.
    ZorvaV1SalCaptureTarget t;
    if (zorva_v1_engine_build_sal_capture_target(e, (int)a.raw_map_selector, &t) != 1 ||
        t.level_index != a.level || t.sal_fnv1a64 != a.sal_fnv1a64 ||
        t.map_fnv1a64 != a.map_fnv1a64 || t.map_attribute != a.map_attribute ||
        t.sal_offset != a.sal_offset || t.sal_size != a.sal_size || t.fixed[0] != 1 ||
        t.fixed[1] != 0 || t.fixed[2] != 0 || t.fixed[3] != 1) {
        r.status = 2;
        *receipt = r;
        return 0;
    }
    r.status = 3;
    r.set[0] = r.set[1] = 1;
    r.raw_map_selector = a.raw_map_selector;
    r.map_attribute = a.map_attribute;
    r.sal_offset = a.sal_offset;
    r.sal_size = a.sal_size;
    r.selector_dispatch_pc = a.selector_dispatch_pc;
    r.sal_read_pc = a.sal_read_pc;
    r.driver_output_pc = a.driver_output_pc;
    r.consumed = 1;
    e->trace_admissions.sal_consumption = r;
    *receipt = r;
    return 1;
}

// Third SLEV step, with the same three status values as the SAL one. The receipt is stored inside
// the admission slot, so it lasts until the next SLEV admission replaces that slot.
int zorva_v1_engine_consume_slev_execution_trace(ZorvaEngine *e,
                                                 ZorvaV1SlevTraceConsumption *receipt) {
    if (!receipt) return -1;
    ZorvaV1SlevTraceConsumption r{};
    r.level = -1;
    r.status = 1;
    if (!level_loaded(e) || !slev_admitted(e)) {
        *receipt = r;
        return 0;
    }
    const ZorvaV1SlevTraceAdmission &a = e->trace_admissions.slev;
    const ZorvaV1SlevDispatchEvidence &d = e->trace_admissions.slev_dispatch;
    r.level = a.level;
    // The three found flags need no separate test here, since in_order sets ordered only when all
    // of them are set. The literal flags lie outside that test and are checked on their own.
    if (d.status != 3 || d.level != a.level || d.raw_trace_fnv1a64 != a.raw_trace_fnv1a64 ||
        d.raw_trace_length != a.raw_trace_length || !d.digest_matched || !d.ordered ||
        !d.literal_found[0] || !d.literal_found[1] || d.fixed[0] != 1 || d.fixed[1] != 0) {
        *receipt = r;
        return 0;
    }
    ZorvaV1SlevCaptureTarget t;
    // A source digest of 0 is refused before the comparison, so two zero digests cannot count as a
    // match.
    if (zorva_v1_engine_build_slev_capture_target(e, &t) != 1 || t.level_index != a.level ||
        !t.source_fnv1a64 || t.source_fnv1a64 != a.source_fnv1a64 || t.fixed[0] != 1 ||
        t.fixed[1] != 0 || t.fixed[2] != 1 || t.fixed[3] != 0) {
        r.status = 2;
        *receipt = r;
        return 0;
    }
    r.status = 3;
    r.set[0] = r.set[1] = 1;
    r.entry_pc = a.entry_pc;
    r.task_body_pc = a.task_body_pc;
    r.task_body_opcode = a.task_body_opcode;
    r.callback_or_write_pc = a.callback_or_write_pc;
    r.callback_or_write_is_write = a.callback_or_write_is_write;
    e->trace_admissions.slev.consumption = r;
    *receipt = r;
    return 1;
}

namespace {

// Shared body of the four receipt getters. The output is cleared and marked level -1 before
// anything is judged, so a return of 0 leaves a defined record. A return of 1 says only that a
// level is loaded and the slot was copied: the slot may be empty or belong to another level, so
// the caller has to read its status and level.
template <class Record>
int copy_current(const ZorvaEngine *e, const Record *kept, Record *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!level_loaded(e) || !kept) return 0;
    *out = *kept;
    return 1;
}

}  // namespace

// The conditional avoids forming a member address through a null engine; copy_current then clears
// the output and returns 0. The three getters after this one do the same.
int zorva_v1_current_level_sal_trace_admission_receipt(const ZorvaEngine *e,
                                                       ZorvaV1SalTraceAdmission *out) {
    return copy_current(e, e ? &e->trace_admissions.sal : nullptr, out);
}

int zorva_v1_current_level_sal_trace_host_receipt(const ZorvaEngine *e,
                                                  ZorvaV1SalTraceConsumption *out) {
    return copy_current(e, e ? &e->trace_admissions.sal_consumption : nullptr, out);
}

int zorva_v1_current_level_slev_trace_admission_receipt(const ZorvaEngine *e,
                                                        ZorvaV1SlevTraceAdmission *out) {
    return copy_current(e, e ? &e->trace_admissions.slev : nullptr, out);
}

int zorva_v1_current_level_slev_trace_host_receipt(const ZorvaEngine *e,
                                                   ZorvaV1SlevTraceConsumption *out) {
    return copy_current(e, e ? &e->trace_admissions.slev.consumption : nullptr, out);
}

// ---------------------------------------------------------------- structure 2

int zorva_v1_engine_admit_structure2_descriptor_capture_trace(
    const ZorvaEngine *e, int descriptor_index, const char *text, size_t length,
    const uint8_t *raw, size_t raw_length, int promote, ZorvaV1Structure2TraceAdmission *record) {
    // Takes a const engine and stores nothing, so the record is the only result. Status 0 means no
    // target for the descriptor index, 1 a refused header, 2 a field that differs, 3 a raw log
    // that does not match, 4 a full match, 5 a full match with promote set.
    if (!record) return -1;
    ZorvaV1Structure2TraceAdmission r{};
    r.level = -1;
    const Trace t{text, length};
    ZorvaV1Structure2DescriptorCaptureTarget target;
    if (zorva_v1_engine_build_structure2_descriptor_capture_target(e, descriptor_index, &target) !=
        1) {
        *record = r;
        return 0;
    }
    r.level = target.level;
    r.descriptor_index = target.texture_index;
    if (!t.is("magic", "GLIMMERAK_ZORVA_STRUCTURE2_SATURN_RAW_TRACE_V1") ||
        !(t.is("producer", "external-saturn-capture") || t.is("producer", kMednafen))) {
        r.status = 1;
        *record = r;
        return 0;
    }
    uint32_t palette = 0;
    // The chain stops at the first difference. A descriptor without pixel data is refused here
    // whatever the text says. Palette presence is compared as yes or no, so any nonzero value in
    // the text agrees with any nonzero colour_present.
    bool same = t.hex32_is("level_index", (uint32_t)target.level) &&
                t.hex32_is("descriptor_index", target.texture_index) &&
                t.hex64_is("source_fnv1a64", target.digest) &&
                t.hex64_is("descriptor_fnv1a64", target.record_digest) &&
                t.hex64_is("opaque_payload_fnv1a64", target.payload_digest) &&
                target.pixel_present && t.hex32_is("image_anchor_offset", target.pixel_start) &&
                t.hex32_is("image_next_anchor_offset", target.pixel_end) &&
                t.hex32_is("image_candidate_byte_count", target.pixel_size) &&
                t.hex64_is("image_candidate_fnv1a64", target.pixel_digest) &&
                t.hex32("palette_candidate_present", &palette) &&
                (palette == 0) == (target.colour_present == 0);
    // The palette keys are compared only when the target has colours; without them, such keys in
    // the text are not looked at.
    if (same && target.colour_present)
        same = t.hex32_is("palette_anchor_offset", target.colour_start) &&
               t.hex32_is("palette_next_anchor_offset", target.colour_end) &&
               t.hex32_is("palette_candidate_byte_count", target.colour_size) &&
               t.hex64_is("palette_candidate_fnv1a64", target.colour_digest);
    if (!same) {
        r.status = 2;
        *record = r;
        return 0;
    }
    r.palette_present = target.colour_present;
    const uint64_t digest = raw_digest(raw, raw_length);
    // The size is read by the 64-bit hex reader like the digests, not as decimal. An empty raw log
    // fails through its zero digest even if the text states size 0.
    if (!t.hex64_is("raw_trace_size", raw_length) || !digest ||
        !t.hex64_is("raw_trace_fnv1a64", digest)) {
        r.status = 3;
        *record = r;
        return 0;
    }
    r.raw_trace_length = raw_length;
    r.raw_trace_fnv1a64 = digest;
    // Without promote a full match still returns 0; only status 4 sets it apart from a refusal.
    // Callers that look at the return value alone see success only for promoted calls.
    r.status = promote ? 5 : 4;
    r.result = promote ? 1 : 0;
    *record = r;
    return r.result;
}

// Checks who uses a texture, then hands the same text and raw log to the structure 2 check for the
// texture itself, so one text must carry the keys of both. Status 1 means no target, 2 a differing
// owner or face key, 3 that the structure 2 check did not return 1, 4 success.
int zorva_v1_engine_admit_structure1a_structure3_material_capture_trace(
    ZorvaEngine *e, int cell, int entry_index, int face_ordinal, const char *text, size_t length,
    const uint8_t *raw, size_t raw_length, int promote, ZorvaV1MaterialTraceAdmission *record) {
    if (!record) return -1;
    ZorvaV1MaterialTraceAdmission r{};
    r.level = -1;
    // Set apart from the outer level, so that a refusal before the nested check does not read as a
    // structure 2 result for level 0.
    r.structure2.level = -1;
    auto target = std::make_unique<ZorvaV1MaterialCaptureTarget>();
    if (zorva_v1_engine_build_structure1a_structure3_material_capture_target(
            e, cell, entry_index, face_ordinal, target.get(), nullptr) != 1) {
        r.status = 1;
        *record = r;
        return 0;
    }
    const Trace t{text, length};
    const ZorvaV1Structure1aStructure3CaptureTarget &o = target->owner;
    r.level = target->level_index;
    // The digest is computed over the target just built, and the text must repeat it. The separate
    // owner and face keys that follow must match as well.
    r.capture_target_fnv1a64 = zorva_v1_owner_material_capture_target_fnv1a64(target.get());
    const uint32_t descriptor = target->material.descriptor.texture_index;
    if (!t.hex64_is("capture_target_fnv1a64", r.capture_target_fnv1a64) ||
        !t.hex32_is("owner_x", (uint32_t)o.owner_x) || !t.hex32_is("owner_y", (uint32_t)o.owner_y) ||
        !t.hex32_is("structure1f_entry_index", (uint32_t)o.structure1f_entry_index) ||
        !t.hex32_is("structure1a_index", o.structure1a_index) ||
        !t.hex32_is("structure3_entry_index", o.target.entry_index) ||
        !t.hex32_is("face_ordinal", o.target.face_ordinal) ||
        !t.hex32_is("face_row_fnv1a32", o.target.face_row_fnv1a32) ||
        !t.hex32_is("descriptor_index", descriptor)) {
        r.status = 2;
        *record = r;
        return 0;
    }
    // Without promote this call returns 0 even for a full match, so the outer status becomes 3.
    // The nested record tells the cases apart: its status is 4 for an unpromoted match and lower
    // for a refusal.
    if (zorva_v1_engine_admit_structure2_descriptor_capture_trace(
            e, (int)descriptor, text, length, raw, raw_length, promote, &r.structure2) == 1) {
        r.status = 4;
        r.result = 1;
    } else {
        r.status = 3;
    }
    *record = r;
    return r.result;
}

// ---------------------------------------------------------------- structure 1f

namespace {

constexpr const char kDirectFaceMagic[] = "GLIMMERAK_ZORVA_STRUCTURE1F_DIRECT_FACE_CAPTURE_TARGET_V1";

// Unsigned decimal: digits only, at most 0xFFFFFFFF.
bool decimal_is(const Trace &t, const char *key, uint32_t expected) {
    // The limit is tested after each digit, so n is at most 0xFFFFFFFF before the next
    // multiplication and cannot overflow 64 bits. For "4294967296" the last step gives 429496729 *
    // 10 + 6, one above the limit, and the value is refused. A sign or a space is refused too.
    char v[256];
    if (!t.value(key, v, sizeof v)) return false;
    uint64_t n = 0;
    for (const char *c = v; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        n = n * 10 + (uint64_t)(*c - '0');
        if (n > 0xFFFFFFFFu) return false;
    }
    return n == expected;
}

// A target counts only when the builder returns 1, marks it ready and sets all four success flags.
// The structure 1f checks below go through here, so they share one notion of a usable target.
bool transform_target(const ZorvaEngine *e, int entry, ZorvaV1Structure1fTransformCaptureTarget *t) {
    return zorva_v1_engine_build_structure1f_transform_capture_target(e, entry, t) == 1 &&
           t->ready && t->success[0] && t->success[1] && t->success[2] && t->success[3];
}

// The identity keys a transform trace and its attestation restate.
bool transform_identity(const Trace &t, const ZorvaV1Structure1fTransformCaptureTarget &x,
                        bool with_table_span) {
    // The keys are read as hex, whereas the manifest gives several of the same keys in decimal: a
    // level_index of 12 is c here and 12 there. The attestation passes false for with_table_span
    // and so need not state the table's offset and size, but it still has to match the table's
    // digest.
    const ZorvaV1Structure1fDirectMeshBinding &b = x.packet.binding;
    return t.hex32_is("level_index", (uint32_t)b.level) &&
           t.hex32_is("structure1f_entry_index", (uint32_t)b.entry) &&
           t.hex32_is("structure1a_index", b.structure1a_index) &&
           t.hex32_is("structure3_model_index", b.mesh_entry) &&
           t.hex32_is("face_ordinal", b.face) && t.hex32_is("z_rotation", b.transform_selector) &&
           (!with_table_span ||
            (t.hex32_is("structure1a_table_offset", (uint32_t)x.table.table_file_offset) &&
             t.hex32_is("structure1a_table_bytes", (uint32_t)x.table.table_bytes))) &&
           t.hex64_is("structure1a_table_fnv1a64", x.table.table_fingerprint) &&
           t.hex64_is("selector_column_fnv1a64", x.table.selector_fingerprint);
}

}  // namespace

// Checks a manifest that describes the face to be captured; no raw log is involved. Status 1 means
// the first line is wrong, 2 that no usable target was built or a key differs, 3 that everything
// matches. Within status 2, target_built separates the first case from the second.
int zorva_v1_engine_consume_structure1f_direct_face_capture_manifest(
    const ZorvaEngine *e, int entry, const char *text, size_t length,
    ZorvaV1DirectFaceManifestReceipt *record) {
    if (!record) return -1;
    ZorvaV1DirectFaceManifestReceipt r{};
    r.level = -1;
    r.entry = entry;
    // The magic is a bare first line rather than a key with a value, so the Trace readers cannot
    // fetch it. The array size less one leaves out the terminator. Requiring one more byte than
    // the magic makes the line-end test stay within the text and refuses a longer word that merely
    // starts with the magic.
    const size_t magic = sizeof kDirectFaceMagic - 1;
    if (!text || length < magic + 1 || std::memcmp(text, kDirectFaceMagic, magic) != 0 ||
        (text[magic] != '\n' && text[magic] != '\r')) {
        r.status = 1;
        *record = r;
        return 0;
    }
    r.status = 2;
    auto x = std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
    if (!transform_target(e, entry, x.get()) ||
        !zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE)) {
        *record = r;
        return 0;
    }
    r.target_built = 1;
    const ZorvaV1Structure1fDirectMeshBinding &b = x->packet.binding;
    r.level = b.level;
    r.source_bytes_fnv1a64 = b.digest;
    const Trace t{text, length};
    const uint16_t *v = x->packet.face_record.indexes;
    // The four indexes are compared as one string, so 1, 2, 3 and 4 must be written "1,2,3,4"
    // without spaces or leading zeros. Four 16-bit values take at most 23 characters.
    char indexes[64];
    std::snprintf(indexes, sizeof indexes, "%u,%u,%u,%u", (unsigned)v[0], (unsigned)v[1],
                  (unsigned)v[2], (unsigned)v[3]);
    const bool same =
        decimal_is(t, "level_index", (uint32_t)b.level) &&
        decimal_is(t, "source_byte_count", b.size) &&
        t.hex64_is("source_bytes_fnv1a64", b.digest) &&
        decimal_is(t, "structure1f_entry_index", (uint32_t)b.entry) &&
        decimal_is(t, "owner_x", (uint32_t)b.owner_x) &&
        decimal_is(t, "owner_y", (uint32_t)b.owner_y) &&
        decimal_is(t, "structure1a_index", b.structure1a_index) &&
        decimal_is(t, "structure3_model_index", b.mesh_entry) &&
        decimal_is(t, "face_ordinal", b.face) && decimal_is(t, "z_rotation", b.transform_selector) &&
        t.hex32_is("face_row_fnv1a32", b.target.face_row_fnv1a32) &&
        t.hex32_is("referenced_vertex_rows_fnv1a32", b.target.referenced_vertex_rows_fnv1a32) &&
        t.hex32_is("normal_row_fnv1a32", b.target.normal_row_fnv1a32) &&
        decimal_is(t, "fill_selector", b.target.fill_selector) && t.is("vertex_indexes", indexes) &&
        decimal_is(t, "structure1a_table_offset", (uint32_t)x->table.table_file_offset) &&
        decimal_is(t, "structure1a_table_bytes", (uint32_t)x->table.table_bytes) &&
        t.hex64_is("structure1a_table_fnv1a64", x->table.table_fingerprint) &&
        t.hex64_is("selector_column_fnv1a64", x->table.selector_fingerprint) &&
        t.flag("original_saturn_capture_required") && t.flag("no_draw_only");
    if (same) r.status = 3;
    *record = r;
    return same ? 1 : 0;
}

// Binds a transform trace to two byte buffers, the raw log and the transform state. Status 1
// covers both a missing target and a refused header, 2 a differing identity key, 3 a digest that
// does not match, 4 a full match and 5 a promoted one. Nothing is stored in the engine.
int zorva_v1_engine_admit_structure1f_transform_capture_trace(
    const ZorvaEngine *e, int entry, const char *text, size_t length, const uint8_t *raw,
    size_t raw_length, const uint8_t *state, size_t state_length, int promote,
    ZorvaV1TransformTraceAdmission *record) {
    if (!record) return -1;
    ZorvaV1TransformTraceAdmission r{};
    r.level = -1;
    r.entry = entry;
    r.status = 1;
    const Trace t{text, length};
    auto x = std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
    if (!transform_target(e, entry, x.get()) ||
        !t.is("magic", "GLIMMERAK_ZORVA_STRUCTURE1F_TRANSFORM_TRACE_V1") ||
        !t.is("producer", "saturn-debugger") || !t.sha256("trace_sha256")) {
        *record = r;
        return 0;
    }
    r.level = x->packet.binding.level;
    if (!transform_identity(t, *x, true)) {
        r.status = 2;
        *record = r;
        return 0;
    }
    // raw_digest serves the state buffer too, so an empty state is refused just like an empty log.
    const uint64_t raw_fnv = raw_digest(raw, raw_length), state_fnv = raw_digest(state, state_length);
    if (!raw_fnv || !state_fnv || !t.hex64_is("raw_trace_fnv1a64", raw_fnv) ||
        !t.hex64_is("transform_state_fnv1a64", state_fnv)) {
        r.status = 3;
        *record = r;
        return 0;
    }
    r.raw_trace_fnv1a64 = raw_fnv;
    r.raw_trace_length = raw_length;
    r.transform_state_fnv1a64 = state_fnv;
    r.transform_state_length = state_length;
    // As in the structure 2 check, a full match without promote gives status 4 and still returns
    // 0.
    r.status = promote ? 5 : 4;
    r.result = promote ? 1 : 0;
    *record = r;
    return r.result;
}

// Checks a separate statement about the same capture. It does not refer to the trace text itself;
// the two are linked by both having to name the digests of the same raw log and state buffers.
// Status 1 is a refused header, 2 a missing target or differing identity, 3 a digest or flag that
// fails, 4 a match.
int zorva_v1_engine_parse_structure1f_transform_trace_attestation(
    const ZorvaEngine *e, int entry, const char *text, size_t length, const uint8_t *raw,
    size_t raw_length, const uint8_t *state, size_t state_length,
    ZorvaV1TransformAttestation *record) {
    if (!record) return -1;
    ZorvaV1TransformAttestation r{};
    r.level = -1;
    r.entry = entry;
    r.status = 1;
    const Trace t{text, length};
    if (!t.is("magic", "GLIMMERAK_ZORVA_STRUCTURE1F_TRANSFORM_ATTESTATION_V1") ||
        !t.is("reviewer", "independent-saturn-review") || !t.sha256("attestation_sha256")) {
        *record = r;
        return 0;
    }
    auto x = std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
    r.status = 2;
    if (!transform_target(e, entry, x.get()) || !transform_identity(t, *x, false)) {
        *record = r;
        return 0;
    }
    // The level is filled in only after the identity has matched, so status 2 still shows -1 here,
    // while the trace admission already names the level at its status 2.
    r.level = x->packet.binding.level;
    const uint64_t raw_fnv = raw_digest(raw, raw_length), state_fnv = raw_digest(state, state_length);
    if (!raw_fnv || !state_fnv || !t.hex64_is("raw_trace_fnv1a64", raw_fnv) ||
        !t.hex64_is("transform_state_fnv1a64", state_fnv) ||
        !t.flag("original_saturn_source_attested")) {
        r.status = 3;
        *record = r;
        return 0;
    }
    r.raw_trace_fnv1a64 = raw_fnv;
    r.transform_state_fnv1a64 = state_fnv;
    r.status = 4;
    r.result = 1;
    *record = r;
    return 1;
}

// Reads the five files of one capture and promotes the trace only if the manifest and attestation
// pass as well. Since the record is cleared first, a status of 0 in a nested part means that its
// check did not run, because those checks start at status 1.
int zorva_v1_engine_ingest_structure1f_transform_capture_trace(
    const ZorvaEngine *e, int entry, const ZorvaV1TransformCapturePaths *paths,
    ZorvaV1TransformIngestReceipt *record) {
    if (!record) return -1;
    std::memset(record, 0, sizeof *record);
    if (!paths) return 0;
    // The order here must match the enum further down, because both index the same bytes, sizes
    // and read arrays.
    const char *const p[5] = {paths->manifest, paths->trace, paths->raw_trace,
                              paths->transform_state, paths->attestation};
    for (int i = 0; i < 5; ++i) {
        if (!p[i] || !p[i][0]) return 0;
        // Each path is compared as a string with those before it, so naming one path in two roles
        // is refused before any file is opened.
        for (int k = 0; k < i; ++k)
            if (!std::strcmp(p[i], p[k])) return 0;
    }
    uint8_t *bytes[5] = {};
    size_t sizes[5] = {};
    // All five reads are attempted before anything is judged, so the read flags show every missing
    // file at once. The buffers belong to this function from here on, and the path to the end has
    // no early return that would skip freeing them.
    for (int i = 0; i < 5; ++i) {
        bytes[i] = zorva_v1_read_transform_trace_sidecar(p[i], &sizes[i]);
        record->read[i] = bytes[i] != nullptr;
    }
    enum { kManifest, kTrace, kRaw, kState, kAttestation };
    auto text = [&](int i) { return reinterpret_cast<const char *>(bytes[i]); };
    bool attested = false;
    // This runs even if the raw log or state could not be read. Their digests are then 0, and an
    // attestation that gets that far stops at status 3, which stays visible in the record.
    if (bytes[kAttestation])
        attested = zorva_v1_engine_parse_structure1f_transform_trace_attestation(
                       e, entry, text(kAttestation), sizes[kAttestation], bytes[kRaw], sizes[kRaw],
                       bytes[kState], sizes[kState], &record->attestation) == 1;
    if (bytes[kManifest]) {
        ZorvaV1DirectFaceManifestReceipt manifest;
        zorva_v1_engine_consume_structure1f_direct_face_capture_manifest(
            e, entry, text(kManifest), sizes[kManifest], &manifest);
        record->manifest_status = manifest.status;
    }
    // The trace comes last, since promotion is fixed at 1 in this call and must not happen before
    // the other two have passed. If any condition fails, the nested admission stays all zero and
    // the result 0.
    if (bytes[kTrace] && bytes[kRaw] && bytes[kState] && record->manifest_status == 3 && attested)
        record->result = zorva_v1_engine_admit_structure1f_transform_capture_trace(
                             e, entry, text(kTrace), sizes[kTrace], bytes[kRaw], sizes[kRaw],
                             bytes[kState], sizes[kState], 1, &record->admission) == 1;
    // Buffers of files that could not be read are null, which free accepts. The reader has to hand
    // out memory that free can release.
    for (uint8_t *b : bytes) std::free(b);
    return record->result;
}
