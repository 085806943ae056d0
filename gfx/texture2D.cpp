/*
 * Loads an RGB image from the resource folder and turns it into a mipmapped, repeating, linearly
 * filtered 2-D texture. load can be called again to rebuild, because it releases the previous
 * texture first. A textureId_ of zero marks that no texture exists, and both release and the
 * destructor rely on this.
 */
#include "texture2D.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cassert>
#include <string>

#include "dialogs.h"
#include "imageRGB.h"
#include "resourceFile.h"

Texture2D::Texture2D(const char* fileName, int envMode) : envMode_(envMode), fileName_(fileName) {
    assert(fileName != nullptr && "image != NULL");
    assert((envMode == GL_BLEND || envMode == GL_MODULATE || envMode == GL_REPLACE ||
            envMode == GL_DECAL) &&
           "envMode == GL_BLEND || envMode == GL_MODULATE || envMode == GL_REPLACE || "
           "envMode == GL_DECAL");
}

Texture2D::~Texture2D() {
    release();
}

bool Texture2D::load() {
    if (textureId_ != 0) release();

    ImageRGB image;
    // loaded converts to false on failure, and its reason text may be empty.
    const Result loaded = loadImageRGB(resourcePath(fileName_ ? fileName_ : "").c_str(), image);
    if (!loaded) {
        std::string message = std::string("Failed to load texture ") + fileName_ + ".";
        // An image refused for its size or for lack of memory says so on a second line.
        if (!loaded.reason.empty()) message += "\n" + loaded.reason;
        showAlert(message);
        return false;
    }

    GLuint id = 0;
    glGenTextures(1, &id);
    textureId_ = id;
    glBindTexture(GL_TEXTURE_2D, textureId_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The texture environment mode belongs to the active texture unit, not to this texture object.
    // It therefore affects whatever is drawn next with that unit.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode_);
    // Both settings stay in effect afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A row length equal to the width, with alignment 1, makes the rows read tightly packed at 3
    // bytes per pixel.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE,
                      image.pixels.data());
    // Unbinding keeps later texture calls from changing this texture.
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void Texture2D::release() {
    if (textureId_ == 0) return;
    GLuint id = textureId_;
    glDeleteTextures(1, &id);
    textureId_ = 0;
}
