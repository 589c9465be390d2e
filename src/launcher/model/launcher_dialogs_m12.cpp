/*
 * Lets the player choose the music folder, data folder, Unicode font or artpack, through a native
 * dialog or by typing a path. Each choice is a reference-counted job shared by the menu and
 * whoever supplies the answer. The answer is stored in the job and marked done;
 * m12_update_dialog_jobs, which has to be called repeatedly, later picks it up and changes the
 * menu. The dialog_open mark and the per-kind job pointers allow one request at a time. The export
 * action at the end is separate and writes either a TK1 save or a save manifest.
 */
#include "launcher/model/launcher_dialogs_m12.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "launcher/model/artpack_admission_m12.h"
#include "shared/settings/config_json_m12.h"
#include "shared/settings/config_m12.h"
#include "launcher/model/data_dir_scan_m12.h"
#include "shared/core/fsp_paths.h"
#include "launcher/model/launcher_messages_m12.h"
#include "launcher/model/launcher_settings_m12.h"
#include "platform/platform_core.h"
#include "platform/platform_dialog.h"
#include "launcher/model/pc34_export_m12.h"
#include "launcher/model/quick_resume_m12.h"
#include "launcher/model/startup_menu_locale_m12.h"
#include "launcher/model/startup_menu_m12.h"

