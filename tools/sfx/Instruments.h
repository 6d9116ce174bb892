#pragma once
// The instruments of the studio band. Each call renders one note or hit into a Mix.
#include "Mix.h"

namespace zv::sfx {

struct Note {
    double t = 0;     // start, seconds
    double dur = 0.5; // held, seconds (release comes after)
    double midi = 60;
    float vel = 1.0f;
};

// Subtractive voice: a stack of detuned saws, an optional pulse, sine and sub-octave sine,
// through a low-pass with its own envelope. Pads, basses, leads, brass and strings are settings.
struct Tone {
    int saws = 3;
    float sawLevel = 1.0f;
    float detuneCents = 8.0f;
    float pulse = 0.0f;   // level of a pulse wave
    float duty = 0.5f;
    float sine = 0.0f;    // level of a sine at pitch
    float sub = 0.0f;     // level of a sine an octave down
    Adsr env;
    float cutoff = 1200.0f;  // Hz at rest
    float envCut = 0.0f;     // extra Hz at the filter envelope's peak
    double cutAttack = 0.01, cutDecay = 0.3;
    float q = 0.7f;
    float keyTrack = 0.5f;   // cutoff follows pitch by (f / 262 Hz)^keyTrack
    float swellCut = 0.0f;   // extra Hz reached linearly by the end of the held part
    float vibDepth = 0.0f;   // semitones
    float vibRate = 5.0f;
    double vibDelay = 0.3;
    float trem = 0.0f;       // tremolo depth 0..1
    float tremRate = 6.0f;
    float glide = 0.0f;      // semitones of pitch change reached at glideTime after the start
    double glideStart = 0.0, glideTime = 0.5;
    float scoop = 0.0f;      // semitones below pitch at the start, gone after 60 ms
    float drive = 0.0f;      // tanh saturation amount
};
void voice(Mix& mix, const Note& n, const Tone& tone, const Bus& bus);

// Two-operator FM: bells, chimes, electric piano and plucks.
struct FmTone {
    float ratio = 1.0f;      // modulator / carrier
    float index = 2.0f;      // modulation index at the start
    float indexEnd = 0.2f;   // index it decays to
    double indexDecay = 0.3; // seconds (time constant)
    double attack = 0.002;
    double decay = 0.8;      // amplitude time constant while held
    double release = 0.08;
    float detuneCents = 0.0f;  // a second carrier detuned for warmth (0 = none)
    float partial2 = 0.0f;     // level of an extra sine at 2x pitch (rounder bells)
};
void fm(Mix& mix, const Note& n, const FmTone& tone, const Bus& bus);

// Percussion.
void kick(Mix& mix, double t, float vel, const Bus& bus, float f0 = 150.0f, float f1 = 45.0f,
          double decay = 0.28, float click = 0.4f);
void snare(Mix& mix, double t, float vel, const Bus& bus, double decay = 0.13);
void hat(Mix& mix, double t, float vel, const Bus& bus, double decay = 0.035);
void tick(Mix& mix, double t, float vel, const Bus& bus, float hz = 1900.0f);
void timpani(Mix& mix, double t, double midi, float vel, const Bus& bus, double decay = 1.2);
void tom(Mix& mix, double t, double midi, float vel, const Bus& bus);
// Cymbal: a crash when RISE is 0; a reversed swell that peaks at t + dur when RISE is 1.
void cymbal(Mix& mix, double t, double dur, float vel, const Bus& bus, bool rise = false);
// Noise through a band-pass swept from F0 to F1 Hz, shaped as a hump (whoosh) or ramp (riser).
void sweep(Mix& mix, double t, double dur, float f0, float f1, float vel, const Bus& bus,
           bool ramp = false, float q = 1.2f);
// Applause: about CLAPS claps a second for DUR seconds, swelling in and thinning out.
void applause(Mix& mix, double t, double dur, float claps, float vel, const Bus& bus);
// A murmuring crowd: VOICES voiced "syllables" through moving vowel formants.
void crowd(Mix& mix, double t, double dur, int voices, float vel, const Bus& bus);
// Telephone tones.
void dtmf(Mix& mix, double t, double dur, char key, float vel, const Bus& bus);
void ringback(Mix& mix, double t, double dur, float vel, const Bus& bus);

}  // namespace zv::sfx
