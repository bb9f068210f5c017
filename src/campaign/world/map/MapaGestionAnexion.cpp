// svcMapaGestion: countries joining an empire (by force or peacefully), provinces ceded by treaty or coming
// back to their own country, and provinces freed when their holder keeps no troops in them.
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/AplicadorReglas.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"

namespace
{
// Moves countries and provinces between players outside of battle: a country joins an empire, a
// province is ceded or goes back to its own country, and a province is freed once its holder has
// no groups in it. Annexing first hands over forces and provinces, then settles relations,
// history, rules and the country's state. The shared state is each country's sets of initial,
// lost, added and invaded provinces plus the current, initial and imperial country ids in the
// province records. These must change together, because later checks read them to decide who gets
// a province.
std::vector<uint32_t> Vector(const CIdSet& set)
{
    return std::vector<uint32_t>(set.begin(), set.end());
}
} // namespace

// The closing stage of an annexation. AnexionCompleta calls it after TransferirPais has moved the
// provinces, while AnexionPacificaProvincia calls it directly. The army and fleet lists serve the
// diplomatic rules alone; the military branch ignores them.
void svcMapaGestion::AnexionarPais(uint32_t uIDJugador, uint32_t uIDPais, uint32_t uIDJugadorAnterior,
                                   bool bMilitar, const std::vector<uint32_t>& ejercitos,
                                   const std::vector<uint32_t>& flotas)
{
    sPais* pPais = Pais(uIDPais);
    if (pPais == nullptr)
        return;
    // PerderPaisAnexionado releases a country whose state is 4, so it leaves its old empire before
    // joining the new one. In other states the call does no more than send a notice.
    if (bMilitar)
        PerderPaisAnexionado(uIDPais, false);
    const SJugador* pPropio = JugadorCasa(uIDPais);
    if (m_svcGestorRelaciones != nullptr && pPropio != nullptr)
        m_svcGestorRelaciones->SetEstadoDiplomatico(uIDJugador, pPropio->uIDJugador, 2);
    if (m_Servicios.pHistorial != nullptr)
    {
        if (bMilitar)
            m_Servicios.pHistorial->RegistrarAsimilacionMilitar(uIDJugador, uIDPais);
        else
            m_Servicios.pHistorial->RegistrarAsimilacionPacifica(uIDJugador, uIDPais);
    }
    if (m_Servicios.pAplicador != nullptr)
    {
        if (bMilitar)
            m_Servicios.pAplicador->AplicarAnexionMilitar(uIDJugador, uIDPais);
        else
            m_Servicios.pAplicador->AplicarAnexionDiplomatica(uIDJugador, uIDJugadorAnterior, uIDPais,
                                                              ejercitos, flotas);
    }
    // The loop walks a copy, so a change of empire that touches the country's own set cannot
    // disturb it.
    const CIdSet iniciales = pPais->setProvIniciales;
    for (uint32_t uProvincia : iniciales)
        if (CProvincia* pProvincia = BuscarProvincia(uProvincia))
            pProvincia->CambiarImperio(uIDJugador, bMilitar);
    // State 4 marks the country as annexed. It must be set before ReintegrarProvincias below,
    // which writes the imperial country into a recovered province if its country is in state 4 and
    // writes 0 otherwise.
    pPais->state.state = 4;
    if (bMilitar)
        Notificar(uIDJugador, uIDJugador, 3, "NG_ANEXMILITARPAIS", {uIDPais});
    else
        Notificar(uIDJugador, uIDJugador, 3, "NG_ANEXIONPACIFICA", {pPais->uIdxIDDefThis});
    ReintegrarProvincias(uIDJugador);
    ActualizarVisibilidad();
}

void svcMapaGestion::AnexionMilitar(uint32_t uIDJugador, uint32_t uIDPais)
{
    AnexionCompleta(uIDJugador, uIDPais, true);
}

bool svcMapaGestion::AnexionarPais(uint32_t uIDJugador, uint32_t uIDPais)
{
    return AnexionCompleta(uIDJugador, uIDPais, false);
}

