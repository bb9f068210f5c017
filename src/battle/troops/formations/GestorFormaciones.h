// The formation generator: chooses a battalion's ranks and files from fixed tables, lays its slots out around
// an anchor with their headings and random offsets, and fits every slot onto the navigation map.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"
#include "core/procs/Proc.h"

#include <cstdint>

class CFormacion;
struct sFormUbic;
class svcDatosBatalla;

namespace game
{
class CNavMap;
class IGroundSource;
class svcDatosTropa;
} // namespace game

/// One row of a layout table: up to this many soldiers stand in this many files and ranks.
struct SFormationLayoutRow
{
    uint32_t m_uSoldados;
    uint32_t m_uColumnas;
    uint32_t m_uFilas;
};

/// What a caller asks the generator to lay out.
struct FormationLayoutParams
{
    uint32_t m_Tipo = 0;
    TVector2 m_Pos{};                  ///< the anchor
    game::TSector* m_PosSec = nullptr; ///< the anchor's sector
    uint32_t m_NumUnidades = 0;
    const CFormacion* m_pFormacionPrevia = nullptr; ///< offsets, facing side and spacing come from it
    CFormacion* m_pFormacion = nullptr;             ///< the formation to fill
    bool m_Expandida = false;
    float m_SeparacionX = 0.0f; ///< both 0: the previous formation's spacings
    float m_SeparacionZ = 0.0f;
    float m_Ang = 0.0f;      ///< the facing when m_AngFijo is set
    bool m_AngFijo = true;   ///< otherwise the facing is the direction of travel
    bool m_Centrada = false; ///< centre the ranks in depth on the anchor
    bool m_Offsets = true;   ///< give each slot a random offset
    game::svcDatosTropa* m_pDatosTropa = nullptr;
    int32_t m_Extra = 0; ///< kept for callers; the generator does not read it
};

class CGestorFormaciones final : public CProc
{
public:
    /// Finds the battle data, the navigation map and the ground through the services above the parent.
    explicit CGestorFormaciones(CProc* parent);

    uint32_t GetID() const override { return 1; }

    /// Lays the request's formation out with its kind's table; a kind without a table does nothing.
    void BuildFormation(FormationLayoutParams& request);
    void BuildFromTable(FormationLayoutParams& request, const SFormationLayoutRow* table);

    /// The kind's table (ending with a row of zeros), or null.
    static const SFormationLayoutRow* GetLayoutTable(uint32_t kind);
    /// Files and ranks of the first row holding at least that many soldiers; 0 and 0 when none does.
    static void LookupLayout(const SFormationLayoutRow* table, uint32_t soldiers, uint32_t& columns,
                             uint32_t& rows);
    /// Whether both counts select the same row of the kind's table (always for a kind without a table).
    static bool SameLayout(uint32_t kind, uint32_t countA, uint32_t countB);

    /// Fits one slot onto the map from the request's anchor.
    void PlaceSlotOnMap(const FormationLayoutParams& request, sFormUbic& slot) const;

private:
    struct SLayout; // the quantities a layout shares between its steps

    void LayoutRanks(FormationLayoutParams& request, SLayout& layout);
    void LayoutSquare(FormationLayoutParams& request, SLayout& layout);
    static void FaceSquareOutward(CFormacion& formation, uint32_t soldiers);
    void SetSlotOffset(const FormationLayoutParams& request, const SLayout& layout, uint32_t index,
                       sFormUbic& slot) const;
    void PushOutOfObstacle(const FormationLayoutParams& request, const TVector2& direction,
                           game::TPosMundo& point) const;
    float AnchorHeight(const TVector2& anchor) const;

    svcDatosBatalla* m_pDatosBatalla = nullptr;
    game::CNavMap* m_pNavMap = nullptr;
    game::IGroundSource* m_pGround = nullptr;
};

/// Registers the generator's factory key.
void RegisterFormationCreators();
