// svcMapaGestion: provinces conquered by armies, sieges of capitals, the fall of a great power's capital and
// countries passing to their conqueror or leaving an empire.
#include "campaign/diplomacy/GestorDiplomacia.h"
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

// Carries out conquest by armies and its consequences, and holds the lookups and list helpers that
// the annexation code also uses. ConquistarProvincia either occupies a plain province, opens a
// siege, or passes a fallen capital to ExitoAsedio, which chooses between capturing a great power,
// subduing a country and breaking an annexation. ProgresarAsedios comes back to
// ConquistarProvincia when a siege has lasted long enough. An occupied province is normally noted
// twice, as invaded by the taker and as lost by its initial country, and the two notes have to be
// kept in step.
sPais* svcMapaGestion::Pais(uint32_t uIDPais) const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetPais(uIDPais) : nullptr;
}

// Finds the player who has this as home country, which may differ from the country's uIDJugador,
// the player holding it now. The result is nullptr for id 0, and callers treat a country without a
// home player as having no one to defend or notify.
SJugador* svcMapaGestion::JugadorCasa(uint32_t uIDPais) const
{
    return m_Servicios.pEstado != nullptr && uIDPais != 0
               ? m_Servicios.pEstado->GetJugadorPorPaisInicial(uIDPais)
               : nullptr;
}

SJugador* svcMapaGestion::JugadorRegistro(uint32_t uIDJugador) const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
}

// Returns 0 when the country is not found, so notices can still be built with a missing party.
uint32_t svcMapaGestion::IdxDefPais(uint32_t uIDPais) const
{
    const sPais* p = Pais(uIDPais);
    return p != nullptr ? p->uIdxIDDefThis : 0;
}

// The result matters as much as the removal: true means the country held the province by invasion,
// and callers choose their next step from it. A null country counts as not holding it. The
// function returns right after erase, because the iterator is no longer valid.
bool svcMapaGestion::QuitarInvadida(sPais* pPais, uint32_t uIDProvincia)
{
    if (pPais == nullptr)
        return false;
    auto& lista = pPais->listProvInvadidas;
    for (auto it = lista.begin(); it != lista.end(); ++it)
        if (it->uIDProvincia == uIDProvincia)
        {
            lista.erase(it);
            return true;
        }
    return false;
}

// The same test as QuitarInvadida but without removing the entry, for callers that must leave the
// invasion in place.
bool svcMapaGestion::TieneInvadida(const sPais* pPais, uint32_t uIDProvincia)
{
    if (pPais == nullptr)
        return false;
    for (const TInfoProvInvadida& entrada : pPais->listProvInvadidas)
        if (entrada.uIDProvincia == uIDProvincia)
            return true;
    return false;
}

// A destination of 0 is dropped without a word, so callers can pass the player of a country that
// has none.
void svcMapaGestion::Notificar(uint32_t uDestino, uint32_t uSujeto, int32_t iTipo, const char* szCodigo,
                               const std::vector<uint32_t>& params) const
{
    if (m_svcGestorJugadores != nullptr && uDestino != 0)
        m_svcGestorJugadores->AddNotificacion(uDestino, uSujeto, iTipo, StrHandle(szCodigo), params, {});
}

void svcMapaGestion::DestruirFuerzas(uint32_t uIDJugador)
{
    const SJugador* pJugador = JugadorRegistro(uIDJugador);
    if (pJugador == nullptr || m_svcGestorMilitar == nullptr)
        return;
    // Copies: each removal changes the player's sets.
    const CIdSet ejercitos = pJugador->setEjercitos;
    const CIdSet flotas = pJugador->setFlotas;
    for (uint32_t uEjercito : ejercitos)
        m_svcGestorMilitar->EliminarEjercito(uEjercito, false);
    for (uint32_t uFlota : flotas)
        m_svcGestorMilitar->EliminarFlota(uFlota, false, false);
}

