// A new game or a resumed save prepared on the boot profile and committed
// into the runtime. The world, the candidate and the load record are built
// by their own modules; here they are made in the start-up's order, put in
// the profile only when everything succeeded, and refused once the runtime
// has taken the game.
#include "tk2/startup/tk2_v1_boot_session.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "shared/core/gk_bytes.h"
#include "tk2/runtime/tk2_runtime_frame_sources.h"
#include "tk2/startup/tk2_v1_boot_discovery.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"
#include "tk2/world/tk2_v1_new_game_world.h"
#include "tk2/runtime/tk2_v1_runtime_commit.h"
#include "tk2/world/tk2_v1_save_creatures.h"
#include "tk2/saves/tk2_v1_save_slots.h"
#include "tk2/saves/tk2_v1_wmsave_parse.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace {

// Saves of the real game are a few hundred kilobytes.
constexpr uint64_t k_save_limit = 16ull << 20;

// A resumed save's load record and the file it was read from: the record's
// square model points into the payload, so both live and die together.
struct ResumeLoad {
    // Has to stay the first member: the profile stores a pointer to this record, and resume_of
    // turns it back into the whole ResumeLoad. In a standard-layout struct the first member shares
    // the struct's address, which the assertion below guards.
    Tk2SaveLoadRecord record;
    uint8_t *bytes;
    size_t size;
};
static_assert(std::is_standard_layout_v<ResumeLoad>);

ResumeLoad *resume_of(Tk2SaveLoadRecord *record) { return reinterpret_cast<ResumeLoad *>(record); }

// Also used for a load that failed halfway, when the record may still be zeroed and bytes null.
// The record goes before the bytes because it points into them.
void free_resume(ResumeLoad *load) {
    if (!load) return;
    tk2_v1_wmsave_game_load_owner_free(&load->record);
    std::free(load->bytes);
    delete load;
}

void free_world(Tk2NewGameWorld *w) {
    if (!w) return;
    tk2_v1_game_load_world_owner_free(w);
    delete w;
}

void free_candidate(Tk2GameLoadCandidate *c) {
    if (!c) return;
    tk2_v1_game_load_runtime_session_candidate_free(c);
    delete c;
}

// True until the runtime has committed the game; the functions that change the prepared session
// test it first, directly or through open_world.
bool open(const Tk2BootProfile *p) { return p && !p->committed; }

Tk2NewGameWorld *world_of(const Tk2BootProfile *p) {
    return p ? static_cast<Tk2NewGameWorld *>(p->new_game_world) : nullptr;
}

// The profile's world when it may still change.
Tk2NewGameWorld *open_world(const Tk2BootProfile *p) {
    // Three things close a world to changes: a committed profile, a world its own module does not
    // report as prepared, and its closed flag.
    Tk2NewGameWorld *w = open(p) ? world_of(p) : nullptr;
    return w && tk2_v1_game_load_world_owner_is_prepared(w) && !w->closed ? w : nullptr;
}

// The PC layout with its extension records.
bool extended(const Tk2NewGameWorld *w) {
    return w->dungeon.extension_offset >= 0 && w->dungeon.extension_size > 0;
}

// Compares the low 14 bits and ignores the top two, so 0x4005 and 0xC005 name the same record.
bool same_link(uint16_t a, uint16_t b) { return (a & 0x3FFF) == (b & 0x3FFF); }

bool towns_or_mac(const Tk2BootProfile *p) { return p->edition == 3 || p->edition == 4; }

// The square straight ahead in the hall's view table.
bool front_square(const Tk2NewGameWorld *w, int *x, int *y) {
    // Cell id 9 is the square ahead. When it is absent the outputs are left as they were, so
    // callers give them a starting value or test the result.
    for (const Tk2StartAreaCell &c : w->view.cells)
        if (c.id == 9 && c.present) {
            *x = c.x;
            *y = c.y;
            return true;
        }
    return false;
}

