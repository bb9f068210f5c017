// The human player's map controller's view of the live campaign services.
#include "campaign_screens/controller/MundoHumanoMapa.h"
#include "campaign_screens/controller/OrdinalCola.h"
#include "campaign/state/records/MapRecords.h"

#include "app/services/DatosArranque.h"
#include "campaign/diplomacy/CompositorMsgDiplomaticos.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/turn/driver/EvaluadorVictoriaDerrota.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/ProcTree.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
/// The NG_ code of an incoming message's notice, by kind.
const char* CodigoMensajeEntrante(int32_t tipo)
{
    // Indexed by the message's tipo, so the order is the contract: 0 is the request for passage, 3
    // the truce, 9 the accepted military help. Inserting or moving an entry would give other kinds
    // the wrong notice. ComponerNotificacionDiplomatica also counts on entries 0 and 3 being the
    // ones whose text takes a number of turns.
    static const char* const kCodigos[] = {
        "NG_SOLICITUD_PERMISO_PASO_AJENO", "NG_MEJORA_OFERTA_AJENA",
        "NG_DECLARACION_GUERRA_AJENA",     "NG_TREGUA",
        "NG_ARMISTICIO_PROPUESTA_AJENA",   "NG_PROTECCION_PROPUESTA_AJENA",
        "NG_COMERCIAL_PROPUESTA_AJENA",    "NG_MATRIMONIO_PROPUESTA_AJENA",
        "NG_ALIANZA_PROPUESTA_AJENA",      "NG_AYUDAMILITAR_ACEPTA",
    };
    // A negative tipo or one past the table falls back to the general offer notice: 3 gives
    // "NG_TREGUA", while -1 and 10 both give "NG_OFERTADIPLOMATICA". The result is therefore never
    // null.
    return tipo >= 0 && static_cast<size_t>(tipo) < std::size(kCodigos) ? kCodigos[tipo]
                                                                        : "NG_OFERTADIPLOMATICA";
}

// Answers the controller's questions and carries out its orders by passing them to the campaign
// services found in the process tree. Queries go to the service or state record that holds the
// data and give a neutral value when it is absent, mostly 0, false or an empty handle. Orders on
// groups, units and buildings mostly pass first through the private-style checks EsGrupoDe,
// EsEfectivoDe and EdificioDe, which confirm the player's ownership and also prove that the
// service used next exists. It keeps no campaign data of its own, only the service pointers.
class CMundoHumanoMapa final : public IMundoHumanoMapa
{
public:
    // Each service is looked up once, here, and the pointer is kept for the object's life. A
    // service added to the tree later is not noticed, and the services must outlive this object.
    explicit CMundoHumanoMapa(CProcTree& tree)
        : m_pEstado(tree.FindService<CEstadoJuego>()), m_pJugadores(tree.FindService<svcGestorJugadores>()),
          m_pMapa(tree.FindService<svcMapaGestion>()), m_pDiplomacia(tree.FindService<svcGestorDiplomacia>()),
          m_pRelaciones(tree.FindService<svcGestorRelaciones>()),
          m_pTecnologias(tree.FindService<svcGeneradorTecnologias>()),
          m_pVictoria(tree.FindService<CEvaluadorVictoriaDerrota>()),
          m_pArranque(tree.FindService<svcDatosArranque>()),
          m_pCompositor(tree.FindService<svcCompositorMsgDiplomaticos>()),
          m_pReglas(tree.FindService<CEvaluadorReglas>()), m_pMilitar(tree.FindService<svcGestorMilitar>()),
          m_pTropas(tree.FindService<svcGeneradorTropas>()),
          m_pBarcos(tree.FindService<svcGeneradorBarcos>()),
          m_pConstrucciones(tree.FindService<svcGeneradorConstrucciones>()),
          m_pHerederos(tree.FindService<svcGestorHerederos>()),
          m_pAplicador(tree.FindService<CAplicadorReglas>()), m_pQuests(tree.FindService<svcGestorQuests>())
    {
    }

    // The map screen's events name groups; only the player's own take its orders.
    bool EsEjercitoDe(uint32_t uIDJugador, uint32_t uIDEjercito) const
    {
        // Ownership is read from the state's army record. An unknown army and another player's
        // army give the same answer, so callers cannot tell them apart.
        const SEjercito* pEjercito = m_pEstado != nullptr ? m_pEstado->GetEjercito(uIDEjercito) : nullptr;
        return pEjercito != nullptr && pEjercito->uIDJugador == uIDJugador;
    }
    bool EsFlotaDe(uint32_t uIDJugador, uint32_t uIDFlota) const
    {
        // Fleets are asked of the military service, not of the state. A true result therefore
        // proves m_pMilitar is not null, which LibrarEncuentroNaval relies on.
        const CFlota* pFlota = m_pMilitar != nullptr ? m_pMilitar->GetFlota(uIDFlota) : nullptr;
        return pFlota != nullptr && pFlota->GetIDJugador() == uIDJugador;
    }

