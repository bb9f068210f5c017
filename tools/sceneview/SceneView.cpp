// sceneview: starts the renderer on the null device, creates graphic objects by kind from its arguments,
// shows sprites, videos and texts in the render world's layers, runs frames at a fixed frame time through the
// scene manager, prints each frame's draw calls and can save the last frame or given frames as screenshots;
// it can run a map folder's weather cycle over a battlefield terrain, and the game camera can read a camera
// file and play scripted keys, travels and paths, and is printed each frame; the battlefield kinds (flags,
// view cones, slot markers, the move arrow, buildings and swaying plants) stand on the terrain; a whole
// battle scenario loads through the battle's scenario service with its animals and decals.
#include "CampaignMapScene.h"
#include "app/builtins/BattleEffects.h"
#include "battle/mode/scenario/DecalsTerreno.h"
#include "battle/mode/scenario/EngineStage.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/mode/scenario/GestorCriaturas.h"
#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/LogicStepCounter.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/procs/UpdateRegistry.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "graphics/camera/Camera.h"
#include "graphics/environment/Environment.h"
#include "graphics/environment/GroundSource.h"
#include "graphics/environment/OceanParams.h"
#include "graphics/environment/OceanSurface.h"
#include "graphics/objects/GrxBattleMarkers.h"
#include "graphics/objects/GrxBattlefieldObjects.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxFonts.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxSprites.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "graphics/scene/ModelCache.h"
#include "graphics/scene/ViewCone.h"
#include "graphics/weather/GestorClima.h"
#include "SceneWindow.h"
#include "platform/Clock.h"
#include "platform/d3d9/NullD3D9.h"
#include "platform/d3d9/gl/GlD3D9.h"
#include "render/RenderQueue.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/frame/GrxWorld.h"
#include "render/particles/ParticleSystem.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/SceneRendering.h"
#include "render/sprites/Sprites.h"
#include "render/terrain/GrxTerrain.h"
#include "render/text/Font.h"
#include "render/video/GrxVideo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// The text is printf's format string itself, so a percent sign added to it must be doubled. The
// options are parsed by hand in main, and a new one has to be entered in both places.
void PrintHelp()
{
    std::printf(
        "usage: sceneview [options] KIND[:MODEL][@X,Y,Z] ...\n"
        "  Creates one graphic object per argument (kinds 0, 1, 6 and 8 load MODEL through the model\n"
        "  cache) on the null render device and prints the draw calls of each frame.\n"
        "options:\n"
        "  --data DIR        data folder (default: the current folder)\n"
        "  --frames N        frames to run (default 1)\n"
        "  --frame-ms MS     frame time in milliseconds (default 33)\n"
        "  --camera X,Y,Z    camera position, looking along +z (default 0,2,-30)\n"
        "  --screenshot FILE saves the last frame as a BMP file\n"
        "  --effect NAME[@X,Y,Z]  an effect of \"Effects\\Effects.sb\" by its battle effect name\n"
        "  --fog             the start-up environment with its fog on\n"
        "  --sky MODEL       the start-up environment with MODEL as its sky\n"
        "  --sprite FILE[@X,Y,W,H[,LAYER]]  a picture on the screen (default 0,0,64,64 in layer 0)\n"
        "  --video FILE[@X,Y,W,H[,LAYER]]   a video sprite, played without sound\n"
        "  --text TEXT[@X,Y[,LAYER]]        a text in the default font \"FONTS/DEFAULT.FNT\"\n"
        "  --weather FOLDER  runs the weather cycle of FOLDER's \"Clima.sb\" at the frame time\n"
        "  --terrain FILE    a battlefield terrain (.TER) as the ground the weather stands on\n"
        "  --shots PREFIX@F1,F2,...  saves frames F1, F2, ... as PREFIX<frame>.bmp\n"
        "  --ocean FILE      the sea of FILE's \"OCEAN_PARAMS\" (or of the whole file) under a sea haze and\n"
        "                    a battle-scale camera (default 50000,2500,30000 looking down the +z axis);\n"
        "                    prints the sea tiles drawn each frame\n"
        "  --fixed-function  the sea takes its fixed-function path even where pixel shaders run\n"
        "  --window          draws through OpenGL into a 1024x768 window at the frame time instead of the\n"
        "                    null device; runs until the window is closed (or Escape) unless --frames is\n"
        "                    given\n"
        "  --campaign-map    the campaign map of \"campaign/definitions.dat\": every province's shape\n"
        "                    in its first owner's colour under the fog of war, a capital or an army on\n"
        "                    every held province, a merchant fleet on every sea, a bar chart on every\n"
        "                    land province and the trade routes (camera above the map unless --camera\n"
        "                    is given); prints what the map holds\n"
        "battlefield kinds (placed on the --terrain ground):\n"
        "  --flag X,Z[,ICONS]    a troop flag of France showing the status icons named by digits 0-6\n"
        "  --cone X,Z,ANGLE,L0,L1,L2  a view cone facing ANGLE radians with three band lengths\n"
        "  --marker KIND@X,Z     a formation slot marker (0 infantry, 1 cavalry, 2 artillery)\n"
        "  --arrow X,Z,YAW       the move-order arrow growing in\n"
        "  --building MODEL@X,Z[,PART:DAMAGE...]  a battle building whose parts are swapped for damage "
        "models\n"
        "  --sway MODEL@X,Z      a swaying plant\n"
        "battle scenario:\n"
        "  --scenario FILE       a whole battle scenario (.ESC) loaded through the battle's scenario "
        "service:\n"
        "                        terrain, map objects, environment, weather, scenery and the animals of\n"
        "                        \"Game/GameModes/Batalla/Criaturas.sb\"; each frame is one logic step\n"
        "  --decal X,Z,SIZE[,TEXTURE]  a terrain decal on the scenario's ground (default texture\n"
        "                        \"Game/GameModes/Batalla/Decals/Impacto.tga\")\n"
        "game camera (any of these drives the view through the game camera and prints it each frame):\n"
        "  --camera-file FILE  a camera definition file (\"Camara.sb\")\n"
        "  --camera-node NODE  the file's node to read (default: the whole file)\n"
        "  --key F:NAME+|-     at frame F press (+) or release (-) a key: forward, back, right, left, up,\n"
        "                      down, turn-right, turn-left, tilt-up, tilt-down\n"
        "  --goto F:X,Z[,MS[,ANGLE]]      at frame F travel to (X, Z) in MS ms (0: from the distance),\n"
        "                                 turning to ANGLE radians when given\n"
        "  --path F:FILE[,LOOP[,MODE]]    at frame F play the camera path of a model file (MODE 0 absolute,\n"
        "                                 1 from the present placement)\n"
        "  --help            this text\n");
}

/// The sea of a file's "OCEAN_PARAMS" node, or of the whole file, under the tutorial's wind force.
game::COceanSurface* CreateSea(const std::string& file, bool bAllowPixelShader)
{
    // Returns null after printing a message when the file cannot be read or the sea cannot be
    // made. Otherwise the caller holds the surface and must release it, as main does once the
    // world has let go of it.
    CSBNode root;
    if (!root.LoadFile(StrHandle(file.c_str())))
    {
        std::fprintf(stderr, "%s:1: cannot be read\n", file.c_str());
        return nullptr;
    }
    // A file without the key is taken as the parameter node itself, so both a whole scenario file
    // and a bare parameter file can be given.
    const CSBNode node = root.HasKey("OCEAN_PARAMS") ? root.GetChild("OCEAN_PARAMS") : root;
    game::COceanSurface* pOcean =
        game::COceanSurface::Create(game::ReadOceanParams(node, 12.0f), bAllowPixelShader);
    if (pOcean == nullptr)
        std::fprintf(stderr, "%s:%u: the sea could not be created (see the log)\n", file.c_str(),
                     node.GetLine());
    return pOcean;
}