void svcMapaGestion::RefrescarColoresYBanderas()
{
    for (CProvincia* pProvincia : m_Provincias)
        pProvincia->RefrescarColor();
    ActualizarBanderas();
}

// Type 0 looks the id up among the armies and other types among the fleets, which is why callers
// pass either the province type or a plain 0 for armies. An unknown group gives 0, meaning no
// owner.
uint32_t svcMapaGestion::GetDuenoAgrupacion(uint32_t uTipo, uint32_t uIDAgrupacion) const
{
    if (m_Servicios.pEstado == nullptr)
        return 0;
    if (uTipo == 0)
    {
        const SEjercito* p = m_Servicios.pEstado->GetEjercito(uIDAgrupacion);
        return p != nullptr ? p->uIDJugador : 0;
    }
    const TFlota* p = m_Servicios.pEstado->GetFlota(uIDAgrupacion);
    return p != nullptr ? p->uIDJugador : 0;
}

// Without the relations service no one is at war, so no army counts as hostile in the checks built
// on this.
bool svcMapaGestion::IsEnGuerraJugadores(uint32_t uA, uint32_t uB) const
{
    return m_svcGestorRelaciones != nullptr && m_svcGestorRelaciones->IsEnGuerra(uA, uB);
}

// The entry point for a province won by arms. It removes the holder's armies, captures the loose
// battalions and then settles ownership. With bAsediar true, a capital defended by its own home
// player is besieged instead of falling; ProgresarAsedios passes false to finish that siege.
void svcMapaGestion::ConquistarProvincia(uint32_t uIDJugador, uint32_t uIDProvincia, bool bAsediar)
{
    CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    const SJugador* pJugador = JugadorRegistro(uIDJugador);
    const sProvincia* p = RegistroProvincia(uIDProvincia);
    if (pProvincia == nullptr || pJugador == nullptr || p == nullptr)
        return;
    if (m_Servicios.pHistorial != nullptr)
        m_Servicios.pHistorial->RegistrarInvasionProvincia(uIDJugador, uIDProvincia);
    // The holder's armies there are destroyed: by the record's holder, not by the group categories, which
    // sort an invaded province's groups against its own country and would destroy a retaker's armies.
    const uint32_t uTitular = pProvincia->GetIDJugador();
    if (m_svcGestorMilitar != nullptr && uTitular != 0 && uTitular != uIDJugador)
    {
        // Copied so that the loop does not walk a set that removing an army may change.
        const CIdSet grupos = p->efectivoMilitar.setAgrupaciones;
        for (uint32_t uGrupo : grupos)
            if (GetDuenoAgrupacion(0, uGrupo) == uTitular)
                m_svcGestorMilitar->EliminarEjercito(uGrupo, false);
    }
    if (CJugador* pCaptor =
            m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugadorMutable(uIDJugador) : nullptr)
    {
        const CIdSet sueltos = p->efectivoMilitar.setElementos;
        for (uint32_t uBatallon : sueltos)
            pCaptor->CapturarBatallon(uBatallon);
    }
    // Pais accepts ids that lead nowhere, so the current and initial countries may be null from
    // here on, and the methods called below test for that.
    sPais* pCasa = Pais(pJugador->uIDPaisInicial);
    sPais* pActual = Pais(p->uIDActPais);
    sPais* pInicial = Pais(p->uIDInitPais);
    if (pProvincia->GetCapitalObjeto() != nullptr)
    {
        const SJugador* pDefensor = JugadorCasa(p->uIDInitPais);
        // Tells whether the capital is still held by the player who has it as home. If country 7
        // is the home of player 2 and its current country also belongs to player 2, a siege is
        // needed. If player 5 already holds it, or no player has 7 as home, ExitoAsedio runs at
        // once.
        const bool bDefiendeSuCasa =
            pActual != nullptr && pDefensor != nullptr && pActual->uIDJugador == pDefensor->uIDJugador;
        if (bDefiendeSuCasa && bAsediar)
            IniciarAsedio(uIDJugador, *pProvincia);
        else
            ExitoAsedio(uIDJugador, *pProvincia, pCasa, pActual, pInicial);
    }
    else
        TomarProvincia(*pProvincia, pCasa, pActual, pInicial);
    RefrescarColoresYBanderas();
}

