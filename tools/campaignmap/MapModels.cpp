// Building the campaign map's models from its source: a quad per cell, a marker per reference cell, and the
// fog's plane over the whole map.
#include "MapModels.h"
#include "MeshBytes.h"

#include "core/math/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace
{
/// SAT reference cells clear the fog completely.
constexpr float kFogSat = 1.0f;
/// The fog plane lies this far above the shapes.
constexpr float kFogLift = 0.05f;

// A cell by its place in the source: row 0 is the northmost row, column 0 the westmost. World z
// grows northwards, so code that turns a row into z has to flip it.
struct SCell
{
    uint32_t uRow;
    uint32_t uColumn;
};

std::string Where(const std::string& path, int32_t iLine)
{
    return path + ":" + std::to_string(iLine) + ": ";
}

// Placed as the first chunk of a shapes file, so the meshes behind it can refer to material set 0.
SV3dMaterial ProvinceMaterial()
{
    SV3dMaterial material;
    material.name = "provincia";
    material.bTwoSided = true;
    SV3dLayer layer;
    layer.uKind = 2;
    layer.uPreset = 10;
    SV3dTexture texture;
    texture.nameA = texture.nameB = kMapProvinceTexture;
    layer.vTextures = {texture};
    material.vLayers = {layer};
    return material;
}

// One layer with two textures: the fog texture is put in slot 1, while the base keeps the default
// slot.
SV3dMaterial FogMaterial()
{
    SV3dMaterial material;
    material.name = "niebla";
    material.bTwoSided = true;
    material.bBlended = true;
    SV3dLayer layer;
    layer.uKind = 2;
    layer.uPreset = 15;
    SV3dTexture base;
    base.nameA = base.nameB = kMapFogBaseTexture;
    SV3dTexture fog;
    fog.uSlot = 1;
    fog.nameA = fog.nameB = kMapFogTexture;
    layer.vTextures = {base, fog};
    material.vLayers = {layer};
    return material;
}

/// A flat mesh of the cells at height 0, with or without the province material.
SV3dGeometry ShapeMesh(const std::string& name, const std::vector<SCell>& cells, float cell, uint32_t uRows,
                       uint32_t uColumns, bool bMaterial)
{
    SV3dGeometry node;
    node.header.name = name;
    MatrixIdentity(node.local);
    // Cells share no vertices, even where they touch: 3 cells make 12 vertices and 6 triangles.
    const auto uVertices = static_cast<uint32_t>(cells.size() * 4);
    node.mesh.vertices.uFvf = 0x102; // position and one texture coordinate pair
    node.mesh.vertices.uStride = 20;
    node.mesh.vertices.uCount = uVertices;
    // Two-byte indices serve up to 16383 cells (65532 vertices); 16384 cells make 65536 vertices
    // and switch to four bytes.
    node.mesh.indices.uIndexSize = uVertices > 0xFFFFu ? 4 : 2;
    float x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;
    // The size of the whole map, not of this shape: texture coordinates are fractions of it, so
    // one texture spreads across all provinces and neighbouring cells meet without a seam.
    const float width = cell * static_cast<float>(uColumns);
    const float depth = cell * static_cast<float>(uRows);
    for (size_t k = 0; k < cells.size(); ++k)
    {
        const float xa = cell * static_cast<float>(cells[k].uColumn);
        // Flips the row, since the first row is the northmost and z grows northwards: with 3 rows
        // and cells of 10, row 0 covers z 20 to 30 and row 2 covers 0 to 10.
        const float za = cell * static_cast<float>(uRows - 1 - cells[k].uRow);
        const float xb = xa + cell;
        const float zb = za + cell;
        // Corners run south-west, south-east, north-west, north-east, the same order as the fog
        // plane's. The texture's v is 0 at the map's north edge and 1 at its south edge: at depth
        // 30, z = 20 gives v = 1/3.
        for (const auto& [x, z] :
             {std::pair{xa, za}, std::pair{xb, za}, std::pair{xa, zb}, std::pair{xb, zb}})
            PutFloats(node.mesh.vertices.vBytes, {x, 0.0f, z, x / width, (depth - z) / depth});
        PutQuadIndices(node.mesh.indices, static_cast<uint32_t>(k * 4));
        // The first cell sets the bounds outright; growing them from the initial zeros would
        // stretch every box to the map's origin.
        x0 = k == 0 ? xa : std::min(x0, xa);
        z0 = k == 0 ? za : std::min(z0, za);
        x1 = k == 0 ? xb : std::max(x1, xb);
        z1 = k == 0 ? zb : std::max(z1, zb);
    }
    SetFlatBounds(node.aBox, node.aSphere, x0, z0, x1, z1, 0.0f);
    // The mesh and its subset must agree on the material: both name index 0 of the file's material
    // set, or both say there is none.
    node.mesh.uMaterialSet = bMaterial ? 0u : kV3dNoIndex;
    node.mesh.vSubsets = {
        {0, uVertices, 0, static_cast<uint32_t>(cells.size() * 2), bMaterial ? 0u : kV3dNoIndex}};
    return node;
}

// The position is in map coordinates. It also holds relative to the parent because ShapeMesh
// leaves the parent's matrix at identity. The box is a cube of one world unit, whatever the cell
// size.
SV3dDummy Marker(const std::string& name, const std::string& parent, float x, float z)
{
    SV3dDummy dummy;
    dummy.header.name = name;
    dummy.header.parent = parent;
    MatrixTranslation(dummy.local, x, 0.0f, z);
    const float box[6] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    std::memcpy(dummy.aBox, box, sizeof(box));
    return dummy;
}

// Chunks go in as material set, plane, then static frame, and the frame holds the positions of the
// plane's four vertices. The plane runs from the origin to (width, depth), the same area the
// shapes' texture coordinates cover.
SV3dFile FogModel(float width, float depth)
{
    SV3dFile file;
    const float aMin[3] = {0.0f, kFogLift, 0.0f};
    const float aMax[3] = {width, kFogLift, depth};
    std::memcpy(file.header.aBoxMin, aMin, sizeof(aMin));
    std::memcpy(file.header.aBoxMax, aMax, sizeof(aMax));
    file.vChunks.emplace_back(SV3dMaterialSets{{{FogMaterial()}}});
    SV3dGeometry plane;
    plane.uKind = 1; // the fog's plane is the vertex-animated kind of mesh
    plane.header.name = "niebla";
    MatrixIdentity(plane.local);
    SetFlatBounds(plane.aBox, plane.aSphere, 0.0f, 0.0f, width, depth, kFogLift);
    plane.mesh.uMaterialSet = 0;
    plane.mesh.vertices.uFvf = 0x200; // two texture coordinate pairs, the positions in the static frame
    plane.mesh.vertices.uStride = 16;
    plane.mesh.vertices.uCount = 4;
    SV3dStaticFrame frame;
    frame.block.uFvf = 0x2;
    frame.block.uStride = 12;
    frame.block.uCount = 4;
    for (const auto& [u, v] :
         {std::pair{0.0f, 1.0f}, std::pair{1.0f, 1.0f}, std::pair{0.0f, 0.0f}, std::pair{1.0f, 0.0f}})
    {
        // Both coordinate pairs get the same values. For a map of 100 by 60, (0, 1) lands at x 0,
        // z 0 and (1, 0) at x 100, z 60.
        PutFloats(plane.mesh.vertices.vBytes, {u, v, u, v});
        // Texture row 0 (v = 0) lies at the maximum z.
        PutFloats(frame.block.vBytes, {u * width, kFogLift, (1.0f - v) * depth});
    }
    plane.mesh.indices.uIndexSize = 2;
    PutQuadIndices(plane.mesh.indices, 0);
    plane.mesh.vSubsets = {{0, 4, 0, 2, 0}};
    file.vChunks.emplace_back(plane);
    file.vChunks.emplace_back(frame);
    return file;
}

// Nine significant digits are enough to read the same float back. Whole numbers gain ".0", so 20
// becomes "20.0", while 0.5 and 1e-05 stay as they are.
std::string FormatFloat(float f)
{
    std::ostringstream out;
    out.precision(9);
    out << f;
    std::string text = out.str();
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}
} // namespace

