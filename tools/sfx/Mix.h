#pragma once
// A clip is composed into a Mix: a dry buffer plus two sends, one to an echo and one to a
// reverb. Instruments add their samples through a Bus (level and send amounts). finish() runs
// the effects, removes DC, fades the ends and scales the peak to just under full scale.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Dsp.h"

namespace zv::sfx {

struct Bus {
    float level = 1.0f;
    float reverb = 0.2f;
    float echo = 0.0f;
};

struct Effects {
    float roomSize = 0.82f;   // reverb comb feedback, 0.7 small room .. 0.9 hall
    float damping = 0.35f;    // high-frequency loss per reverb pass
    float reverbLevel = 0.6f; // reverb output into the master
    double echoSeconds = 0.3; // echo delay
    float echoFeedback = 0.35f;
    float echoLevel = 0.5f;
    double fadeIn = 0.005;    // seconds of fade at the start (no click)
    double fadeOut = 0.02;    // seconds of fade at the end
};

class Mix {
public:
    Mix(double seconds, std::uint64_t seed);

    std::size_t size() const { return dry_.size(); }
    double seconds() const { return static_cast<double>(dry_.size()) / kRate; }
    static std::size_t index(double t) { return t <= 0 ? 0 : static_cast<std::size_t>(t * kRate + 0.5); }

    void add(std::size_t i, float v, const Bus& bus) {
        if (i >= dry_.size()) return;
        v *= bus.level;
        dry_[i] += v;
        rev_[i] += v * bus.reverb;
        echo_[i] += v * bus.echo;
    }

    Rng& rng() { return rng_; }

    // Effects, DC removal, end fades and peak normalisation to PEAK (linear full scale = 1).
    std::vector<float> finish(const Effects& fx, float peak = 0.891f) const;

private:
    std::vector<float> dry_, rev_, echo_;
    Rng rng_;
};

// Scales a finished clip so that its largest magnitude is PEAK.
void normalise(std::vector<float>& s, float peak);

}  // namespace zv::sfx
