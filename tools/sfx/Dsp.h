#pragma once
// Small building blocks of the synthesiser: a seeded random source, band-limited oscillator
// corrections, a state-variable filter and envelope shapes. Everything runs at one fixed rate.
#include <cmath>
#include <cstdint>

namespace zv::sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

inline double midiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// xorshift64* with our own float mapping, so every build of the tool gives the same noise
// (the standard distributions are allowed to differ between library versions).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
        if (s_ == 0) s_ = 1;
    }
    std::uint32_t next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return static_cast<std::uint32_t>((s_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    float uni() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float bi() { return uni() * 2.0f - 1.0f; }                                       // [-1, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uni(); }

private:
    std::uint64_t s_;
};

// PolyBLEP residual: subtracted at a waveform's jumps it removes most of the aliasing that a
// naive saw or square would fold back below 22 kHz.
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Topology-preserving state-variable filter (stable under fast cutoff changes).
class Svf {
public:
    void set(float hz, float q) {
        if (hz > kRate * 0.45f) hz = kRate * 0.45f;
        if (hz < 10.0f) hz = 10.0f;
        g_ = static_cast<float>(std::tan(kPi * hz / kRate));
        k_ = 1.0f / q;
        a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
        a2_ = g_ * a1_;
        a3_ = g_ * a2_;
    }
    void tick(float v0) {
        float v3 = v0 - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        lp = v2;
        bp = v1;
        hp = v0 - k_ * v1 - v2;
    }
    float low(float v) { tick(v); return lp; }
    float band(float v) { tick(v); return bp; }
    float high(float v) { tick(v); return hp; }

    float lp = 0, bp = 0, hp = 0;

private:
    float g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    float ic1_ = 0, ic2_ = 0;
};

// Attack-decay-sustain-release level at time T of a note held for HELD seconds.
struct Adsr {
    double a = 0.01, d = 0.2, s = 0.7, r = 0.3;

    double held(double t) const {
        if (t < a) return t / a;
        if (t < a + d) {
            double x = (t - a) / d;
            return 1.0 - (1.0 - s) * (1.0 - (1.0 - x) * (1.0 - x));
        }
        return s;
    }
    double level(double t, double heldFor) const {
        if (t < heldFor) return held(t);
        double x = (t - heldFor) / r;
        if (x >= 1.0) return 0.0;
        double from = held(heldFor);
        return from * (1.0 - x) * (1.0 - x);
    }
    double length(double heldFor) const { return heldFor + r; }
};

}  // namespace zv::sfx