void svcMapaGestion::IniciarAsedio(uint32_t uIDJugador, CProvincia& provincia)
{
    // Must be read before SetAsedio, which names this player as the besieger. It lets a repeated
    // attack by the same player renew the siege without sending the notices again.
    const bool bYaAsediaba = provincia.IsAsediada() && provincia.GetAsediador() == uIDJugador;
    provincia.SetAsedio(uIDJugador);
    if (bYaAsediaba)
        return;
    const SJugador* pDefensor = JugadorCasa(provincia.GetIDPaisInicial());
    const SJugador* pSitiador = JugadorRegistro(uIDJugador);
    const uint32_t uDefensor = pDefensor != nullptr ? pDefensor->uIDJugador : 0;
    const uint32_t uTurnos = provincia.GetTurnosAsedioNecesarios();
    const uint32_t uIdxDefensor = pDefensor != nullptr ? IdxDefPais(pDefensor->uIDPaisInicial) : 0;
    const uint32_t uIdxSitiador = pSitiador != nullptr ? IdxDefPais(pSitiador->uIDPaisInicial) : 0;
    Notificar(uDefensor, uDefensor, 3, "NG_INICIOASEDIO_INVADIDO", {uTurnos});
    Notificar(uIDJugador, uIDJugador, 3, "NG_INICIOASEDIO_INVASOR",
              {provincia.GetIdxIDDefCapital(), uIdxDefensor, uTurnos});
    // The defender's mutual protectors hear of the siege too. This is skipped when the country has
    // no home player, as there is no one whose allies could be looked up.
    if (m_svcGestorRelaciones != nullptr && uDefensor != 0)
    {
        CKeyedPoolList aliados(true);
        m_svcGestorRelaciones->GetProtectoresMutuos(uDefensor, aliados);
        for (const CKeyedPoolList::SNode* n = aliados.GetFirst(); n != nullptr; n = n->m_pNext)
            Notificar(n->m_data, uIDJugador, 2, "NG_INICIOASEDIO_ALIADOINVADIDO",
                      {uIdxDefensor, uIdxSitiador, uTurnos});
    }
}

// Advances this player's sieges by one turn for each call, so it is meant to run once per turn. A
// missing or eliminated player advances nothing.
void svcMapaGestion::ProgresarAsedios(uint32_t uIDJugador)
{
    const CJugador* pJugador = ObjetoJugador(uIDJugador);
    if (pJugador == nullptr || pJugador->IsEliminado())
        return;
    // A conquest may change the provinces, never their list.
    for (CProvincia* pProvincia : m_Provincias)
    {
        if (pProvincia->GetTipoProvincia() != 0 || pProvincia->GetAsediador() != uIDJugador)
            continue;
        pProvincia->IncTurnosAsedio();
        // The count is raised before the comparison, so with 3 turns needed and 2 already counted
        // the capital falls in this very call. Passing false keeps ConquistarProvincia from
        // opening the siege again.
        if (pProvincia->GetTurnosAsedio() >= pProvincia->GetTurnosAsedioNecesarios())
            ConquistarProvincia(uIDJugador, pProvincia->GetID(), false);
    }
}

// ProgresarAsedios counts turns without looking at troops, so a siege whose besieger has left the
// province goes on until this method ends it.
void svcMapaGestion::CancelarAsediosAbandonados(uint32_t uIDJugador)
{
    for (CProvincia* pProvincia : m_Provincias)
        if (pProvincia->GetAsediador() == uIDJugador &&
            pProvincia->GetNumAgrupacionesDeJugador(uIDJugador) == 0)
            pProvincia->TerminarAsedio();
}

