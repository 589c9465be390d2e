/*
 * Turns the state of the startup screens into either a drawing plan of placed texts and shapes or
 * a plain list of text rows, and plays a plan's shapes through drawing functions that the caller
 * supplies. Both outputs take the same path: resume values are reduced to a packed Backup RAM
 * pair, the facts become a layout, the layout becomes rows, and the rows become the output. The
 * entry points that take facts clear their output before they read the input, so refused facts
 * leave no content from an earlier call. Shapes are painted in the order they were added, so
 * backgrounds go in first. A build resets the whole plan and does not set `draw_shapes` or the
 * atlas fields, so a caller sets those after it.
 */
#include "veskar/startup/veskar_v1_startup_render.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "veskar/saves/veskar_v1_continue.h"

namespace {

// Both stage hints have 36 letters, one more than a line from x 34 holds, so add_text moves them
// to x 26 (314 - 8 * 36). The soul room hint has 35 and stays at x 34. A hint of more than 36
// letters would lose its end.
constexpr char kClosingStages[] = "UP/DOWN SELECT  ENTER OPEN SOUL ROOM";
constexpr char kClosingStagesContinue[] = "UP/DOWN SELECT  ENTER CONTINUE/STAGE";
constexpr char kClosingSoulRoom[] = "ENTER SELECTS MIRROR  ACTION ENTERS";
constexpr char kSoulRoomDefault[] = "VESKAR WAITS AT THE FORCEFIELD";

// Each route is one bit, and the builder counts the bits: the soul room's 12 makes two routes, and
// the 15 of the ready phase joins the other three masks into four. An unknown phase has mask 0 and
// no routes.
uint32_t route_mask_for(uint32_t phase) {
    switch (phase) {
    case VESKAR_STARTUP_TITLE: return 1;
    case VESKAR_STARTUP_STAGE_SELECT: return 2;
    case VESKAR_STARTUP_SOUL_ROOM: return 12;
    case VESKAR_STARTUP_READY: return 15;
    default: return 0;
    }
}

// The disc's font is 8 pixels a letter; a line ends 6 pixels inside the
// 320-pixel screen.
constexpr int kGlyph = 8;
constexpr int kRightEdge = 314;

// Whole letters between x and the right edge: x 34 gives 280 / 8 = 35, x 26 gives 36. An x at or
// past the edge must give 0 and not a negative number, because add_text passes the result as a
// printf precision, and a negative precision means no limit.
int letters_from(int x) { return x >= kRightEdge ? 0 : (kRightEdge - x) / kGlyph; }

// A text the line cannot hold starts further left (not left of the panel
// frame's inside, x 26), and what still does not fit is cut, so that no
// line runs past the screen.
bool add_text(VeskarV1StartupRenderPlan *p, int x, int y, int style, const char *text) {
    // A full plan refuses the text and stays as it is. The count does not go down during a build,
    // so once one text is refused, all later ones are too.
    if (p->text_count >= VESKAR_PLAN_TEXTS) return false;
    VeskarV1StartupTextCommand &t = p->texts[p->text_count++];
    const char *s = text ? text : "";
    const int length = (int)std::strlen(s);
    // A text of 36 letters meant for x 34 gets 314 - 288 = 26 and is shown whole. One of 40
    // letters would need x -6, so it starts at 26 and loses its last 4 letters. An x that is
    // already left of 26 is kept.
    if (length > letters_from(x)) {
        const int left = kRightEdge - kGlyph * length;
        x = left < 26 ? (x < 26 ? x : 26) : left;
    }
    t.x = x;
    t.y = y;
    t.style = style;
    // The limit is worked out again from the moved x, which may hold more letters than the x that
    // was asked for. snprintf also stops at the size of the field and ends the text with a zero.
    std::snprintf(t.text, sizeof t.text, "%.*s", letters_from(x), s);
    return true;
}

// A shape past the plan's capacity is dropped, and the builder's result does not show it, since
// that result follows the texts.
void add_shape(VeskarV1StartupRenderPlan *p, const VeskarV1StartupShape &shape) {
    if (p->shape_count < VESKAR_PLAN_SHAPES) p->shapes[p->shape_count++] = shape;
}

// A name or title field's text: a disc's field that is full has no zero.
int field_length(const char *field, size_t bound) { return field ? (int)strnlen(field, bound) : 0; }

// "ROSTER:" or "TRACK 02 ROSTER:" and each present name, while the line has room.
void roster_line(const VeskarV1StartupLayout *l, const char *lead, char *out, size_t size) {
    std::snprintf(out, size, "%s", lead);
    size_t used = std::strlen(out);
    for (int k = 0; k < 8 && k < l->roster_count; ++k) {
        const char *name = l->names[k];
        const int length = field_length(name, VESKAR_ROSTER_NAME_FIELD);
        // A null or empty name is passed over before its space is written, so it leaves no gap in
        // the line.
        if (!length) continue;
        const size_t need = 1 + (size_t)length;
        // `need` is the space and the name, and `>=` keeps the last byte for the zero: after the 7
        // letters of the lead "ROSTER:", a 4-letter name needs a size of 13, and 12 is refused.
        // Stopping here, rather than trying a shorter name further on, keeps the shown names in
        // roster order with no present one missing between them.
        if (used + need >= size) break;
        std::snprintf(out + used, size - used, " %.*s", length, name);
        used += need;
    }
}

// The line a stage, continue, mirror or forcefield row shows, and its style;
// false for the other rows. `name_width` is the mirrors' name column: the
// original's 22 letters, or fewer where the screen has no room for them.
bool row_text(const VeskarV1StartupRow &r, char (&out)[128], int *style, int name_width = 22) {
    const char cursor = r.highlighted ? '>' : ' ';
    switch (r.kind) {
    case VESKAR_ROW_STAGE:
        // The highlight outranks the locked style, so under the cursor a locked stage is told
        // apart by the word LOCKED alone.
        std::snprintf(out, sizeof out, "%c %d  %s%s", cursor, r.stage, r.label,
                      r.enabled ? "" : "  LOCKED");
        *style = r.highlighted ? VESKAR_STYLE_HIGHLIGHT
                 : r.enabled   ? VESKAR_STYLE_PLAIN
                               : VESKAR_STYLE_LOCKED;
        return true;
    case VESKAR_ROW_CONTINUE:
        std::snprintf(out, sizeof out, "%c CONTINUE  %s SLOT %d", cursor,
                      r.continue_source == 1 ? "VKSV" : "SRM", r.continue_slot);
        *style = r.highlighted ? VESKAR_STYLE_HIGHLIGHT : VESKAR_STYLE_MARKED;
        return true;
    case VESKAR_ROW_MIRROR: {
        char status[24] = "AVAILABLE";
        // A marked mirror whose order is not 1 to 3 still reads RESURRECTED, just without a
        // number.
        if (r.marked) {
            if (r.selection_order >= 1 && r.selection_order <= 3)
                std::snprintf(status, sizeof status, "RESURRECTED #%d", r.selection_order);
            else
                std::snprintf(status, sizeof status, "RESURRECTED");
        }
        // The width pads a label but does not cut it, so a longer label pushes the class and state
        // to the right. The mark outranks the highlight in the style, unlike in the other rows: on
        // a marked mirror the cursor shows in the text only as '>'.
        std::snprintf(out, sizeof out, "%c %-*s %-7s %s", cursor, name_width, r.label,
                      veskar_v1_startup_class_name(r.class_index), status);
        *style = r.marked        ? VESKAR_STYLE_MARKED
                 : r.highlighted ? VESKAR_STYLE_HIGHLIGHT
                                 : VESKAR_STYLE_PLAIN;
        return true;
    }
    case VESKAR_ROW_FORCEFIELD:
        std::snprintf(out, sizeof out, "%c ENTER FORCEFIELD", cursor);
        *style = r.highlighted ? VESKAR_STYLE_HIGHLIGHT : VESKAR_STYLE_PLAIN;
        return true;
    default: return false;
    }
}

// Read from the layout's flags and not from the rows, so the two have to agree: the panel height,
// the roster's position and the closing hint all follow this answer, while the continue row itself
// comes from `rows`.
bool offers_continue(const VeskarV1StartupLayout *l) {
    return l->vksv_available || l->srm_available;
}

}  // namespace

