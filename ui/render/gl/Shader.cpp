/*
 * Holds the GLSL for a textured quad and turns a vertex and a fragment source into a linked GL
 * program. The constructor passes both sources through compile, links them and counts the result
 * as usable only when both stages and the link succeeded. Failures go to the log with the driver's
 * text, so a caller learns of them through isLinked. Uniform locations are then asked for by name
 * and remembered in locationCache.
 */
#include "ui/render/gl/Shader.h"

#include <juce_opengl/juce_opengl.h>

#include <vector>

using namespace juce::gl;

// The vertex stage maps the unit quad's corner (px, py) to Loc.xy + Loc.zw * (px, py) in target
// pixels, y up (Loc.y is the flipped top edge), then to clip space; TextureScale.z = 1 mirrors the
// rows of a framebuffer texture. The fragment stage scales the premultiplied texel in all four
// channels.
const char* const quadVertexShaderSource = R"(
        #version 330 core
        in vec3 position;
        in vec2 texcoord_in;
        out vec2 texcoord_from_vshader;

        uniform vec4 Loc;
        uniform vec2 ViewportSize;
        uniform vec2 TextureOffset;
        uniform vec3 TextureScale;

        void main()
        {
            vec2 tc = vec2(texcoord_in.x,  texcoord_in.y + TextureScale.z - 2.0 * texcoord_in.y * TextureScale.z);
            
            texcoord_from_vshader = (tc + TextureOffset) * TextureScale.xy;

            vec2 scaledPos = ((Loc.xy + (Loc.zw * position.xy)) / ViewportSize) * 2.0 - 1.0;

            gl_Position =  vec4(scaledPos.x, scaledPos.y, position.z, 1.0);
        }
        )";

// Scaling colour and alpha together keeps the texel premultiplied: (0.5, 0, 0, 0.5) with
// ExtraAlpha 0.5 becomes (0.25, 0, 0, 0.25).
const char* const quadFragmentShaderSource = R"(
        #version 330 core
        in vec2 texcoord_from_vshader;
        out vec4 outColor;

        uniform sampler2D texSampler;
        uniform float ExtraAlpha;
        void main()
        {
            outColor = texture(texSampler, texcoord_from_vshader);
            outColor *= ExtraAlpha;
            //outColor.a *= ExtraAlpha; // use this for unpremul alpha
            //outColor.a = 1.0; // set with wireframe viewing
        }
        )";

namespace
{
std::string shaderLog(GLuint shader)
{
    // GL's length counts the terminating null and is 0 when there is no log. The minimum of one
    // zeroed character keeps text.data() a valid empty string in that case.
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<GLchar> text(static_cast<std::size_t>(std::max(length, 1)), 0);
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

std::string programLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<GLchar> text(static_cast<std::size_t>(std::max(length, 1)), 0);
    glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// True when the stage compiled; otherwise the driver's message goes to the log.
bool compile(GLuint shader, const char* source, const char* stageName)
{
    // With a null length array GL reads up to the terminating null, so source must be
    // null-terminated.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    juce::Logger::writeToLog(juce::String("Quad shader: the ") + stageName +
                             " stage does not compile: " + juce::String(shaderLog(shader)).trim());
    return false;
}
} // namespace

Shader::Shader(const char* vertexSource, const char* fragmentSource)
{
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    const bool vertexCompiled = compile(vertex, vertexSource, "vertex");
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    const bool fragmentCompiled = compile(fragment, fragmentSource, "fragment");

    id = glCreateProgram();
    glAttachShader(id, vertex);
    glAttachShader(id, fragment);
    glLinkProgram(id);
    // A shader attached to a program is only marked for deletion here; GL frees it once the
    // program no longer holds it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);

    GLint status = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &status);
    // After a failed stage the link fails as a consequence, so only a link failure of two good
    // stages gets its own message.
    if (status != GL_TRUE && vertexCompiled && fragmentCompiled)
        juce::Logger::writeToLog("Quad shader: the program does not link: " + juce::String(programLog(id)).trim());
    linked = status == GL_TRUE && vertexCompiled && fragmentCompiled;
}

int32_t Shader::getLocation(const std::string& name)
{
    if (const auto found = locationCache.find(name); found != locationCache.end())
        return found->second;
    // GL returns -1 for a name that is not an active uniform, and glUniform calls ignore location
    // -1, so callers need no check.
    const GLint location = glGetUniformLocation(id, name.c_str());
    locationCache.emplace(name, location);
    return location;
}
