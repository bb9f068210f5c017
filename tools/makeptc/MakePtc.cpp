// makeptc: writes a PTC particle file from a readable text recipe that lists systems, frames and particles.
#include "render/particles/PtcFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
const char kUsage[] =
    "usage: makeptc [--scale S] [--lift Y] RECIPE.txt OUT.PTC\n"
    "Writes a PTC particle file from a text recipe; --scale multiplies every position and size (a battle's\n"
    "effects are a hundred times the recipes' size), --lift then raises every particle by Y. Lines ('#'\n"
    "starts a comment):\n"
    "  version V                  file version (100 when absent; at least 100)\n"
    "  system                     starts a particle system\n"
    "  name-a TEXT / name-b TEXT  the system's two texture names (name-b may be left out)\n"
    "  play V                     the system's play value\n"
    "  blend M                    how its particles meet the picture behind: 1 add, 2 blend by alpha,\n"
    "                             3 blend by colour (default 1)\n"
    "  frame                      starts a frame of the current system\n"
    "  slots M                    the current frame's slot count (default: highest particle slot + 1)\n"
    "  particle SLOT X Y Z SIZE ANGLE COLOUR\n"
    "                             a particle of the current frame; SIZE is half the square's side, ANGLE in\n"
    "                             radians, COLOUR as 0xAARRGGBB\n"
    "Boxes and spheres are computed from the particles.\n";

struct SRecipeParticle
{
    uint32_t uSlot;
    SGrxParticle particle;
};

// uSlots is only the least number of slots; BuildFrame raises it when a particle sits higher.
struct SRecipeFrame
{
    uint32_t uSlots = 0;
    std::vector<SRecipeParticle> vParticles;
};

// Starts inside out, with the minimum above the maximum. The first particle therefore replaces
// both, and Store can recognise bounds that received nothing.
struct SBounds
{
    float aMin[3] = {1e30f, 1e30f, 1e30f};
    float aMax[3] = {-1e30f, -1e30f, -1e30f};

    void Add(const SGrxParticle& p)
    {
        const float aPos[3] = {p.fX, p.fY, p.fZ};
        for (int i = 0; i < 3; ++i)
        {
            // A particle is taken as a cube reaching fSize each way from its centre: x 2 with size
            // 0.5 covers 1.5 to 2.5.
            aMin[i] = std::min(aMin[i], aPos[i] - p.fSize);
            aMax[i] = std::max(aMax[i], aPos[i] + p.fSize);
        }
    }
    // Merging empty bounds changes nothing, because their inverted limits lose every comparison.
    void Add(const SBounds& b)
    {
        for (int i = 0; i < 3; ++i)
        {
            aMin[i] = std::min(aMin[i], b.aMin[i]);
            aMax[i] = std::max(aMax[i], b.aMax[i]);
        }
    }
    // Writes the box as three minimums then three maximums, and the sphere as centre then radius.
    // The sphere passes through the box's corners: half sides of 3, 4 and 0 give a radius of 5.
    void Store(float* pBox, float* pSphere) const
    {
        if (aMin[0] > aMax[0])
            return; // no particles: zero bounds
        float fRadius2 = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            pBox[i] = aMin[i];
            pBox[3 + i] = aMax[i];
            pSphere[i] = 0.5f * (aMin[i] + aMax[i]);
            const float h = 0.5f * (aMax[i] - aMin[i]);
            fRadius2 += h * h;
        }
        pSphere[3] = std::sqrt(fRadius2);
    }
};

// Returns false so that ReadRecipe can report and give up in one statement.
bool Fail(const std::string& file, int iLine, const std::string& message)
{
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), iLine, message.c_str());
    return false;
}

// Turns a recipe frame into the file's form and widens the system's bounds by the frame's own.
// Particles in slots 2 and 0 give the flags 1, 0, 1 and a list holding slot 0's particle, then
// slot 2's.
SPtcFrame BuildFrame(const SRecipeFrame& recipe, SBounds& bounds)
{
    SPtcFrame frame;
    uint32_t uSlots = recipe.uSlots;
    // A declared count of 4 with a particle in slot 6 becomes 7, so every slot index fits the flag
    // array.
    for (const SRecipeParticle& p : recipe.vParticles)
        uSlots = std::max(uSlots, p.uSlot + 1);
    std::vector<SRecipeParticle> sorted = recipe.vParticles;
    // The stored particles carry no slot number, so their order must match the order of the set
    // flags. ReadRecipe refuses repeated slots, so there are no ties.
    std::sort(sorted.begin(), sorted.end(),
              [](const SRecipeParticle& a, const SRecipeParticle& b) { return a.uSlot < b.uSlot; });
    frame.vPresent.assign(uSlots, 0);
    SBounds frameBounds;
    for (const SRecipeParticle& p : sorted)
    {
        frame.vPresent[p.uSlot] = 1;
        frame.vParticles.push_back(p.particle);
        frameBounds.Add(p.particle);
    }
    frameBounds.Store(frame.aBox, frame.aSphere);
    bounds.Add(frameBounds);
    return frame;
}