// Shared by the forced and the peaceful annexation. It returns false and changes nothing if the
// country, the player or the record of the country's capital province is missing. The order is
// forces, then provinces, then the closing stage in AnexionarPais, then colours and flags.
bool svcMapaGestion::AnexionCompleta(uint32_t uIDJugador, uint32_t uIDPais, bool bMilitar)
{
    const sPais* pPais = Pais(uIDPais);
    const SJugador* pJugador = JugadorRegistro(uIDJugador);
    CProvincia* pCapital = GetProvinciaCapitalPais(uIDPais);
    const sProvincia* pK = pCapital != nullptr ? RegistroProvincia(pCapital->GetID()) : nullptr;
    if (pPais == nullptr || pJugador == nullptr || pK == nullptr)
        return false;
    // Annexing one's own country, or one already annexed, would only repeat the notices and the history.
    if (pJugador->uIDPaisInicial == uIDPais || (pPais->uIDJugador == uIDJugador && pPais->state.state == 4))
        return false;
    const SJugador* pRival = JugadorCasa(uIDPais);
    std::vector<uint32_t> ejercitos;
    std::vector<uint32_t> flotas;
    if (pRival != nullptr)
    {
        // The ids are copied before the handover, since they are passed on later as the forces the
        // rival had at the time of annexation.
        ejercitos = Vector(pRival->setEjercitos);
        flotas = Vector(pRival->setFlotas);
        if (m_svcGestorMilitar != nullptr)
        {
            m_svcGestorMilitar->TraspasarEjercitos(uIDJugador, pRival->uIDJugador);
            m_svcGestorMilitar->TraspasarFlotas(uIDJugador, pRival->uIDJugador);
        }
    }
    // Read before TransferirPais, which overwrites the country's player with the annexing one.
    const uint32_t uAnterior = pPais->uIDJugador;
    TransferirPais(*pCapital, Pais(pJugador->uIDPaisInicial), Pais(pK->uIDActPais), Pais(pK->uIDInitPais),
                   Pais(pK->uIDPaisImperial), true);
    AnexionarPais(uIDJugador, uIDPais, uAnterior, bMilitar, ejercitos, flotas);
    RefrescarColoresYBanderas();
    return true;
}

// Annexes the country to which the province initially belongs, not just the province. The player
// holding the empire gives up its forces, unless there is none (0) or it is the annexing player.
// TransferirPais is not used here; the provinces pass through CambiarImperio in AnexionarPais.
void svcMapaGestion::AnexionPacificaProvincia(uint32_t uIDJugador, uint32_t uIDProvincia)
{
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    if (pProvincia == nullptr)
        return;
    const uint32_t uImperio = pProvincia->GetIDJugadorImperio();
    if (m_svcGestorMilitar != nullptr && uImperio != 0 && uImperio != uIDJugador)
    {
        m_svcGestorMilitar->TraspasarEjercitos(uIDJugador, uImperio);
        m_svcGestorMilitar->TraspasarFlotas(uIDJugador, uImperio);
    }
    AnexionarPais(uIDJugador, pProvincia->GetIDPaisInicial(), uImperio, false, {}, {});
}

void svcMapaGestion::ProgresarAnexionesPacificas(uint32_t /*uIDJugador*/)
{
    // The rules give no annexation points per turn nor a threshold yet, so a country being annexed
    // (state 2) waits; AnexionPacificaProvincia completes one when asked.
}

