// CEstadoJuego: the battle scenario: setting it from a conflict, its queries and the marks a battle leaves.
#include "campaign/state/EstadoJuego.h"

#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/containers/KeyedPoolList.h"

void CEstadoJuego::LimpiarEscenarioBatalla()
{
    sEscenarioBatalla& escenario = m_EscenarioBatalla;
    // The encounter has to be taken off the map while the province is still known, so this comes
    // before infoEscenarioBatalla is cleared. Province 0 means there is no encounter to remove.
    if (escenario.infoEscenarioBatalla.uIDProvincia != 0)
        m_DatosMapaGestion.RemoveEncuentroEnProvincia(escenario.infoEscenarioBatalla.uIDProvincia);
    escenario.bEscenarioSet = false;
    escenario.infoEscenarioBatalla.Clear();
    escenario.setEfecAtacantes.Clear();
    escenario.setEfecDefensores.Clear();
    escenario.setEfecRefuerzosAtacantes.Clear();
    escenario.setEfecRefuerzosDefensores.Clear();
    escenario.resultadoBatalla = sEscenarioBatalla::RESULTADO_NINGUNO;
    escenario.bDefiendenAcuartelados = false;
    escenario.bPlayerWin = false;
}

// The type is written on the side and not on the player, so it holds for every player who shares
// that side. When two calls touch the same side, the later one decides. Players without a record
// or without a side are passed over.
void CEstadoJuego::SetTipoBandoJugadores(uint32_t uTipo, const CIdSet& setJugadores)
{
    for (uint32_t uID : setJugadores)
    {
        const SJugador* pJugador = GetJugador(uID);
        if (SBando* pBando = pJugador != nullptr ? GetBando(pJugador->uIDBando) : nullptr)
            pBando->Tipo = uTipo;
    }
}

void CEstadoJuego::AddInfoEjercito(uint32_t uIDEjercito,
                                   std::vector<TInfoInicialEjercitoConflicto>& out) const
{
    const SEjercito* pEjercito = GetEjercito(uIDEjercito);
    if (pEjercito == nullptr)
        return;
    TInfoInicialEjercitoConflicto info;
    info.uIDEjercito = uIDEjercito;
    info.infoMando.uIDMando = pEjercito->uIDMando;
    info.infoMando.hName = GetNombreEjercito(uIDEjercito);
    // A commander without a record leaves its type, rank and experience at their defaults, but the
    // army is still listed.
    if (const SBatallon* pMando = GetBatallon(pEjercito->uIDMando))
    {
        info.infoMando.tipo = pMando->TipoTropa;
        info.infoMando.rango = pMando->rango;
        info.infoMando.uExperiencia = pMando->uExperiencia;
    }
    // The two figures differ: uNumEfectivos is the number of battalions in the army, while
    // uNumUnidades comes from ContarEfectivos. The battalion count which that call also delivers
    // is not used.
    info.infoMando.uNumEfectivos = pEjercito->setBatallones.GetCount();
    uint32_t uBatallones = 0;
    ContarEfectivos(pEjercito->setBatallones, uBatallones, info.infoEfectivos.uNumUnidades);
    out.push_back(std::move(info));
}

// Lists ships one by one and not by fleet, each entry naming its fleet. A fleet or ship without a
// record adds nothing, so the list can be shorter than the sets suggest.
void CEstadoJuego::AddInfoBarcos(const CIdSet& setFlotas, std::vector<TInfoInicialBarcoConflicto>& out) const
{
    for (uint32_t uIDFlota : setFlotas)
    {
        const TFlota* pFlota = GetFlota(uIDFlota);
        if (pFlota == nullptr)
            continue;
        for (uint32_t uIDBarco : pFlota->setBarcos)
            if (const TBarco* pBarco = GetBarco(uIDBarco))
            {
                TInfoInicialBarcoConflicto& info = out.emplace_back();
                info.uIDFlota = pBarco->uIDFlota;
                info.uIDBarco = uIDBarco;
                info.hName = pBarco->hNombre;
                info.tipo = pBarco->tipo;
                info.tipoTripulacion = pBarco->tipoTripulacion;
                info.uExperiencia = pBarco->uExperiencia;
                // The condition is the plain average of hull, sails and crew. Values of 0.9, 0.6
                // and 0.3 add up to 1.8 and give about 0.6.
                info.fEstado = (pBarco->fCasco + pBarco->fVelamen + pBarco->fTripulacion) * 0.33333334f;
            }
    }
}