// Settles a capital that has fallen, after a siege or straight away. The notices go out only if a
// siege was under way, so they must come before TerminarAsedio clears it.
void svcMapaGestion::ExitoAsedio(uint32_t uIDJugador, CProvincia& provincia, sPais* pCasa, sPais* pActual,
                                 sPais* pInicial)
{
    const sProvincia* p = RegistroProvincia(provincia.GetID());
    if (p == nullptr)
        return;
    const bool bImperio = provincia.HasCapital();
    if (provincia.IsAsediada())
    {
        const uint32_t uIdxInicial = pInicial != nullptr ? pInicial->uIdxIDDefThis : 0;
        Notificar(uIDJugador, uIDJugador, 3,
                  bImperio ? "NG_ASEDIOEXITO_INVASOR_IMPERIO" : "NG_ASEDIOEXITO_INVASOR_PAISNEUTRAL",
                  {uIdxInicial});
        const uint32_t uDefensor = provincia.GetIDJugadorPaisInicial();
        if (m_svcGestorRelaciones != nullptr && uDefensor != 0)
        {
            CKeyedPoolList aliados(true);
            m_svcGestorRelaciones->GetProtectoresMutuos(uDefensor, aliados);
            for (const CKeyedPoolList::SNode* n = aliados.GetFirst(); n != nullptr; n = n->m_pNext)
                Notificar(n->m_data, n->m_data, 2, "NG_ASEDIOEXITO_ALIADOINVADIDO",
                          {provincia.GetIdxIDDefCapital(), uIdxInicial});
        }
    }
    provincia.TerminarAsedio();
    // A great power's capital comes first, since its fall affects the whole country and its other
    // possessions. Otherwise CheckPaisInicialJugador decides whether the conqueror subdues the
    // country or the country just leaves the empire that had annexed it.
    if (bImperio)
        CapturarCapitalImperio(provincia, pCasa, pActual, pInicial);
    else if (m_svcGestorJugadores != nullptr && m_svcGestorJugadores->CheckPaisInicialJugador(uIDJugador))
        SometerPais(provincia, pCasa, pActual, pInicial, Pais(p->uIDPaisImperial));
    else if (pInicial != nullptr)
        PerderPaisAnexionado(pInicial->uIDThis, false);
}

// Occupies one province for the country pToma, giving right of passage to the owners of armies
// there who are not at war with it. Nothing happens if pToma is null.
void svcMapaGestion::TomarProvincia(CProvincia& provincia, sPais* pToma, sPais* pActual, sPais* pInicial)
{
    if (pToma == nullptr)
        return;
    const uint32_t uIDProvincia = provincia.GetID();
    CKeyedPoolList grupos(true);
    provincia.GetTodasAgrupaciones(grupos);
    ConcederPermisosLiberacion(pToma->uIDJugador, uIDProvincia, grupos);
    provincia.CambiarPaisActual(pToma->uIDThis, false, false);
    pToma->listProvInvadidas.emplace_back(uIDProvincia, 0);
    // The initial country loses the province only when the previous holder was not an invader. If
    // B takes province 12 from A, B lists it as invaded and A as lost. If C then takes it from B,
    // B's entry goes, C gets one, and A's lost mark stays as it was.
    if (!QuitarInvadida(pActual, uIDProvincia) && pInicial != nullptr)
        pInicial->setProvPerdidas.Insert(uIDProvincia);
}