// Null is accepted and ignored. The add functions append at the plan's current counts, so a plan
// has to pass through here before its first text or shape.
void veskar_v1_startup_render_plan_reset(VeskarV1StartupRenderPlan *plan) {
    if (!plan) return;
    *plan = VeskarV1StartupRenderPlan{};
    const int32_t panel[5] = {12, 10, 296, 180, 11};
    // The copy is of raw bytes, so `panel` in the plan has to hold at least five int32_t values.
    std::memcpy(plan->panel, panel, sizeof panel);
}

// Returns 1 when the closing text found a place, which means that the texts before it did too. Any
// phase other than the title and the stage select, the ready phase included, gets the soul room's
// content.
int veskar_v1_startup_render_plan_build(const VeskarV1StartupLayout *l,
                                        const VeskarV1StartupRow *rows, int row_count,
                                        VeskarV1StartupRenderPlan *p) {
    if (!l || !p) return 0;
    veskar_v1_startup_render_plan_reset(p);
    p->phase = l->phase;
    p->route_mask = route_mask_for(l->phase);
    p->route_count = __builtin_popcount(p->route_mask);
    // Null rows or a count below 1 become zero rows: headings and hints are still written, but the
    // panels of the stage select and the soul room are left out.
    const int n = rows && row_count >= 1 ? row_count : 0;
    for (int i = 0; i < n; ++i) {
        if (rows[i].kind == VESKAR_ROW_TITLE || rows[i].kind == VESKAR_ROW_CHAPTER)
            add_text(p, rows[i].box[0], rows[i].box[1],
                     rows[i].kind == VESKAR_ROW_TITLE ? VESKAR_STYLE_TITLE : VESKAR_STYLE_PLAIN,
                     rows[i].label);
    }
    char line[128];
    int style = 0;
    if (l->phase == VESKAR_STARTUP_TITLE) {
        // Painted from back to front: the whole screen, the panel, its frame, then the emblem. A
        // fill moved further down would cover what was drawn before it.
        add_shape(p, {VESKAR_SHAPE_FILL, 0, 0, 320, 200, 0, 0, 0, 0, 0});
        add_shape(p, {VESKAR_SHAPE_FILL, 18, 14, 284, 172, 1, 0, 0, 0, 0});
        add_shape(p, {VESKAR_SHAPE_FRAME, 18, 14, 284, 172, 11, 0, 0, 0, 0});
        add_shape(p, {VESKAR_SHAPE_EMBLEM, 74, 62, 172, 70, 14, 5, 0, 0, 0});
        return add_text(p, 34, 76, VESKAR_STYLE_HEADING, "PRESS ENTER TO START") ? 1 : 0;
    }
    if (l->phase == VESKAR_STARTUP_STAGE_SELECT) {
        // With a continue row the seven stages reach y 168: the roster's
        // two lines and the closing line stand below them, and the panel
        // reaches down to hold them (the screen has room to y 199).
        const bool continues = offers_continue(l);
        // The lower edge comes to 48 + 138 = 186, or 48 + 148 = 196 with a continue row, whose
        // hint starts at y 186.
        const int panel_height = continues ? 148 : 138;
        if (n) {
            add_shape(p, {VESKAR_SHAPE_FILL, 22, 48, 276, panel_height, 1, 0, 0, 0, 0});
            add_shape(p, {VESKAR_SHAPE_FRAME, 22, 48, 276, panel_height, 11, 0, 0, 0, 0});
            for (int i = 0; i < n; ++i) {
                const VeskarV1StartupRow &r = rows[i];
                if (r.kind != VESKAR_ROW_CONTINUE && r.kind != VESKAR_ROW_STAGE) continue;
                // The bar reaches 6 pixels left of the row's box and 2 above and below it, hence
                // `- 2` with `+ 4`. The graphics step fills it with the first colour if the row is
                // marked, else with 0, and frames it in the second colour under the cursor, else
                // in the first. An enabled, unmarked, highlighted row thus has fill 0 and frame
                // 14.
                add_shape(p, {VESKAR_SHAPE_BAR, r.box[0] - 6, r.box[1] - 2, 236, r.box[3] + 4,
                              r.enabled ? 3 : 8, r.highlighted ? 14 : 7, r.marked, r.highlighted,
                              r.kind == VESKAR_ROW_STAGE ? r.stage : 0});
            }
        }
        add_text(p, 34, 52, VESKAR_STYLE_HEADING, "CHOOSE A STAGE");
        if (l->roster_count >= 1) {
            roster_line(l, "ROSTER:", line, sizeof line);
            // A roster longer than the line breaks at a space onto a second
            // line, between the last stage row and the hint. A name that
            // does not fit is left out whole rather than cut, and no line
            // runs past the panel's frame (x 298).
            constexpr int room = (294 - 34) / kGlyph;
            // `room` is 260 / 8 = 32. The search starts at index 32, not 31, because a space there
            // ends a line of exactly 32 letters. In a longer text with spaces at 7, 14, 27 and 35
            // the cut is at 27. With no space in reach the text is cut at 32, so that the line
            // still gets something.
            auto cut_at_space = [](const char *text) {
                if ((int)std::strlen(text) <= room) return (int)std::strlen(text);
                int cut = room;
                while (cut > 0 && text[cut] != ' ') --cut;
                return cut > 0 ? cut : room;
            };
            // Below the seventh stage's bar (y 142-155 without a continue
            // row, where the line has always stood on its last row; y
            // 154-167 with one).
            const int first_line = continues ? 168 : 155;
            if ((int)std::strlen(line) > room) {
                const int cut = cut_at_space(line);
                // The space at the cut is stepped over so that it does not indent the second line.
                // `rest` goes through the same cut, and whatever would need a third line is not
                // shown.
                const char *rest = line + cut + (line[cut] == ' ' ? 1 : 0);
                char part[128];
                std::snprintf(part, sizeof part, "%.*s", cut, line);
                add_text(p, 34, first_line, VESKAR_STYLE_PLAIN, part);
                std::snprintf(part, sizeof part, "%.*s", cut_at_space(rest), rest);
                add_text(p, 34, first_line + 9, VESKAR_STYLE_PLAIN, part);
            } else {
                // A roster that fits on one line takes the lower of the two places, y 164 or 177,
                // just above the hint at 176 or 186.
                add_text(p, 34, first_line + 9, VESKAR_STYLE_PLAIN, line);
            }
        }
        for (int i = 0; i < n; ++i) {
            if (rows[i].kind == VESKAR_ROW_CONTINUE || rows[i].kind == VESKAR_ROW_STAGE) {
                // The kind test above ensures that both `line` and `style` are written, so the
                // result needs no check.
                row_text(rows[i], line, &style);
                add_text(p, rows[i].box[0], rows[i].box[1], style, line);
            }
        }
        return add_text(p, 34, continues ? 186 : 176, VESKAR_STYLE_PLAIN,
                        continues ? kClosingStagesContinue : kClosingStages)
                   ? 1
                   : 0;
    }
    if (n) {
        add_shape(p, {VESKAR_SHAPE_FILL, 18, 48, 284, 138, 1, 0, 0, 0, 0});
        add_shape(p, {VESKAR_SHAPE_FRAME, 18, 48, 284, 138, 11, 0, 0, 0, 0});
        for (int i = 0; i < n; ++i) {
            const VeskarV1StartupRow &r = rows[i];
            if (r.kind == VESKAR_ROW_MIRROR) {
                // Mirrors stand in rows of four: mirror 5 is at column 1 of the second row, x 98
                // and y 118. Indices 0 to 7 end at y 146, above the forcefield at 150; an index of
                // 8 would start a third row on top of it. A negative index is taken as 0, since
                // its remainder would place it left of the grid.
                const int m = r.mirror < 0 ? 0 : r.mirror;
                add_shape(p, {VESKAR_SHAPE_MIRROR, 28 + 70 * (m % 4), 82 + 36 * (m / 4), 54, 28,
                              r.marked ? 10 : 3, r.highlighted ? 14 : 7, r.marked, r.highlighted,
                              r.tint_index});
            } else if (r.kind == VESKAR_ROW_FORCEFIELD) {
                // Centred across the screen: 108 + 104 / 2 = 160.
                add_shape(p, {VESKAR_SHAPE_FORCEFIELD, 108, 150, 104, 28, r.enabled ? 14 : 8,
                              r.highlighted ? 15 : 5, r.enabled, r.highlighted, 0});
            }
        }
    }
    add_text(p, 34, 52, VESKAR_STYLE_HEADING, "SOUL ROOM");
    add_text(p, 34, 64, VESKAR_STYLE_PLAIN,
             l->soul_room_text[0] ? l->soul_room_text : kSoulRoomDefault);
    // The mirrors' name column as wide as their longest label, so that the
    // class and state columns stay on the screen.
    int name_width = 1;
    // Cursor, spaces and a class name of up to 7 letters add 11 to the name column, and
    // "RESURRECTED #1" adds 14. Labels of up to 10 letters therefore fit in the 35 letters that a
    // line from x 34 holds.
    for (int i = 0; i < n; ++i) {
        const int length = (int)strnlen(rows[i].label, sizeof rows[i].label);
        if (rows[i].kind == VESKAR_ROW_MIRROR && length > name_width) name_width = length;
    }
    // The cap is the same 22 that the text rows use by default; a longer label runs on past its
    // column.
    if (name_width > 22) name_width = 22;
    for (int i = 0; i < n; ++i) {
        // row_text also answers true for stage and continue rows, so the kind has to be tested as
        // well. Title and chapter rows were already added at the start.
        if (row_text(rows[i], line, &style, name_width) &&
            (rows[i].kind == VESKAR_ROW_MIRROR || rows[i].kind == VESKAR_ROW_FORCEFIELD))
            add_text(p, rows[i].box[0], rows[i].box[1], style, line);
    }
    return add_text(p, 34, 176, VESKAR_STYLE_PLAIN, kClosingSoulRoom) ? 1 : 0;
}

