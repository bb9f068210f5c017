// The diplomacy window's live source: the campaign's players, provinces, relations, rules and diplomacy
// read and asked through the services of the window's tree.
#include "campaign_screens/diplomacy/FuenteDiplomacia.h"

#include "campaign/diplomacy/CompositorMsgDiplomaticos.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/ProcTree.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
using R = CEvaluadorReglas;

// Copies the identifiers in the order of the list's links, so the result outlives the list, which
// is a local of the calling query. An empty list gives an empty vector.
std::vector<uint32_t> Lista(const CKeyedPoolList& lista)
{
    std::vector<uint32_t> out;
    for (const CKeyedPoolList::SNode* p = lista.GetFirst(); p != nullptr; p = p->m_pNext)
        out.push_back(p->m_data);
    return out;
}

// The service pointers are borrowed from the tree and are looked up once, at construction. Each
// may be null by itself, so each query tests the one it uses and falls back to a fixed value: no
// player, an empty text, 0, or not allowed.
class CFuenteDiplomacia final : public IFuenteDiplomacia
{
public:
    explicit CFuenteDiplomacia(const CProcTree* pTree)
    {
        // Without a tree the pointers keep their null initial values, and the object still works,
        // giving its fallback answers.
        if (pTree == nullptr)
            return;
        m_pJugadores = pTree->FindService<svcGestorJugadores>();
        m_pRelaciones = pTree->FindService<svcGestorRelaciones>();
        m_pDiplomacia = pTree->FindService<svcGestorDiplomacia>();
        m_pMapa = pTree->FindService<svcMapaGestion>();
        m_pEstado = pTree->FindService<svcEstadoJuego>();
        m_pReglas = pTree->FindService<CEvaluadorReglas>();
        m_pCompositor = pTree->FindService<svcCompositorMsgDiplomaticos>();
        m_pControl = pTree->FindService<IAIGestionControl>();
    }

    std::vector<uint32_t> GetIDsJugadores() const override
    {
        std::vector<uint32_t> out;
        if (m_pJugadores != nullptr)
            m_pJugadores->GetIDsJugadores(out);
        return out;
    }
    // Existence is simply a successful lookup, so identifier 0 and a missing player service both
    // read as a player who does not exist.
    bool ExisteJugador(uint32_t uIDJugador) const override { return Jugador(uIDJugador) != nullptr; }
    StrHandle GetNombreJugador(uint32_t uIDJugador) const override
    {
        const CJugador* pJugador = Jugador(uIDJugador);
        // Two things can be missing here, the player and the name's pointer, and both end in an
        // empty handle.
        const StrHandle* pNombre = pJugador != nullptr ? pJugador->GetNombre() : nullptr;
        return pNombre != nullptr ? *pNombre : StrHandle();
    }
    StrHandle GetDefJugador(uint32_t uIDJugador) const override
    {
        const CJugador* pJugador = Jugador(uIDJugador);
        return pJugador != nullptr ? pJugador->GetDefJugador() : StrHandle();
    }
    std::vector<uint32_t> GetProvinciasJugador(uint32_t uIDJugador) const override
    {
        const CJugador* pJugador = Jugador(uIDJugador);
        CKeyedPoolList provincias(true);
        if (pJugador != nullptr)
            pJugador->GetProvincias(provincias);
        return Lista(provincias);
    }
    sRiquezas GetRiquezas(uint32_t uIDJugador) const override
    {
        const CJugador* pJugador = Jugador(uIDJugador);
        // The stock is returned by value, so the caller keeps a snapshot that does not follow
        // later changes. An unknown player gives a default sRiquezas.
        const sRiquezas* pRiquezas = pJugador != nullptr ? pJugador->GetRiquezas() : nullptr;
        return pRiquezas != nullptr ? *pRiquezas : sRiquezas();
    }
    uint32_t GetTurnoActual() const override { return m_pEstado != nullptr ? m_pEstado->GetActTurn() : 0; }

