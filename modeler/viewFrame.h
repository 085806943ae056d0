// One frame of the scene as the model view draws it, shared by the window and the offscreen
// renderer so both show the same picture.
#pragma once

class ViewCamera;
struct ViewContent;

// Needs a current OpenGL context with a depth buffer. Clears, sets the camera's viewport,
// projection and view for a w x h frame, draws the axes when markers are shown, then the content.
void drawViewFrame(ViewCamera& camera, const ViewContent& content, int w, int h);