// Takes a whole decimal number from 0 to 1000000 and leaves value alone on failure. "33" gives 33;
// "33ms" fails because strtol stops at the m, and "-1" fails the range. A number too big for long
// is clamped by strtol and so fails the range too.
bool ReadInt(const char* pszText, int& value)
{
    char* pszEnd = nullptr;
    const long lValue = std::strtol(pszText, &pszEnd, 10);
    if (*pszText == '\0' || *pszEnd != '\0' || lValue < 0 || lValue > 1000000)
        return false;
    value = static_cast<int>(lValue);
    return true;
}

// The numbers are written straight into point, so a text that breaks off early can leave the first
// ones changed. Callers must drop the point when this returns false.
bool ReadPoint(const std::string& text, TVector3& point)
{
    return std::sscanf(text.c_str(), "%f,%f,%f", &point.x, &point.y, &point.z) == 3;
}

/// A sprite, video or text: "NAME[@X,Y,W,H[,LAYER]]" (texts "NAME[@X,Y[,LAYER]]").
struct SScreenArg
{
    enum EKind
    {
        kSprite,
        kVideo,
        kText
    } kind = kSprite;
    std::string name;
    // What a slot holds depends on the kind: x, y, width, height and layer for sprites and videos,
    // but x, y and layer for texts. ReadScreenArg and ShowOnScreen must agree on this.
    int values[5] = {0, 0, 64, 64, 0};
};

bool ReadScreenArg(SScreenArg::EKind kind, const std::string& text, SScreenArg& screen)
{
    screen.kind = kind;
    const size_t at = text.rfind('@');
    screen.name = text.substr(0, at);
    if (screen.name.empty())
        return false;
    if (at == std::string::npos)
        return true;
    int* v = screen.values;
    int* pLayer = kind == SScreenArg::kText ? &v[2] : &v[4];
    char tail = 0;
    // sscanf's count tells how much was given. For a sprite, "10,20,64,32" reads 4 and
    // "10,20,64,32,1" reads 5 with the layer; "10,20,64" reads 3 and "10,20,64,32,1x" reads 6
    // through the tail character, and both are refused.
    const int read = kind == SScreenArg::kText
                         ? std::sscanf(text.c_str() + at + 1, "%d,%d,%d%c", &v[0], &v[1], pLayer, &tail)
                         : std::sscanf(text.c_str() + at + 1, "%d,%d,%d,%d,%d%c", &v[0], &v[1], &v[2], &v[3],
                                       pLayer, &tail);
    const int needed = kind == SScreenArg::kText ? 2 : 4;
    // The sign is tested before the cast, as a negative layer would turn into a huge unsigned
    // number.
    return (read == needed || read == needed + 1) && *pLayer >= 0 &&
           static_cast<uint32_t>(*pLayer) < kStandardLayerCount;
}

/// Creates the sprite, video or text through the scene manager; false when it cannot be shown.
bool ShowOnScreen(game::CGrxScene& scene, const SScreenArg& arg)
{
    // The kind passed to CreateObject fixes the class of the result, which is what the static
    // casts below rely on. A kind and its cast must be changed together.
    const StrHandle name(arg.name.c_str());
    const int* v = arg.values;
    switch (arg.kind)
    {
    case SScreenArg::kSprite:
        if (auto* p = static_cast<game::CGrxSprite*>(scene.CreateObject(game::kGrxSprite)))
            return p->LoadFromFile(name, v[0], v[1], v[2], v[3], v[4]);
        return false;
    case SScreenArg::kVideo:
        if (auto* p = static_cast<game::CGrxMovieSprite*>(scene.CreateObject(game::kGrxMovieSprite)))
            return p->LoadFromFile(name, v[0], v[1], v[2], v[3], v[4], kGrxVideoNoSound);
        return false;
    case SScreenArg::kText:
        if (auto* p = static_cast<game::CGrxText*>(scene.CreateObject(game::kGrxText)))
            return p->Create(0, v[0], v[1], name, 0xFFFFFFu, 1.0f, v[2]);
        return false;
    }
    return false;
}

/// "PREFIX@F1,F2,...": the frames (counted from 1) to save and the file prefix.
bool ReadShots(const std::string& text, std::string& prefix, std::vector<int>& frames)
{
    // "out/f@1,30" gives the prefix "out/f" and the frames 1 and 30, which main saves as
    // out/f1.bmp and out/f30.bmp. Order and repeats do not matter, since main only looks up
    // whether the present frame is in the list.
    const size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0)
        return false;
    prefix = text.substr(0, at);
    size_t start = at + 1;
    // The test lets start equal the size, so that an empty last number is still looked at: "f@1,"
    // reaches ReadInt with an empty text and is refused instead of passing as one frame.
    while (start <= text.size())
    {
        const size_t comma = text.find(',', start);
        const std::string number =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int frame = 0;
        if (!ReadInt(number.c_str(), frame) || frame == 0)
            return false;
        frames.push_back(frame);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return !frames.empty();
}

/// The ground of a battlefield terrain file, for the weather's splashes and sand.
class CTerrainGround final : public game::IGroundSource
{
public:
    // The object holds one reference to its terrain and gives it back in the destructor. Copying
    // is deleted because two copies would release the same reference twice.
    CTerrainGround() = default;
    ~CTerrainGround()
    {
        if (m_pTerrain != nullptr)
            m_pTerrain->Release();
    }
    CTerrainGround(const CTerrainGround&) = delete;
    CTerrainGround& operator=(const CTerrainGround&) = delete;

    /// Reads the terrain block and the height grid of a terrain file; false when either is missing.
    bool Read(const std::string& file)
    {
        CStream* pStream = FileOpen(file.c_str(), FILE_MODE_READ | FILE_MODE_IN_MEMORY);
        if (pStream == nullptr)
            return false;
        // The folder keeps its closing slash: "maps/a/field.ter" gives "maps/a/", and a bare file
        // name gives an empty folder.
        const size_t slash = file.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
        m_pTerrain = CGrxTerrain::Create();
        const bool bRead = ReadTerrainChunks(pStream, folder.c_str(), m_pTerrain);
        StreamRelease(pStream);
        return bRead;
    }

    CGrxTerrain* GetTerrain() const override { return m_pTerrain; }
    float GetGroundHeightAt(float x, float z) const override
    {
        // Without a terrain the ground is flat at height 0, so battle objects can still be placed.
        return m_pTerrain != nullptr ? m_pTerrain->GetHeight(x, z) : 0.0f;
    }

private:
    CGrxTerrain* m_pTerrain = nullptr;
};

// Also used for the effects, where model holds the battle effect's name and kind is left unused.
struct SObjectArg
{
    int kind = 0;
    std::string model;
    TVector3 position{0.0f, 0.0f, 0.0f};
};

/// "KIND[:MODEL][@X,Y,Z]".
bool ReadObject(const std::string& text, SObjectArg& object)
{
    // The text is taken apart from its end: first the position, then the model, until only the
    // kind is left. "1:Models/a.V3D@0,5,10" gives position (0, 5, 10), model "Models/a.V3D" and
    // kind 1. Only the first colon splits, so a later one stays in the model's path; an '@' cannot
    // stand in it.
    std::string rest = text;
    const size_t at = rest.find('@');
    if (at != std::string::npos)
    {
        if (!ReadPoint(rest.substr(at + 1), object.position))
            return false;
        rest.resize(at);
    }
    const size_t colon = rest.find(':');
    if (colon != std::string::npos)
    {
        object.model = rest.substr(colon + 1);
        rest.resize(colon);
    }
    return ReadInt(rest.c_str(), object.kind);
}

// The object's real class decides how it is loaded, and the first cast that fits wins, so a class
// derived from one tested here is loaded by that test. An object of none of these classes has
// nothing to load and counts as loaded.
bool LoadInto(game::CGrxObject* pObject, const SObjectArg& arg)
{
    const StrHandle name(arg.model.c_str());
    const uint32_t flags = kCacheFreeWhenUnused;
    // The position belongs to the common base of the placed models, so it is set once here and not
    // in every branch. Objects of other classes ignore the one given.
    auto* pPlaced = dynamic_cast<game::CGrxModelObject*>(pObject);
    if (pPlaced != nullptr)
        pPlaced->SetPosition(arg.position);
    if (auto* p = dynamic_cast<game::CGrxStaticModel*>(pObject))
        return p->Load(name, flags);
    if (auto* p = dynamic_cast<game::CGrxAnimatedModel*>(pObject))
        return p->Load(name, flags);
    if (auto* p = dynamic_cast<game::CGrxUnitModel*>(pObject))
        return p->Load(name, flags);
    if (auto* p = dynamic_cast<game::CGrxInstancedModel*>(pObject))
        return p->Load(name, flags);
    if (auto* p = dynamic_cast<game::CGrxOcean*>(pObject))
        return p->Load();
    return true;
}

