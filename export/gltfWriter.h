// The animation as a glTF 2.0 scene for other 3D tools and viewers: the arm as a hierarchy of
// nodes with its meshes and flat-colour materials, the floor, the "Default Camera" and the two
// lights, and one animation that samples every moving transform at each frame time k / fps.
//
// The arm's placements and shapes come from armGeometry, as the drawing's do; the values at
// each frame come from the curves bound to the properties, so the export never changes the
// properties, the current time or anything shown. The particles, a changing field of view and
// changing light colours have no place in the format and are left out (GLTF_LEFT_OUT says so).
//
// Every frame is sampled, and each costs a few kilobytes while the export is built: a script of
// a few hundred bytes can ask for millions of frames, so an export of more than
// MAX_GLTF_FRAMES is refused instead of taking all memory. Nor is a file written that would
// hold a number that is not finite (keys near the ends of the float range overflow).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "result.h"

class AnimationModel;
class Scene;
class SimpleCameraModel;

// ---- What an export reads

struct GltfSource {
    Scene& scene;
    SimpleCameraModel& camera;    // the "Default Camera"
    const AnimationModel& model;  // curves and length
    int framesPerSecond;
    int movieWidth;
    int movieHeight;
    // Says which curve made a number at frame time t not finite, for a refusal's reason; none
    // says the time only.
    std::function<std::string(float t)> nonFiniteReason = nullptr;
};

// ---- Limits

// The most frames an export samples: 1000 s at 100 frames per second, well past what the window
// makes (600 s at 50), in a few hundred megabytes.
constexpr int MAX_GLTF_FRAMES = 100000;
// The frames an export samples: every frame time k / fps up to the length.
long gltfFrameCount(const GltfSource& source);
// Success when the export samples at most MAX_GLTF_FRAMES; else the failure saying how many it
// would (writeGltf checks it first; a caller may before it prepares anything).
Result gltfFramesAccepted(const GltfSource& source);

// ---- The two forms

enum class GltfFormat { BINARY, TEXT };  // .glb; .gltf with a .bin beside it

// The form a file name asks for by its extension (any case), or none.
std::optional<GltfFormat> gltfFormatOf(const std::string& path);
// The buffer file beside a .gltf file: the same name with ".bin".
std::string gltfBufferPath(const std::string& gltfPath);

// The one line that says what the export leaves out.
extern const char* const GLTF_LEFT_OUT;

// ---- Building

// The JSON document and its binary buffer. With an empty bufferUri the buffer has no uri, as in
// a .glb file; otherwise the document points to it by that (relative) uri. A number that is
// not finite is written as it is, and the first frame time whose numbers are not all finite is
// kept (numbers that are not per frame count for the first frame).
struct GltfDocument {
    std::string json;
    std::vector<unsigned char> buffer;
    std::optional<float> nonFiniteTime;
};
GltfDocument buildGltf(const GltfSource& source, const std::string& bufferUri);
// A .glb file's bytes: header, JSON chunk and binary chunk.
std::vector<unsigned char> glbBytes(const GltfDocument& document);

// ---- Writing

// Writes the export to path in the form its extension names. Every file goes to a temporary
// name and is renamed only when complete; a .gltf and its .bin are both complete on the device
// before the .bin is renamed, the .gltf is renamed after it, and a .bin whose .gltf could not
// follow is removed again, so a failure leaves an earlier pair whole and no half of a new one.
// A failure names the file that could not be written; one of the animation (more frames than
// MAX_GLTF_FRAMES, a number that is not finite) names none, and nothing is written.
Result writeGltf(const GltfSource& source, const std::string& path);