namespace {

const char k_escape_line[] = "ESC RETURNS TO MENU";
const char k_no_program_line[] = "NO FILE DIALOG PROGRAM: TYPE THE PATH, ENTER ACCEPTS";

const char *tr(const M12StartupMenu *menu, const char *text) { return M12_StartupMenu_Translate(menu, text); }

// Returns the address of the menu's job pointer, so callers can both read and clear it. An unknown
// kind gives null, and new_job and begin_browse use the result unchecked, so they must be given
// one of the four kinds.
M12DialogJob **job_slot(M12StartupMenu *menu, int32_t kind) {
    switch (kind) {
    case M12_DIALOG_MUSIC: return &menu->music_dialog_job;
    case M12_DIALOG_DATA_DIR: return &menu->data_dir_dialog_job;
    case M12_DIALOG_FONT: return &menu->unicode_font_dialog_job;
    case M12_DIALOG_ARTPACK: return &menu->artpack_dialog_job;
    default: return nullptr;
    }
}

const char *unchanged_title(int32_t kind) {
    switch (kind) {
    case M12_DIALOG_MUSIC: return "CUSTOM MUSIC FOLDER UNCHANGED";
    case M12_DIALOG_FONT: return "UNICODE FONT UNCHANGED";
    case M12_DIALOG_ARTPACK: return "V2.2 ARTPACK UNCHANGED";
    default: return "DATA DIRECTORY UNCHANGED";
    }
}

// The first two lines of the kind's message (the data folder's third line
// is its data-folder line, the others' "ESC RETURNS TO MENU").
void kind_lines(M12StartupMenu *menu, int32_t kind, const char **title, const char **body) {
    // The data folder is the default case here and in the other kind switches, so a new kind
    // without its own case would get the data folder's texts.
    switch (kind) {
    case M12_DIALOG_MUSIC:
        *title = tr(menu, "CUSTOM MUSIC");
        *body = menu->custom_music_path[0] && FSP_DirExists(menu->custom_music_path) ? menu->custom_music_path
                                                                                     : tr(menu, "NOT SET");
        break;
    case M12_DIALOG_FONT:
        *title = tr(menu, "CHOOSE UNICODE FONT");
        *body = tr(menu, "SELECT A BROAD TTF OR OTF FONT");
        break;
    case M12_DIALOG_ARTPACK:
        *title = tr(menu, "CHOOSE V2.2 ARTPACK");
        *body = tr(menu, "SELECT A .GKART FILE");
        break;
    default:
        *title = tr(menu, "CHOOSE GAME DATA FOLDER");
        *body = tr(menu, "THE LAUNCHER WILL RESCAN AFTER SELECTION");
        break;
    }
}

void show_kind_message(M12StartupMenu *menu, int32_t kind, const char *detail) {
    const char *title = nullptr;
    const char *body = nullptr;
    kind_lines(menu, kind, &title, &body);
    char line[160];
    // A null detail asks for the kind's usual third line. begin_browse passes its own text when
    // the player has to type the path.
    if (!detail) {
        if (kind == M12_DIALOG_DATA_DIR) {
            m12_format_data_dir_line(menu, line, sizeof line);
            detail = line;
        } else {
            detail = tr(menu, k_escape_line);
        }
    }
    m12_set_buffered_message(menu, title, body, detail);
}

// Checks the requested driver as well as the running one, since either may be null. SDL's dummy
// driver shows no windows, so a native dialog would be of no use.
bool dummy_video_driver() {
    const char *env = PLAT_getenv("SDL_VIDEODRIVER");
    const char *current = PLAT_GetCurrentVideoDriver();
    return (env && std::strcmp(env, "dummy") == 0) || (current && std::strcmp(current, "dummy") == 0);
}

// Where the dialog opens: the kind's current choice when there is one.
// Streamer mode hides the data folder, so its dialog opens nowhere in
// particular rather than show it.
const char *default_location(const M12StartupMenu *menu, int32_t kind) {
    switch (kind) {
    case M12_DIALOG_MUSIC:
        // A stored music folder may have been removed since it was chosen, so it is offered only
        // while it exists. The font and artpack paths are tested only for being non-empty.
        return menu->custom_music_path[0] && FSP_DirExists(menu->custom_music_path) ? menu->custom_music_path
                                                                                   : nullptr;
    case M12_DIALOG_FONT: return menu->unicode_font_path[0] ? menu->unicode_font_path : nullptr;
    case M12_DIALOG_ARTPACK: return menu->artpack_path[0] ? menu->artpack_path : nullptr;
    default: {
        if (menu->streamer_mode) return nullptr;
        const char *visible = M12_StartupMenu_GetVisibleDataDir(menu);
        return visible && *visible ? visible : nullptr;
    }
    }
}

M12DialogJob *new_job(M12StartupMenu *menu, int32_t kind) {
    // The nothrow form returns null instead of throwing, which lets begin_browse show a message
    // when memory runs out.
    M12DialogJob *job = new (std::nothrow) M12DialogJob{};
    if (!job) return nullptr;
    job->kind = kind;
    // One reference belongs to the menu's slot and one to the callback that answers. Either side
    // may finish first, and the job is freed by the second release.
    PLAT_SetAtomicInt(&job->references, 2);
    PLAT_SetAtomicInt(&job->done, 0);
    *job_slot(menu, kind) = job;
    // Blocks every further request until m12_update_dialog_jobs or m12_release_dialog_jobs clears
    // it.
    menu->dialog_open = 1;
    return job;
}

void show_path_edit_body(M12StartupMenu *menu) {
    const char *title = nullptr;
    const char *body = nullptr;
    kind_lines(menu, menu->path_edit_kind, &title, &body);
    const char *typed = menu->path_edit;
    const size_t len = std::strlen(typed);
    char shown[256];
    // While nothing has been typed, the kind's normal second line is shown.
    const char *line = len ? typed : body;
    // The cut text is "..." plus at most 252 bytes and the terminator, which fills the 256 bytes
    // exactly. A 300-byte path is shown from byte 48 on; skipping continuation bytes only makes it
    // shorter.
    if (len >= sizeof shown) {
        // The end of a long path tells more than its start; the cut starts
        // on a whole character.
        const char *tail = typed + len - (sizeof shown - 4);
        while ((*(const unsigned char *)tail & 0xC0u) == 0x80u) ++tail;
        std::memcpy(shown, "...", 3);
        std::memcpy(shown + 3, tail, std::strlen(tail) + 1);
        line = shown;
    }
    // Only the middle line changes; the title and the hint set by begin_browse stay.
    m12_set_buffered_message(menu, menu->message_title, line, menu->message_detail);
}

// Shows the kind's message, creates the job and opens the dialog without waiting for the answer. A
// second request does nothing while one is open or the kind's last job has not been collected.
void begin_browse(M12StartupMenu *menu, int32_t kind) {
    if (!menu || menu->dialog_open || *job_slot(menu, kind)) return;
    m12_enter_message_view(menu);
    show_kind_message(menu, kind, nullptr);
    // Returns before a job exists, so there is nothing to release. The data folder is exempt and
    // goes on even under the dummy driver.
    if (kind != M12_DIALOG_DATA_DIR && dummy_video_driver()) {
        m12_show_translated_message(menu, unchanged_title(kind), "NATIVE FILE DIALOG DISABLED", k_escape_line);
        return;
    }
    M12DialogJob *job = new_job(menu, kind);
    if (!job) {
        if (kind == M12_DIALOG_DATA_DIR) {
            m12_show_data_dir_result_popup(menu, 0);
        } else {
            m12_show_translated_message(menu, unchanged_title(kind), "NOT ENOUGH MEMORY", k_escape_line);
        }
        return;
    }
    // Without a dialog program the job stays registered and the typed path answers it.
    // finish_path_edit then takes the callback's place and drops the callback's reference.
    if (!PLAT_FileDialogProgramAvailable()) {
        menu->path_edit_active = 1;
        menu->path_edit_kind = kind;
        menu->path_edit[0] = '\0';
        show_kind_message(menu, kind, tr(menu, k_no_program_line));
        return;
    }
    const char *where = default_location(menu, kind);
    switch (kind) {
    case M12_DIALOG_MUSIC:
        // The job travels as the callback's user data and carries the second reference with it, so
        // this function must not release it.
        PLAT_ShowOpenFolderDialog(m12_custom_music_dir_dialog_callback, job, nullptr, where, 0);
        break;
    case M12_DIALOG_FONT: {
        // Static, because the dialog can still be open after this function has returned. The count
        // of 2 passed below must match the number of entries.
        static const PLAT_DialogFileFilter k_filters[] = {{"Font files", "ttf;otf;ttc"}, {"All files", "*"}};
        PLAT_ShowOpenFileDialog(m12_unicode_font_dialog_callback, job, nullptr, k_filters, 2, where, 0);
        break;
    }
    case M12_DIALOG_ARTPACK: {
        static const PLAT_DialogFileFilter k_filters[] = {{"Glimmerak artpack", "gkart"}, {"All files", "*"}};
        PLAT_ShowOpenFileDialog(m12_artpack_dialog_callback, job, nullptr, k_filters, 2, where, 0);
        break;
    }
    default: PLAT_ShowOpenFolderDialog(m12_data_dir_dialog_callback, job, nullptr, where, 0); break;
    }
}

// A null list, an empty list and an empty first entry all become null, which is later recorded as
// nothing selected. Only the first of several paths is used.
const char *first_path(const char *const *filelist) {
    return filelist && filelist[0] && filelist[0][0] ? filelist[0] : nullptr;
}

// Applies the same one-at-a-time rule as begin_browse but shows no message and opens no dialog.
// Null means the request was refused or memory ran out.
M12DialogJob *register_job(M12StartupMenu *menu, int32_t kind) {
    if (!menu || menu->dialog_open || *job_slot(menu, kind)) return nullptr;
    return new_job(menu, kind);
}

// The message lines of an answer.
void show_answer(M12StartupMenu *menu, const char *title, const char *body_translated, const char *body_as_is) {
    m12_enter_message_view(menu);
    // Text passed as body_as_is, such as a path or status name, is shown untranslated and takes
    // precedence. body_translated is used only when it is null.
    m12_set_buffered_message(menu, tr(menu, title), body_as_is ? body_as_is : tr(menu, body_translated),
                             tr(menu, k_escape_line));
}

void apply_music(M12StartupMenu *menu, const M12DialogJob *job) {
    const size_t len = std::strlen(job->path);
    char physical[M12_DIALOG_PATH_SIZE];
    // The path must be non-empty, fit the buffer, exist as a folder and resolve to a physical
    // path. If any test fails, the old folder stays and nothing is saved.
    if (job->result == 1 && len > 0 && len < M12_DIALOG_PATH_SIZE && FSP_DirExists(job->path) &&
        FSP_ResolvePhysicalPath(physical, sizeof physical, job->path)) {
        std::snprintf(menu->custom_music_path, sizeof menu->custom_music_path, "%s", physical);
        m12_save_config(menu);
        show_answer(menu, "CUSTOM MUSIC FOLDER SELECTED", nullptr, menu->custom_music_path);
        return;
    }
    // Result 0 means that nothing was chosen. Everything else, including a folder that failed the
    // tests above, gets the second text.
    show_answer(menu, "CUSTOM MUSIC FOLDER UNCHANGED",
                job->result == 0 ? "NO FOLDER SELECTED" : "FOLDER MISSING OR PATH TOO LONG", nullptr);
}

void apply_font(M12StartupMenu *menu, const M12DialogJob *job) {
    if (job->result == 1) {
        // Not checked here: the text renderer reports a font it cannot use.
        std::snprintf(menu->unicode_font_path, sizeof menu->unicode_font_path, "%s", job->path);
        m12_save_config(menu);
        show_answer(menu, "UNICODE FONT SELECTED", nullptr, menu->unicode_font_path);
        return;
    }
    show_answer(menu, "UNICODE FONT UNCHANGED", job->result == 0 ? "NO FILE SELECTED" : "FILE PATH TOO LONG",
                nullptr);
}

void apply_artpack(M12StartupMenu *menu, const M12DialogJob *job) {
    if (job->result == 1) {
        M12ArtpackAdmission report;
        // The pack is checked before the path is stored, so a rejected file leaves the previous
        // artpack in place and the settings unsaved.
        if (M12_ArtpackAdmission_Check(job->path, &report)) {
            std::snprintf(menu->artpack_path, sizeof menu->artpack_path, "%s", job->path);
            m12_save_config(menu);
            show_answer(menu, "V2.2 ARTPACK SELECTED", nullptr, menu->artpack_path);
        } else {
            show_answer(menu, "V2.2 ARTPACK REJECTED", nullptr, M12_ArtpackAdmission_StatusName(report.status));
        }
        return;
    }
    show_answer(menu, "V2.2 ARTPACK UNCHANGED", job->result == 0 ? "NO FILE SELECTED" : "FILE PATH TOO LONG",
                nullptr);
}

void apply_data_dir(M12StartupMenu *menu, const M12DialogJob *job) {
    // The menu's folder is not changed here: an accepted path goes to the scan, and a cancelled,
    // overlong or unset one goes to the result popup.
    if (job->result == 1 && m12_config_data_dir_is_set(job->path)) {
        m12_begin_async_data_dir_scan(menu, job->path, 0);
    } else {
        m12_show_data_dir_result_popup(menu, 0);
    }
}

// A whole UTF-8 character's byte count from its first byte (1 for a stray
// continuation byte, which is kept as it came).
size_t utf8_length(unsigned char lead) {
    // For example 0xE2 gives 3 and 0xC3 gives 2, while ASCII and bytes from 0xF8 up give 1. The
    // caller still has to check that the following bytes are really there.
    if (lead >= 0xF0u && lead <= 0xF7u) return 4;
    if (lead >= 0xE0u) return lead <= 0xEFu ? 3 : 1;
    if (lead >= 0xC0u) return 2;
    return 1;
}

}  // namespace

