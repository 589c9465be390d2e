// Title D's trace text on fuzzed input: every line the reader hands out
// lies inside the text and holds no line feed, and each is tried as a
// READ(6) line and against every line kind the trace readers know. A
// READ(6) line that passes agrees with its command bytes; a line kind that
// matches took its values within their widths.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "veskar/trace/veskar_v1_trace_grammar.h"

namespace {

// Every line kind the trace readers know, as they match it.
const char *const kPatterns[] = {
    ("scsi_read_command generation=%u opcode=%x cdb=%12[0-9a-f] start_lba=%u "
     "sector_count=%u%n"),
    "scsi_read_command generation=%u opcode=%x cdb=%*12s start_lba=%u sector_count=%u%n",
    "pce_cd_register_write cpu_pc=%x physical=%x data=%x%n",
    ("cd_interface_raw_sector_read lba=%u bytes=%u sector_fnv1a=%x span_offset=%u "
     "span_bytes=%u span_fnv1a=%x%n"),
    ("pce_cd_fifo_origin_main_ram_receipt generation=%u source_lba=%u source_offset=%u "
     "fifo_sequence=%llu reader_pc=%x logical_destination=%x physical_destination=%x "
     "writer_pc=%x writer_physical_pc=%x value=%x%n"),
    ("pce_cd_fifo_origin_main_ram_consumer sequence=%u generation=%u source_lba=%u "
     "source_offset=%u fifo_sequence=%llu logical_address=%x physical_address=%x value=%x "
     "reader_pc=%x reader_physical_pc=%x%n"),
    ("main_ram_loader_e009_dispatch sequence=%u logical_pc=%x physical_pc=%x a=%x x=%x "
     "y=%x%n"),
    ("game_main_ram_e009_dispatch sequence=%u logical_pc=%x physical_pc=%x target=e009 "
     "a=%x x=%x y=%x%n"),
    ("game_main_ram_e009_destination_receipt caller_pc=%x caller_physical_pc=%x "
     "completion_pc=%x completion_physical_pc=%x f8=%x f9=%x fa=%x fb=%x fc=%x fd=%x fe=%x "
     "ff=%x destination=%x destination_call_mpr=%x destination_completion_mpr=%x "
     "destination_physical=%x bytes=%u bounded=%u span_bytes=%u span_fnv1a=%x "
     "payload_fnv1a=%x%n"),
    ("main_ram_e009_enter sequence=%u logical_pc=%x physical_pc=%x return_pc=%x a=%x x=%x "
     "y=%x%n"),
    ("main_ram_e009_return sequence=%u expected_return_pc=%x logical_pc=%x physical_pc=%x "
     "matched=%u%n"),
    ("e009_destination_boundary kind=enter sequence=%u logical_pc=%x physical_pc=%x a=%x "
     "x=%x y=%x%n"),
    ("e009_destination_boundary kind=resume sequence=%u expected_pc=%x logical_pc=%x "
     "physical_pc=%x matched=%u%n"),
    ("e009_consumer_code_byte logical_address=%x physical_address=%x value=%x "
     "boundary_sequence=%u%n"),
    ("e009_destination_read sequence=%u logical_address=%x physical_address=%x value=%x "
     "reader_pc=%x reader_physical_pc=%x a=%x x=%x y=%x sp=%x p=%x system_card_copy=%u "
     "debugger_completion_hash=%u provenance_valid=%u provenance_value_match=%u "
     "source_lba=%u source_offset=%u fifo_sequence=%llu%n"),
    ("main_ram_loader_block_transfer logical_pc=%x physical_pc=%x operation=tii source=%x "
     "destination=%x length=%x%n"),
    ("main_ram_loader_write sequence=%u dispatch_sequence=unbound logical_destination=%x "
     "physical_destination=%x value=%x writer_pc=%x writer_physical_pc=%x%n"),
    "main_ram_loader_jsr logical_pc=%x physical_pc=%x target=%x a=%*x x=%*x y=%*x%n",
    "main_ram_loader_rts logical_pc=%x physical_pc=%x%n",
    ("main_ram_loader_post_rts source_logical_pc=%x source_physical_pc=%x logical_pc=%x "
     "physical_pc=%x opcode=%x%n"),
    ("main_ram_loader_call_entry caller_logical_pc=%x caller_physical_pc=%x target=%x "
     "logical_pc=%x physical_pc=%x opcode=%x%n"),
    ("main_ram_loader_entry_next entry_logical_pc=%x entry_physical_pc=%x logical_pc=%x "
     "physical_pc=%x opcode=%x%n"),
    ("main_ram_loader_entry_successor_next successor_logical_pc=%x "
     "successor_physical_pc=%x logical_pc=%x physical_pc=%x opcode=%x%n"),
    "main_ram_loader_bra logical_pc=%x physical_pc=%x target=%x displacement=%x%n",
    ("main_ram_loader_bra_target source_logical_pc=%x source_physical_pc=%x target=%x "
     "logical_pc=%x physical_pc=%x opcode=%x%n"),
    ("main_ram_loader_bra_target_jsr branch_target=%x branch_target_physical_pc=%x "
     "logical_pc=%x physical_pc=%x target=%x%n"),
    ("scsi_generation_vdc_write sequence=%u scsi_generation=%u timestamp=%u "
     "logical_address=%x physical_address=%x value=%x writer_pc=%x writer_physical_pc=%x%n"),
    ("scsi_generation_vdc_snapshot_boundary scsi_generation=%u generation_rows=%u "
     "sequence=%u timestamp=%u first_vram_word=%x last_vram_word=%x vram_words=%u "
     "vram_fnv1a=%x%n"),
    "scsi_generation_vdc_code_byte scsi_generation=%u physical_address=%x value=%x%n",
    "vdc=%u bxr=%x byr=%x mwr=%x hsr=%x hdr=%x vsr=%x vdr=%x vcr=%x cr=%x%n",
    "snapshot_frame_end=%u%n",
    ("file_select_read sequence=%u frame=%u logical_address=%x physical_address=%x "
     "value=%x reader_pc=%x reader_physical_pc=%x%n"),
    ("file_select_source_write sequence=%u frame=%u logical_address=%x physical_address=%x "
     "value=%x writer_pc=%x writer_physical_pc=%x%n"),
    ("file_select_vdc_write sequence=%u frame=%u logical_address=%x physical_address=%x "
     "value=%x writer_pc=%x writer_physical_pc=%x a=%x x=%x y=%x%n"),
    ("file_select_vdc_write sequence=%u frame=%u logical_address=%x physical_address=%x "
     "value=%x writer_pc=%x writer_physical_pc=%x%*[^\n]%n"),
    ("file_select_scroll_ram_write sequence=%u frame=%u logical_address=%x "
     "physical_address=%x old=%x value=%x writer_pc=%x writer_physical_pc=%x a=%x x=%x "
     "y=%x%n"),
    ("file_select_scroll_control_write sequence=%u frame=%u logical_address=%x "
     "physical_address=%x old=%x value=%x writer_pc=%x writer_physical_pc=%x a=%x x=%x "
     "y=%x%n"),
    ("dynamic_cd_read_transaction pc=%x return_pc=%x sector_count=%x destination=%x "
     "record_register_mask=%x record_cl=%x record_dl=%x record_ch=%x variant=%15[a-z_] "
     "record=%x%n"),
    "dynamic_cd_read_destination_span pc=%x destination=%x bytes=%u fnv1a=%x%n",
    ("dynamic_cd_read_controller_state pc=%x f5_after_cd_read=%x f5_at_irq2_entry=%x "
     "status_1802=%x status_1803=%x f2_before_merge=%x f2_at_branch=%x%n"),
    ("dynamic_huc6260_palette_store pc=%x physical_pc=%x opcode=%x address=%x "
     "accumulator=%x%n"),
    "dynamic_huc6260_palette_word index=%x word=%x%n",
    ("later_system_card_e009_dispatch caller_pc=%x return_pc=%x caller_opcode=%x "
     "caller_target=%x sector_count=%x record_cl=%x record_dl=%x record_ch=%x record=%x%n"),
    "later_system_card_e009_return caller_pc=%x return_pc=%x record=%x%n",
    ("later_system_card_e009_post_return_step caller_pc=%x return_pc=%x record=%x "
     "resume_pc=%x next_pc=%x%n"),
    ("later_system_card_e009_destination_span caller_pc=%x return_pc=%x record=%x "
     "destination=%x bytes=%u fnv1a=%x%n"),
    ("later_system_card_e009_destination_payload caller_pc=%x return_pc=%x record=%x "
     "destination=%x bytes=%u fnv1a=%x%n"),
    ("stage3_irq2_resume entry_pc=%x selector=%x continuation_pc=%x resumed_pc=%x "
     "next_pc=%x%n"),
    ("post_latch_cd_baseline_pc=c897 cd_1800=%x cd_1801=%x cd_1802=%x cd_1803=%x "
     "cd_1804=%x%n"),
    "c860_window_pc=c8c4 physical_pc=%*x instruction=LDA $222D  @ $222D = $%x%n",
};

}  // namespace