/// A game-camera request at a frame (frames count from 1).
struct SCameraEvent
{
    // The kind decides which fields count: key and bPress for a key, target to angle for a travel,
    // file, loop and mode for a path. The others keep their defaults.
    enum EKind
    {
        kKey,
        kGoTo,
        kPath
    } kind = kKey;
    int frame = 1;
    uint32_t key = 0;
    bool bPress = true;
    // A point on the ground plane: its y holds the map's Z.
    TVector2 target{0.0f, 0.0f};
    int timeMs = 0;
    bool bAngle = false;
    float angle = 0.0f;
    std::string file;
    int loop = 0;
    int mode = 0;
};

struct SKeyName
{
    const char* name;
    uint32_t flag;
};

// ReadCameraEvent looks names up here, and RunCameraEvent sorts the flags by their low byte. A new
// key needs a flag other than 0, as 0 means that no name matched.
constexpr SKeyName kKeyNames[] = {
    {"forward", game::ICamera::kKeyForward},
    {"back", game::ICamera::kKeyBack},
    {"right", game::ICamera::kKeyRight},
    {"left", game::ICamera::kKeyLeft},
    {"up", game::ICamera::kKeyUp},
    {"down", game::ICamera::kKeyDown},
    {"turn-right", game::ICamera::kKeyTurnRight},
    {"turn-left", game::ICamera::kKeyTurnLeft},
    {"tilt-up", game::ICamera::kKeyTiltUp},
    {"tilt-down", game::ICamera::kKeyTiltDown},
};

/// "F:REST": the frame and the text after the colon.
bool ReadFramePrefix(const std::string& text, int& frame, std::string& rest)
{
    // "12:forward+" gives frame 12 and "forward+". Only the first colon splits, so a path in the
    // rest may hold more. Frame 0 is refused because frames count from 1, and an empty rest is
    // refused so that callers may read its last character.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || !ReadInt(text.substr(0, colon).c_str(), frame) || frame < 1)
        return false;
    rest = text.substr(colon + 1);
    return !rest.empty();
}

bool ReadCameraEvent(SCameraEvent::EKind kind, const std::string& text, SCameraEvent& event)
{
    event.kind = kind;
    std::string rest;
    if (!ReadFramePrefix(text, event.frame, rest))
        return false;
    char tail = 0;
    switch (kind)
    {
    case SCameraEvent::kKey:
    {
        // The sign is the last character alone, so names may hold hyphens: "turn-left-" releases
        // "turn-left".
        const char sign = rest.back();
        if (sign != '+' && sign != '-')
            return false;
        event.bPress = sign == '+';
        rest.pop_back();
        for (const SKeyName& key : kKeyNames)
            if (rest == key.name)
                event.key = key.flag;
        return event.key != 0;
    }
    case SCameraEvent::kGoTo:
    {
        // The number of values read tells what was given: 2 for X,Z, 3 with the time, 4 with the
        // angle as well. A count of 5 means that text follows the angle, and it is refused.
        const int read = std::sscanf(rest.c_str(), "%f,%f,%d,%f%c", &event.target.x, &event.target.y,
                                     &event.timeMs, &event.angle, &tail);
        event.bAngle = read == 4;
        // A negative time is refused here because RunCameraEvent casts it to unsigned.
        return read >= 2 && read <= 4 && event.timeMs >= 0;
    }
    case SCameraEvent::kPath:
    {
        // The file name ends at the first comma and so cannot hold one. Without a comma substr
        // takes the whole text, and loop and mode stay 0.
        const size_t comma = rest.find(',');
        event.file = rest.substr(0, comma);
        if (comma == std::string::npos)
            return !event.file.empty();
        const int read = std::sscanf(rest.c_str() + comma + 1, "%d,%d%c", &event.loop, &event.mode, &tail);
        return !event.file.empty() && (read == 1 || read == 2) && event.mode >= 0 && event.mode <= 2;
    }
    }
    return false;
}

void RunCameraEvent(game::ICamera& camera, const SCameraEvent& event)
{
    switch (event.kind)
    {
    case SCameraEvent::kKey:
        // The camera has one call for moving keys and one for turning keys. A flag with a bit in
        // its low byte goes to the first, the others to the second.
        if ((event.key & 0xFFu) != 0)
            camera.SetMoveKeyFlag(event.key, event.bPress);
        else
            camera.SetRotateKeyFlag(event.key, event.bPress);
        break;
    case SCameraEvent::kGoTo:
        if (event.bAngle)
            camera.GoToWithAngle(event.target, event.angle, static_cast<uint32_t>(event.timeMs));
        else
            camera.GoTo(event.target, static_cast<uint32_t>(event.timeMs));
        break;
    case SCameraEvent::kPath:
        // A path that cannot be played is only reported; the run goes on and the exit code does
        // not change.
        if (!camera.PlayPathEx(event.file.c_str(), event.loop, event.mode, true))
            std::fprintf(stderr, "%s:1: no camera path played\n", event.file.c_str());
        break;
    }
}

/// A battlefield object of the battle options: what it is, where, and its extra text.
struct SBattleArg
{
    enum EKind
    {
        kFlag,
        kCone,
        kMarker,
        kArrow,
        kBuilding,
        kSway
    } kind = kFlag;
    std::string model; ///< the model, or the flag's icon digits
    // The first two are X and Z for all kinds. A cone adds its angle and three band lengths, an
    // arrow its yaw.
    float values[6] = {};
    int markerKind = 0;
    std::vector<std::pair<std::string, std::string>> parts; ///< part name, damage model
};

/// Splits "A,B,C" at the commas.
std::vector<std::string> SplitCommas(const std::string& text)
{
    // Gives one field more than there are commas, so the result is not empty: "" gives one empty
    // field and "1,,2" gives three. The loop has no condition of its own and ends through the
    // return at the last field.
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t comma = text.find(',');; comma = text.find(',', start))
    {
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return out;
        start = comma + 1;
    }
}

bool ReadFloat(const std::string& text, float& value)
{
    char* pszEnd = nullptr;
    value = std::strtof(text.c_str(), &pszEnd);
    // strtof accepts "inf" and "nan" and turns a number too large for a float into infinity;
    // isfinite refuses them. An empty text needs its own test, because strtof stops at its end
    // just as after a good number.
    return !text.empty() && *pszEnd == '\0' && std::isfinite(value);
}

bool ReadBattleArg(SBattleArg::EKind kind, const std::string& text, SBattleArg& arg)
{
    arg.kind = kind;
    std::string rest = text;
    // These three kinds put a name before the '@'; for the others the whole text is the number
    // list.
    if (kind == SBattleArg::kMarker || kind == SBattleArg::kBuilding || kind == SBattleArg::kSway)
    {
        const size_t at = text.find('@');
        if (at == std::string::npos || at == 0)
            return false;
        arg.model = text.substr(0, at);
        rest = text.substr(at + 1);
        // The limit of 2 matters beyond the parsing: CBattleObjects::Create uses the kind as an
        // index into an array of three counters.
        if (kind == SBattleArg::kMarker &&
            (!ReadInt(arg.model.c_str(), arg.markerKind) || arg.markerKind > 2))
            return false;
    }
    const std::vector<std::string> fields = SplitCommas(rest);
    // The numbers a kind must have come first in its list; what follows them is judged field by
    // field below.
    const size_t numbers = kind == SBattleArg::kCone ? 6 : kind == SBattleArg::kArrow ? 3 : 2;
    if (fields.size() < numbers)
        return false;
    for (size_t i = 0; i < numbers; ++i)
        if (!ReadFloat(fields[i], arg.values[i]))
            return false;
    // A flag may have one more field, made of the digits 0 to 6, and a building a list of
    // PART:DAMAGE pairs; other extra fields make the argument fail. "barn@100,200,roof:hole" has
    // the fields 100, 200 and "roof:hole", which becomes the pair "roof" and "hole".
    for (size_t i = numbers; i < fields.size(); ++i)
        if (kind == SBattleArg::kFlag && i == numbers && fields.size() == numbers + 1 &&
            fields[i].find_first_not_of("0123456") == std::string::npos)
            arg.model = fields[i];
        else if (kind == SBattleArg::kBuilding && fields[i].find(':') != std::string::npos &&
                 fields[i].find(':') > 0)
            arg.parts.emplace_back(fields[i].substr(0, fields[i].find(':')),
                                   fields[i].substr(fields[i].find(':') + 1));
        else
            return false;
    return true;
}

