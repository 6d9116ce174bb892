#include "Instruments.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zv::sfx {

namespace {

constexpr double kTwoPi = 2.0 * kPi;
constexpr int kControl = 16;  // samples between updates of envelopes and filter settings

inline float wrap(float p) { return p - std::floor(p); }

double smoothstep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

std::size_t samples(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kRate); }

// Gain that takes a decaying hit the last 10 ms down to exactly zero, so no hit ends on a step.
double tailFade(std::size_t j, std::size_t count) {
    constexpr double kFade = 0.01 * kRate;
    return std::min(1.0, static_cast<double>(count - j) / kFade);
}

}  // namespace

void voice(Mix& mix, const Note& n, const Tone& tn, const Bus& bus) {
    const std::size_t i0 = Mix::index(n.t);
    const std::size_t count = samples(tn.env.length(n.dur));
    const double f = midiHz(n.midi);
    Rng& rng = mix.rng();

    const int saws = std::clamp(tn.saws, 0, 7);
    std::array<float, 7> ph{}, ratio{};
    for (int k = 0; k < saws; ++k) {
        ph[k] = rng.uni();
        float spread = saws == 1 ? 0.0f : (2.0f * k / (saws - 1) - 1.0f);
        ratio[k] = static_cast<float>(std::pow(2.0, spread * tn.detuneCents / 1200.0));
    }
    float pulsePh = rng.uni(), sinePh = 0.0f, subPh = 0.0f;
    const float keyFactor = static_cast<float>(std::pow(f / 262.0, tn.keyTrack));
    const float sawGain = saws > 0 ? tn.sawLevel / std::sqrt(static_cast<float>(saws)) : 0.0f;

    Svf filt;
    float amp = 0.0f, ampStep = 0.0f, dt = 0.0f;
    for (std::size_t j = 0; j < count; ++j) {
        if (j % kControl == 0) {
            const double t = static_cast<double>(j) / kRate;
            double semis = 0.0;
            if (tn.scoop != 0.0f) semis -= tn.scoop * std::max(0.0, 1.0 - t / 0.06);
            if (tn.glide != 0.0f) semis += tn.glide * smoothstep((t - tn.glideStart) / tn.glideTime);
            if (tn.vibDepth > 0.0f && t > tn.vibDelay)
                semis += tn.vibDepth * std::min(1.0, (t - tn.vibDelay) / 0.4) *
                         std::sin(kTwoPi * tn.vibRate * t);
            dt = static_cast<float>(f * std::pow(2.0, semis / 12.0) / kRate);

            const double ce = t < tn.cutAttack ? t / tn.cutAttack
                                               : std::exp(-(t - tn.cutAttack) / tn.cutDecay);
            const double held = std::min(1.0, t / std::max(0.001, n.dur));
            filt.set(static_cast<float>(tn.cutoff * keyFactor + tn.envCut * ce * n.vel +
                                        tn.swellCut * held),
                     tn.q);

            const double tNext = static_cast<double>(j + kControl) / kRate;
            double a = tn.env.level(tNext, n.dur) * n.vel;
            if (tn.trem > 0.0f)
                a *= 1.0 - tn.trem * (0.5 + 0.5 * std::sin(kTwoPi * tn.tremRate * tNext));
            if (j == 0) amp = 0.0f;
            ampStep = (static_cast<float>(a) - amp) / kControl;
        }
        float s = 0.0f;
        for (int k = 0; k < saws; ++k) {
            const float d = dt * ratio[k];
            s += (2.0f * ph[k] - 1.0f - polyBlep(ph[k], d)) * sawGain;
            ph[k] += d;
            if (ph[k] >= 1.0f) ph[k] -= 1.0f;
        }
        if (tn.pulse > 0.0f) {
            float p = pulsePh < tn.duty ? 1.0f : -1.0f;
            p += polyBlep(pulsePh, dt);
            p -= polyBlep(wrap(pulsePh + 1.0f - tn.duty), dt);
            s += p * tn.pulse;
            pulsePh += dt;
            if (pulsePh >= 1.0f) pulsePh -= 1.0f;
        }
        if (tn.sine > 0.0f) {
            s += tn.sine * static_cast<float>(std::sin(kTwoPi * sinePh));
            sinePh = wrap(sinePh + dt);
        }
        if (tn.sub > 0.0f) {
            s += tn.sub * static_cast<float>(std::sin(kTwoPi * subPh));
            subPh = wrap(subPh + dt * 0.5f);
        }
        float y = filt.low(s);
        if (tn.drive > 0.0f) y = std::tanh(y * (1.0f + tn.drive)) / (1.0f + tn.drive * 0.5f);
        amp += ampStep;
        mix.add(i0 + j, y * amp * 0.3f, bus);
    }
}

