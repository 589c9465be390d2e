// The three host callbacks that title D's start-up receipts call with the
// game view as user data: the status line (with the Track 02 forcefield
// rule), the inspect readout and the event log.
#pragma once
#include <cstdint>

// Sets the status line. For title D, a "TRACK02 ADMISSION" or "TRACK02
// ROUTE" status whose message names "CAPTURE", "LEVEL ROUTE" or
// "AUTHENTIC" returns the start-up to stage 2 out of the dungeon and locks
// the forcefield: "CAPTURE REQUIRED: FORCEFIELD LOCKED" when the message
// names a capture, else "LEVEL ROUTE REQUIRED: FORCEFIELD LOCKED" (also
// for such a status without a message).
void m11_veskar_boot_host_set_status(void *view, const char *title, const char *message);
void m11_veskar_boot_host_set_inspect(void *view, const char *heading, const char *detail);
// Logs the text in the colour's low byte.
void m11_veskar_boot_host_log_event(void *view, int32_t colour, const char *text);
