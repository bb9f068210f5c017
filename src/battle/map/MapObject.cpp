// The map objects' common record and the surfaces.
#include "battle/map/MapObject.h"

#include "core/files/ByteCursor.h"

#include <cstdio>

namespace game
{
CMapObject::CMapObject(svcObjetosMapa* pService) : m_pService(pService) {}

CMapObject::~CMapObject() = default;

void CMapObject::Release() {}

void CMapObject::HandleMessage(const sMsg&) {}

bool CMapObject::CreateGraphicObject(uint32_t)
{
    return false;
}

bool CMapObject::Load(CByteCursor&, uint32_t)
{
    return false;
}

std::string CMapObject::MakeName(uint32_t index)
{
    char text[16];
    std::snprintf(text, sizeof(text), "Obj%04u", index);
    return text;
}

int32_t CMapObject::GraphicTypeFor(uint32_t kind)
{
    static constexpr int32_t kTypes[kMapObjetoKindCount] = {6, 7, 16, 17, 18};
    return kind < kMapObjetoKindCount ? kTypes[kind] : -1;
}

bool CMapObject::LoadCommon(CByteCursor&, bool& bGraphicOk)
{
    bGraphicOk = false;
    return false;
}

bool CMapObject::SkipTail(CByteCursor& in)
{
    return in.Skip(8);
}

bool CMapWaveSurface::Load(CByteCursor&, uint32_t)
{
    return false;
}

bool CMapWaveSurface::ReadVertexColours(CByteCursor&, uint32_t)
{
    return false;
}

void CMapWaveSurface::ApplyWaves() {}

bool CMapPlainSurface::Load(CByteCursor&, uint32_t)
{
    return false;
}
} // namespace game