void fm(Mix& mix, const Note& n, const FmTone& tn, const Bus& bus) {
    const std::size_t i0 = Mix::index(n.t);
    const double tail = tn.release + 0.002;
    const std::size_t count = samples(n.dur + tail);
    const double f = midiHz(n.midi);
    const double dc = f / kRate, dm = f * tn.ratio / kRate;
    // High notes get less modulation so their sidebands stay below the Nyquist frequency.
    const double idxScale = std::min(1.0, 4000.0 / (f * tn.ratio));
    const double dc2 = dc * std::pow(2.0, tn.detuneCents / 1200.0);
    double pc = 0, pm = 0, pc2 = 0.25, p2 = 0;
    float amp = 0.0f, ampStep = 0.0f, idx = 0.0f, idxStep = 0.0f;
    for (std::size_t j = 0; j < count; ++j) {
        if (j % kControl == 0) {
            const double t = static_cast<double>(j + kControl) / kRate;
            double a = t < tn.attack ? t / tn.attack : std::exp(-(t - tn.attack) / tn.decay);
            if (t > n.dur) a *= std::max(0.0, 1.0 - (t - n.dur) / tn.release);
            ampStep = (static_cast<float>(a * n.vel) - amp) / kControl;
            const double i = tn.indexEnd + (tn.index - tn.indexEnd) * std::exp(-t / tn.indexDecay);
            const float target = static_cast<float>(i * idxScale * (0.6 + 0.4 * n.vel));
            if (j == 0) idx = target;
            idxStep = (target - idx) / kControl;
        }
        idx += idxStep;
        const double mod = idx * std::sin(kTwoPi * pm);
        double s = std::sin(kTwoPi * pc + mod);
        if (tn.detuneCents != 0.0f) s = 0.5 * (s + std::sin(kTwoPi * pc2 + mod));
        if (tn.partial2 > 0.0f) s += tn.partial2 * std::sin(kTwoPi * p2);
        pc += dc;
        pm += dm;
        pc2 += dc2;
        p2 += 2.0 * dc;
        if (pc >= 1.0) pc -= 1.0;
        if (pm >= 1.0) pm -= std::floor(pm);
        if (pc2 >= 1.0) pc2 -= 1.0;
        if (p2 >= 1.0) p2 -= 1.0;
        amp += ampStep;
        mix.add(i0 + j, static_cast<float>(s) * amp * 0.3f, bus);
    }
}

void kick(Mix& mix, double t, float vel, const Bus& bus, float f0, float f1, double decay, float click) {
    const std::size_t i0 = Mix::index(t);
    const std::size_t count = samples(decay * 6.0);
    Rng& rng = mix.rng();
    double ph = 0.0;
    Svf clickFilter;
    clickFilter.set(3000.0f, 0.7f);
    for (std::size_t j = 0; j < count; ++j) {
        const double x = static_cast<double>(j) / kRate;
        const double fr = f1 + (f0 - f1) * std::exp(-x / 0.035);
        ph += fr / kRate;
        double a = std::exp(-x / decay) * std::min(1.0, x / 0.001);
        double s = std::sin(kTwoPi * ph) * a;
        s += clickFilter.low(rng.bi()) * click * std::exp(-x / 0.003);
        mix.add(i0 + j, static_cast<float>(s * tailFade(j, count)) * vel * 0.7f, bus);
    }
}