// Hands the conqueror the fallen country's initial provinces, destroys its home player's forces
// and breaks up its empire. The steps build on each other, so their order matters.
void svcMapaGestion::CapturarCapitalImperio(CProvincia& /*provincia*/, sPais* pCasa, sPais* pActual,
                                            sPais* pInicial)
{
    if (pInicial == nullptr || pCasa == nullptr)
        return;
    const uint32_t uConquistador = pCasa->uIDJugador;
    const CIdSet iniciales = pInicial->setProvIniciales;
    for (uint32_t uProvincia : iniciales)
    {
        CProvincia* pOtra = BuscarProvincia(uProvincia);
        if (pOtra == nullptr)
            continue;
        // A province already lost belongs to whoever took it, so it is passed over unless the
        // conqueror itself was the invader. In that case both the invasion entry and the lost mark
        // go, as the province now comes with the capital.
        if (pInicial->setProvPerdidas.Contains(uProvincia))
        {
            if (!QuitarInvadida(pCasa, uProvincia))
                continue;
            pInicial->setProvPerdidas.Remove(uProvincia);
        }
        pOtra->CambiarPaisActual(pCasa->uIDThis, false, false);
    }
    if (const SJugador* pVencido = JugadorCasa(pInicial->uIDThis))
        DestruirFuerzas(pVencido->uIDJugador);
    const uint32_t uAnterior = pActual != nullptr ? pActual->uIDJugador : 0;
    // Has to follow DestruirFuerzas: this check counts the player's groups in each province, and
    // armies still standing would keep occupied provinces from being freed.
    ComprobarLiberaciones(uAnterior);
    if (SJugador* pJugador = JugadorRegistro(uConquistador))
        pJugador->setImperiosInvadidos.Insert(pInicial->uIDThis);
    SJugador* pPerdedor = JugadorRegistro(uAnterior);
    if (pPerdedor != nullptr)
        pPerdedor->setPaises.Remove(pInicial->uIDThis);
    // State 5 with the conqueror in uParam1 marks a great power whose capital is taken.
    // SeLiberaSinTropas reads this state to free the capital once the conqueror leaves no groups
    // there.
    pInicial->state.state = 5;
    pInicial->state.uParam1 = uConquistador;
    if (pPerdedor != nullptr)
    {
        // Copied because PerderPaisAnexionado leads to LiberarPais, which removes the country from
        // a player's set while this loop runs. Only annexed countries (state 4) are let go.
        const CIdSet paises = pPerdedor->setPaises;
        for (uint32_t uPais : paises)
        {
            const sPais* pPais = Pais(uPais);
            if (pPais != nullptr && pPais->state.state == 4)
                PerderPaisAnexionado(uPais, false);
        }
    }
}

void svcMapaGestion::SometerPais(CProvincia& provincia, sPais* pCasa, sPais* pActual, sPais* pInicial,
                                 sPais* pImperio)
{
    if (pInicial == nullptr)
        return;
    const sProvincia* p = RegistroProvincia(provincia.GetID());
    // A country that already belongs to an empire is not subdued: its annexation is broken instead
    // and it keeps out of the conqueror's hands.
    if (p != nullptr && p->uIDPaisImperial != 0)
    {
        PerderPaisAnexionado(pInicial->uIDThis, false);
        return;
    }
    const sPais* pTitular = pImperio != nullptr ? pImperio : pActual;
    const SJugador* pRival = pTitular != nullptr ? JugadorRegistro(pTitular->uIDJugador) : nullptr;
    // The forces are destroyed only if the holder has this country as home. A player for whom it
    // is just one more possession keeps its armies and fleets.
    if (pRival != nullptr && pRival->uIDPaisInicial == pInicial->uIDThis)
        DestruirFuerzas(pRival->uIDJugador);
    TransferirPais(provincia, pCasa, pActual, pInicial, pImperio, false);
    // State 2 means held but not yet annexed, so SeLiberaSinTropas can still free the country if
    // the troops leave. AnexionarPais later turns it into 4.
    pInicial->state.state = 2;
}

