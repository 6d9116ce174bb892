#pragma once
// What a studio camera sees of the flat studio picture (the world plane, see Camera in
// Widgets.h), and the rectangle of the picture that a node of a given shape shows through it.
// The renderer draws a world picture's node with the rectangle of the scene's live camera, so a
// cut or a glide only changes which part of the already rasterised picture is drawn.
#include "platform/Geometry.h"

namespace zv {

class Camera;
class Scene;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// The camera's facing as a unit vector, from its rotation, and back (its roll is not kept).
Vec3 forward(const Camera& c);
void setForward(Camera& c, Vec3 f);

// Where the camera's facing meets the picture, and the height of the picture it sees there.
// A camera behind the picture or facing away from it sees the picture's centre from its own
// distance.
struct CameraView {
    float cx = 0, cy = 0;  // world units from the picture's centre
    float height = 0;
};
CameraView viewOf(const Camera& c);

// The part of a WORLD_W x WORLD_H picture (in its own pixels, from its top-left corner) that a
// node of ASPECT (width / height) shows for VIEW: as large as the view says but never larger than
// the picture, and moved inside it, so no edge of the picture is ever seen.
Rect visibleRect(const CameraView& view, float aspect, float worldW, float worldH);
// The whole picture's largest centred rectangle of that aspect: what shows with no camera.
Rect wholeRect(float aspect, float worldW, float worldH);

// The centred part of a W x H picture that a TW x TH raster of it holds when the raster is
// filled (PictureCache::rasterise's WORLD): the whole picture trimmed, by under a texel, to the
// raster's shape.
Rect filledPart(double w, double h, int tw, int th);

// The scene's enabled camera on an active node with the highest depth (the first of equals),
// or nullptr.
const Camera* liveCamera(const Scene& s);

}  // namespace zv