// Runs each line through two stages: the strict READ(6) parser, whose answers are recomputed from
// the command bytes, then the pattern table, where a match by vkr_trace_match_line is checked
// again through vkr_trace_match_prefix. A line that neither stage accepts is no failure. Only a
// broken promise about an accepted line, or about the line's own bounds, aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    // The reader gets no length, only a pointer to zero-ended text, so the end is taken from
    // strlen and not from size. With the input "ab", a zero byte and "cd", end lies after "ab" and
    // the remaining bytes take no part in the run.
    const char *const begin = text.c_str(), *const end = begin + std::strlen(begin);
    const char *cursor = begin, *line = nullptr;
    size_t length = 0;
    // vkr_trace_next_line moves cursor itself, and the loop stops only when it reports no further
    // line. Nothing here advances the cursor, so the end of the run depends on the reader making
    // progress.
    while (vkr_trace_next_line(&cursor, &line, &length)) {
        // The two bounds tests stand before memchr so that the search for a line feed reads only
        // bytes of the text. A line may stop exactly at end, as a last line without a line feed
        // does, and the cursor may rest there too, but neither may go beyond it.
        if (line < begin || line + length > end || std::memchr(line, '\n', length) || cursor > end)
            std::abort();
        // Declared inside the loop, so each line starts from zeros and no value from an earlier
        // line can make a wrong parse look right.
        uint32_t generation = 0, lba = 0, count = 0;
        uint8_t cdb[6] = {};
        if (vkr_trace_parse_scsi_read6(line, length, &generation, &lba, &count, cdb)) {
            // READ(6) keeps a 21-bit block address, high part first: the low five bits of byte 1,
            // then bytes 2 and 3. The mask drops the top three bits of byte 1, which are not part
            // of the address. For 08 01 02 03 04 00 this gives 0x010203, or 66051.
            const uint32_t cdb_lba =
                (uint32_t)(cdb[1] & 0x1F) << 16 | (uint32_t)cdb[2] << 8 | cdb[3];
            // Byte 0 must be the READ(6) opcode, 8, and the last byte must be zero. A length byte
            // of 0 stands for 256 blocks in this command, so a line with cdb[4] = 0 has to report
            // a count of 256, while cdb[4] = 4 has to report 4.
            if (cdb[0] != 8 || cdb[5] != 0 || lba != cdb_lba || count != (cdb[4] ? cdb[4] : 256u))
                std::abort();
        }
        // The search goes on after a match because the kinds overlap. A file_select_vdc_write line
        // with its a, x and y fields can fit both the full pattern and the one that skips the rest
        // of the line with %*[^\n], and both results need checking.
        for (const char *pattern : kPatterns) {
            VkrTraceFields f;
            // f is not initialised, so it may be read only after a match. A refused pattern leaves
            // nothing here to check.
            if (!vkr_trace_match_line(line, length, pattern, &f)) continue;
            // Both counts are held to their limits before they serve as loop bounds below.
            // Otherwise a count that is too large would make the checks themselves read past the
            // value and text arrays.
            if (f.value_count > (uint32_t)VKR_TRACE_MAX_VALUES ||
                f.text_count > (uint32_t)VKR_TRACE_MAX_TEXTS)
                std::abort();
            // The flag belongs to the whole pattern, not to one value, since the fields do not say
            // which conversion filled them. One %llu, as for fifo_sequence, therefore lifts the
            // 32-bit limit from every value of that line kind.
            const bool wide = std::strstr(pattern, "%llu") != nullptr;
            for (uint32_t i = 0; i < f.value_count; ++i) {
                // A plain %u or %x names a 32-bit value, though the slot that holds it can carry
                // more. 4294967295 passes, while 4294967296 means that the matcher accepted a
                // number too large for its conversion.
                if (!wide && f.value[i] > UINT32_MAX) std::abort();
            }
            // A text must be shorter than its slot, because the closing zero byte needs a place as
            // well. The longest text conversion in the table, %15[a-z_], needs 16 bytes in all.
            for (uint32_t i = 0; i < f.text_count; ++i) {
                if (std::strlen(f.text[i]) >= (size_t)VKR_TRACE_TEXT_CAPACITY) std::abort();
            }
            // The prefix matcher may stop before the end of a line, so success alone proves too
            // little: for a line already matched whole, it must also report every byte as used.
            // This call comes last because it is handed the same f, and the checks above must see
            // what the first matcher stored.
            size_t used = 0;
            if (!vkr_trace_match_prefix(line, length, pattern, &f, &used) || used != length)
                std::abort();
        }
    }
    return 0;
}
