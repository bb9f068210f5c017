// Model sources for the V3D writer: Wavefront OBJ geometry with its MTL materials, and a text recipe that
// adds dummies, cameras, camera paths and vertex animations.
#include "ModelSource.h"

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "render/scene/GrxGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Reads OBJ, MTL and recipe text into the chunk list of an SV3dFile. ReadObj gathers positions,
// texture pairs, normals and faces, and BuildObjMesh makes a deduplicated, mirrored mesh of each
// object that has faces. CRecipe acts on a recipe line by line, appending chunks and remembering
// each geometry node's mesh and chunk position for later lines; its Finish then checks the parents
// and stores the model's box. ReadObjModel sends a single OBJ file through the same class. The
// first error is printed by Fail and travels up as false, which ends the read.
constexpr uint32_t kStaticFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1; // position, normal, one pair
// Eight floats of four bytes: three for the position, three for the normal and two for the texture
// pair.
constexpr uint32_t kStaticStride = 32;
constexpr uint32_t kTweenFvf = D3DFVF_TEX1; // the tween shaders take positions from streams 1 and 2
constexpr uint32_t kFrameFvf = D3DFVF_XYZ;

bool Fail(const std::string& file, int iLine, const std::string& message)
{
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), iLine, message.c_str());
    return false;
}

// Keeps the closing slash so that a file name can be added directly: "maps/tank.txt" gives
// "maps/". Without a slash the result is empty, and the joined name stays relative to the current
// folder.
std::string FolderOf(const std::string& path)
{
    const size_t uSlash = path.find_last_of("\\/");
    return uSlash == std::string::npos ? std::string() : path.substr(0, uSlash + 1);
}

// Holds values already mirrored for the engine. GeometryOf writes position, normal and texture
// pair in this order, which is the layout kStaticFvf describes.
struct SObjVertex
{
    float p[3];
    float n[3];
    float uv[2];
};

/// One object of an OBJ file, its vertices deduplicated and its triangles grouped by material.
struct SObjMesh
{
    std::string name;
    // In the order in which the triangles first use them. Animate relies on this order to match
    // the vertices of one key frame file with those of another.
    std::vector<SObjVertex> vVertices;
    std::vector<uint32_t> vIndices;
    std::vector<SV3dSubset> vSubsets;
};

// A subset's material number is a position in vMaterials, so the order of that list must not
// change once faces have been read.
struct SObjFile
{
    std::vector<SV3dMaterial> vMaterials;
    std::vector<SObjMesh> vMeshes;
};

struct SCorner
{
    int v;
    int vt; ///< -1 none
    int vn; ///< -1 none
};

struct SFace
{
    // Stays kV3dNoIndex for faces that come before any 'usemtl' line.
    uint32_t uMaterial;
    std::vector<SCorner> vCorners;
};

struct SObjObject
{
    std::string name;
    std::vector<SFace> vFaces;
};

