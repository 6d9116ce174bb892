// Short pieces and effects: stings, the final-answer suspense, the top-prize fanfare, the phone
// and the jokers' sounds, the game screen's cues (pick, clock tick, time-up, walk-away, the lost
// run's result) and the two interface sounds.
#include <tuple>
#include <utility>

#include "Pieces.h"
#include "Score.h"

namespace zv::sfx::pieces {

namespace {

const Bus kPadBus{0.55f, 0.35f, 0.0f};
const Bus kBrassBus{0.6f, 0.3f, 0.1f};
const Bus kDrumBus{0.7f, 0.15f, 0.0f};
const Bus kBellBus{0.45f, 0.35f, 0.25f};

double m(const char* name) { return static_cast<double>(pitch(name)); }

Tone brassWithRelease(double release) {
    Tone t = band::brass();
    t.env.r = release;
    return t;
}

}  // namespace

std::vector<float> startSting() {
    Mix mix(3.0, 11);
    const Clock c{140};
    // The motif at speed over a short riser, then the hit.
    playLine(mix, c, 0, line("D5/.25 A4/.25 F5/.25 E5/.25"), band::chime(), kBellBus, 0, 0.8f);
    sweep(mix, 0.0, 0.45, 400.0f, 4000.0f, 0.6f, kDrumBus, true);
    cymbal(mix, 0.05, 0.4, 0.5f, kDrumBus, true);
    const double hit = 0.45;
    kick(mix, hit, 0.7f, kDrumBus, 120.0f, 40.0f, 0.35);
    timpani(mix, hit, m("D2"), 1.0f, kDrumBus, 1.4);
    cymbal(mix, hit, 1.0, 0.5f, kDrumBus);
    Tone stab = brassWithRelease(1.6);
    stab.env = {0.02, 0.4, 0.6, 1.6};
    playChord(mix, hit, 0.55, notes("D3 F3 A3 D4 A4"), stab, kBrassBus, 1.4f);
    Tone low = band::pad();
    low.sub = 1.0f;
    low.cutoff = 250.0f;
    low.env = {0.01, 0.5, 0.6, 1.4};
    voice(mix, {hit, 0.6, m("D2"), 0.9f}, low, kPadBus);
    fm(mix, {hit, 1.2, m("D6"), 0.6f}, band::bell(), kBellBus);
    Effects fx;
    fx.fadeOut = 0.4;
    return mix.finish(fx);
}

std::vector<float> finalAnswer() {
    // A held Dm(add9) cluster that opens slowly, a semitone rub in tremolo strings, and a
    // heartbeat that speeds up from 72 to 96 beats a minute into a timpani roll.
    const double len = 8.0;
    Mix mix(len, 18);
    Tone swell = band::pad();
    swell.env = {1.2, 1.0, 1.0, 0.6};
    swell.swellCut = 1800.0f;
    playChord(mix, 0.0, 7.3, notes("D3 A3 E4 F4"), swell, kPadBus, 1.3f);
    Tone rub = band::strings();
    rub.env = {2.0, 0.5, 1.0, 0.5};
    rub.trem = 0.5f;
    rub.tremRate = 8.0f;
    playChord(mix, 0.5, 6.8, notes("A4 Bb4"), rub, kPadBus, 0.6f);
    Tone drone = band::pad();
    drone.sub = 1.0f;
    drone.cutoff = 220.0f;
    drone.env = {1.0, 1.0, 1.0, 0.6};
    voice(mix, {0.0, 7.3, m("D2"), 0.5f}, drone, kPadBus);

    double t = 0.15;
    while (t < 7.3) {
        const double x = t / 7.3;
        const float v = static_cast<float>(0.55 + 0.45 * x);
        kick(mix, t, v, kDrumBus, 110.0f, 55.0f, 0.15, 0.1f);
        kick(mix, t + 0.17, v * 0.65f, kDrumBus, 100.0f, 50.0f, 0.13, 0.05f);
        t += 60.0 / (72.0 + 24.0 * x);
    }
    for (double r = 4.5; r < 7.35; r += 0.055) {
        const float v = static_cast<float>(0.08 + 0.5 * (r - 4.5) / 2.85);
        timpani(mix, r, m("A1"), v * (0.9f + 0.2f * mix.rng().uni()), kDrumBus, 0.5);
    }
    cymbal(mix, 4.4, 3.0, 0.6f, kDrumBus, true);
    fm(mix, {1.2, 1.0, m("D6"), 0.35f}, band::bell(), kBellBus);
    fm(mix, {3.6, 1.0, m("A5"), 0.35f}, band::bell(), kBellBus);
    Effects fx;
    fx.roomSize = 0.86f;
    fx.fadeOut = 0.6;
    return mix.finish(fx);
}

std::vector<float> topPrizeFanfare() {
    // D major brass over I - IV - V - I with a triplet pickup, crashes and timpani, and the
    // studio's audience breaking into applause under it from the first chord.
    Mix mix(8.0, 65);
    const Clock c{120};
    Tone br = band::brass();
    br.env.r = 0.3;
    playLine(mix, c, 0,
             line("A4/.333 A4/.333 A4/.334 | D5/1 F#5/.5 A5/.5 D6/2 | B5/1 G5/1 | C#6/1 E6/1 | D6/5"),
             br, kBrassBus, 0, 1.0f, 0.9);
    Tone chords = brassWithRelease(0.6);
    chords.cutoff = 350.0f;
    playChord(mix, c.t(1), c.t(4) * 0.95, notes("D3 F#3 A3 D4"), chords, kBrassBus, 0.8f);
    playChord(mix, c.t(5), c.t(2) * 0.95, notes("D3 G3 B3 D4"), chords, kBrassBus, 0.8f);
    playChord(mix, c.t(7), c.t(2) * 0.95, notes("C#3 E3 A3 C#4"), chords, kBrassBus, 0.8f);
    Tone final = brassWithRelease(1.2);
    playChord(mix, c.t(9), c.t(5), notes("D3 F#3 A3 D4 F#4"), final, kBrassBus, 0.9f);
    Tone str = band::strings();
    str.env = {0.2, 0.5, 0.9, 1.2};
    playChord(mix, c.t(1), c.t(4), notes("F#4 A4 D5"), str, kPadBus, 0.5f);
    playChord(mix, c.t(5), c.t(2), notes("G4 B4 D5"), str, kPadBus, 0.5f);
    playChord(mix, c.t(7), c.t(2), notes("E4 A4 C#5"), str, kPadBus, 0.5f);
    playChord(mix, c.t(9), c.t(5), notes("F#4 A4 D5"), str, kPadBus, 0.6f);
    Tone bass = band::bass();
    bass.env = {0.005, 0.4, 0.7, 0.3};
    const std::tuple<double, double, const char*> bassNotes[] = {
        {1.0, 4.0, "D2"}, {5.0, 2.0, "G1"}, {7.0, 2.0, "A1"}, {9.0, 5.0, "D2"}};
    for (auto [beat, len, name] : bassNotes)
        voice(mix, {c.t(beat), c.t(len) * 0.9, m(name), 0.9f}, bass, kDrumBus);

    for (int k = 0; k < 8; ++k) snare(mix, c.t(k / 8.0), 0.25f + 0.07f * k, kDrumBus, 0.08);
    const std::pair<double, const char*> strokes[] = {{1.0, "D2"}, {5.0, "G2"}, {7.0, "A2"}, {9.0, "D2"}};
    for (auto [beat, name] : strokes)
        timpani(mix, c.t(beat), m(name), 1.0f, kDrumBus);
    cymbal(mix, c.t(1), 1.0, 0.6f, kDrumBus);
    cymbal(mix, c.t(9), 1.3, 0.7f, kDrumBus);
    kick(mix, c.t(1), 1.0f, kDrumBus);
    kick(mix, c.t(9), 1.0f, kDrumBus);
    for (double r = c.t(10); r < c.t(13); r += 0.05) {
        const float v = static_cast<float>(0.1 + 0.5 * (r - c.t(10)) / c.t(3));
        timpani(mix, r, m("D2"), v, kDrumBus, 0.4);
    }
    timpani(mix, c.t(13), m("D2"), 1.0f, kDrumBus, 1.5);
    cymbal(mix, c.t(13), 1.2, 0.6f, kDrumBus);
    // Sparkles above the last chord.
    playLine(mix, Clock{240}, 18, line("D6/.5 F#6/.5 A6/.5 D6/.5 F#6/.5 A6/2"), band::chime(), kBellBus, 0, 0.6f);
    const Bus hall{0.5f, 0.45f, 0.0f};
    applause(mix, c.t(1), 8.0 - c.t(1) - 0.3, 220.0f, 0.45f, hall);
    crowd(mix, c.t(1), 2.0, 10, 0.25f, hall);
    Effects fx;
    fx.roomSize = 0.86f;
    fx.reverbLevel = 0.7f;
    fx.fadeOut = 0.6;
    return mix.finish(fx);
}

std::vector<float> phoneDialling() {
    Mix mix(4.0, 68);
    const Bus line{0.9f, 0.06f, 0.0f};
    const char* number = "05327419";
    double t = 0.15;
    for (const char* d = number; *d; ++d, t += 0.14) dtmf(mix, t, 0.08, *d, 0.8f, line);
    for (double ring : {1.55, 2.95}) {
        ringback(mix, ring, 0.4, 0.8f, line);
        ringback(mix, ring + 0.6, 0.4, 0.8f, line);
    }
    // A quiet studio chord underneath, so the call sits in the music.
    Tone soft = band::pad();
    soft.env = {0.4, 0.5, 0.8, 0.4};
    playChord(mix, 0.0, 3.5, notes("D3 A3 E4"), soft, kPadBus, 0.35f);
    for (double b = 0.0; b < 3.6; b += 0.5) kick(mix, b, 0.25f, kDrumBus, 80.0f, 40.0f, 0.14, 0.0f);
    Effects fx;
    fx.fadeOut = 0.05;
    return mix.finish(fx);
}

std::vector<float> correct() {
    Mix mix(2.5, 4);
    const Clock c{150};
    sweep(mix, 0.0, 0.4, 800.0f, 6000.0f, 0.25f, kDrumBus, true);
    playLine(mix, c, 0, line("D5/.25 F#5/.25 A5/.25 D6/.25 F#6/1.5"), band::chime(), kBellBus, 0, 0.9f);
    const double hit = c.t(1);
    Tone stab = brassWithRelease(1.1);
    playChord(mix, hit, 0.5, notes("D4 F#4 A4 D5"), stab, kBrassBus, 1.1f);
    Tone warm = band::pad();
    warm.env = {0.05, 0.4, 0.8, 1.0};
    playChord(mix, hit, 0.8, notes("D3 A3 F#4"), warm, kPadBus, 0.7f);
    fm(mix, {hit, 1.0, m("A6"), 0.4f}, band::bell(), kBellBus);
    timpani(mix, hit, m("D2"), 0.6f, kDrumBus, 0.9);
    cymbal(mix, hit, 0.6, 0.25f, kDrumBus);
    Effects fx;
    fx.fadeOut = 0.3;
    return mix.finish(fx);
}

std::vector<float> wrong() {
    // E flat minor pushed down into a D minor chord that sags a whole tone as it dies away.
    Mix mix(2.5, 3);
    Tone stab = brassWithRelease(0.12);
    stab.cutoff = 350.0f;
    playChord(mix, 0.0, 0.3, notes("Eb3 Gb3 Bb3"), stab, kBrassBus, 0.8f);
    Tone fall = brassWithRelease(0.7);
    fall.cutoff = 300.0f;
    fall.envCut = 1500.0f;
    fall.cutDecay = 0.8;
    fall.glide = -2.0f;
    fall.glideStart = 0.35;
    fall.glideTime = 1.3;
    fall.vibDepth = 0.0f;
    playChord(mix, 0.38, 1.3, notes("D3 F3 A3"), fall, kBrassBus, 1.3f);
    Tone low = band::pad();
    low.sub = 1.0f;
    low.cutoff = 250.0f;
    low.env = {0.02, 0.5, 0.7, 0.7};
    low.glide = -2.0f;
    low.glideStart = 0.35;
    low.glideTime = 1.3;
    voice(mix, {0.38, 1.3, m("D2"), 0.6f}, low, kPadBus);
    timpani(mix, 0.38, m("D2"), 0.8f, kDrumBus, 1.0);
    Effects fx;
    fx.fadeOut = 0.3;
    return mix.finish(fx);
}

std::vector<float> fifty() {
    Mix mix(1.2, 50);
    sweep(mix, 0.0, 0.55, 700.0f, 6000.0f, 0.9f, kDrumBus, false, 2.0f);
    sweep(mix, 0.0, 0.5, 250.0f, 1400.0f, 0.5f, kDrumBus, false, 1.5f);
    fm(mix, {0.42, 0.3, m("A5"), 0.8f}, band::chime(), kBellBus);
    fm(mix, {0.62, 0.4, m("D6"), 0.9f}, band::chime(), kBellBus);
    Effects fx;
    fx.fadeOut = 0.2;
    return mix.finish(fx);
}

std::vector<float> jokerAnswer() {
    Mix mix(1.5, 10);
    sweep(mix, 0.0, 0.3, 2000.0f, 7000.0f, 0.35f, kDrumBus, true, 1.5f);
    playLine(mix, Clock{150}, 0.6, line("A5/.25 D6/.25 F#6/1"), band::chime(), kBellBus, 0, 0.9f);
    Tone soft = band::pad();
    soft.env = {0.1, 0.3, 0.8, 0.6};
    playChord(mix, 0.22, 0.6, notes("D4 F#4 A4"), soft, kPadBus, 0.6f);
    fm(mix, {0.5, 0.6, m("D7"), 0.25f}, band::bell(), kBellBus);
    Effects fx;
    fx.fadeOut = 0.25;
    return mix.finish(fx);
}

std::vector<float> click() {
    Mix mix(0.08, 7);
    const Bus dry{1.0f, 0.0f, 0.0f};
    tick(mix, 0.001, 1.0f, dry, 2200.0f);
    Effects fx;
    fx.fadeIn = 0.001;
    fx.fadeOut = 0.012;
    fx.reverbLevel = 0.0f;
    fx.echoLevel = 0.0f;
    return mix.finish(fx);
}

namespace {

// A metallic coin strike that rings for DECAY seconds.
FmTone coinTone(double decay) {
    FmTone coin;
    coin.ratio = 1.41f;
    coin.index = 1.6f;
    coin.indexEnd = 0.3f;
    coin.indexDecay = 0.1;
    coin.decay = decay;
    coin.release = 0.1;
    coin.partial2 = 0.2f;
    return coin;
}

}  // namespace

std::vector<float> purchase() {
    // Two bright metallic strikes and a few coins settling.
    Mix mix(0.8, 8);
    const FmTone coin = coinTone(0.22);
    fm(mix, {0.002, 0.15, m("E6"), 0.9f}, coin, kBellBus);
    fm(mix, {0.075, 0.5, m("B6"), 1.0f}, coin, kBellBus);
    hat(mix, 0.002, 0.5f, kDrumBus, 0.01);
    Rng& r = mix.rng();
    for (int k = 0; k < 6; ++k) {
        const double t = 0.14 + 0.04 * k + 0.02 * r.uni();
        fm(mix, {t, 0.05, 88.0 + 10.0 * r.uni(), 0.18f + 0.1f * r.uni()}, coin, kBellBus);
    }
    Effects fx;
    fx.fadeIn = 0.002;
    fx.fadeOut = 0.1;
    return mix.finish(fx);
}

std::vector<float> pick() {
    // The answer locked in: a soft low thud and a short two-note chime, quiet enough to sit under
    // the final-answer music that starts with it.
    Mix mix(0.6, 21);
    kick(mix, 0.002, 0.7f, kDrumBus, 130.0f, 60.0f, 0.12, 0.2f);
    fm(mix, {0.004, 0.1, m("A5"), 0.7f}, band::chime(), kBellBus);
    fm(mix, {0.07, 0.25, m("D6"), 0.8f}, band::chime(), kBellBus);
    Effects fx;
    fx.fadeIn = 0.002;
    fx.fadeOut = 0.15;
    return mix.finish(fx);
}

std::vector<float> clockTick() {
    // One second of the last five: a dry wooden tick with a low knock under it.
    Mix mix(0.15, 22);
    const Bus dry{1.0f, 0.05f, 0.0f};
    tick(mix, 0.001, 1.0f, dry, 2600.0f);
    kick(mix, 0.001, 0.35f, dry, 500.0f, 300.0f, 0.03, 0.6f);
    Effects fx;
    fx.fadeIn = 0.001;
    fx.fadeOut = 0.04;
    fx.echoLevel = 0.0f;
    return mix.finish(fx);
}

std::vector<float> timeUp() {
    // The clock runs out: two falling alarm tones over a low hit.
    Mix mix(1.4, 23);
    Tone alarm = brassWithRelease(0.25);
    alarm.cutoff = 900.0f;
    alarm.vibDepth = 0.0f;
    playChord(mix, 0.0, 0.22, notes("A4 Eb5"), alarm, kBrassBus, 0.9f);
    playChord(mix, 0.3, 0.5, notes("G4 C#5"), alarm, kBrassBus, 1.0f);
    timpani(mix, 0.3, m("D2"), 0.9f, kDrumBus, 0.9);
    cymbal(mix, 0.3, 0.6, 0.3f, kDrumBus);
    Effects fx;
    fx.fadeOut = 0.25;
    return mix.finish(fx);
}

std::vector<float> walkAway() {
    // Taking the money: coins poured into a purse over a bright shimmer. The result panel that
    // follows has its own sting.
    Mix mix(1.4, 24);
    const FmTone coin = coinTone(0.2);
    Rng& r = mix.rng();
    for (int k = 0; k < 14; ++k) {
        const double t = 0.02 + 0.045 * k + 0.02 * r.uni();
        fm(mix, {t, 0.06, 84.0 + 14.0 * r.uni(), 0.4f + 0.4f * r.uni()}, coin, kBellBus);
    }
    sweep(mix, 0.0, 0.7, 3000.0f, 9000.0f, 0.15f, kDrumBus, true, 1.5f);
    fm(mix, {0.66, 0.5, m("A6"), 0.35f}, band::chime(), kBellBus);
    Effects fx;
    fx.fadeIn = 0.002;
    fx.fadeOut = 0.3;
    return mix.finish(fx);
}

std::vector<float> resultWalkAway() {
    // The result of a run the player ended: a warm D major close with a horn, glad but not
    // triumphant (the top prize has the fanfare).
    Mix mix(2.5, 26);
    Tone warm = band::pad();
    warm.env = {0.08, 0.5, 0.8, 1.2};
    playChord(mix, 0.0, 1.1, notes("D3 A3 D4 F#4"), warm, kPadBus, 0.8f);
    Tone horn = brassWithRelease(0.9);
    horn.cutoff = 500.0f;
    playLine(mix, Clock{120}, 0.0, line("A4/.5 D5/1.5"), horn, kBrassBus, 0, 0.7f);
    fm(mix, {0.5, 0.8, m("F#6"), 0.3f}, band::bell(), kBellBus);
    timpani(mix, 0.0, m("D2"), 0.5f, kDrumBus, 1.0);
    Effects fx;
    fx.fadeOut = 0.4;
    return mix.finish(fx);
}

std::vector<float> resultLost() {
    // The run is over: a slow descending line over D minor that settles, sorry but not cruel.
    Mix mix(3.0, 25);
    Tone str = band::strings();
    str.env = {0.25, 0.5, 0.9, 1.0};
    playChord(mix, 0.0, 1.1, notes("Bb3 D4 F4"), str, kPadBus, 0.7f);
    playChord(mix, 1.1, 1.3, notes("A3 D4 F4"), str, kPadBus, 0.7f);
    playLine(mix, Clock{90}, 0, line("F5/.75 E5/.75 D5/.75 C#5/.75 D5/2"), band::epiano(), kBellBus, 0, 0.8f);
    Tone low = band::pad();
    low.sub = 1.0f;
    low.cutoff = 240.0f;
    low.env = {0.1, 0.5, 0.8, 1.0};
    voice(mix, {0.0, 1.1, m("G2"), 0.6f}, low, kPadBus);
    voice(mix, {1.1, 1.3, m("D2"), 0.7f}, low, kPadBus);
    timpani(mix, 1.1, m("D2"), 0.5f, kDrumBus, 1.2);
    Effects fx;
    fx.roomSize = 0.86f;
    fx.fadeOut = 0.5;
    return mix.finish(fx);
}

}  // namespace zv::sfx::pieces