// Gives one province to the player's home country, pD, at the expense of its owner, pO. If the
// province reports no owner, the initial country in its record is taken as the giver. All lookups
// come before the first change, so a missing one leaves everything as it was.
void svcMapaGestion::CederProvincia(uint32_t uIDJugador, uint32_t uIDProvincia, bool bMilitar)
{
    CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    sProvincia* p = m_Servicios.pEstado != nullptr
                        ? m_Servicios.pEstado->GetDatosMapa().GetProvincia(uIDProvincia)
                        : nullptr;
    const SJugador* pJugador = JugadorRegistro(uIDJugador);
    if (pProvincia == nullptr || p == nullptr || pJugador == nullptr)
        return;
    sPais* pD = Pais(pJugador->uIDPaisInicial);
    const uint32_t uPropietario = pProvincia->GetIDPaisPertenencia();
    sPais* pO = Pais(uPropietario != 0 ? uPropietario : p->uIDInitPais);
    if (pD == nullptr || pO == nullptr)
        return;
    // A province the receiver held by invasion stops being an invasion and becomes its own. It
    // joins the added set only if it is not one of the receiver's initial provinces; those just
    // leave the lost set.
    if (QuitarInvadida(pD, uIDProvincia))
    {
        pD->setProvPerdidas.Remove(uIDProvincia);
        if (!pD->setProvIniciales.Contains(uIDProvincia))
            pD->setProvAmpliadas.Insert(uIDProvincia);
    }
    else if (pD->setProvIniciales.Contains(uIDProvincia))
        pD->setProvPerdidas.Remove(uIDProvincia);
    else
    {
        pD->setProvPerdidas.Remove(uIDProvincia);
        pD->setProvAmpliadas.Insert(uIDProvincia);
    }
    // A giver that held the province by invasion merely drops that entry. Otherwise the province
    // was its own, so it is now marked as lost and no longer counts as added.
    if (!QuitarInvadida(pO, uIDProvincia))
    {
        pO->setProvPerdidas.Insert(uIDProvincia);
        pO->setProvAmpliadas.Remove(uIDProvincia);
    }
    const uint32_t uJugadorO = pO->uIDJugador;
    // Saved because the next line replaces the initial country, and TomarProvincia still needs the
    // old one.
    const uint32_t uInicialO = p->uIDInitPais;
    p->uIDInitPais = pD->uIDThis;
    uint32_t uToma = 0;
    // Looks for the first army whose owner is at war with the receiver. If there is one, the
    // province is ceded on record but that owner's home country occupies it at once; if not, old
    // invasion entries are cleared.
    for (uint32_t uGrupo : p->efectivoMilitar.setAgrupaciones)
    {
        const uint32_t uDueno = GetDuenoAgrupacion(0, uGrupo);
        if (uDueno != 0 && uDueno != uIDJugador && IsEnGuerraJugadores(uDueno, uIDJugador))
        {
            uToma = uDueno;
            break;
        }
    }
    if (uToma != 0)
    {
        const SJugador* pToma = JugadorRegistro(uToma);
        TomarProvincia(*pProvincia, pToma != nullptr ? Pais(pToma->uIDPaisInicial) : nullptr, pD,
                       Pais(uInicialO));
    }
    else
    {
        CKeyedPoolList grupos(true);
        pProvincia->GetTodasAgrupaciones(grupos);
        LimpiarInvasiones(uIDJugador, uIDProvincia, grupos);
    }
    ReintegrarProvincias(uIDJugador);
    pProvincia->CambiarImperio(uIDJugador, bMilitar);
    if (m_Servicios.pAplicador != nullptr)
        m_Servicios.pAplicador->OnCambioProvincia(uIDJugador, uJugadorO, uIDProvincia, bMilitar);
    RefrescarColoresYBanderas();
}

