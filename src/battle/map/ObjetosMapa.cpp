// The map-object service: the model table and the object list.
#include "battle/map/ObjetosMapa.h"

#include "battle/map/Construccion.h"
#include "battle/map/MapObject.h"
#include "core/files/ByteCursor.h"
#include "core/files/PackName.h"
#include "graphics/camera/PickShapeManager.h"
#include "graphics/scene/ModelCache.h"
#include "platform/Log.h"

namespace game
{
// Loads a battlefield's model table and object list from one chunk and owns both until Unload. The
// models come first, since an object record names its model by index and looks it up while it
// loads. Counts are checked against the bytes left before memory is sized from them. A broken
// model table adds no models, and a broken object list takes back the objects it had added. An
// object's index is its position in the list, so one without graphics stays there, marked
// inactive.
SSubModelo::SSubModelo() = default;
SSubModelo::~SSubModelo() = default;
// The moves carry the pick shapes along with their sub-model, since each shape has a single owner.
SSubModelo::SSubModelo(SSubModelo&&) noexcept = default;
SSubModelo& SSubModelo::operator=(SSubModelo&&) noexcept = default;

namespace
{
// The service that last began loading models; it is not owned here, and Unload clears it.
svcObjetosMapa* g_pObjetosMapa = nullptr;

// Returns false in every case, so a caller can log and fail in one statement.
bool Fail(const std::string& what)
{
    platform::LogLine("map objects: chunk 0x1000: " + what);
    return false;
}

// The name is checked as read, before the folder is put in front. On failure the output handle is
// left as it was.
bool ReadModelName(CByteCursor& in, const std::string& folder, StrHandle& out)
{
    std::string name;
    if (!in.String(name) || !IsInsideDataTree(name))
        return false;
    out = StrHandle(folder + name);
    return true;
}

// Adds a shape to the sub-model. From version 150 a leading byte can ask for a copy of the
// previous shape, so a phase that keeps its outline need not repeat the data. Order matters:
// SetDestructionPhase picks shapes by position, the intact one first.
bool ReadPickShape(CByteCursor& in, uint32_t version, SSubModelo& sub)
{
    uint8_t copy = 0;
    if (version >= 150 && !in.U8(copy))
        return false;
    if (copy != 0)
    {
        // A copy with nothing to copy yet is passed over.
        if (!sub.m_Formas.empty())
            sub.m_Formas.push_back(CPickShapeManager::Copy(*sub.m_Formas.back()));
        return true;
    }
    std::string name;
    auto shape = std::make_unique<SPickShape>();
    uint32_t vertexCount = 0, indexCount = 0;
    // A vertex takes 12 bytes and an index 2, so 8 vertices and 36 indices need 96 + 72 = 168
    // bytes. With that checked here, the reads below need no test of their own.
    if (!in.String(name) || !in.Floats(shape->sphere.data(), 4) || !in.Floats(shape->box.data(), 6) ||
        !in.U32(vertexCount) || !in.U32(indexCount) ||
        uint64_t{vertexCount} * 12 + uint64_t{indexCount} * 2 > in.Left())
        return false;
    shape->vertices.resize(vertexCount);
    for (TVector3& vertex : shape->vertices)
    {
        in.Float(vertex.x);
        in.Float(vertex.y);
        in.Float(vertex.z);
    }
    shape->indices.resize(indexCount);
    for (uint16_t& index : shape->indices)
    {
        uint8_t bytes[2];
        in.Bytes(bytes, 2);
        // Indices are stored low byte first: 0x34, 0x12 gives 0x1234.
        index = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
        // An index must name a vertex of this shape, so a shape without vertices cannot have
        // indices either.
        if (index >= vertexCount)
            return false;
    }
    sub.m_Formas.push_back(std::move(shape));
    return true;
}

bool ReadSubModel(CByteCursor& in, const std::string& folder, uint32_t version, SSubModelo& sub)
{
    uint32_t phases = 0;
    if (!in.U32(phases) || !CountFits(in, phases, 3))
        return false;
    sub.m_Fases.resize(phases);
    for (StrHandle& phase : sub.m_Fases)
        if (!ReadModelName(in, folder, phase))
            return false;
    uint8_t hasShapes = 0;
    if (!in.U8(hasShapes))
        return false;
    if (hasShapes == 0)
        return true;
    // Before version 150 a set flag means exactly one shape and no count is stored. Later files
    // give a count, and one byte per shape is the least possible because a copy is just its flag.
    uint32_t shapes = 1;
    if (version >= 150 && (!in.U32(shapes) || !CountFits(in, shapes, 1)))
        return false;
    for (uint32_t i = 0; i < shapes; ++i)
        if (!ReadPickShape(in, version, sub))
            return false;
    return true;
}
} // namespace

svcObjetosMapa::svcObjetosMapa(CModelCache* pModels, CPickShapeManager* pShapes, IGarrisonServices* pServices)
    : m_pModels(pModels), m_pShapes(pShapes), m_pServices(pServices)
{
}

svcObjetosMapa::~svcObjetosMapa()
{
    Unload();
}

// Records go into a local table first, so a failure part-way leaves m_Modelos unchanged and no
// model loaded. The service becomes the current one right away, even if the load then fails.
bool svcObjetosMapa::LoadModels(CByteCursor& in, const std::string& modelsFolder, uint32_t version)
{
    g_pObjetosMapa = this;
    uint32_t count = 0;
    // The least a record takes is a 4-byte kind, 3 bytes of name and the 8 bytes skipped at its
    // end.
    if (!in.U32(count) || !CountFits(in, count, 4 + 3 + 8))
        return Fail("the model count is more than the chunk holds");
    std::vector<SModeloMapa> table(count);
    for (uint32_t m = 0; m < count; ++m)
    {
        SModeloMapa& model = table[m];
        const std::string record = "model record " + std::to_string(m);
        if (!in.U32(model.m_Kind) || !ReadModelName(in, modelsFolder, model.m_Path))
            return Fail(record + ": a broken name, or one that leaves the data tree");
        if (model.m_Kind == SModeloMapa::kKindEdificio)
        {
            uint32_t subs = 0;
            // Five bytes is the smallest sub-model: a 4-byte phase count of 0 and the shape flag.
            if (!in.U32(subs) || !CountFits(in, subs, 5))
                return Fail(record + ": the sub-model count is more than the chunk holds");
            model.m_SubModelos.resize(subs);
            for (SSubModelo& sub : model.m_SubModelos)
                if (!ReadSubModel(in, modelsFolder, version, sub))
                    return Fail(record + ": a broken phase name or pick shape");
        }
        if (!in.Skip(8))
            return Fail(record + " is cut short");
    }
    // Only a whole table loads its models.
    for (SModeloMapa& model : table)
        if (m_pModels != nullptr)
            model.m_pModel = m_pModels->LoadModel(model.m_Path.Text(), 1);
    for (SModeloMapa& model : table)
        m_Modelos.push_back(std::move(model));
    table.clear();
    m_bLoaded = true;
    return true;
}

// Objects from earlier calls are kept: a failure removes only those added since first.
bool svcObjetosMapa::LoadObjects(CByteCursor& in, uint32_t version)
{
    uint32_t count = 0;
    // An entry can be as short as its kind word, because an unknown kind is passed over without
    // reading more.
    if (!in.U32(count) || !CountFits(in, count, 4))
        return Fail("the object count is more than the chunk holds");
    const size_t first = m_Objetos.size();
    m_Objetos.reserve(first + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t kind = 0;
        if (!in.U32(kind))
        {
            DropObjectsFrom(first);
            return Fail("the object list is cut short");
        }
        if (kind >= kMapObjetoKindCount)
            continue;
        std::unique_ptr<CMapObject> object = MakeObject(kind);
        // Kind and index have to be in place before Load, which builds the name and the graphic
        // object from them.
        object->m_Kind = kind;
        object->m_Index = static_cast<uint32_t>(m_Objetos.size());
        if (!object->Load(in, version))
        {
            Fail("object record " + std::to_string(i) + " of kind " + std::to_string(kind) +
                 " is broken or cut short");
            // The failing object is not in the list yet, so DropObjectsFrom would miss it and it
            // is released separately.
            object->Release();
            DropObjectsFrom(first);
            return false;
        }
        if (object->m_bInactivo)
        {
            // It keeps its index, so that later objects and the buildings objectives name keep theirs.
            platform::LogLine("map objects: " + object->MakeName(object->m_Index) + " has no graphic object");
            object->Release();
        }
        m_Objetos.push_back(std::move(object));
    }
    return true;
}

// If the objects fail, the models already loaded stay until Unload.
bool svcObjetosMapa::LoadChunk(CByteCursor& in, const std::string& modelsFolder, uint32_t version)
{
    return LoadModels(in, modelsFolder, version) && LoadObjects(in, version);
}

// Objects go before the models they were built from. The current pointer is cleared only if it is
// still this service, so unloading an older one does not displace a newer one.
void svcObjetosMapa::Unload()
{
    DropObjectsFrom(0);
    for (SModeloMapa& model : m_Modelos)
        if (model.m_pModel != nullptr && m_pModels != nullptr)
            m_pModels->Release(model.m_pModel);
    m_Modelos.clear();
    m_bLoaded = false;
    if (g_pObjetosMapa == this)
        g_pObjetosMapa = nullptr;
}

// Inactive objects are returned too, so callers that need a working one must check m_bInactivo.
CMapObject* svcObjetosMapa::GetObject(uint32_t index) const
{
    return index < m_Objetos.size() ? m_Objetos[index].get() : nullptr;
}

CConstruccion* svcObjetosMapa::GetConstruccion(uint32_t index) const
{
    CMapObject* pObject = GetObject(index);
    if (pObject == nullptr || pObject->m_bInactivo || pObject->m_Kind != kMapObjetoConstruccion)
        return nullptr;
    // The cast holds because MakeObject creates a CConstruccion for this kind and LoadObjects
    // stores the same kind in the object.
    return static_cast<CConstruccion*>(pObject);
}

// The pointer leads into the table itself, so it must not be kept across another LoadModels or an
// Unload.
const SModeloMapa* svcObjetosMapa::GetModel(uint32_t index) const
{
    return index < m_Modelos.size() ? &m_Modelos[index] : nullptr;
}

svcObjetosMapa* svcObjetosMapa::GetCurrent()
{
    return g_pObjetosMapa;
}

// Scenery and plants share the base class and differ only in m_Kind, which selects their graphic
// type.
std::unique_ptr<CMapObject> svcObjetosMapa::MakeObject(uint32_t kind)
{
    switch (kind)
    {
    case kMapObjetoConstruccion:
        return std::make_unique<CConstruccion>(this, m_pServices);
    case kMapObjetoOlas:
        return std::make_unique<CMapWaveSurface>(this);
    case kMapObjetoSuperficie:
        return std::make_unique<CMapPlainSurface>(this);
    default:
        return std::make_unique<CMapObject>(this);
    }
}

// Works from the back, so the remaining objects keep their indices. Release is called while the
// object is still whole, so a derived override takes effect.
void svcObjetosMapa::DropObjectsFrom(size_t first)
{
    while (m_Objetos.size() > first)
    {
        m_Objetos.back()->Release();
        m_Objetos.pop_back();
    }
}
} // namespace game
