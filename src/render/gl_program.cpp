/*
 * Builds a GL shader program from vertex and fragment source text and returns its name, or 0 when
 * compiling or linking fails, writing the driver's log to the error log.
 */
#include "render/gl_program.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/log.h"

namespace qs {

namespace {

// Returns 0 on failure with the shader already deleted; the driver's log is cut to fit the
// 1024-byte buffer.
GLuint Compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log::Error("Shader does not compile: ", buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

unsigned LinkProgram(const char* vertexSource, const char* fragmentSource) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  // When one stage fails, the other stage's shader is deleted so none is left behind.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting attached shaders only marks them; GL frees them with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[1024];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    log::Error("Shader program does not link: ", buf);
    // The failed program is deleted, so callers only need to test for 0.
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace qs