// Gives the country and its provinces to the receiver's player. Each province goes one of three
// ways: to the receiver, to a hostile army's country that occupies it now, or it stays with an
// invader already settled there. bSinEfectos is passed on to CambiarPaisActual.
void svcMapaGestion::TransferirPais(CProvincia& /*provincia*/, sPais* pReceptor, sPais* pActual, sPais* pPais,
                                    sPais* pImperio, bool bSinEfectos)
{
    if (pReceptor == nullptr || pPais == nullptr || m_Servicios.pEstado == nullptr)
        return;
    const uint32_t uReceptor = pReceptor->uIDJugador;
    // The giver is read first: the transferred country may be the current one, whose player changes below.
    const sPais* pDesde = pImperio != nullptr ? pImperio : pActual;
    const uint32_t uAnterior = pDesde != nullptr ? pDesde->uIDJugador : 0;
    CIdSet provincias;
    m_Servicios.pEstado->GetDatosMapa().GetProvinciasIniciales(pPais->uIDThis, provincias);
    for (uint32_t uProvincia : provincias)
    {
        CProvincia* pProvincia = BuscarProvincia(uProvincia);
        const sProvincia* p = RegistroProvincia(uProvincia);
        if (pProvincia == nullptr || p == nullptr)
            continue;
        // The receiver already held this one by invasion, so the entry and the lost mark are
        // simply dropped and no armies need checking.
        if (QuitarInvadida(pReceptor, uProvincia))
        {
            pPais->setProvPerdidas.Remove(uProvincia);
            pProvincia->CambiarPaisActual(pReceptor->uIDThis, bSinEfectos, false);
            continue;
        }
        // An enemy army standing there keeps the province; one whose country invaded it settles it.
        uint32_t uCandidato = 0;
        bool bAsentado = false;
        // Stops at the first hostile owner whose home country lists the province as invaded;
        // failing that, the last hostile owner remains as candidate. With players 5 and 6 both
        // hostile, 6 is chosen if its country has the entry, and also if neither has one. In the
        // first case the province stays put, in the second player 6 takes it.
        for (uint32_t uGrupo : p->efectivoMilitar.setAgrupaciones)
        {
            const uint32_t uDueno = GetDuenoAgrupacion(pProvincia->GetTipoProvincia(), uGrupo);
            if (uDueno == 0 || uDueno == uReceptor || !IsEnGuerraJugadores(uDueno, uReceptor))
                continue;
            uCandidato = uDueno;
            const SJugador* pDueno = JugadorRegistro(uDueno);
            if (pDueno != nullptr && TieneInvadida(Pais(pDueno->uIDPaisInicial), uProvincia))
            {
                bAsentado = true;
                break;
            }
        }
        if (uCandidato == 0)
        {
            CKeyedPoolList grupos(true);
            pProvincia->GetTodasAgrupaciones(grupos);
            LimpiarInvasiones(uReceptor, uProvincia, grupos);
            pPais->setProvPerdidas.Remove(uProvincia);
            pProvincia->CambiarPaisActual(pReceptor->uIDThis, bSinEfectos, false);
        }
        else if (!bAsentado)
        {
            const SJugador* pDueno = JugadorRegistro(uCandidato);
            // The receiver is passed as the current holder. It has no invasion entry here, as the
            // test above has just failed, so TomarProvincia marks the province as lost by the
            // transferred country.
            TomarProvincia(*pProvincia, pDueno != nullptr ? Pais(pDueno->uIDPaisInicial) : nullptr, pReceptor,
                           pPais);
        }
        else
            pPais->setProvPerdidas.Insert(uProvincia);
    }
    pPais->uIDJugador = uReceptor;
    if (SJugador* pNuevo = JugadorRegistro(uReceptor))
        pNuevo->setPaises.Insert(pPais->uIDThis);
    // The comparison keeps a transfer within the same player from removing the country that was
    // inserted just above.
    if (SJugador* pAnterior = JugadorRegistro(uAnterior); pAnterior != nullptr && uAnterior != uReceptor)
        pAnterior->setPaises.Remove(pPais->uIDThis);
}

