#pragma once
// The shader manager: the table of vertex and pixel program pairs the engine
// draws lit models, planets, clouds, atmospheres, environment-mapped hulls
// and the full-screen glow with; the three textures the programs sample; the
// constants each pair receives before a draw; the per-frame glow lists.
// One object, made on first use and never destroyed.
//
// A pair is compiled from one ".vsh" HLSL source of the renderer's archives
// ("vs_main" and "ps_main"). Matrices reach the programs transposed, so a
// program transforms with mul(matrix, position).

#include <cstdint>
#include <list>
#include <memory>

#include "engine/math/matrix4.h"
#include "host/gpu/d3dx_shader.h"
#include "host/gpu/gpu.h"

class SkyBox;
class Mesh;
class ModelInstance;
class AnomalyEffect;

// Reads the sealed list of the programs the content build compiled
// ("shadercheck.txt" of the renderer's archives) and lets the compiler skip
// its child-process check for them. A missing or damaged list adds nothing.
// Then takes the programs it compiled whole (shader_take_built_programs).
void shader_trust_shipped_programs();
// Reads the sealed programs the content build compiled whole
// ("shaderbuilt.dat" of the renderer's archives, built_programs.h): compiling
// one of them takes it from there. A missing, damaged or stale file adds none.
void shader_take_built_programs();

// One compiled pair: a vertex program and, where the device has pixel
// shaders and the source has one, a pixel program, with their constant
// tables and a vertex declaration. Any handle may be null (a source that was
// not found leaves them all null).
class ShaderPair {
public:
    ShaderPair() = default;
    ShaderPair(const ShaderPair&) = delete;
    ShaderPair& operator=(const ShaderPair&) = delete;
    ~ShaderPair() { Release(); }

    // Reads `file` from the renderer's primary archive, else its secondary
    // one, and compiles both programs from those bytes. A missing file logs
    // "Shader %s not found!" and leaves the pair empty; a program that does
    // not compile or cannot be made on the device is fatal (exit code 1).
    // Returns this pair. The description names the pair for its owner
    // ("skel anims"); the compiler does not use it.
    ShaderPair* Compile(const char* file, const char* vertexEntry, const char* vertexProfile, bool hasPixelProgram,
                        const char* pixelEntry, const char* pixelProfile, const char* description = nullptr);
    // The pair's declaration from an element list ended by gpu::decl_end();
    // the device's result. A failure logs and leaves the declaration null.
    gpu::Result CreateVertexDeclaration(const gpu::VertexElement* elements);
    // Sets the declaration, the vertex program and the pixel program (none
    // when the pair has none) on the device.
    void Apply();
    // Sets no pixel program when the pair has one.
    void EndPixelShader();
    // Releases every handle.
    void Release();

    // Null when the pair has no such program.
    const gpu::ConstantTable* GetVertexConstants() const { return vertexConstants.get(); }
    const gpu::ConstantTable* GetPixelConstants() const { return pixelConstants.get(); }
    bool IsEmpty() const { return !vertexProgram; }

    // Constants by name, matrices transposed before they are set (so the
    // program sees the row-vector matrix as its transpose). Names the program
    // does not declare, and a pair without that table, are ignored.
    void SetVertexMatrix(const char* name, const Matrix4& m);
    void SetVertexVector(const char* name, float x, float y, float z, float w);
    void SetVertexFloat(const char* name, float f);
    void SetPixelMatrix(const char* name, const Matrix4& m);
    void SetPixelVector(const char* name, float x, float y, float z, float w);
    void SetPixelFloat(const char* name, float f);

    gpu::VertexShader* vertexProgram = nullptr;
    gpu::PixelShader* pixelProgram = nullptr;
    gpu::VertexDeclaration* vertexDeclaration = nullptr;
    std::unique_ptr<gpu::ConstantTable> vertexConstants;
    std::unique_ptr<gpu::ConstantTable> pixelConstants;
    // The device the programs were made on (null while empty).
    gpu::Device* device = nullptr;
};

// The smallest power of two not below n for 1 <= n <= 65536; 0 for 0 and
// above 65536.
uint32_t next_power_of_two(uint32_t n);

