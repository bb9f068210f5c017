// The battle's procs and its fingerprint.
#include "BattleProbe.h"

#include "BattleSetup.h"
#include "FnvHash.h"

#include "app/procs/GameModeBaseProc.h"
#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/referee/AIJugadoresBatallaBaseProc.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "campaign/state/records/ConflictRecords.h"
#include "core/procs/ProcTree.h"

CLogicaBatallaBaseProc* FindBattleLogic(const CProcTree& tree)
{
    return FindLiveProc<CLogicaBatallaBaseProc>(&tree.GetRoot());
}

CAIJugadoresBatallaBaseProc* FindBattleReferee(const CProcTree& tree)
{
    return FindLiveProc<CAIJugadoresBatallaBaseProc>(&tree.GetRoot());
}

// Walks the troops by ascending id and folds each one into the hash before its soldiers. The hash
// depends on the order of the Add calls, so adding, dropping or moving one changes every
// fingerprint and makes earlier ones incomparable.
SRecuentoBatalla CountBattle(CLogicaBatallaBaseProc& logica)
{
    SRecuentoBatalla recuento;
    CFnv64 hash;
    svcGestorTropas& tropas = logica.GetGestorTropas();
    svcGestorUnidades& unidades = logica.GetGestorUnidades();
    for (uint32_t uID = tropas.GetFirstTropaId(); uID != 0; uID = tropas.GetNextTropaId(uID))
    {
        const CTropaBase* pTropa = tropas.FindTropa(uID);
        // An id without a troop adds nothing to the hash or the counts.
        if (pTropa == nullptr)
            continue;
        const game::svcDatosTropa& datos = pTropa->m_svcDatosTropa;
        hash.Add(uID);
        hash.Add(datos.m_TipoBando);
        hash.Add(static_cast<uint32_t>(datos.m_UnidadesVivas));
        hash.Add(datos.m_Pos.pos.x);
        hash.Add(datos.m_Pos.pos.y);
        // The count arrays have two slots, so a troop whose side is neither 0 nor 1 is hashed but
        // not counted.
        if (datos.m_TipoBando < 2)
        {
            recuento.vivos[datos.m_TipoBando] += datos.m_UnidadesVivas > 0 ? 1 : 0;
            recuento.soldados[datos.m_TipoBando] += datos.m_UnidadesVivas;
        }
        // A soldier's id is hashed only once the soldier is found, so an unresolved id leaves no
        // trace here.
        for (const uint32_t uUnidad : datos.m_Unidades)
            if (const CUnidadBase* pUnidad = unidades.FindUnidad(uUnidad))
            {
                hash.Add(uUnidad);
                hash.Add(pUnidad->Datos().m_Pos.pos.x);
                hash.Add(pUnidad->Datos().m_Pos.pos.y);
            }
    }
    recuento.uHash = hash.Get();
    return recuento;
}

// The && chain lowers uPos only for troops of the wanted side. With uPos 2 and that side holding
// ids 3, 7 and 9, it goes 2, 1, 0 and 9 is returned.
uint32_t TroopOfSide(CLogicaBatallaBaseProc& logica, uint32_t uBando, uint32_t uPos)
{
    svcGestorTropas& tropas = logica.GetGestorTropas();
    for (uint32_t uID = tropas.GetFirstTropaId(); uID != 0; uID = tropas.GetNextTropaId(uID))
        if (const CTropaBase* pTropa = tropas.FindTropa(uID);
            pTropa != nullptr && pTropa->m_svcDatosTropa.m_TipoBando == uBando && uPos-- == 0)
            return uID;
    return 0;
}

// Sums the positions and divides by their number, each battalion weighing the same whatever its
// living count: (10, 0) and (30, 20) give (20, 10).
std::optional<TVector2> MiddleOfBattalions(CLogicaBatallaBaseProc& logica, int32_t iBando)
{
    svcGestorTropas& tropas = logica.GetGestorTropas();
    TVector2 suma{};
    float fCuenta = 0.0f;
    for (uint32_t uID = tropas.GetFirstTropaId(); uID != 0; uID = tropas.GetNextTropaId(uID))
        if (const CTropaBase* pTropa = tropas.FindTropa(uID);
            pTropa != nullptr &&
            (iBando < 0 || pTropa->m_svcDatosTropa.m_TipoBando == static_cast<uint32_t>(iBando)))
        {
            suma.x += pTropa->m_svcDatosTropa.m_Pos.pos.x;
            suma.y += pTropa->m_svcDatosTropa.m_Pos.pos.y;
            fCuenta += 1.0f;
        }
    // With no battalion matched the division below would be by zero.
    if (fCuenta == 0.0f)
        return std::nullopt;
    return TVector2{suma.x / fCuenta, suma.y / fCuenta};
}

// Every result but these two falls to the defenders, so the answer does not tell whether the
// battle has been decided.
uint32_t WinnerSide(uint32_t uResultado)
{
    return uResultado == sEscenarioBatalla::RESULTADO_GANA_ATACANTE ||
                   uResultado == sEscenarioBatalla::RESULTADO_RETIRADA_DEFENSOR
               ? kBandoAtacante
               : kBandoDefensor;
}