void snare(Mix& mix, double t, float vel, const Bus& bus, double decay) {
    const std::size_t i0 = Mix::index(t);
    const std::size_t count = samples(decay * 6.0);
    Rng& rng = mix.rng();
    Svf bp, hp;
    bp.set(1900.0f, 0.8f);
    hp.set(4500.0f, 0.7f);
    for (std::size_t j = 0; j < count; ++j) {
        const double x = static_cast<double>(j) / kRate;
        const float noise = rng.bi();
        double s = (bp.band(noise) * 0.8 + hp.high(noise) * 0.4) * std::exp(-x / decay);
        s += (std::sin(kTwoPi * 185.0 * x) + 0.5 * std::sin(kTwoPi * 330.0 * x)) * 0.5 *
             std::exp(-x / 0.045);
        s *= std::min(1.0, x / 0.0008);
        mix.add(i0 + j, static_cast<float>(s * tailFade(j, count)) * vel * 0.5f, bus);
    }
}

void hat(Mix& mix, double t, float vel, const Bus& bus, double decay) {
    const std::size_t i0 = Mix::index(t);
    const std::size_t count = samples(decay * 6.0);
    Rng& rng = mix.rng();
    Svf hp;
    hp.set(6500.0f, 0.8f);
    for (std::size_t j = 0; j < count; ++j) {
        const double x = static_cast<double>(j) / kRate;
        double s = hp.high(rng.bi()) * std::exp(-x / decay) * std::min(1.0, x / 0.0008);
        mix.add(i0 + j, static_cast<float>(s * tailFade(j, count)) * vel * 0.35f, bus);
    }
}

void tick(Mix& mix, double t, float vel, const Bus& bus, float hz) {
    const std::size_t i0 = Mix::index(t);
    const std::size_t count = samples(0.09);
    Rng& rng = mix.rng();
    Svf bp;
    bp.set(hz * 1.6f, 2.0f);
    for (std::size_t j = 0; j < count; ++j) {
        const double x = static_cast<double>(j) / kRate;
        double s = (std::sin(kTwoPi * hz * x) + 0.45 * std::sin(kTwoPi * hz * 2.41 * x)) *
                   std::exp(-x / 0.012);
        s += bp.band(rng.bi()) * std::exp(-x / 0.002) * 0.8;
        s *= std::min(1.0, x / 0.0006);
        mix.add(i0 + j, static_cast<float>(s * tailFade(j, count)) * vel * 0.4f, bus);
    }
}

void timpani(Mix& mix, double t, double midi, float vel, const Bus& bus, double decay) {
    static constexpr std::array<double, 4> kRatio{1.0, 1.5, 1.98, 2.44};
    static constexpr std::array<double, 4> kAmp{1.0, 0.5, 0.25, 0.12};
    static constexpr std::array<double, 4> kDecay{1.0, 0.6, 0.4, 0.3};
    const std::size_t i0 = Mix::index(t);
    const std::size_t count = samples(decay * 4.0);
    const double f = midiHz(midi);
    Rng& rng = mix.rng();
    Svf mallet;
    mallet.set(900.0f, 0.7f);
    std::array<double, 4> ph{};
    for (std::size_t j = 0; j < count; ++j) {
        const double x = static_cast<double>(j) / kRate;
        const double bend = 1.0 + 0.02 * std::exp(-x / 0.08);
        double s = 0.0;
        for (int k = 0; k < 4; ++k) {
            ph[k] += f * kRatio[k] * bend / kRate;
            s += kAmp[k] * std::sin(kTwoPi * ph[k]) * std::exp(-x / (decay * kDecay[k]));
        }
        s += mallet.low(rng.bi()) * 1.5 * std::exp(-x / 0.012);
        s *= std::min(1.0, x / 0.001);
        mix.add(i0 + j, static_cast<float>(s * tailFade(j, count)) * vel * 0.45f, bus);
    }
}

void tom(Mix& mix, double t, double midi, float vel, const Bus& bus) {
    const std::size_t i0 = Mix::index(t);
    const std::size_t count = samples(0.9);
    const double f = midiHz(midi);
    Rng& rng = mix.rng();
    Svf lp;
    lp.set(1200.0f, 0.7f);
    double ph = 0.0;
    for (std::size_t j = 0; j < count; ++j) {
        const double x = static_cast<double>(j) / kRate;
        ph += f * std::pow(2.0, 4.0 / 12.0 * std::exp(-x / 0.05)) / kRate;
        double s = std::sin(kTwoPi * ph) * std::exp(-x / 0.22);
        s += lp.low(rng.bi()) * std::exp(-x / 0.02) * 0.6;
        s *= std::min(1.0, x / 0.001);
        mix.add(i0 + j, static_cast<float>(s * tailFade(j, count)) * vel * 0.5f, bus);
    }
}