// The count range matters to callers that index census.candidates: an empty roster or one above
// TK2_MIRRORS counts as no hall.
bool hall_built(const Tk2NewGameWorld *w) {
    return w->context_done && w->view.done && w->viewport.done && w->census.ok &&
           w->census.count >= 1 && w->census.count <= TK2_MIRRORS;
}

// The roster entry the party may choose: before it on the party's map, on
// its own square with the extended layout, or (FM Towns and Macintosh) the
// entry of the current recruit on the start map. In the original layout
// outside those editions the mirror must face the party.
int chooseable_entry(const Tk2BootProfile *p, const Tk2NewGameWorld *w,
                     const Tk2ChampionSelectionCensus &roster, bool any_link, uint16_t link) {
    int fx = -1, fy = -1;
    const bool front = front_square(w, &fx, &fy);
    const bool ext = extended(w), tm = towns_or_mac(p);
    // chosen counts from 1, so 2 stands for roster index 1; with nobody chosen yet, index 0 is
    // taken.
    const int recruit = w->chosen ? w->chosen - 1 : 0;
    for (int i = 0; i < roster.count && i < TK2_MIRRORS; ++i) {
        const Tk2ChampionCandidate &c = roster.candidates[i];
        const Tk2ChampionMirror &m = c.mirror;
        // any_link drops the link comparison, for a caller that knows only where the party stands
        // and wants the first mirror that qualifies.
        if (!c.valid || (!any_link && !same_link(m.link, link))) continue;
        const bool ahead = front && m.map == w->party_map && m.x == fx && m.y == fy;
        const bool here = ext && m.map == w->party_map && m.x == w->party_x && m.y == w->party_y;
        // With any_link the mirror must carry a nonzero link, because the viewport caller passes
        // that link on to a selection that refuses 0.
        const bool current = tm && i == recruit && m.map == w->start_map && (!any_link || m.link);
        if (!ahead && !here && !current) continue;
        // The directions must be two quarter turns apart. A party facing 1 accepts a mirror on
        // side 3, as (3 - 1) & 3 is 2; facing 3 accepts side 1, as -2 & 3 is also 2.
        if (!ext && !tm && ((m.cell - w->facing) & 3) != 2) continue;
        return i;
    }
    return -1;
}

bool layout_matches(const Tk2SaveDungeonReceipt &s, const Tk2Dungeon &d) {
    // The byte-order flags are reduced to true or false before comparing, so two different nonzero
    // values still agree.
    if (!s.valid || s.map_count != d.map_count || (s.big_endian != 0) != (d.big_endian != 0))
        return false;
    for (int m = 0; m < d.map_count; ++m)
        if (s.map_width[m] != d.width[m] || s.map_height[m] != d.height[m]) return false;
    return true;
}

int ai_flags(void *, int type, uint16_t *flags) {
    return tk2_v1_boot_query_creature_ai_flags(nullptr, 0, type, flags);
}

// The hall: the world of the profile's dungeon walked up to its viewport.
bool build_world(Tk2NewGameWorld *w, const Tk2BootProfile *p, bool game_ui) {
    // The steps run in this order and the first failure stops the chain. Nothing already built is
    // undone here, so a caller that gets false must free the whole world. game_ui adds the
    // interface step for the interactive hall; a world built from a ready list of champions goes
    // without it.
    Tk2DynamicCaiiResult dynamic{};
    return tk2_v1_game_load_world_owner_prepare_new_game(w, p) &&
           (!game_ui || tk2_v1_game_load_world_owner_materialize_preselection_init_game_ui(w)) &&
           tk2_v1_game_load_world_owner_process_actuator_tick_generators(w, nullptr) &&
           tk2_v1_game_load_world_owner_materialize_source_map_context(w) &&
           tk2_v1_game_load_world_owner_materialize_preselection_local_graphics(w) &&
           tk2_v1_game_load_world_owner_materialize_preselection_sound_spatial(w) &&
           tk2_v1_game_load_world_owner_materialize_static_caii(w) &&
           tk2_v1_game_load_world_owner_materialize_caii_local_context(w) &&
           tk2_v1_game_load_world_owner_materialize_dynamic_caii(w, &dynamic) &&
           tk2_v1_game_load_world_owner_materialize_preselection_map_doors(w) &&
           tk2_v1_game_load_world_owner_materialize_preselection_map_objects(w) &&
           tk2_v1_game_load_world_owner_materialize_preselection_map_texts(w) &&
           tk2_v1_game_load_world_owner_materialize_preselection_map_teleporters(w) &&
           tk2_v1_game_load_world_owner_materialize_preselection_map_actuators(w) &&
           tk2_v1_game_load_world_owner_materialize_preselection_map_creatures(w) &&
           tk2_v1_game_load_world_owner_materialize_preselection_creature_possessions(w) &&
           tk2_v1_game_load_world_owner_materialize_preselection_light(w) &&
           tk2_v1_game_load_world_owner_materialize_preselection_scene(w) &&
           tk2_v1_game_load_world_owner_materialize_preselection_view(w) &&
           tk2_v1_game_load_world_owner_materialize_preselection_viewport(w);
}

