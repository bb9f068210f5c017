// The map-object service: the model table and the object list.
#include "battle/map/ObjetosMapa.h"

#include "battle/map/Construccion.h"
#include "graphics/camera/PickShapeManager.h"

namespace game
{
SSubModelo::SSubModelo() = default;
SSubModelo::~SSubModelo() = default;
SSubModelo::SSubModelo(SSubModelo&&) noexcept = default;
SSubModelo& SSubModelo::operator=(SSubModelo&&) noexcept = default;

namespace
{
svcObjetosMapa* g_pCurrent = nullptr;
}

svcObjetosMapa::svcObjetosMapa(CModelCache* pModels, CPickShapeManager* pShapes, IGarrisonServices* pServices)
    : m_pModels(pModels), m_pShapes(pShapes), m_pServices(pServices)
{
}

svcObjetosMapa::~svcObjetosMapa()
{
    Unload();
}

bool svcObjetosMapa::LoadModels(CByteCursor&, const std::string&, uint32_t)
{
    return false;
}

bool svcObjetosMapa::LoadObjects(CByteCursor&, uint32_t)
{
    return false;
}

bool svcObjetosMapa::LoadChunk(CByteCursor& in, const std::string& modelsFolder, uint32_t version)
{
    return LoadModels(in, modelsFolder, version) && LoadObjects(in, version);
}

void svcObjetosMapa::Unload()
{
    DropObjectsFrom(0);
    m_Modelos.clear();
    m_bLoaded = false;
    if (g_pCurrent == this)
        g_pCurrent = nullptr;
}

CMapObject* svcObjetosMapa::GetObject(uint32_t index) const
{
    return index < m_Objetos.size() ? m_Objetos[index].get() : nullptr;
}

CConstruccion* svcObjetosMapa::GetConstruccion(uint32_t index) const
{
    CMapObject* pObject = GetObject(index);
    if (pObject == nullptr || pObject->m_bInactivo || pObject->m_Kind != kMapObjetoConstruccion)
        return nullptr;
    return static_cast<CConstruccion*>(pObject);
}

const SModeloMapa* svcObjetosMapa::GetModel(uint32_t index) const
{
    return index < m_Modelos.size() ? &m_Modelos[index] : nullptr;
}

svcObjetosMapa* svcObjetosMapa::GetCurrent()
{
    return g_pCurrent;
}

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

void svcObjetosMapa::DropObjectsFrom(size_t first)
{
    while (m_Objetos.size() > first)
    {
        m_Objetos.back()->Release();
        m_Objetos.pop_back();
    }
}
} // namespace game