// Takes a country out of its empire. The notice to the empire depends on the capital's imperial
// country and not on the state, so it can go out even when the country is not annexed and nothing
// else happens.
void svcMapaGestion::PerderPaisAnexionado(uint32_t uIDPais, bool bSinNotificar)
{
    sPais* pPais = Pais(uIDPais);
    CProvincia* pCapital = GetProvinciaCapitalPais(uIDPais);
    if (pPais == nullptr)
        return;
    const sProvincia* pK = pCapital != nullptr ? RegistroProvincia(pCapital->GetID()) : nullptr;
    const sPais* pImperio = pK != nullptr ? Pais(pK->uIDPaisImperial) : nullptr;
    if (pImperio != nullptr && !bSinNotificar)
        Notificar(pImperio->uIDJugador, pImperio->uIDJugador, 3, "NG_PAISANEXPERDIDO",
                  {uIDPais, pImperio->uIDThis});
    if (pPais->state.state != 4 || pK == nullptr)
        return;
    sPais* pActual = Pais(pK->uIDActPais);
    // The rules run before LiberarPais, while the capital's record and the current country still
    // show who held it.
    if (m_Servicios.pAplicador != nullptr && pImperio != nullptr)
        m_Servicios.pAplicador->AplicarLiberacionPais(pImperio->uIDJugador,
                                                      pActual != nullptr ? pActual->uIDJugador : 0, uIDPais);
    // Passing no empire makes the country independent instead of moving it to another one.
    LiberarPais(*pCapital, pActual, Pais(pK->uIDInitPais), nullptr);
    ActualizarVisibilidad();
}

// Releases pLibre, either to independence or back to the empire in pImperio. With an empire the
// new player is the one who has that empire as home and the state becomes 4; without one it is the
// country's own home player, or 0 if it has none, and the state becomes 0.
void svcMapaGestion::LiberarPais(CProvincia& /*capital*/, sPais* pActual, sPais* pLibre, sPais* pImperio)
{
    if (pLibre == nullptr || m_Servicios.pEstado == nullptr)
        return;
    const SJugador* pCasaImperio = pImperio != nullptr ? JugadorCasa(pImperio->uIDThis) : nullptr;
    const SJugador* pCasaLibre = JugadorCasa(pLibre->uIDThis);
    const uint32_t uNuevo = pImperio != nullptr ? (pCasaImperio != nullptr ? pCasaImperio->uIDJugador : 0)
                                                : (pCasaLibre != nullptr ? pCasaLibre->uIDJugador : 0);
    pLibre->state.state = pImperio != nullptr ? 4 : 0;
    // Read before the country's player is changed, since pActual may be pLibre itself. The country
    // is removed from the old player before being added to the new one, so it remains listed when
    // both are the same.
    const uint32_t uAnterior = pActual != nullptr ? pActual->uIDJugador : 0;
    if (SJugador* pAnterior = JugadorRegistro(uAnterior))
        pAnterior->setPaises.Remove(pLibre->uIDThis);
    pLibre->uIDJugador = uNuevo;
    if (SJugador* pJugador = JugadorRegistro(uNuevo))
        pJugador->setPaises.Insert(pLibre->uIDThis);
    // Emptied here and rebuilt by the loop below, which puts back just the provinces that cannot
    // return.
    pLibre->setProvPerdidas.Clear();
    const uint32_t uDestino = pImperio != nullptr ? pImperio->uIDThis : pLibre->uIDThis;
    const uint32_t uIDActual = pActual != nullptr ? pActual->uIDThis : 0;
    const CIdSet iniciales = pLibre->setProvIniciales;
    for (uint32_t uProvincia : iniciales)
    {
        CProvincia* pProvincia = BuscarProvincia(uProvincia);
        const sProvincia* p = RegistroProvincia(uProvincia);
        if (pProvincia == nullptr || p == nullptr)
            continue;
        // A province returns if the country that held pLibre is its current or initial one, or if
        // pLibre is still its initial country. With pLibre 7 and pActual 3, a record with current
        // 3 and initial 7 returns, while one with 9 in both was ceded elsewhere and stays lost.
        if (p->uIDActPais == uIDActual || p->uIDInitPais == uIDActual || p->uIDInitPais == pLibre->uIDThis)
        {
            CKeyedPoolList grupos(true);
            pProvincia->GetTodasAgrupaciones(grupos);
            LimpiarInvasiones(uNuevo, uProvincia, grupos);
            pProvincia->CambiarPaisActual(uDestino, true, true);
            if (pProvincia->GetCapitalObjeto() != nullptr)
                Notificar(uAnterior, uAnterior, 3, "NG_ANEXION_MILITAR_STOP", {p->uIdxIDDefThis});
        }
        else
            pLibre->setProvPerdidas.Insert(uProvincia);
    }
}

