/*
 * Compiles and links GL programs, and creates and deletes the GL names that the GlName wrappers
 * own. A ShaderProgram compiles its vertex stage, then its fragment stage, links the two and keeps
 * just the program; a failed compile or link deletes the GL objects made so far and throws with
 * the driver's log. The Make functions put a fresh name into a wrapper whose destructor calls the
 * matching Delete function. All of it, destructors included, needs a current GL context.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one zeroed char, so that a reported length of 0 still leaves a terminated, empty
    // string to return.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

GLuint Compile(std::string_view name, GLenum stage, std::string_view body) {
    std::string source = std::string(kShaderVersionLine) + std::string(body);
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log belongs to the shader object, so it is read before the object is deleted.
        std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error("shader \"" + std::string(name) + "\" (" +
                                 (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + log);
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view name, std::string_view vertexSource,
                             std::string_view fragmentSource) {
    GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // GL only marks an attached shader for deletion and frees it along with the program, so this
    // is right whether or not the link succeeded.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = InfoLog(program_, true);
        // A constructor that throws never reaches the destructor, so the program has to be deleted
        // here.
        glDeleteProgram(program_);
        throw std::runtime_error("shader \"" + std::string(name) + "\" does not link: " + log);
    }
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(program_);
}

void DeleteBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
void DeleteVertexArray(GLuint name) {
    glDeleteVertexArrays(1, &name);
}
void DeleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
}
void DeleteFramebuffer(GLuint name) {
    glDeleteFramebuffers(1, &name);
}
void DeleteRenderbuffer(GLuint name) {
    glDeleteRenderbuffers(1, &name);
}

GlBuffer MakeBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return GlBuffer(name);
}
GlVertexArray MakeVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return GlVertexArray(name);
}
GlTexture MakeTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return GlTexture(name);
}
GlFramebuffer MakeFramebuffer() {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return GlFramebuffer(name);
}
GlRenderbuffer MakeRenderbuffer() {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    return GlRenderbuffer(name);
}

}  // namespace engine
