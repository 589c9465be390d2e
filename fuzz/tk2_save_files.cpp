// Arbitrary bytes as title C's session payloads: the serialised session
// record, the "T2RS" import with its optional sections (the tag is put in
// front when the first byte is odd, so the game state is reached), the
// save candidate over both, the SUPPRESS decoder with the first bytes as
// mask, and the slot-file header check and save-type detection. Whatever is
// accepted must validate and serialise.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tk2_suppress.h"
#include "tk2_v1_save_slots.h"
#include "tk2_v1_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> bytes;
    if (data[0] & 1) bytes.assign({'T', '2', 'R', 'S'});
    bytes.insert(bytes.end(), data + 1, data + size);

    auto record = std::make_unique<Tk2SessionRecord>();
    std::memset(record.get(), 0, sizeof *record);
    std::vector<uint8_t> out(TK2_SESSION_SERIALISED_SIZE);
    if (tk2_v1_session_deserialize(record.get(), bytes.data(), bytes.size()) == 0) {
        if (!tk2_v1_session_validate(record.get())) std::abort();
        tk2_v1_session_serialize(record.get(), out.data(), out.size());
    }
    if (tk2_v1_session_import_original_payload(record.get(), bytes.data(), bytes.size()) == 0) {
        if (!tk2_v1_session_validate(record.get()) || record->champion_count < 1) std::abort();
        tk2_v1_session_serialize(record.get(), out.data(), out.size());
    }
    auto candidate = std::make_unique<Tk2SaveCandidate>();
    tk2_v1_session_parse_save_candidate(candidate.get(), bytes.data(), bytes.size());

    tk2_wmsave_header_valid(data, size);
    if (size >= TK2_SLOT_HEADER_BYTES) tk2_v1_save_detect_game_version(data);
    tk2_pc_save_detect_type(data, size);
    tk2_v1_save_version_diagnostics(data, size);
    if (std::strlen(tk2_pc_save_interoperability_report(data, size)) > 255) std::abort();

    const size_t n = size / 2;
    std::vector<uint8_t> decoded(n + 1);
    const int used = tk2_suppress_decode(data + n, size - n, data, n, decoded.data(), data[0] & 2);
    if (used > (int)(size - n)) std::abort();
    return 0;
}
