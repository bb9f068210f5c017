// The environment: the main camera node, distance fog, the sky model drawn behind everything and the clear
// colour, applied from an environment record and stepped once per frame.
#pragma once

#include "app/builtins/DefaultEnvironment.h"

#include <string>

class CStream;
class CGrxCameraNode;
class CGrxFreeCamera;
struct D3DVIEWPORT9;
struct TMatrix4;
class CGrxModel;
struct SPlugins;

namespace game
{
/// The record as a record constructor makes it (the start-up one is GetDefaultEnvironment).
SEnvironmentRecord MakeEnvironmentRecord();

/// Makes the main camera node at the origin and applies the environment. True.
bool InitEnvironment(const SEnvironmentRecord& environment);
/// Makes the render world with its ten 2-D layers and the spare camera node; false when a layer cannot be
/// made.
bool InitRenderLayers();
/// Keeps a copy, loads or drops the sky, sets the fog states and the camera's planes. True.
bool ApplyEnvironmentSettings(const SEnvironmentRecord& environment);
void ShutdownEnvironment();
void ShutdownRenderLayers();

// Per-frame steps, in this order: ClearBackground and UpdateMainCamera before the scene's update,
// DrawSkyPass first after the device's begin-scene.
void ClearBackground();
void UpdateMainCamera();
void DrawSkyPass();

/// False for an empty name or a model that cannot be read.
bool LoadSky(const std::string& modelFile);
void ReleaseSky();
/// Draws only a sky whose model holds exactly one drawable child.
void DrawSky();
void SetSkyPosition(float x, float y, float z);
/// The camera's projection with its far plane 100 times as far, so that the distant sky is not clipped.
TMatrix4 SkyProjection(CGrxCameraNode& camera);
/// The camera's viewport with the depth range [1, 1]: the sky lies behind everything.
D3DVIEWPORT9 SkyViewport(const CGrxCameraNode& camera);

bool IsEnvironmentInitialised();
/// The environment applied last.
const SEnvironmentRecord& GetCurrentEnvironment();
/// The camera the game camera drives; null before InitEnvironment.
CGrxFreeCamera* GetMainCamera();
/// The loaded sky's root, or null.
CGrxModel* GetSkyModel();
const std::string& GetSkyModelName();

/// Reads a land-battle map's environment chunk: sky (1 byte), the sky model (length-prefixed, resolved in
/// the map folder's "models\"), fog (1 byte), then fog colour, fog start, fog end, factor, background colour,
/// near, far and field of view (4 bytes each). False, the record untouched, when the stream ends early or
/// a length is wrong.
bool ReadEnvironmentChunk(CStream* pStream, const std::string& mapFolder, SEnvironmentRecord& out);

/// Registers the environment service (start-up environment, render world and frame passes).
void RegisterEnvironment(SPlugins& plugins);
} // namespace game