// Lets a caller force the first champion's final check to fail, which runs the rollback in
// tk2_v1_boot_materialize_startend_first_champion. With no hook set the check decides alone.
std::atomic<Tk2FirstChampionCheckFaultHook> s_first_champion_fault{nullptr};

bool first_champion_check_faulted() {
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // swaps the hook between the two.
    const Tk2FirstChampionCheckFaultHook hook = s_first_champion_fault.load();
    return hook && hook();
}

}  // namespace

void tk2_v1_boot_set_first_champion_check_fault_hook(Tk2FirstChampionCheckFaultHook hook) {
    s_first_champion_fault.store(hook);
}

// Drops the candidate first, then the load record, then the world. The record is freed only when
// the profile owns it, because resume_of is valid only for a record that lives inside a
// ResumeLoad. Clearing the fields makes a second call do nothing.
void tk2_v1_boot_release_game_session(Tk2BootProfile *p) {
    if (!p) return;
    free_candidate(static_cast<Tk2GameLoadCandidate *>(p->game_load_candidate));
    if (p->load_record_owned)
        free_resume(resume_of(static_cast<Tk2SaveLoadRecord *>(p->save_load_record)));
    free_world(world_of(p));
    p->game_load_candidate = nullptr;
    p->save_load_record = nullptr;
    p->load_record_owned = 0;
    p->new_game_world = nullptr;
}

int tk2_v1_boot_prepare_new_game_world(Tk2BootProfile *p) {
    if (!open(p) || !p->media_loaded || !p->dungeon || !p->dungeon->image) return 0;
    Tk2NewGameWorld *w = new (std::nothrow) Tk2NewGameWorld{};
    if (!w) return 0;
    if (!build_world(w, p, true)) {
        free_world(w);
        return 0;
    }
    // The new world has to sit in the profile while the first champion is chosen, since that step
    // finds its world through the profile. The old one is held aside: put back if a step fails,
    // freed once both have succeeded.
    Tk2NewGameWorld *previous = world_of(p);
    p->new_game_world = w;
    // The champion comes before the candidate, so the candidate is made from a world that already
    // has a formed party.
    if (!tk2_v1_boot_materialize_startend_first_champion(p) ||
        !tk2_v1_boot_retain_runtime_session_candidate(p, w)) {
        p->new_game_world = previous;
        free_world(w);
        return 0;
    }
    free_world(previous);
    return 1;
}

// Builds a world for one to four champions given in advance and selects them in list order,
// straight through the world module. The profile's world is replaced only after every selection
// succeeded, and no candidate is made here.
int tk2_v1_boot_retain_new_game_world(Tk2BootProfile *p, const Tk2ChampionSelection *champions,
                                      int count) {
    if (!open(p) || !p->media_loaded || !p->dungeon || !p->dungeon->image || !champions ||
        count < 1 || count > 4)
        return 0;
    Tk2NewGameWorld *w = new (std::nothrow) Tk2NewGameWorld{};
    if (!w) return 0;
    bool ok = build_world(w, p, false);
    for (int k = 0; k < count && ok; ++k)
        ok = tk2_v1_game_load_world_owner_select_champion(w, &champions[k]) == 1;
    // The count is checked as well as each result, so a selection that reports success without
    // adding a member still rejects the world.
    if (!ok || w->party_count != count) {
        free_world(w);
        return 0;
    }
    free_world(world_of(p));
    p->new_game_world = w;
    return 1;
}