// Reads the recipe line by line, then builds the frames once the whole text is known. The local
// systems list grows in step with file.vSystems, so the same index means the same system in both.
// The first bad line ends the read with false.
bool ReadRecipe(const std::string& path, SPtcFile& file, float fScale, float fLift)
{
    std::ifstream in(path);
    if (!in)
        return Fail(path, 0, "cannot be opened");
    std::vector<std::vector<SRecipeFrame>> systems;
    std::string line;
    int iLine = 0;
    while (std::getline(in, line))
    {
        ++iLine;
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        const bool bInSystem = !file.vSystems.empty();
        // False again after each new 'system' line, whose frame list starts empty. The branches
        // below rely on these two flags before they call back() on either list.
        const bool bInFrame = bInSystem && !systems.back().empty();
        if (key == "version")
        {
            if (!(words >> file.uVersion) || file.uVersion < kPtcMinVersion)
                return Fail(path, iLine, "version must be a number of at least 100");
        }
        else if (key == "system")
        {
            file.vSystems.emplace_back();
            systems.emplace_back();
        }
        else if (!bInSystem)
            return Fail(path, iLine, "'" + key + "' before the first 'system'");
        else if (key == "name-a" || key == "name-b")
        {
            std::string name;
            // Reads a single word, so a texture name cannot contain spaces; a missing one leaves
            // the name empty.
            words >> name;
            if (name.size() > 255)
                return Fail(path, iLine, "texture name longer than 255 characters");
            (key == "name-a" ? file.vSystems.back().nameA : file.vSystems.back().nameB) = name;
        }
        else if (key == "play")
        {
            if (!(words >> file.vSystems.back().uPlayValue))
                return Fail(path, iLine, "play needs a number");
        }
        else if (key == "blend")
        {
            if (!(words >> file.vSystems.back().uBlendMode) || file.vSystems.back().uBlendMode == 0 ||
                file.vSystems.back().uBlendMode > 3)
                return Fail(path, iLine, "blend needs a mode from 1 to 3");
        }
        else if (key == "frame")
            systems.back().emplace_back();
        else if (!bInFrame)
            return Fail(path, iLine, "'" + key + "' before the system's first 'frame'");
        else if (key == "slots")
        {
            // The limit agrees with the highest slot a particle may use, 65535.
            if (!(words >> systems.back().back().uSlots) || systems.back().back().uSlots > 65536)
                return Fail(path, iLine, "slots needs a number up to 65536");
        }
        else if (key == "particle")
        {
            SRecipeParticle p{};
            std::string colour;
            // The colour is read as text because it is hexadecimal, which plain number extraction
            // would not accept.
            if (!(words >> p.uSlot >> p.particle.fX >> p.particle.fY >> p.particle.fZ >> p.particle.fSize >>
                  p.particle.fAngle >> colour))
                return Fail(path, iLine, "particle needs SLOT X Y Z SIZE ANGLE COLOUR");
            char* pEnd = nullptr;
            p.particle.uColour = static_cast<uint32_t>(std::strtoul(colour.c_str(), &pEnd, 16));
            // pEnd must have reached the end of the word, so trailing characters after the digits
            // are refused.
            if (p.uSlot >= 65536 || *pEnd != 0)
                return Fail(path, iLine, "bad slot or colour");
            // Scaling comes before the lift, so the lift is in final units: Y 2 with scale 100 and
            // lift 50 gives 250. The angle is left alone.
            p.particle.fX *= fScale;
            p.particle.fY = p.particle.fY * fScale + fLift;
            p.particle.fZ *= fScale;
            p.particle.fSize *= fScale;
            for (const SRecipeParticle& other : systems.back().back().vParticles)
                if (other.uSlot == p.uSlot)
                    return Fail(path, iLine, "slot " + std::to_string(p.uSlot) + " used twice in the frame");
            systems.back().back().vParticles.push_back(p);
        }
        else
            return Fail(path, iLine, "unknown keyword '" + key + "'");
    }
    if (file.vSystems.empty())
        return Fail(path, iLine, "no system");
    // Frames wait until here because 'slots' may come before or after a frame's particles.
    // BuildFrame adds each frame to the bounds, which then hold the system's extent over all its
    // frames.
    for (size_t s = 0; s < systems.size(); ++s)
    {
        SBounds bounds;
        for (const SRecipeFrame& frame : systems[s])
            file.vSystems[s].vFrames.push_back(BuildFrame(frame, bounds));
        bounds.Store(file.vSystems[s].aBox, file.vSystems[s].aSphere);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    float fScale = 1.0f;
    float fLift = 0.0f;
    int iArg = 1;
    // Options are taken in pairs of name and value. The loop stops at the first argument that does
    // not begin with two dashes, leaving iArg on the recipe's name.
    for (; iArg + 1 < argc && argv[iArg][0] == '-' && argv[iArg][1] == '-'; iArg += 2)
    {
        char* pEnd = nullptr;
        const float fValue = std::strtof(argv[iArg + 1], &pEnd);
        const bool bScale = std::strcmp(argv[iArg], "--scale") == 0;
        // Unknown options, values with trailing text, and infinite or NaN numbers end in the usage
        // text. A scale must also be above zero, while a lift may be negative.
        if ((!bScale && std::strcmp(argv[iArg], "--lift") != 0) || *pEnd != 0 || !std::isfinite(fValue) ||
            (bScale && !(fValue > 0.0f)))
        {
            std::fputs(kUsage, stderr);
            return 2;
        }
        (bScale ? fScale : fLift) = fValue;
    }
    if (argc - iArg != 2)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The output is opened only after the recipe has been read in full, so a faulty recipe leaves
    // an existing file as it was.
    SPtcFile file;
    if (!ReadRecipe(argv[iArg], file, fScale, fLift))
        return 1;
    const std::vector<uint8_t> bytes = WritePtcFile(file);
    std::ofstream out(argv[iArg + 1], std::ios::binary);
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    {
        std::fprintf(stderr, "%s:0: cannot be written\n", argv[iArg + 1]);
        return 1;
    }
    return 0;
}
