#pragma once
// Where nodes land on the logical screen: each node's rectangle follows its anchors and offsets
// inside its parent's, then its own scale (about its centre) and translation, which its
// children inherit.
#include "platform/Geometry.h"

namespace zv {

class Node;

// Maps a point of a node's parent space to the screen: screen = origin + p * scale.
struct Xform {
    float scale = 1, ox = 0, oy = 0;
    Vec2 apply(Vec2 p) const { return {ox + p.x * scale, oy + p.y * scale}; }
    Rect apply(const Rect& r) const { return {ox + r.x * scale, oy + r.y * scale, r.w * scale, r.h * scale}; }
};

// The node's own rectangle in its parent's (untransformed) space.
Rect localRect(const Node& n, const Rect& parent);
// The transform that the node's children inherit, from the parent's and the node's own.
Xform childXform(const Node& n, const Rect& local, const Xform& parent);

}  // namespace zv