namespace {

// The continue sources of the four save-resume values: the availability
// never names a VKSV save, so only its Backup RAM pair is carried.
bool continue_sources(int32_t state, int32_t vksv_slot, int32_t srm_slot, int32_t srm_present,
                      uint64_t *srm) {
    // The pair is packed the way the facts functions take it, availability in the low half and
    // slot in the high half: available 1 with slot 2 gives 0x0000000200000001. Without the step
    // through uint32_t, a negative availability would also set the bits of the slot. On failure
    // `srm` is left unwritten.
    VeskarV1ContinueAvailability a;
    if (!veskar_v1_startup_continue_availability_from_state(state, vksv_slot, srm_slot, srm_present, &a))
        return false;
    *srm = (uint64_t)(uint32_t)a.available_again | (uint64_t)(uint32_t)a.slot << 32;
    return true;
}

// The same packing for the roster: 8 names and a mask of 5 give 0x0000000500000008. The count must
// not spread a sign into the mask's half.
uint64_t count_and_mask(const VeskarV1StartupFacts *f) {
    return (uint64_t)(uint32_t)f->roster_count | (uint64_t)f->resurrected_mask << 32;
}

}  // namespace

int veskar_v1_startup_render_plan_build_from_session_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t resume_state, int32_t resume_vksv_slot, int32_t resume_srm_slot,
    int32_t resume_srm_present, const char *soul_room_text, const char *names, const char *titles,
    uint64_t count_mask, const int32_t *selection, int32_t selection_length,
    VeskarV1StartupRenderPlan *plan) {
    if (!plan) return 0;
    // Cleared before the resume values are read, so that a refused state does not leave the
    // previous plan in place. The function called below clears it again because it is an entry
    // point of its own.
    veskar_v1_startup_render_plan_reset(plan);
    uint64_t srm = 0;
    if (!continue_sources(resume_state, resume_vksv_slot, resume_srm_slot, resume_srm_present, &srm))
        return 0;
    return veskar_v1_startup_render_plan_build_from_facts(
        phase, stage, profile, world, soul_cursor, continue_selected, 0, -1, srm, soul_room_text,
        names, titles, count_mask, selection, selection_length, plan);
}