void cymbal(Mix& mix, double t, double dur, float vel, const Bus& bus, bool rise) {
    // Six square waves at unrelated pitches give the metallic body; noise gives the wash.
    static constexpr std::array<float, 6> kMetal{205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    const std::size_t i0 = Mix::index(t);
    const std::size_t count = samples(rise ? dur + 0.02 : dur * 5.0);
    Rng& rng = mix.rng();
    Svf hp, bp, metalHp;
    hp.set(4200.0f, 0.7f);
    bp.set(7500.0f, 1.5f);
    metalHp.set(5500.0f, 0.9f);
    std::array<float, 6> ph{};
    for (float& p : ph) p = rng.uni();
    for (std::size_t j = 0; j < count; ++j) {
        const double x = static_cast<double>(j) / kRate;
        const float noise = rng.bi();
        float metal = 0.0f;
        for (int k = 0; k < 6; ++k) {
            ph[k] += kMetal[k] * 2.8f / kRate;
            if (ph[k] >= 1.0f) ph[k] -= 1.0f;
            metal += ph[k] < 0.5f ? 1.0f : -1.0f;
        }
        double s = hp.high(noise) * 0.45 + bp.band(noise) * 0.35 + metalHp.high(metal / 6.0f) * 0.6;
        double a;
        if (rise) {
            const double r = std::min(1.0, x / dur);
            a = r * r * r * (x > dur ? std::max(0.0, 1.0 - (x - dur) / 0.02) : 1.0);
        } else {
            a = std::exp(-x / dur) * std::min(1.0, x / 0.002);
        }
        mix.add(i0 + j, static_cast<float>(s * a * tailFade(j, count)) * vel * 0.3f, bus);
    }
}

void sweep(Mix& mix, double t, double dur, float f0, float f1, float vel, const Bus& bus, bool ramp, float q) {
    const std::size_t i0 = Mix::index(t);
    const std::size_t count = samples(dur);
    Rng& rng = mix.rng();
    Svf bp;
    for (std::size_t j = 0; j < count; ++j) {
        const double x = static_cast<double>(j) / count;
        if (j % kControl == 0) bp.set(static_cast<float>(f0 * std::pow(f1 / f0, x)), q);
        const double a = ramp ? x * x * std::min(1.0, (1.0 - x) * 40.0) : std::pow(std::sin(kPi * x), 2.0);
        mix.add(i0 + j, bp.band(rng.bi()) * static_cast<float>(a) * vel * 0.8f, bus);
    }
}

void applause(Mix& mix, double t, double dur, float claps, float vel, const Bus& bus) {
    // Each clap is a burst of band-passed noise a few milliseconds long, at a random time and
    // pitch; the crowd swells in over the first third and thins out over the last.
    Rng& rng = mix.rng();
    const int total = static_cast<int>(claps * dur);
    const std::size_t burst = samples(0.05);
    for (int c = 0; c < total; ++c) {
        const double at = rng.uni() * dur;
        const double x = at / dur;
        const double shape = std::min({1.0, x * 3.0, (1.0 - x) * 2.5});
        if (rng.uni() > shape) continue;
        Svf bp;
        bp.set(rng.range(900.0f, 2600.0f), rng.range(0.8f, 1.6f));
        const float v = vel * rng.range(0.4f, 1.0f);
        const double decay = rng.range(0.006f, 0.014f);
        const std::size_t i0 = Mix::index(t + at);
        for (std::size_t j = 0; j < burst; ++j) {
            const double y = static_cast<double>(j) / kRate;
            const double s = bp.band(rng.bi()) * std::exp(-y / decay) * std::min(1.0, y / 0.0005);
            mix.add(i0 + j, static_cast<float>(s * tailFade(j, burst)) * v, bus);
        }
    }
}

void crowd(Mix& mix, double t, double dur, int voices, float vel, const Bus& bus) {
    // Vowel formants (F1, F2) of a few open and closed vowels.
    static constexpr std::array<std::array<float, 2>, 6> kVowels{
        {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {440, 1020}, {660, 1700}}};
    const std::size_t i0 = Mix::index(t);
    const std::size_t count = samples(dur);
    Rng& rng = mix.rng();
    const float gain = vel / std::sqrt(static_cast<float>(std::max(1, voices)));
    for (int v = 0; v < voices; ++v) {
        const float basePitch = rng.range(95.0f, 230.0f);
        Svf f1, f2, air;
        air.set(2600.0f, 0.6f);
        float ph = rng.uni();
        float cf1 = 500, cf2 = 1500, tf1 = 500, tf2 = 1500;
        float pitch = basePitch, pitchTarget = basePitch;
        std::size_t syllableStart = samples(rng.range(0.0f, 0.4f));
        std::size_t syllableLen = samples(rng.range(0.08f, 0.3f));
        float level = rng.range(0.4f, 1.0f);
        for (std::size_t j = 0; j < count; ++j) {
            if (j >= syllableStart + syllableLen) {
                // Words come in runs with short gaps, and now and then a breath.
                const bool breath = rng.uni() < 0.15f;
                syllableStart = j + samples(breath ? rng.range(0.3f, 0.7f) : rng.range(0.01f, 0.12f));
                syllableLen = samples(rng.range(0.08f, 0.28f));
                level = rng.range(0.3f, 1.0f);
                const auto& vw = kVowels[rng.next() % kVowels.size()];
                tf1 = vw[0] * rng.range(0.9f, 1.15f);
                tf2 = vw[1] * rng.range(0.9f, 1.15f);
                pitchTarget = basePitch * rng.range(0.85f, 1.2f);
            }
            if (j % kControl == 0) {
                cf1 += (tf1 - cf1) * 0.08f;
                cf2 += (tf2 - cf2) * 0.08f;
                pitch += (pitchTarget - pitch) * 0.02f;
                f1.set(cf1, 5.0f);
                f2.set(cf2, 6.0f);
            }
            float a = 0.0f;
            if (j >= syllableStart && syllableLen > 0) {
                const float x = static_cast<float>(j - syllableStart) / syllableLen;
                const float s = std::sin(static_cast<float>(kPi) * x);
                a = s * s * level;
            }
            ph += pitch * (1.0f + 0.03f * rng.bi()) / kRate;
            if (ph >= 1.0f) ph -= 1.0f;
            // Half voiced buzz, half breath: a murmur rather than a choir of robots.
            const float src = (2.0f * ph - 1.0f) * 0.5f + rng.bi() * 0.5f;
            const float y = air.low(f1.band(src) + 0.6f * f2.band(src));
            mix.add(i0 + j, y * a * gain * 0.8f, bus);
        }
    }
}

void dtmf(Mix& mix, double t, double dur, char key, float vel, const Bus& bus) {
    static constexpr char kKeys[] = "123A456B789C*0#D";
    static constexpr std::array<double, 4> kRow{697, 770, 852, 941};
    static constexpr std::array<double, 4> kCol{1209, 1336, 1477, 1633};
    int at = 0;
    while (kKeys[at] != '\0' && kKeys[at] != key) ++at;
    if (kKeys[at] == '\0') return;
    const double lo = kRow[at / 4], hi = kCol[at % 4];
    const std::size_t i0 = Mix::index(t);
    const std::size_t count = samples(dur);
    for (std::size_t j = 0; j < count; ++j) {
        const double x = static_cast<double>(j) / kRate;
        const double a = std::min({1.0, x / 0.004, (dur - x) / 0.004});
        const double s = std::sin(kTwoPi * lo * x) * 0.5 + std::sin(kTwoPi * hi * x) * 0.45;
        mix.add(i0 + j, static_cast<float>(std::tanh(s * 1.3) * a) * vel * 0.5f, bus);
    }
}

void ringback(Mix& mix, double t, double dur, float vel, const Bus& bus) {
    const std::size_t i0 = Mix::index(t);
    const std::size_t count = samples(dur);
    for (std::size_t j = 0; j < count; ++j) {
        const double x = static_cast<double>(j) / kRate;
        const double a = std::min({1.0, x / 0.012, (dur - x) / 0.02});
        const double s = std::sin(kTwoPi * 400.0 * x) * 0.5 + std::sin(kTwoPi * 450.0 * x) * 0.5;
        mix.add(i0 + j, static_cast<float>(std::tanh(s * 1.2) * a) * vel * 0.5f, bus);
    }
}

}  // namespace zv::sfx