// Judges the text alone, without looking at the disk. Rooted paths and those with a colon, such as
// a drive letter, are refused at once, then each part between slashes of either kind is checked.
bool IsPathInsideData(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
        return false;
    std::string part;
    // Runs one step past the end so that the last part, which no separator follows, is checked
    // too.
    for (size_t i = 0; i <= path.size(); ++i)
    {
        if (i == path.size() || path[i] == '/' || path[i] == '\\')
        {
            // Any ".." part is refused, even in "a/../b", which would end up inside. An empty last
            // part means a trailing slash, so "maps/" is refused as it names no file; a doubled
            // slash in the middle passes.
            if (part == ".." || (part.empty() && i == path.size()))
                return false;
            part.clear();
        }
        else
            part += path[i];
    }
    return true;
}

// Gathers the problems of all provinces before giving up, so one run reports them together.
// References are filled in along the way, so the output is only meant for use when this returns
// true.
bool BuildMapModels(const SMapSource& source, const std::vector<SMapProvince>& provinces,
                    const std::string& defsPath, SMapOutput& output, std::vector<std::string>& errors)
{
    output = SMapOutput{};
    // The caller's list may already hold messages; only those added from here on make the build
    // fail.
    const size_t uErrors = errors.size();
    const auto uRows = static_cast<uint32_t>(source.vRows.size());
    uint32_t uColumns = 0;
    // Rows may differ in length and the longest sets the map's width: rows of 5 and 8 cells make 8
    // columns, and the shorter row has no cells in the last 3.
    for (size_t r = 0; r < source.vRows.size(); ++r)
        uColumns = std::max(uColumns, static_cast<uint32_t>(MapColumns(source, r)));
    // Written as a negated comparison so that a NaN cell size is refused as well.
    if (uRows == 0 || uColumns == 0 || !(source.fCell > 0.0f))
    {
        errors.push_back(Where(source.path, source.iLegendLine) + "the map has no cells");
        return false;
    }

    for (const SMapLegendEntry& entry : source.vLegend)
        if (std::none_of(provinces.begin(), provinces.end(),
                         [&](const SMapProvince& p) { return p.key == entry.key; }))
            errors.push_back(Where(source.path, entry.iLine) + "\"" + entry.key + "\" is no province of " +
                             defsPath);

    std::map<std::string, SV3dFile> shapes;
    std::map<std::string, SV3dFile> volumes;
    for (const SMapProvince& province : provinces)
    {
        const auto it = std::find_if(source.vLegend.begin(), source.vLegend.end(),
                                     [&](const SMapLegendEntry& e) { return e.key == province.key; });
        if (province.grxObject.empty())
        {
            errors.push_back(Where(defsPath, 0) + "province \"" + province.key + "\" has no GRX object");
            continue;
        }
        if (it == source.vLegend.end())
        {
            errors.push_back(Where(source.path, source.iLegendLine) + "GRX object \"" + province.grxObject +
                             "\" of province \"" + province.key + "\" has no shape in the legend");
            continue;
        }
        // A bad path does not skip the province yet, so that missing cells are still reported in
        // the same run.
        bool bPaths = true;
        for (const std::string* pFile : {&province.grxFile, &province.volumeFile})
            if (!IsPathInsideData(*pFile))
            {
                errors.push_back(Where(defsPath, 0) + "province \"" + province.key + "\": \"" + *pFile +
                                 "\" is not a file inside the data folder");
                bPaths = false;
            }
        std::vector<SCell> cells;
        std::vector<SCell> references;
        for (uint32_t r = 0; r < uRows; ++r)
            for (uint32_t c = 0; c < MapColumns(source, r); ++c)
            {
                // Comparing addresses works because MapCellAt returns pointers into this same
                // source's legend. The scan goes row by row from the north, which fixes the order
                // of the reference cells.
                bool bReference = false;
                if (MapCellAt(source, r, c, bReference) != &*it)
                    continue;
                cells.push_back({r, c});
                if (bReference)
                    references.push_back({r, c});
            }
        if (cells.empty())
        {
            errors.push_back(Where(source.path, it->iLine) + "province \"" + province.key +
                             "\" has no cells");
            continue;
        }
        if (!bPaths)
            continue;
        // Provinces naming the same file share it: the first one creates it with the material set,
        // later ones only add their meshes and markers.
        SV3dFile& shapeFile = shapes[province.grxFile];
        if (shapeFile.vChunks.empty())
            shapeFile.vChunks.emplace_back(SV3dMaterialSets{{{ProvinceMaterial()}}});
        shapeFile.vChunks.emplace_back(
            ShapeMesh(province.grxObject, cells, source.fCell, uRows, uColumns, true));
        for (size_t k = 0; k < references.size(); ++k)
        {
            // The half cell moves the point to the cell's centre: with cells of 10 and 3 rows,
            // column 2 of row 0 gives x 25, z 25.
            const float x = source.fCell * (static_cast<float>(references[k].uColumn) + 0.5f);
            const float z = source.fCell * (static_cast<float>(uRows - 1 - references[k].uRow) + 0.5f);
            shapeFile.vChunks.emplace_back(
                Marker(province.grxObject + "_ref" + std::to_string(k + 1), province.grxObject, x, z));
            // Entry k belongs to the marker "_ref<k+1>". A province without reference cells gets
            // no entry at all.
            output.references[province.key].push_back({x, z});
        }
        volumes[province.volumeFile].vChunks.emplace_back(
            ShapeMesh(province.grxObject, cells, source.fCell, uRows, uColumns, false));
    }
    // Models are handed over only once every province has passed.
    if (errors.size() != uErrors)
        return false;

    const float width = source.fCell * static_cast<float>(uColumns);
    const float depth = source.fCell * static_cast<float>(uRows);
    for (auto* pFiles : {&shapes, &volumes})
        for (auto& [path, file] : *pFiles)
        {
            // Each file's box spans the whole map, even when its provinces cover only a part.
            const float aMin[3] = {0.0f, 0.0f, 0.0f};
            const float aMax[3] = {width, 0.0f, depth};
            std::memcpy(file.header.aBoxMin, aMin, sizeof(aMin));
            std::memcpy(file.header.aBoxMax, aMax, sizeof(aMax));
            // Paths are unique within each of the two maps, so a failed insertion means a volume
            // file has the name of a shapes file already moved in.
            if (!output.models.emplace(path, std::move(file)).second)
            {
                errors.push_back(Where(defsPath, 0) + "\"" + path +
                                 "\" is named as both a GRX and a volume file");
                return false;
            }
        }
    if (!output.models.emplace(kMapFogModel, FogModel(width, depth)).second)
    {
        errors.push_back(Where(defsPath, 0) + "\"" + std::string(kMapFogModel) + "\" is the fog's model");
        return false;
    }
    // Fog distances are given in cells and written in world units: cells of 10 with the default 2
    // and 5 give ".D1 20.0" and ".D2 50.0".
    output.fogDefinition = "# The campaign map's fog of war, written by campaignmap for cells of " +
                           FormatFloat(source.fCell) + " world units.\n.MODEL \"" + kMapFogModel +
                           "\"\n.D1 " + FormatFloat(source.fFogD1Cells * source.fCell) + "\n.D2 " +
                           FormatFloat(source.fFogD2Cells * source.fCell) + "\n.SAT " + FormatFloat(kFogSat) + "\n";
    return true;
}

#include "platform/Safeguards.h"