// Spreads the facts over the long argument list. The null test for `facts` comes after the reset,
// so null facts return 0 with a cleared plan.
int veskar_v1_startup_render_plan_build_from_session(const VeskarV1StartupFacts *facts,
                                                     VeskarV1StartupRenderPlan *plan) {
    if (!plan) return 0;
    veskar_v1_startup_render_plan_reset(plan);
    if (!facts) return 0;
    return veskar_v1_startup_render_plan_build_from_session_facts(
        facts->phase, facts->stage, facts->profile, facts->world, facts->soul_cursor,
        facts->continue_selected, facts->resume_state, facts->resume_vksv_slot,
        facts->resume_srm_slot, facts->resume_srm_present, facts->soul_room_text,
        facts->roster_names, facts->roster_titles, count_and_mask(facts), facts->selection,
        facts->selection_length, plan);
}

// Returns 0, with nothing drawn, if one of the three required functions is missing; `blit` may be
// null. A result of 1 does not mean that each shape was drawn, since some are skipped below. The
// plan's texts are left to the caller.
int veskar_v1_startup_execute_graphics_plan(const VeskarV1StartupRenderPlan *plan,
                                            const VeskarV1StartupGraphicsOps *ops) {
    if (!plan || !ops || !ops->fill_rect || !ops->frame_rect || !ops->plot) return 0;
    void *u = ops->user;
    // The count is held to the array before the loop: a negative one draws nothing, and one that
    // is too large stops at VESKAR_PLAN_SHAPES.
    const int count = plan->shape_count < 0                    ? 0
                      : plan->shape_count > VESKAR_PLAN_SHAPES ? VESKAR_PLAN_SHAPES
                                                               : plan->shape_count;
    for (int i = 0; i < count; ++i) {
        const VeskarV1StartupShape &s = plan->shapes[i];
        const int x = s.x, y = s.y, w = s.width, h = s.height, a = s.colour_a, b = s.colour_b;
        // This range test rests on the numeric order of the shape kinds. A kind numbered between
        // these two is drawn only with `draw_shapes` set, and that would hold for a new kind put
        // between them as well.
        if (s.kind >= VESKAR_SHAPE_EMBLEM && s.kind <= VESKAR_SHAPE_FORCEFIELD &&
            !plan->draw_shapes)
            continue;
        switch (s.kind) {
        case VESKAR_SHAPE_FILL: ops->fill_rect(u, x, y, w, h, a); break;
        case VESKAR_SHAPE_FRAME: ops->frame_rect(u, x, y, w, h, a); break;
        case VESKAR_SHAPE_EMBLEM: {
            ops->frame_rect(u, x, y, w, h, a);
            ops->frame_rect(u, x + 4, y + 4, w - 8, h - 8, b);
            const int cx = x + w / 2, cy = y + h / 2;
            // Two crossing diagonals, 57 pixels wide, that rise 1 pixel for each 2 across and so
            // reach 14 above and below the centre. For the title's emblem the centre is x 160, y
            // 97. The block filled afterwards covers the crossing, so it has to come last.
            for (int j = -28; j <= 28; ++j) {
                ops->plot(u, cx + j, cy + j / 2, a);
                ops->plot(u, cx + j, cy - j / 2, b);
            }
            ops->fill_rect(u, cx - 18, cy - 5, 36, 10, a);
            break;
        }
        case VESKAR_SHAPE_BAR:
            ops->fill_rect(u, x, y, w, h, s.flag_a ? a : 0);
            ops->frame_rect(u, x, y, w, h, s.flag_b ? b : a);
            break;
        case VESKAR_SHAPE_MIRROR: {
            ops->fill_rect(u, x, y, w, h, 0);
            ops->frame_rect(u, x, y, w, h, s.flag_b ? b : a);
            // A marked mirror's side is 10. Otherwise a tint below 1 gives 3, which also keeps
            // negative remainders out, and the rest wrap into 2 to 13: tint 5 gives 7, tint 12
            // gives 2.
            const int side = s.flag_a ? 10 : s.extra < 1 ? 3 : s.extra % 12 + 2;
            ops->fill_rect(u, x + 4, y + 4, 18, h - 8, side);
            ops->frame_rect(u, x + 26, y + 5, w - 32, h - 10, s.flag_a ? 10 : 8);
            break;
        }
        case VESKAR_SHAPE_FORCEFIELD:
            ops->frame_rect(u, x, y, w, h, b);
            if (w >= 14) {
                // Nested frames around the middle, each 12 wider than the last, until half the
                // width is used up. For the 104 by 28 field at y 150 that makes eight, 12 to 96
                // wide. Tops and heights alternate, 155 with 18 and 152 with 24, so the frames all
                // share the middle line y 164.
                for (int k = 0; 6 + 6 * k < w / 2; ++k) {
                    const int o = 6 + 6 * k;
                    ops->frame_rect(u, x + w / 2 - 6 * (k + 1), y + (o % 12) / 2 + 2, 12 + 12 * k,
                                    h - 10 - 6 * k + 12 * (o / 12), a);
                }
            }
            break;
        case VESKAR_SHAPE_ATLAS:
            // An atlas shape is left out without an error if the function, the pixels, the palette
            // or a size is missing. Its size comes from the plan, not from the shape.
            if (ops->blit && plan->atlas_pixels && plan->atlas_palette && plan->atlas_width &&
                plan->atlas_height)
                ops->blit(u, x, y, plan->atlas_width, plan->atlas_height, plan->atlas_pixels,
                          plan->atlas_palette, plan->atlas_value);
            break;
        default: break;
        }
    }
    return 1;
}