// Walks the chain of things on square (0, 0) of the start map and gives the link of the first
// mirror record. The link is zeroed first, so a caller sees 0 whenever the search fails.
int tk2_v1_boot_startend_first_mirror_from_file_header(const Tk2NewGameWorld *w,
                                                       uint16_t *mirror_link) {
    if (mirror_link) *mirror_link = 0;
    if (!w || !mirror_link || !w->dungeon.image) return 0;
    const Tk2Dungeon &d = w->dungeon;
    if (w->start_map < 0 || w->start_map >= d.map_count) return 0;
    int64_t records = 0;
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) records += d.record_count[db];
    if (records <= 0) return 0;
    // The byte that marks a mirror sits at offset 3 with the extended layout and at offset 2
    // without it.
    const int byte = extended(w) ? 3 : 2;
    int link = tk2_v1_dungeon_get_first_thing(&d, w->start_map, 0, 0);
    // A broken chain may loop: no more links than the dungeon has records.
    for (int64_t n = 0; n < records && link >= 0 && link < 0xFFFE; ++n) {
        int db = -1, index = -1, size = 0;
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(&d, (uint16_t)link, &db, &index, &size);
        if (!r) return 0;
        // A mirror is a record of database 3 with at least 8 bytes whose marker is 0x7E in its low
        // seven bits; bit 7 is ignored, so 0xFE matches too.
        if (db == 3 && size >= 8 && (r[byte] & 0x7F) == 0x7E) {
            *mirror_link = (uint16_t)link;
            return 1;
        }
        link = tk2_v1_dungeon_get_next_thing(&d, (uint16_t)link);
    }
    return 0;
}