// Appends to the materials already read, and byName holds positions in that joint list, so several
// 'mtllib' lines build up one set. When a name comes twice, later 'usemtl' lines get the newer
// material.
bool ReadMtl(const std::string& path, std::vector<SV3dMaterial>& materials,
             std::map<std::string, uint32_t>& byName)
{
    std::ifstream in(path);
    if (!in)
        return Fail(path, 0, "cannot be opened");
    std::string line;
    int iLine = 0;
    // Materials of this file that name their own ambient colour; the others take their diffuse one, so that
    // the scene's ambient light keeps a colour rather than washing it out to grey.
    const size_t uFirst = materials.size();
    // One flag for each 'newmtl' of this file: flag i belongs to materials[uFirst + i], so both
    // lists must grow together.
    std::vector<bool> vOwnAmbient;
    const auto TakeDiffuseAsAmbient = [&]()
    {
        for (size_t i = 0; i < vOwnAmbient.size(); ++i)
            if (!vOwnAmbient[i])
            {
                D3DMATERIAL9& r = materials[uFirst + i].record;
                // Keeps the ambient alpha and copies the three colours. This waits for the end of
                // the file because 'Kd' and 'Ka' may come in either order within a material.
                r.Ambient = {r.Diffuse.r, r.Diffuse.g, r.Diffuse.b, r.Ambient.a};
            }
    };
    while (std::getline(in, line))
    {
        ++iLine;
        std::istringstream words(line.substr(0, line.find('#')));
        std::string key;
        if (!(words >> key))
            continue;
        if (key == "newmtl")
        {
            vOwnAmbient.push_back(false);
            SV3dMaterial material;
            if (!(words >> material.name) || material.name.size() > 255)
                return Fail(path, iLine, "newmtl needs a name of up to 255 characters");
            // Gives the material a layer from the start, since 'map_Kd' writes to the last layer
            // and needs one to exist.
            material.vLayers.emplace_back();
            byName[material.name] = static_cast<uint32_t>(materials.size());
            materials.push_back(material);
            continue;
        }
        if (materials.empty())
            return Fail(path, iLine, "'" + key + "' before the first 'newmtl'");
        SV3dMaterial& m = materials.back();
        // Chooses the colour that the three numbers go to. A key that matches neither this list
        // nor a branch below is passed over without an error.
        D3DCOLORVALUE* pColour = key == "Kd"   ? &m.record.Diffuse
                                 : key == "Ka" ? &m.record.Ambient
                                 : key == "Ks" ? &m.record.Specular
                                 : key == "Ke" ? &m.record.Emissive
                                               : nullptr;
        if (pColour != nullptr)
        {
            if (!(words >> pColour->r >> pColour->g >> pColour->b))
                return Fail(path, iLine, key + " needs three numbers");
            if (key == "Ka" && !vOwnAmbient.empty())
                vOwnAmbient.back() = true;
        }
        else if (key == "Ns")
        {
            if (!(words >> m.record.Power))
                return Fail(path, iLine, "Ns needs a number");
        }
        else if (key == "d" || key == "Tr")
        {
            float f = 1.0f;
            if (!(words >> f))
                return Fail(path, iLine, key + " needs a number");
            // 'Tr' counts the other way from 'd': Tr 0.25 and d 0.75 both give an alpha of 0.75,
            // and anything below 1 turns blending on.
            m.record.Diffuse.a = key == "d" ? f : 1.0f - f;
            m.bBlended = m.record.Diffuse.a < 1.0f;
        }
        else if (key == "map_Kd")
        {
            SV3dTexture texture;
            if (!(words >> texture.nameB) || texture.nameB.size() > 255)
                return Fail(path, iLine, "map_Kd needs a file name of up to 255 characters");
            texture.nameA = texture.nameB;
            // Replaces the layer's list, so the last 'map_Kd' of a material is the one that
            // counts.
            m.vLayers.back().vTextures = {texture};
        }
        else if (key == "two_sided")
            m.bTwoSided = true;
        else if (key == "alpha_test")
            m.bAlphaTested = true;
    }
    TakeDiffuseAsAmbient();
    return true;
}

/// An OBJ index (1-based, or negative from the end) as a 0-based one; -1 when it names nothing.
int ObjIndex(const std::string& text, size_t uCount)
{
    // A part left out gives -1, which is allowed for a texture pair or a normal. A part that is
    // not a number, is zero or lies out of range gives -2, which ReadObj refuses.
    if (text.empty())
        return -1;
    char* pEnd = nullptr;
    const long value = std::strtol(text.c_str(), &pEnd, 10);
    if (*pEnd != 0 || value == 0)
        return -2;
    // Negative indices count back from the entries read so far: with 8 positions, -1 gives 7 and
    // -8 gives 0, while -9 falls below zero and is refused.
    const long index = value > 0 ? value - 1 : static_cast<long>(uCount) + value;
    return index >= 0 && index < static_cast<long>(uCount) ? static_cast<int>(index) : -2;
}

