// One frame of the scene as the model view draws it, shared by the window and the offscreen
// renderer so both show the same picture.
#pragma once

class ViewCamera;
struct ViewContent;

// The state every frame relies on, set once on a new context: smooth shading, the depth test and
// normalised normals.
void initViewContext();

// Needs a current OpenGL context with a depth buffer. Clears, sets the camera's viewport,
// projection and view for a w x h frame, draws the axes when markers are shown, then the content,
// then its guides when `withGuides` says the frame is for the screen.
void drawViewFrame(ViewCamera& camera, const ViewContent& content, int w, int h,
                   bool withGuides = false);
