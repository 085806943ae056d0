// A 2-D texture with mipmaps, built from an image file when loaded.
#pragma once

class Texture2D {
  public:
    // envMode is one of GL_BLEND, GL_MODULATE, GL_REPLACE, GL_DECAL.
    Texture2D(const char* fileName, int envMode);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // (Re)creates the texture; false (after an alert) when the image cannot be read.
    bool load();
    void release();

    unsigned int textureId() const { return textureId_; }
    int envMode() const { return envMode_; }
    const char* fileName() const { return fileName_; }

  private:
    unsigned int textureId_ = 0;
    int envMode_;
    const char* fileName_;
};