/// Builds one object's vertices and triangles. OBJ is right-handed with texture rows from the bottom; the
/// engine is left-handed with rows from the top, so z and v are mirrored and the winding turned.
SObjMesh BuildObjMesh(const SObjObject& object, const std::vector<TVector3>& positions,
                      const std::vector<std::array<float, 2>>& uvs, const std::vector<TVector3>& normals)
{
    // One summed normal for each position, used by corners that name no normal of their own. A
    // cross product is as long as twice its triangle's area, so larger faces weigh more in the
    // sum. The sums stay in OBJ space until vertexOf mirrors them.
    std::vector<TVector3> smooth(positions.size(), TVector3{0, 0, 0});
    // Cuts a polygon into a fan around its first corner: a quad gives corners 0, 1, 2 and 0, 2, 3.
    for (const SFace& face : object.vFaces)
        for (size_t i = 1; i + 1 < face.vCorners.size(); ++i)
        {
            const TVector3& a = positions[static_cast<size_t>(face.vCorners[0].v)];
            const TVector3& b = positions[static_cast<size_t>(face.vCorners[i].v)];
            const TVector3& c = positions[static_cast<size_t>(face.vCorners[i + 1].v)];
            const TVector3 n = Cross(b - a, c - a);
            for (const size_t k : {size_t{0}, i, i + 1})
                smooth[static_cast<size_t>(face.vCorners[k].v)] =
                    smooth[static_cast<size_t>(face.vCorners[k].v)] + n;
        }

    SObjMesh mesh;
    mesh.name = object.name;
    // Corners share a vertex when position, texture pair and normal indices all agree. A position
    // on a texture seam therefore becomes two vertices, though both may use the same smoothed
    // normal.
    std::map<std::tuple<int, int, int>, uint32_t> seen;
    const auto vertexOf = [&](const SCorner& corner)
    {
        const auto key = std::make_tuple(corner.v, corner.vt, corner.vn);
        const auto found = seen.find(key);
        if (found != seen.end())
            return found->second;
        const TVector3& p = positions[static_cast<size_t>(corner.v)];
        TVector3 n =
            corner.vn >= 0 ? normals[static_cast<size_t>(corner.vn)] : smooth[static_cast<size_t>(corner.v)];
        const float fLength = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Normals that cancel out, or faces without area, leave a length of zero; pointing up then
        // avoids a division by zero.
        n = fLength > 0.0f ? n * (1.0f / fLength) : TVector3{0, 1, 0};
        const float u = corner.vt >= 0 ? uvs[static_cast<size_t>(corner.vt)][0] : 0.0f;
        const float v = corner.vt >= 0 ? uvs[static_cast<size_t>(corner.vt)][1] : 0.0f;
        // Position (1, 2, 3) becomes (1, 2, -3), and a texture v of 0.25 becomes 0.75.
        mesh.vVertices.push_back({{p.x, p.y, -p.z}, {n.x, n.y, -n.z}, {u, 1.0f - v}});
        const auto index = static_cast<uint32_t>(mesh.vVertices.size() - 1);
        seen.emplace(key, index);
        return index;
    };

    // Subsets in the order their materials are first used.
    std::vector<uint32_t> order;
    for (const SFace& face : object.vFaces)
        if (std::find(order.begin(), order.end(), face.uMaterial) == order.end())
            order.push_back(face.uMaterial);
    // Goes through the faces once for each material, so that a subset's triangles lie in one
    // unbroken run of indices even when the file switches back and forth between materials.
    for (const uint32_t uMaterial : order)
    {
        SV3dSubset subset;
        subset.uFirstIndex = static_cast<uint32_t>(mesh.vIndices.size());
        subset.uMaterial = uMaterial;
        uint32_t uMin = UINT32_MAX;
        uint32_t uMax = 0;
        for (const SFace& face : object.vFaces)
        {
            if (face.uMaterial != uMaterial)
                continue;
            // The same fan as for the normals with the last two corners swapped, because mirroring
            // z reverses the winding: a quad gives 0, 2, 1 and 0, 3, 2.
            for (size_t i = 1; i + 1 < face.vCorners.size(); ++i)
                for (const size_t k : {size_t{0}, i + 1, i})
                {
                    const uint32_t index = vertexOf(face.vCorners[k]);
                    uMin = std::min(uMin, index);
                    uMax = std::max(uMax, index);
                    mesh.vIndices.push_back(index);
                }
        }
        subset.uTriangleCount = static_cast<uint32_t>(mesh.vIndices.size() - subset.uFirstIndex) / 3;
        if (subset.uTriangleCount == 0)
            continue;
        // The span from the lowest to the highest vertex used. Indices 3, 7 and 5 give a first
        // vertex of 3 and a count of 5, and the span may take in vertices of other subsets.
        subset.uFirstVertex = uMin;
        subset.uVertexCount = uMax - uMin + 1;
        mesh.vSubsets.push_back(subset);
    }
    return mesh;
}

