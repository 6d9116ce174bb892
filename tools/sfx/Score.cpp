#include "Score.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace zv::sfx {

int pitch(std::string_view name) {
    static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) throw std::invalid_argument("bad note name: " + std::string(name));
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') throw std::invalid_argument("bad note name: " + std::string(name));
    int semis = kSemis[letter - 'A'];
    std::size_t at = 1;
    while (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
        semis += name[at] == '#' ? 1 : -1;
        ++at;
    }
    int octave = 0;
    auto [end, ec] = std::from_chars(name.data() + at, name.data() + name.size(), octave);
    if (ec != std::errc() || end != name.data() + name.size())
        throw std::invalid_argument("bad note name: " + std::string(name));
    return 12 * (octave + 1) + semis;
}

namespace {

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

double number(std::string_view s) {
    // from_chars for double is in libstdc++ 11+; a leading '.' is accepted there too.
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        throw std::invalid_argument("bad number: " + std::string(s));
    return v;
}

struct ChordSpec {
    int bass;
    std::vector<int> voicing;
};

ChordSpec parseChord(std::string_view s, int transpose) {
    const std::size_t colon = s.find(':');
    if (colon == std::string_view::npos) throw std::invalid_argument("chord without bass: " + std::string(s));
    ChordSpec c{pitch(words(s.substr(0, colon)).at(0)) + transpose, notes(s.substr(colon + 1))};
    for (int& n : c.voicing) n += transpose;
    std::sort(c.voicing.begin(), c.voicing.end());
    return c;
}

int bassOffset(char ch) {
    switch (std::tolower(static_cast<unsigned char>(ch))) {
    case 'r': return 0;
    case 'o': return 12;
    case 'f': return 7;
    case 'm': return 3;
    case 's': return 10;
    case 'b': return 1;
    default: return -100;
    }
}

}  // namespace

std::vector<int> notes(std::string_view names) {
    std::vector<int> out;
    for (auto w : words(names)) out.push_back(pitch(w));
    return out;
}

std::vector<Ev> line(std::string_view text) {
    std::vector<Ev> out;
    double beat = 0;
    for (auto w : words(text)) {
        if (w == "|") continue;
        float vel = 1.0f;
        double len = 1.0;
        if (auto star = w.find('*'); star != std::string_view::npos) {
            vel = static_cast<float>(number(w.substr(star + 1)));
            w = w.substr(0, star);
        }
        if (auto slash = w.find('/'); slash != std::string_view::npos) {
            len = number(w.substr(slash + 1));
            w = w.substr(0, slash);
        }
        out.push_back({beat, len, w == "r" ? -1 : pitch(w), vel});
        beat += len;
    }
    return out;
}

