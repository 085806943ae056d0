// File > "Export glTF": asks for a .glb or .gltf name and writes the window's document, unsaved
// edits included, through the dialogs seam.
#pragma once

class Animation;
class Scene;
class SimpleCameraModel;

// The chooser's filter: the binary form first.
extern const char* const GLTF_FILTER;

// A name typed without an extension gets the one of the chosen filter entry. Failures are shown
// in an alert naming the file and the reason; what is left out goes to standard error.
void exportGltf(Animation& animation, Scene& scene, SimpleCameraModel& camera);