// Resolves face indices as each line is read, so a face can name just what stands above it in the
// file. The meshes are built after the last line, when each object's faces are complete.
bool ReadObj(const std::string& path, SObjFile& out)
{
    std::ifstream in(path);
    if (!in)
        return Fail(path, 0, "cannot be opened");
    std::vector<TVector3> positions;
    std::vector<std::array<float, 2>> uvs;
    std::vector<TVector3> normals;
    std::vector<SObjObject> objects;
    std::map<std::string, uint32_t> materialByName;
    // Carries over from one object to the next, as 'o' and 'g' lines do not reset it.
    uint32_t uMaterial = kV3dNoIndex;
    std::string line;
    int iLine = 0;
    while (std::getline(in, line))
    {
        ++iLine;
        std::istringstream words(line.substr(0, line.find('#')));
        std::string key;
        if (!(words >> key))
            continue;
        if (key == "v" || key == "vn")
        {
            TVector3 p{};
            if (!(words >> p.x >> p.y >> p.z))
                return Fail(path, iLine, key + " needs three numbers");
            (key == "v" ? positions : normals).push_back(p);
        }
        else if (key == "vt")
        {
            std::array<float, 2> uv{};
            if (!(words >> uv[0] >> uv[1]))
                return Fail(path, iLine, "vt needs two numbers");
            uvs.push_back(uv);
        }
        else if (key == "o" || key == "g")
        {
            std::string name;
            words >> name;
            if (name.size() > 255)
                return Fail(path, iLine, "object name longer than 255 characters");
            // An object that gets no faces stays in this list but yields no mesh, so a heading
            // line with nothing under it does no harm.
            objects.push_back({name, {}});
        }
        else if (key == "mtllib")
        {
            std::string file;
            words >> file;
            if (!ReadMtl(FolderOf(path) + file, out.vMaterials, materialByName))
                return false;
        }
        else if (key == "usemtl")
        {
            std::string name;
            words >> name;
            const auto found = materialByName.find(name);
            if (found == materialByName.end())
                return Fail(path, iLine, "material '" + name + "' not in the material library");
            uMaterial = found->second;
        }
        else if (key == "f")
        {
            SFace face{uMaterial, {}};
            std::string corner;
            while (words >> corner)
            {
                std::string parts[3];
                size_t uPart = 0;
                // Splits at the slashes: "5//2" gives "5", an empty part and "2", so the texture
                // pair counts as left out. A third slash ends the loop with uPart at 3, which the
                // check below refuses.
                for (const char c : corner)
                {
                    if (c == '/')
                    {
                        if (++uPart > 2)
                            break;
                    }
                    else
                        parts[uPart] += c;
                }
                const SCorner c{ObjIndex(parts[0], positions.size()), ObjIndex(parts[1], uvs.size()),
                                ObjIndex(parts[2], normals.size())};
                if (c.v < 0 || c.vt == -2 || c.vn == -2 || uPart > 2)
                    return Fail(path, iLine, "face corner '" + corner + "' names nothing");
                face.vCorners.push_back(c);
            }
            if (face.vCorners.size() < 3)
                return Fail(path, iLine, "a face needs three corners");
            // Faces that come before any 'o' or 'g' line go to an object without a name.
            if (objects.empty())
                objects.push_back({"", {}});
            objects.back().vFaces.push_back(face);
        }
    }
    for (const SObjObject& object : objects)
        if (!object.vFaces.empty())
            out.vMeshes.push_back(BuildObjMesh(object, positions, uvs, normals));
    if (out.vMeshes.empty())
        return Fail(path, iLine, "no faces");
    return true;
}

// Writes six floats to pBox, minimum then maximum, and four to pSphere, centre then radius. The
// sphere is derived from the box, not from the points themselves.
void Bounds(const std::vector<TVector3>& points, float* pBox, float* pSphere)
{
    const CAABB box = CAABB::FromPoints(points);
    const Sphere sphere = box.BoundingSphere();
    const float aBox[6] = {box.m_vMin.x, box.m_vMin.y, box.m_vMin.z,
                           box.m_vMax.x, box.m_vMax.y, box.m_vMax.z};
    std::memcpy(pBox, aBox, sizeof(aBox));
    const float aSphere[4] = {sphere.centre.x, sphere.centre.y, sphere.centre.z, sphere.radius};
    std::memcpy(pSphere, aSphere, sizeof(aSphere));
}

std::vector<TVector3> PositionsOf(const SObjMesh& mesh)
{
    std::vector<TVector3> points;
    for (const SObjVertex& v : mesh.vVertices)
        points.push_back({v.p[0], v.p[1], v.p[2]});
    return points;
}

// Appends n items as they lie in memory, so their byte order is the host's.
template <typename T> void PutBytes(std::vector<uint8_t>& bytes, const T* p, size_t n)
{
    const auto* pBytes = reinterpret_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), pBytes, pBytes + n * sizeof(T));
}

// Makes a static node with an identity transform, so the vertices keep the coordinates of the OBJ
// file apart from mirroring and scale. No parent is set here; a later 'parent' line can name one.
SV3dGeometry GeometryOf(const SObjMesh& mesh, uint32_t uMaterialSet)
{
    SV3dGeometry node;
    node.header.name = mesh.name;
    MatrixIdentity(node.local);
    Bounds(PositionsOf(mesh), node.aBox, node.aSphere);
    node.mesh.uMaterialSet = uMaterialSet;
    SV3dVertexBlock& vertices = node.mesh.vertices;
    vertices.uFvf = kStaticFvf;
    vertices.uStride = kStaticStride;
    vertices.uCount = static_cast<uint32_t>(mesh.vVertices.size());
    for (const SObjVertex& v : mesh.vVertices)
    {
        PutBytes(vertices.vBytes, v.p, 3);
        PutBytes(vertices.vBytes, v.n, 3);
        PutBytes(vertices.vBytes, v.uv, 2);
    }
    SV3dIndexBlock& indices = node.mesh.indices;
    indices.uCount = static_cast<uint32_t>(mesh.vIndices.size());
    // At the limit of 65535 vertices the highest index is 65534, so the value 0xFFFF never occurs
    // in a two-byte list.
    indices.uIndexSize = mesh.vVertices.size() <= 0xFFFF ? 2 : 4;
    for (const uint32_t index : mesh.vIndices)
        if (indices.uIndexSize == 2)
        {
            const auto u16 = static_cast<uint16_t>(index);
            PutBytes(indices.vBytes, &u16, 1);
        }
        else
            PutBytes(indices.vBytes, &index, 1);
    node.mesh.vSubsets = mesh.vSubsets;
    return node;
}

