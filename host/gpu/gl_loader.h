/*
 * Keeps one list of OpenGL functions and builds from it a table of pointers that the rest of the
 * layer can call through. The list is expanded twice with different macros: here to declare the
 * members of Functions, and in load to look each one up by name, so the two cannot drift apart. A
 * caller makes a context current, passes a Functions to load, and uses the table only if load
 * returns true. Two members stand outside the list because they depend on extensions, and their
 * absence does not make load fail.
 */
#pragma once
// OpenGL 4.1 core entry points, loaded through SDL once a context is current.
// Internal to the layer: nothing outside host/gpu includes this.

#include <GL/glcorearb.h>

namespace gpu::gl {

// Each entry pairs a pointer type from glcorearb.h with the function's name without its gl prefix.
// For example, X(PFNGLCLEARPROC, Clear) becomes the member Clear of type PFNGLCLEARPROC, and load
// turns the same name into the string "glClear" for its lookup. The spelling must therefore match
// the GL name exactly, or the lookup asks for the wrong function. Everything listed is required:
// one null result makes load return false, so a function that a context may lack belongs outside
// the list. Entries have no separator between them, so the macro passed as X has to end its own
// statements.
#define TALVORN_GL_FUNCTIONS(X)                                                                                     \
    X(PFNGLGETSTRINGPROC, GetString) X(PFNGLGETSTRINGIPROC, GetStringi) X(PFNGLGETINTEGERVPROC, GetIntegerv)       \
    X(PFNGLGETERRORPROC, GetError) X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable)                         \
    X(PFNGLVIEWPORTPROC, Viewport) X(PFNGLSCISSORPROC, Scissor) X(PFNGLDEPTHRANGEPROC, DepthRange)                 \
    X(PFNGLCLEARCOLORPROC, ClearColor) X(PFNGLCLEARDEPTHPROC, ClearDepth) X(PFNGLCLEARSTENCILPROC, ClearStencil)   \
    X(PFNGLCLEARPROC, Clear) X(PFNGLCOLORMASKPROC, ColorMask) X(PFNGLDEPTHMASKPROC, DepthMask)                     \
    X(PFNGLDEPTHFUNCPROC, DepthFunc) X(PFNGLSTENCILMASKSEPARATEPROC, StencilMaskSeparate)                          \
    X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate) X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate)          \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate) X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)      \
    X(PFNGLBLENDCOLORPROC, BlendColor) X(PFNGLCULLFACEPROC, CullFace) X(PFNGLFRONTFACEPROC, FrontFace)             \
    X(PFNGLPOLYGONMODEPROC, PolygonMode) X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                 \
    X(PFNGLPROVOKINGVERTEXPROC, ProvokingVertex) X(PFNGLPOINTPARAMETERIPROC, PointParameteri)                      \
    X(PFNGLPIXELSTOREIPROC, PixelStorei) X(PFNGLREADPIXELSPROC, ReadPixels) X(PFNGLFINISHPROC, Finish)             \
    X(PFNGLGENTEXTURESPROC, GenTextures) X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                \
    X(PFNGLBINDTEXTUREPROC, BindTexture) X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                  \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLTEXIMAGE3DPROC, TexImage3D) X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D) \
    X(PFNGLTEXSUBIMAGE3DPROC, TexSubImage3D) X(PFNGLTEXPARAMETERIPROC, TexParameteri)                             \
    X(PFNGLGETTEXIMAGEPROC, GetTexImage) X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                \
    X(PFNGLTEXIMAGE2DMULTISAMPLEPROC, TexImage2DMultisample)                                                      \
    X(PFNGLGENSAMPLERSPROC, GenSamplers) X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                \
    X(PFNGLBINDSAMPLERPROC, BindSampler) X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                          \
    X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf) X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)            \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)            \
    X(PFNGLFRAMEBUFFERTEXTURELAYERPROC, FramebufferTextureLayer)                                                  \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)        \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, GetFramebufferAttachmentParameteriv)                          \
    X(PFNGLDRAWBUFFERPROC, DrawBuffer) X(PFNGLREADBUFFERPROC, ReadBuffer)                                         \
    X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) X(PFNGLBINDBUFFERPROC, BindBuffer) \
    X(PFNGLBUFFERDATAPROC, BufferData) X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                   \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)              \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                                  \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)      \
    X(PFNGLDRAWARRAYSPROC, DrawArrays) X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)                  \
    X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLDELETESHADERPROC, DeleteShader)                                  \
    X(PFNGLSHADERSOURCEPROC, ShaderSource) X(PFNGLCOMPILESHADERPROC, CompileShader)                                \
    X(PFNGLGETSHADERIVPROC, GetShaderiv) X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                            \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                              \
    X(PFNGLATTACHSHADERPROC, AttachShader) X(PFNGLLINKPROGRAMPROC, LinkProgram)                                    \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                        \
    X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                          \
    X(PFNGLUNIFORM1IPROC, Uniform1i) X(PFNGLUNIFORM1FPROC, Uniform1f) X(PFNGLUNIFORM2FPROC, Uniform2f)             \
    X(PFNGLUNIFORM4FPROC, Uniform4f) X(PFNGLUNIFORM4FVPROC, Uniform4fv) X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv) \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) X(PFNGLBINDFRAGDATALOCATIONPROC, BindFragDataLocation)

// Holds plain pointers and a flag and owns nothing, so there is nothing to release. The pointers
// come from whichever context was current during load, and on some platforms they are valid only
// for that context. After a failed load the table may be partly filled, so a non-null member does
// not show that the rest are usable. The two optional members are written only when a matching
// extension is found and are never reset by load; starting from a fresh Functions is what makes
// false and null mean absent.
struct Functions {
// The null default gives a table that was never loaded a known state, though calling through it is
// still undefined. The semicolon belongs to the macro because the list supplies none.
#define TALVORN_GL_DECLARE(type, name) type name = nullptr;
    // Members are declared in list order, and a new entry in the list needs no edit here or in
    // load. The helper macro is undefined right after use so that it does not leak into files that
    // include this header.
    TALVORN_GL_FUNCTIONS(TALVORN_GL_DECLARE)
#undef TALVORN_GL_DECLARE
    bool anisotropy = false;  // GL_EXT_texture_filter_anisotropic or 4.6
    // glFramebufferParameteri with GL_MESA_framebuffer_flip_y (a framebuffer
    // whose rows are read top-down, as a window's are); null without it.
    PFNGLFRAMEBUFFERPARAMETERIPROC FramebufferParameteri = nullptr;
};

// Loads every entry point of the current context; false when one is missing.
bool load(Functions& f);

}  // namespace gpu::gl
