// The GL side of the canvas: one program for every primitive (in two
// builds, with and without the alpha test), one vertex and one index buffer
// refilled per batch, blend state per draw effect.
#include <epoxy/gl.h>

#include <bit>
#include <cstddef>
#include <string>

#include "platform/log.h"
#include "render/canvas.h"
#include "render/draw_effect.h"
#include "render/gl_program.h"

namespace qs {

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColour;
layout(location = 3) in uvec2 aLayerMode;
uniform vec2 uScale;
uniform vec2 uOffset;
out vec2 vUV;
out vec4 vColour;
flat out uint vLayer;
flat out uint vMode;
void main() {
  gl_Position = vec4(aPos * uScale + uOffset, 0.0, 1.0);
  vUV = aUV;
  vColour = aColour;
  vLayer = aLayerMode.x;
  vMode = aLayerMode.y;
}
)";

// Compiled twice: with the alpha test and without it (a discard in the
// program slows every fragment down on software rasterisers).
const char* const kFragmentShader = R"(
in vec2 vUV;
in vec4 vColour;
flat in uint vLayer;
flat in uint vMode;
uniform sampler2DArray uTexture;
out vec4 oColour;
void main() {
  vec4 c = vColour;
  if (vMode != 0u) {
    vec4 t = texture(uTexture, vec3(vUV, float(vLayer)));
    c = vMode == 2u ? t * vColour : t;
  }
#ifdef ALPHA_TEST
  // Reference 1 of 255: only fully transparent pixels go.
  if (c.a * 255.0 < 0.5) discard;
#endif
  oColour = c;
}
)";

constexpr GLenum kFactors[kBlendFactorCount] = {
    GL_ZERO,      GL_ONE,           GL_SRC_COLOR,          GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,    GL_ONE_MINUS_DST_ALPHA,
    GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE,
};

constexpr GLenum kOps[kBlendOpCount] = {
    GL_FUNC_ADD, GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_SUBTRACT, GL_MIN, GL_MAX,
};

// True when a pixel of alpha 0 leaves the destination as it is under this
// effect, so that discarding it changes nothing: the source term vanishes
// and the destination is taken once.
bool AlphaZeroKeepsDestination(const DrawEffect& e) {
  const bool sourceVanishes = e.src == BlendFactor::Zero || e.src == BlendFactor::SrcAlpha ||
                              e.src == BlendFactor::SrcAlphaSaturate;
  const bool destKept = e.dest == BlendFactor::One || e.dest == BlendFactor::InvSrcAlpha;
  return sourceVanishes && destKept && (e.op == BlendOp::Add || e.op == BlendOp::RevSubtract);
}

}  // namespace

void TGfxCanvas::DeviceCreate() {
  if (created_) return;
  const std::string plain = std::string("#version 330 core\n") + kFragmentShader;
  const std::string tested = std::string("#version 330 core\n#define ALPHA_TEST\n") + kFragmentShader;
  programs_[0] = LinkProgram(kVertexShader, plain.c_str());
  programs_[1] = LinkProgram(kVertexShader, tested.c_str());
  if (!programs_[0] || !programs_[1]) {
    for (unsigned& p : programs_) {
      if (p) glDeleteProgram(p);
      p = 0;
    }
    return;
  }
  for (int i = 0; i < 2; ++i) {
    uScale_[i] = glGetUniformLocation(programs_[i], "uScale");
    uOffset_[i] = glGetUniformLocation(programs_[i], "uOffset");
    glUseProgram(programs_[i]);
    glUniform1i(glGetUniformLocation(programs_[i], "uTexture"), 0);
  }

  vertices_.assign(cacheSize_, Vertex{});
  indices_.assign(cacheSize_, 0);
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(Vertex) * cacheSize_, nullptr, GL_STREAM_DRAW);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(uint16_t) * cacheSize_, nullptr, GL_STREAM_DRAW);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  // The colour word's bytes in memory are red, green, blue, alpha.
  static_assert(std::endian::native == std::endian::little);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, colour)));
  glEnableVertexAttribArray(3);
  glVertexAttribIPointer(3, 2, GL_UNSIGNED_SHORT, stride,
                         reinterpret_cast<void*>(offsetof(Vertex, layer)));

  glGenSamplers(2, samplers_);
  for (int i = 0; i < 2; ++i) {
    const GLint filter = i ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  vertexCount_ = indexCount_ = 0;
  created_ = true;
}

void TGfxCanvas::DeviceRelease() {
  if (!created_) return;
  vertexCount_ = indexCount_ = 0;
  glDeleteSamplers(2, samplers_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
  for (unsigned& p : programs_) {
    glDeleteProgram(p);
    p = 0;
  }
  vao_ = vbo_ = ibo_ = samplers_[0] = samplers_[1] = 0;
  scenes_.clear();
  created_ = false;
}

int TGfxCanvas::ApplyBlend(uint32_t drawFx) {
  const DrawEffect e = DecodeDrawEffect(drawFx);
  if (!e.blending) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(kFactors[static_cast<int>(e.src)], kFactors[static_cast<int>(e.dest)]);
    glBlendEquation(kOps[static_cast<int>(e.op)]);
  }
  // The alpha test acts only while blending.
  return e.blending && alphaTesting_ && !AlphaZeroKeepsDestination(e) ? 1 : 0;
}

void TGfxCanvas::Flush() {
  if (vertexCount_ == 0) return;
  if (!created_ || scenes_.empty() || !device_.MakeCurrent()) {
    vertexCount_ = indexCount_ = 0;
    return;
  }
  const Scene& s = scenes_.back();
  const int p = ApplyBlend(key_.drawFx);
  glUseProgram(programs_[p]);
  glBindVertexArray(vao_);
  // Canvas y grows downwards; GL's window y grows upwards. Textures store
  // their top row first, so there canvas y follows GL y.
  const int clipHeight = s.clip.height;
  glUniform2f(uScale_[p], 2.0f / s.width, (s.bottomUp ? -2.0f : 2.0f) / s.height);
  glUniform2f(uOffset_[p], -1.0f, s.bottomUp ? 1.0f : -1.0f);
  glEnable(GL_SCISSOR_TEST);
  glScissor(s.clip.x, s.bottomUp ? s.height - s.clip.Bottom() : s.clip.y, s.clip.width,
            clipHeight);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, key_.texture);
  glBindSampler(0, samplers_[key_.linear ? 1 : 0]);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Orphan the old storage so the driver need not wait for the last batch.
  glBufferData(GL_ARRAY_BUFFER, sizeof(Vertex) * cacheSize_, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(Vertex) * vertexCount_, vertices_.data());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(uint16_t) * cacheSize_, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof(uint16_t) * indexCount_, indices_.data());
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
  ++stats_.drawCalls;
  stats_.primitives += indexCount_ / 3;
  vertexCount_ = indexCount_ = 0;
}

}  // namespace qs