// Serves both the static frame and the key frames of an animated node, so their positions have the
// same layout: three floats, 12 bytes.
SV3dVertexBlock PositionBlock(const SObjMesh& mesh)
{
    SV3dVertexBlock block;
    block.uFvf = kFrameFvf;
    block.uStride = 12;
    block.uCount = static_cast<uint32_t>(mesh.vVertices.size());
    for (const SObjVertex& v : mesh.vVertices)
        PutBytes(block.vBytes, v.p, 3);
    return block;
}

TMatrix4 Translation(const TVector3& p)
{
    TMatrix4 m;
    MatrixTranslation(m, p.x, p.y, p.z);
    return m;
}

/// Where a camera at the eye looking at the target stands: the inverse of its view.
TMatrix4 Placement(const TVector3& eye, const TVector3& target, float fRoll)
{
    TMatrix4 view;
    // The roll tilts the up vector: 0 gives (0, 1, 0), and a quarter turn, pi / 2, gives (1, 0,
    // 0).
    MatrixLookAt(view, eye, target, {std::sin(fRoll), std::cos(fRoll), 0.0f});
    TMatrix4 placement;
    MatrixInverse(placement, view);
    return placement;
}

/// Recipes written at one size serve another: every position read after a `scale` line is multiplied.
void ScalePositions(SObjFile& obj, float fScale)
{
    // Normals need no change, as a uniform scale leaves directions alone.
    for (SObjMesh& mesh : obj.vMeshes)
        for (SObjVertex& v : mesh.vVertices)
            for (float& p : v.p)
                p *= fScale;
}

// Holds a reference to the caller's file, which must outlive the object. Geometry nodes are
// remembered by chunk number and not by pointer, because the chunk vector moves its elements as it
// grows.
class CRecipe
{
public:
    CRecipe(const std::string& path, SV3dFile& file) : m_path(path), m_folder(FolderOf(path)), m_file(file) {}

    bool Read()
    {
        std::ifstream in(m_path);
        if (!in)
            return Fail(m_path, 0, "cannot be opened");
        std::string line;
        while (std::getline(in, line))
        {
            ++m_iLine;
            std::istringstream words(line.substr(0, line.find('#')));
            std::string key;
            // Blank lines and lines with nothing but a comment yield no key and are skipped,
            // though they still count for the line number.
            if ((words >> key) && !Line(key, words))
                return false;
        }
        return Finish();
    }

    // Adds the material set before the geometry nodes that refer to it. The name is relative to
    // m_folder.
    bool AddObj(const std::string& file)
    {
        SObjFile obj;
        if (!ReadObj(m_folder + file, obj))
            return false;
        ScalePositions(obj, m_fScale);
        uint32_t uSet = kV3dNoIndex;
        if (!obj.vMaterials.empty())
        {
            // Sets are numbered in the order their chunks are added. An OBJ without materials
            // takes no number, and its nodes keep kV3dNoIndex.
            uSet = m_uSets++;
            SV3dMaterialSets sets;
            sets.vSets.push_back(obj.vMaterials);
            m_file.vChunks.emplace_back(std::move(sets));
        }
        for (const SObjMesh& mesh : obj.vMeshes)
        {
            // Billboard and animate lines find a node by its name, so two geometry nodes may not
            // share one.
            if (FindNode(mesh.name) != nullptr)
                return Fail(m_path, m_iLine, "node '" + mesh.name + "' named twice");
            // The chunk count is read before the next line adds the node, so it equals the node's
            // own position. The mesh is kept because Animate needs its vertices and texture pairs
            // again.
            m_vGeometry.push_back({mesh.name, m_file.vChunks.size(), mesh});
            m_file.vChunks.emplace_back(GeometryOf(mesh, uSet));
            Grow(std::get<SV3dGeometry>(m_file.vChunks.back()).aBox);
        }
        return true;
    }

