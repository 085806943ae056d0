/*
 * Builds the text of the ".ray" scene blocks with printf-style formatting, and keeps the one draw
 * state that writes them. openRayFile creates the OutputFile and writes the header.
 * writeTransform, writeMaterial and writeRayText then append blocks, and holdsNonFiniteNumber
 * scans each one. closeRayFile commits the file, or drops it if any block held nan or inf. The
 * colour setters store the colour and, in NORMAL mode, pass it to OpenGL, so the drawn material
 * and the ".ray" material block come from the same fields.
 */
#include "drawState.h"

#include <GL/gl.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "outputFile.h"

namespace {

// printf into a string of whatever length the numbers need.
std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The arguments are read twice. A va_list cannot be reused after vsnprintf reads it, so a copy
    // measures the length first and the original fills the buffer.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    // n is the length without the terminator. A zero or negative result (empty text or an encoding
    // error) leaves the string empty.
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, args);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

}  // namespace

// ---- Text of the ".ray" blocks ---------------------------------------------

bool holdsNonFiniteNumber(const std::string& text) {
    std::string word;
    // The loop runs one past the end and treats it as a space, so a word at the very end is
    // checked too. For example, in "-inf" the letters build "inf", and the match happens at that
    // final space.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        // Only whole runs of letters count, so a word such as "information" or the "e" of an
        // exponent never matches.
        if (word == "nan" || word == "inf" || word == "infinity") return true;
        word.clear();
    }
    return false;
}

std::string rayHeaderText() {
    return "JWQ-raytracer 1.0\n\n";
}

std::string rayCameraText(double eyeX, double eyeY, double eyeZ, double lookX, double lookY,
                          double lookZ, double aspect, double fov) {
    return format(
        "camera {\n\tposition = (%f, %f, %f);\n\tlook_at = (%f, %f, %f);\n\taspectratio = "
        "%f\n\tfov = %f; }\n\n",
        eyeX, eyeY, eyeZ, lookX, lookY, lookZ, aspect, fov);
}

// The arguments are taken across the columns: gl[0], gl[4], gl[8], gl[12] form the first row, so
// the translation gl[12..14] ends each of the first three rows.
std::string rayTransformText(const double gl[16]) {
    return format(
        "transform(\n\t(%f, %f, %f, %f),\n\t(%f, %f, %f, %f),\n\t(%f, %f, %f, %f),\n\t(%f, %f, "
        "%f, %f),\n",
        gl[0], gl[4], gl[8], gl[12], gl[1], gl[5], gl[9], gl[13], gl[2], gl[6], gl[10], gl[14],
        gl[3], gl[7], gl[11], gl[15]);
}

// The cone's brace stays open. In drawCylinder the material block follows inside it, and
// rayCloserText closes both the cone and the transform's parenthesis.
std::string rayConeText(double height, double bottomRadius, double topRadius) {
    return format("cone { height=%f; bottom_radius=%f; top_radius=%f; capped = true; \n", height,
                  bottomRadius, topRadius);
}

std::string rayMaterialText(const float diffuse[4], const float ambient[4], const float specular[4],
                            float shininess) {
    return format(
        "material={\n\tdiffuse = (%f, %f, %f);\n\tambient = (%f, %f, %f);\n\tspecular = (%f, %f, "
        "%f);\n\tshininess = %f; }\n",
        double(diffuse[0]), double(diffuse[1]), double(diffuse[2]), double(ambient[0]),
        double(ambient[1]), double(ambient[2]), double(specular[0]), double(specular[1]),
        double(specular[2]), double(shininess));
}

std::string rayCloserText() {
    return "})\n\n";
}

// ---- DrawState -------------------------------------------------------------

DrawState::DrawState() = default;
DrawState::~DrawState() = default;

DrawState* DrawState::instance() {
    // Created on the first call and never deleted, so the state and any open ray file live until
    // the process ends.
    static DrawState* state = new DrawState();
    return state;
}

void DrawState::setAmbientColor(float r, float g, float b) {
    ambient[0] = r;
    ambient[1] = g;
    ambient[2] = b;
    ambient[3] = 1.0f;
    // Outside NORMAL mode OpenGL is not told, but the stored value still reaches the ".ray"
    // material block.
    if (drawMode == NORMAL) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
}

void DrawState::setDiffuseColor(float r, float g, float b) {
    diffuse[0] = r;
    diffuse[1] = g;
    diffuse[2] = b;
    diffuse[3] = 1.0f;
    // In WIREFRAME and FLATSHADE the diffuse colour is drawn as the plain current colour instead.
    if (drawMode == NORMAL)
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    else
        glColor3f(r, g, b);
}

void DrawState::applyDrawMode() const {
    switch (drawMode) {
        case NORMAL:
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glShadeModel(GL_SMOOTH);
            break;
        case WIREFRAME:
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glShadeModel(GL_FLAT);
            break;
        case FLATSHADE:
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glShadeModel(GL_FLAT);
            break;
        // Any other mode value leaves polygon mode and shading as they were.
        default:
            break;
    }
}

Result DrawState::openRayFile(const char* name) {
    // This is cleared on every open, and closeRayFile leaves it set, so rayFileHeldNonFinite
    // reports on the last file until the next open.
    rayFileNonFinite_ = false;
    if (!name) return Result::failure("no file name");
    // A file still open is committed, or dropped if it held a non-finite number, and that result
    // is discarded.
    if (rayFile_) closeRayFile();
    auto file = std::make_unique<OutputFile>(name);
    // On failure rayFile_ stays null, and any earlier file is already closed, so nothing is open.
    if (!file->isOpen()) return file->result();
    rayFile_ = std::move(file);
    writeBlock(rayHeaderText());
    return Result::success();
}

Result DrawState::closeRayFile() {
    if (!rayFile_) return Result::success();
    // This is checked before commit, so a file with nan or inf never replaces the named one.
    if (rayFileNonFinite_) {
        rayFile_.reset();  // the temporary file goes, the named one stays as it was
        return Result::failure("a number in it is not finite");
    }
    // commit reports any earlier write or flush failure; the reset releases the OutputFile either
    // way.
    const Result result = rayFile_->commit();
    rayFile_.reset();
    return result;
}

bool DrawState::requireRayFile() const {
    if (rayFile_) return true;
    // Only a programming slip gets here; the frame goes on without the block.
    std::fputs("No .ray file opened for writing, bailing out.\n", stderr);
    return false;
}

void DrawState::writeBlock(const std::string& text) {
    // The flag is sticky: one non-finite block condemns the whole file at close. rayFile_ is
    // dereferenced unconditionally, so every caller checks it first.
    if (holdsNonFiniteNumber(text)) rayFileNonFinite_ = true;
    rayFile_->write(text.data(), text.size());
}

void DrawState::writeRayText(const std::string& text) {
    if (rayFile_) writeBlock(text);
}

void DrawState::writeTransform() {
    if (!requireRayFile()) return;
    double m[16];
    // This reads the current context's model-view matrix, so it must be called under the same
    // transform the drawing uses.
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    writeBlock(rayTransformText(m));
}

void DrawState::writeMaterial() {
    if (!requireRayFile()) return;
    // The block uses the stored fields, so colours set straight on OpenGL elsewhere do not appear
    // in it.
    writeBlock(rayMaterialText(diffuse, ambient, specular, shininess));
}