namespace band {

Tone pad() {
    Tone t;
    t.saws = 3;
    t.detuneCents = 9.0f;
    t.sub = 0.0f;
    t.env = {0.3, 0.8, 0.8, 0.9};
    t.cutoff = 650.0f;
    t.keyTrack = 0.3f;
    t.envCut = 350.0f;
    t.cutAttack = 0.7;
    t.cutDecay = 1.5;
    t.q = 0.8f;
    return t;
}

Tone strings() {
    Tone t;
    t.saws = 5;
    t.detuneCents = 12.0f;
    t.env = {0.35, 0.5, 0.9, 0.7};
    t.cutoff = 1500.0f;
    t.keyTrack = 0.4f;
    t.q = 0.7f;
    t.vibDepth = 0.08f;
    t.vibRate = 5.5f;
    t.vibDelay = 0.2;
    return t;
}

Tone bass() {
    Tone t;
    t.saws = 1;
    t.sawLevel = 0.6f;
    t.pulse = 0.5f;
    t.duty = 0.4f;
    t.sub = 0.6f;
    t.env = {0.004, 0.25, 0.55, 0.07};
    t.cutoff = 260.0f;
    t.keyTrack = 0.3f;
    t.envCut = 900.0f;
    t.cutAttack = 0.003;
    t.cutDecay = 0.12;
    t.q = 1.1f;
    return t;
}

Tone lead() {
    Tone t;
    t.saws = 2;
    t.detuneCents = 6.0f;
    t.pulse = 0.4f;
    t.duty = 0.3f;
    t.env = {0.015, 0.3, 0.7, 0.25};
    t.cutoff = 1300.0f;
    t.keyTrack = 0.6f;
    t.envCut = 1400.0f;
    t.cutAttack = 0.02;
    t.cutDecay = 0.35;
    t.q = 0.9f;
    t.vibDepth = 0.15f;
    t.vibRate = 5.2f;
    t.vibDelay = 0.25;
    return t;
}

Tone brass() {
    Tone t;
    t.saws = 3;
    t.detuneCents = 7.0f;
    t.env = {0.035, 0.3, 0.8, 0.35};
    t.cutoff = 450.0f;
    t.keyTrack = 0.7f;
    t.envCut = 2600.0f;
    t.cutAttack = 0.06;
    t.cutDecay = 0.45;
    t.q = 0.9f;
    t.scoop = 0.6f;
    t.drive = 0.6f;
    t.vibDepth = 0.06f;
    t.vibDelay = 0.35;
    return t;
}

FmTone epiano() {
    FmTone t;
    t.ratio = 1.0f;
    t.index = 1.6f;
    t.indexEnd = 0.25f;
    t.indexDecay = 0.35;
    t.decay = 1.0;
    t.release = 0.15;
    t.detuneCents = 6.0f;
    return t;
}

FmTone pluck() {
    FmTone t;
    t.ratio = 2.0f;
    t.index = 2.6f;
    t.indexEnd = 0.15f;
    t.indexDecay = 0.06;
    t.decay = 0.22;
    t.release = 0.05;
    return t;
}

FmTone bell() {
    FmTone t;
    t.ratio = 3.5f;
    t.index = 2.2f;
    t.indexEnd = 0.25f;
    t.indexDecay = 0.25;
    t.decay = 1.1;
    t.release = 0.3;
    t.partial2 = 0.15f;
    return t;
}

FmTone chime() {
    FmTone t;
    t.ratio = 2.0f;
    t.index = 1.4f;
    t.indexEnd = 0.1f;
    t.indexDecay = 0.15;
    t.decay = 0.7;
    t.release = 0.25;
    t.partial2 = 0.3f;
    t.detuneCents = 4.0f;
    return t;
}

}  // namespace band

void playLine(Mix& mix, const Clock& c, double atBeat, const std::vector<Ev>& evs, const Tone& tone,
              const Bus& bus, int transpose, float vel, double legato) {
    for (const Ev& e : evs) {
        if (e.midi < 0) continue;
        voice(mix, {c.t(atBeat + e.beat), c.t(e.len) * legato, static_cast<double>(e.midi + transpose), e.vel * vel},
              tone, bus);
    }
}

void playLine(Mix& mix, const Clock& c, double atBeat, const std::vector<Ev>& evs, const FmTone& tone,
              const Bus& bus, int transpose, float vel) {
    for (const Ev& e : evs) {
        if (e.midi < 0) continue;
        fm(mix, {c.t(atBeat + e.beat), c.t(e.len), static_cast<double>(e.midi + transpose), e.vel * vel}, tone, bus);
    }
}

void playChord(Mix& mix, double t, double dur, const std::vector<int>& chord, const Tone& tone,
               const Bus& bus, float vel, int transpose) {
    const float v = vel / std::sqrt(static_cast<float>(std::max<std::size_t>(1, chord.size())) * 0.5f + 0.5f);
    for (int n : chord) voice(mix, {t, dur, static_cast<double>(n + transpose), v}, tone, bus);
}

