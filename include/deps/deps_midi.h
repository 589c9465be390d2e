// The two MIDI outputs of the system, each kept behind this module so that
// nothing else includes their headers: a General MIDI software synthesiser
// that renders on demand from a soundfont, and the sequencer of the sound
// system, where a MIDI destination is another client's writable port.
#pragma once
#include <cstdint>

struct DepsMidiSynth;
// A synthesiser loaded with the soundfont at `path`, rendering at `rate`
// frames per second; none when the soundfont or the synthesiser fails.
DepsMidiSynth *deps_midi_synth_open(const char *soundfont_path, int rate);
// One channel message of 2 or 3 bytes; 1 when the synthesiser took it.
int deps_midi_synth_send(DepsMidiSynth *synth, const uint8_t *bytes, int count);
// Interleaved 16-bit stereo frames; 1 on success.
int deps_midi_synth_render(DepsMidiSynth *synth, int16_t *stereo, int frames);
void deps_midi_synth_close(DepsMidiSynth *synth);

struct DepsMidiSeq;
// A sequencer client named `client` with one output port `port`, connected
// to the first port of another client that accepts writes, can be
// subscribed and says it is a synthesiser, a sample player or General MIDI.
// None when there is no sequencer or no such port.
DepsMidiSeq *deps_midi_seq_open(const char *client, const char *port);
int deps_midi_seq_send(DepsMidiSeq *seq, const uint8_t *bytes, int count);
void deps_midi_seq_close(DepsMidiSeq *seq);
