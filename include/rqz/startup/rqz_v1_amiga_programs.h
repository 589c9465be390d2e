// Title B's Amiga English editions start straight at the entrance, and only
// with their own two programs beside the graphics file: "APPB.HMX" and
// "BJELoad_R", each of the release's known digest.
#pragma once

// 1 when both programs of `release` ("amiga31-en" or "amiga35-en") lie
// beside the graphics file and match; 0 otherwise (any other release name
// too). Beside means, for a path inside a container ("a.zip::disk/x.dat"),
// the same folder of the same container ("a.zip::disk/APPB.HMX"); for a
// plain path, the one file of that name in any letter case in its folder.
int rqz_v1_amiga_english_programs_ready(const char *graphics_path, const char *release);
