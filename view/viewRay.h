// The model view's pixels and the world: the ray from the eye through a pixel and the pixel a
// point lands on, for the view camera as its next frame sets it up (the projection and view of
// viewCamera.h). No OpenGL: the posing in the view picks and drags with these.
#pragma once

#include "armPick.h"
#include "vec.h"

class ViewCamera;

// Through the middle of pixel (x, y) of the view, y downwards as the toolkit counts; the
// direction has unit length.
Ray viewRay(ViewCamera& camera, float x, float y);
// Where the point lands in the view (pixels, y downwards); false behind the eye.
bool viewPixel(ViewCamera& camera, const Vec3& point, float& x, float& y);
// The way the camera looks, of unit length.
Vec3 viewDirection(ViewCamera& camera);