// Puts the start map's first mirror champion into an empty party, turns the champion to the
// party's facing and marks the party as formed. It works on the profile's world, so that world
// must already be in place, with its context done and nobody chosen.
int tk2_v1_boot_materialize_startend_first_champion(Tk2BootProfile *p) {
    Tk2NewGameWorld *w = open_world(p);
    if (!w || !w->context_done || w->chosen != 0 || w->selection_materialised || w->party_formed)
        return 0;
    const Tk2StartAreaView &v = w->view;
    // The start view must have been made for the place and facing the party has now, because the
    // champion's directions are checked against that view at the end.
    if (!v.done || w->party_map != w->start_map || v.map != w->party_map || w->party_x != v.x ||
        w->party_y != v.y || w->facing != v.facing)
        return 0;
    const Tk2ChampionSelectionCensus &roster = w->census;
    if (!roster.ok || roster.count < 1 || roster.count > TK2_MIRRORS) return 0;
    const bool ext = extended(w);
    uint16_t link = 0;
    // The extended layout takes the link of the first valid roster entry that has one; otherwise
    // the link comes from the dungeon's own square (0, 0).
    if (ext) {
        for (int i = 0; i < roster.count && !link; ++i)
            if (roster.candidates[i].valid) link = roster.candidates[i].mirror.link;
    } else if (!tk2_v1_boot_startend_first_mirror_from_file_header(w, &link)) {
        return 0;
    }
    const Tk2ChampionMirror *m = nullptr;
    // The link must also appear in the roster on the start map. Without the extended layout the
    // entry has to stand on (0, 0), the square whose chain was searched.
    for (int i = 0; i < roster.count && !m; ++i) {
        const Tk2ChampionCandidate &c = roster.candidates[i];
        if (c.valid && c.mirror.map == w->start_map && same_link(c.mirror.link, link) &&
            (ext || (c.mirror.x == 0 && c.mirror.y == 0)))
            m = &c.mirror;
    }
    if (!link || !m) return 0;
    uint8_t *record = tk2_v1_record_pool_address_mut(&w->pools, m->link);
    if (!record) return 0;
    const Tk2ChampionSelection choice{m->map, m->x, m->y, m->cell & 3, m->link, 0};
    // Goes through the ordinary selection, so its hall checks apply here too. Exactly one member
    // and one new recruit must result before anything is patched by hand.
    if (!tk2_v1_boot_select_new_game_champion(p, &choice) || w->party_count != 1 ||
        w->new_recruit != 1)
        return 0;

    // The mirror record's activation byte (bit 0x04 keeps the mirror
    // offering its champion), in the pool and in the dungeon image.
    int db = -1, index = -1, size = 0;
    uint8_t *image = tk2_v1_dungeon_get_thing_record(&w->dungeon, m->link, &db, &index, &size);
    // The image copy is patched only if the link leads to a full database 3 record there;
    // otherwise the pool record alone changes.
    if (image && (db != 3 || size < 8)) image = nullptr;
    const uint8_t flag = record[4], image_flag = image ? image[4] : 0;
    // Everything altered below is saved first. The party is copied to the heap, and the copy is
    // taken after the selection, so it already holds the champion.
    auto party = std::make_unique<Tk2PartyState>(w->party);
    const uint8_t recruit = w->new_recruit;
    const int32_t formed = w->party_formed;
    const uint16_t first = w->first_mirror;

    // Clears only bit 0x04 and keeps the others: 0x07 becomes 0x03.
    record[4] = (uint8_t)(flag & ~0x04);
    if (image) image[4] = (uint8_t)(image_flag & ~0x04);
    Tk2Champion &c = w->party.champions[0];
    c.direction = c.recruit_direction = w->facing;
    tk2_v1_party_state_set_hero_flags(&w->party);
    w->new_recruit = 0;
    w->party_formed = 1;
    w->first_mirror = m->link;
    // Both directions must equal the view's facing and flag 0x4000 must be set after
    // tk2_v1_party_state_set_hero_flags has run; otherwise the saved values go back.
    if (c.direction == v.facing && c.recruit_direction == v.facing && (c.flags & 0x4000) &&
        !first_champion_check_faulted())
        return 1;
    // This returns to the state just after the selection, not before it.
    // tk2_v1_boot_prepare_new_game_world then discards the whole world.
    record[4] = flag;
    if (image) image[4] = image_flag;
    w->party = *party;
    w->new_recruit = recruit;
    w->party_formed = formed;
    w->first_mirror = first;
    return 0;
}

int tk2_v1_boot_select_new_game_champion(Tk2BootProfile *p, const Tk2ChampionSelection *s) {
    Tk2NewGameWorld *w = open_world(p);
    if (!w || !s || !hall_built(w) || !w->pools.valid ||
        !tk2_v1_game_load_world_owner_select_champion(w, s))
        return 0;
    // The candidate follows every formed party.
    if (p->game_load_candidate && w->party_formed)
        return tk2_v1_boot_retain_runtime_session_candidate(p, w);
    return 1;
}