// Returns the next free index, so callers can chain calls and use the last result as the number of
// rows. When the list is full the index comes back unchanged, and later calls change nothing. A
// null text makes an empty row that still counts.
int vkr_startup_render_add_row(VeskarV1StartupTextRow *text_rows, int capacity, int index,
                               const char *text) {
    if (!text_rows || index < 0 || index >= capacity) return index;
    // The bound spelt out: g++ warns of a cut text otherwise, and cutting it is meant.
    std::snprintf(text_rows[index].text, sizeof text_rows[index].text, "%.*s",
                  (int)sizeof text_rows[index].text - 1, text ? text : "");
    return index + 1;
}

int veskar_v1_startup_render_rows_build(const VeskarV1StartupLayout *l,
                                        const VeskarV1StartupRow *rows, int row_count,
                                        VeskarV1StartupTextRow *out, int capacity) {
    if (!l || !out || capacity <= 0) return 0;
    // All of `capacity` is cleared, so it must not exceed the real length of `out`. Rows past the
    // returned count are left as zero bytes.
    std::memset(out, 0, sizeof *out * (size_t)capacity);
    const int n = rows && row_count >= 1 ? row_count : 0;
    int at = 0;
    // The title comes before the chapter whatever their order in `rows`, and the break takes the
    // first row of each kind, whereas the plan writes all of them.
    for (uint32_t kind : {VESKAR_ROW_TITLE, VESKAR_ROW_CHAPTER}) {
        for (int i = 0; i < n; ++i) {
            if (rows[i].kind == kind) {
                at = vkr_startup_render_add_row(out, capacity, at, rows[i].label);
                break;
            }
        }
    }
    char line[128];
    int style = 0;
    if (l->phase == VESKAR_STARTUP_TITLE)
        return vkr_startup_render_add_row(out, capacity, at, "PRESS ENTER TO START");
    if (l->phase == VESKAR_STARTUP_STAGE_SELECT) {
        at = vkr_startup_render_add_row(out, capacity, at, "CHOOSE A STAGE");
        if (l->roster_count >= 1) {
            // The limit is the row constant, not the size of `line`, so names are left out whole
            // at that length. The constant must not be greater than the 128 bytes of `line`.
            roster_line(l, "TRACK 02 ROSTER:", line, VESKAR_TEXT_ROW_BYTES);
            at = vkr_startup_render_add_row(out, capacity, at, line);
        }
        // Index 7 is read, hence the test for eight names. If either title is absent or empty, the
        // whole line is left out.
        if (l->roster_count >= 8 && l->titles[1] && l->titles[1][0] && l->titles[7] &&
            l->titles[7][0]) {
            std::snprintf(line, sizeof line, "TRACK 02 TITLES: MARA=%.*s; PENTAI=%.*s",
                          field_length(l->titles[1], VESKAR_ROSTER_TITLE_FIELD), l->titles[1],
                          field_length(l->titles[7], VESKAR_ROSTER_TITLE_FIELD), l->titles[7]);
            at = vkr_startup_render_add_row(out, capacity, at, line);
        }
        for (int i = 0; i < n; ++i) {
            if ((rows[i].kind == VESKAR_ROW_CONTINUE || rows[i].kind == VESKAR_ROW_STAGE) &&
                row_text(rows[i], line, &style))
                at = vkr_startup_render_add_row(out, capacity, at, line);
        }
        return vkr_startup_render_add_row(
            out, capacity, at, offers_continue(l) ? kClosingStagesContinue : kClosingStages);
    }
    at = vkr_startup_render_add_row(out, capacity, at, "SOUL ROOM");
    at = vkr_startup_render_add_row(out, capacity, at,
                                    l->soul_room_text[0] ? l->soul_room_text : kSoulRoomDefault);
    for (int i = 0; i < n; ++i) {
        // The name column keeps its default of 22 here: these rows have no position on the screen,
        // so there is no right edge to stay within.
        if ((rows[i].kind == VESKAR_ROW_MIRROR || rows[i].kind == VESKAR_ROW_FORCEFIELD) &&
            row_text(rows[i], line, &style))
            at = vkr_startup_render_add_row(out, capacity, at, line);
    }
    return vkr_startup_render_add_row(out, capacity, at, kClosingSoulRoom);
}

