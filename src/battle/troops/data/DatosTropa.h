// The data record of one battalion, shared as a service by the procs built under it, with its last user
// order, its running automatism, the artillery's indirect-enemy entries and its detection cone.
#pragma once

#include "audio/AudioDescriptions.h"
#include "battle/movement/navigation/TSector.h"
#include "battle/troops/formations/Formacion.h"
#include "core/math/Vector.h"
#include "core/sb/GameLoc.h"
#include "core/strings/StrHandle.h"
#include "graphics/scene/ViewCone.h"

#include <cstdint>
#include <list>
#include <vector>

class CTropaAI;
class CGestorFormaciones;

inline constexpr uint32_t kNingunId = 0xFFFFFFFFu;

/// The last order a player or script gave, kept to resume or repeat it.
struct sOrdenUsuario
{
    sOrdenUsuario() { Reset(); }
    /// Clears the order and releases the sender's name; the start position stays.
    void Reset();

    uint32_t m_Msg = 0;
    uint32_t m_MsgP1 = 0;
    uint32_t m_MsgP2 = 0;
    uint32_t m_MsgP3 = 0;
    uint32_t m_MsgP4 = 0;
    StrHandle m_MsgFrom;
    game::TPosMundo m_PosInicial;
    bool m_OrdenObligada = false;
    bool m_Valid = false;
    uint32_t m_EstadoFinOrden = 0; ///< the action whose state's end clears the order
    bool m_HoldPos = false;
    bool m_Correr = false;
};

/// An automatic reaction in progress.
struct sAutomatismo
{
    sAutomatismo() { Reset(); }
    /// Stops the automatism; the start position stays.
    void Reset();
    void Start(uint32_t endState, const game::TPosMundo& position, float heading, bool hold);

    uint32_t m_Estado = 0; ///< 0 none, 1 running
    uint32_t m_EstadoFinAutomatismo = 0;
    game::TPosMundo m_PosInicial;
    float m_AngInicial = 0.0f;
    bool m_IrAPosInicial = true;
    bool m_HoldPos = false;
};

/// An enemy an artillery battalion may fire at indirectly, for a limited time.
struct sEnemigoIndirectoArt
{
    sEnemigoIndirectoArt();

    uint32_t m_TicksDuracion;
    uint32_t m_EnemigoID = 0;
};

namespace game
{
/// The detection cone.
struct TConoVision
{
    float sqLengthDet = 0.0f;
    float sqLengthDetTotal = 0.0f;
    std::vector<TVector2> vertex;
};

class svcDatosTropa
{
public:
    svcDatosTropa();
    svcDatosTropa(const svcDatosTropa&) = delete;
    svcDatosTropa& operator=(const svcDatosTropa&) = delete;

    /// The soldiers the total life allows: hundredths of a soldier rounded up.
    static uint32_t MaxUnidadesFromVida(int32_t vidaTotal);