// Chooses a champion by the link of its mirror. The mirror must be one the party may choose from
// where it stands, and it is read again from the world's dungeon and compared with the roster
// before the selection runs.
int tk2_v1_boot_select_prepared_new_game_champion_by_mirror(Tk2BootProfile *p, uint16_t link) {
    Tk2NewGameWorld *w = open_world(p);
    if (!w || !link || !w->context_done || w->facing > 3 || !hall_built(w)) return 0;
    // A copy, so the mirror reference taken below does not depend on the world's census, which
    // belongs to a world that the selection changes.
    auto roster = std::make_unique<Tk2ChampionSelectionCensus>(w->census);
    const bool ext = extended(w), tm = towns_or_mac(p);
    // In these editions, asking again for the one champion already chosen counts as success and
    // adds nobody.
    if (tm && w->chosen == 1 && same_link(w->choices[0].mirror_link, link)) return 1;
    int fx = 0, fy = 0;
    if (!front_square(w, &fx, &fy) && !tm && !ext) return 0;
    const int i = chooseable_entry(p, w, *roster, false, link);
    if (i < 0) return 0;
    const Tk2ChampionMirror &m = roster->candidates[i].mirror;
    // In the original layout the mirror is approached from the front, so the party's facing is
    // used; the other cases use the side the mirror itself hangs on.
    const int facing = !ext && !tm ? w->facing : (m.cell & 3);
    // The candidate is read from the world's own dungeon, as the world's
    // selection reads it.
    auto over = std::make_unique<Tk2BootProfile>(*p);
    // Only the copy's dungeon pointer is redirected. Its other pointers are still those of the
    // real profile, so the copy must not be handed to tk2_v1_boot_cleanup.
    over->dungeon = &w->dungeon;
    auto c = std::make_unique<Tk2ChampionCandidate>();
    if (!tk2_v1_boot_champion_selection_candidate(over.get(), m.map, m.x, m.y, facing, c.get()) ||
        c->mirror.link != m.link || c->mirror.map != m.map || c->mirror.x != m.x ||
        c->mirror.y != m.y || c->mirror.champion != m.champion)
        return 0;
    const Tk2ChampionSelection choice{m.map, m.x, m.y, facing, m.link, 0};
    return tk2_v1_boot_select_new_game_champion(p, &choice);
}

// The output is emptied before the world is looked up, so a refused call leaves an empty census
// rather than the previous one.
int tk2_v1_boot_prepared_new_game_mirror_roster(const Tk2BootProfile *p,
                                                Tk2ChampionSelectionCensus *out) {
    if (!out) return 0;
    *out = Tk2ChampionSelectionCensus{};
    const Tk2NewGameWorld *w = open_world(p);
    if (!w || !w->census.ok) return 0;
    *out = w->census;
    return 1;
}

int tk2_v1_boot_select_prepared_new_game_champion_at_viewport(Tk2BootProfile *p, int x, int y) {
    // The position is only a gate, 224 by 136 pixels with both ends included: (0, 33) and (223,
    // 168) lead to the same mirror, which is found from where the party stands.
    if (x < 0 || x > 223 || y < 33 || y > 168) return 0;
    const Tk2NewGameWorld *w = open_world(p);
    if (!w || !hall_built(w)) return 0;
    const int i = chooseable_entry(p, w, w->census, true, 0);
    return i < 0 ? 0
                 : tk2_v1_boot_select_prepared_new_game_champion_by_mirror(
                       p, w->census.candidates[i].mirror.link);
}

int tk2_v1_boot_prepared_new_game_input(Tk2BootProfile *p, int code) {
    Tk2NewGameWorld *w = open_world(p);
    // Walking the hall ends with the first choice; after it every code is refused.
    if (!w || !w->context_done || w->chosen || w->selection_materialised) return 0;
    if (code == 1 || code == 2) return tk2_v1_game_load_world_owner_turn_preselection(w, code);
    if (code >= 3 && code <= 6) return tk2_v1_game_load_world_owner_move_preselection(w, code);
    return 0;
}

// Replaces the profile's candidate with one made from the given world. The new one is complete
// before the old is freed, so a failure leaves the profile as it was. A resumed save's record goes
// too, after the candidate made from it.
int tk2_v1_boot_retain_runtime_session_candidate(Tk2BootProfile *p, const Tk2NewGameWorld *w) {
    if (!open(p) || !w) return 0;
    Tk2GameLoadCandidate *c = new (std::nothrow) Tk2GameLoadCandidate{};
    if (!c) return 0;
    if (!tk2_v1_game_load_runtime_session_candidate_init(c, w)) {
        free_candidate(c);
        return 0;
    }
    free_candidate(static_cast<Tk2GameLoadCandidate *>(p->game_load_candidate));
    if (p->load_record_owned)
        free_resume(resume_of(static_cast<Tk2SaveLoadRecord *>(p->save_load_record)));
    p->save_load_record = nullptr;
    p->load_record_owned = 0;
    p->game_load_candidate = c;
    return 1;
}

