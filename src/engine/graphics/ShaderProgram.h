#pragma once

#include "engine/graphics/GraphicsTypes.h"

#include <cstdint>
#include <vector>

namespace engine {

class Material;

/// One compiled variant of a shader and what the renderer needs to feed it: the uniforms it reads and its array
/// blocks.
class ShaderProgram {
public:
    struct Uniform {
        int Property = -1;
        int Location = -1;
        unsigned int Type = 0; ///< GL type enum.
        int Count = 1;         ///< Array length.
        int TextureUnit = -1;  ///< For samplers.
    };
    struct ArrayBlock {
        unsigned int Index = 0;
        int Property = -1;
    };

    ShaderProgram(unsigned int handle, std::vector<Uniform> uniforms, std::vector<ArrayBlock> arrayBlocks);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned int Handle() const { return handle; }
    const std::vector<Uniform>& Uniforms() const { return uniforms; }
    const std::vector<ArrayBlock>& ArrayBlocks() const { return arrayBlocks; }

    // Built-in uniforms the renderer sets itself; -1 when the program does not use them.
    int ObjectToWorldLocation = -1;
    int LightMaskLocation = -1;
    int ShadowMapUnit = -1;
    bool ReadsFrameBlock = false;

    // What was last uploaded, so that unchanged parameters are not sent again.
    const Material* UploadedMaterial = nullptr;
    uint64_t UploadedMaterialVersion = 0;
    uint64_t UploadedGlobalsVersion = 0;
    bool ArrayBlocksBound = false;

private:
    unsigned int handle;
    std::vector<Uniform> uniforms;
    std::vector<ArrayBlock> arrayBlocks;
};

} // namespace engine