// ------------------------------------------------------------ opening

void m12_begin_data_dir_browse(M12StartupMenu *menu) { begin_browse(menu, M12_DIALOG_DATA_DIR); }
void m12_begin_unicode_font_browse(M12StartupMenu *menu) { begin_browse(menu, M12_DIALOG_FONT); }
void m12_begin_artpack_browse(M12StartupMenu *menu) { begin_browse(menu, M12_DIALOG_ARTPACK); }
void m12_begin_custom_music_dir_browse(M12StartupMenu *menu) { begin_browse(menu, M12_DIALOG_MUSIC); }

// ------------------------------------------------------------ answers

void m12_complete_folder_dialog_job(M12DialogJob *job, const char *path, int32_t kind) {
    // A null job is accepted and ignored, which finish_path_edit relies on. With a different kind
    // the job is left untouched, and no reference is dropped.
    if (!job || job->kind != kind) return;
    if (!path || !*path) {
        job->result = 0;
    } else if (std::strlen(path) >= M12_DIALOG_PATH_SIZE) {
        // A path of exactly M12_DIALOG_PATH_SIZE bytes is already too long, because the terminator
        // needs a byte too. Result 2 is reported as an error and not as a cancelled choice.
        job->result = 2;
    } else {
        std::memcpy(job->path, path, std::strlen(path) + 1);
        job->result = 1;
    }
    // Must come after path and result are written: the menu side reads them only once it sees 1
    // here, and the callback may run on another thread.
    PLAT_SetAtomicInt(&job->done, 1);
    // Gives up the answering side's reference. The job may be freed here, so it must not be
    // touched afterwards.
    m12_release_dialog_job(job);
}

