// Title A saves leaving the program as original PC 3.4 save files, and
// original PC 3.4 saves coming in: the quick-resume save or the save
// browser's selected save exported beside the player's files, and the two
// batch operations (every title A save of the list out, a folder of
// original saves in), each with a receipt of counts and a fingerprint.
//
// Every export writes into a private temporary folder beside its
// destination, checks the written file by reading it back, and gives it the
// destination's name only while no file has that name: an existing file is
// never replaced, and a failure leaves neither the file nor anything
// temporary behind. Every operation answers 0 or -1, with no reason text;
// the launcher turns -1 into its own message. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct M12StartupMenu;
struct M12SaveBrowser;
struct M12SaveBrowserEntry;

// The seed of an export whose save names none, and of the quick-save
// conversion: the export and its read-back check use the same value.
enum : uint32_t { M12_PC34_EXPORT_DEFAULT_SEED = 0x474B5153u };

// The receipt of a batch operation (operation 1 export, 2 import).
struct M12Tk1Pc34CorpusReceipt {
    uint32_t ok;
    uint32_t operation;
    uint32_t checks[4];     // always 1
    int32_t total;          // export: entries of the list; import: regular files seen
    int32_t title_count;    // export: title A entries; import: original saves without an export manifest
    int32_t detail_count;   // export: entries with original PC details; import: saves that parsed whole
    int32_t exported;
    int32_t imported;
    int32_t passed_over;    // entries not exported / files refused, for any reason
    uint32_t fingerprint;
    uint32_t reserved;
    const char *text;       // the provenance of the checks the batch relies on
};

enum : uint32_t {
    M12_PC34_EXPORT_FINGERPRINT_START = 0x040C5B8Cu,
    M12_PC34_IMPORT_FINGERPRINT_START = 0x070C6045u,
};
// The receipts' fingerprint step: 1 when h equals v, else the FNV-1a step with v
// folded in whole (gk_fnv1a32_word).
uint32_t m12_pc34_receipt_step(uint32_t h, uint32_t v);

// The export file name of an entry (at most 255 characters, into 256
// bytes): "glimmerak-tk1-pc34.sav" for an empty name, "<stem>-pc34.sav" for
// a name ending in ".sav" (5 characters or more), else "<name>-pc34.sav".
void build_pc34_export_basename(const M12SaveBrowserEntry *entry, char out[256]);

// Writes the launcher's title A quick-resume save as "<stem>-pc34.sav"
// beside it (the working folder for a path without a folder part); 0 with
// the written path, -1 on failure (the out path emptied first). A quick
// save that keeps no PC 3.4 tail is written on the dungeon of the
// launcher's title A edition.
int M12_StartupMenu_ExportQuickResumeTK1PC34(M12StartupMenu *menu, char *out_path, size_t out_size);

// Writes the selected title A save (loadable) into the folder under its
// export name; 0 with the written path, -1 on failure. The program's own
// saves that carry no dungeon are written on the folder's title A dungeon.
int M12_SaveBrowser_ExportSelectedAsTK1PC34(const M12SaveBrowser *browser, const char *folder, char *out_path,
                                            size_t out_size);

// Every title A save of the list exported into the folder; the receipt is
// filled whenever one is given. 0 when at least one save was exported.
int M12_SaveBrowser_ExportTK1PC34CorpusReceipt(const M12SaveBrowser *browser, const char *folder,
                                               M12Tk1Pc34CorpusReceipt *receipt);
// The same with the two counts only (either may be null; set to 0 first):
// both written on success, the passed-over count alone on failure.
int M12_SaveBrowser_ExportTK1PC34Corpus(const M12SaveBrowser *browser, const char *folder, int32_t *out_exported,
                                        int32_t *out_passed_over);
// Every original PC 3.4 save of the corpus folder (walked as a save corpus,
// at most four levels deep and 32 files) that parses whole copied into
// "<data>/saves/tk1" under its own name (never over a file); 0 when at
// least one was imported.
int M12_SaveBrowser_ImportTK1PC34CorpusReceipt(const char *data_dir, const char *corpus_dir,
                                               M12Tk1Pc34CorpusReceipt *receipt);
int M12_SaveBrowser_ImportTK1PC34Corpus(const char *data_dir, const char *corpus_dir, int32_t *out_imported,
                                        int32_t *out_refused);

// The launcher's wrappers: the selected-entry and corpus exports only while
// the save browser shows, into the launcher's data folder; the corpus
// import into the launcher's data folder. -1 for a null or empty argument.
int M12_StartupMenu_ExportSelectedSaveBrowserTK1PC34(M12StartupMenu *menu, char *out_path, size_t out_size);
int M12_StartupMenu_ExportSaveBrowserTK1PC34CorpusReceipt(M12StartupMenu *menu, M12Tk1Pc34CorpusReceipt *receipt);
int M12_StartupMenu_ImportTK1PC34CorpusReceipt(M12StartupMenu *menu, const char *corpus_dir,
                                               M12Tk1Pc34CorpusReceipt *receipt);
