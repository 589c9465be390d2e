// The --debug trace: plain-text lines on standard error, each beginning
// "glimmerak: " with a topic word and key=value pairs, read by people and by
// test scripts. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

// Four lines about the machine and the display the run uses: "hardware",
// "hardware-cpu-features", "hardware-macos" (its values from the Linux
// system files here; what cannot be read prints "unavailable", core counts
// -1) and "display". Call after the renderer is up.
void M11_Debug_LogHardware(void);
// The same lines to any stream (tests).
void m11_debug_log_hardware_to(std::FILE *out);

// The game-trace name of an input token 1-48; "other" for any other value.
const char *m11_debug_input_name(uint32_t token);