/// The battlefield objects of the battle options, placed on the ground.
class CBattleObjects
{
public:
    // An object that cannot be made clears the result while the others are still placed. Only a
    // missing marker object ends the work at once. Call it once, after the terrain is read, as the
    // heights are asked for here.
    bool Create(game::CGrxScene& scene, const std::vector<SBattleArg>& args,
                const game::IGroundSource& ground)
    {
        // The markers are counted before the first one is placed, because their pools are made
        // once with a fixed size. Two of kind 0 and one of kind 2 give CreatePools(2, 2, 0, 0, 1,
        // 1).
        uint32_t counts[3] = {};
        for (const SBattleArg& arg : args)
            if (arg.kind == SBattleArg::kMarker)
                ++counts[arg.markerKind];
        bool bOk = true;
        for (const SBattleArg& arg : args)
        {
            const float x = arg.values[0], z = arg.values[1];
            const TVector3 at{x, ground.GetGroundHeightAt(x, z), z};
            switch (arg.kind)
            {
            case SBattleArg::kFlag:
            {
                game::CGrxTroopFlag* pFlag = scene.CreateFlagObject("Francia");
                bOk = pFlag != nullptr && pFlag->GetModel() != nullptr && bOk;
                if (pFlag == nullptr)
                    break;
                pFlag->SetPosition(at);
                // ReadBattleArg let only the digits 0 to 6 through, so the subtraction gives an
                // icon number from 0 to 6.
                for (const char digit : arg.model)
                    pFlag->ShowStatusIcon(digit - '0', true);
                break;
            }
            case SBattleArg::kCone:
            {
                auto& cone = m_vCones.emplace_back();
                cone.m_Pos = at;
                cone.m_Angle = arg.values[2];
                // The width is the mean of the three band lengths: 100, 200 and 300 give 200.
                cone.m_Width = (arg.values[3] + arg.values[4] + arg.values[5]) / 3.0f;
                const uint32_t colours[3] = {0xC040E040u, 0xC0E0E040u, 0xC0E04040u};
                for (int n = 0; n < 3; ++n)
                {
                    cone.SetDistance(n, arg.values[3 + n]);
                    cone.m_Color[n] = colours[n];
                }
                // The reference that Load took is given back once the cone has the texture. A
                // texture that cannot be loaded is no failure here: the cone is shown without one
                // being set.
                if (const uint32_t uTexture = GetTextureCache().Load("Models\\Banderas\\ConoVision.tga"))
                {
                    cone.SetTexture(uTexture);
                    GetTextureCache().Release(uTexture);
                }
                cone.SetActive(true);
                break;
            }
            case SBattleArg::kMarker:
                // All markers share one scene object, made when the first marker argument comes up
                // and found again through m_pMarkers by the next ones.
                if (m_pMarkers == nullptr)
                {
                    m_pMarkers = static_cast<game::CGrxPlacementMarkers*>(
                        scene.CreateObject(game::kGrxPlacementMarkers));
                    if (m_pMarkers == nullptr)
                        return false;
                    m_pMarkers->CreatePools(counts[0], counts[0], counts[1], counts[1], counts[2], counts[2]);
                    m_pMarkers->ShowMarkers();
                }
                // The marker is lifted 10 units off the ground, and the arrow below 20.
                m_pMarkers->AddMarker({at.x, at.y + 10.0f, at.z}, arg.markerKind);
                break;
            case SBattleArg::kArrow:
                if (auto* pArrow = static_cast<game::CGrxHudIcon*>(scene.CreateObject(game::kGrxHudIcon)))
                {
                    pArrow->Load(StrHandle("Game/UI/ModeloBatalla/Flechas/FlechaTropa.v3d"),
                                 kCacheFreeAtShutdown);
                    bOk = pArrow->GetModel() != nullptr && bOk;
                    pArrow->SetPosition({at.x, at.y + 20.0f, at.z});
                    pArrow->SetYawNow(arg.values[2]);
                    pArrow->ShowIcon(true);
                }
                break;
            case SBattleArg::kBuilding:
            {
                auto* pBuilding =
                    static_cast<game::CGrxBattleBuilding*>(scene.CreateObject(game::kGrxBattleBuilding));
                if (pBuilding == nullptr ||
                    !pBuilding->Load(StrHandle(arg.model.c_str()), kCacheFreeWhenUnused))
                {
                    bOk = false;
                    // This leaves the switch and not the loop, so the next argument is still
                    // handled.
                    break;
                }
                Place(pBuilding->GetNode(), at);
                for (const auto& [part, damage] : arg.parts)
                {
                    // AddPart stands before bOk so that it runs even after an earlier failure; the
                    // other way round, one bad object would leave later buildings without their
                    // parts.
                    bOk = pBuilding->AddPart(part.c_str()) && bOk;
                    pBuilding->QueuePartModel(pBuilding->GetPartCount() - 1, damage.c_str(),
                                              kCacheFreeWhenUnused, 1.0f);
                }
                break;
            }
            case SBattleArg::kSway:
            {
                auto* pPlant =
                    static_cast<game::CGrxSwayingModel*>(scene.CreateObject(game::kGrxSwayingModel));
                // Update draws through the node without testing it, so a plant enters m_vPlants
                // only once it is loaded and has one.
                if (pPlant == nullptr || !pPlant->Load(StrHandle(arg.model.c_str()), kCacheFreeWhenUnused) ||
                    pPlant->GetNode() == nullptr)
                {
                    bOk = false;
                    break;
                }
                Place(pPlant->GetNode(), at);
                m_vPlants.push_back(pPlant);
                break;
            }
            }
        }
        return bOk;
    }

    /// Swaying plants are not in the drawable list: here they step and draw by themselves.
    void Update()
    {
        // Main calls this after it has emptied the render queue and before it draws it, so the
        // plants belong to the frame being built.
        for (game::CGrxSwayingModel* pPlant : m_vPlants)
        {
            pPlant->Update();
            pPlant->GetNode()->Render(true, true);
        }
    }

    // The cones are the only objects held here by value; the markers and plants were made by the
    // scene. Main calls this before the renderer shuts down, as this object itself lives until
    // main returns.
    void Clear() { m_vCones.clear(); }

private:
    static void Place(CGrxNode* pNode, const TVector3& at)
    {
        TMatrix4 place;
        MatrixTranslation(place, at.x, at.y, at.z);
        pNode->SetLocalMatrix(place);
    }

    // A list keeps each cone at its address while later ones are added; a vector would move them.
    std::list<game::CViewCone> m_vCones;
    game::CGrxPlacementMarkers* m_pMarkers = nullptr;
    std::vector<game::CGrxSwayingModel*> m_vPlants;
};

constexpr const char* kDefaultDecalTexture = "Game/GameModes/Batalla/Decals/Impacto.tga";
constexpr const char* kCreatureList = "Game/GameModes/Batalla/Criaturas.sb";

/// "X,Z,SIZE[,TEXTURE]".
struct SDecalArg
{
    float x = 0.0f;
    float z = 0.0f;
    float size = 0.0f;
    std::string texture = kDefaultDecalTexture;
};

