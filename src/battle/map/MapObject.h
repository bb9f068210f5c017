// The fixed objects of a battlefield: the base every kind derives from, and the wave and plain surfaces.
#pragma once

#include "core/messaging/MsgQueueReceiver.h"
#include "core/strings/StrHandle.h"

#include <array>
#include <cstdint>
#include <string>

class CByteCursor;

namespace game
{
class CGrxObject;
class svcObjetosMapa;

enum EMapObjectKind : uint32_t
{
    kMapObjetoEscenario = 0,
    kMapObjetoConstruccion = 1,
    kMapObjetoPlanta = 2,
    kMapObjetoOlas = 3,
    kMapObjetoSuperficie = 4,
    kMapObjetoKindCount = 5,
};

/// Whether `count` records of at least `minBytes` bytes each fit in what the cursor has left.
bool CountFits(const CByteCursor& in, uint64_t count, uint64_t minBytes);

class CMapObject : public CMsgQueueReceiver
{
public:
    explicit CMapObject(svcObjetosMapa* pService);
    ~CMapObject() override;
    CMapObject(const CMapObject&) = delete;
    CMapObject& operator=(const CMapObject&) = delete;

    /// Unregisters, gives the graphic object back to the scene manager and clears the created flag.
    virtual void Release();
    /// Named messages addressed to the object; nothing in the base.
    virtual void HandleMessage(const sMsg& msg);
    /// Once per object: the name, the graphic object of the kind's type and the model; false when the
    /// record has no model or the name cannot be registered.
    virtual bool CreateGraphicObject(uint32_t modelIndex);
    /// The object's record; false (reading stopped) for a record cut short or inconsistent. A graphic
    /// object, model or name that cannot be made leaves the object inactive (`m_bInactivo`).
    virtual bool Load(CByteCursor& in, uint32_t version);

    /// "Obj" and the index, at least four digits.
    static std::string MakeName(uint32_t index);
    /// The scene manager's type for a kind.
    static int32_t GraphicTypeFor(uint32_t kind);

    uint32_t m_Kind = kMapObjetoEscenario;
    StrHandle m_Name;
    uint32_t m_Index = 0;
    uint32_t m_ModelIndex = 0;
    CGrxObject* m_pGrx = nullptr;
    uint32_t m_Flags = 0;
    /// The world matrix read from the record; its translation is row 3.
    std::array<float, 16> m_Transform{};
    svcObjetosMapa* m_pService = nullptr;
    bool m_bCreated = false;
    /// Set by a load that failed part-way: the entry keeps its index but takes no part in the battle.
    bool m_bInactivo = false;

protected:
    /// Model index, graphic object, transform and flags; `bGraphicOk` says whether the graphic object was
    /// made.
    bool LoadCommon(CByteCursor& in, bool& bGraphicOk);
    /// The two values every record ends with.
    static bool SkipTail(CByteCursor& in);
};

/// The wave block of kind-3 surfaces, in file order.
struct SBloqueOlas
{
    float valueA = -1800.0f;
    float valueB = 0.75f;
    std::array<float, 2> pairC{0.0002f, 0.0002f};
    std::array<float, 2> pairD{0.0f, 0.5f};
    struct SOla
    {
        std::array<float, 2> direction;
        std::array<float, 3> values;
    };
    std::array<SOla, 2> waves{SOla{{0.707f, 0.707f}, {40.0f, 0.25f, 0.5f}},
                              SOla{{-0.707f, 0.707f}, {34.0f, 0.3f, 0.8f}}};
};

class CMapWaveSurface : public CMapObject
{
public:
    using CMapObject::CMapObject;
    bool Load(CByteCursor& in, uint32_t version) override;

    SBloqueOlas m_Olas;
    /// How many wave-surface nodes the last apply found.
    uint32_t m_NodosOlasAplicados = 0;

protected:
    /// The vertex-colour flag and block.
    bool ReadVertexColours(CByteCursor& in, uint32_t version);
    /// Hands the wave block to every wave-surface node of the object.
    void ApplyWaves();
};

class CMapPlainSurface final : public CMapWaveSurface
{
public:
    using CMapWaveSurface::CMapWaveSurface;
    bool Load(CByteCursor& in, uint32_t version) override;
};
} // namespace game
