// A battalion's drill layout: a grid of slots in ranks and files with their world positions and headings,
// and the order records through which formation and movement orders reach the troop movement engine.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

/// One slot of a formation: where its soldier stands and faces.
struct sFormUbic
{
    TVector2 m_Pos{};                     ///< the ideal position fitted onto the navigation map
    TVector2 m_PosIdeal{};                ///< the grid's position before fitting
    game::TSector* m_PosSec = nullptr;    ///< the sector holding m_Pos; none when not fitted
    float m_Ang = 0.0f;                   ///< heading, radians
    TVector2 m_Offset{};                  ///< random displacement; the soldier stands at m_Pos + m_Offset
    sFormUbic* m_VecinoDelante = nullptr; ///< links cleared by every layout
    sFormUbic* m_VecinoDetras = nullptr;
    sFormUbic* m_VecinoIzquierda = nullptr;
    sFormUbic* m_VecinoDerecha = nullptr;
    TVector2 m_PosInicial{};    ///< kept by the movement engine
    TVector2 m_DirMovimiento{}; ///< kept by the movement engine
    uint32_t m_FlagDeBorde = 0; ///< edges of the formation the slot lies on
};

/// Edge flags of a slot, in the battalion's own frame.
inline constexpr uint32_t kBordeFrente = 1;
inline constexpr uint32_t kBordeRetaguardia = 2;
inline constexpr uint32_t kBordeIzquierda = 4;
inline constexpr uint32_t kBordeDerecha = 8;
inline constexpr uint32_t kBordeInterior = 16;

/// Formation kinds: one bit each.
inline constexpr uint32_t kFormacionLinea1 = 1;
inline constexpr uint32_t kFormacionLinea2 = 2;
inline constexpr uint32_t kFormacionLinea3 = 4;
inline constexpr uint32_t kFormacionColumna = 8;
inline constexpr uint32_t kFormacionCuadro = 16;

class CFormacion
{
public:
    CFormacion() = default;

    /// Empties the slots; with a 0 count it stops there, otherwise it makes rows x columns new slots and
    /// resets both spacings, the open-order flag and the curve flag.
    void Resize(uint32_t rows, uint32_t columns);
    /// Recomputes every slot's edge flags and clears its links; answers the first slot of the row holding the
    /// last soldier (0 for no slots).
    uint32_t SetBorderFlags(uint32_t rows, uint32_t columns, uint32_t soldiers);
    /// The midpoint of the front rank's two end slots; (0, 0) without slots.
    TVector2 GetFrontCentre() const;
    bool IsLineKind() const { return (m_Tipo & 7u) != 0; }
    /// An exact copy of the other formation; assigning a formation to itself changes nothing.
    void Assign(const CFormacion& other);

    std::vector<sFormUbic> m_Ubics; ///< row-major: slot k is in row k / m_Columnas, column k mod m_Columnas
    uint32_t m_Tipo = 0;
    TVector2 m_Pos{};
    float m_Height = 0.0f;
    float m_AngDir = 0.0f;
    uint32_t m_Filas = 0;
    uint32_t m_Columnas = 0;
    float m_SeparacionX = 0.0f;
    float m_SeparacionZ = 0.0f;
    bool m_Expandida = false;
    bool m_FirstFilaFront = true; ///< false: row 0 is the rear rank
    bool m_NecesitaReformar = false;
    bool m_SobreCurva = false;
    int32_t m_firstTramo = 0; ///< route segment under the last rank
    int32_t m_lastTramo = 0;  ///< route segment under row 0
};

namespace game
{
struct sGoParams
{
    uint32_t m_Accion = 6;
};

struct sChangeFormationParams
{
    uint32_t m_Tipo = 0;
    float m_Orientacion = 0.0f;
    bool m_Expandida = false;
    float m_SeparacionX = 0.0f; ///< 0: the current formation's
    float m_SeparacionZ = 0.0f; ///< 0: the current formation's
    uint32_t m_Causa = 0;
    bool m_SoloOrientar = false;
    TVector2 m_Pos{}; ///< (0, 0): the engine chooses
    bool m_CenterPivot = false;
    bool m_MantenerOffsets = false;
    bool m_FormacionPerfecta = true;
    bool m_TramoOrient = false;
};

struct sChangeFormationData
{
    /// Empties the formation's slots and restarts the progress; the formation's other members stay.
    void Reset();

    int32_t m_NextNodeAfterOrientation = 0;
    CFormacion m_Formacion;
    int32_t m_NumUnidadesVivas = 0;
    bool m_FinishedPath = false;
    bool m_EsperarUnidades = true;
};
} // namespace game
