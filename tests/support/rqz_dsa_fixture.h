// A dungeon-script state holding the programs a test lists, imported the
// way a save brings them: written into an extended prefix's DSA section and
// read back by the import. Heap-held, cleaned up at the end.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "support/rqz_dsa_assembler.h"
#include "rqz/dsa/rqz_v1_dsa_state.h"
#include "support/rqzwin_save_writer.h"

namespace gktest {

struct DsaCell {
    uint32_t index = 0;
    uint32_t state = 0;
    uint32_t column = 0;
    dsa::Words words;
};

// The prefix carrying the cells, grouped by DSA and by state in the order
// first met; each DSA declares `states` states (at least one more than its
// highest).
inline RqzwinBytes dsa_prefix(const std::vector<DsaCell> &cells, uint32_t header_mode = 0) {
    RqzwinPrefixSpec p;
    std::map<uint32_t, size_t> dsa_at;
    for (const DsaCell &c : cells) {
        auto [it, fresh] = dsa_at.try_emplace(c.index, p.programs.size());
        if (fresh) p.programs.push_back({.index = c.index, .states = 1, .entries = {}});
        RqzwinDsaProgramSpec &prog = p.programs[it->second];
        prog.header_words = {0, header_mode, 0};
        if (c.state + 1 > prog.states) prog.states = c.state + 1;
        RqzwinDsaEntrySpec *entry = nullptr;
        for (RqzwinDsaEntrySpec &e : prog.entries)
            if (e.state == c.state) entry = &e;
        if (!entry) {
            prog.entries.push_back({.state = c.state});
            entry = &prog.entries.back();
        }
        entry->sub_entries.push_back(c.words);
        entry->columns.push_back(c.column);
    }
    return rqzwin_prefix(p);
}

struct DsaStateFixture {
    RqzV1DsaState *state = static_cast<RqzV1DsaState *>(std::calloc(1, sizeof(RqzV1DsaState)));
    DsaStateFixture() { rqz_v1_vorrag_init(state); }
    explicit DsaStateFixture(const std::vector<DsaCell> &cells) : DsaStateFixture() { import(cells); }
    ~DsaStateFixture() {
        rqz_v1_vorrag_cleanup(state);
        std::free(state);
    }
    DsaStateFixture(const DsaStateFixture &) = delete;
    DsaStateFixture &operator=(const DsaStateFixture &) = delete;
    int import(const std::vector<DsaCell> &cells) {
        const RqzwinBytes bytes = dsa_prefix(cells);
        return rqz_v1_vorrag_import_extended_save_dsas(state, bytes.data(), bytes.size());
    }
};

}  // namespace gktest
