// Title A's Apple IIGS edition is playable only when four files of one
// ProDOS disk image are present and are exactly the known ones: the
// graphics file "GRAPHICS.GAME", the program "TARKANETH", the start-up
// program "SYSTEM/START" and the dungeon "DUNGEON.GAME". This finder takes
// a path naming the image or its graphics file, or searches a folder for
// the graphics file by its MD5, and checks all four files in depth (their
// sizes and MD5s from the catalogue's digest block, the graphics table, the
// program's tables, the dungeon expanded and loaded).
//
// Paths are virtual paths: the image may itself be a member of an archive
// ("collection.zip::disk.po::GRAPHICS.GAME").
#pragma once
#include <cstdint>

#include "shared/formats/tk1_iigs_dungeon.h"
#include "shared/formats/tk1_iigs_metadata.h"

enum : uint32_t {
    TK1_IIGS_GRAPHICS_FILE_SIZE = 398713,
    TK1_IIGS_START_FILE_SIZE = 14603,
    TK1_IIGS_DUNGEON_FILE_SIZE = 25006,
    TK1_IIGS_INSTALLATION_SEARCH_DEPTH = 8,
    TK1_IIGS_IMAGE_PATH_MAX = 496,   // an image path must stay below this
};

struct Tk1IigsInstallation {
    char graphics_path[512];  // "<image>::GRAPHICS.GAME"
    char program_path[512];   // "<image>::TARKANETH"
    char start_path[512];     // "<image>::SYSTEM/START"
    char dungeon_path[512];   // "<image>::DUNGEON.GAME"
    Tk1IigsMetadata metadata;
    Tk1IigsDungeonReceipt dungeon;
};

// root: a folder, a file, or a virtual path naming the image or its graphics
// file; version: 0 (any), 20 or 21. 1 with the record filled; 0 when
// nothing valid was found; -1 for bad arguments, a path too long, a failed
// allocation or a failed search; -2 when the folder held more than 256
// copies of the graphics file. The record is zeroed first (when given).
int tk1_v1_iigs_installation_find(const char *root, uint32_t version, Tk1IigsInstallation *installation);