// Three or four fields are taken, with a size above 0. "100,200,50" keeps the default texture;
// "100,200,50," has an empty fourth field, which replaces the default and is refused.
bool ReadDecalArg(const std::string& text, SDecalArg& decal)
{
    const std::vector<std::string> fields = SplitCommas(text);
    if (fields.size() < 3 || fields.size() > 4 || !ReadFloat(fields[0], decal.x) ||
        !ReadFloat(fields[1], decal.z) || !ReadFloat(fields[2], decal.size) || decal.size <= 0.0f)
        return false;
    if (fields.size() == 4)
        decal.texture = fields[3];
    return !decal.texture.empty();
}

/// A whole battle scenario on the engine: the scenario service over the engine's stage, its animals as
/// procs of their own tree and its decals.
class CScenarioScene
{
public:
    // Main unloads by hand while the scene and renderer still run. The destructor then finds
    // nothing left to do.
    ~CScenarioScene() { Unload(); }

    // Builds the services from the ground up: registries and proc tree, stage, animals, scenario,
    // decals. A failure returns at once and leaves what was made in the members, for Unload to
    // take down. It must not be called again without an Unload between.
    bool Load(game::CGrxScene& scene, game::ICamera* pCamera, const std::string& file,
              const std::vector<SDecalArg>& decals)
    {
        CStream* pStream = FileOpen(file.c_str(), FILE_MODE_READ | FILE_MODE_IN_MEMORY);
        if (pStream == nullptr)
        {
            std::fprintf(stderr, "%s:1: the scenario file could not be opened\n", file.c_str());
            return false;
        }
        std::vector<uint8_t> bytes(pStream->Size());
        const auto size = static_cast<int32_t>(bytes.size());
        // An empty file counts as read without calling Read, as the vector then has no data to
        // point at; LoadScenarioBytes judges it.
        const bool bRead = bytes.empty() || pStream->Read(bytes.data(), size) == size;
        StreamRelease(pStream);
        m_bRegistries = SystemRegistryInit() && CreateMsgRegistry();
        m_pTree = CProcTree::Init();
        if (!bRead || !m_bRegistries || m_pTree == nullptr)
        {
            std::fprintf(stderr, "%s:1: the scenario could not be read\n", file.c_str());
            return false;
        }
        // The animals' kinds must be known before the creature service reads its list. Unload
        // empties the object factory's creators again.
        game::RegisterCreatureKinds();
        SetLogicStepCounter(1);
        m_pStage =
            std::make_unique<game::CEngineEscenarioStage>(pCamera, &scene, &game::GetGestorClima(), nullptr);
        m_pEntorno = std::make_unique<game::CEngineCriaturaEntorno>(&scene, nullptr);
        m_pCreatures = std::make_unique<game::svcGestorCriaturas>(m_pTree);
        m_pCreatures->SetWorld(m_pEntorno.get(), nullptr, nullptr);
        // A missing creature list is only reported: the scenario loads without animals and the
        // result stays true.
        if (!m_pCreatures->Init(StrHandle(kCreatureList)))
            std::fprintf(stderr, "%s:1: no animals: the creature list could not be read\n", kCreatureList);
        m_pScenario = std::make_unique<game::svcEscenario>(nullptr, m_pStage.get(), &GetModelCache(), nullptr,
                                                           nullptr, nullptr, m_pCreatures.get());
        // The map objects get their scene before the load that fills them.
        m_pScenario->GetObjetosMapa().SetScene(&scene);
        if (!m_pScenario->LoadScenarioBytes(bytes, file, false))
        {
            std::fprintf(stderr, "%s:1: the scenario did not load\n", file.c_str());
            return false;
        }
        // The decal service works on the loaded scenario, so it comes after the load and is the
        // first to go in Unload.
        m_pDecals = std::make_unique<game::svcDecalsTerreno>(m_pScenario.get(), &GetTextureCache());
        m_pDecals->Init();
        bool bOk = true;
        for (const SDecalArg& arg : decals)
        {
            game::svcDecalsTerreno::SDecalData decal;
            decal.m_type = 1;
            decal.m_pos[0] = arg.x;
            decal.m_pos[1] = arg.z;
            // One size is given for both directions, so the decal is square.
            decal.m_size[0] = decal.m_size[1] = arg.size;
            decal.m_strFicheroTextura = StrHandle(arg.texture.c_str());
            // AddDecal returns 0 when it lays nothing. The other decals are still tried, and the
            // failure shows in the result.
            if (m_pDecals->AddDecal(decal, 0.0f) == 0)
            {
                std::fprintf(stderr, "%s:1: the decal could not be laid\n", arg.texture.c_str());
                bOk = false;
            }
        }
        std::printf("scenario %s: %u map objects, %zu animals, %zu scenery animations, %zu decals\n",
                    file.c_str(), m_pScenario->GetObjetosMapa().GetObjectCount(), m_pCreatures->GetCount(),
                    m_pScenario->GetSceneryAnimations().size(), m_pDecals->GetLiveDecals());
        return bOk;
    }

    game::IGroundSource* GetGround() const { return m_pScenario.get(); }

    /// One logic step: the animals, then the decals.
    void Step()
    {
        // Main steps this object each frame whether or not a scenario was asked for; without a
        // tree there is nothing to do.
        if (m_pTree == nullptr)
            return;
        // The counter goes up before the procs run, so they see the number of the new step. Load
        // set it to 1, which makes the first step number 2.
        SetLogicStepCounter(GetLogicStepCounter() + 1);
        m_pTree->UpdateAll();
        if (m_pDecals != nullptr)
            m_pDecals->Update();
    }

    // Takes everything down against the order of Load, because the later services hold plain
    // pointers to the earlier ones. Each part is tested first, so it also serves after a load that
    // broke off, and a second call does nothing.
    void Unload()
    {
        m_pDecals.reset();
        // The animals' procs end before their service is released, and the tree itself stays until
        // the service is gone, since the service was built on it.
        if (m_pTree != nullptr)
            m_pTree->KillAll();
        if (m_pCreatures != nullptr)
            m_pCreatures->Release();
        if (m_pScenario != nullptr)
            m_pScenario->Unload();
        // The scenario was given pointers to the stage and to the creature service, so it is
        // destroyed before both.
        m_pScenario.reset();
        m_pCreatures.reset();
        m_pEntorno.reset();
        m_pStage.reset();
        if (m_pTree != nullptr)
        {
            m_pTree->Shutdown();
            delete m_pTree;
            m_pTree = nullptr;
            CObjectFactory::ClearCreators();
        }
        // The registries go last and in reverse: the message registry was made on top of the
        // system registry.
        if (m_bRegistries)
        {
            DestroyMsgRegistry();
            SystemRegistryShutdown();
            m_bRegistries = false;
        }
    }

private:
    // Owned by this class although it is a plain pointer: Unload shuts the tree down and then
    // deletes it.
    CProcTree* m_pTree = nullptr;
    bool m_bRegistries = false;
    std::unique_ptr<game::CEngineEscenarioStage> m_pStage;
    std::unique_ptr<game::CEngineCriaturaEntorno> m_pEntorno;
    std::unique_ptr<game::svcGestorCriaturas> m_pCreatures;
    std::unique_ptr<game::svcEscenario> m_pScenario;
    std::unique_ptr<game::svcDecalsTerreno> m_pDecals;
};

// Without a render camera the mode prints as -1 and the zoom as 0; position and angles come from
// the game camera itself.
void PrintCamera(const game::ICamera& camera)
{
    const game::IGrxCamera* pCamera = camera.GetGrxCamera();
    const TVector3 p = camera.GetPosition();
    const TVector3 a = camera.GetAngles();
    const auto d = [](float value) { return static_cast<double>(value); };
    std::printf("  camera: mode %d at (%.2f, %.2f, %.2f) angles (%.4f, %.4f, %.4f) zoom %.3f%s\n",
                pCamera != nullptr ? pCamera->GetMode() : -1, d(p.x), d(p.y), d(p.z), d(a.x), d(a.y), d(a.z),
                d(pCamera != nullptr ? pCamera->GetData().zoom.fActual : 0.0f),
                camera.IsNodeFlagSet() ? " path playing" : "");
}
} // namespace