void m12_release_dialog_job(M12DialogJob *job) {
    // The add returns the value from before the change, so the holder who sees 1 was the last.
    // With two references the first release sees 2 and leaves the job, and the second sees 1 and
    // deletes it.
    if (job && PLAT_AddAtomicInt(&job->references, -1) == 1) delete job;
}

// Like the three callbacks after it, this one touches only the job and never the menu, so it can
// still arrive after the menu has dropped its side. The filter index is ignored.
void m12_data_dir_dialog_callback(void *job, const char *const *filelist, int) {
    m12_complete_folder_dialog_job(static_cast<M12DialogJob *>(job), first_path(filelist), M12_DIALOG_DATA_DIR);
}

void m12_unicode_font_dialog_callback(void *job, const char *const *filelist, int) {
    m12_complete_folder_dialog_job(static_cast<M12DialogJob *>(job), first_path(filelist), M12_DIALOG_FONT);
}

void m12_artpack_dialog_callback(void *job, const char *const *filelist, int) {
    m12_complete_folder_dialog_job(static_cast<M12DialogJob *>(job), first_path(filelist), M12_DIALOG_ARTPACK);
}

void m12_custom_music_dir_dialog_callback(void *job, const char *const *filelist, int) {
    m12_complete_folder_dialog_job(static_cast<M12DialogJob *>(job), first_path(filelist), M12_DIALOG_MUSIC);
}