    bool GetProvincia(uint32_t uIDProvincia, SProvincia& provincia) const override
    {
        // Identifier 0 stands for no province and is not passed on to the map.
        const CProvincia* p =
            m_pMapa != nullptr && uIDProvincia != 0 ? m_pMapa->GetProvincia(uIDProvincia) : nullptr;
        // The test comes before the first assignment, so on false the caller's structure is left
        // as it was.
        if (p == nullptr)
            return false;
        provincia.uID = uIDProvincia;
        provincia.uIdxDef = p->GetIdxIDDef();
        provincia.uIDJugador = p->GetIDJugador();
        provincia.uIDPaisInicial = p->GetIDPaisInicial();
        // The two capital flags come from different questions: HasCapital for a great power's
        // capital, and a non-zero capital definition index for a capital of any kind.
        provincia.bCapitalPotencia = p->HasCapital();
        provincia.bCapital = p->GetIdxIDDefCapital() != 0;
        // The name comes from the game state's map data, not from the province. If that data is
        // missing the name stays empty, while the other fields are filled and the result is still
        // true.
        const CDatosMapaGestion* pDatos = m_pEstado != nullptr ? m_pEstado->GetDatosMapaGestion() : nullptr;
        provincia.hNombre = pDatos != nullptr ? pDatos->GetIDDefProvincia(uIDProvincia) : StrHandle();
        return true;
    }
    uint32_t GetIDProvinciaPorIndice(uint32_t uIdxDef) const override
    {
        // Index 0 means no definition, just as the returned 0 means no province, so a caller can
        // pass on an unset index without testing it first.
        const CProvincia* p =
            m_pMapa != nullptr && uIdxDef != 0 ? m_pMapa->GetProvinciaPorIdxDef(uIdxDef) : nullptr;
        return p != nullptr ? p->GetID() : 0;
    }
    std::vector<uint32_t> GetProvinciasDePais(uint32_t uIDPais) const override
    {
        CKeyedPoolList provincias(true);
        if (m_pMapa != nullptr)
            m_pMapa->GetProvinciasDePais(uIDPais, provincias, false);
        return Lista(provincias);
    }

    float GetHostilidad(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        // The fallback of 50 is the neutral value, which ResumirRelaciones counts as neither
        // hostile nor friendly.
        return m_pRelaciones != nullptr ? m_pRelaciones->GetHostilidad(uIDJugador, uIDOtro) : 50.0f;
    }
    std::vector<uint32_t> GetJugadoresProteccionMutua(uint32_t uIDJugador) const override
    {
        std::vector<uint32_t> out;
        if (m_pRelaciones != nullptr)
            m_pRelaciones->GetListaProtectoresMutuos(uIDJugador, out);
        return out;
    }
    std::vector<std::vector<uint32_t>> GetBloquesProteccion() const override
    {
        std::vector<std::vector<uint32_t>> bloques;
        if (m_pDiplomacia != nullptr)
            m_pDiplomacia->GetBloquesProteccion(bloques);
        // The sorting is within each bloc; the blocs themselves stay in the order in which the
        // service delivered them.
        for (std::vector<uint32_t>& b : bloques)
            std::sort(b.begin(), b.end());
        return bloques;
    }
    std::vector<uint32_t> GetJugadoresSinBloque() const override
    {
        CIdSet jugadores;
        if (m_pDiplomacia != nullptr)
            m_pDiplomacia->GetJugadoresSinBloque(jugadores);
        std::vector<uint32_t> out(jugadores.begin(), jugadores.end());
        // The set is copied to a vector and sorted here, so the increasing order the interface
        // promises does not depend on how CIdSet iterates.
        std::sort(out.begin(), out.end());
        return out;
    }
    StrHandle GetNombreBloque(uint32_t uIDJugador) const override
    {
        return m_pDiplomacia != nullptr ? m_pDiplomacia->GetNombrePacto(uIDJugador) : StrHandle();
    }

