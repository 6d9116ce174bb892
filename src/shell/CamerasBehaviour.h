#pragma once
// The director of the studio set's four cameras: the player camera, which glides into its
// standard position, the main camera and the two close-ups (player and host). It switches to one
// camera by code, or runs the game cameras, cutting at random between the main camera and the
// close-ups. One director is live at a time; a second one in a scene removes itself.
//
// The studio is the picture behind the game screen (an image with a world size): each camera is
// a view of it, and only that layer is drawn through it; panels and texts never move.
#include <random>

#include "platform/Component.h"

namespace zv {

class Camera;

class CamerasBehaviour : public Component {
public:
    static void describe(Describe<CamerasBehaviour>& d);
    ~CamerasBehaviour() override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // 1 player camera, 2 main camera, 3 close-up of the player, 4 close-up of the host; any other
    // code changes nothing.
    void EnableCamera(int cameraCode);
    // Stops this director's tasks and starts the random cuts between the game cameras.
    void EnableGameCameras();
    // Stops this director's tasks and goes back to the player camera.
    void DisableGameCameras();

    static CamerasBehaviour* cb;  // the live director

    float smooth = 3;  // per second
    float minGameCameraEnabledTime = 0;
    float maxGameCameraEnabledTime = 0;
    Camera* playerCamera = nullptr;
    Camera* mainCamrera = nullptr;
    Camera* closeUpPlayerCamera = nullptr;
    Camera* closeUpHostCamera = nullptr;
    Camera* standardPos = nullptr;  // a pose only: where the player camera glides to, and its facing

private:
    Task GameCameras();
    float holdTime();
    // The cuts draw from a generator of their own, seeded once from the game's when the scene
    // loads: how many cuts a suspense holds (which depends on the frame times of a window) then
    // never shifts the game's own draws, so a seeded run still replays question for question.
    std::mt19937 cuts_;
};

// The game's suspense after a pick runs on the game cameras; these do nothing without a live
// director.
void suspenseCamerasOn();
void suspenseCamerasOff();

}  // namespace zv