// Replaces the previous battle completely and then derives everything else from the stored copy of
// the conflict. The argument must not be the scenario's own infoEscenarioBatalla, because the
// cleaning step empties that before it is copied.
void CEstadoJuego::SetEscenarioBatalla(const TInfoConflicto& conflicto)
{
    LimpiarEscenarioBatalla();
    sEscenarioBatalla& escenario = m_EscenarioBatalla;
    escenario.bEscenarioSet = true;
    escenario.infoEscenarioBatalla = conflicto;
    // From here on the stored copy is read and completed; the caller's conflict stays as it was.
    TInfoConflicto& info = escenario.infoEscenarioBatalla;

    // Attackers first: a side with players on both ends up defending.
    SetTipoBandoJugadores(1, info.setJugAtacantes);
    SetTipoBandoJugadores(0, info.setJugDefensores);

    // Groups are expanded into the individual units that the battle queries and
    // MarkEfectivoDestruido work with. Main forces and reinforcements go to separate sets, so that
    // a query such as IsEfecAtacante sees only the main force.
    GetEfectivosDeAgrupaciones(info.ubicacion, info.setAgrupAtacantes, escenario.setEfecAtacantes);
    GetEfectivosDeAgrupaciones(info.ubicacion, info.setAgrupDefensoras, escenario.setEfecDefensores);
    GetEfectivosDeAgrupaciones(info.ubicacion, info.setRefuerzosAtacantes,
                               escenario.setEfecRefuerzosAtacantes);
    GetEfectivosDeAgrupaciones(info.ubicacion, info.setRefuerzosDefensores,
                               escenario.setEfecRefuerzosDefensores);

    escenario.bDefiendenAcuartelados = !info.setEfectivosAcuartelados.IsEmpty();
    // Garrisoned battalions belong to no defending group and would be missing from the defenders
    // unless added here. Troops with any of the commander bits in their type stay out.
    if (escenario.bDefiendenAcuartelados && info.ubicacion == TInfoConflicto::kTierra)
        for (uint32_t uID : info.setEfectivosAcuartelados)
        {
            const SBatallon* pBatallon = GetBatallon(uID);
            if (pBatallon != nullptr && (pBatallon->TipoTropa & sDefTropa::kTiposMando) == 0)
                escenario.setEfecDefensores.Insert(uID);
        }

    if (info.ubicacion == TInfoConflicto::kTierra)
    {
        // The lists came along with the copied conflict. Without emptying them, armies already
        // described there would appear twice.
        info.datosEjercitosAtacante.clear();
        info.datosEjercitosDefensor.clear();
        info.datosBatallonesAcuartelados = {};
        for (uint32_t uID : info.setAgrupAtacantes)
            AddInfoEjercito(uID, info.datosEjercitosAtacante);
        // Attacking reinforcements are appended to the same list as the main armies, after them.
        for (uint32_t uID : info.setRefuerzosAtacantes)
            AddInfoEjercito(uID, info.datosEjercitosAtacante);
        for (uint32_t uID : info.setAgrupDefensoras)
            AddInfoEjercito(uID, info.datosEjercitosDefensor);
        // Receives the whole garrison set, not the filtered one that joined the defenders above.
        ContarEfectivos(info.setEfectivosAcuartelados, info.datosBatallonesAcuartelados.uNumBatallones,
                        info.datosBatallonesAcuartelados.uNumUnidades);
    }
    else if (info.ubicacion == TInfoConflicto::kMar)
    {
        info.datosBarcosAtacante.clear();
        info.datosBarcosDefensor.clear();
        // In a sea battle the group identifiers are fleets, which is why they go to AddInfoBarcos
        // and not to AddInfoEjercito.
        AddInfoBarcos(info.setAgrupAtacantes, info.datosBarcosAtacante);
        AddInfoBarcos(info.setAgrupDefensoras, info.datosBarcosDefensor);
    }
}

bool CEstadoJuego::EsJugadorAtacante(uint32_t uIDJugador) const
{
    return m_EscenarioBatalla.infoEscenarioBatalla.setJugAtacantes.Contains(uIDJugador);
}

StrHandle CEstadoJuego::GetEscenarioProvinciaBatalla() const
{
    const sProvincia* pProvincia =
        m_DatosMapaGestion.GetProvincia(m_EscenarioBatalla.infoEscenarioBatalla.uIDProvincia);
    const sDefProvincia* pDef = pProvincia != nullptr && m_Servicios.mapa.pDefProvincias != nullptr
                                    ? m_Servicios.mapa.pDefProvincias->GetDef(pProvincia->uIdxIDDefThis)
                                    : nullptr;
    // The scenario belongs to the province's definition, so an empty handle means that the
    // province, the catalogue or the definition was not found.
    return pDef != nullptr ? pDef->hEscenario : StrHandle();
}

StrHandle CEstadoJuego::GetIDDefProvinciaBatalla() const
{
    return m_DatosMapaGestion.GetIDDefProvincia(m_EscenarioBatalla.infoEscenarioBatalla.uIDProvincia);
}

// Province 0 asks for the current battle, wherever it is. With a battle stored for province 12,
// both 0 and 12 give its result and 15 gives 0.
uint32_t CEstadoJuego::GetResultadoBatalla(uint32_t uIDProvincia) const
{
    return uIDProvincia == 0 || uIDProvincia == m_EscenarioBatalla.infoEscenarioBatalla.uIDProvincia
               ? m_EscenarioBatalla.resultadoBatalla
               : 0;
}

bool CEstadoJuego::IsEfecAtacante(uint32_t uIDEfectivo) const
{
    // Looks at the main attacking force alone: reinforcements are not included, and a unit stops
    // counting once MarkEfectivoDestruido has moved it out of the set.
    return m_EscenarioBatalla.setEfecAtacantes.Contains(uIDEfectivo);
}

