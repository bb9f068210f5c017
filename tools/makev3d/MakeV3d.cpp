// makev3d: writes a V3D model file from a Wavefront OBJ file or from a text recipe that names OBJ files and
// adds dummies, cameras, camera paths and vertex animations.
#include "ModelSource.h"
#include "V3dWriter.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Checks the command line, chooses a reader by the ending of the source's name, and writes the
// model that reader filled in as one block of bytes. The exit code is 0 on success or for help, 1
// when reading or writing fails and 2 for a wrong number of arguments.
const char kUsage[] =
    "usage: makev3d SOURCE OUT.V3D\n"
    "Writes a V3D model file. SOURCE is a Wavefront OBJ file (.obj: each 'o' or 'g' becomes a static "
    "geometry\n"
    "node; 'mtllib' materials give Kd, Ka, Ks, Ke, Ns, d and map_Kd, and the extra lines 'two_sided' and\n"
    "'alpha_test'), or a recipe (any other name) of lines ('#' starts a comment):\n"
    "  version V                   file version, 130 to 133 (133 when absent)\n"
    "  fps N                       frames per second of the file's animations and paths (0: the default)\n"
    "  obj FILE.obj                the OBJ's objects as geometry nodes and its materials as one set\n"
    "  parent NODE PARENT          hangs a node under one read before it ('-': the model root)\n"
    "  billboard NODE              the geometry node turns to face the camera\n"
    "  dummy NAME PARENT X Y Z     a dummy node at that point\n"
    "  camera NAME PARENT EX EY EZ TX TY TZ FOV NEAR FAR [ROLL]\n"
    "                              a target camera at E looking at T; angles in radians\n"
    "  path                        starts a camera path; its keys follow:\n"
    "  key EX EY EZ TX TY TZ FOV [NEAR FAR ROLL]\n"
    "  animate NODE F1.obj F2.obj ...\n"
    "                              the node becomes vertex-animated; each file holds its object (or one "
    "object)\n"
    "                              with the same faces, and gives one key frame\n"
    "OBJ files are right-handed with texture rows from the bottom; z and v are mirrored for the engine.\n"
    "Files named in a recipe are relative to the recipe's folder.\n";

// Lowers the case of the text alone, so pszEnd must be given in lower case; "TANK.OBJ" then
// matches ".obj".
bool EndsWith(const std::string& text, const char* pszEnd)
{
    const size_t n = std::strlen(pszEnd);
    // Keeps the unsigned subtraction below from wrapping round for a text shorter than the ending.
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != pszEnd[i])
            return false;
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
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string source = argv[1];
    SV3dFile file;
    // The readers print their own message with file and line, so a failure needs no further text
    // here.
    if (!(EndsWith(source, ".obj") ? ReadObjModel(source, file) : ReadModelRecipe(source, file)))
        return 1;
    const std::vector<uint8_t> bytes = WriteV3dFile(file);
    // Opened after the source was read in full, so a faulty source leaves an existing output file
    // as it was. Binary mode keeps Windows from turning each 0x0A byte into two.
    std::ofstream out(argv[2], std::ios::binary);
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    {
        std::fprintf(stderr, "%s:0: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
