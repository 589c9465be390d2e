// Trace texts as an emulator run would return them for title E's capture
// targets, written from the engine's own rebuilt target so that an
// admission accepts them as they are; a test then makes one edit
// (zorva_trace_with) to show what a single fault does. Raw logs hold the
// lines the dispatch evidence looks for, in the order a run records them.
#pragma once
#include <cstdint>
#include <string>

#include "zorva/tools/zorva_engine_targets.h"

namespace gktest {

// Any well-formed trace digest (64 lower-case hexadecimal digits).
extern const char *const kZorvaTraceSha256;

struct ZorvaSalTracePcs {
    uint32_t dispatch = 0x06004000, read = 0x06004124, output = 0x06004388;
};
std::string zorva_sal_raw_log(const ZorvaSalTracePcs &pcs = {});
// With raw, the raw log's digest line is added.
std::string zorva_sal_trace(const ZorvaV1SalCaptureTarget &target, const ZorvaSalTracePcs &pcs,
                            const std::string *raw);

struct ZorvaSlevTracePcs {
    uint32_t entry = 0x06010000, body = 0x06010040, body_opcode = 0xE105, callback_or_write = 0x06010080;
    bool write = true;
};
std::string zorva_slev_raw_log(const ZorvaV1SlevCaptureTarget &target,
                               const ZorvaSlevTracePcs &pcs = {});
std::string zorva_slev_trace(const ZorvaV1SlevCaptureTarget &target, const ZorvaSlevTracePcs &pcs,
                             const std::string *raw);

// The descriptor's lines and the raw log's size and digest.
std::string zorva_structure2_trace(const ZorvaV1Structure2DescriptorCaptureTarget &target,
                                   const std::string &raw);
// The owner cell's identity lines, then the structure-2 lines of its
// descriptor.
std::string zorva_material_trace(const ZorvaV1MaterialCaptureTarget &target,
                                 const std::string &raw);
std::string zorva_transform_trace(const ZorvaV1Structure1fTransformCaptureTarget &target,
                                  const std::string &raw, const std::string &state);
std::string zorva_transform_attestation(const ZorvaV1Structure1fTransformCaptureTarget &target,
                                        const std::string &raw, const std::string &state);

// The text with the value of the first line of key replaced (the line kept
// in place); a key it lacks is added at the end.
std::string zorva_trace_with(const std::string &text, const std::string &key,
                             const std::string &value);
// The text without any line of key.
std::string zorva_trace_without(const std::string &text, const std::string &key);

}  // namespace gktest