// Answers 0 for success and -1 for failure, unlike the 1 and 0 of its neighbours, because it
// serves as the callback handed to the save loader. Only the row affects the answer.
int tk2_v1_boot_query_creature_ai_flags(void *, int, int row, uint16_t *flags) {
    if (!flags) return -1;
    return tk2_v1_creature_ai_spec_flags(row, flags) ? 0 : -1;
}

// Refuses while a candidate is already held, where the new-game form replaces it. The profile is
// written last, after the candidate is complete.
int tk2_v1_boot_retain_wmsave_resume_candidate(Tk2BootProfile *p, const Tk2SaveLoadRecord *r) {
    if (!open(p) || p->game_load_candidate || !tk2_v1_save_load_record_is_playable(r) ||
        !r->map_owner.save)
        return 0;
    // The sounds and creature slots the start-up gives a game of this
    // dungeon, as a new game of it would have them.
    auto sounds = std::unique_ptr<Tk2NewGameWorld, void (*)(Tk2NewGameWorld *)>(
        new (std::nothrow) Tk2NewGameWorld{}, free_world);
    // A throwaway world, prepared but not walked to its viewport. It has to outlive the
    // candidate's initialisation and the recognition step below, and its deleter frees it on every
    // return.
    if (!sounds || !tk2_v1_game_load_world_owner_prepare_new_game(sounds.get(), p)) return 0;
    const Tk2SaveCandidateSources sources{r->map_owner.save, (size_t)r->map_owner.save_size,
                                          tk2_v1_boot_asset_loader(p), &sounds->sound,
                                          sounds->caii_capacity};
    Tk2GameLoadCandidate *c = new (std::nothrow) Tk2GameLoadCandidate{};
    if (!c) return 0;
    if (!tk2_v1_game_load_runtime_session_candidate_init_from_wmsave(c, r, &sources)) {
        free_candidate(c);
        return 0;
    }
    // The save was taken for the edition's own dungeon: its played image is
    // recognised as that dungeon was.
    tk2_v1_dungeon_keep_g1_recognition(&c->dungeon, &sounds->dungeon);
    p->game_load_candidate = c;
    return 1;
}

// Reads a save file, checks it against the loaded dungeon and leaves a load record and a candidate
// on the profile. Checks on the header and map sizes come before the costly steps. The profile is
// reached through a pointer to a pointer, but the caller's pointer is not changed.
int tk2_v1_boot_prepare_wmsave_resume_path(Tk2BootProfile **pp, const char *path) {
    Tk2BootProfile *p = pp ? *pp : nullptr;
    if (!open(p) || p->game_load_candidate || !p->dungeon || !p->dungeon->image ||
        !p->graphics_owner || !tk2_v1_boot_asset_loader(p) || !path || !path[0])
        return 0;
    ResumeLoad *load = new (std::nothrow) ResumeLoad{};
    if (!load) return 0;
    // The size test comes before the version test, which is given the header's bytes. A file of
    // exactly the header's length is refused too, since it holds no payload.
    if (!tk2_v1_boot_read_asset_bytes(path, k_save_limit, &load->bytes, &load->size) ||
        load->size <= (size_t)TK2_SLOT_HEADER_BYTES ||
        tk2_v1_save_detect_game_version(load->bytes) != 2) {
        free_resume(load);
        return 0;
    }
    const uint8_t *payload = load->bytes + TK2_SLOT_HEADER_BYTES;
    const size_t size = load->size - TK2_SLOT_HEADER_BYTES;
    auto fixed = std::make_unique<Tk2SaveFixedStateReceipt>();
    bool ok = tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(
                  payload, size, p->dungeon->big_endian, fixed.get()) == 1 &&
              layout_matches(fixed->dungeon, *p->dungeon);
    // The save must be of the edition's own dungeon, square type by square
    // type, before a candidate is built from it.
    if (ok) {
        // Retaining the candidate comes last because it is the only step here given the profile
        // itself, so an earlier failure leaves the profile without a candidate. The word passed
        // from the start of the file is read little-endian whatever the dungeon's byte order is.
        ok = tk2_v1_wmsave_game_load_owner_init_ordered(&load->record, payload, size,
                                                       gk_le16(load->bytes), p->dungeon->big_endian,
                                                       p->dungeon, tk2_v1_boot_asset_loader(p), ai_flags,
                                                       nullptr) == 1 &&
             tk2_v1_wmsave_game_load_owner_bind_dungeon_layout(&load->record, p->dungeon->image,
                                                               p->dungeon->size) == 1 &&
             tk2_v1_wmsave_game_load_owner_bind_current_map_sound(&load->record,
                                                                  tk2_v1_boot_asset_loader(p)) == 1 &&
             tk2_v1_wmsave_game_load_owner_materialize_timer_owner(&load->record) == 1 &&
             tk2_v1_wmsave_game_load_owner_materialize_runtime_caii(&load->record, nullptr) == 1 &&
             tk2_v1_boot_retain_wmsave_resume_candidate(p, &load->record);
    }
    if (!ok) {
        free_resume(load);
        return 0;
    }
    // Ownership passes to the profile here. The stored address is that of the enclosing ResumeLoad
    // as well, which is how the release finds the file bytes.
    p->save_load_record = &load->record;
    p->load_record_owned = 1;
    return 1;
}