// Takes the same arguments and the same packing as the plan's version, but writes to a caller's
// array of `capacity` rows. A refused resume state returns 0 with the array cleared.
int veskar_v1_startup_render_rows_build_from_session_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t resume_state, int32_t resume_vksv_slot, int32_t resume_srm_slot,
    int32_t resume_srm_present, const char *soul_room_text, const char *names, const char *titles,
    uint64_t count_mask, const int32_t *selection, int32_t selection_length,
    VeskarV1StartupTextRow *text_rows, int capacity) {
    if (!text_rows || capacity <= 0) return 0;
    std::memset(text_rows, 0, sizeof *text_rows * (size_t)capacity);
    uint64_t srm = 0;
    if (!continue_sources(resume_state, resume_vksv_slot, resume_srm_slot, resume_srm_present, &srm))
        return 0;
    return veskar_v1_startup_render_rows_build_from_facts(
        phase, stage, profile, world, soul_cursor, continue_selected, 0, -1, srm, soul_room_text,
        names, titles, count_mask, selection, selection_length, text_rows, capacity);
}

int veskar_v1_startup_render_rows_build_from_session(const VeskarV1StartupFacts *facts,
                                                     VeskarV1StartupTextRow *text_rows,
                                                     int capacity) {
    if (!text_rows || capacity <= 0) return 0;
    std::memset(text_rows, 0, sizeof *text_rows * (size_t)capacity);
    // Tested after the clearing, so null facts give an empty list and not the rows of an earlier
    // call.
    if (!facts) return 0;
    return veskar_v1_startup_render_rows_build_from_session_facts(
        facts->phase, facts->stage, facts->profile, facts->world, facts->soul_cursor,
        facts->continue_selected, facts->resume_state, facts->resume_vksv_slot,
        facts->resume_srm_slot, facts->resume_srm_present, facts->soul_room_text,
        facts->roster_names, facts->roster_titles, count_and_mask(facts), facts->selection,
        facts->selection_length, text_rows, capacity);
}

