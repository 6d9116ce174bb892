#include "platform/Animator.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Node.h"

namespace zv {

float AnimTrack::valueAt(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const auto& k) { return x < k.first; });
    auto lo = hi - 1;
    if (prop == AnimProp::Active) return lo->second;  // steps, not blends
    float span = hi->first - lo->first;
    float f = span > 0 ? (t - lo->first) / span : 1;
    return lo->second + (hi->second - lo->second) * f;
}

void Animator::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (e && owner_.activeInHierarchy()) playDefault();
}

void Animator::Play(std::string_view state) {
    for (auto& s : states) {
        if (s.name == state) {
            current_ = &s;
            time_ = 0;
            playing_ = true;
            fresh_ = true;
            apply();
            return;
        }
    }
    Log::error("animator on " + owner_.path() + " has no state '" + std::string(state) + "'");
}

void Animator::playDefault() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::apply() {
    if (!current_) return;
    for (const auto& tr : current_->tracks) {
        if (!tr.target) continue;
        float v = tr.valueAt(time_);
        Node& n = *tr.target;
        auto channel = [&](std::uint8_t& c) { c = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
        switch (tr.prop) {
            case AnimProp::Alpha: n.alpha = v; break;
            case AnimProp::Scale: n.scale = v; break;
            case AnimProp::X: n.translate.x = v; break;
            case AnimProp::Y: n.translate.y = v; break;
            case AnimProp::Fill: if (n.image()) n.image()->fillAmount = v; break;
            case AnimProp::ColorR: if (n.image()) channel(n.image()->color.r); break;
            case AnimProp::ColorG: if (n.image()) channel(n.image()->color.g); break;
            case AnimProp::ColorB: if (n.image()) channel(n.image()->color.b); break;
            case AnimProp::ColorA: if (n.image()) channel(n.image()->color.a); break;
            case AnimProp::Active: n.SetActive(v >= 0.5f); break;
        }
    }
}

void Animator::advance(float dt) {
    if (!enabled_ || !playing_ || !current_) return;
    const AnimState* state = current_;
    // A state just begun fires its events at time 0 too.
    float before = fresh_ ? -1.0f : time_;
    fresh_ = false;
    float after = time_ + dt;
    if (state->loop && state->length > 0) {
        // Events between BEFORE and the end, then from the start, as often as the state wrapped.
        while (after >= state->length) {
            for (const auto& e : state->events)
                if (e.time > before && e.time <= state->length) e.call.invoke();
            after -= state->length;
            before = -1e-6f;
            if (current_ != state) return;
        }
        time_ = after;
    } else {
        time_ = std::min(after, state->length);
        if (after >= state->length) playing_ = false;
    }
    apply();
    for (const auto& e : state->events) {
        if (current_ != state) break;  // an event played another state
        if (e.time > before && e.time <= time_ + 1e-6f) e.call.invoke();
    }
}

}  // namespace zv
