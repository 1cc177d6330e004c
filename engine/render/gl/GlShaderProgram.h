#pragma once
// A linked GL program from a vertex and a fragment shader body. The bodies carry no #version
// line: the program adds "#version 330 core" on desktop GL and "#version 300 es" (with
// precision defaults) on GLES, so every shader here must stay within what both accept.
#include <string>
#include <string_view>

#include <epoxy/gl.h>

namespace engine {

class GlShaderProgram {
public:
    GlShaderProgram() = default;
    ~GlShaderProgram();
    GlShaderProgram(const GlShaderProgram&) = delete;
    GlShaderProgram& operator=(const GlShaderProgram&) = delete;

    /// Compiles and links; false with the compiler's or linker's log.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, bool desktop,
               std::string& error);
    /// Makes it the current program.
    void Use() const { glUseProgram(program_); }
    /// A uniform's location (-1 when the shader has none by that name); ask once and keep it.
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    // The #version (and precision) prefix for the current context.
    static std::string Prefix(bool desktop);

    GLuint program_ = 0;
};

}  // namespace engine
