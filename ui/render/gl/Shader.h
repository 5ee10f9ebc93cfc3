#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

// A linked GL program and its uniform locations. GL render thread only, with the context current.
class Shader
{
public:
    // Compiles both stages and links them. A stage that does not compile or a program that does not
    // link is logged with the driver's message (juce::Logger) and leaves isLinked false; the GL
    // objects stay as GL made them.
    Shader(const char* vertexSource, const char* fragmentSource);

    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // The location of a uniform, looked up once per name (also when it is -1).
    int32_t getLocation(const std::string& name);

    bool isLinked() const { return linked; }

    uint32_t id = 0;
    int32_t uniformCursor = 0;          // the next entry of locations while a draw sets uniforms
    std::array<int32_t, 5> locations{}; // "Loc", "ViewportSize", "TextureOffset", "TextureScale", "ExtraAlpha"
    std::unordered_map<std::string, int32_t> locationCache;

private:
    bool linked = false;
};

// The quad program's sources, GLSL 3.30 core.
extern const char* const quadVertexShaderSource;
extern const char* const quadFragmentShaderSource;