    // uTipo 0 means an army and 1 a fleet; any other value is refused.
    bool EsGrupoDe(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDAgrupacion) const
    {
        // The military service is required even for an army, whose check needs only the state,
        // because callers go on to use m_pMilitar without testing it again.
        return m_pMilitar != nullptr &&
               (uTipo == 0 ? EsEjercitoDe(uIDJugador, uIDAgrupacion)
                           : uTipo == 1 && EsFlotaDe(uIDJugador, uIDAgrupacion));
    }
    // The same uTipo as for groups tells the kind of unit: 0 a battalion, 1 a ship. Unit 0 means
    // none and never belongs to anyone.
    bool EsEfectivoDe(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDEfectivo) const
    {
        // The null test comes first, so true also guarantees the military service to the callers
        // that use it straight afterwards.
        return m_pMilitar != nullptr && uTipo <= 1 && uIDEfectivo != 0 &&
               m_pMilitar->GetIDJugadorDeAgrupacion(uTipo, uIDEfectivo) == uIDJugador;
    }
    /// The player's AI memory holds the list; a player whose president never started has none.
    TDatosAIDiplomatica* DiplomaticaIA(uint32_t uIDJugador) const
    {
        // HayIA has to be asked before GetIADiplomatica, so that the memory is only fetched for a
        // player who has one. Callers must expect null.
        CDatosIAGestion* pIA = m_pEstado != nullptr ? m_pEstado->GetDatosIAGestion() : nullptr;
        return pIA != nullptr && pIA->HayIA(uIDJugador) ? &pIA->GetIADiplomatica(uIDJugador) : nullptr;
    }
    // Null stands for a missing map service, an unknown building or one of another player. A
    // non-null result proves m_pMapa exists, which DestruirEdificio uses.
    CEdificio* EdificioDe(uint32_t uIDJugador, uint32_t uIDEdificio) const
    {
        CEdificio* pEdificio = m_pMapa != nullptr ? m_pMapa->GetEdificio(uIDEdificio) : nullptr;
        return pEdificio != nullptr && pEdificio->GetIDJugador() == uIDJugador ? pEdificio : nullptr;
    }

    uint32_t GetTurnoActual() const override
    {
        return m_pEstado != nullptr ? m_pEstado->GetDatosMapa().m_uActTurn : 0;
    }
    uint32_t GetCheats() const override { return m_pEstado != nullptr ? m_pEstado->m_dwCheats : 0; }
    uint32_t GetModoJuego() const override { return m_pEstado != nullptr ? m_pEstado->m_ModoJuego : 0; }
    uint32_t GetTurnosRestantes() const override
    {
        return m_pEstado != nullptr ? m_pEstado->m_uTurnoRestantes : 0;
    }
    bool IsFirstInitDone() const override
    {
        // Without a game state this answers true, unlike the neighbouring queries, which fall back
        // to false or 0.
        return m_pEstado == nullptr || m_pEstado->GetDatosMapa().m_bFirstInitDone;
    }
    bool IsMsgBienvenidaOk() const override
    {
        return m_pEstado != nullptr && m_pEstado->GetDatosMapa().m_bMsgBienvenidaOk;
    }
    void SetMsgBienvenidaOk() override
    {
        if (m_pEstado != nullptr)
            m_pEstado->GetDatosMapa().m_bMsgBienvenidaOk = true;
    }
    // The game state keeps no record of the first research's choice yet; the box that asks for it is queued.
    void SetTecnologiaInicialPendiente() override {}
    void ClearSaveInActTurn() override
    {
        if (m_pEstado != nullptr)
            m_pEstado->GetDatosMapa().m_bSaveInActTurn = false;
    }
    uint32_t GetFlagTutoriales() const override
    {
        return m_pArranque != nullptr ? m_pArranque->m_uFlagTutoriales : 0;
    }

