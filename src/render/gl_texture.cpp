/*
 * Wraps the GL calls for single-level RGBA8 array textures. CreateArrayTexture allocates empty
 * storage, WriteLayer copies a sub-rectangle of packed 32-bit pixels into one layer, and
 * DeleteTexture frees a name and zeroes the caller's copy. All three work on the
 * GL_TEXTURE_2D_ARRAY binding of the current context.
 */
#include "render/gl_texture.h"

#include <epoxy/gl.h>

#include "platform/log.h"

namespace qs {

unsigned CreateArrayTexture(int width, int height, int layers) {
  // Earlier errors are drained so the check after glTexImage3D reports only this allocation.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D_ARRAY, t);
  // With only level 0 stored, the default mipmapping minification filter would leave the texture
  // incomplete; max level 0 plus nearest filters makes it usable.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, width, height, layers, 0, GL_RGBA,
               GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    log::Warn("Cannot create a texture of ", width, " x ", height, " x ", layers, " (GL error ",
              err, ")");
    glDeleteTextures(1, &t);
    return 0;
  }
  return t;
}

void DeleteTexture(unsigned& texture) {
  if (texture) glDeleteTextures(1, &texture);
  texture = 0;
}

bool WriteLayer(unsigned texture, int layer, int x, int y, int width, int height,
                const uint32_t* pixels, int rowLength) {
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  // The row length lets width pixels come from a wider source, e.g. one 32-pixel frame out of a
  // 96-pixel bitmap row. It is reset to 0 because the setting persists for later uploads.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, x, y, layer, width, height, 1, GL_RGBA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace qs
