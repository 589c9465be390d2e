#include "zorva_structure1_scenes.h"

#include <cstring>

#include "zorva_level_receipts.h"
#include "zorva_prs3.h"

namespace {

struct Lookup {
    int wanted;
    ZorvaV1Structure1fSourcePacket *slot;
    bool found;
};

int lookup_consumer(void *user, const ZorvaV1Structure1fSourcePacket *p) {
    auto *l = static_cast<Lookup *>(user);
    if (!l || !p || !p->ready || p->entry != l->wanted) return 0;
    *l->slot = *p;
    l->found = true;
    return 1;  // found: the walk ends here
}

}  // namespace

int zorva_v1_current_level_visit_structure1f_source_scene(const ZorvaEngine *e,
                                                          ZorvaStructure1fCallback callback,
                                                          void *user,
                                                          ZorvaV1Structure1fVisitReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!zorva_v1_current_level_source_gate(e, ZORVA_GATE_DIGEST | ZORVA_GATE_SIZE)) return 0;
    ZorvaLevelSpatialReceipt spatial{};
    ZorvaLevelRelationReceipt relation{};
    if (zorva_v1_level_structure1f_spatial_receipt(e->level, &spatial) < 0 ||
        !spatial.source_ready ||
        zorva_v1_level_structure1a_relation_receipt(e->level, &relation) < 0 ||
        (spatial.wall_objects != 0 && !relation.ready))
        return 0;
    ZorvaV1Structure1fVisitReceipt &r = *out;
    r.level = (int32_t)e->structure2_source.level;
    r.size = (uint32_t)e->level_size;
    r.digest = e->structure2_source.digest;
    const int count = e->level->object_count < (int)ZORVA_LEVEL_MAX_OBJECTS
                          ? e->level->object_count
                          : (int)ZORVA_LEVEL_MAX_OBJECTS;
    r.entries = (uint32_t)(count > 0 ? count : 0);
    ZorvaV1Structure1fSourcePacket p;
    for (int i = 0; i < count; ++i) {
        const ZorvaLevelObject &o = e->level->objects[i];
        if (o.family < 0 || o.family > 5 || (o.family >= 3 && !o.relation_resolved)) return 0;
        ++r.families[o.family];
        ++(o.family <= 2 ? r.low : r.high);
        if (o.record_size <= 0 || o.record_file_offset < 0 ||
            (uint64_t)o.record_file_offset + (uint64_t)o.record_size > e->level_size)
            return 0;
        std::memset(&p, 0, sizeof p);
        p.ready = 1;
        p.level = r.level;
        p.size = r.size;
        p.digest = p.digest_again = r.digest;
        p.entry = i;
        p.object = o;
        p.span_offset = (uint32_t)o.record_file_offset;
        p.span_size = (uint32_t)o.record_size;
        p.span_digest = zorva_v1_fnv1a64(e->level_bytes + p.span_offset, p.span_size);
        p.family_low = o.family <= 2;
        p.family_high = o.family >= 3;
        p.trailer = {{1, 0, 1}};
        if (callback && callback(user, &p) != 0) return 0;
        ++r.walked;
    }
    r.complete = r.walked == r.entries && r.low == (uint32_t)spatial.floor_objects &&
                 r.high == (uint32_t)spatial.wall_objects &&
                 r.families[0] == (uint32_t)spatial.section_objects[0] &&
                 r.families[1] == (uint32_t)spatial.section_objects[1] &&
                 r.families[2] == (uint32_t)spatial.section_objects[2] &&
                 r.families[3] + r.families[4] + r.families[5] == r.high;
    r.complete_again = r.complete;
    return (int)r.complete;
}

int zorva_v1_current_level_lookup_structure1f_source_entry(const ZorvaEngine *e, int entry,
                                                           ZorvaV1Structure1fSourcePacket *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    out->trailer = {{1, 0, 1}};
    if (!e || !e->level_loaded || !e->level || entry < 0 || entry >= e->level->object_count)
        return 0;
    Lookup l{entry, out, false};
    ZorvaV1Structure1fVisitReceipt r;
    zorva_v1_current_level_visit_structure1f_source_scene(e, lookup_consumer, &l, &r);
    return l.found ? 1 : 0;
}
