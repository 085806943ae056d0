/*
 * Turns the model view's pointer events into calls on the ArmPoser: a press near the claw's tip as
 * drawn on screen grabs the tip, any other press picks the part under the pointer's ray and grabs
 * its joint, and drags feed new rays to the poser until release.
 */
#include "armPosingTool.h"

#include <cmath>

#include "armPoser.h"
#include "viewRay.h"

bool ArmPosingTool::press(ViewCamera& camera, int x, int y) {
    float tx, ty;
    // When viewPixel gives no pixel for the tip, only the ray pick below is tried.
    if (viewPixel(camera, poser_.tip(), tx, ty) && std::hypot(tx - x, ty - y) <= TIP_RADIUS) {
        poser_.select(ARM_CLAW);
        poser_.grabTip(viewDirection(camera));
        return true;
    }
    const Ray ray = viewRay(camera, static_cast<float>(x), static_cast<float>(y));
    const int part = poser_.pick(ray);
    if (part < 0) return false;
    poser_.select(part);
    // The base has no joint: from it, the view turns as from empty space.
    return poser_.grabJoint(part, ray, static_cast<float>(x));
}

void ArmPosingTool::drag(ViewCamera& camera, int x, int y) {
    poser_.dragTo(viewRay(camera, static_cast<float>(x), static_cast<float>(y)),
                  static_cast<float>(x));
}

void ArmPosingTool::release() {
    poser_.release();
}

void ArmPosingTool::click(ViewCamera& camera, int x, int y) {
    // Only a click that hits no part clears the selection; a click on a part keeps what the press
    // selected.
    if (poser_.pick(viewRay(camera, static_cast<float>(x), static_cast<float>(y))) < 0)
        poser_.select(-1);
}
