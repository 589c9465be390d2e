/*
 * Runs an already started game for a set number of ticks, feeds it scripted keys, clicks, waits
 * and marks, and judges the state it ends in against what the options expect.
 * m11_phase_a_run_boot_probe is the driver: idle frames, the script, one last presented picture,
 * the receipt line, then the verdict. Script keys become menu tokens through title-specific rules
 * first and a shared map after them. Two pieces of shared state matter: s_ops, the replaceable
 * start-up checks used by the verdict, and s_mark, which is filled just while the driver applies
 * its script. The last picture has to be presented before the hall facts are published, because
 * they are read from that framebuffer.
 */
#include "host/boot_probe_m11.h"

#include <cstdio>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "host/automation_outputs_m11.h"
#include "host/debug_trace_m11.h"
#include "host/event_pump_m11.h"
#include "gameview/compositor/game_frame_present_m11.h"
#include "gameview/game_view_clocks_m11.h"
#include "gameview/input_maps_m11.h"
#include "launcher/model/launch_gate_m12.h"
#include "host/main_loop_m11.h"
#include "platform/platform_core.h"
#include "platform/platform_events.h"
#include "shared/video/render_m11.h"
#include "rqz/runtime/rqz_v1_keyboard_command.h"
#include "host/script_input_m11.h"
#include "gameview/tk1/tk1_hoc_boot_m11.h"
#include "tk1/startup/tk1_hoc_boot_receipts.h"