    bool Finish()
    {
        // Parents must be read before their children.
        std::vector<std::string> seen;
        // Walks the chunks in file order and collects names as it goes; a node whose parent stands
        // later, is missing or is the node itself is refused. The check waits until here because a
        // 'parent' line may change a node at any point after it was read.
        for (SV3dChunk& chunk : m_file.vChunks)
        {
            const SV3dNodeHeader* pHeader = nullptr;
            if (const auto* pGeometry = std::get_if<SV3dGeometry>(&chunk))
                pHeader = &pGeometry->header;
            else if (const auto* pDummy = std::get_if<SV3dDummy>(&chunk))
                pHeader = &pDummy->header;
            else if (const auto* pCamera = std::get_if<SV3dCamera>(&chunk))
                pHeader = &pCamera->header;
            if (pHeader == nullptr)
                continue;
            if (!pHeader->parent.empty() &&
                std::find(seen.begin(), seen.end(), pHeader->parent) == seen.end())
                return Fail(m_path, m_iLine,
                            "parent '" + pHeader->parent + "' of '" + pHeader->name +
                                "' is not a node read before it");
            seen.push_back(pHeader->name);
        }
        // Without any geometry there is no box to store, and the header keeps the values it had.
        if (m_bBoxSet)
        {
            std::memcpy(m_file.header.aBoxMin, m_aBox, sizeof(m_file.header.aBoxMin));
            std::memcpy(m_file.header.aBoxMax, m_aBox + 3, sizeof(m_file.header.aBoxMax));
        }
        return true;
    }

private:
    struct SGeometryNode
    {
        std::string name;
        size_t uChunk;
        SObjMesh mesh;
    };

    // The pointer leads into m_vGeometry and holds until another node is added there.
    SGeometryNode* FindNode(const std::string& name)
    {
        for (SGeometryNode& node : m_vGeometry)
            if (node.name == name)
                return &node;
        return nullptr;
    }

    // Searches geometry nodes, dummies and cameras alike and returns the first match in chunk
    // order. The pointer must not be kept across a line that adds a chunk.
    SV3dNodeHeader* FindHeader(const std::string& name)
    {
        for (SV3dChunk& chunk : m_file.vChunks)
        {
            if (auto* pGeometry = std::get_if<SV3dGeometry>(&chunk);
                pGeometry && pGeometry->header.name == name)
                return &pGeometry->header;
            if (auto* pDummy = std::get_if<SV3dDummy>(&chunk); pDummy && pDummy->header.name == name)
                return &pDummy->header;
            if (auto* pCamera = std::get_if<SV3dCamera>(&chunk); pCamera && pCamera->header.name == name)
                return &pCamera->header;
        }
        return nullptr;
    }

    // The first box replaces the zeros in m_aBox; merging with them would always draw the origin
    // into the model's bounds.
    void Grow(const float* pBox)
    {
        for (int i = 0; i < 3; ++i)
        {
            m_aBox[i] = m_bBoxSet ? std::min(m_aBox[i], pBox[i]) : pBox[i];
            m_aBox[3 + i] = m_bBoxSet ? std::max(m_aBox[3 + i], pBox[3 + i]) : pBox[3 + i];
        }
        m_bBoxSet = true;
    }

    // An empty parent name stands for the model root, and Finish accepts it without a search.
    static std::string Parent(const std::string& name) { return name == "-" ? std::string() : name; }