// For callers that supply the answer themselves. A job returned here has to be finished with the
// matching Complete function, which records the path and drops the answering side's reference.
M12DialogJob *M12_StartupMenu_BeginCustomMusicDirDialog(M12StartupMenu *menu) {
    return register_job(menu, M12_DIALOG_MUSIC);
}
M12DialogJob *M12_StartupMenu_BeginDataDirDialog(M12StartupMenu *menu) { return register_job(menu, M12_DIALOG_DATA_DIR); }
M12DialogJob *M12_StartupMenu_BeginUnicodeFontDialog(M12StartupMenu *menu) { return register_job(menu, M12_DIALOG_FONT); }
M12DialogJob *M12_StartupMenu_BeginArtpackDialog(M12StartupMenu *menu) { return register_job(menu, M12_DIALOG_ARTPACK); }

void M12_StartupMenu_CompleteCustomMusicDirDialog(M12DialogJob *job, const char *path) {
    m12_complete_folder_dialog_job(job, path, M12_DIALOG_MUSIC);
}
void M12_StartupMenu_CompleteDataDirDialog(M12DialogJob *job, const char *path) {
    m12_complete_folder_dialog_job(job, path, M12_DIALOG_DATA_DIR);
}
void M12_StartupMenu_CompleteUnicodeFontDialog(M12DialogJob *job, const char *path) {
    m12_complete_folder_dialog_job(job, path, M12_DIALOG_FONT);
}
void M12_StartupMenu_CompleteArtpackDialog(M12DialogJob *job, const char *path) {
    m12_complete_folder_dialog_job(job, path, M12_DIALOG_ARTPACK);
}