    bool SacarNotificacion(uint32_t uIDJugador, sNotificacion& out) override
    {
        // With no player service, out stays as the caller passed it; it may be read only after
        // true.
        return m_pJugadores != nullptr && m_pJugadores->SacarMensajeJugador(uIDJugador, out);
    }
    bool GetPosicionCasa(uint32_t uIDJugador, TVector3& out) const override
    {
        if (m_pMapa == nullptr)
            return false;
        // Two steps that can each come to nothing: the player may have no capital (0), or its
        // province may not be found. In both cases out is left untouched.
        const uint32_t uProvincia = m_pMapa->GetIDProvinciaCapitalJugador(uIDJugador);
        const CProvincia* pProvincia = uProvincia != 0 ? m_pMapa->GetProvincia(uProvincia) : nullptr;
        if (pProvincia == nullptr)
            return false;
        // The home position is the province's place for a group, asked with the province's own ID
        // rather than that of a neighbour.
        out = pProvincia->GetPosicionAgrupacion(uProvincia);
        return true;
    }
    bool GetLimitesMapa(std::array<float, 6>& out) const override
    {
        TVector3 vMin{};
        TVector3 vMax{};
        if (m_pMapa == nullptr || !m_pMapa->GetCajaProvincias(vMin, vMax))
            return false;
        // The lower corner comes first, then the upper one: corners (0, 0, 0) and (100, 20, 80)
        // give {0, 0, 0, 100, 20, 80}. This is the array type that the camera's SetLimitesCamara
        // takes, so the order must stay as it is.
        out = {vMin.x, vMin.y, vMin.z, vMax.x, vMax.y, vMax.z};
        return true;
    }
    uint32_t GetTiempoViajeCamara() const override
    {
        return m_pMapa != nullptr ? m_pMapa->GetTiempoViajeCamara() : 0;
    }