    // Handles one recipe line whose keyword has already been taken from words. Unlike the OBJ and
    // MTL readers it treats an unknown keyword as an error, so a misspelt line cannot go
    // unnoticed.
    bool Line(const std::string& key, std::istringstream& words)
    {
        if (key == "version")
        {
            if (!(words >> m_file.header.uVersion) || m_file.header.uVersion < kV3dMinVersion ||
                m_file.header.uVersion > kV3dLatestVersion)
                return Fail(m_path, m_iLine, "version must be 130 to 133");
            return true;
        }
        if (key == "fps")
        {
            if (!(words >> m_file.header.uFps))
                return Fail(m_path, m_iLine, "fps needs a whole number");
            return true;
        }
        if (key == "scale")
        {
            // The negated comparison also refuses a value that is not a number. A new scale
            // replaces the one before it: 2 followed by 3 means 3, not 6, and nodes already read
            // keep their size.
            if (!(words >> m_fScale) || !(m_fScale > 0.0f) || !std::isfinite(m_fScale))
                return Fail(m_path, m_iLine, "scale needs a positive number");
            return true;
        }
        if (key == "obj")
        {
            std::string file;
            if (!(words >> file))
                return Fail(m_path, m_iLine, "obj needs a file name");
            return AddObj(file);
        }
        if (key == "billboard" || key == "parent")
        {
            std::string name;
            std::string parent;
            words >> name;
            // Stays null for dummies and cameras, which may be given a parent but cannot be
            // billboards; FindHeader covers all three kinds.
            SGeometryNode* pNode = FindNode(name);
            SV3dNodeHeader* pHeader = FindHeader(name);
            if (pHeader == nullptr || (key == "billboard" && pNode == nullptr))
                return Fail(m_path, m_iLine,
                            "no " + std::string(key == "billboard" ? "geometry " : "") + "node '" + name +
                                "'");
            if (key == "billboard")
                std::get<SV3dGeometry>(m_file.vChunks[pNode->uChunk]).uRenderFlags |= kRenderBillboard;
            else if (!(words >> parent))
                return Fail(m_path, m_iLine, "parent needs NODE PARENT");
            else
                pHeader->parent = Parent(parent);
            return true;
        }
        if (key == "dummy")
        {
            SV3dDummy dummy;
            std::string parent;
            TVector3 p{};
            if (!(words >> dummy.header.name >> parent >> p.x >> p.y >> p.z))
                return Fail(m_path, m_iLine, "dummy needs NAME PARENT X Y Z");
            dummy.header.parent = Parent(parent);
            dummy.local = Translation(p * m_fScale);
            m_file.vChunks.emplace_back(std::move(dummy));
            return true;
        }
        if (key == "camera")
        {
            SV3dCamera camera;
            std::string parent;
            TVector3 eye{};
            TVector3 target{};
            if (!(words >> camera.header.name >> parent >> eye.x >> eye.y >> eye.z >> target.x >> target.y >>
                  target.z >> camera.fFov >> camera.fNear >> camera.fFar))
                return Fail(m_path, m_iLine,
                            "camera needs NAME PARENT EX EY EZ TX TY TZ FOV NEAR FAR [ROLL]");
            // Optional: when the line ends here the read fails without touching the field, so the
            // roll keeps its default.
            words >> camera.fRoll;
            camera.header.parent = Parent(parent);
            camera.local = Translation(eye);
            camera.targetLocal = Translation(target);
            m_file.vChunks.emplace_back(std::move(camera));
            return true;
        }
        if (key == "path")
        {
            // Starts without keys; the 'key' lines fill whichever path is the last chunk.
            m_file.vChunks.emplace_back(SV3dCameraPath{});
            return true;
        }
        if (key == "key")
            return Key(words);
        if (key == "animate")
            return Animate(words);
        return Fail(m_path, m_iLine, "unknown keyword '" + key + "'");
    }

    bool Key(std::istringstream& words)
    {
        // The path must still be the last chunk, so an 'obj', 'dummy', 'camera' or 'animate' line
        // in between closes it.
        if (m_file.vChunks.empty() || !std::holds_alternative<SV3dCameraPath>(m_file.vChunks.back()))
            return Fail(m_path, m_iLine, "key outside a path (a path's keys follow its 'path' line)");
        SGrxCameraKey k{};
        TVector3 eye{};
        TVector3 target{};
        k.fNear = 1.0f;
        k.fFar = 1000.0f;
        if (!(words >> eye.x >> eye.y >> eye.z >> target.x >> target.y >> target.z >> k.fFov))
            return Fail(m_path, m_iLine, "key needs EX EY EZ TX TY TZ FOV [NEAR FAR ROLL]");
        // Values the line leaves out keep those set above: a key that stops after a near value of
        // 5 has a far value of 1000 and a roll of 0.
        words >> k.fNear >> k.fFar >> k.fRoll;
        const TMatrix4 placement = Placement(eye, target, k.fRoll);
        MatrixIdentity(k.aCamera[0]);
        MatrixIdentity(k.aCamera[1]);
        k.aCamera[2] = placement;
        // The rotation comes from the same placement as the matrix, and the second rotation and
        // position repeat the first, so the forms of the key agree. Change the eye or the roll
        // before this point, not after it.
        QuaternionFromMatrix(k.qFirst, placement);
        k.vFirst = eye;
        k.qSecond = k.qFirst;
        k.vSecond = eye;
        MatrixIdentity(k.aTarget[0]);
        MatrixIdentity(k.aTarget[1]);
        k.aTarget[2] = Translation(target);
        std::get<SV3dCameraPath>(m_file.vChunks.back()).vKeys.push_back(k);
        return true;
    }

