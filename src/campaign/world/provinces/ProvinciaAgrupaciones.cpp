// CProvincia: placing armies and fleets in the province and taking them out: their spot on the grid, their
// category, the record, and how their figures show.
#include "app/services/GestorVentanaTutorial.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/messaging/Msg.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/script/SVariant.h"

namespace
{
/// From this many groups on, their figures are drawn smaller.
constexpr uint32_t kGruposEscalaReducida = 7;
// Applied to all three axes. Six groups still draw at 1.0; the seventh brings them all to 0.7.
constexpr float kEscalaReducida = 0.7f;

// An exact zero stands for "no position" in these methods: as a wish it means no preferred spot,
// as a result it means the grid found none. The test compares without tolerance, so only a true
// zero counts.
bool EsCeroProvincia(const TVector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
} // namespace

// Province type 0 holds armies and the other types hold fleets, so the type goes along with the
// id. The result can be null, and callers still keep the lists and records up to date in that
// case.
CAgrupacionMilitar* CProvincia::Agrupacion(uint32_t uIDAgrupacion) const
{
    return m_Servicios.pGestorMilitar != nullptr
               ? m_Servicios.pGestorMilitar->GetAgrupacion(GetTipoProvincia(), uIDAgrupacion)
               : nullptr;
}

// Writes to the saved army or fleet record, not to the group object, so callers that move a figure
// must also call SetPosicion on it. An id without a record is ignored. With bAnterior the previous
// position is overwritten too, which leaves no trace of an earlier spot.
void CProvincia::SetPosicionRegistro(uint32_t uIDAgrupacion, const TVector3& vPosicion, bool bAnterior) const
{
    if (m_Servicios.pEstado == nullptr)
        return;
    sProvPosInfo* pActual = nullptr;
    sProvPosInfo* pAnterior = nullptr;
    if (GetTipoProvincia() == 0)
    {
        if (SEjercito* p = m_Servicios.pEstado->GetEjercito(uIDAgrupacion))
        {
            pActual = &p->actProv;
            pAnterior = &p->prevProv;
        }
    }
    else if (TFlota* p = m_Servicios.pEstado->GetFlota(uIDAgrupacion))
    {
        pActual = &p->actProv;
        pAnterior = &p->prevProv;
    }
    if (pActual == nullptr)
        return;
    pActual->vecPos = vPosicion;
    if (bAnterior)
        pAnterior->vecPos = vPosicion;
}

// The grid is flat: world x and z become its x and y, and height comes back as 0. A wish of (12,
// 5, 30) is asked for as (12, 30), and an answer of (13, 31) returns as (13, 0, 31). Without a
// grid the wish comes back unchanged.
TVector3 CProvincia::CalcularPosicion(const TVector3& vPosicion, const CAgrupacionMilitar* pGrupo)
{
    svcPosicionesMapa* pPosiciones = m_Servicios.pPosiciones;
    if (pPosiciones == nullptr || pPosiciones->GetRejilla(m_iFilaRejilla) == nullptr)
        return vPosicion;
    const TVector2 vPreferido{vPosicion.x, vPosicion.z};
    // The wish is passed on only when there is also a group to place; otherwise a null leaves the
    // choice to the grid.
    const bool bCerca = !EsCeroProvincia(vPosicion) && pGrupo != nullptr;
    const TVector2 v = pPosiciones->ElegirPosicion(m_iFilaRejilla, bCerca ? &vPreferido : nullptr, pGrupo);
    return TVector3{v.x, 0.0f, v.y};
}

// Picks a spot in this province's own grid, giving the middle of the other province as the
// preferred point. An id of 0, this province's own id or an unknown id makes its own middle the
// target.
TVector3 CProvincia::GetPosicionAgrupacion(uint32_t uIDProvincia) const
{
    svcPosicionesMapa* pPosiciones = m_Servicios.pPosiciones;
    if (pPosiciones == nullptr || pPosiciones->GetRejilla(m_iFilaRejilla) == nullptr)
        return TVector3{0.0f, 0.0f, 0.0f};
    const CProvincia* pHacia = this;
    if (uIDProvincia != 0 && uIDProvincia != m_uIDProvincia && m_Servicios.pMapa != nullptr)
        if (const CProvincia* pOtra = m_Servicios.pMapa->GetProvincia(uIDProvincia))
            pHacia = pOtra;
    // A province's middle is that of its grid's box, the box of its shape on the ground.
    const svcPosicionesMapa::SRejilla* pRejilla = pPosiciones->GetRejilla(pHacia->m_iFilaRejilla);
    // The other province may have no grid of its own. This one's was checked above, so the
    // fallback cannot be null.
    if (pRejilla == nullptr)
        pRejilla = pPosiciones->GetRejilla(m_iFilaRejilla);
    // Half the size is added to the corner: an origin of (10, 20) and a size of (40, 60) give (30,
    // 50).
    const TVector2 vCentro{pRejilla->vOrigen.x + 0.5f * pRejilla->vTamano.x,
                           pRejilla->vOrigen.y + 0.5f * pRejilla->vTamano.y};
    const TVector2 v = pPosiciones->ElegirPosicion(m_iFilaRejilla, &vCentro, nullptr);
    return TVector3{v.x, 0.0f, v.y};
}

// Returns false only before anything has been changed, so a refused group keeps its old province,
// record and lists.
bool CProvincia::ColocarAgrupacion(uint32_t uIDAgrupacion, const TVector3& vPosicion, uint32_t /*uIDProvinciaOrigen*/,
                                   bool bPosicionDada)
{
    sProvincia* pRecord = Record();
    if (pRecord == nullptr)
        return false;
    CAgrupacionMilitar* pGrupo = Agrupacion(uIDAgrupacion);
    // A given position is used as it is, even if it is zero; otherwise vPosicion is just a wish
    // for the grid.
    const TVector3 vPos = bPosicionDada ? vPosicion : CalcularPosicion(vPosicion, pGrupo);
    // Zero means a full grid only when there is a grid to ask. Without one, zero is merely the
    // caller's own wish and the group is still accepted.
    if (EsCeroProvincia(vPos) && !bPosicionDada && m_Servicios.pPosiciones != nullptr &&
        m_Servicios.pPosiciones->GetRejilla(m_iFilaRejilla) != nullptr)
        return false;
    m_Servicios.pEstado->GetDatosMapa().MoveAgrupacion(uIDAgrupacion, m_uIDProvincia, GetTipoProvincia());
    SetPosicionRegistro(uIDAgrupacion, vPos, false);
    AddAgrupacion(uIDAgrupacion);
    // The move already stands in the state and in this province's lists; only the figure work
    // below needs the object.
    if (pGrupo == nullptr)
        return true;
    pGrupo->SetPosicion(vPos, true);
    const uint32_t uLocal =
        m_Servicios.pGestorJugadores != nullptr ? m_Servicios.pGestorJugadores->GetIDJugadorLocalHumano() : 0;
    const int32_t iModo = m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetMapMode() : 0;
    // Foreign groups show only in map mode 0 and with military sight of the province. The local
    // player's own groups show in every mode; the check on 0 keeps ownerless groups from matching
    // when there is no local player.
    const bool bVisible =
        (m_bVisMilitarPorJugLocal && iModo == 0) || (uLocal != 0 && pGrupo->GetIDJugador() == uLocal);
    // Must follow AddAgrupacion, so that the newcomer is counted and gets its scale together with
    // the others.
    AplicarEscalaFiguras();
    pGrupo->SetVisible(bVisible, 0.0f);
    if (m_Servicios.pPosiciones != nullptr)
        m_Servicios.pPosiciones->ColocarFigura(pGrupo, m_uIDProvincia, TVector2{vPos.x, vPos.z}, pGrupo->GetRadio());
    if (GetTipoProvincia() == 0)
        AvisarTutorialEjercito(uIDAgrupacion);
    return true;
}

void CProvincia::AvisarTutorialEjercito(uint32_t uIDEjercito) const
{
    ITutorialSequence* pSecuencia =
        m_Servicios.pTutorial != nullptr ? m_Servicios.pTutorial->m_pLuaManagerTutorial : nullptr;
    if (pSecuencia == nullptr)
        return;
    // The tutorial's script waits for the army that leaves its barracks.
    pSecuencia->SetScriptGlobal(SVariant(static_cast<double>(uIDEjercito)),
                                "ultimo_id_ejercito_desacuartelado");
    // Sent after the global is set, so a script woken by this message already reads the new army
    // id.
    const sMsg evento = sMsg::Make(1, 6);
    SendMsg(StrHandle("LUAManagerTutorial"), &evento);
}

// Clears the current position in the record but keeps the previous one. The group object is not
// destroyed here; it only leaves the lists, the placements and, in map mode 0, the view.
void CProvincia::QuitarAgrupacion(uint32_t uIDAgrupacion)
{
    SetPosicionRegistro(uIDAgrupacion, TVector3{0.0f, 0.0f, 0.0f}, false);
    RemoveAgrupacion(uIDAgrupacion);
    if (m_Servicios.pEstado != nullptr)
        m_Servicios.pEstado->GetDatosMapa().RemoveAgrupacionDeProvincia(uIDAgrupacion, m_uIDProvincia);
    // Runs after the removal, so when seven groups drop to six, those left return to full size.
    AplicarEscalaFiguras();
    CAgrupacionMilitar* pGrupo = Agrupacion(uIDAgrupacion);
    if (pGrupo == nullptr)
        return;
    if (m_Servicios.pPosiciones != nullptr)
        m_Servicios.pPosiciones->QuitarFigura(pGrupo);
    if (m_Servicios.pMapa == nullptr || m_Servicios.pMapa->GetMapMode() == 0)
        pGrupo->SetVisible(false, 0.0f);
}

// The scale depends on the count of all groups here, so one arrival or departure can change every
// figure. Call it after the lists have changed, not before.
void CProvincia::AplicarEscalaFiguras()
{
    CKeyedPoolList todas(true);
    GetTodasAgrupaciones(todas);
    const float f = todas.GetCount() < kGruposEscalaReducida ? 1.0f : kEscalaReducida;
    for (const CKeyedPoolList::SNode* p = todas.GetFirst(); p != nullptr; p = p->m_pNext)
        if (CAgrupacionMilitar* pGrupo = Agrupacion(p->m_data))
            pGrupo->SetEscala(TVector3{f, f, f});
}

void CProvincia::ColocarAgrupacionesIniciales()
{
    const sProvincia* pRecord = Record();
    if (pRecord == nullptr)
        return;
    const bool bRejilla = m_Servicios.pPosiciones != nullptr && m_Servicios.pPosiciones->GetRejilla(m_iFilaRejilla) != nullptr;
    // Once this turns false it stays false. If the third of five groups finds no spot, the first
    // two are placed and the last three are only added to the lists.
    bool bColocar = bRejilla;
    for (uint32_t uIDAgrupacion : pRecord->efectivoMilitar.setAgrupaciones)
    {
        AddAgrupacion(uIDAgrupacion);
        if (!bColocar)
            continue;
        const SEjercito* pE = GetTipoProvincia() == 0 ? m_Servicios.pEstado->GetEjercito(uIDAgrupacion) : nullptr;
        const TFlota* pF = GetTipoProvincia() != 0 ? m_Servicios.pEstado->GetFlota(uIDAgrupacion) : nullptr;
        // The saved spot serves as the wish, so groups are asked back to where they stood; a zero
        // one lets the grid choose.
        const TVector3 vRegistro = pE != nullptr ? pE->actProv.vecPos : pF != nullptr ? pF->actProv.vecPos : TVector3{};
        CAgrupacionMilitar* pGrupo = Agrupacion(uIDAgrupacion);
        const TVector3 vPos = CalcularPosicion(vRegistro, pGrupo);
        // A grid without room leaves the rest where their records put them; they still count here.
        bColocar = !EsCeroProvincia(vPos);
        if (!bColocar)
            continue;
        // Passing true makes the previous and current positions equal, so the record shows no move
        // from this first placement.
        SetPosicionRegistro(uIDAgrupacion, vPos, true);
        if (pGrupo == nullptr)
            continue;
        pGrupo->SetPosicion(vPos, true);
        m_Servicios.pPosiciones->ColocarFigura(pGrupo, m_uIDProvincia, TVector2{vPos.x, vPos.z}, pGrupo->GetRadio());
    }
}

// Asks the grid for a new spot for each group once the building has a figure. The building itself
// is only checked for that figure; its place is not handed to the grid here.
void CProvincia::RecolocarAgrupaciones(const CEdificio& edificio)
{
    svcPosicionesMapa* pPosiciones = m_Servicios.pPosiciones;
    if (!edificio.GetFigura().Existe() || pPosiciones == nullptr || pPosiciones->GetRejilla(m_iFilaRejilla) == nullptr)
        return;
    CKeyedPoolList todas(true);
    GetTodasAgrupaciones(todas);
    for (const CKeyedPoolList::SNode* p = todas.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        CAgrupacionMilitar* pGrupo = Agrupacion(p->m_data);
        if (pGrupo == nullptr)
            continue;
        const svcPosicionesMapa::SColocacion* pActual = nullptr;
        for (const svcPosicionesMapa::SColocacion& c : pPosiciones->GetColocaciones())
            if (c.pFigura == pGrupo)
                pActual = &c;
        // The coordinates are copied out before the placements are changed below. After that
        // pActual is only tested for null, never read through.
        const TVector2 vDonde = pActual != nullptr ? TVector2{pActual->fX, pActual->fZ} : TVector2{0.0f, 0.0f};
        const TVector2 v = pPosiciones->ElegirPosicion(m_iFilaRejilla, pActual != nullptr ? &vDonde : nullptr, pGrupo);
        // No spot was found, so this group keeps its placement, record and position, and the loop
        // goes on to the next.
        if (v.x == 0.0f && v.y == 0.0f)
            continue;
        // A group that already has a placement is moved; one without gets its first.
        if (pActual != nullptr)
            pPosiciones->MoverFigura(pGrupo, m_uIDProvincia, v, pGrupo->GetRadio());
        else
            pPosiciones->ColocarFigura(pGrupo, m_uIDProvincia, v, pGrupo->GetRadio());
        const TVector3 vPos{v.x, 0.0f, v.y};
        SetPosicionRegistro(p->m_data, vPos, false);
        pGrupo->SetPosicion(vPos, true);
    }
}