// Gives provinces back to their own country when both it and the country that added them are
// controlled by this player. For example, if country 3 has province 12 as added and country 7 has
// it as initial and lost, the record's initial country becomes 7, and 12 leaves both the lost set
// of 7 and the added set of 3.
void svcMapaGestion::ReintegrarProvincias(uint32_t uIDJugador)
{
    if (m_svcGestorJugadores == nullptr)
        return;
    CKeyedPoolList controlados(true);
    m_svcGestorJugadores->GetPaisesControladosJugador(uIDJugador, controlados);
    CIdSet ampliadas;
    for (const CKeyedPoolList::SNode* n = controlados.GetFirst(); n != nullptr; n = n->m_pNext)
        if (const sPais* pPais = Pais(n->m_data))
            ampliadas.InsertAll(pPais->setProvAmpliadas);
    const SJugador* pJugador = JugadorRegistro(uIDJugador);
    CIdSet hechas;
    for (const CKeyedPoolList::SNode* n = controlados.GetFirst(); n != nullptr; n = n->m_pNext)
    {
        sPais* pY = Pais(n->m_data);
        if (pY == nullptr)
            continue;
        for (uint32_t uProvincia : ampliadas)
        {
            // The state service needs no test here: without it Pais returns nullptr, so the loop
            // has already skipped the country.
            sProvincia* p = m_Servicios.pEstado->GetDatosMapa().GetProvincia(uProvincia);
            if (p == nullptr || hechas.Contains(uProvincia) || !pY->setProvIniciales.Contains(uProvincia) ||
                !pY->setProvPerdidas.Contains(uProvincia))
                continue;
            sPais* pAnterior = Pais(p->uIDInitPais);
            p->uIDInitPais = pY->uIDThis;
            p->uIDPaisImperial = pY->state.state == 4 && pJugador != nullptr ? pJugador->uIDPaisInicial : 0;
            pY->setProvPerdidas.Remove(uProvincia);
            if (pAnterior != nullptr)
                pAnterior->setProvAmpliadas.Remove(uProvincia);
            hechas.Insert(uProvincia);
        }
    }
}

void svcMapaGestion::ComprobarLiberaciones(uint32_t uIDJugador)
{
    if (m_Servicios.pEstado == nullptr)
        return;
    CIdSet provincias;
    m_Servicios.pEstado->GetProvinciasDeJugador(uIDJugador, provincias);
    for (uint32_t uProvincia : provincias)
        ComprobarLiberacionProvincia(uIDJugador, uProvincia);
    RefrescarColoresYBanderas();
}

void svcMapaGestion::ComprobarLiberacionProvincia(uint32_t uIDJugador, uint32_t uIDProvincia)
{
    // The holder's own groups there, whatever category they sort into: an invader's armies are enemies of
    // the province's own country yet hold it.
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    if (pProvincia != nullptr && pProvincia->GetNumAgrupacionesDeJugador(uIDJugador) == 0 &&
        SeLiberaSinTropas(uIDJugador, uIDProvincia))
        LiberarProvincia(uIDProvincia);
}

// Decides whether a province goes free once its holder's troops are gone. It must be of type 0 and
// its current country must belong to the player. Without a capital object, being invaded is
// enough.
bool svcMapaGestion::SeLiberaSinTropas(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    const sProvincia* p = RegistroProvincia(uIDProvincia);
    if (pProvincia == nullptr || p == nullptr || pProvincia->GetTipoProvincia() != 0)
        return false;
    const sPais* pActual = Pais(p->uIDActPais);
    if (pActual == nullptr || pActual->uIDJugador != uIDJugador)
        return false;
    if (pProvincia->GetCapitalObjeto() == nullptr)
        return pProvincia->IsInvadida();
    const sPais* pInicial = Pais(p->uIDInitPais);
    // With a capital object the initial country's state decides: 5 is set by
    // CapturarCapitalImperio and 2 by SometerPais. An annexed country (4) therefore stays in the
    // empire even without troops.
    const uint32_t uEstado = pInicial != nullptr ? pInicial->state.state : 0;
    return uEstado == 5 || uEstado == 2;
}