    uint32_t GetPrimerSocioProteccion(uint32_t uIDJugador) const override
    {
        if (m_pRelaciones == nullptr)
            return 0;
        CKeyedPoolList socios(true);
        m_pRelaciones->GetProtectoresMutuos(uIDJugador, socios);
        // Only the first partner in the list's order is reported, even when there are several. The
        // ID is returned by value because the list ends with this call.
        const CKeyedPoolList::SNode* pPrimero = socios.GetFirst();
        return pPrimero != nullptr ? pPrimero->m_data : 0;
    }
    StrHandle ComponerNotificacionDiplomatica(uint32_t uIDJugador,
                                              const TMensajeDiplomatico& mensaje) override
    {
        if (m_pJugadores == nullptr)
            return {};
        const char* pszCodigo = CodigoMensajeEntrante(mensaje.tipo);
        std::vector<uint32_t> params{mensaje.uIDJugadorEmisor};
        // The sender is always the first parameter, and the second depends on the text. With
        // sender 5, a truce (tipo 3) of 10 turns gives {5, 10}; an armistice proposal (tipo 4)
        // gives {5}; an unlisted tipo 12 sent to player 2 gives {5, 2}. The parameters must match
        // what the notice's text expects.
        if (mensaje.tipo == 0 || mensaje.tipo == 3)
            params.push_back(mensaje.uTurnos);
        else if (std::string_view(pszCodigo) == "NG_OFERTADIPLOMATICA")
            params.push_back(uIDJugador);
        // The string_view comparison above looks at the characters, not at the pointer, so it does
        // not depend on how the compiler stores equal literals.
        return m_pJugadores->GetConvNotificaciones().ComponerTexto(StrHandle(pszCodigo), params, StrHandle());
    }
    bool TieneTecnologiasDisponibles(uint32_t uIDJugador) const override
    {
        const CJugador* pJugador = m_pJugadores != nullptr ? m_pJugadores->GetJugador(uIDJugador) : nullptr;
        if (pJugador == nullptr)
            return false;
        // The service fills a list, and a single entry is enough for a yes; which technologies
        // they are does not matter here.
        CKeyedPoolList tecnologias;
        pJugador->GetTecnologiasHabilitadas(tecnologias);
        return tecnologias.GetFirst() != nullptr;
    }
    void SetMapMode(uint32_t uModo) override
    {
        // The service takes a signed mode, so a caller's 0xFFFFFFFF reaches it as -1.
        if (m_pMapa != nullptr)
            m_pMapa->SetMapMode(static_cast<int32_t>(uModo));
    }
    // The map service's has no refresh of land provinces by kind; their display follows the next turn.
    void ActualizarProvinciasTierra() override {}
    bool HaGanado(uint32_t uIDJugador) const override
    {
        return m_pVictoria != nullptr && m_pVictoria->HaGanado(uIDJugador);
    }
    void OrdenTecnologia(uint32_t uIDJugador, uint32_t uIdxTecnologia, bool bEncargar) override
    {
        if (m_pTecnologias == nullptr)
            return;
        // Research has no place on the map, so 0 goes where OrdenProduccion passes the place of
        // its queue. To cancel, the order's current position is looked up first; 0 means it is not
        // queued, and nothing is done.
        if (bEncargar)
            m_pTecnologias->Encargar(uIDJugador, 0, uIdxTecnologia, false);
        else if (const uint32_t uPosicion = m_pTecnologias->GetPosicion(uIDJugador, 0, uIdxTecnologia);
                 uPosicion != 0)
            m_pTecnologias->Cancelar(uIDJugador, 0, uIdxTecnologia, uPosicion);
    }
    // Returns the player who is now the enemy, or 0 when nothing was done: the province is
    // unknown, has no owner or is the player's own, or there is no diplomacy service.
    uint32_t ConfirmarInvasion(uint32_t uIDJugador, uint32_t uIDAgrupacion, uint32_t uIDProvincia) override
    {
        const CProvincia* pProvincia = m_pMapa != nullptr ? m_pMapa->GetProvincia(uIDProvincia) : nullptr;
        const uint32_t uDueno = pProvincia != nullptr ? pProvincia->GetIDJugador() : 0;
        if (uDueno == 0 || uDueno == uIDJugador || m_pDiplomacia == nullptr)
            return 0;
        // War must be declared before the move, since MoverEjercito reads the relation with the
        // province's owner to decide whether the army enters as an enemy. In the other order it
        // would still see the relation from before the declaration.
        DeclararGuerra(uIDJugador, uDueno);
        MoverEjercito(uIDAgrupacion, uIDProvincia);
        // The owner read before the declaration is returned whatever MoverEjercito answered, so a
        // non-zero result tells of the war and not of a successful move.
        return uDueno;
    }
    void BorrarMovimientoAgrupacion(uint32_t uIDAgrupacion) override
    {
        if (m_pMapa != nullptr && uIDAgrupacion != 0)
            m_pMapa->BorrarMovimientoAgrupacion(uIDAgrupacion, false);
    }
    uint32_t LibrarEncuentroNaval(uint32_t uIDJugador, uint32_t uIDFlota, uint32_t uIDFlotaEnemiga) override
    {
        // EsFlotaDe has to stay first: it is what proves m_pMilitar is not null before
        // PuedeInterceptarFlota is called on it.
        if (!EsFlotaDe(uIDJugador, uIDFlota) || !m_pMilitar->PuedeInterceptarFlota(uIDFlota, uIDFlotaEnemiga))
            return 0;
        // The enemy's owner is read before the encounter, so the result does not depend on what
        // the encounter leaves of that fleet.
        const uint32_t uEnemigo = m_pMilitar->GetFlota(uIDFlotaEnemiga)->GetIDJugador();
        m_pMilitar->InterceptarFlota(uIDFlota, uIDFlotaEnemiga);
        return uEnemigo;
    }
    bool SacarMensajeDiplomatico(uint32_t uIDJugador, TMensajeDiplomatico& out) override
    {
        if (m_pDiplomacia == nullptr || !m_pDiplomacia->ExtraerMensajeJugador(uIDJugador, out))
            return false;
        // The text is composed only once the message has been taken from the queue. Without the
        // compositor the message is still delivered, with whatever text it already carried, and
        // the call still returns true.
        if (m_pCompositor != nullptr)
            m_pCompositor->ComponerTexto(&out);
        return true;
    }
    void VaciarMensajesRecibidos(uint32_t uIDJugador) override
    {
        // Empties the same list that AddMensajeRecibido fills. For a player without AI memory
        // neither method does anything.
        if (TDatosAIDiplomatica* pDiplomatica = DiplomaticaIA(uIDJugador))
            pDiplomatica->vMensajes.clear();
    }
    void AddMensajeRecibido(uint32_t uIDJugador, const TMensajeDiplomatico& mensaje) override
    {
        if (TDatosAIDiplomatica* pDiplomatica = DiplomaticaIA(uIDJugador))
            pDiplomatica->vMensajes.push_back(mensaje);
    }
    void AddNotificacion(uint32_t uIDJugador, uint32_t uIDOtro, int32_t prioridad, const char* pszCodigo,
                         const std::vector<StrHandle>& botones) override
    {
        // The other player's ID is passed twice: as the notification's second player and, in
        // braces, as the only parameter of its text.
        if (m_pJugadores != nullptr)
            m_pJugadores->AddNotificacion(uIDJugador, uIDOtro, prioridad, StrHandle(pszCodigo), {uIDOtro},
                                          botones, StrHandle());
    }
    bool EsJugadorNoEliminado(uint32_t uIDJugador) const override
    {
        return m_pReglas != nullptr && m_pReglas->EsJugadorNoEliminado(uIDJugador);
    }
    bool GetBatallon(uint32_t uIDBatallon, uint32_t& uTipoTropa, uint32_t& uIDEjercito) const override
    {
        // Both outputs are written together or not at all; after false they keep the caller's
        // values.
        const SBatallon* pBatallon = m_pEstado != nullptr ? m_pEstado->GetBatallon(uIDBatallon) : nullptr;
        if (pBatallon == nullptr)
            return false;
        uTipoTropa = pBatallon->TipoTropa;
        uIDEjercito = pBatallon->uIDEjercito;
        return true;
    }
    void LicenciarBatallon(uint32_t uIDBatallon) override
    {
        if (m_pMilitar != nullptr)
            m_pMilitar->LicenciarBatallon(uIDBatallon);
    }
    void DisolverEjercito(uint32_t uIDEjercito) override
    {
        if (m_pMilitar != nullptr)
            m_pMilitar->DisolverEjercito(uIDEjercito);
    }
    bool ReforzarBatallon(uint32_t uIDBatallon) override
    {
        return m_pMilitar != nullptr && m_pMilitar->ReforzarBatallon(uIDBatallon);
    }
    void LicenciarBarco(uint32_t uIDBarco) override
    {
        if (m_pMilitar != nullptr)
            m_pMilitar->LicenciarBarco(uIDBarco);
    }
    bool RepararBarco(uint32_t uIDBarco) override
    {
        return m_pMilitar != nullptr && m_pMilitar->RepararBarco(uIDBarco);
    }
    // One entry point for three production queues. uPosicion matters only when cancelling; a new
    // order ignores it.
    void OrdenProduccion(uint32_t uCola, uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdxDef,
                         bool bEncargar, uint32_t uPosicion) override
    {
        // The queue number is the index: 0 troops, 1 ships, 2 buildings, in line with
        // OnProduccion, where 2 also means the buildings. A number from 3 up and an absent service
        // both end as a null queue, and the order is dropped.
        svcGeneradorConstruibles* const colas[] = {m_pTropas, m_pBarcos, m_pConstrucciones};
        svcGeneradorConstruibles* pCola = uCola < std::size(colas) ? colas[uCola] : nullptr;
        if (pCola == nullptr)
            return;
        if (bEncargar)
        {
            pCola->Encargar(uIDJugador, uIDUbicacion, uIdxDef, false);
            return;
        }
        // The dialog names the entry by its place; the service by its rank among the same orders.
        std::vector<SEntradaCola> cola;
        // The whole queue of the place is copied, including other orders and other players'
        // entries, because the dialog's position counts them all. In a queue A, B, A the last
        // entry holds the third place but is only the second A, and that rank is what Cancelar
        // needs.
        for (const sProduccion* pEntrada = pCola->GetPrimeraEntrada(uIDUbicacion); pEntrada != nullptr;
             pEntrada = pCola->GetSiguienteEntrada(uIDUbicacion, pEntrada))
            cola.push_back({pEntrada->uIDJugador, pEntrada->uIdxConstruible});
        // When no rank is found for the given position, nothing is cancelled.
        if (const std::optional<uint32_t> n = OrdinalEnCola(cola, uIDJugador, uIdxDef, uPosicion))
            pCola->Cancelar(uIDJugador, uIDUbicacion, uIdxDef, *n);
    }
    void DeclararGuerra(uint32_t uIDJugador, uint32_t uIDOtro) override
    {
        // Player 0 (no owner) and the player itself are refused here, so callers may pass a
        // province's owner without checking it.
        if (m_pDiplomacia != nullptr && uIDOtro != 0 && uIDOtro != uIDJugador)
            m_pDiplomacia->DeclararGuerra(uIDJugador, uIDOtro, false, false, true, false);
    }
    void SeleccionarHeredero(uint32_t uIDJugador, uint32_t uValor) override
    {
        if (m_pHerederos != nullptr)
            m_pHerederos->SeleccionarHeredero(uIDJugador, uValor);
    }
    uint32_t GetDuenoProvincia(uint32_t uIDProvincia) const override
    {
        // 0 covers a missing map service, an unknown province and a province without an owner.
        const CProvincia* pProvincia = m_pMapa != nullptr ? m_pMapa->GetProvincia(uIDProvincia) : nullptr;
        return pProvincia != nullptr ? pProvincia->GetIDJugador() : 0;
    }
    bool IsEnGuerra(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        // Without the relations service no relation holds: this query and the two after it, on
        // passage and mutual protection, all answer false.
        return m_pRelaciones != nullptr && m_pRelaciones->IsEnGuerra(uIDJugador, uIDOtro);
    }
    bool TienePermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        return m_pRelaciones != nullptr && m_pRelaciones->TienePermisoPaso(uIDJugador, uIDOtro);
    }
    bool IsProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        return m_pRelaciones != nullptr && m_pRelaciones->IsProteccionMutua(uIDJugador, uIDOtro);
    }
    uint32_t GetTurnosArmisticioReciente(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        // 0 is kept for "no recent armistice", meaning none exists or it is already consolidated.
        if (m_pReglas == nullptr || !m_pReglas->IsArmisticioNoConsolidado(uIDJugador, uIDOtro))
            return 0;
        // An armistice with 0 turns elapsed is raised to 1 so that it is not mistaken for none;
        // one of 3 turns stays 3.
        return std::max(1u, m_pReglas->GetTurnosDesdeArmisticio(uIDJugador, uIDOtro));
    }
    uint32_t GetIdxDefJugador(uint32_t uIDJugador) const override
    {
        return m_pJugadores != nullptr ? m_pJugadores->GetIdxIDDefJugador(uIDJugador) : 0;
    }
    bool MoverEjercito(uint32_t uIDEjercito, uint32_t uIDProvincia) override
    {
        const SEjercito* pEjercito = m_pEstado != nullptr ? m_pEstado->GetEjercito(uIDEjercito) : nullptr;
        // pDestino can only be non-null when m_pMapa exists, so the test below also covers the use
        // of m_pMapa at the end.
        const CProvincia* pDestino = m_pMapa != nullptr ? m_pMapa->GetProvincia(uIDProvincia) : nullptr;
        if (pEjercito == nullptr || pDestino == nullptr)
            return false;
        // The province of origin serves twice: as the start of the movement and to pick the point
        // where a group coming from it arrives in the destination.
        const uint32_t uOrigen = pEjercito->actProv.uIDProvincia;
        const uint32_t uDueno = pDestino->GetIDJugador();
        // War is judged between the army's own player and the owner of the destination. A province
        // without an owner never counts as hostile.
        const bool bGuerra = uDueno != 0 && m_pRelaciones != nullptr &&
                             m_pRelaciones->IsEnGuerra(pEjercito->uIDJugador, uDueno);
        return m_pMapa->MoverAgrupacion(uIDEjercito, 0, uOrigen, uIDProvincia,
                                        pDestino->GetPuntoLlegada(uOrigen), bGuerra, false);
    }
    bool MoverFlota(uint32_t uIDJugador, uint32_t uIDFlota, uint32_t uIDProvincia) override
    {
        const TFlota* pFlota = m_pEstado != nullptr ? m_pEstado->GetFlota(uIDFlota) : nullptr;
        const CProvincia* pDestino = m_pMapa != nullptr ? m_pMapa->GetProvincia(uIDProvincia) : nullptr;
        // The state's record supplies where the fleet is, while EsFlotaDe asks the military
        // service who owns it; both must know the fleet.
        if (pFlota == nullptr || pDestino == nullptr || !EsFlotaDe(uIDJugador, uIDFlota))
            return false;
        const uint32_t uOrigen = pFlota->actProv.uIDProvincia;
        // Unlike MoverEjercito, a fleet's movement is never marked as entering at war: the flag is
        // a plain false.
        return m_pMapa->MoverAgrupacion(uIDFlota, 0, uOrigen, uIDProvincia,
                                        pDestino->GetPuntoLlegada(uOrigen), false, false);
    }
    bool AplicarOrdenMapa(uint32_t uIDJugador, uint32_t uOrden, uint32_t uValor1, uint32_t uValor2) override
    {
        constexpr uint32_t kEmbarque = 113;
        // Embarkation is the only order accepted; any other number returns false. uValor1 is the
        // army and uValor2 the fleet, and both must belong to the player.
        if (uOrden != kEmbarque || m_pMapa == nullptr || !EsEjercitoDe(uIDJugador, uValor1) ||
            !EsFlotaDe(uIDJugador, uValor2))
            return false;
        return m_pMapa->EmbarcarEjercito(uValor1, uValor2);
    }
    bool AcuartelarEjercito(uint32_t uIDJugador, uint32_t uIDEjercito, uint32_t uIDEdificio) override
    {
        // A dynamic_cast of null gives null, so a missing map service, an unknown building and a
        // building that is not a barracks all end in the same refusal.
        auto* pCuartel =
            dynamic_cast<CEdificioMilitar*>(m_pMapa != nullptr ? m_pMapa->GetEdificio(uIDEdificio) : nullptr);
        return pCuartel != nullptr && EsEjercitoDe(uIDJugador, uIDEjercito) &&
               pCuartel->AcuartelarEjercito(uIDEjercito, true);
    }
    bool AmarrarFlota(uint32_t uIDJugador, uint32_t uIDFlota, uint32_t uIDEdificio) override
    {
        // Works as AcuartelarEjercito does, with a port in place of the barracks and a fleet in
        // place of the army.
        auto* pPuerto =
            dynamic_cast<CEdificioPuerto*>(m_pMapa != nullptr ? m_pMapa->GetEdificio(uIDEdificio) : nullptr);
        return pPuerto != nullptr && EsFlotaDe(uIDJugador, uIDFlota) && pPuerto->AmarrarFlota(uIDFlota, true);
    }
    bool TransferirEfectivo(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDAgrupacion,
                            uint32_t uIDEfectivo) override
    {
        // The checks must stay ahead of the call: && stops at the first false, and only their
        // success proves that m_pMilitar can be used. The other unit orders below follow the same
        // pattern.
        return EsGrupoDe(uIDJugador, uTipo, uIDAgrupacion) && EsEfectivoDe(uIDJugador, uTipo, uIDEfectivo) &&
               m_pMilitar->TransferirEfectivo(uTipo, uIDAgrupacion, uIDEfectivo);
    }
    bool MoverEfectivo(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDOrigen, uint32_t uIDEfectivo,
                       uint32_t uIDDestino) override
    {
        // Both groups are checked with the same uTipo, so units move from army to army or from
        // fleet to fleet, never between the two kinds.
        return EsGrupoDe(uIDJugador, uTipo, uIDOrigen) && EsGrupoDe(uIDJugador, uTipo, uIDDestino) &&
               EsEfectivoDe(uIDJugador, uTipo, uIDEfectivo) &&
               m_pMilitar->MoverEfectivoAAgrupacion(uTipo, uIDOrigen, uIDEfectivo, uIDDestino);
    }
    bool IntercambiarEfectivos(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDAgrupacion1, uint32_t uIDEfectivo1,
                               uint32_t uIDAgrupacion2, uint32_t uIDEfectivo2) override
    {
        // All four IDs are checked before anything changes, so one foreign group or unit refuses
        // the whole exchange.
        return EsGrupoDe(uIDJugador, uTipo, uIDAgrupacion1) && EsGrupoDe(uIDJugador, uTipo, uIDAgrupacion2) &&
               EsEfectivoDe(uIDJugador, uTipo, uIDEfectivo1) && EsEfectivoDe(uIDJugador, uTipo, uIDEfectivo2) &&
               m_pMilitar->IntercambiarEfectivos(uTipo, uIDAgrupacion1, uIDEfectivo1, uIDAgrupacion2,
                                                 uIDEfectivo2);
    }
    bool FusionarBatallones(uint32_t uIDJugador, uint32_t uIDBatallon, uint32_t uIDDestino) override
    {
        // The type is fixed at 0 because only battalions merge; a ship's ID is not looked up as a
        // ship here.
        return EsEfectivoDe(uIDJugador, 0, uIDBatallon) && EsEfectivoDe(uIDJugador, 0, uIDDestino) &&
               m_pMilitar->FusionarBatallones(uIDBatallon, uIDDestino);
    }
    bool GuardarEnEdificio(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDEfectivo, uint32_t uIDEdificio) override
    {
        CEdificio* pEdificio = EdificioDe(uIDJugador, uIDEdificio);
        if (pEdificio == nullptr || !EsEfectivoDe(uIDJugador, uTipo, uIDEfectivo))
            return false;
        // The building and the unit must match: battalions go into barracks, ships into ports. A
        // ship offered to a barracks falls through to the port test and fails there, as does a
        // battalion offered to a port.
        if (auto* pCuartel = dynamic_cast<CEdificioMilitar*>(pEdificio); pCuartel != nullptr && uTipo == 0)
            return pCuartel->Acuartelar(uIDEfectivo, true, true);
        auto* pPuerto = dynamic_cast<CEdificioPuerto*>(pEdificio);
        return pPuerto != nullptr && uTipo == 1 && pPuerto->Amarrar(uIDEfectivo, true);
    }
    uint32_t SacarDeEdificio(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDEdificio, uint32_t uIDEfectivo,
                             const TVector3& punto) override
    {
        // No null test is needed here: a null from EdificioDe passes through both casts as null
        // and the method ends with 0.
        CEdificio* pEdificio = EdificioDe(uIDJugador, uIDEdificio);
        if (auto* pCuartel = dynamic_cast<CEdificioMilitar*>(pEdificio); pCuartel != nullptr && uTipo == 0)
            return pCuartel->CrearEjercitoConBatallon(uIDEfectivo, punto);
        auto* pPuerto = dynamic_cast<CEdificioPuerto*>(pEdificio);
        // 0 means that no group was created, because the building is not the player's or its kind
        // does not suit uTipo. Otherwise the result is what the barracks or port returned for the
        // new army or fleet.
        return pPuerto != nullptr && uTipo == 1 ? pPuerto->CrearFlotaConBarco(uIDEfectivo, punto) : 0;
    }
    bool DestruirEdificio(uint32_t uIDJugador, uint32_t uIDEdificio, uint32_t uArg) override
    {
        // Besides checking the owner, this proves that m_pMapa exists for the next call.
        if (EdificioDe(uIDJugador, uIDEdificio) == nullptr)
            return false;
        // The arguments change order here: uArg goes first and the building second. Both are plain
        // uint32_t, so the compiler would not notice a swap.
        m_pMapa->DestruirEdificioMapa(uArg, uIDEdificio);
        return true;
    }
    bool CobrarQuest(uint32_t uIDJugador, uint32_t uIDQuest, const std::vector<uint32_t>& batallones,
                     const std::vector<uint32_t>& barcos) override
    {
        if (m_pQuests == nullptr)
            return false;
        CIdSet setBatallones;
        CIdSet setBarcos;
        // Units that are not the player's are left out without failing the claim: from battalions
        // 4, 7 and 9, with 7 belonging to someone else, only 4 and 9 are handed over. The quest
        // service then decides on what remains, which may be nothing.
        for (uint32_t u : batallones)
            if (EsEfectivoDe(uIDJugador, 0, u))
                setBatallones.Insert(u);
        for (uint32_t u : barcos)
            if (EsEfectivoDe(uIDJugador, 1, u))
                setBarcos.Insert(u);
        return m_pQuests->CobrarQuest(uIDJugador, uIDQuest, setBatallones, setBarcos);
    }
    void CambiarNivel(uint32_t uIDJugador, uint32_t uIndice) override
    {
        if (m_pAplicador != nullptr)
            m_pAplicador->OnCambioNivel(uIDJugador, uIndice);
    }
    StrHandle GetIDDefJugador(uint32_t uIDJugador) const override
    {
        return m_pEstado != nullptr ? m_pEstado->GetIDDefJugador(uIDJugador) : StrHandle();
    }
    StrHandle GetNombreJugador(uint32_t uIDJugador) const override
    {
        const SJugador* pJugador = m_pEstado != nullptr ? m_pEstado->GetJugador(uIDJugador) : nullptr;
        // hNombre is a text key, not the text itself, so it goes through the localized tables;
        // GetIDDefJugador above returns its handle unchanged.
        return pJugador != nullptr ? GetLocalizedText(pJugador->hNombre) : StrHandle();
    }

