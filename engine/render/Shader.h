#pragma once

#include <string>
#include <string_view>

#include "engine/render/Gl.h"

namespace engine {

// Shaders are written once for desktop GL 3.3 and GLES 3.0: the sources here start after the
// version line, which is the only thing that differs between the two.
#if defined(__EMSCRIPTEN__)
inline constexpr const char* kShaderVersionLine = "#version 300 es\n";
#else
inline constexpr const char* kShaderVersionLine = "#version 330 core\n";
#endif

// A linked GL program. Compile and link errors throw std::runtime_error with the driver's log
// and the shader's name.
class ShaderProgram {
public:
    ShaderProgram(std::string_view name, std::string_view vertexSource,
                  std::string_view fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    GLuint id() const { return program_; }
    void Use() const { glUseProgram(program_); }
    // -1 for a name the program does not use, which GL ignores when setting it.
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

// Owns one GL buffer, vertex array, texture, framebuffer or renderbuffer name.
template <void (*Delete)(GLuint)>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint name) : name_(name) {}
    ~GlName() {
        if (name_) Delete(name_);
    }
    GlName(GlName&& other) noexcept : name_(other.name_) { other.name_ = 0; }
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            if (name_) Delete(name_);
            name_ = other.name_;
            other.name_ = 0;
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

private:
    GLuint name_ = 0;
};

void DeleteBuffer(GLuint name);
void DeleteVertexArray(GLuint name);
void DeleteTexture(GLuint name);
void DeleteFramebuffer(GLuint name);
void DeleteRenderbuffer(GLuint name);

using GlBuffer = GlName<DeleteBuffer>;
using GlVertexArray = GlName<DeleteVertexArray>;
using GlTexture = GlName<DeleteTexture>;
using GlFramebuffer = GlName<DeleteFramebuffer>;
using GlRenderbuffer = GlName<DeleteRenderbuffer>;

GlBuffer MakeBuffer();
GlVertexArray MakeVertexArray();
GlTexture MakeTexture();
GlFramebuffer MakeFramebuffer();
GlRenderbuffer MakeRenderbuffer();

}  // namespace engine