    bool PuedeOfrecer(uint32_t uIDJugador, int32_t tipo) const override
    {
        // The player is looked up only when the rules exist, so one null test covers both. Past
        // the next check m_pReglas can be used without further tests.
        const CJugador* pJugador = m_pReglas != nullptr ? Jugador(uIDJugador) : nullptr;
        // For somebody unknown or out of play the truce is the one kind left open.
        if (pJugador == nullptr || !m_pReglas->EsJugadorEnJuego(uIDJugador))
            return tipo == R::MD_PROPOSICIONTREGUA;
        // A player who lost its home country makes no offers but war, armistice and alliance.
        const bool bCasa = pJugador->IsPaisControlado(pJugador->GetIDPaisInicial());
        // The listed kinds need control of the home country and one further rule each. War,
        // armistice, alliance and truce have no case and fall to the default, which allows them
        // whatever bCasa says.
        switch (tipo)
        {
        case R::MD_PERMISOPASO:
            return bCasa && m_pReglas->TieneMercadoDomestico(uIDJugador);
        case R::MD_MEJORARELACIONES:
            return bCasa && m_pReglas->TienePeriodismo(uIDJugador);
        case R::MD_TRATOCOMERCIALESPECIAL:
            return bCasa && m_pReglas->TieneAnexionPacifica(uIDJugador);
        case R::MD_ENVIO_EFECTIVOS:
            return bCasa && m_pReglas->TieneRedMercados(uIDJugador);
        case R::MD_PROTECCIONMUTUA:
            return bCasa && m_pReglas->HayProteccionesLibres(uIDJugador);
        case R::MD_SOLICITUD_AYUDA_MILITAR:
            return bCasa && m_pReglas->TieneInfluenciaCultural(uIDJugador);
        case R::MD_PROPOSICIONMATRIMONIO:
            return bCasa && m_pReglas->PuedeCasarHeredero(uIDJugador);
        default:
            return true;
        }
    }
    bool PuedeEnviar(int32_t tipo, uint32_t uIDEmisor, uint32_t uIDReceptor) const override
    {
        if (m_pReglas == nullptr)
            return false;
        // The default here is the reverse of the one in PuedeOfrecer: a kind without a case, such
        // as the truce, is refused. A new kind therefore needs its own case before it can be sent
        // to anybody.
        switch (tipo)
        {
        case R::MD_PERMISOPASO:
            return m_pReglas->CanPermisoPaso(uIDEmisor, uIDReceptor);
        case R::MD_MEJORARELACIONES:
            return m_pReglas->CanMejorarRelaciones(uIDEmisor, uIDReceptor);
        case R::MD_DECLARACIONGUERRA:
            return m_pReglas->CanDeclararGuerra(uIDEmisor, uIDReceptor, false);
        case R::MD_PROPOSICIONARMISTICIO:
            return m_pReglas->CanProponerArmisticio(uIDEmisor, uIDReceptor);
        case R::MD_PROTECCIONMUTUA:
            return m_pReglas->CanProteccionMutua(uIDEmisor, uIDReceptor);
        case R::MD_TRATOCOMERCIALESPECIAL:
            return m_pReglas->CanTratoComercialEspecial(uIDEmisor, uIDReceptor);
        case R::MD_PROPOSICIONMATRIMONIO:
            return m_pReglas->CanProponerMatrimonio(uIDEmisor, uIDReceptor);
        case R::MD_ALIANZASCONTRATERCEROS:
            // For an alliance this step asks only whether the two can communicate; the player it
            // is aimed at is checked separately by PuedeAliarseContra.
            return m_pReglas->CanComunicar(uIDEmisor, uIDReceptor);
        case R::MD_ENVIO_EFECTIVOS:
            return m_pReglas->CanEnviarEfectivos(uIDEmisor, uIDReceptor);
        case R::MD_SOLICITUD_AYUDA_MILITAR:
            return m_pReglas->CanSolicitarAyudaMilitar(uIDEmisor, uIDReceptor);
        default:
            return false;
        }
    }
    bool PuedeAliarseContra(uint32_t uIDEmisor, uint32_t uIDReceptor, uint32_t uIDTercero) const override
    {
        return m_pReglas != nullptr && m_pReglas->CanAlianzaContraTercero(uIDEmisor, uIDReceptor, uIDTercero);
    }
    bool PuedeActuarEnProvincia(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIDOtro,
                                bool bSinAmbito) const override
    {
        return m_pReglas != nullptr &&
               m_pReglas->CanActuarEnProvincia(uIDJugador, uIDProvincia, uIDOtro, bSinAmbito);
    }
    bool PuedeOfrecerEfectivo(uint32_t uIDEfectivo, uint32_t uTipo, uint32_t uIDReceptor) const override
    {
        return m_pReglas != nullptr && m_pReglas->PuedeCederEfectivo(uIDEfectivo, uTipo, uIDReceptor);
    }
    uint32_t GetTurnosPermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        return m_pReglas != nullptr ? m_pReglas->GetTurnosPermisoPaso(uIDJugador, uIDOtro) : 0;
    }
    uint32_t GetTurnosProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        return m_pReglas != nullptr ? m_pReglas->GetDuracionProteccionMutua(uIDJugador, uIDOtro) : 0;
    }
    bool IsDeclaracionTemprana(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        // Early means that the rules still hold the armistice between the two players to be
        // unconsolidated. GetTurnosDeclaracionTemprana does not repeat this test, so its number
        // has a meaning only after a true answer here.
        return m_pReglas != nullptr && m_pReglas->IsArmisticioNoConsolidado(uIDJugador, uIDOtro);
    }
    uint32_t GetTurnosDeclaracionTemprana(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        return m_pReglas != nullptr ? m_pReglas->GetTurnosDesdeArmisticio(uIDJugador, uIDOtro) : 0;
    }
    int32_t GetValorMaximoTratadosComerciales() const override
    {
        // Without rules the maximum is 0, and ReiniciarPaneles then leaves the spins of what is
        // asked no room above their minimum.
        return m_pReglas != nullptr ? m_pReglas->GetMaxTratadosComerciales() : 0;
    }

    bool ComponerTexto(TMensajeDiplomatico& mensaje) const override
    {
        // The method is const for the source but not for the message, whose hTexto the composer
        // fills in; the address passed is that of the caller's own message.
        return m_pCompositor != nullptr && m_pCompositor->ComponerTexto(&mensaje);
    }
    void AplicarMensaje(TMensajeDiplomatico& mensaje) override
    {
        // There is no result to report: without the diplomacy service the message has no effect,
        // and the caller is not told.
        if (m_pDiplomacia != nullptr)
            m_pDiplomacia->AplicarMensajeDiplomatico(mensaje);
    }
    bool IsConIA() const override { return m_pControl != nullptr && m_pControl->IsConIA(); }
    uint32_t EvaluarMensaje(const TMensajeDiplomatico& mensaje) override
    {
        // A receiver without a controller that answers gives no answer the window shows.
        constexpr uint32_t kSinRespuesta = 7;
        // The controller is sought by the message's receiver, so uIDJugadorReceptor must be set
        // before the call. The query is not const because the controller is handed the message and
        // may act on it.
        CAIGestionJugadorBase* pControlador =
            m_pControl != nullptr ? m_pControl->GetControlador(mensaje.uIDJugadorReceptor) : nullptr;
        return pControlador != nullptr ? pControlador->RecibirMensajeDiplomatico(mensaje) : kSinRespuesta;
    }
    SValoracion Valorar(const TMensajeDiplomatico& mensaje) const override
    {
        ICampaignAIPresident* pPresidente =
            m_pControl != nullptr ? m_pControl->GetPresidente(mensaje.uIDJugadorReceptor) : nullptr;
        // Both figures are then 0, and a valuation of 0 is the case for which
        // PorcentajeComparativa gives 100.
        if (pPresidente == nullptr)
            return {};
        // The two values are matched by position to iValor and iDinero, so reordering the fields
        // of SValoracion would exchange them without an error.
        return {pPresidente->ValorarMensaje(mensaje, false), pPresidente->ValorDineroMensaje(mensaje)};
    }