    /// The node becomes vertex-animated: texture pairs stay in its mesh, positions go to the key frames.
    bool Animate(std::istringstream& words)
    {
        std::string name;
        words >> name;
        SGeometryNode* pNode = FindNode(name);
        if (pNode == nullptr)
            return Fail(m_path, m_iLine, "no geometry node '" + name + "'");
        auto& geometry = std::get<SV3dGeometry>(m_file.vChunks[pNode->uChunk]);
        // A node that has been through here is marked 1 below. Its mesh then no longer holds
        // positions, so a second pass is refused.
        if (geometry.uKind != 0)
            return Fail(m_path, m_iLine, "node '" + name + "' is animated twice");
        SV3dAnimation animation;
        std::string file;
        while (words >> file)
        {
            SObjFile obj;
            if (!ReadObj(m_folder + file, obj))
                return false;
            ScalePositions(obj, m_fScale);
            // A file with a single object is accepted whatever that object is called; with
            // several, the name must match the node's.
            const SObjMesh* pMesh = obj.vMeshes.size() == 1 ? &obj.vMeshes[0] : nullptr;
            for (const SObjMesh& mesh : obj.vMeshes)
                if (mesh.name == name)
                    pMesh = &mesh;
            // Compares the number of vertices, not the faces. Frames pair up vertex by vertex
            // because BuildObjMesh numbers vertices by first use, so the files must list the same
            // faces with the same corners in the same order.
            if (pMesh == nullptr || pMesh->vVertices.size() != pNode->mesh.vVertices.size())
                return Fail(m_path, m_iLine,
                            file + " holds no object '" + name + "' with its " +
                                std::to_string(pNode->mesh.vVertices.size()) + " vertices");
            SV3dAnimationFrame frame;
            Bounds(PositionsOf(*pMesh), frame.aBox, frame.aSphere);
            // Widens the model's box by each frame, so it covers the whole motion; the node's own
            // box stays that of its first mesh.
            Grow(frame.aBox);
            frame.block = PositionBlock(*pMesh);
            animation.vFrames.push_back(std::move(frame));
        }
        if (animation.vFrames.empty())
            return Fail(m_path, m_iLine, "animate needs NODE and its frame files");
        animation.uFrameCount = static_cast<uint32_t>(animation.vFrames.size());

        // These changes go through a reference into the chunk vector and must be done before the
        // insertion below, which can move the elements.
        geometry.uKind = 1;
        // Animations are numbered in the order their chunks are added at the end of this method.
        geometry.header.uFrameList = m_uAnimations++;
        SV3dVertexBlock& vertices = geometry.mesh.vertices;
        vertices.uFvf = kTweenFvf;
        vertices.uStride = 8;
        // Leaves eight bytes a vertex, the texture pair, in unchanged order, so the node's indices
        // and subsets still fit.
        vertices.vBytes.clear();
        for (const SObjVertex& v : pNode->mesh.vVertices)
            PutBytes(vertices.vBytes, v.uv, 2);
        // The static frame follows its node; the chunks after it move up by one.
        SV3dStaticFrame staticFrame{PositionBlock(pNode->mesh)};
        m_file.vChunks.insert(m_file.vChunks.begin() + static_cast<std::ptrdiff_t>(pNode->uChunk) + 1,
                              std::move(staticFrame));
        // Keeps the remembered positions true after the insertion: if the node is chunk 1, one
        // remembered at 2 is now at 3. The node itself stays put, as the new chunk comes after it.
        for (SGeometryNode& other : m_vGeometry)
            if (other.uChunk > pNode->uChunk)
                ++other.uChunk;
        // Goes to the end of the list, so no remembered position has to move.
        m_file.vChunks.emplace_back(std::move(animation));
        m_file.header.uHasVertexAnimation = 1;
        return true;
    }

    std::string m_path;
    std::string m_folder;
    SV3dFile& m_file;
    // The line last read. Errors found in Finish therefore name the recipe's last line, and it
    // stays 0 when a single OBJ is read without a recipe.
    int m_iLine = 0;
    uint32_t m_uSets = 0;
    uint32_t m_uAnimations = 0;
    std::vector<SGeometryNode> m_vGeometry;
    // Minimum x, y, z and then maximum x, y, z; it has no meaning until m_bBoxSet is true.
    float m_aBox[6] = {};
    bool m_bBoxSet = false;
    float m_fScale = 1.0f;
};
} // namespace

// Clears the file first, so nothing of an earlier model remains. After a failure it may be partly
// filled and should not be written.
bool ReadModelRecipe(const std::string& path, SV3dFile& file)
{
    file = SV3dFile{};
    CRecipe recipe(path, file);
    return recipe.Read();
}

bool ReadObjModel(const std::string& path, SV3dFile& file)
{
    file = SV3dFile{};
    const size_t uSlash = path.find_last_of("\\/");
    CRecipe recipe(path, file);
    // Passes the bare name because AddObj puts the folder in front again: "maps/tank.obj" is split
    // into "maps/" and "tank.obj". Finish runs once the object has been read without error.
    return recipe.AddObj(uSlash == std::string::npos ? path : path.substr(uSlash + 1)) && recipe.Finish();
}
