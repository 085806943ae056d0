// The viewing options of the View menu, the current material colours and the ".ray" scene file
// that is open while a frame is exported for the ray tracer.
#pragma once

#include <memory>
#include <string>

#include "result.h"

class OutputFile;

// ---- Options ---------------------------------------------------------------

enum DrawMode { NORMAL = 1, WIREFRAME = 2, FLATSHADE = 3 };
enum Quality { HIGH = 0, MEDIUM = 1, LOW = 2, POOR = 3 };

// ---- Text of the ".ray" blocks (no OpenGL, no file) ------------------------

// Whether the text holds a number that is not finite, as printf writes one ("nan", "-inf").
bool holdsNonFiniteNumber(const std::string& text);

std::string rayHeaderText();
// aspect is the view's width over its height; fov is the vertical angle in degrees.
std::string rayCameraText(double eyeX, double eyeY, double eyeZ, double lookX, double lookY,
                          double lookZ, double aspect, double fov);
// gl holds a matrix in OpenGL's column-major order; the block lists it row by row.
std::string rayTransformText(const double gl[16]);
std::string rayConeText(double height, double bottomRadius, double topRadius);
std::string rayMaterialText(const float diffuse[4], const float ambient[4], const float specular[4],
                            float shininess);
std::string rayCloserText();

// ---- DrawState -------------------------------------------------------------

class DrawState {
  public:
    // The one draw state, created on first use and never destroyed.
    static DrawState* instance();

    DrawState(const DrawState&) = delete;
    DrawState& operator=(const DrawState&) = delete;

    int drawMode = NORMAL;
    int quality = MEDIUM;
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float shininess = 5.5f;
    bool showMarkers = false;

    void setDrawMode(int mode) { drawMode = mode; }
    void setQuality(int q) { quality = q; }

    // ---- Materials and draw mode (need a current OpenGL context)
    // Stores the colour; in NORMAL mode it also becomes the ambient material of both faces.
    void setAmbientColor(float r, float g, float b);
    // Stores the colour; in NORMAL mode it becomes the diffuse material of both faces,
    // otherwise the current colour.
    void setDiffuseColor(float r, float g, float b);
    // Polygon mode and shading for the current draw mode.
    void applyDrawMode() const;

    // ---- ".ray" scene file
    // Closes a file still open, then opens the named one and writes the header; a failure when
    // it cannot be opened (nothing is open then). The blocks go to a temporary file beside the
    // named one, which takes its place at a good close.
    Result openRayFile(const char* name);
    // Closes the open file and puts it in place. A failure when anything written since
    // openRayFile failed to reach the file, including the final flush, or when a block held a
    // number that is not finite (a ray tracer cannot read "nan" or "inf"): the named file is then
    // left as it was before openRayFile. Nothing open is success.
    Result closeRayFile();
    // Whether the last close refused the file for a number that is not finite.
    bool rayFileHeldNonFinite() const { return rayFileNonFinite_; }
    bool rayFileOpen() const { return rayFile_ != nullptr; }
    // The current model-view matrix as a transform block. With no file open both this and
    // writeMaterial only complain on standard error.
    void writeTransform();
    // The current material colours as a material block.
    void writeMaterial();
    // Any other block (camera, cone, closer). Does nothing when no file is open.
    void writeRayText(const std::string& text);

  private:
    DrawState();
    ~DrawState();
    // True when a file is open; otherwise says so on standard error.
    bool requireRayFile() const;
    // Writes to the open file, remembering a failure for closeRayFile.
    void writeBlock(const std::string& text);

    std::unique_ptr<OutputFile> rayFile_;
    bool rayFileNonFinite_ = false;
};