// Moves a unit from the living sets of its side to the destroyed set of the same side. A second
// call for the same unit finds it in no living set and returns without effect, as does a call for
// a unit outside the battle.
void CEstadoJuego::MarkEfectivoDestruido(uint32_t uIDEfectivo)
{
    sEscenarioBatalla& escenario = m_EscenarioBatalla;
    TInfoConflicto& info = escenario.infoEscenarioBatalla;
    bool bAtacante = false;
    if (escenario.setEfecAtacantes.Contains(uIDEfectivo) ||
        escenario.setEfecRefuerzosAtacantes.Contains(uIDEfectivo))
    {
        bAtacante = true;
        // Removed from both sets because the test above does not say which of them held the unit.
        escenario.setEfecAtacantes.Remove(uIDEfectivo);
        escenario.setEfecRefuerzosAtacantes.Remove(uIDEfectivo);
        info.setEfecAtacantesDestruidos.Insert(uIDEfectivo);
    }
    else if (escenario.setEfecDefensores.Contains(uIDEfectivo) ||
             escenario.setEfecRefuerzosDefensores.Contains(uIDEfectivo))
    {
        escenario.setEfecDefensores.Remove(uIDEfectivo);
        escenario.setEfecRefuerzosDefensores.Remove(uIDEfectivo);
        // A garrisoned defender is listed in a third place, which has to be kept in step with the
        // other two.
        info.setEfectivosAcuartelados.Remove(uIDEfectivo);
        info.setEfecDefensoresDestruidos.Insert(uIDEfectivo);
    }
    else
        return;
    if (info.ubicacion != TInfoConflicto::kMar)
        return;
    // A fleet all of whose ships are sunk leaves its side.
    const TBarco* pBarco = GetBarco(uIDEfectivo);
    // The ship's record leads to its fleet, so a ship must be marked before its record is removed
    // from the state. Otherwise the fleet is not found and stays on its side.
    const TFlota* pFlota = pBarco != nullptr ? GetFlota(pBarco->uIDFlota) : nullptr;
    if (pFlota == nullptr)
        return;
    // One ship still afloat is enough to keep the fleet. With ships 5, 6 and 7, marking 5 and 6
    // changes nothing for it, and marking 7 takes it out.
    for (uint32_t uID : pFlota->setBarcos)
        if (!EsEfectivoDestruido(uID))
            return;
    (bAtacante ? info.setAgrupAtacantes : info.setAgrupDefensoras).Remove(pFlota->uIDFlota);
}

// Does for a whole army or fleet what MarkEfectivoDestruido does for one unit, but leaves the
// members' own sets alone. An identifier found on neither side changes nothing.
void CEstadoJuego::MarkAgrupacionDestruida(uint32_t uIDAgrupacion)
{
    TInfoConflicto& info = m_EscenarioBatalla.infoEscenarioBatalla;
    if (info.setAgrupAtacantes.Contains(uIDAgrupacion) || info.setRefuerzosAtacantes.Contains(uIDAgrupacion))
    {
        info.setAgrupAtacantes.Remove(uIDAgrupacion);
        info.setRefuerzosAtacantes.Remove(uIDAgrupacion);
        info.setAgrupAtacantesDestruidas.Insert(uIDAgrupacion);
    }
    else if (info.setAgrupDefensoras.Contains(uIDAgrupacion) ||
             info.setRefuerzosDefensores.Contains(uIDAgrupacion))
    {
        info.setAgrupDefensoras.Remove(uIDAgrupacion);
        info.setRefuerzosDefensores.Remove(uIDAgrupacion);
        info.setAgrupDefensorasDestruidas.Insert(uIDAgrupacion);
    }
}

// Losses are replaced, not added up: reporting 10 and later 4 for the same unit leaves 4. The side
// comes from the caller and is not checked against the unit sets.
void CEstadoJuego::SetEfectivoDanado(uint32_t uIDEfectivo, uint32_t uPerdidas, bool bAtacante)
{
    TInfoConflicto& info = m_EscenarioBatalla.infoEscenarioBatalla;
    (bAtacante ? info.mapEfecAtacantesDanados : info.mapEfecDefensoresDanados)[uIDEfectivo] = uPerdidas;
}

void CEstadoJuego::GetBarcosAtacantes(CKeyedPoolList& setBarcos) const
{
    // On land the attacking set holds battalions, so nothing is added unless the battle is at sea.
    // The list is not emptied first, and ships held as reinforcements are not included.
    if (m_EscenarioBatalla.infoEscenarioBatalla.ubicacion == TInfoConflicto::kMar)
        for (uint32_t uID : m_EscenarioBatalla.setEfecAtacantes)
            setBarcos.Insert(uID);
}

void CEstadoJuego::GetBarcosDefensores(CKeyedPoolList& setBarcos) const
{
    if (m_EscenarioBatalla.infoEscenarioBatalla.ubicacion == TInfoConflicto::kMar)
        for (uint32_t uID : m_EscenarioBatalla.setEfecDefensores)
            setBarcos.Insert(uID);
}

#include "platform/Safeguards.h"