// Collects finished jobs and applies them to the menu. Returns 1 if at least one was handled and 0
// if nothing changed.
int m12_update_dialog_jobs(M12StartupMenu *menu) {
    if (!menu) return 0;
    static const int32_t k_order[] = {M12_DIALOG_MUSIC, M12_DIALOG_FONT, M12_DIALOG_ARTPACK, M12_DIALOG_DATA_DIR};
    int changed = 0;
    for (int32_t kind : k_order) {
        M12DialogJob **slot = job_slot(menu, kind);
        M12DialogJob *job = *slot;
        // Unfinished jobs stay in their slot and are looked at again on the next call.
        if (!job || job->kind != kind || PLAT_GetAtomicInt(&job->done) != 1) continue;
        *slot = nullptr;
        // The slot and the open mark are cleared before the answer is applied, so the apply step
        // runs with no dialog registered.
        menu->dialog_open = 0;
        switch (kind) {
        case M12_DIALOG_MUSIC: apply_music(menu, job); break;
        case M12_DIALOG_FONT: apply_font(menu, job); break;
        case M12_DIALOG_ARTPACK: apply_artpack(menu, job); break;
        default: apply_data_dir(menu, job); break;
        }
        // Released only after applying, because the apply functions read job->path and
        // job->result.
        m12_release_dialog_job(job);
        changed = 1;
    }
    return changed;
}

void m12_release_dialog_jobs(M12StartupMenu *menu) {
    if (!menu) return;
    // A typed path stands in for the callback: its answer drops that
    // reference.
    m12_path_edit_cancel(menu);
    // The pointers are copied out and the slots cleared first, so the menu never points at a job
    // that may already be freed.
    M12DialogJob *jobs[4] = {menu->music_dialog_job, menu->data_dir_dialog_job, menu->unicode_font_dialog_job,
                             menu->artpack_dialog_job};
    menu->music_dialog_job = menu->data_dir_dialog_job = nullptr;
    menu->unicode_font_dialog_job = menu->artpack_dialog_job = nullptr;
    if (jobs[0] || jobs[1] || jobs[2] || jobs[3]) menu->dialog_open = 0;
    // Drops only the menu's reference. If a dialog is still open, its job lives on until the
    // callback answers and frees it.
    for (M12DialogJob *job : jobs) m12_release_dialog_job(job);
}

// ------------------------------------------------------------ typed path

int m12_path_edit_active(const M12StartupMenu *menu) { return menu && menu->path_edit_active ? 1 : 0; }

int m12_path_edit_consume(M12StartupMenu *menu, const char *text) {
    if (!m12_path_edit_active(menu)) return 0;
    size_t len = std::strlen(menu->path_edit);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : "");
    while (*p) {
        // Control characters, such as line breaks in pasted text, are skipped, so they never
        // become part of the path.
        if (*p < 32u || *p == 127u) {
            ++p;
            continue;
        }
        size_t n = utf8_length(*p);
        // Counts the continuation bytes actually present, so a broken character is taken only as
        // far as it goes. For E2 82 followed by "a", two bytes are copied and "a" is then read on
        // its own. The terminator is no continuation byte, so reading stops there.
        size_t have = 1;
        while (have < n && p[have] >= 0x80u && p[have] <= 0xBFu) ++have;
        n = have;
        // A character that does not fit whole is left out.
        if (len + n > M12_DIALOG_PATH_SIZE - 1) break;
        // At most M12_DIALOG_PATH_SIZE - 1 bytes are stored, leaving one for the terminator. The
        // first character that does not fit also ends the input, so the text after it is dropped.
        std::memcpy(menu->path_edit + len, p, n);
        len += n;
        p += n;
    }
    menu->path_edit[len] = '\0';
    show_path_edit_body(menu);
    return 1;
}