private:
    // The queries about a player go through this lookup, which keeps the tests for a missing
    // service and for identifier 0 in one place.
    const CJugador* Jugador(uint32_t uIDJugador) const
    {
        return m_pJugadores != nullptr && uIDJugador != 0 ? m_pJugadores->GetJugador(uIDJugador) : nullptr;
    }

    // The services that are only read are held as const. Diplomacy and the AI control are not,
    // because AplicarMensaje and EvaluarMensaje act through them.
    const svcGestorJugadores* m_pJugadores = nullptr;
    const svcGestorRelaciones* m_pRelaciones = nullptr;
    svcGestorDiplomacia* m_pDiplomacia = nullptr;
    const svcMapaGestion* m_pMapa = nullptr;
    const svcEstadoJuego* m_pEstado = nullptr;
    const CEvaluadorReglas* m_pReglas = nullptr;
    const svcCompositorMsgDiplomaticos* m_pCompositor = nullptr;
    IAIGestionControl* m_pControl = nullptr;
};
} // namespace

std::unique_ptr<IFuenteDiplomacia> CrearFuenteDiplomacia(const CProcTree* pTree)
{
    // The caller owns the source but not what it points to: the tree's services have to live at
    // least as long as the returned object.
    return std::make_unique<CFuenteDiplomacia>(pTree);
}
