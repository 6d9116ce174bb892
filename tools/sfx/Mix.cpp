#include "Mix.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zv::sfx {

Mix::Mix(double seconds, std::uint64_t seed)
    : dry_(static_cast<std::size_t>(seconds * kRate + 0.5), 0.0f),
      rev_(dry_.size(), 0.0f),
      echo_(dry_.size(), 0.0f),
      rng_(seed) {}

namespace {

// Mono Schroeder-Moorer reverb: four damped combs in parallel, two allpasses in series, with the
// classic tunings (given for 44.1 kHz) scaled to our rate and a short pre-delay.
std::vector<float> reverb(const std::vector<float>& in, float roomSize, float damping) {
    constexpr std::array<int, 4> kComb{1116 * kRate / 44100, 1188 * kRate / 44100, 1277 * kRate / 44100,
                                       1356 * kRate / 44100};
    constexpr std::array<int, 2> kAllpass{556 * kRate / 44100, 441 * kRate / 44100};
    const std::size_t preDelay = kRate / 50;
    std::vector<float> out(in.size(), 0.0f);

    std::array<std::vector<float>, 4> comb;
    std::array<std::size_t, 4> ci{};
    std::array<float, 4> store{};
    for (int c = 0; c < 4; ++c) comb[c].assign(kComb[c], 0.0f);
    std::array<std::vector<float>, 2> ap;
    std::array<std::size_t, 2> ai{};
    for (int a = 0; a < 2; ++a) ap[a].assign(kAllpass[a], 0.0f);

    for (std::size_t i = 0; i < in.size(); ++i) {
        float x = i >= preDelay ? in[i - preDelay] * 0.25f : 0.0f;
        float sum = 0.0f;
        for (int c = 0; c < 4; ++c) {
            float y = comb[c][ci[c]];
            store[c] = y * (1.0f - damping) + store[c] * damping;
            comb[c][ci[c]] = x + store[c] * roomSize;
            if (++ci[c] == comb[c].size()) ci[c] = 0;
            sum += y;
        }
        for (int a = 0; a < 2; ++a) {
            float b = ap[a][ai[a]];
            ap[a][ai[a]] = sum + b * 0.5f;
            sum = b - sum;
            if (++ai[a] == ap[a].size()) ai[a] = 0;
        }
        out[i] = sum;
    }
    return out;
}

// Feedback delay whose repeats lose their top end, like a tape echo.
std::vector<float> echo(const std::vector<float>& in, double seconds, float feedback) {
    std::vector<float> out(in.size(), 0.0f);
    const std::size_t d = std::max<std::size_t>(1, static_cast<std::size_t>(seconds * kRate));
    float lp = 0.0f;
    for (std::size_t i = d; i < in.size(); ++i) {
        float x = in[i - d] + out[i - d] * feedback;
        lp += (x - lp) * 0.45f;
        out[i] = lp;
    }
    return out;
}

}  // namespace

void normalise(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m <= 0.0f) return;
    const float g = peak / m;
    for (float& v : s) v *= g;
}

std::vector<float> Mix::finish(const Effects& fx, float peak) const {
    const std::size_t n = dry_.size();
    std::vector<float> out = dry_;

    std::vector<float> e = echo(echo_, fx.echoSeconds, fx.echoFeedback);
    std::vector<float> revIn = rev_;
    for (std::size_t i = 0; i < n; ++i) {
        out[i] += e[i] * fx.echoLevel;
        revIn[i] += e[i] * 0.3f;
    }
    std::vector<float> r = reverb(revIn, fx.roomSize, fx.damping);
    for (std::size_t i = 0; i < n; ++i) out[i] += r[i] * fx.reverbLevel;

    // DC blocker (one-pole high-pass near 15 Hz): keeps the ends at rest and the peak honest.
    float xPrev = 0.0f, yPrev = 0.0f;
    const float pole = 1.0f - static_cast<float>(2.0 * kPi * 15.0 / kRate);
    for (std::size_t i = 0; i < n; ++i) {
        float y = out[i] - xPrev + pole * yPrev;
        xPrev = out[i];
        yPrev = y;
        out[i] = y;
    }

    // Raised-cosine fades so no clip starts or stops on a step.
    const std::size_t fi = std::min(n, static_cast<std::size_t>(fx.fadeIn * kRate) + 1);
    for (std::size_t i = 0; i < fi; ++i) {
        double x = static_cast<double>(i) / fi;
        out[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * x));
    }
    const std::size_t fo = std::min(n, static_cast<std::size_t>(fx.fadeOut * kRate) + 1);
    for (std::size_t k = 0; k < fo; ++k) {
        double x = static_cast<double>(k) / fo;  // 0 at the last sample
        out[n - 1 - k] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * x));
    }

    normalise(out, peak);
    return out;
}

}  // namespace zv::sfx
