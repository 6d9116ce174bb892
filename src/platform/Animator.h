#pragma once
// Keyframed animation of a node's subtree. An animator has named states; each state has tracks
// (a property of a node below, keyed over time) and events (a bound method called when the
// state's time passes the event's time). The default state plays whenever the node becomes
// active or the animator is enabled again.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Binding.h"

namespace zv {

class Node;

enum class AnimProp { Alpha, Scale, X, Y, Fill, ColorR, ColorG, ColorB, ColorA, Active };

struct AnimTrack {
    std::string path;  // from the animator's node: "", "#3", "Question/#0"
    Node* target = nullptr;
    AnimProp prop = AnimProp::Alpha;
    std::vector<std::pair<float, float>> keys;  // (time, value), sorted by time
    float valueAt(float t) const;
};

struct AnimEvent {
    float time = 0;
    Binding call;
};

struct AnimState {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
};

class Animator {
public:
    explicit Animator(Node& owner) : owner_(owner) {}
    Node& owner() const { return owner_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Plays STATE from its start; an unknown state logs one line and changes nothing.
    void Play(std::string_view state);
    void playDefault();
    const std::string& currentState() const { return current_ ? current_->name : empty_; }
    float stateTime() const { return time_; }
    bool isPlaying() const { return current_ && playing_; }

    // The engine's side: moves the current state on by DT seconds, applies its tracks and
    // fires the events it passed.
    void advance(float dt);

    std::string defaultState;
    std::vector<AnimState> states;

private:
    void apply();
    Node& owner_;
    bool enabled_ = true;
    const AnimState* current_ = nullptr;
    float time_ = 0;
    bool playing_ = false;
    bool fresh_ = false;
    static inline const std::string empty_;
};

}  // namespace zv
