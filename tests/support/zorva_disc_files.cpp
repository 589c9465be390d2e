/*
 * Serves single files of the synthetic disc by reading them back through the disc reader. The
 * first request writes the whole edition into a temporary folder; each name not yet in the cache
 * then opens the CUE sheet afresh, and its bytes are kept for later calls. A failed request is not
 * kept.
 */
#include "support/zorva_disc_files.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "support/test_support.h"
#include "support/zorva_edition.h"
#include "shared/media/containers/zorva_iso.h"

namespace gktest {

const std::string &zorva_disc_file(const std::string &name) {
    static TempDir folder;
    static bool written = false;
    static ZorvaEditionPaths paths;
    static std::map<std::string, std::string> cache;
    static const std::string none;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    if (!written) {
        // Set before the write, so a failed write is not tried again by later calls.
        written = true;
        std::string error;
        if (!write_zorva_edition(folder.path(), &paths, &error)) {
            ADD_FAILURE() << "writing the synthetic disc: " << error;
            return none;
        }
    }
    auto iso = std::make_unique<ZorvaIso>();
    if (zorva_iso_open_cue(iso.get(), paths.cue.c_str()) < 0) {
        ADD_FAILURE() << "the disc reader cannot open " << paths.cue;
        return none;
    }
    const ZorvaIsoEntry *entry = zorva_iso_find(iso.get(), name.c_str());
    std::string bytes;
    if (entry) {
        bytes.resize(entry->size);
        if (zorva_iso_read_file(iso.get(), entry, reinterpret_cast<uint8_t *>(bytes.data()),
                                (int64_t)bytes.size()) != (int64_t)bytes.size()) {
            bytes.clear();
        }
    }
    zorva_iso_close(iso.get());
    if (!entry || bytes.empty()) {
        ADD_FAILURE() << "the disc reader cannot read " << name;
        return none;
    }
    // A map never moves its entries, so references handed out earlier stay valid as it grows.
    return cache.emplace(name, std::move(bytes)).first->second;
}

}  // namespace gktest