namespace {

int barsOf(const std::vector<Section>& sections) {
    int bars = 0;
    for (const auto& s : sections) bars += static_cast<int>(s.chords.size());
    return bars;
}

float stepVel(char ch) { return std::isupper(static_cast<unsigned char>(ch)) ? 1.0f : 0.7f; }

const std::string& patternFor(const std::vector<std::string>& override, const std::string& fallback, int bar) {
    return override.empty() ? fallback : override[static_cast<std::size_t>(bar) % override.size()];
}

}  // namespace

double bedSeconds(const Style& style, const std::vector<Section>& sections, const Ending& ending) {
    return Clock{style.bpm}.t(4.0 * barsOf(sections)) + ending.seconds;
}

Mix arrangeBed(const Style& st, const std::vector<Section>& sections, const Ending& ending, double extraSeconds) {
    const Clock c{st.bpm};
    const double step = c.t(0.25);
    const double barSec = c.t(4.0);
    Mix mix(bedSeconds(st, sections, ending) + extraSeconds, st.seed);
    Rng human(st.seed ^ 0xA5A5A5A5ull);
    auto hv = [&](float v) { return v * (1.0f + 0.08f * human.bi()); };

    int bar = 0;
    int tickCount = 0;
    for (const Section& s : sections) {
        const float iv = 0.55f + 0.45f * s.intensity;
        const double sectionBeat = 4.0 * bar;
        const int n = static_cast<int>(s.chords.size());

        Tone pad = st.pad;
        pad.cutoff += 500.0f * s.intensity;
        Tone strings = st.strings;
        if (s.layers & kTremolo) {
            strings.trem = 0.7f;
            strings.tremRate = static_cast<float>(st.bpm / 60.0 * 4.0);  // sixteenths
        }

        if (s.layers & kDrone) {
            const ChordSpec first = parseChord(s.chords.front(), s.transpose);
            Tone drone = st.pad;
            drone.sub = 0.8f;
            drone.cutoff = 300.0f;
            drone.env = {1.0, 1.0, 0.9, 1.2};
            voice(mix, {c.t(sectionBeat), barSec * n, static_cast<double>(first.bass), 0.8f * iv}, drone, st.padBus);
        }
        if (!s.melody.empty()) {
            const auto mel = line(s.melody);
            if (s.layers & kLead) playLine(mix, c, sectionBeat, mel, st.lead, st.leadBus, s.transpose, 0.8f * iv);
            if (s.layers & kBell) playLine(mix, c, sectionBeat, mel, st.bellTone, st.leadBus, s.transpose, 0.8f * iv);
        }
        if (s.layers & kTimp) {
            const ChordSpec first = parseChord(s.chords.front(), s.transpose);
            int tp = first.bass;
            while (tp < 38) tp += 12;
            while (tp > 50) tp -= 12;
            timpani(mix, c.t(sectionBeat), tp, 0.9f * iv, st.drumBus);
        }
        if (s.layers & kCrash) cymbal(mix, c.t(sectionBeat), 0.5, 0.45f * iv, st.drumBus);

        for (int b = 0; b < n; ++b, ++bar) {
            const ChordSpec ch = parseChord(s.chords[b], s.transpose);
            const double t0 = c.t(4.0 * bar);
            if (s.layers & kPad) playChord(mix, t0, barSec * 0.97, ch.voicing, pad, st.padBus, 0.9f * iv);
            if (s.layers & kStrings) {
                std::vector<int> top(ch.voicing.end() - std::min<std::size_t>(2, ch.voicing.size()), ch.voicing.end());
                playChord(mix, t0, barSec * 0.97, top, strings, st.padBus, 0.7f * iv, 12);
            }
            for (int k = 0; k < 16; ++k) {
                const double t = t0 + step * k;
                if (s.layers & kBass) {
                    const char ch2 = st.bassSteps[k % st.bassSteps.size()];
                    const int off = bassOffset(ch2);
                    if (off > -100) {
                        int len = 1;
                        while (k + len < 16 && st.bassSteps[(k + len) % st.bassSteps.size()] == '.') ++len;
                        voice(mix, {t, step * len * 0.8, static_cast<double>(ch.bass + off), hv(stepVel(ch2) * iv)},
                              st.bass, st.bassBus);
                    }
                }
                if ((s.layers & kArp) && !st.arpSteps.empty()) {
                    const char a = st.arpSteps[k % st.arpSteps.size()];
                    if (a >= '0' && a <= '9') {
                        const int note = ch.voicing[static_cast<std::size_t>(a - '0') % ch.voicing.size()] + st.arpOctave;
                        fm(mix, {t, step * 1.5, static_cast<double>(note), hv(0.7f * iv)}, st.arpTone, st.arpBus);
                    }
                }
                auto hit = [&](unsigned layer, const std::vector<std::string>& ov, const std::string& def) -> float {
                    if (!(s.layers & layer)) return 0.0f;
                    const std::string& p = patternFor(ov, def, b);
                    const char x = p[k % p.size()];
                    return x == '.' ? 0.0f : hv(stepVel(x) * iv);
                };
                if (float v = hit(kKick, s.kick, st.kickSteps)) kick(mix, t, v, st.drumBus);
                if (float v = hit(kSnare, s.snare, st.snareSteps)) snare(mix, t, v * 0.8f, st.drumBus);
                if (float v = hit(kHat, s.hat, st.hatSteps)) hat(mix, t, v * 0.7f, st.drumBus);
                if (float v = hit(kTick, s.tick, st.tickSteps)) {
                    tick(mix, t, v * 0.8f, st.drumBus, (tickCount++ % 2) ? st.tickAltHz : st.tickHz);
                }
            }
            const bool last = b == n - 1;
            if (last && (s.layers & kFill)) {
                static constexpr int kToms[8] = {52, 52, 50, 50, 47, 47, 43, 43};
                for (int k = 0; k < 8; ++k)
                    tom(mix, t0 + step * (8 + k), kToms[k] + s.transpose, hv(0.6f + 0.05f * k), st.drumBus);
            }
            if (last && (s.layers & kRiser)) {
                sweep(mix, t0, barSec, 300.0f, 5000.0f, 0.5f * iv, st.drumBus, true, 1.5f);
                cymbal(mix, t0 + barSec * 0.25, barSec * 0.75, 0.5f * iv, st.drumBus, true);
            }
            if (last && (s.layers & kRoll)) {
                for (int k = 0; k < 16; ++k) {
                    const float v = 0.25f + 0.6f * k / 15.0f;
                    snare(mix, t0 + step * k, hv(v) * iv, st.drumBus, 0.08);
                    if (k >= 8) snare(mix, t0 + step * (k + 0.5), hv(v * 0.8f) * iv, st.drumBus, 0.07);
                }
            }
        }
    }

    // The ending: the last chord held and let ring, with a soft timpani stroke.
    const double tEnd = c.t(4.0 * bar);
    const ChordSpec endChord = parseChord(ending.chord, ending.transpose);
    Tone hold = st.pad;
    hold.env = {0.08, 0.6, 0.75, ending.seconds * 0.55};
    playChord(mix, tEnd, ending.seconds * 0.35, endChord.voicing, hold, st.padBus, 0.9f);
    Tone low = hold;
    low.sub = 0.8f;
    low.cutoff = 280.0f;
    voice(mix, {tEnd, ending.seconds * 0.35, static_cast<double>(endChord.bass), 0.7f}, low, st.bassBus);
    int tp = endChord.bass;
    while (tp < 38) tp += 12;
    while (tp > 50) tp -= 12;
    timpani(mix, tEnd, tp, 0.6f, st.drumBus, 1.0);
    fm(mix, {tEnd, 1.5, static_cast<double>(endChord.voicing.back() + 12), 0.5f}, st.bellTone, st.leadBus);
    return mix;
}

}  // namespace zv::sfx