// One queued item of the glow pass's lists; each list uses some fields.
struct GlowItem {
    Mesh* mesh = nullptr;
    ModelInstance* model = nullptr;
    int32_t material = 0;
    Matrix4 matrix;
    int32_t frameA = -1, frameB = -1;
    float blend = -1.0f;
    float value = 0.0f;
    void (*setup)(float value, Mesh* mesh, Matrix4 matrix) = nullptr;
};

class ShaderManager {
public:
    static ShaderManager* Instance();

    // ---- table and life cycle
    // Device creation: builds the table on the global renderer's device, then
    // the glow targets. A table left from an earlier device is released first.
    void Init();
    // The table, the declarations and the auxiliary textures for the
    // renderer's device and the lighting level. A texture file that is
    // missing leaves it and the textures after it unloaded; the effects
    // scene makes its programs in every case.
    void BuildShaderTable();
    // Releases the auxiliary textures and every pair.
    void ReleaseShaderTable();
    // The device the table was built on, null while none.
    gpu::Device* TableDevice() const { return device_; }
    // A renderer lets its device go: everything made on that device is given
    // back (the skinning set, the glow targets, the table), and the next
    // device starts as the first did, with Init. Objects kept past their
    // device would hold it, and its GL objects, alive.
    void ReleaseDevice(gpu::Device* device);
    // Stores the lighting level (0 low, 1 medium, 2 high), then releases and
    // builds the table again.
    void Reload(int level);
    int GetShaderLevel() const { return lightingLevel; }
    bool IsShaderModel2Active() const { return lightingLevel != 0 && tablePath == 2; }
    bool NeedsSpecularFallback() const { return tablePath == 0 && lightingLevel == 2; }
    // A sky box is registered and has its cube texture.
    bool IsGlowEnabled() const;
    void SetSkyBox(SkyBox* box) { skyBox = box; }
    SkyBox* GetSkyBox() const { return skyBox; }

    // ---- settings
    void SetEnvironmentMap(bool flag) { environmentMap = flag; }
    void SetTextureFiltering(int mode) { filterMode = mode; }
    // The "TextureFiltering" setting: "BILINEAR" and "TRILINEAR" 0,
    // "ANISO NORMAL" 1, any other text 2.
    void SetTextureFiltering(const char* text);
    void SetRimColour(float r, float g, float b);
    bool GetSpareFlag() const { return meshFilter; }
    void SetSpareFlag(bool flag) { meshFilter = flag; }

    // ---- constants and lighting (shaderconstants.cpp)
    // The common set for a pair without a set-up of its own.
    void SetShaderConstants(ShaderPair* pair);
    void BeginPosShader();
    void BeginPlanetFadeShader();
    void BeginEnvMapShader();
    void BeginEnvMapSpecShader();
    void BeginDirectLightShader();
    void BeginDirectLightShaderB();
    void BeginPlanetShader();
    void BeginPlanetCloudShader();
    void BeginPlanetGlowShader();
    void EndPlanetGlowShader();
    void EndPlanetShader();
    void EndDirectLightShader();
    void EndSpecularAddShader();
    void UseSpecularAddShader(bool withSpecularTexture);
    void EndShader() {}
    // Mesh drawing's filter rule for one sampler.
    void ApplyTextureFiltering(uint32_t sampler);

    // ---- glow pass (glowpass.cpp)
    // The two 512 x 512 glow targets and their depth surface, each when
    // missing; a failure leaves it missing and the pass off.
    void CreateGlowTargets();
    // Before a device reset and after it: once Init has run, the glow
    // targets (made again black) and the skinning programs; in every case
    // the effects scene's programs and node buffers.
    void ReleaseDeviceObjects();
    void RestoreDeviceObjects();
    // The names the renderer's reset calls.
    void ReleaseGlowTargets() { ReleaseDeviceObjects(); }
    void RestoreGlowTargets() { RestoreDeviceObjects(); }
    // Empties the four per-frame item lists.
    void ResetFrameLists();
    void QueueGlowNode(ModelInstance* model, const Matrix4& matrix);
    void QueueGlowMesh(Mesh* mesh, const Matrix4& matrix);
    void QueueGlowModel(Mesh* mesh, ModelInstance* model, const Matrix4& matrix);
    void QueueGlowMeshEx(Mesh* mesh, const Matrix4& matrix, int frameA, int frameB, float blend);
    // One material's glow map as a glow source (mesh drawing).
    // Neither queues a material whose glow map has TextureDB flag C.
    void QueueGlowMaterial(Mesh* mesh, int material, const Matrix4& matrix);
    // A cloaked or jumping model's glow material, drawn by the shader-model-2.0
    // pass after its set-up has made the effect's program current.
    void QueueGlowSource(Mesh* mesh, int material, const Matrix4& matrix, void (*setup)(float, Mesh*, Matrix4),
                         float value);
    void QueueGlowAnomaly(AnomalyEffect* anomaly);
    // With a sky box registered, the pass; then, in every case, empties the
    // anomaly list (the other lists stay until the next ResetFrameLists).
    void DoGlowPass();
    // The pass: nothing without pixel shaders or one of the glow objects;
    // the shader-model-2.0 variant while that table is active at lighting
    // above 0, else the basic one.
    void RunGlowPass();

