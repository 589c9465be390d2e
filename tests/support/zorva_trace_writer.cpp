/*
 * Turns capture targets and sample program counters into trace text: key=value lines, built by one
 * formatting helper and appended in a fixed order under a magic line. Raw logs are separate
 * strings with a looser layout. The caller has the log first and hands it to the trace function,
 * which records the digest of those bytes, so the two agree only while the same string is used for
 * both. The two editing functions work line by line on finished text and recompute nothing, so a
 * log edited after its trace was written no longer fits the digest line. No state is kept between
 * calls.
 */
#include "support/zorva_trace_writer.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "zorva/tools/zorva_tk_bin_checks.h"

namespace gktest {

// The extern declaration in the header gives this constant external linkage. Without it a const
// pointer at namespace scope would be local to this file and other test files could not link to
// it.
const char *const kZorvaTraceSha256 =
    "5d41402abc4b2a76b9719d911017c592aaf4c7b0e1f2a3b4c5d6e7f801234567";

namespace {

// The attribute lets the compiler check the values (from argument 3) against the format (argument
// 2), so a 64-bit number passed to %x draws a warning. It stands on its own declaration because
// GCC does not accept it in this place on a definition.
std::string line(const char *key, const char *format, ...) __attribute__((format(printf, 2, 3)));
std::string line(const char *key, const char *format, ...) {
    // A value longer than 255 characters is cut, not overrun; the key is added outside the buffer
    // and has no such limit. With key level_index, format %x and value 10 the result is
    // level_index=a and a newline.
    char value[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(value, sizeof value, format, args);
    va_end(args);
    return std::string(key) + "=" + value + "\n";
}

// Hashes size() bytes, not up to a terminator, so a zero byte inside a raw log counts too.
uint64_t digest_of(const std::string &bytes) {
    return zorva_v1_tools_fnv1a64(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

// Keeps leading zeros: 0x1A becomes 000000000000001a. Fields written with a plain %x lose theirs.
// The 16 digits and the terminator fit in the 24 bytes.
std::string hex64(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%016" PRIx64, v);
    return b;
}

}  // namespace

// Puts the dispatch in frame 1 and the read and the output, in that order, in frame 2. Addresses
// are padded to eight digits here, so the default dispatch reads pc=06004000, while the trace
// writes the same address as 6004000.
std::string zorva_sal_raw_log(const ZorvaSalTracePcs &pcs) {
    char b[512];
    std::snprintf(b, sizeof b,
                  "frame=1 boot\npc=%08x selector-dispatch\nframe=2\npc=%08x sal-read\n"
                  "pc=%08x driver-output\nframe=3 idle\n",
                  pcs.dispatch, pcs.read, pcs.output);
    return b;
}

// The three addresses come from pcs and are not compared with the raw log, so a caller who wants
// both texts to agree must pass the same pcs to zorva_sal_raw_log.
std::string zorva_sal_trace(const ZorvaV1SalCaptureTarget &t, const ZorvaSalTracePcs &pcs,
                            const std::string *raw) {
    std::string s = "magic=GLIMMERAK_ZORVA_SAL_DRIVER_TRACE_V1\nproducer=mednafen-debugger\n";
    s += line("trace_sha256", "%s", kZorvaTraceSha256);
    s += line("raw_map_selector", "%x", t.raw_map_selector);
    s += line("level_index", "%x", (unsigned)t.level_index);
    s += line("canonical_sal_name", "%s", t.sal_name);
    s += line("canonical_sal_md5", "%s", t.sal_md5);
    s += line("canonical_sal_fnv1a64", "%s", hex64(t.sal_fnv1a64).c_str());
    s += line("canonical_map_name", "%s", t.map_name);
    s += line("canonical_map_md5", "%s", t.map_md5);
    s += line("canonical_map_fnv1a64", "%s", hex64(t.map_fnv1a64).c_str());
    s += line("canonical_driver_name", "%s", t.driver_name);
    s += line("canonical_driver_md5", "%s", t.driver_md5);
    s += line("map_attribute", "%x", t.map_attribute);
    s += line("sal_offset", "%x", t.sal_offset);
    s += line("sal_size", "%x", t.sal_size);
    s += line("selector_dispatch_pc", "%x", pcs.dispatch);
    s += line("sal_read_pc", "%x", pcs.read);
    s += line("driver_output_pc", "%x", pcs.output);
    s += "original_saturn_execution=1\n";
    // A null raw leaves the line out altogether, which differs from an empty log: that one still
    // gets a digest line.
    if (raw) s += line("raw_trace_fnv1a64", "%s", hex64(digest_of(*raw)).c_str());
    return s;
}

// The auxiliary literal comes before the three program counters and the primary literal after
// them. The entry opcode is taken from the target but the body opcode from pcs, so a test can vary
// the body opcode without touching the target.
std::string zorva_slev_raw_log(const ZorvaV1SlevCaptureTarget &t, const ZorvaSlevTracePcs &pcs) {
    char b[512];
    std::snprintf(b, sizeof b,
                  "literal=%08x\npc=%08x opcode=%04x\npc=%08x opcode=%04x\npc=%08x kind=%s\n"
                  "literal=%08x\n",
                  t.auxiliary_literal_address, pcs.entry, t.first_opcode, pcs.body,
                  pcs.body_opcode, pcs.callback_or_write, pcs.write ? "write" : "callback",
                  t.primary_literal_address);
    return b;
}

// Takes the entry opcode from the target and the body opcode from pcs, as the raw log does, so
// equal arguments give the same opcodes in both texts. The write flag also picks the same word,
// write or callback, in each.
std::string zorva_slev_trace(const ZorvaV1SlevCaptureTarget &t, const ZorvaSlevTracePcs &pcs,
                             const std::string *raw) {
    std::string s = "magic=GLIMMERAK_ZORVA_SLEV_SH2_TRACE_V1\nproducer=mednafen-debugger\n";
    s += line("trace_sha256", "%s", kZorvaTraceSha256);
    s += line("level_index", "%x", (unsigned)t.level_index);
    s += line("canonical_slev_name", "%s", t.slev_name);
    s += line("canonical_slev_md5", "%s", t.slev_md5);
    s += line("source_byte_count", "%x", t.source_byte_count);
    s += line("source_fnv1a64", "%s", hex64(t.source_fnv1a64).c_str());
    s += line("entry_opcode", "%x", t.first_opcode);
    s += line("task_header_size", "%x", t.task_header_size);
    s += line("primary_literal_address", "%x", t.primary_literal_address);
    s += line("auxiliary_literal_address", "%x", t.auxiliary_literal_address);
    s += line("entry_pc", "%x", pcs.entry);
    s += line("task_body_pc", "%x", pcs.body);
    s += line("task_body_opcode", "%x", pcs.body_opcode);
    s += line("callback_or_write_pc", "%x", pcs.callback_or_write);
    s += line("callback_or_write_kind", "%s", pcs.write ? "write" : "callback");
    s += "original_saturn_execution=1\n";
    if (raw) s += line("raw_trace_fnv1a64", "%s", hex64(digest_of(*raw)).c_str());
    return s;
}

namespace {

// Shared by the descriptor trace and the material trace, so a change of key or order here alters
// both. It writes no magic line; the caller has to put one in front.
std::string structure2_lines(const ZorvaV1Structure2DescriptorCaptureTarget &t,
                             const std::string &raw) {
    std::string s;
    s += line("level_index", "%x", (unsigned)t.level);
    s += line("descriptor_index", "%x", t.texture_index);
    s += line("source_fnv1a64", "%s", hex64(t.digest).c_str());
    s += line("descriptor_fnv1a64", "%s", hex64(t.record_digest).c_str());
    s += line("opaque_payload_fnv1a64", "%s", hex64(t.payload_digest).c_str());
    s += line("image_anchor_offset", "%x", t.pixel_start);
    s += line("image_next_anchor_offset", "%x", t.pixel_end);
    s += line("image_candidate_byte_count", "%x", t.pixel_size);
    s += line("image_candidate_fnv1a64", "%s", hex64(t.pixel_digest).c_str());
    // Written whether or not there is a palette, so a reader can tell a palette that is absent
    // from lines that were lost.
    s += line("palette_candidate_present", "%x", t.colour_present);
    if (t.colour_present) {
        s += line("palette_anchor_offset", "%x", t.colour_start);
        s += line("palette_next_anchor_offset", "%x", t.colour_end);
        s += line("palette_candidate_byte_count", "%x", t.colour_size);
        s += line("palette_candidate_fnv1a64", "%s", hex64(t.colour_digest).c_str());
    }
    // The size is hexadecimal like the other numbers: a log of 26 bytes gives 1a. Size and digest
    // are taken from the same string and must both be edited when a test swaps the log.
    s += line("raw_trace_size", "%zx", raw.size());
    s += line("raw_trace_fnv1a64", "%s", hex64(digest_of(raw)).c_str());
    return s;
}

}  // namespace

std::string zorva_structure2_trace(const ZorvaV1Structure2DescriptorCaptureTarget &t,
                                   const std::string &raw) {
    return "magic=GLIMMERAK_ZORVA_STRUCTURE2_SATURN_RAW_TRACE_V1\nproducer=mednafen-debugger\n" +
           structure2_lines(t, raw);
}

// Uses the same magic line as zorva_structure2_trace, so only the extra lines before the
// descriptor part tell the two apart. The level is not among the owner lines; it comes from the
// descriptor, through structure2_lines.
std::string zorva_material_trace(const ZorvaV1MaterialCaptureTarget &t, const std::string &raw) {
    const ZorvaV1Structure1aStructure3CaptureTarget &o = t.owner;
    std::string s = "magic=GLIMMERAK_ZORVA_STRUCTURE2_SATURN_RAW_TRACE_V1\nproducer=mednafen-debugger\n";
    // This digest is computed by the engine's own function over the whole target argument, not by
    // digest_of over text, so editing a line of the trace does not change it.
    s += line("capture_target_fnv1a64", "%s",
              hex64(zorva_v1_owner_material_capture_target_fnv1a64(&t)).c_str());
    s += line("owner_x", "%x", (unsigned)o.owner_x);
    s += line("owner_y", "%x", (unsigned)o.owner_y);
    s += line("structure1f_entry_index", "%x", (unsigned)o.structure1f_entry_index);
    s += line("structure1a_index", "%x", (unsigned)o.structure1a_index);
    s += line("structure3_entry_index", "%x", o.target.entry_index);
    s += line("face_ordinal", "%x", o.target.face_ordinal);
    // A 32-bit digest written without padding: 0x00AB1234 appears as ab1234, unlike the 64-bit
    // digests from hex64.
    s += line("face_row_fnv1a32", "%x", o.target.face_row_fnv1a32);
    return s + structure2_lines(t.material.descriptor, raw);
}

namespace {

// Holds the lines that the transform trace and its attestation have in common, so both name the
// same cell, face and table digests when given one target.
std::string transform_identity(const ZorvaV1Structure1fTransformCaptureTarget &t, bool span) {
    const ZorvaV1Structure1fDirectMeshBinding &b = t.packet.binding;
    std::string s;
    s += line("level_index", "%x", (unsigned)b.level);
    s += line("structure1f_entry_index", "%x", (unsigned)b.entry);
    s += line("structure1a_index", "%x", (unsigned)b.structure1a_index);
    s += line("structure3_model_index", "%x", (unsigned)b.mesh_entry);
    s += line("face_ordinal", "%x", (unsigned)b.face);
    s += line("z_rotation", "%x", (unsigned)b.transform_selector);
    // Only the trace passes true: the table's offset and byte count appear there and are left out
    // of the attestation, which carries just the two digests.
    if (span) {
        s += line("structure1a_table_offset", "%x", (unsigned)t.table.table_file_offset);
        s += line("structure1a_table_bytes", "%x", (unsigned)t.table.table_bytes);
    }
    s += line("structure1a_table_fnv1a64", "%s", hex64(t.table.table_fingerprint).c_str());
    s += line("selector_column_fnv1a64", "%s", hex64(t.table.selector_fingerprint).c_str());
    return s;
}

}  // namespace

// Raw log and state are hashed separately, so exchanging the two arguments gives a text of the
// same shape with the digests swapped.
std::string zorva_transform_trace(const ZorvaV1Structure1fTransformCaptureTarget &t,
                                  const std::string &raw, const std::string &state) {
    std::string s = "magic=GLIMMERAK_ZORVA_STRUCTURE1F_TRANSFORM_TRACE_V1\nproducer=saturn-debugger\n";
    s += line("trace_sha256", "%s", kZorvaTraceSha256);
    s += transform_identity(t, true);
    s += line("raw_trace_fnv1a64", "%s", hex64(digest_of(raw)).c_str());
    s += line("transform_state_fnv1a64", "%s", hex64(digest_of(state)).c_str());
    return s;
}

// Must be given the same raw and state as zorva_transform_trace for the digest lines of the two
// texts to match. The same constant serves as its digest, but under the key attestation_sha256.
std::string zorva_transform_attestation(const ZorvaV1Structure1fTransformCaptureTarget &t,
                                        const std::string &raw, const std::string &state) {
    std::string s = "magic=GLIMMERAK_ZORVA_STRUCTURE1F_TRANSFORM_ATTESTATION_V1\n"
                    "reviewer=independent-saturn-review\n";
    s += line("attestation_sha256", "%s", kZorvaTraceSha256);
    s += transform_identity(t, false);
    s += line("raw_trace_fnv1a64", "%s", hex64(digest_of(raw)).c_str());
    s += line("transform_state_fnv1a64", "%s", hex64(digest_of(state)).c_str());
    s += "original_saturn_source_attested=1\n";
    return s;
}

std::string zorva_trace_with(const std::string &text, const std::string &key,
                             const std::string &value) {
    // The equals sign belongs to the match, so key level does not hit the line level_index=a.
    const std::string head = key + "=";
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        // A last line without a newline ends at the end of the text. The newline itself is not
        // part of the replaced span, so replacing a by 5 in a=1, newline, b=2 keeps the line
        // break.
        const size_t stop = end == std::string::npos ? text.size() : end;
        // Compares only at the start of a line, so the key inside a value is ignored. The return
        // stops at the first hit; later lines with the same key stay as they were.
        if (text.compare(at, head.size(), head) == 0)
            return text.substr(0, at) + head + value + text.substr(stop);
        at = stop + 1;
    }
    // The trace functions above end their text with a newline, so the added line starts on a line
    // of its own.
    return text + head + value + "\n";
}

// Unlike zorva_trace_with it goes through the whole text and drops every matching line, and a key
// that does not occur returns the text unchanged.
std::string zorva_trace_without(const std::string &text, const std::string &key) {
    const std::string head = key + "=";
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        // Here the newline counts as part of the line, so a dropped line leaves no blank one
        // behind. It also moves the position forward on each pass, which ends the loop.
        const size_t stop = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(at, head.size(), head) != 0) out += text.substr(at, stop - at);
        at = stop;
    }
    return out;
}

}  // namespace gktest
