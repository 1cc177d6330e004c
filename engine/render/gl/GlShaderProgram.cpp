/*
 * Turns a vertex and a fragment body into one linked GL program and owns it. Build puts the same
 * prefix before both bodies, compiles them in turn, links them and only then stores the result in
 * program_; a failure at any step frees what was made so far and hands the log back through error.
 * A GL context must be current for these calls, the destructor's included.
 */
#include "engine/render/gl/GlShaderProgram.h"

#include <vector>

namespace engine {
namespace {

std::string Log(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating null, so 1 means an empty log.
    if (length <= 1) return "(no log)";
    std::vector<char> text(static_cast<size_t>(length));
    if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = Log(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlShaderProgram::~GlShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

std::string GlShaderProgram::Prefix(bool desktop) {
    return desktop ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

bool GlShaderProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                            bool desktop, std::string& error) {
    const std::string prefix = Prefix(desktop);
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, prefix + std::string(vertexBody), log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, prefix + std::string(fragmentBody), log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // While attached, a shader is only flagged for deletion and goes away with the program, so
    // neither link outcome leaks one.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = std::string(name) + " program: " + Log(p, true);
        glDeleteProgram(p);
        return false;
    }
    // The old program is dropped only after a good link, so a failed rebuild leaves it usable.
    // Uniform locations must be asked for again after a successful one.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    return true;
}

}  // namespace engine
