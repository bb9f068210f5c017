// Renderer start-up and shutdown, the vertex-shader table, capability tests and texture filtering.
#pragma once

#include "app/SubsystemServices.h"
#include "render/device/GrxDirect3D.h"
#include "render/device/GrxResources.h"

#include <cstdint>
#include <vector>

class CGrxStatePresets;
class CGrxDrawLists;
struct D3DVERTEXELEMENT9;

struct SGrxShaderEntry
{
    CGrxVertexShader* pShader = nullptr;
    CGrxVertexDeclaration* pDeclaration = nullptr;
    uint32_t uVertexFormat = 0;
};

inline constexpr uint32_t kShaderTableSize = 12;

/// Every step that fails ends start-up at once; ShutdownRenderer takes down what was made.
bool InitRenderer(uint32_t uKind, platform::HWND hWnd, const SRendererRequest& request);
void ShutdownRenderer();
/// Between modes: no buffer, texture or shader of the old mode stays bound.
void RendererResetBindings();

/// Null (with one log line) for an index outside the table or before the table is loaded.
const SGrxShaderEntry* GetShaderEntry(uint32_t uIndex);
/// False when a shader or declaration the game needs is missing (the instancing shader alone may be).
bool LoadShaderTable();
void ReleaseShaderTable();
/// The declaration of a table entry, ending with the end element; null for entries without one.
const D3DVERTEXELEMENT9* ShaderTableDeclaration(uint32_t uIndex);
const char* ShaderTableFile(uint32_t uIndex);

void SetMainLight(const float afDirection[3], const float afColour[4]);
void SetSoftwareVertexProcessingCached(bool bOn);
bool HasVertexShaders();
bool HasPixelShaders();
bool CanBlendTextures(uint32_t uKind);
bool SupportsTextureFilter(uint32_t uLevel);
void SetTextureFilter(uint32_t uLevel);
void SetAnisotropyFactor(float fFactor);
float GetAnisotropyFactor();
void SetDefaultSamplerState(uint32_t uState, uint32_t uValue);
void SetDefaultMaxAnisotropy(uint32_t uValue);
/// The model loader's animation decimation level (the video options' animation quality); nothing without a
/// loader.
void SetModelLoadLevel(uint32_t uLevel);

/// For the video options; null without a device.
const std::vector<CGrxDirect3D::SResolution>* GetResolutionListOfDevice();
const CGrxDirect3D::SDisplayMode* GetDisplayModeOfDevice();

CGrxStatePresets* GetStatePresets();
CGrxDrawLists* GetMainDrawLists();
CGrxIndexBuffer* GetSharedIndexBuffer();
CGrxVertexBuffer* GetSharedVertexBuffer();
