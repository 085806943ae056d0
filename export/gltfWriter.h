// The animation as a glTF 2.0 scene for other 3D tools and viewers: the arm as a hierarchy of
// nodes with its meshes and flat-colour materials, the floor, the "Default Camera" and the two
// lights, and one animation that samples every moving transform at each frame time k / fps.
//
// The arm's placements and shapes come from armGeometry, as the drawing's do; the values at
// each frame come from the curves bound to the properties, so the export never changes the
// properties, the current time or anything shown. The particles, a changing field of view and
// changing light colours have no place in the format and are left out (GLTF_LEFT_OUT says so).
#pragma once

#include <optional>
#include <string>
#include <vector>

class AnimationModel;
class Scene;
class SimpleCameraModel;

// ---- What an export reads

struct GltfSource {
    Scene& scene;
    SimpleCameraModel& camera;    // the "Default Camera"
    const AnimationModel& model;  // curves, length, frame rate and movie size
};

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
// a .glb file; otherwise the document points to it by that (relative) uri.
struct GltfDocument {
    std::string json;
    std::vector<unsigned char> buffer;
};
GltfDocument buildGltf(const GltfSource& source, const std::string& bufferUri);
// A .glb file's bytes: header, JSON chunk and binary chunk.
std::vector<unsigned char> glbBytes(const GltfDocument& document);

// ---- Writing

// Success, or the file that could not be written and why.
struct GltfWriteResult {
    bool ok = true;
    std::string file;
    std::string reason;
    explicit operator bool() const { return ok; }
};

// Writes the export to path in the form its extension names. Every file goes to a temporary
// name and is renamed only when complete; a .gltf is put in place after its .bin, and a .bin
// whose .gltf could not follow is removed again, so a failure leaves no half of a pair.
GltfWriteResult writeGltf(const GltfSource& source, const std::string& path);