int m12_path_edit_backspace(M12StartupMenu *menu) {
    if (!m12_path_edit_active(menu)) return 0;
    size_t len = std::strlen(menu->path_edit);
    // Steps back over continuation bytes to remove a whole character. With "a" followed by C3 A9,
    // the length goes from 3 to 2, then to 1 at the lead byte, leaving "a". Empty text stays
    // empty.
    if (len > 0) {
        --len;
        while (len > 0 && (static_cast<unsigned char>(menu->path_edit[len]) & 0xC0u) == 0x80u) --len;
        menu->path_edit[len] = '\0';
    }
    show_path_edit_body(menu);
    return 1;
}

// Ends typing by completing the job just as a dialog callback would. The menu's setting changes
// only when m12_update_dialog_jobs next collects the job.
static int finish_path_edit(M12StartupMenu *menu, bool accept) {
    if (!m12_path_edit_active(menu)) return 0;
    const int32_t kind = menu->path_edit_kind;
    menu->path_edit_active = 0;
    M12DialogJob **slot = job_slot(menu, kind);
    M12DialogJob *job = slot ? *slot : nullptr;
    // Cancelling passes null, which is recorded as nothing selected. Accepting an empty line has
    // the same effect.
    m12_complete_folder_dialog_job(job, accept ? menu->path_edit : nullptr, kind);
    // Cleared only after the job has taken its own copy of the text.
    menu->path_edit[0] = '\0';
    return 1;
}

int m12_path_edit_commit(M12StartupMenu *menu) { return finish_path_edit(menu, true); }

int m12_path_edit_cancel(M12StartupMenu *menu) { return finish_path_edit(menu, false); }

// ------------------------------------------------------------ export row

void m12_export_save_settings_action(M12StartupMenu *menu) {
    if (!menu) return;
    const M12LaunchRequest &q = menu->launch_request;
    // The TK1 export needs an available quick resume that belongs to this game and has a save
    // path. In all other cases the action exports the manifest instead.
    if (menu->quick_resume_available && std::strcmp(q.game_id, "tk1") == 0 && q.save_path[0]) {
        m12_enter_message_view(menu);
        char written[512];
        if (M12_StartupMenu_ExportQuickResumeTK1PC34(menu, written, sizeof written) == 0) {
            // Only the file name is shown, not the folder it was written to.
            m12_set_buffered_message(menu, tr(menu, "TK1 PC34 SAVE EXPORTED"), m12_path_leaf(written),
                                     tr(menu, k_escape_line));
        } else {
            m12_show_translated_message(menu, "PC34 EXPORT FAILED", "CHECK QUICK RESUME SAVE", k_escape_line);
        }
        return;
    }
    // Saved first and then loaded again, so the manifest is built from what the settings file
    // holds and includes the menu's current values.
    m12_save_config(menu);
    M12Config config;
    M12_Config_Load(&config, nullptr);
    m12_enter_message_view(menu);
    if (M12_Config_ExportSaveManifestJSON(&config, nullptr)) {
        m12_show_translated_message(menu, "SAVE MANIFEST EXPORTED", "SAVE FILES ARE NOT COPIED", k_escape_line);
    } else {
        m12_show_translated_message(menu, "EXPORT FAILED", "CHECK YOUR SETTINGS FOLDER", k_escape_line);
    }
}