private:
    // None of these pointers is owned, and any of them may be null. Their order is also the order
    // of initialization, which the constructor's list follows.
    CEstadoJuego* m_pEstado;
    svcGestorJugadores* m_pJugadores;
    svcMapaGestion* m_pMapa;
    svcGestorDiplomacia* m_pDiplomacia;
    svcGestorRelaciones* m_pRelaciones;
    svcGeneradorTecnologias* m_pTecnologias;
    const CEvaluadorVictoriaDerrota* m_pVictoria;
    const svcDatosArranque* m_pArranque;
    const svcCompositorMsgDiplomaticos* m_pCompositor;
    const CEvaluadorReglas* m_pReglas;
    // Several orders use it without a null test of their own, relying on EsGrupoDe, EsEfectivoDe
    // or EsFlotaDe having tested it.
    svcGestorMilitar* m_pMilitar;
    // This queue service and the two after it share the base svcGeneradorConstruibles, which lets
    // OrdenProduccion pick among them by number.
    svcGeneradorTropas* m_pTropas;
    svcGeneradorBarcos* m_pBarcos;
    svcGeneradorConstrucciones* m_pConstrucciones;
    svcGestorHerederos* m_pHerederos;
    CAplicadorReglas* m_pAplicador;
    svcGestorQuests* m_pQuests;
};
} // namespace

// The class is local to this file, so other code can obtain one only here and sees it only through
// the interface. The caller owns the object, but not the services it points to.
std::unique_ptr<IMundoHumanoMapa> CrearMundoHumanoMapa(CProcTree& tree)
{
    return std::make_unique<CMundoHumanoMapa>(tree);
}