    // ---- state, in the manager's order
    std::list<GlowItem> glowSources, glowMaterials, arcModels, glowOccluders;
    std::list<AnomalyEffect*> glowAnomalies;
    int32_t tablePath = 0;  // 2: the shader-model-2.0 set; 0: the 1.1 set
    ShaderPair* posPair = nullptr;
    ShaderPair* glowPair = nullptr;
    ShaderPair* directLightPair = nullptr;
    ShaderPair* directLightSpecPair = nullptr;
    ShaderPair* envMapPair = nullptr;
    ShaderPair* envMapSpecPair = nullptr;
    ShaderPair* planetPair = nullptr;
    ShaderPair* planetGlowPair = nullptr;
    ShaderPair* planetGlowFadePair = nullptr;
    ShaderPair* glowCompositePair = nullptr;
    ShaderPair* specularAddPair = nullptr;
    ShaderPair* specularAddSpecPair = nullptr;
    gpu::CubeTexture* normalizerCube = nullptr;
    gpu::Texture* cloudMap = nullptr;
    gpu::Texture* specularLookup = nullptr;
    gpu::Texture* glowTargetA = nullptr;
    gpu::Texture* glowTargetB = nullptr;
    gpu::Surface* glowDepth = nullptr;
    int32_t lightingLevel = 2;
    bool initialised = false;
    int32_t filterMode = 0;
    // The setting's older name.
    int32_t& filtering = filterMode;
    SkyBox* skyBox = nullptr;
    float rimColour[3] = {0.0f, 0.0f, 0.0f};
    bool meshFilter = false;
    bool environmentMap = true;

private:
    ShaderManager() = default;
    void LoadAuxiliaryTextures();
    // The device the table was built on (null while there is none).
    gpu::Device* device_ = nullptr;
};

// The cloud pair of the table, kept beside the manager.
extern ShaderPair* planetCloudPair;

// The skinning programs of skinned meshes (shadermanager_skin.cpp): a lit
// pair fed with a palette of bone matrices, an unlit and a depth pair, and
// the dissolve pair with its three textures. Built on each device restore
// once the shader manager is initialised, released before a reset. One
// object, made on first use and never destroyed.
class SkinningShaders {
public:
    static SkinningShaders* Instance();
    // Compiles the missing pairs and loads the textures; a texture found in
    // neither graphics archive ends the loading with its message.
    void Build();
    // Releases the textures and the pairs.
    void Release();
    // The palette pair while meshes draw lit, the quaternion (unlit) pair
    // otherwise; each sets its bone data, matrices and light, and applies.
    void SetConstants(Mesh* mesh);
    void SetPaletteConstants(Mesh* mesh);
    void SetDepthConstants(Mesh* mesh);
    void SetUnlitConstants(Mesh* mesh);
    void SetDeathDissolveConstants(Mesh* mesh, float t);
    void SetTransportDissolveConstants(Mesh* mesh, float t);

    ShaderPair* entropyPair = nullptr;
    ShaderPair* unlitPair = nullptr;
    ShaderPair* depthPair = nullptr;
    ShaderPair* palettePair = nullptr;
    gpu::Texture* decayTexture = nullptr;
    gpu::Texture* deathTexture = nullptr;
    gpu::Texture* transportTexture = nullptr;
    // Build has run since the last Release (a skinned draw before the first
    // device restore builds the set itself), for this device.
    bool built = false;
    gpu::Device* device = nullptr;

private:
    SkinningShaders() = default;
    void SetDissolve(Mesh* mesh, float t, bool death);
};