namespace {

// Keys that produce no character carry their scancode with a mask bit set. Being constexpr, the
// result can serve as an enum value and so as a case label.
constexpr int32_t key_of(int32_t scancode) { return scancode | PLAT_KEY_SCANCODE_MASK; }

// Printable keys need no entry here: the tables below compare them as character literals such as
// 's'.
enum : int32_t {
    KEY_F1 = key_of(58),
    KEY_F2 = key_of(59),
    KEY_F3 = key_of(60),
    KEY_F4 = key_of(61),
    KEY_F5 = key_of(62),
    KEY_F9 = key_of(66),
    KEY_F10 = key_of(67),
    KEY_INSERT = key_of(73),
    KEY_HOME = key_of(74),
    KEY_END = key_of(77),
    KEY_RIGHT = key_of(79),
    KEY_LEFT = key_of(80),
    KEY_DOWN = key_of(81),
    KEY_UP = key_of(82),
    KEY_KP_ENTER = key_of(88),
    KEY_KP_1 = key_of(89),
    KEY_KP_2 = key_of(90),
    KEY_KP_3 = key_of(91),
    KEY_KP_4 = key_of(92),
    KEY_KP_5 = key_of(93),
    KEY_KP_6 = key_of(94),
};

// Null equals nothing, not even another null, so a missing game id cannot match a table entry.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// Guards the frame loop, the script and the final picture against a missing or unstarted game.
bool running(const M11GameView *view) { return view && view->started; }

// --------------------------------------------------------- start-up ops

// The probe asks for no verified media: a direct launch is judged by the
// game it started.
int default_selected_receipt(const char *game_id, const char *source_id, int32_t active,
                             int32_t started_from_launcher, int32_t intro_bypassed,
                             const char *asset_md5, M11Tk1SelectedBootProbeReceipt *out) {
    (void)intro_bypassed;
    // The return value says whether a receipt was written, not whether it passed; the outcome is
    // in out->ready, and check_selected_source asks for both.
    if (!out) return 0;
    Tk1V1SelectedBootProbeReceipt r{};
    tk1_v1_startup_selected_boot_probe_receipt_pc34(game_id, source_id, started_from_launcher, active, 0, asset_md5,
                                                    &r);
    out->ready = r.pass;
    return 1;
}

// Title A's rule: the source kind of "tk1" itself; other games fall back to
// the kinds by game id.
int default_selected_source_kind(const char *game_id, int32_t source_kind, int32_t *applies,
                                 int32_t *matches, int32_t *expected_kind) {
    Tk1V1SelectedBootProbeSourceKindReceipt r{};
    tk1_v1_startup_selected_boot_probe_source_kind_receipt_pc34(game_id, source_kind, M11_GAME_KIND_TK1, &r);
    // Each output may be null. With applies at 0 the other two are 0 as well, which sends the
    // caller to the lookup by game id.
    if (applies) *applies = r.title_a;
    if (matches) *matches = r.title_a && r.kind_accepted ? 1 : 0;
    if (expected_kind) *expected_kind = r.title_a ? r.expected_kind : 0;
    return 1;
}

// As with the selected receipt, returning 1 means only that a diagnostic was written; out->ready
// tells whether the expectation was met. The summary comes untyped and is cast here, so callers
// must pass a Tk1V1HocBootProbeSummary or null.
int default_hoc_expectation(const void *summary, int32_t mode, M11Tk1HocExpectationDiagnostic *out) {
    if (!out) return 0;
    *out = M11Tk1HocExpectationDiagnostic{};
    // One static object is reused by every call, so its text is copied into out->reason before the
    // function returns, and two calls must not overlap.
    static Tk1V1HocBootExpectation e;
    const int pass = tk1_v1_startup_hoc_boot_probe_expectation_receipt_pc34(
        static_cast<const Tk1V1HocBootProbeSummary *>(summary), mode, &e);
    // Both the call's own return and the receipt's pass flag must agree before the expectation
    // counts as met.
    out->ready = pass == 1 && e.pass ? 1 : 0;
    std::snprintf(out->reason, sizeof out->reason, "%s", e.line);
    return 1;
}

// Without a summary the caller still gets a valid empty string, provided the buffer has room for
// its terminator.
int default_hoc_log_receipt(const void *summary, char *out, size_t size) {
    if (!summary) {
        if (out && size) out[0] = '\0';
        return 0;
    }
    return tk1_v1_startup_hoc_boot_probe_log_receipt_pc34(static_cast<const Tk1V1HocBootProbeSummary *>(summary),
                                                          out, size);
}

// The entries are positional and must keep the order of the members of M11BootProbeStartupOps. The
// setter also takes its replacements for null entries from here.
const M11BootProbeStartupOps k_default_ops = {
    default_selected_receipt,
    default_selected_source_kind,
    default_hoc_expectation,
    default_hoc_log_receipt,
};

// Holds no null entry at any time: it starts as the full default table and the setter fills gaps,
// so the checks call through it untested.
M11BootProbeStartupOps s_ops = k_default_ops;

// ------------------------------------------------------------- drawing

// Title A's hall summary is built from the frame the probe presented: its
// picture through the palette in force, as the window shows it, the
// probe's one capture.
void publish_hoc_host_facts(M11GameView *view, const uint8_t *fb) {
    // The kind test is a range, so it relies on title A's kinds standing next to each other in the
    // enum. Other games leave the hall summary untouched.
    if (!view || !fb || view->kind < M11_GAME_KIND_TK1 || view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE) return;
    constexpr int32_t w = M11_FRAMEBUFFER_WIDTH, h = M11_FRAMEBUFFER_HEIGHT;
    // Static because a whole RGBA frame is large for the stack; the width is widened to size_t
    // before multiplying.
    static uint8_t rgba[(size_t)w * h * 4];
    for (size_t i = 0; i < (size_t)w * h; ++i) {
        // A framebuffer byte is a palette index and expands to four bytes: pixel 2 lands in bytes
        // 8 to 11. Alpha is written after the colour call, so byte 11 is 255 whatever that call
        // leaves there.
        m11_render_palette_color(fb[i], rgba + i * 4);
        rgba[i * 4 + 3] = 255;
    }
    Tk1V1HocHostFacts facts{};
    facts.game_id = "tk1";
    // The frame is read back from what the window was just handed, by the
    // program's own run driver; a host window exists unless the video
    // driver is the dummy one.
    facts.mac_window = 1;
    facts.release_app = 1;
    facts.host_window = M11_Render_HasHostPresentationWindow() ? 1 : 0;
    tk1_v1_startup_hoc_capture_facts_set_presented_rgba_pc34(&facts.presented, rgba, w, h, 1);
    m11_tk1_hoc_boot_summary_update(view, &facts);
}

// The presented hall capture, when the summary can export it, goes to the
// launcher with the ownership receipt it was proven by.
void hand_hoc_capture_to_launcher(const M11GameView *view, M12StartupMenu *menu) {
    // If the menu, the summary or the ownership is missing, the launcher's receipt is not touched.
    const Tk1V1HocBootProbeSummary *summary = m11_tk1_hoc_boot_summary(view);
    const Tk1V1HocCaptureOwnership *ownership = m11_tk1_hoc_capture_ownership(view);
    if (!menu || !summary || !ownership) return;
    Tk1V1HocCaptureHostExport exported{};
    // Success of the call and the exportable flag are separate answers; a summary can be read and
    // still have nothing fit to hand over.
    if (!tk1_v1_startup_hoc_presented_capture_host_export_from_boot_summary_pc34(summary, &exported) ||
        !exported.exportable) {
        return;
    }
    M12Tk1HocCaptureReceipt receipt{};
    receipt.present = 1;
    tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34("tk1", exported.flags, exported.route, exported.width,
                                                              exported.height, exported.bytes, exported.frame_hash,
                                                              &receipt.publish);
    // A copy of the struct, so the receipt does not point back into the game view.
    receipt.ownership = *ownership;
    M12_StartupMenu_SetTK1HoCPresentedCaptureReceipt(menu, &receipt);
}

// Renders into the framebuffer without presenting it, which is all the frame loop needs. Without a
// framebuffer it does nothing.
void draw_frame(M11GameView *view) {
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (fb) M11_GameView_Draw(view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
}

// The probe's picture as the window shows it: the game with its rate box,
// the graphics popup over them, the leader's hand. Only the probe's last picture counts as a presented
// frame: a mark's, taken at whatever wall time the run reached it, would
// otherwise move the rate box and make the pictures depend on the
// machine's speed.
void present_probe_frame(M11GameView *view, M12StartupMenu *menu, bool last) {
    // A missing framebuffer skips the drawing, but the present call at the end is still made.
    uint8_t *fb = M11_Render_GetFramebuffer();
    if (fb) M11_GameView_Draw(view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
    // Recorded ahead of the rate box, so the box drawn next can take this frame into account.
    if (last) M11_GameView_RecordPresentedFrame(view, PLAT_GetTicks());
    if (fb) {
        M11_GameView_DrawFpsOverlay(view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
        M11_GameView_DrawGraphicsPopup(view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
        M11_GameView_DrawLeaderHandCursor(view, fb, M11_FRAMEBUFFER_WIDTH, M11_FRAMEBUFFER_HEIGHT);
    }
    m11_present_game_frame_and_publish_startup_capture(view, menu);
}

// What a mark reports with: set by the probe while it applies its script.
struct MarkContext {
    // Stays false when the script function is called on its own rather than by the driver;
    // report_mark then returns at once and marks have no effect.
    bool set = false;
    M12StartupMenu *menu = nullptr;
    const char *game_id = nullptr;
    int32_t frames = 0;
};
// The menu and game id are borrowed pointers. The driver resets the whole object after the script
// so that neither is kept beyond the run.
MarkContext s_mark;

// A mark of the script: the game as it stands, presented as the probe's
// last picture is, its receipt line under the mark's name, a screenshot
// and a play-log line; the script then goes on.
void report_mark(M11GameView *view, const char *name, size_t length, int32_t inputs, int32_t script_frames) {
    if (!s_mark.set) return;
    // The name is a slice of the script without a terminator, hence the explicit length. Longer
    // names are cut to 63 characters.
    char mark[64];
    std::snprintf(mark, sizeof mark, "%.*s", (int)length, name);
    present_probe_frame(view, s_mark.menu, false);
    static char line[M11_BOOT_PROBE_RECEIPT_SIZE];
    static const char k_ready[] = "GLIMMERAK BOOT PROBE READY: ";
    // Only a receipt that starts with the READY prefix is reported. The prefix is replaced, so
    // "GLIMMERAK BOOT PROBE READY: x" under the mark "hall" becomes "GLIMMERAK BOOT PROBE MARK
    // hall: x". The format adds no line end of its own; whatever ends the receipt ends this line
    // too.
    if (m11_format_boot_probe_receipt(line, sizeof line, view, s_mark.menu, s_mark.game_id, s_mark.frames, inputs,
                                      script_frames) > 0 &&
        std::strncmp(line, k_ready, sizeof k_ready - 1) == 0) {
        std::fprintf(stderr, "GLIMMERAK BOOT PROBE MARK %s: %s", mark, line + sizeof k_ready - 1);
    }
    std::fflush(stderr);
    m11_autotest_report_mark(view, mark);
}

// ------------------------------------------------------------ key tokens

// Title B's keyboard commands of its key map.
int32_t rqz_command_of(int32_t key) {
    // Returns 0 for a key without a command, and the caller then goes on to the shared map. Return
    // and keypad Enter are separate commands here, while the shared map treats them as one.
    switch (key) {
    case PLAT_KEY_RETURN: return RQZ_V1_KEYCMD_RETURN;
    case PLAT_KEY_ESCAPE: return RQZ_V1_KEYCMD_ESCAPE;
    case 's': return RQZ_V1_KEYCMD_S;
    case KEY_F1: return RQZ_V1_KEYCMD_F1;
    case KEY_F2: return RQZ_V1_KEYCMD_F2;
    case KEY_F3: return RQZ_V1_KEYCMD_F3;
    case KEY_F4: return RQZ_V1_KEYCMD_F4;
    case KEY_INSERT: return RQZ_V1_KEYCMD_INSERT;
    case KEY_HOME: return RQZ_V1_KEYCMD_HOME;
    case KEY_RIGHT: return RQZ_V1_KEYCMD_RIGHT;
    case KEY_LEFT: return RQZ_V1_KEYCMD_LEFT;
    case KEY_DOWN: return RQZ_V1_KEYCMD_DOWN;
    case KEY_UP: return RQZ_V1_KEYCMD_UP;
    case KEY_KP_ENTER: return RQZ_V1_KEYCMD_KP_ENTER;
    default: return 0;
    }
}

// The map shared by the titles; 0 means the key has no meaning. Several keys may share a token:
// 'a', Left and keypad 1 all give 5. Modifiers are not seen here, so a caller that cares about
// Ctrl or Shift must decide before calling.
uint32_t common_key_token(int32_t key) {
    // The digits take consecutive tokens from 19: '1' gives 19, '4' gives 22 and '6' gives 24.
    if (key >= '1' && key <= '6') return 19u + (uint32_t)(key - '1');
    switch (key) {
    case PLAT_KEY_TAB: return 12;
    case KEY_F10: return M12_MENU_INPUT_GRAPHICS_POPUP;
    case PLAT_KEY_RETURN: case KEY_KP_ENTER: return 9;
    case PLAT_KEY_ESCAPE: return 10;
    case PLAT_KEY_SPACE: return 11;
    case 'a': case KEY_LEFT: case KEY_KP_1: return 5;
    case 'c': return 25;
    case 'd': case KEY_RIGHT: case KEY_KP_3: return 6;
    case 'e': case KEY_END: case KEY_KP_6: return 8;
    case 'g': return 17;
    case 'i': return 29;
    case 'm': return 28;
    case 'p': return 18;
    case 'q': case KEY_HOME: case KEY_KP_4: return 7;
    case 'r': return 15;
    case 's': case KEY_DOWN: case KEY_KP_2: return 2;
    case 'u': return 27;
    case 'v': return 26;
    case 'w': case KEY_UP: case KEY_KP_5: return 1;
    case 'x': return 16;
    default: return 0;
    }
}

// A range test over the enum: a new pointer step must be placed between these two kinds, or the
// script loop will treat it as a word.
bool is_pointer_step(int32_t kind) {
    return kind >= M11_SCRIPT_STEP_LEFT_DOWN && kind <= M11_SCRIPT_STEP_MOVE;
}

// A pointer step: the frame is presented first so that the window point
// maps onto the picture the player would have seen.
constexpr char k_tk2_new_game[] = "click:tk2-new-game";

// Title C's new-game button: clicked where the start menu has it, or, while
// the start-up stands without a menu, asked for with the confirm key.
int tk2_new_game_step(M11GameView *view) {
    // For another title the result is 0, yet the script loop still counts the step and runs its
    // frames.
    if (view->kind != M11_GAME_KIND_TK2) return 0;
    int x = 0, y = 0, w = 0, h = 0;
    int result = 0;
    // From here on the token says what remains to be traced: it is cleared when the button was
    // clicked or when nothing was sent, so just the confirm key reaches the trace.
    uint32_t token = M12_MENU_INPUT_ACCEPT;
    if (M11_GameView_GetTk2StartupMenuNewGameHitRect(view, &x, &y, &w, &h)) {
        // Aims at the middle of the button: x 100 and width 50 give 125. Button 2 is the one
        // apply_pointer_step names left.
        const int pressed = M11_GameView_HandlePointerButton(view, x + w / 2, y + h / 2, 2);
        const int released = M11_GameView_HandlePointerButtonRelease(view, x + w / 2, y + h / 2, 2);
        // The release wins when it reports anything, otherwise the press does. A press of 1 with a
        // release of 0 gives 1; a release of 3 gives 3, which ends the script.
        result = released ? released : pressed;
        token = 0;
    } else if (view->tk2.menu_unavailable) {
        result = M11_GameView_HandleInput(view, token);
    } else {
        // Neither a button to hit nor a menu known to be unavailable: nothing is sent and the
        // result stays 0, so a script has to wait long enough before this step.
        token = 0;
    }
    if (token) m11_debug_game_action(view, token, result);
    return result;
}

int apply_pointer_step(M11GameView *view, const M11ScriptStep &step) {
    // No menu is passed here, unlike the probe's own pictures, since this present serves only the
    // mapping below.
    m11_present_game_frame(view, nullptr);
    int sx = 0, sy = 0;
    // A point that cannot be mapped sends no input and gives 0, and it is not traced. The script
    // still counts it as a step.
    if (!m11_map_window_pointer_to_game_source(view, step.x, step.y, &sx, &sy)) return 0;
    const char *name = "pointer-move";
    int result = 0;
    switch (step.kind) {
    case M11_SCRIPT_STEP_CLICK: {
        // Press and release fall on the same point with no tick between them. A script that needs
        // a held button or a drag uses the separate down, move and up steps, which let frames run
        // in between.
        const int pressed = M11_GameView_HandlePointerButton(view, sx, sy, 2);
        const int released = M11_GameView_HandlePointerButtonRelease(view, sx, sy, 2);
        name = "pointer-left";
        result = released ? released : pressed;
        break;
    }
    case M11_SCRIPT_STEP_LEFT_DOWN:
        name = "pointer-left";
        result = M11_GameView_HandlePointerButton(view, sx, sy, 2);
        break;
    case M11_SCRIPT_STEP_RIGHT_DOWN:
        name = "pointer-right";
        result = M11_GameView_HandlePointerButton(view, sx, sy, 1);
        break;
    case M11_SCRIPT_STEP_LEFT_UP:
        name = "pointer-left-up";
        result = M11_GameView_HandlePointerButtonRelease(view, sx, sy, 2);
        break;
    case M11_SCRIPT_STEP_RIGHT_UP:
        name = "pointer-right-up";
        result = M11_GameView_HandlePointerButtonRelease(view, sx, sy, 1);
        break;
    default: result = M11_GameView_HandlePointerMove(view, sx, sy); break;
    }
    // A scripted click is traced under --debug as the player's own would be.
    if (step.kind != M11_SCRIPT_STEP_MOVE) m11_debug_game_pointer(view, name, sx, sy, result);
    return result;
}

// ------------------------------------------------------------- verdict

struct Verdict {
    // Collects the outcome of all checks. A failure sticks, since nothing sets the result back to
    // pass, so the checks can go on and print every mismatch of a run at once.
    FILE *err;
    int result = M11_BOOT_PROBE_PASS;
    void fail() { result = M11_BOOT_PROBE_FAIL; }
};

// An empty option text counts as not given.
bool has_text(const char *text) { return text && *text; }

// Judges in two stages: first whether the selected source is ready, then whether its kind is the
// expected one. Either failing gives the same single message.
void check_selected_source(Verdict &v, const char *game_id, const M11GameView *view,
                           const M11BootProbeReceipt &r) {
    bool ready = false;
    // A game running from an IIGS source is judged against its own view data; the replaceable
    // receipt check is not asked.
    if (view && view->tk1_iigs.source) {
        ready = m11_boot_probe_iigs_source_ready(view, &r, game_id) != 0;
    } else {
        M11Tk1SelectedBootProbeReceipt sel{};
        ready = s_ops.selected_receipt(game_id, r.source_id, r.active, r.started_from_launcher,
                                       r.intro_bypassed, r.asset_md5, &sel) &&
                sel.ready;
    }
    bool pass = false;
    int32_t expected = 0;
    // The kind is looked at only for a ready source. Otherwise the message prints kind=0 as
    // expected, which then means that no kind was worked out.
    if (ready) {
        int32_t applies = 0, matches = 0, rule_kind = 0;
        const int judged =
            s_ops.selected_source_kind(game_id, r.source_kind, &applies, &matches, &rule_kind);
        // Where the title's own rule applies its answer is final. Elsewhere the table by game id
        // decides: for "zorva" the receipt must carry M11_GAME_KIND_ZORVA, and an id not in the
        // table fails.
        if (applies) {
            expected = rule_kind;
            pass = judged && matches;
        } else if (judged) {
            int32_t by_id = 0;
            const int known = m11_boot_probe_expected_source_kind(game_id, &by_id);
            expected = known ? by_id : 0;
            pass = known && r.source_kind == by_id;
        }
    }
    if (pass) return;
    std::fprintf(v.err,
                 "glimmerak: boot-probe expected selected-entry source '%s' kind=%d but got "
                 "active=%d sourceId='%s' kind=%d startedFromLauncher=%d introBypassed=%d\n",
                 game_id ? game_id : "", expected, r.active, r.source_id, r.source_kind,
                 r.started_from_launcher, r.intro_bypassed);
    v.fail();
}

// The format must hold exactly one %s, for the reason. An expectation fails both when the check
// gives no diagnostic and when the diagnostic is not ready.
void check_hoc(Verdict &v, const M11BootProbeReceipt &r, int32_t mode, const char *format) {
    // Zeroed so that the reason reads as an empty string if the check writes nothing, which
    // selects the fallback text below.
    M11Tk1HocExpectationDiagnostic diag{};
    if (s_ops.hoc_expectation(r.tk1_hoc_boot_summary, mode, &diag) && diag.ready) return;
    std::fprintf(v.err, format, diag.reason[0] ? diag.reason : "missing TK1 expectation diagnostic");
    v.fail();
}

// Compares the receipt with each expectation that was given. There is no early return, so the
// messages come out in the order of the code, one for each check that fails.
void check_expectations(Verdict &v, const M11PhaseAOptions &o, const M11BootProbeReceipt &r) {
    FILE *err = v.err;
    // The runtime state is tested only once the phase name matches, so a wrong name prints one
    // message, not two. A matching "tk1-runtime" still fails if the level is not loaded or the
    // start-up is still active.
    if (has_text(o.boot_probe_expect_phase)) {
        if (std::strcmp(r.phase, o.boot_probe_expect_phase) != 0) {
            std::fprintf(err, "glimmerak: boot-probe expected phase '%s' but got '%s'\n",
                         o.boot_probe_expect_phase, r.phase);
            v.fail();
        } else if (m11_boot_probe_expected_phase_is_runtime(o.boot_probe_expect_phase) &&
                   !(r.active && !r.startup_active && r.level_loaded)) {
            std::fprintf(err,
                         "glimmerak: boot-probe expected runtime-ready phase '%s' but receipt has "
                         "active=%d startupActive=%d levelLoaded=%d\n",
                         o.boot_probe_expect_phase, r.active, r.startup_active, r.level_loaded);
            v.fail();
        }
    }
    // Asks for the handoff whatever the phase is called, and unlike the phase check above it does
    // not look at active.
    if (o.boot_probe_expect_runtime && !(!r.startup_active && r.level_loaded)) {
        std::fprintf(err,
                     "glimmerak: boot-probe expected runtime handoff but got phase='%s' "
                     "startupActive=%d levelLoaded=%d\n",
                     r.phase, r.startup_active, r.level_loaded);
        v.fail();
    }
    // A separate flag marks this option as given, so any number, negative ones included, can be
    // expected. The three values are judged and reported together.
    if (o.boot_probe_expect_party_given &&
        (r.party_x != o.boot_probe_expect_party_x || r.party_y != o.boot_probe_expect_party_y ||
         r.party_direction != o.boot_probe_expect_party_direction)) {
        std::fprintf(err, "glimmerak: boot-probe expected party %d,%d,%d but got %d,%d,%d\n",
                     o.boot_probe_expect_party_x, o.boot_probe_expect_party_y,
                     o.boot_probe_expect_party_direction, r.party_x, r.party_y, r.party_direction);
        v.fail();
    }
    if (o.boot_probe_expect_champions_given &&
        r.champion_count != o.boot_probe_expect_champion_count) {
        std::fprintf(err, "glimmerak: boot-probe expected champions %d but got %d\n",
                     o.boot_probe_expect_champion_count, r.champion_count);
        v.fail();
    }
    // A negative value means not asked; 0 is a real expectation, that no level is loaded.
    if (o.boot_probe_expect_level_loaded >= 0 &&
        r.level_loaded != o.boot_probe_expect_level_loaded) {
        std::fprintf(err, "glimmerak: boot-probe expected levelLoaded=%d but got %d\n",
                     o.boot_probe_expect_level_loaded, r.level_loaded);
        v.fail();
    }
    // Compared character by character, so the digest must be given in the same letter case as the
    // receipt has it.
    if (has_text(o.boot_probe_expect_asset_md5) &&
        std::strcmp(r.asset_md5, o.boot_probe_expect_asset_md5) != 0) {
        std::fprintf(err, "glimmerak: boot-probe expected asset md5 '%s' but got '%s'\n",
                     o.boot_probe_expect_asset_md5, r.asset_md5);
        v.fail();
    }
    if (o.boot_probe_expect_map_given && r.map_index != o.boot_probe_expect_map_index) {
        std::fprintf(err, "glimmerak: boot-probe expected map %d but got %d\n",
                     o.boot_probe_expect_map_index, r.map_index);
        v.fail();
    }
    // The numeric checks, in their order: a minimum, a maximum or an equal
    // value each, applying when the option is 0 or more.
    enum Cmp { k_min, k_max, k_eq };
    // The line is a format that takes two integers, the expected value first and the actual one
    // second.
    struct NumericCheck {
        int32_t expected;
        int32_t actual;
        Cmp cmp;
        const char *line;
    };
    auto run_checks = [&](const NumericCheck *checks, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const NumericCheck &c = checks[i];
            if (c.expected < 0) continue;
            // With 30 expected and 28 found, a minimum fails, a maximum passes and an equal check
            // fails.
            const bool ok = c.cmp == k_min   ? c.actual >= c.expected
                            : c.cmp == k_max ? c.actual <= c.expected
                                             : c.actual == c.expected;
            if (ok) continue;
            std::fprintf(err, c.line, c.expected, c.actual);
            v.fail();
        }
    };
    const NumericCheck checks[] = {
        {o.boot_probe_expect_runtime_tick_min, r.runtime_tick, k_min,
         "glimmerak: boot-probe expected runtime tick >= %d but got %d\n"},
        {o.boot_probe_expect_runtime_tick_max, r.runtime_tick, k_max,
         "glimmerak: boot-probe expected runtime tick <= %d but got %d\n"},
        {o.boot_probe_expect_startup_active, r.startup_active, k_eq,
         "glimmerak: boot-probe expected startupActive=%d but got %d\n"},
        {o.boot_probe_expect_startup_frame_min, r.startup_frame, k_min,
         "glimmerak: boot-probe expected startup frame >= %d but got %d\n"},
        {o.boot_probe_expect_startup_frame_max, r.startup_frame, k_max,
         "glimmerak: boot-probe expected startup frame <= %d but got %d\n"},
    };
    run_checks(checks, sizeof checks / sizeof checks[0]);
    if (has_text(o.boot_probe_expect_startup_animation) &&
        std::strcmp(r.startup_animation, o.boot_probe_expect_startup_animation) != 0) {
        std::fprintf(err, "glimmerak: boot-probe expected startup animation '%s' but got '%s'\n",
                     o.boot_probe_expect_startup_animation, r.startup_animation);
        v.fail();
    }
    // Kept apart from the first table because the animation name is checked between the two, and
    // the order of the messages follows the order of the checks.
    const NumericCheck title_checks[] = {
        {o.boot_probe_expect_startup_animation_active, r.startup_animation_active, k_eq,
         "glimmerak: boot-probe expected startupAnimationActive=%d but got %d\n"},
        {o.boot_probe_expect_title_frame_min, r.title_frame, k_min,
         "glimmerak: boot-probe expected title frame >= %d but got %d\n"},
        {o.boot_probe_expect_title_frame_max, r.title_frame, k_max,
         "glimmerak: boot-probe expected title frame <= %d but got %d\n"},
        {o.boot_probe_expect_title_frame_boundary, r.title_frame_max, k_eq,
         "glimmerak: boot-probe expected title frame boundary %d but got %d\n"},
        {o.boot_probe_expect_title_ready, r.title_ready, k_eq,
         "glimmerak: boot-probe expected titleReady=%d but got %d\n"},
    };
    run_checks(title_checks, sizeof title_checks / sizeof title_checks[0]);
    // Both hall expectations read the same summary from the receipt and differ in the mode they
    // pass, so a run may ask for either or both.
    if (o.boot_probe_expect_tk1_hoc_full_graphics) {
        check_hoc(v, r, M11_BOOT_PROBE_HOC_MODE_FULL_GRAPHICS,
                  "glimmerak: boot-probe expected TK1 HoC complete support but got %s\n");
    }
    if (o.boot_probe_expect_tk1_hoc_release_app_capture) {
        check_hoc(v, r, M11_BOOT_PROBE_HOC_MODE_RELEASE_CAPTURE,
                  "glimmerak: boot-probe expected TK1 HoC release-app host capture but got %s\n");
    }
}

}  // namespace

// The built-in table, unaffected by any replacement.
const M11BootProbeStartupOps *m11_boot_probe_default_startup_ops(void) { return &k_default_ops; }

// Points at the live table, so a caller that keeps the pointer sees later replacements too. Use
// the setter's return value for a copy that stays as it was.
const M11BootProbeStartupOps *m11_boot_probe_startup_ops(void) { return &s_ops; }

// Replaces the start-up checks and hands back the former table by value, so a caller can restore
// it by passing it in again. Null brings back all the defaults.
M11BootProbeStartupOps m11_boot_probe_set_startup_ops(const M11BootProbeStartupOps *ops) {
    const M11BootProbeStartupOps previous = s_ops;
    s_ops = ops ? *ops : k_default_ops;
    // A partly filled table is allowed: each null entry takes its default, which keeps the verdict
    // free of null tests.
    if (!s_ops.selected_receipt) s_ops.selected_receipt = k_default_ops.selected_receipt;
    if (!s_ops.selected_source_kind) s_ops.selected_source_kind = k_default_ops.selected_source_kind;
    if (!s_ops.hoc_expectation) s_ops.hoc_expectation = k_default_ops.hoc_expectation;
    if (!s_ops.hoc_log_receipt) s_ops.hoc_log_receipt = k_default_ops.hoc_log_receipt;
    return previous;
}

int m11_boot_probe_expected_source_kind(const char *game_id, int32_t *kind_out) {
    static const struct {
        const char *id;
        int32_t kind;
    } k_kinds[] = {
        {"tk1", M11_GAME_KIND_TK1}, {"zorva", M11_GAME_KIND_ZORVA}, {"veskar", M11_GAME_KIND_VESKAR},
        {"rqz", M11_GAME_KIND_RQZ}, {"tk2", M11_GAME_KIND_TK2},
    };
    // Cleared first, so an unknown or null id leaves 0 behind along with the return of 0.
    if (kind_out) *kind_out = 0;
    for (const auto &k : k_kinds) {
        if (same(game_id, k.id)) {
            if (kind_out) *kind_out = k.kind;
            return 1;
        }
    }
    return 0;
}

int m11_boot_probe_expected_phase_is_runtime(const char *phase) {
    if (!phase) return 0;
    if (std::strcmp(phase, "runtime") == 0) return 1;
    const size_t n = std::strlen(phase);
    // Needs at least one character before the suffix: "x-runtime" has 9 and counts, "-runtime"
    // alone has 8 and does not. A name like "preruntime" fails for want of the hyphen.
    return n >= 9 && std::strcmp(phase + n - 8, "-runtime") == 0 ? 1 : 0;
}

// Ties the receipt to the IIGS source the view is running from. The view must have its resources
// loaded in one of two accepted graphics variants, and the receipt must agree on id, digest and
// disk path.
int m11_boot_probe_iigs_source_ready(const M11GameView *view, const M11BootProbeReceipt *receipt,
                                     const char *game_id) {
    if (!view || !receipt || !same(game_id, "tk1")) return 0;
    const M11GameViewTk1Iigs &iigs = view->tk1_iigs;
    if (!iigs.source || !iigs.resources_loaded ||
        (iigs.graphics_variant != 20 && iigs.graphics_variant != 21)) {
        return 0;
    }
    // The digest is held against the catalogue and the disk path against the view, so a receipt
    // describing another disk or other graphics is refused.
    return receipt->active && receipt->level_loaded && receipt->source_kind == 0 &&
                   std::strcmp(receipt->source_id, "tk1") == 0 &&
                   std::strcmp(receipt->asset_md5, M12_Catalogue_Digests()->tk1_iigs_graphics_md5) == 0 &&
                   std::strcmp(receipt->disk_path, iigs.disk_path) == 0
               ? 1
               : 0;
}

// Turns a scripted key into the token the game would get from the keyboard. The title's own rules
// come first; a key they leave open goes on to the shared map, as does any key when there is no
// view.
uint32_t m11_boot_probe_key_token(const M11GameView *view, int32_t keycode, int ctrl, int shift) {
    if (view && std::strcmp(view->game_id, "rqz") == 0) {
        // Asked before the command table, so a key that counts as the way back never reaches its
        // command, even if it has one.
        if (m11_rqz_way_back_key(keycode, shift)) return M12_MENU_INPUT_BACK;
        const int32_t command = rqz_command_of(keycode);
        uint32_t token = 0;
        // A key without a command, or a command that yields no token, falls through to the shared
        // map: 'a' has no command here and ends up as 5.
        if (command && RQZ_V1_KeyboardCommandToMenuInputPc34Compat(command, ctrl ? 1 : 0, &token) && token) {
            return token;
        }
    } else if (view && view->kind == M11_GAME_KIND_VESKAR) {
        const bool dungeon = view->veskar.startup_state == M11_VESKAR_STATE_DUNGEON;
        // As the event pump has it: in the dungeon a key title D gives no
        // meaning does nothing, and Escape alone asks the way back.
        if (dungeon && keycode == PLAT_KEY_ESCAPE) return M12_MENU_INPUT_BACK;
        // Stands after the Escape test, so Ctrl with Escape still asks the way back while other
        // Ctrl chords in the dungeon do nothing.
        if (dungeon && ctrl) return 0;
        const uint32_t token = dungeon ? M11_VeskarGameplayInputFromKeycode(keycode)
                                       : M11_VeskarNavigationInputFromKeycode(keycode);
        // In the dungeon even a 0 is returned, which keeps the shared map out. Outside it a 0
        // falls through to that map.
        if (token || dungeon) return token;
    } else if (view && view->kind == M11_GAME_KIND_TK2 && ctrl && keycode >= 'a' && keycode <= 'z' &&
               view->tk2.edition != M11_TK2_EDITION_MACINTOSH) {
        // As the event pump has it: title C gives a letter with Ctrl no
        // meaning, so such a chord is no step or turn.
        return 0;
    } else if (view && view->kind == M11_GAME_KIND_TK2 && view->tk2.edition == M11_TK2_EDITION_MACINTOSH) {
        // As the event pump has it: the Macintosh edition's own table first,
        // which leaves the keys every edition shares to the shared map.
        PLAT_Event e{};
        // A key-down event is made up so that the edition's table can be asked in the form it
        // takes. Only type, key and modifiers are set; the other fields stay zero.
        e.type = PLAT_EVENT_KEY_DOWN;
        e.key = keycode;
        e.mod = (ctrl ? (uint32_t)PLAT_KMOD_CTRL : 0u) | (shift ? (uint32_t)PLAT_KMOD_SHIFT : 0u);
        M11MenuInput token = 0;
        if (m11_tk2_mac_sdl_key_to_menu_input(view, &e, &token) && token) return token;
    }
    // Ctrl and Shift are dropped at this point. For title C outside the Macintosh edition, Ctrl
    // with a letter was stopped above, but Ctrl with Left arrives here and gives 5.
    return common_key_token(keycode);
}

// Runs count ticks and leaves an up-to-date picture in the framebuffer without presenting it. A
// count below 1, or a game that is not running, does nothing and draws nothing.
void m11_phase_a_advance_boot_probe_frames(M11GameView *view, int32_t count) {
    if (!running(view) || count < 1) return;
    const bool tk2_probe = view->kind == M11_GAME_KIND_TK2 && view->tk2.boot_probe_mode;
    // A probe has no wall clock: each of its frames is one game tick, and
    // what counts on time instead of ticks (the PC edition's 70 Hz endgame
    // clock) gets that tick's interval, or the end screen would never move
    // on from its first picture in a scripted run.
    const uint32_t interval = M11_GameView_IdleTickIntervalMs(view, m11_qol_speed_percent());
    for (int32_t i = 0; i < count; ++i) {
        int changed = M11_GameView_AdvanceIdleTick(view);
        m11_debug_world_check(view);
        // The endgame clock can only add a change: its 1 marks the frame as changed, and any other
        // answer leaves the tick's own result standing.
        if (M11_GameView_AdvanceTk1Pc34EndgameClockMs(view, interval) == 1) changed = 1;
        m11_autotest_note_play(view);
        // The last frame is drawn whether or not it changed. With five ticks and a change on the
        // second, outside title C, frames 1 and 4 are drawn, counting from 0.
        const bool last = i == count - 1;
        // Read after the tick, so a movie that starts or ends on this tick is judged by its new
        // state. While it runs, title C draws each frame.
        const bool movie = view->tk2.mac_movie_active != 0;
        bool draw = last;
        if (!tk2_probe) {
            draw = draw || changed == 1;
        } else {
            // Title C draws a changed frame only outside its input-blocking
            // stage and its start menu; the menu shows on the last frame.
            draw = draw || movie ||
                   (changed == 1 && !view->tk2.input_blocking_stage && !view->tk2.start_menu);
        }
        if (draw) draw_frame(view);
    }
}

// Returns the number of inputs applied and reports the ticks asked for through total_frames_out. A
// wait adds ticks but is no input, and a mark adds neither. With 4 frames a step, the script key,
// wait 10, key gives 2 inputs and 4 + 10 + 4 = 18 frames, unless a result ends it early.
int32_t m11_phase_a_apply_boot_probe_script(M11GameView *view, const char *script,
                                            int32_t frames_per_step, int32_t *total_frames_out) {
    // Set before the guards, so a caller reads 0 when there is no script or no running game.
    if (total_frames_out) *total_frames_out = 0;
    if (!running(view) || !script || !*script) return 0;
    // A negative value becomes 0: the steps are then applied back to back, and only waits let time
    // pass.
    const int32_t per_step = frames_per_step > 0 ? frames_per_step : 0;
    int32_t applied = 0;
    int32_t total = 0;
    const char *cursor = script;
    M11ScriptStep step;
    const char *mark = nullptr;
    size_t mark_length = 0;
    while (m11_script_next_step(&cursor, &step)) {
        int result = 0;
        if (step.kind == M11_SCRIPT_STEP_WAIT) {
            m11_phase_a_advance_boot_probe_frames(view, step.frames);
            total += step.frames;
            continue;
        }
        if (step.kind == M11_SCRIPT_STEP_KEY) {
            // F5 and F9 are caught before the key mapping, since the shared map has no entry for
            // either. Modifiers held with them are ignored.
            if (step.keycode == KEY_F5) {
                // Traced like any other key, so a probe shows what its save said.
                result = M11_GameView_QuickSave(view);
                m11_debug_game_action(view, M12_MENU_INPUT_SAVE_MENU, result);
            } else if (step.keycode == KEY_F9) {
                // The event pump's quick load, as F5 is its quick save: a
                // probe that saves can also be checked reloading.
                result = M11_GameView_QuickLoad(view);
            } else {
                // A key without meaning is still passed on as token 0 and counted as an input,
                // while a word without a token further down is skipped uncounted.
                const uint32_t token = m11_boot_probe_key_token(view, step.keycode, step.ctrl, step.shift);
                result = M11_GameView_HandleInput(view, token);
                m11_debug_game_action(view, token, result);
            }
        } else if (is_pointer_step(step.kind)) {
            result = apply_pointer_step(view, step);
        } else if (m11_script_mark_name(step.text, step.length, &mark, &mark_length)) {
            // Reports the inputs and frames so far and moves on without running a tick, so adding
            // a mark does not shift the timing of later steps.
            report_mark(view, mark, mark_length, applied, total);
            continue;
        } else if (step.length == sizeof k_tk2_new_game - 1 &&
                   std::memcmp(step.text, k_tk2_new_game, step.length) == 0) {
            // The length is compared first because the step's text is a slice of the script. This
            // word is caught before the general word map gets to see it.
            result = tk2_new_game_step(view);
        } else {
            const uint32_t token = m11_map_script_token(step.text, step.length);
            if (token == 0) continue;  // event words and unknown words
            result = M11_GameView_HandleInput(view, token);
            // Scripted input is traced under --debug as the keyboard's is.
            m11_debug_game_action(view, token, result);
        }
        m11_autotest_note_play(view);
        ++applied;
        // A result of 2 or 3 ends the script at once: the step itself is counted, but its frames
        // are not run and the remaining steps are not read.
        if (result == 2 || result == 3) break;
        // Drawn here because the call below draws nothing when per_step is 0, and the change would
        // otherwise not show.
        if (result == 1) draw_frame(view);
        m11_phase_a_advance_boot_probe_frames(view, per_step);
        total += per_step;
    }
    if (total_frames_out) *total_frames_out = total;
    return applied;
}

// Judges the game as it stands, without advancing or drawing it. Messages go to err, or to stderr
// when that is null, and null options stand for the defaults.
int m11_phase_a_boot_probe_verdict(const M11PhaseAOptions *options, const M11GameView *view,
                                   FILE *err) {
    Verdict v;
    v.err = err ? err : stderr;
    M11PhaseAOptions defaults;
    if (!options) options = M11_PhaseA_SetDefaultOptions(&defaults);
    const char *game_id = options->game_id ? options->game_id : "";
    M11BootProbeReceipt receipt{};
    // Without a receipt there is nothing to compare, so this is the one failure that ends the
    // verdict before the other checks.
    if (!M11_GameView_GetBootProbeReceipt(view, &receipt)) {
        std::fprintf(v.err, "glimmerak: boot-probe could not read runtime receipt for --game %s\n",
                     game_id);
        return M11_BOOT_PROBE_FAIL;
    }
    check_selected_source(v, game_id, view, receipt);
    check_expectations(v, *options, receipt);
    return v.result;
}

// The whole probe in its required order. The returned verdict depends on the state after the
// script, so expectations must allow for the ticks the script adds.
int m11_phase_a_run_boot_probe(const M11PhaseAOptions *options, M11GameView *view,
                               M12StartupMenu *menu) {
    M11PhaseAOptions defaults;
    if (!options) options = M11_PhaseA_SetDefaultOptions(&defaults);
    // One number serves twice: the ticks before the script and the ticks after each input. With 30
    // frames and two keys the game runs 30 + 60 = 90 ticks.
    const int32_t frames = options->boot_probe_frames > 0 ? options->boot_probe_frames : 0;
    // Comes before the first tick because the frame loop reads title C's probe flag once on entry,
    // and that flag decides which frames are drawn.
    M11_GameView_SetBootProbeMode(view, 1);
    m11_phase_a_advance_boot_probe_frames(view, frames);
    int32_t script_frames = 0;
    // Filled just before the script and cleared right after it, so marks report with this run's
    // menu, game id and frame count.
    s_mark.set = true;
    s_mark.menu = menu;
    s_mark.game_id = options->game_id;
    s_mark.frames = frames;
    const int32_t inputs =
        m11_phase_a_apply_boot_probe_script(view, options->script, frames, &script_frames);
    s_mark = MarkContext{};
    // A game that is not running gets no picture and no hall facts, but the receipt line and the
    // verdict below still follow.
    if (running(view)) {
        present_probe_frame(view, menu, true);
        uint8_t *fb = M11_Render_GetFramebuffer();
        // Uses the framebuffer as present_probe_frame has just left it, overlays included. The
        // summary has to be updated before the next call, which exports the capture from it.
        publish_hoc_host_facts(view, fb);
        hand_hoc_capture_to_launcher(view, menu);
    }
    // Printed before the verdict, so the state is on record ahead of any mismatch messages.
    m11_phase_a_print_boot_probe_receipt(view, menu, options->game_id, frames, inputs,
                                         script_frames);
    return m11_phase_a_boot_probe_verdict(options, view, nullptr);
}