void svcMapaGestion::LiberarProvincia(uint32_t uIDProvincia)
{
    CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    const sProvincia* p = RegistroProvincia(uIDProvincia);
    if (pProvincia == nullptr || p == nullptr)
        return;
    // Recorded first, while the province still reports the player who is losing it.
    if (m_Servicios.pHistorial != nullptr)
        m_Servicios.pHistorial->RegistrarLiberacionProvincia(pProvincia->GetIDJugador(), uIDProvincia);
    sPais* pActual = Pais(p->uIDActPais);
    sPais* pInicial = Pais(p->uIDInitPais);
    sPais* pImperio = Pais(p->uIDPaisImperial);
    if (pProvincia->GetCapitalObjeto() == nullptr)
        LiberarProvinciaSinCapital(*pProvincia, pActual, pInicial, pImperio);
    else if (pProvincia->HasCapital())
        LiberarCapitalImperio(*pProvincia, pActual, pInicial);
    else
        LiberarPais(*pProvincia, pActual, pInicial, pImperio);
    if (auto* pTierra = dynamic_cast<CProvinciaTerrestre*>(pProvincia);
        pTierra != nullptr && pTierra->IsVisibleMilitar() && pTierra->IsInvadida())
        pTierra->MostrarBanderaOcupacion(true);
}

void svcMapaGestion::LiberarProvinciaSinCapital(CProvincia& provincia, sPais* pActual, sPais* pInicial,
                                                sPais* pImperio)
{
    const uint32_t uIDProvincia = provincia.GetID();
    QuitarInvadida(pActual, uIDProvincia);
    if (pInicial != nullptr)
        pInicial->setProvPerdidas.Remove(uIDProvincia);
    // The empire receives the province only while the same player holds both it and the initial
    // country. If player 3 holds both, it goes to the empire; if the initial country has passed to
    // player 5, it goes to the initial country.
    sPais* pReceptor =
        pImperio != nullptr && pInicial != nullptr && pImperio->uIDJugador == pInicial->uIDJugador ? pImperio
                                                                                                   : pInicial;
    const SJugador* pJugador = pReceptor != nullptr ? JugadorCasa(pReceptor->uIDThis) : nullptr;
    if (pJugador == nullptr)
        return;
    CKeyedPoolList grupos(true);
    provincia.GetTodasAgrupaciones(grupos);
    LimpiarInvasiones(pJugador->uIDJugador, uIDProvincia, grupos);
    provincia.CambiarPaisActual(pJugador->uIDPaisInicial, true, false);
}

// Undoes the hold that CapturarCapitalImperio set up: the country leaves the captor's invaded
// empires and returns to its home player's countries. Initial provinces that were not lost come
// back directly, while lost ones are checked for hostile armies first.
void svcMapaGestion::LiberarCapitalImperio(CProvincia& /*provincia*/, sPais* pActual, sPais* pInicial)
{
    if (pInicial == nullptr)
        return;
    const SJugador* pDueno = JugadorCasa(pInicial->uIDThis);
    if (SJugador* pCaptor = pActual != nullptr ? JugadorRegistro(pActual->uIDJugador) : nullptr)
        pCaptor->setImperiosInvadidos.Remove(pInicial->uIDThis);
    if (SJugador* pPropio = pDueno != nullptr ? JugadorRegistro(pDueno->uIDJugador) : nullptr)
        pPropio->setPaises.Insert(pInicial->uIDThis);
    const uint32_t uDueno = pDueno != nullptr ? pDueno->uIDJugador : 0;
    const CIdSet iniciales = pInicial->setProvIniciales;
    for (uint32_t uProvincia : iniciales)
    {
        CProvincia* pProvincia = BuscarProvincia(uProvincia);
        const sProvincia* p = RegistroProvincia(uProvincia);
        if (pProvincia == nullptr || p == nullptr)
            continue;
        const bool bPerdida = pInicial->setProvPerdidas.Contains(uProvincia);
        if (bPerdida)
        {
            // A hostile army standing there keeps a lost province from coming back.
            bool bHostil = false;
            for (uint32_t uGrupo : p->efectivoMilitar.setAgrupaciones)
                bHostil = bHostil || IsEnGuerraJugadores(GetDuenoAgrupacion(0, uGrupo), uDueno);
            if (bHostil)
                continue;
            CKeyedPoolList grupos(true);
            pProvincia->GetTodasAgrupaciones(grupos);
            LimpiarInvasiones(uDueno, uProvincia, grupos);
            pInicial->setProvPerdidas.Remove(uProvincia);
        }
        pProvincia->CambiarPaisActual(pInicial->uIDThis, true, false);
    }
}
