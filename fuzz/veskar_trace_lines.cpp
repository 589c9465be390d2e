// Title D's trace text on fuzzed input: every line the reader hands out
// lies inside the text and holds no line feed, and each is tried as a
// READ(6) line and against every line kind the trace readers know. A
// READ(6) line that passes agrees with its command bytes; a line kind that
// matches took its values within their widths.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "veskar_v1_trace_grammar.h"

namespace {

const char *const kPatterns[] = {
    "scsi_read_command generation=%u opcode=%x cdb=%12[0-9a-f] start_lba=%u sector_count=%u%n",
    "scsi_read_command generation=%u opcode=%x cdb=%*12s start_lba=%u sector_count=%u%n",
    "pce_cd_register_write cpu_pc=%x physical=%x data=%x%n",
    "cd_interface_raw_sector_read lba=%u bytes=%u sector_fnv1a=%x span_offset=%u span_bytes=%u "
    "span_fnv1a=%x%n",
    "pce_cd_fifo_origin_main_ram_receipt generation=%u source_lba=%u source_offset=%u "
    "fifo_sequence=%llu "
    "reader_pc=%x logical_destination=%x physical_destination=%x writer_pc=%x "
    "writer_physical_pc=%x value=%x%n",
    "pce_cd_fifo_origin_main_ram_consumer sequence=%u generation=%u source_lba=%u source_offset=%u "
    "fifo_sequence=%llu logical_address=%x physical_address=%x value=%x reader_pc=%x "
    "reader_physical_pc=%x%n",
    "main_ram_loader_e009_dispatch sequence=%u logical_pc=%x physical_pc=%x a=%x x=%x y=%x%n",
    "game_main_ram_e009_dispatch sequence=%u logical_pc=%x physical_pc=%x target=e009 a=%x x=%x "
    "y=%x%n",
    "main_ram_e009_return sequence=%u expected_return_pc=%x logical_pc=%x physical_pc=%x "
    "matched=%u%n",
    "main_ram_loader_jsr logical_pc=%x physical_pc=%x target=%x a=%*x x=%*x y=%*x%n",
    "e009_destination_read sequence=%u logical_address=%x physical_address=%x value=%x "
    "reader_pc=%x "
    "reader_physical_pc=%x a=%x x=%x y=%x sp=%x p=%x system_card_copy=%u "
    "debugger_completion_hash=%u "
    "provenance_valid=%u provenance_value_match=%u source_lba=%u source_offset=%u "
    "fifo_sequence=%llu%n",
    "file_select_vdc_write sequence=%u frame=%u logical_address=%x physical_address=%x value=%x "
    "writer_pc=%x "
    "writer_physical_pc=%x%*[^\n]%n",
    "dynamic_cd_read_transaction pc=%x return_pc=%x sector_count=%x destination=%x "
    "record_register_mask=%x "
    "record_cl=%x record_dl=%x record_ch=%x variant=%15[a-z_] record=%x%n",
    "dynamic_cd_read_destination_span pc=%x destination=%x bytes=%u fnv1a=%x%n",
    "dynamic_cd_read_controller_state pc=%x f5_after_cd_read=%x f5_at_irq2_entry=%x status_1802=%x "
    "status_1803=%x f2_before_merge=%x f2_at_branch=%x%n",
    "dynamic_huc6260_palette_store pc=%x physical_pc=%x opcode=%x address=%x accumulator=%x%n",
    "dynamic_huc6260_palette_word index=%x word=%x%n",
    "vdc=%u bxr=%x byr=%x mwr=%x hsr=%x hdr=%x vsr=%x vdr=%x vcr=%x cr=%x%n",
    "c860_window_pc=c8c4 physical_pc=%*x instruction=LDA $222D  @ $222D = $%x%n",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const char *const begin = text.c_str(), *const end = begin + std::strlen(begin);
    const char *cursor = begin, *line = nullptr;
    size_t length = 0;
    while (vkr_trace_next_line(&cursor, &line, &length)) {
        if (line < begin || line + length > end || std::memchr(line, '\n', length) || cursor > end)
            std::abort();
        uint32_t generation = 0, lba = 0, count = 0;
        uint8_t cdb[6] = {};
        if (vkr_trace_parse_scsi_read6(line, length, &generation, &lba, &count, cdb)) {
            const uint32_t cdb_lba =
                (uint32_t)(cdb[1] & 0x1F) << 16 | (uint32_t)cdb[2] << 8 | cdb[3];
            if (cdb[0] != 8 || cdb[5] != 0 || lba != cdb_lba || count != (cdb[4] ? cdb[4] : 256u))
                std::abort();
        }
        for (const char *pattern : kPatterns) {
            VkrTraceFields f;
            if (!vkr_trace_match_line(line, length, pattern, &f)) continue;
            if (f.value_count > (uint32_t)VKR_TRACE_MAX_VALUES ||
                f.text_count > (uint32_t)VKR_TRACE_MAX_TEXTS)
                std::abort();
            const bool wide = std::strstr(pattern, "%llu") != nullptr;
            for (uint32_t i = 0; i < f.value_count; ++i) {
                if (!wide && f.value[i] > UINT32_MAX) std::abort();
            }
            for (uint32_t i = 0; i < f.text_count; ++i) {
                if (std::strlen(f.text[i]) >= (size_t)VKR_TRACE_TEXT_CAPACITY) std::abort();
            }
            size_t used = 0;
            if (!vkr_trace_match_prefix(line, length, pattern, &f, &used) || used != length)
                std::abort();
        }
    }
    return 0;
}