    StrHandle m_Nombre;
    uint32_t m_uIDTropa = 0;
    uint32_t m_uIDBatallon = 0;
    uint32_t m_TipoBando = 3;
    uint32_t m_ClaseTropa = 4; ///< 0 infantry, 1 cavalry, 2 artillery; 4 until set
    uint32_t m_TipoTropa = 0;
    uint32_t m_TipoTropaIndex = 0;
    StrHandle m_NombreGestorGrupos;
    void* m_pGrupoTropaGrx = nullptr; ///< the troop-group graphic object, set by the battalion
    SGameLoc m_LocInicial{};
    uint32_t m_IdPosTropa = kNingunId;
    CFormacion m_FormacionAct;
    uint32_t m_EstadoFormacion = 0;
    CTropaAI* m_pTropaAI = nullptr;
    CGestorFormaciones* m_pGestorForm = nullptr;
    void* m_pBanderaGrx = nullptr; ///< the banner graphic object
    uint32_t m_hPick = 0;          ///< the battalion's entry in the pick registry
    std::vector<uint32_t> m_Unidades;
    std::list<TVector2> m_ListaDestinos;
    CAudioSet m_AudioSet;
    bool m_bDetectarTropas = true;
    bool m_bTropaDetectable = true;
    bool m_bCorrer = false;
    bool m_bIgnorarAtaques = false;
    bool m_bModoDespliegue = false;
    bool m_bHoldPosition = false;
    bool m_bModoDefensivo = true;
    bool m_bModoCorrer = false;
    uint32_t m_uFlagsAutomatismos = 0x1121;
    bool m_bSiguienteOrdenObligada = false;
    sOrdenUsuario m_OrdenUsuario;
    sAutomatismo m_Automatismo;
    bool m_bSiguienteAutomatismo = false;
    bool m_bSiguienteOrdenUsuario = false;
    bool m_bFinAutomatismo = false;
    uint32_t m_uTicksUltimaRecarga = 0;
    bool m_bUsandoModifFormVel = false;
    bool m_bOrdenUsuarioGrupos = false;
    uint32_t m_EsperandoParaFormar = 0;
    float m_Resistencia = 100.0f;
    uint32_t m_EnemigoID = kNingunId;
    uint32_t m_AtacadoPorID = kNingunId;
    std::vector<sEnemigoIndirectoArt> m_EnemigosEnZonaArtilleria;
    uint32_t m_uValTropa = 0;
    uint32_t m_uMaxUnidades = 0;
    int32_t m_VidaTotal = 0;
    int32_t m_VidaActual = 0;
    uint32_t m_uResDisOrig = 0;
    uint32_t m_uResDis = 0;
    uint32_t m_uResCar = 0;
    uint32_t m_uResCue = 0;
    uint32_t m_uModDanDis = 0;
    uint32_t m_uModDanCar = 0;
    uint32_t m_uModDanCue = 0;
    float m_fRngDetOrig = 0.0f;
    float m_fRngDet = 0.0f;
    float m_fRngCue = 0.0f;
    float m_fRngCar = 0.0f;
    float m_fRngDis1 = 0.0f;
    float m_fRngDis2 = 0.0f;
    float m_fRngDis3 = 0.0f;
    float m_fRngDis1Orig = 0.0f;
    float m_fRngDis2Orig = 0.0f;
    float m_fRngDis3Orig = 0.0f;
    uint32_t m_uTieRec = 0;
    uint32_t m_uPrecDis1 = 0;
    uint32_t m_uPrecDis2 = 0;
    uint32_t m_uPrecDis3 = 0;
    uint32_t m_uPrecCue = 0;
    uint32_t m_uPrecCar = 0;
    float m_fVelNor = 0.0f;
    float m_fVelForColumna = 0.0f;
    float m_fVelForLinea = 0.0f;
    float m_fVelForCuadro = 0.0f;
    float m_fVelCor = 0.0f;
    float m_fVelCar = 0.0f;
    float m_fAccelNor = 0.0f;
    float m_fAccelFor = 0.0f;
    float m_fAccelCor = 0.0f;
    float m_fAccelCar = 0.0f;
    float m_fModifVel = 0.0f;
    TVector2 m_SepNormal{};
    TVector2 m_SepExpandida{};
    uint32_t m_uFlagsTipoTerreno = 0xDFFFF;
    uint32_t m_uFlagsAccionesDisponiblesOrig = 0;
    uint32_t m_uFlagsAccionesDisponibles = 0;
    uint32_t m_Rango = 0;
    float m_CaosFormacionX = 0.0f;
    float m_CaosFormacionY = 0.0f;
    bool m_NuevoCaos = false; ///< new random slot offsets at the next layout; the generator clears it
    float m_fGastoResistPorSegundo = 0.0f;
    float m_fGananciaResistPorSegundo = 0.0f;
    float m_fDuracionFatiga = 0.0f;
    float m_fPenalizacionMelee = 0.0f;
    uint32_t m_uContadorFatiga = 0;
    int32_t m_UnidadesVivas = 0;
    CViewCone m_ViewCone;
    uint8_t m_Slice[14] = {};
    uint32_t m_NumUnidadesBeforeReform = 0;
    float m_AngCabeza = 0.0f;
    float m_VelAngCabeza = 0.0436332f; ///< 2.5 degrees per logic step
    uint32_t m_idEdificio = kNingunId;
    uint32_t m_idModulo = kNingunId;
    float m_AccelerationFactor = 1.0f;
    bool m_EncaradoExacto = false;
    float m_EpsilonEncarado = 0.0f;
    float m_EpsilonEsperarUnidades = 0.0f;
    float m_EpsilonFinOrientacion = 0.0f;
    TConoVision m_ConoVision;
    bool m_bColocada = true; ///< while set, the banner, troop group and soldiers follow the logic
    TPosMundo m_Pos;
    float m_Ang = 0.0f;
    float m_Height = 0.0f;
    bool m_bHeightValid = false;
    TVector2 m_Center{};

    /// Counts the moves of its soldiers' ground positions made by their movement engines, and the soldiers
    /// added: a bound of the soldiers taken before a change no longer holds.
    uint32_t m_uCambiosPosUnidades = 0;
    /// A circle around its listed soldiers' ground positions as the cannonballs last took it, with what it
    /// was taken at: the tree walk, the change count and the number of soldiers listed.
    struct SCotaUnidades
    {
        TVector2 m_Centro{};
        float m_Radio = 0.0f;
        uint32_t m_uRecorrido = 0;
        uint32_t m_uCambios = 0;
        size_t m_uUnidades = 0;
        bool m_bTomada = false;
    };
    SCotaUnidades m_CotaUnidades;
};
} // namespace game