// Gives right of passage to owners of groups in the province who are in truce, peace or mutual
// protection with the player, so their troops may remain when it changes hands. Groups without an
// owner, the player's own and those already holding the right are skipped.
void svcMapaGestion::ConcederPermisosLiberacion(uint32_t uIDJugador, uint32_t uIDProvincia,
                                                const CKeyedPoolList& ejercitos)
{
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    const SJugador* pJugador = JugadorRegistro(uIDJugador);
    if (pProvincia == nullptr || pJugador == nullptr || m_svcGestorRelaciones == nullptr)
        return;
    for (const CKeyedPoolList::SNode* n = ejercitos.GetFirst(); n != nullptr; n = n->m_pNext)
    {
        const uint32_t uDueno = GetDuenoAgrupacion(pProvincia->GetTipoProvincia(), n->m_data);
        const svcGestorRelaciones& rel = *m_svcGestorRelaciones;
        const bool bNoGuerra = rel.IsTregua(uDueno, uIDJugador) || rel.IsPaz(uDueno, uIDJugador) ||
                               rel.IsProteccionMutua(uDueno, uIDJugador);
        if (uDueno == 0 || uDueno == uIDJugador || !bNoGuerra || rel.TienePermisoPaso(uDueno, uIDJugador))
            continue;
        // Without the rules service the length is 0 turns, and that same figure goes into both the
        // grant and the notice.
        const uint32_t uTurnos = m_Servicios.pReglas != nullptr
                                     ? m_Servicios.pReglas->GetTurnosPermisoPaso(uDueno, uIDJugador)
                                     : 0;
        if (m_svcGestorDiplomacia != nullptr)
            m_svcGestorDiplomacia->ConcederPermisoPaso(uDueno, uIDJugador, uTurnos, sRiquezas(), true);
        Notificar(uDueno, uIDJugador, 3, "NG_PPASOLIBERACIONPROV",
                  {uIDProvincia, pJugador->uIDPaisInicial, uTurnos});
    }
}

// Clears the invasion entry left by an owner at peace with the player who receives the province.
// Passage is granted first and for the whole list, because the loop below returns as soon as it
// has removed one entry. Owners without peaceful relations keep theirs.
void svcMapaGestion::LimpiarInvasiones(uint32_t uIDJugador, uint32_t uIDProvincia,
                                       const CKeyedPoolList& ejercitos)
{
    ConcederPermisosLiberacion(uIDJugador, uIDProvincia, ejercitos);
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    if (pProvincia == nullptr || m_svcGestorRelaciones == nullptr)
        return;
    for (const CKeyedPoolList::SNode* n = ejercitos.GetFirst(); n != nullptr; n = n->m_pNext)
    {
        const uint32_t uDueno = GetDuenoAgrupacion(pProvincia->GetTipoProvincia(), n->m_data);
        if (uDueno == 0 || uDueno == uIDJugador ||
            !m_svcGestorRelaciones->IsRelacionPacifica(uDueno, uIDJugador))
            continue;
        const SJugador* pDueno = JugadorRegistro(uDueno);
        if (pDueno != nullptr && QuitarInvadida(Pais(pDueno->uIDPaisInicial), uIDProvincia))
            return;
    }
}