// The other plan entry points that take facts end here. Inside this function `count_and_mask` is
// the packed parameter, which hides the helper of the same name.
int veskar_v1_startup_render_plan_build_from_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, VeskarV1StartupRenderPlan *plan) {
    if (!plan) return 0;
    veskar_v1_startup_render_plan_reset(plan);
    VeskarV1StartupLayout layout;
    if (!veskar_v1_startup_layout_state_from_facts(
            phase, stage, profile, world, soul_cursor, continue_selected, vksv_available, vksv_slot,
            srm_available_and_slot, soul_room_text, names, titles, count_and_mask, selection,
            selection_length, &layout))
        return 0;
    // The array's size and the 16 passed to the layout builder have to change together.
    VeskarV1StartupRow rows[16];
    const int n = veskar_v1_startup_layout_build(&layout, rows, 16);
    // Texts are copied into the plan letter by letter and shapes by value, so the plan keeps
    // nothing that points into `layout` or `rows`, which end with this call.
    return veskar_v1_startup_render_plan_build(&layout, rows, n, plan);
}

int veskar_v1_startup_render_rows_build_from_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, VeskarV1StartupTextRow *text_rows,
    int capacity) {
    if (!text_rows || capacity <= 0) return 0;
    std::memset(text_rows, 0, sizeof *text_rows * (size_t)capacity);
    VeskarV1StartupLayout layout;
    if (!veskar_v1_startup_layout_state_from_facts(
            phase, stage, profile, world, soul_cursor, continue_selected, vksv_available, vksv_slot,
            srm_available_and_slot, soul_room_text, names, titles, count_and_mask, selection,
            selection_length, &layout))
        return 0;
    VeskarV1StartupRow rows[16];
    const int n = veskar_v1_startup_layout_build(&layout, rows, 16);
    // The result is the number of rows written, not the plan's 0 or 1. At least one row is written
    // once the layout has been accepted, so 0 means that the arguments or the facts were refused.
    return veskar_v1_startup_render_rows_build(&layout, rows, n, text_rows, capacity);
}
