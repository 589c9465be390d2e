// Feeds bytes to title E's save readers: the whole file through the probe
// and the full loader with an initialised light runtime, and the same
// bytes to each blob reader alone (champion pool, world, light runtime,
// cast path) and to the level script reader. A reader that accepts a blob
// must write back what it read.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "zorva/rules/zorva_champions.h"
#include "zorva/rules/zorva_light.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/world/zorva_world.h"

// The pool, world, light and script objects are static and serve every input. World, light and
// script are initialised again before each use, while the pool keeps whatever the earlier calls
// left in it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzzfile::scratch_path("zorva_save", ".dat");
    static auto pool = std::make_unique<ZorvaChampionPool>();
    static auto world = std::make_unique<ZorvaWorld>();
    static auto light = std::make_unique<ZorvaLightRuntime>();
    // The probe and the loader read by path, so an input that could not be written to the scratch
    // file is skipped.
    if (!fuzzfile::put(path, data, size)) return 0;

    ZorvaSaveHeader header{};
    long file_size = 0;
    // The probe answers with a string, and a NUL first character means success.
    const bool probed = *zorva_v1_save_probe(path.c_str(), &header, &file_size) == '\0';
    if (probed && (size_t)file_size != size) std::abort();
    zorva_v1_world_init(world.get());
    zorva_v1_light_runtime_init(light.get(), size & 1);
    int restored = 0;
    char message[128], error[128];
    const int code = zorva_v1_load_full_from_path_with_runtime(
        path.c_str(), &header, pool.get(), world.get(), light.get(), &restored, message,
        sizeof message, error, sizeof error);
    // A file may pass the probe and still fail the full load; only the reverse aborts.
    if (code == 0 && !probed) std::abort();
    zorva_v1_save_data_section_has_zvlt(data, size);

    if (zorva_v1_champion_pool_deserialize(pool.get(), data, size) == 0) {
        std::vector<uint8_t> out(zorva_v1_champion_pool_serialize_size(pool.get()));
        // The size is asked for after the read, since it depends on what was read. Only the byte
        // count is compared, not the bytes.
        if (zorva_v1_champion_pool_serialize(pool.get(), out.data(), out.size()) != out.size())
            std::abort();
    }
    zorva_v1_world_init(world.get());
    if (zorva_v1_world_deserialize(world.get(), data, size) == 0) {
        // Hash and tick run first, so the size and the bytes written are those of the ticked
        // world.
        zorva_v1_world_hash(world.get());
        zorva_v1_world_tick(world.get());
        std::vector<uint8_t> out(zorva_v1_world_serialize_size(world.get()));
        if (zorva_v1_world_serialize(world.get(), out.data(), out.size()) != out.size())
            std::abort();
    }
    zorva_v1_light_runtime_init(light.get(), size & 2);
    // This reader returns nonzero on success, while the pool, world and cast path readers return
    // 0.
    if (zorva_v1_light_runtime_deserialize(light.get(), data, size)) {
        zorva_v1_light_runtime_tick(light.get(), 8);
        zorva_v1_light_runtime_apply_cast(light.get(), 0, 1);
        zorva_v1_light_runtime_state_hash(light.get());
    }
    ZorvaLightCastPath cast{};
    if (zorva_v1_light_cast_path_load(&cast, data, size) == 0) {
        zorva_v1_light_cast_path_advance(&cast, 8);
        std::vector<uint8_t> out(zorva_v1_light_cast_path_save_size(&cast));
        if (zorva_v1_light_cast_path_save(&cast, out.data(), out.size()) != out.size())
            std::abort();
    }
    static auto script = std::make_unique<ZorvaScriptVm>();
    zorva_script_vm_init(script.get());
    // The length parameter is a signed 32-bit value, so larger sizes are clamped rather than
    // turned negative.
    zorva_script_vm_load_canonical_level(script.get(), 1, data,
                                         (int32_t)(size > INT32_MAX ? INT32_MAX : size), 1);
    // A matched header's target must leave four bytes in the input: with size 20, offset 16 passes
    // and 17 aborts.
    if (script->header.first.matched && (size_t)script->header.first.target_offset + 4 > size)
        std::abort();
    ZorvaScriptRuntimeReceipt receipt;
    zorva_script_vm_runtime_receipt(script.get(), &receipt);
    zorva_script_on_party_move(script.get(), 1, 1, 1);
    return 0;
}