// Returns 0 when all went well, 2 for an argument that cannot be read, and 1 when something could
// not be started, made or saved. Only a missing window or renderer ends the run early with 1;
// later failures are noted in result while the frames still run. The engine's state is global, so
// the order of starting and stopping below matters.
int main(int argc, char** argv)
{
    std::string dataFolder = ".";
    std::string screenshot;
    int frames = 1;
    int frameMs = 33;
    TVector3 cameraAt{0.0f, 2.0f, -30.0f};
    std::vector<SObjectArg> objects;
    std::vector<SObjectArg> effects;
    std::vector<SScreenArg> screen;
    bool bEnvironment = false;
    SEnvironmentRecord environment = GetDefaultEnvironment();
    bool bGameCamera = false;
    bool bCameraSet = false;
    std::string cameraFile;
    std::string cameraNode;
    std::vector<SCameraEvent> cameraEvents;
    std::string weatherFolder;
    std::string terrainFile;
    std::string shotPrefix;
    std::vector<int> shotFrames;
    std::vector<SBattleArg> battle;
    std::string scenarioFile;
    std::vector<SDecalArg> decals;
    std::string oceanFile;
    bool bFixedFunction = false;
    bool bWindow = false;
    bool bFramesSet = false;
    bool bCampaignMap = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option that lacks its value fails its own test, falls through to the branch for
        // unknown options and is refused there: "--frames" as the last argument ends with exit
        // code 2.
        const bool bHasValue = i + 1 < argc;
        bool bOk = true;
        if (arg == "--help" || arg == "-h")
        {
            // Nothing has been started yet, so returning here leaves nothing to clean up. The same
            // holds for a refused argument.
            PrintHelp();
            return 0;
        }
        if (arg == "--data" && bHasValue)
            dataFolder = argv[++i];
        else if (arg == "--frames" && bHasValue)
            bOk = bFramesSet = ReadInt(argv[++i], frames);
        else if (arg == "--frame-ms" && bHasValue)
            bOk = ReadInt(argv[++i], frameMs);
        else if (arg == "--camera" && bHasValue)
            bOk = bCameraSet = ReadPoint(argv[++i], cameraAt);
        else if (arg == "--camera-file" && bHasValue)
        {
            bGameCamera = true;
            cameraFile = argv[++i];
        }
        else if (arg == "--camera-node" && bHasValue)
        {
            bGameCamera = true;
            cameraNode = argv[++i];
        }
        else if ((arg == "--key" || arg == "--goto" || arg == "--path") && bHasValue)
        {
            bGameCamera = true;
            // The entry is added first and filled in place. One left half filled by a failed read
            // is not used, as main then returns.
            cameraEvents.emplace_back();
            const SCameraEvent::EKind kind = arg == "--key"    ? SCameraEvent::kKey
                                             : arg == "--goto" ? SCameraEvent::kGoTo
                                                               : SCameraEvent::kPath;
            bOk = ReadCameraEvent(kind, argv[++i], cameraEvents.back());
        }
        else if (arg == "--screenshot" && bHasValue)
            screenshot = argv[++i];
        else if (arg == "--weather" && bHasValue)
            weatherFolder = argv[++i];
        else if (arg == "--terrain" && bHasValue)
            terrainFile = argv[++i];
        else if (arg == "--scenario" && bHasValue)
            scenarioFile = argv[++i];
        else if (arg == "--decal" && bHasValue)
        {
            decals.emplace_back();
            bOk = ReadDecalArg(argv[++i], decals.back());
        }
        else if (arg == "--shots" && bHasValue)
            bOk = ReadShots(argv[++i], shotPrefix, shotFrames);
        else if (arg == "--effect" && bHasValue)
        {
            effects.emplace_back();
            const std::string text = argv[++i];
            const size_t at = text.find('@');
            effects.back().model = text.substr(0, at);
            // The name is looked up while parsing, so a wrong one ends the run before the renderer
            // starts. Only results above 0 count as found, which lets the later lookup be cast to
            // unsigned.
            bOk = FindBattleEffect(effects.back().model.c_str()) > 0 &&
                  (at == std::string::npos || ReadPoint(text.substr(at + 1), effects.back().position));
        }
        else if ((arg == "--flag" || arg == "--cone" || arg == "--marker" || arg == "--arrow" ||
                  arg == "--building" || arg == "--sway") &&
                 bHasValue)
        {
            const SBattleArg::EKind kind = arg == "--flag"       ? SBattleArg::kFlag
                                           : arg == "--cone"     ? SBattleArg::kCone
                                           : arg == "--marker"   ? SBattleArg::kMarker
                                           : arg == "--arrow"    ? SBattleArg::kArrow
                                           : arg == "--building" ? SBattleArg::kBuilding
                                                                 : SBattleArg::kSway;
            battle.emplace_back();
            bOk = ReadBattleArg(kind, argv[++i], battle.back());
        }
        else if (arg == "--ocean" && bHasValue)
            oceanFile = argv[++i];
        else if (arg == "--window")
            bWindow = true;
        else if (arg == "--campaign-map")
            bCampaignMap = true;
        else if (arg == "--fixed-function")
            bFixedFunction = true;
        else if (arg == "--fog")
            bEnvironment = environment.m_bFog = true;
        else if (arg == "--sky" && bHasValue)
        {
            bEnvironment = environment.m_bSky = true;
            environment.m_SkyModel = argv[++i];
        }
        else if ((arg == "--sprite" || arg == "--video" || arg == "--text") && bHasValue)
        {
            screen.emplace_back();
            const SScreenArg::EKind kind = arg == "--sprite"  ? SScreenArg::kSprite
                                           : arg == "--video" ? SScreenArg::kVideo
                                                              : SScreenArg::kText;
            bOk = ReadScreenArg(kind, argv[++i], screen.back());
        }
        else if (arg.rfind("--", 0) == 0)
            bOk = false;
        else
        {
            // Whatever does not begin with "--" is an object to create.
            objects.emplace_back();
            bOk = ReadObject(arg, objects.back());
        }
        if (!bOk)
        {
            // i has already moved on to an option's value, so the text shown is the value that was
            // refused and not the option's name.
            std::fprintf(stderr, "arguments:%d: cannot read '%s' (see --help)\n", i, argv[i]);
            return 2;
        }
    }

    if (!oceanFile.empty())
    {
        // The sea is measured in the naval battle's units; its haze is a pale sky's.
        if (!bCameraSet)
            cameraAt = {50000.0f, 2500.0f, 30000.0f};
        // The near and far distances repeat those given to the free camera below; keep the two in
        // step.
        environment.m_fNear = 10.0f;
        environment.m_fFar = 150000.0f;
        environment.m_uFogColor = 0xFFB4C3D2u;
        // The sky box stands around the camera.
        environment.m_vSkyOffset[0] = cameraAt.x;
        environment.m_vSkyOffset[1] = cameraAt.y;
        environment.m_vSkyOffset[2] = cameraAt.z;
    }
    // The sample map is 2600 by 1600 units: the camera looks down on it from the south.
    if (bCampaignMap && !bCameraSet)
        cameraAt = {1300.0f, 1500.0f, -300.0f};
    // The handle table starts before the engine parts that use it, and is the last to be shut down
    // at the end of main.
    StrHandleTableInit();
    AddSearchPath(dataFolder + "/");
    SRendererRequest request;
    request.iWidth = 1024;
    request.iHeight = 768;
    request.iBpp = 32;
    platform::HWND hWnd = nullptr;
    if (bWindow)
    {
        hWnd = OpenSceneWindow(request.iWidth, request.iHeight);
        if (hWnd == nullptr)
            return 1;
        // Without --frames the window runs until PumpSceneWindow reports that it was closed; the
        // largest int merely stands for no limit. frame + 1 cannot overflow, as frame stays below
        // it.
        if (!bFramesSet)
            frames = std::numeric_limits<int>::max();
    }
    else
        platform::d3d9::SelectBackend("null");
    // The backend has to be chosen before this call, as it is just above for a run without a
    // window. The window handle is null then.
    if (!InitRenderer(kRenderDeviceDirect3D9, hWnd, request))
    {
        std::fprintf(stderr, "%s:1: the renderer could not be started\n", dataFolder.c_str());
        if (bWindow)
            CloseSceneWindow();
        return 1;
    }
    if (bWindow)
        platform::d3d9::PinGlDriverLibraries();
    RegisterTextDrawing();
    RegisterSpriteDrawing();
    // The new camera's reference is main's own. Push puts it on the camera stack as well, so the
    // end of main clears the stack and then releases it.
    auto* pCamera = new CGrxFreeCamera;
    pCamera->SetPosition(cameraAt);
    // Battle objects are measured in the battle's units, a hundred times the sample models'.
    if (!battle.empty() || !scenarioFile.empty())
        pCamera->SetFar(200000.0f);
    // These blocks run in turn and the later one wins: with battle objects and a sea together, the
    // far distance ends at 150000 and not 200000.
    if (!oceanFile.empty())
    {
        pCamera->SetNear(10.0f);
        pCamera->SetFar(150000.0f);
        pCamera->SetAngles({0.2f, 0.0f, 0.0f});
    }
    if (bCampaignMap)
    {
        pCamera->SetFar(10000.0f);
        pCamera->SetAngles({0.9f, 0.0f, 0.0f});
    }
    pCamera->Push();
    // Kinds must be registered before CreateObject is asked for them. The effects have a
    // registration of their own further down, before the first effect is made.
    game::RegisterBaseKinds();
    game::RegisterSpriteKinds();
    game::CGrxScene& scene = game::GetSceneInstance();
    scene.Init();

    int result = 0;
    if (!screen.empty() && !game::InitRenderLayers())
    {
        std::fprintf(stderr, "%s:1: the render world could not be made\n", dataFolder.c_str());
        result = 1;
    }
    for (const SScreenArg& arg : screen)
    {
        // A font that does not load is only reported here; whether the text can be shown is
        // decided by ShowOnScreen, which sets the exit code.
        if (arg.kind == SScreenArg::kText && !game::InitFonts())
            std::fprintf(stderr, "%s:1: the default font could not be loaded\n", game::kDefaultFontName);
        if (!ShowOnScreen(scene, arg))
        {
            std::fprintf(stderr, "%s:1: cannot be shown\n", arg.name.c_str());
            result = 1;
        }
    }
    for (size_t i = 0; i < objects.size(); ++i)
    {
        game::CGrxObject* pObject = scene.CreateObject(objects[i].kind);
        if (pObject == nullptr)
        {
            std::fprintf(stderr, "arguments:%zu: kind %d cannot be created\n", i + 1, objects[i].kind);
            result = 1;
            continue;
        }
        // An object that cannot load is reported and stays in the scene; the exit code is left as
        // it is.
        if (!LoadInto(pObject, objects[i]))
            std::fprintf(stderr, "arguments:%zu: kind %d did not load\n", i + 1, objects[i].kind);
    }

    if (!effects.empty())
        game::LoadEffectTable();
    game::RegisterEffectKind();
    for (const SObjectArg& effect : effects)
    {
        // The same lookup as during parsing, which has already made sure that the result is above
        // 0.
        const auto index = static_cast<uint32_t>(FindBattleEffect(effect.model.c_str()));
        game::CGrxParticles* pEffect =
            game::CreateObjectFromDefinition(game::GetEffectTable(), index, kCacheFreeWhenUnused);
        if (pEffect == nullptr)
        {
            std::fprintf(stderr, "arguments:1: effect %s cannot be created\n", effect.model.c_str());
            result = 1;
            continue;
        }
        TMatrix4 place;
        MatrixTranslation(place, effect.position.x, effect.position.y, effect.position.z);
        pEffect->SetTransform(place);
    }
    if (bEnvironment || bGameCamera)
    {
        game::InitEnvironment(environment);
        // The environment asked for is compared with the one in force: a sky flag that is set in
        // the first and not in the second means that the model failed.
        if (environment.m_bSky && !game::GetCurrentEnvironment().m_bSky)
            std::fprintf(stderr, "%s:1: the sky model could not be loaded\n", environment.m_SkyModel.c_str());
        pCamera->Apply();
    }
    // Travels run on the real clock: here it moves by the frame time.
    platform::FakeClock clock;
    // The clock is declared before the scope that installs it, so it outlives its use. It moves
    // only at the end of each frame, and a travel of 330 ms at 33 ms a frame takes ten of them on
    // a machine of whatever speed.
    platform::ScopedClock useClock(clock);
    game::ICamera gameCamera;
    if (bGameCamera && !gameCamera.Init())
    {
        std::fprintf(stderr, "arguments:1: the game camera could not be started\n");
        result = 1;
        // Turning the flag off here lets the code below use the game camera without asking again
        // whether it started.
        bGameCamera = false;
    }
    if (bGameCamera)
    {
        // The camera steps with the scene's fixed frame time.
        gameCamera.GetGrxCamera()->GetDataForWriting().bUseRealTime = false;
        if (bCameraSet)
            game::GetMainCamera()->SetPosition(cameraAt);
        if (!cameraFile.empty())
        {
            CSBNode file;
            // An unreadable file gives an empty node, so it ends in the same message as a node
            // with nothing in it. Without a node name the whole file is the definition.
            const CSBNode node = file.LoadFile(StrHandle(cameraFile.c_str()))
                                     ? (cameraNode.empty() ? file : file.GetChild(cameraNode.c_str()))
                                     : CSBNode();
            if (node.IsEmpty())
            {
                std::fprintf(stderr, "%s:1: no camera definition%s%s\n", cameraFile.c_str(),
                             cameraNode.empty() ? "" : " named ", cameraNode.c_str());
                result = 1;
            }
            else
                gameCamera.ReadDefinition(node);
        }
    }

    CTerrainGround ground;
    if (!terrainFile.empty() && !ground.Read(terrainFile))
    {
        std::fprintf(stderr, "%s:1: no terrain block and height grid could be read\n", terrainFile.c_str());
        result = 1;
    }
    game::CGestorClima& weather = game::GetGestorClima();
    if (!weatherFolder.empty())
    {
        // The registry must exist before the weather starts, because the weather's manager and
        // renderers are stepped through it in the frame loop.
        UpdateRegistryCreate();
        // The name gets a closing slash if it has none: "maps/a" becomes "maps/a/". back() is
        // allowed because an empty folder name does not get this far.
        std::string folder = weatherFolder;
        if (folder.back() != '/' && folder.back() != '\\')
            folder += '/';
        if (!weather.Init(folder, ground.GetTerrain() != nullptr ? &ground : nullptr, nullptr))
        {
            std::fprintf(stderr, "%sClima.sb:1: the weather file could not be loaded\n", folder.c_str());
            result = 1;
        }
    }

    // The battle objects stand on the terrain, which the world draws and the cones are laid on.
    CBattleObjects battleObjects;
    // Set only when main makes the render world itself. A world that already existed, such as one
    // made for the screen layers, is then not destroyed here at the end.
    bool bOwnWorld = false;
    if (!battle.empty())
    {
        // Without a terrain no terrain drawing is started, but the objects are still made, at
        // height 0.
        if (ground.GetTerrain() != nullptr)
        {
            if (GetGrxWorld() == nullptr)
                bOwnWorld = CreateGrxWorld();
            if (CGrxWorld* pWorld = GetGrxWorld())
                pWorld->SetTerrain(ground.GetTerrain());
            StartTerrainRendering();
        }
        if (!battleObjects.Create(scene, battle, ground))
        {
            std::fprintf(stderr, "arguments:1: a battlefield object could not be loaded\n");
            result = 1;
        }
    }

    // The scenario's stage hands its terrain to the world and its weather to the update registry.
    CScenarioScene scenario;
    if (!scenarioFile.empty())
    {
        // World and update registry may already be there from the options above, so each is made
        // only when missing.
        if (GetGrxWorld() == nullptr)
            bOwnWorld = CreateGrxWorld();
        if (GetUpdateRegistry() == nullptr)
            UpdateRegistryCreate();
        // The world draws the terrain and the scenery layer's nodes through the scene's frame hooks.
        StartSceneRendering();
        if (!scenario.Load(scene, bGameCamera ? &gameCamera : nullptr, scenarioFile, decals))
            result = 1;
    }
    else if (!decals.empty())
    {
        // Decals are laid by the scenario's service, so without a scenario there is nothing to lay
        // them on.
        std::fprintf(stderr, "arguments:1: decals need a --scenario\n");
        result = 1;
    }

    CCampaignMapScene campaignMap;
    if (bCampaignMap)
    {
        if (!campaignMap.Load(scene))
            result = 1;
        // The counts are printed after a failed load too, since what could be made is kept.
        campaignMap.PrintCounts();
    }

    game::COceanSurface* pOcean = nullptr;
    if (!oceanFile.empty())
    {
        pOcean = CreateSea(oceanFile, !bFixedFunction);
        if (pOcean == nullptr)
            result = 1;
        else
        {
            // The world draws the sea but main keeps its own reference; at the end the world's
            // pointer is cleared before that reference is given up.
            if (GetGrxWorld() == nullptr)
                bOwnWorld = CreateGrxWorld();
            if (CGrxWorld* pWorld = GetGrxWorld())
                pWorld->SetOcean(pOcean);
            game::StartOceanRendering();
            std::printf("sea: %s path\n", pOcean->UsesPixelShader() ? "pixel-shader" : "fixed-function");
        }
    }

    using platform::d3d9::ENullCall;
    IGrxDevice* pDevice = GetGrxDevice();
    // A frame has a fixed order: camera requests, updates, drawing, report, pictures, and last the
    // clock. frame counts from 0, while the arguments and messages count from 1, hence the frame +
    // 1 throughout.
    for (int frame = 0; frame < frames; ++frame)
    {
        if (bGameCamera)
            for (const SCameraEvent& event : cameraEvents)
                if (event.frame == frame + 1)
                    RunCameraEvent(gameCamera, event);
        // The queue is emptied before the updates and drawn after them, so what they put in
        // belongs to this frame alone.
        GetRenderQueue().ClearItems();
        scene.Update({0.0f, static_cast<float>(frameMs), frameMs});
        battleObjects.Update();
        scenario.Step();
        if (pOcean != nullptr)
            pOcean->Update(static_cast<float>(frameMs));
        // The weather manager and its renderers step through the update registry.
        if (CUpdateRegistry* pRegistry = GetUpdateRegistry())
            pRegistry->Update(static_cast<float>(frameMs));
        // Cleared after the updates and just before drawing, so the number printed covers this
        // frame's drawing only.
        platform::d3d9::NullControl().ClearCounts();
        if (bWindow)
        {
            // A real depth buffer keeps the last frame's depths: the sky pass does not clear them.
            const uint32_t background = environment.m_bFog ? environment.m_uFogColor : environment.m_uBackColor;
            pDevice->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, &background, 1.0f, 0);
        }
        game::ClearBackground();
        // When the device does not open the scene the drawing is skipped, but the frame is still
        // reported and counted.
        if (pDevice->BeginScene())
        {
            game::DrawSkyPass();
            // The sky is drawn about the eye; the world is drawn from the camera again.
            if (bEnvironment || bGameCamera)
                pCamera->Apply();
            GetRenderQueue().Draw(3);
            DrawParticles();
            if (CGrxWorld* pWorld = GetGrxWorld())
            {
                // Prepare comes before both passes. The opaque parts are drawn before the blended
                // ones, because blending mixes with what is already in the picture.
                pWorld->Prepare();
                pWorld->DrawOpaque();
                pWorld->DrawBlended();
            }
            // The cones and the weather are drawn after the world, so they lie over it.
            game::DrawViewCones();
            weather.Draw();
            pDevice->EndScene();
        }
        if (!bWindow)
        {
            // Only indexed draws are counted; calls of other kinds do not show in this number. The
            // counts come from the null device, so a window run prints no such line.
            std::printf("frame %d: %u draw calls", frame + 1,
                        platform::d3d9::NullControl().Count(ENullCall::DrawIndexedPrimitive));
            if (weather.IsLoaded())
                std::printf(", weather entry %d phase %d", weather.GetCurrent(), weather.GetPhase());
            if (pOcean != nullptr)
                std::printf(", sea tiles %zu", pOcean->GetVisibleTiles().size());
            std::printf("\n");
        }
        if (std::find(shotFrames.begin(), shotFrames.end(), frame + 1) != shotFrames.end())
        {
            const std::string file = shotPrefix + std::to_string(frame + 1) + ".bmp";
            if (!pDevice->SaveScreenshot(file.c_str()))
            {
                std::fprintf(stderr, "%s:1: the screenshot could not be saved\n", file.c_str());
                result = 1;
            }
        }
        if (bWindow)
        {
            // The back buffer is gone once presented, so the last frame's picture is taken first.
            if (frame + 1 == frames && !screenshot.empty() && !pDevice->SaveScreenshot(screenshot.c_str()))
            {
                std::fprintf(stderr, "%s:1: the screenshot could not be saved\n", screenshot.c_str());
                result = 1;
            }
            pDevice->Present();
            // Closing the window ends the loop at once, before the camera is printed or the clock
            // moves, and goes on to the same cleanup as a full run.
            if (!PumpSceneWindow())
                break;
            // Shown at the frame time, so what moves moves as it would in the game.
            std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
        }
        if (bGameCamera)
            PrintCamera(gameCamera);
        // The clock moves after the frame, so the first frame runs at its starting time.
        clock.Advance(static_cast<uint32_t>(frameMs));
    }
    // Without a window nothing is presented, so the last frame can still be read from the device
    // after the loop.
    if (!bWindow && !screenshot.empty() && !pDevice->SaveScreenshot(screenshot.c_str()))
    {
        std::fprintf(stderr, "%s:1: the screenshot could not be saved\n", screenshot.c_str());
        result = 1;
    }

    // What was made through the scene goes while the scene, the world and the renderer are still
    // there. The objects in main's own scope are destroyed only after it returns, too late for
    // that.
    battleObjects.Clear();
    campaignMap.Clear(scene);
    scenario.Unload();
    if (pOcean != nullptr)
    {
        // The world must let go of the sea before main's reference is released, or it would be
        // left pointing at a surface that may be gone.
        if (CGrxWorld* pWorld = GetGrxWorld())
            pWorld->SetOcean(nullptr);
        pOcean->Release();
        game::StopOceanRendering();
    }
    if (!scenarioFile.empty())
        StopSceneRendering();
    // The terrain belongs to the ground object, so the world's pointer to it is cleared before the
    // world may be destroyed.
    if (CGrxWorld* pWorld = GetGrxWorld(); pWorld != nullptr && !battle.empty())
        pWorld->SetTerrain(nullptr);
    if (!battle.empty())
        StopTerrainRendering();
    if (bOwnWorld)
        DestroyGrxWorld();
    // The weather goes before the update registry, since its parts are stepped through that
    // registry.
    weather.Shutdown();
    gameCamera.Shutdown();
    UpdateRegistryDestroy();
    scene.Shutdown();
    game::ShutdownFonts();
    game::ShutdownEnvironment();
    game::ShutdownRenderLayers();
    game::GetEffectTable().Clear();
    ClearParticleList();
    // The stack is cleared before main gives up its own reference, so no camera is left on it when
    // this one goes.
    ClearCameraStack();
    pCamera->Release();
    // The renderer stops after the scene, the fonts, the environment and the effects, whose
    // textures and models were loaded while it ran.
    ShutdownRenderer();
    if (bWindow)
        CloseSceneWindow();
    SBFileCacheClear();
    UnmountAll();
    StrHandleTableShutdown();
    return result;
}