int tk2_v1_boot_commit_new_game_session(Tk2BootProfile *p) {
    return p ? tk2_v1_runtime_commit_source_game_load(p) : 0;
}

int tk2_v1_boot_commit_wmsave_resume_session(Tk2BootProfile *p) {
    if (!p || !p->save_load_record || p->new_game_world) return 0;
    // Disarmed before the commit so that a hand-off armed for an earlier resume cannot be
    // confirmed by this one. It is armed again only after a successful commit with a known
    // position.
    tk2_runtime_disarm_raw_wmsave_handoff();
    const int committed = tk2_v1_runtime_commit_source_game_load(p);
    // The first frame drawn at the saved pose over the restored dungeon
    // confirms the hand-off.
    if (committed == 1 && p->position)
        tk2_runtime_arm_raw_wmsave_handoff(p->dungeon, p->position->map, p->position->x,
                                           p->position->y, p->position->facing);
    return committed;
}

// Answers a world whose champion selection is materialised, where the next function asks for a
// built hall instead. Both give null after the commit.
const Tk2NewGameWorld *tk2_v1_boot_new_game_world_readonly(const Tk2BootProfile *p) {
    const Tk2NewGameWorld *w = open(p) ? world_of(p) : nullptr;
    return w && tk2_v1_game_load_world_owner_is_prepared(w) && w->selection_materialised ? w
                                                                                       : nullptr;
}

const Tk2NewGameWorld *tk2_v1_boot_prepared_new_game_world_readonly(const Tk2BootProfile *p) {
    const Tk2NewGameWorld *w = open(p) ? world_of(p) : nullptr;
    return w && tk2_v1_game_load_world_owner_is_prepared(w) && hall_built(w) ? w : nullptr;
}

const Tk2GameLoadCandidate *tk2_v1_boot_new_game_runtime_candidate_readonly(
    const Tk2BootProfile *p) {
    const Tk2NewGameWorld *w = open(p) ? world_of(p) : nullptr;
    const auto *c = p ? static_cast<const Tk2GameLoadCandidate *>(p->game_load_candidate) : nullptr;
    if (!w || !c || !tk2_v1_game_load_world_owner_is_prepared(w)) return nullptr;
    // Ties the candidate to the profile's present world: its second id must equal the world's
    // seed, its first must not be zero, and one made from a save is refused.
    return tk2_v1_game_load_runtime_session_candidate_is_valid(c) && !c->from_save && c->id1 &&
                   c->id2 == w->seed
               ? c
               : nullptr;
}
