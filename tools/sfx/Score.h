#pragma once
// Writing music down: note names, melodic lines in a compact text form, the band's standard
// sounds, and a bed arranger that turns sections of bars into a backing track.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Instruments.h"

namespace zv::sfx {

// "C4" is 60; sharps with '#', flats with 'b': "F#3", "Bb2". Throws on a malformed name.
int pitch(std::string_view name);
// Space-separated note names.
std::vector<int> notes(std::string_view names);

// One event of a line: START and LEN in beats, MIDI -1 for a rest.
struct Ev {
    double beat, len;
    int midi;
    float vel;
};
// Tokens NAME[/LEN][*VEL], "r" for a rest, "|" ignored (bar lines for the reader); LEN defaults
// to one beat and VEL to 1. Example: "D5/.5 A4/.5 F5 E5/2 | r/2 G4*0.7".
std::vector<Ev> line(std::string_view text);

struct Clock {
    double bpm;
    double t(double beat) const { return beat * 60.0 / bpm; }
};

// The band: one set of sounds for every clip, so the game has one voice.
namespace band {
Tone pad();
Tone strings();
Tone bass();
Tone lead();
Tone brass();
FmTone epiano();
FmTone pluck();
FmTone bell();
FmTone chime();
}  // namespace band

void playLine(Mix& mix, const Clock& c, double atBeat, const std::vector<Ev>& evs, const Tone& tone,
              const Bus& bus, int transpose = 0, float vel = 1.0f, double legato = 0.92);
void playLine(Mix& mix, const Clock& c, double atBeat, const std::vector<Ev>& evs, const FmTone& tone,
              const Bus& bus, int transpose = 0, float vel = 1.0f);
void playChord(Mix& mix, double t, double dur, const std::vector<int>& chord, const Tone& tone,
               const Bus& bus, float vel = 1.0f, int transpose = 0);

// Layers a bed section may switch on.
enum Layer : unsigned {
    kPad = 1u << 0,
    kStrings = 1u << 1,
    kBass = 1u << 2,
    kArp = 1u << 3,
    kKick = 1u << 4,
    kSnare = 1u << 5,
    kHat = 1u << 6,
    kTick = 1u << 7,
    kLead = 1u << 8,     // melody on the lead synth
    kBell = 1u << 9,     // melody on bells
    kFill = 1u << 10,    // tom fill in the last half bar
    kRiser = 1u << 11,   // noise riser across the last bar
    kTimp = 1u << 12,    // timpani on the section's downbeat
    kCrash = 1u << 13,   // cymbal on the section's downbeat
    kTremolo = 1u << 14, // strings played as tremolo (with kStrings)
    kDrone = 1u << 15,   // low pedal note held through the section
    kRoll = 1u << 16,    // snare roll rising through the last bar
};

// Bars of one section. Each chord is "BASS : VOICING", e.g. "D2 : D3 F3 A3 E4".
struct Section {
    Section(std::vector<std::string> chords, unsigned layers, float intensity, std::string melody = "",
            int transpose = 0)
        : chords(std::move(chords)), layers(layers), intensity(intensity), melody(std::move(melody)),
          transpose(transpose) {}

    std::vector<std::string> chords;  // one per bar
    unsigned layers;
    float intensity;                  // 0 soft .. 1 full
    std::string melody;               // a line() starting at the section's first beat
    int transpose;
    std::vector<std::string> kick, snare, hat, tick;  // pattern overrides (empty: the style's)
};

// The groove of a bed. Patterns have 16 steps per bar (sixteenth notes): '.' rest, 'x' hit,
// 'X' accented hit. The bass pattern uses letters for the note: 'r' root, 'o' octave, 'f' fifth,
// 'm' minor third, 's' minor seventh, 'b' flat second (upper case: accented).
// The arpeggio pattern names chord tones by digit (0 the lowest), '.' rest.
struct Style {
    double bpm = 100;
    std::uint64_t seed = 1;
    std::string bassSteps = "r...r...r...r...";
    std::string kickSteps = "x.......x.......";
    std::string snareSteps = "....x.......x...";
    std::string hatSteps = "..x...x...x...x.";
    std::string tickSteps = "x...x...x...x...";
    std::string arpSteps = "0.1.2.3.2.1.2.3.";
    float tickHz = 1900.0f;
    float tickAltHz = 1500.0f;  // every other tick (tick-tock)
    int arpOctave = 12;         // arpeggio above the pad voicing
    Tone pad = band::pad();
    Tone strings = band::strings();
    Tone bass = band::bass();
    Tone lead = band::lead();
    FmTone arpTone = band::epiano();
    FmTone bellTone = band::bell();
    Bus padBus{0.7f, 0.35f, 0.0f};
    Bus bassBus{0.6f, 0.05f, 0.0f};
    Bus drumBus{0.6f, 0.12f, 0.0f};
    Bus arpBus{0.35f, 0.3f, 0.25f};
    Bus leadBus{0.6f, 0.3f, 0.25f};
    Effects fx;
};

struct Ending {
    std::string chord;  // "BASS : VOICING", held
    double seconds = 3;
    int transpose = 0;
};

// Arranges the sections one after another and then holds the ending chord; returns the mix.
Mix arrangeBed(const Style& style, const std::vector<Section>& sections, const Ending& ending,
               double extraSeconds = 0.0);
// Seconds that arrangeBed's sections and ending take.
double bedSeconds(const Style& style, const std::vector<Section>& sections, const Ending& ending);

}  // namespace zv::sfx
