// The formation generator: chooses a battalion's ranks and files from fixed tables, lays its slots out around
// an anchor with their headings and random offsets, and fits every slot onto the navigation map.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/math/Polygon2D.h"
#include "core/math/Vector.h"
#include "core/procs/Proc.h"

#include <cstdint>

class CFormacion;
struct sFormUbic;
class svcDatosBatalla;

namespace game
{
class CNavMap;
class CPath;
class IGroundSource;
class svcDatosTropa;
struct TPosTramo;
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
    float m_Ang = 0.0f;                   ///< the facing when m_AngFijo is set
    bool m_AngFijo = true;                ///< otherwise the facing is the direction of travel
    bool m_Centrada = false;              ///< centre the ranks in depth on the anchor
    bool m_Offsets = true;                ///< give each slot a random offset
    const game::CPath* m_pRuta = nullptr; ///< lay the ranks one behind the other along this route
    game::svcDatosTropa* m_pDatosTropa = nullptr;
    const game::TPosTramo* m_pPosRuta = nullptr; ///< where on the route the front rank stands
    int32_t m_Extra = 0;                         ///< kept for callers; the generator does not read it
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
    /// Files and ranks of the first row holding at least that many soldiers; both left as they were when
    /// none does (or without a table).
    static void LookupLayout(const SFormationLayoutRow* table, uint32_t soldiers, uint32_t& columns,
                             uint32_t& rows);
    /// Whether both counts get the same files and ranks from the kind's table (always for a kind without
    /// one).
    static bool SameLayout(uint32_t kind, uint32_t countA, uint32_t countB);
    /// Sizes the target to the grid and gives it the request's kind and open order, the previous formation's
    /// facing side and the spacings; a request with both spacings 0 takes the previous formation's.
    static void SetupFormation(FormationLayoutParams& request, uint32_t rows, uint32_t columns);
    /// The slots' heading and the heading the grid is turned to (the opposite one when the previous formation
    /// stands rear rank first), in [0, 2 pi) when derived from the direction of travel.
    static void ComputeHeading(const FormationLayoutParams& request, float& heading, float& turnedHeading);
    /// The first file's lateral offset (files centred on the anchor) and the first rank's depth.
    static void ComputeOffsets(const FormationLayoutParams& request, uint32_t rows, uint32_t columns,
                               float& lateral, float& depth);
    /// Moves the point to the nearer usable sector along the direction or against it (against it on a tie);
    /// a short direction is replaced by the heading's right. A side with no usable sector leaves the point.
    void SnapToUsableSector(game::TPosMundo& point, TVector2 direction, uint32_t mask, float heading) const;

    /// Fits one slot onto the map, walking from the rank's point on a route or else from the request's
    /// anchor.
    void PlaceSlotOnMap(const FormationLayoutParams& request, sFormUbic& slot,
                        const game::TPosMundo* rankPoint = nullptr) const;

private:
    struct SLayout; // the quantities a layout shares between its steps

    void LayoutRanks(FormationLayoutParams& request, SLayout& layout);
    void LayoutSquare(FormationLayoutParams& request, SLayout& layout);
    /// positionSum: the fitted positions of the first soldiers' slots added in order, summed while laying.
    static void FaceSquareOutward(CFormacion& formation, uint32_t soldiers, TVector2 positionSum);
    /// Whether a layout's slots get no offset, their previous slot's or a new one.
    static void ChooseOffsets(const FormationLayoutParams& request, SLayout& layout);
    static void SetSlotOffset(const SLayout& layout, uint32_t index, sFormUbic& slot);

    /// What fitting a slot reads from the request, taken once per layout (per rank on a route).
    struct SFit
    {
        game::TPosMundo reference;
        uint32_t mask = 0;
        float heading = 0.0f;
        CPolygonPointTest referenceSector; ///< every slot is tested against the same sector
        bool sectorSet = false;            ///< referenceSector holds reference.sec's outline

        /// The sector's test is built again only for another sector: ranks along a route mostly share one.
        void SetReference(const game::TPosMundo& point);
    };
    static SFit MakeFit(const FormationLayoutParams& request, const game::TPosMundo* rankPoint);
    void FitSlot(const SFit& fit, sFormUbic& slot) const;
    float AnchorHeight(const TVector2& anchor) const;

    svcDatosBatalla* m_pDatosBatalla = nullptr;
    game::CNavMap* m_pNavMap = nullptr;
    game::IGroundSource* m_pGround = nullptr;
};

/// Registers the generator's factory key.
void RegisterFormationCreators();
