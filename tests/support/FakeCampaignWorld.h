// The campaign world as the rules see it, over the records of a real campaign state built from a
// campaign's definitions: players that answer from their countries and provinces, the players service
// with rankings a test sets, the quest service with won quests a test sets, a conflict evaluator that
// gives each troop type a value, and the map, military and relations services with their provinces and
// armies answering from the state's records.
#pragma once

#include "campaign/defs/CampaignDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/EvaluadorConflictos.h"
#include "campaign/world/Ejercito.h"
#include "campaign/world/GestorJugadores.h"
#include "campaign/world/GestorMilitar.h"
#include "campaign/world/Jugador.h"
#include "campaign/world/MapaGestion.h"
#include "campaign/world/Provincia.h"
#include "core/containers/KeyedPoolList.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CFakeCampaignWorld;

/// A player answering from the state's records: its provinces are those of its countries in state 0 or 4,
/// initial and enlarged, without the lost ones.
class CFakeJugador final : public CJugador
{
public:
    CFakeJugador(const CFakeCampaignWorld& world, uint32_t uIDJugador)
        : m_World(world), m_uIDJugador(uIDJugador)
    {
    }

    bool CheckPaisInicial() const override;
    bool HasCapitalPaisInicial() const override;
    bool HasProvinciasPaisInicial() const override;
    uint32_t CuentaCapitalesPotencias() const override { return CuentaOtros(true, true); }
    uint32_t CuentaCapitalesMenores() const override { return CuentaOtros(false, true); }
    uint32_t CuentaPaisesPotencias() const override { return CuentaOtros(true, false); }
    uint32_t CuentaPaisesMenores() const override { return CuentaOtros(false, false); }

    bool HasProvincia(uint32_t uIDProvincia) const override;
    bool TieneTecnologia(const StrHandle& hClave) const override;
    bool HasConstruccionEnProvincia(const StrHandle& hClave, uint32_t uIDProvincia) const override;
    bool IsEliminado() const override;
    uint32_t GetID() const override { return m_uIDJugador; }

private:
    uint32_t CuentaOtros(bool bPotencias, bool bCapital) const;

    const CFakeCampaignWorld& m_World;
    uint32_t m_uIDJugador;
};

/// A quest offered to one player, its reward holding or not as the test sets.
class CFakeQuest final : public CQuest
{
public:
    bool IsGanadoActivo() const override { return m_bGanadoActivo; }

    uint32_t m_uIDJugador = 0;
    bool m_bGanadoActivo = false;
};

/// A province answering from its state record.
class CFakeProvincia final : public CProvincia
{
public:
    CFakeProvincia(const CEstadoJuego& estado, uint32_t uIDProvincia) : m_Estado(estado), m_uID(uIDProvincia)
    {
    }

    uint32_t GetIdxIDDef() const override { return Record().uIdxIDDefThis; }
    uint32_t GetIDPaisInicial() const override { return Record().uIDInitPais; }
    bool IsAsediada() const override { return Record().infoAsedio.uIDJugador != 0; }
    uint32_t GetIDPaisPertenencia() const override
    {
        const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        for (const sPais* pPais = mapa.FirstPais(); pPais != nullptr; pPais = mapa.NextPais(pPais))
            if (pPais->setProvAmpliadas.Contains(m_uID))
                return pPais->uIDThis;
        for (const sPais* pPais = mapa.FirstPais(); pPais != nullptr; pPais = mapa.NextPais(pPais))
            if (pPais->setProvIniciales.Contains(m_uID) && !pPais->setProvPerdidas.Contains(m_uID))
                return pPais->uIDThis;
        return 0;
    }

private:
    const sProvincia& Record() const { return *m_Estado.GetDatosMapa().GetProvincia(m_uID); }

    const CEstadoJuego& m_Estado;
    uint32_t m_uID;
};

/// An army answering from its state record; the fleet that carries it is the first whose embarked list
/// holds it.
class CFakeEjercito final : public CEjercito
{
public:
    CFakeEjercito(const CEstadoJuego& estado, uint32_t uIDEjercito) : m_Estado(estado), m_uID(uIDEjercito) {}

    uint32_t GetIDProvincia() const override { return Record() ? Record()->actProv.uIDProvincia : 0; }
    uint32_t GetIDMando() const override { return Record() ? Record()->uIDMando : 0; }
    uint32_t GetIDFlotaTransporte() const override
    {
        for (const TFlota* pFlota = m_Estado.FirstFlota(); pFlota != nullptr;
             pFlota = m_Estado.NextFlota(pFlota))
            for (const uint32_t uEmbarcado : pFlota->listEmbarcos)
                if (uEmbarcado == m_uID)
                    return pFlota->uIDFlota;
        return 0;
    }
    void GetBatallones(CKeyedPoolList& batallones) const override
    {
        if (Record() != nullptr)
            for (const uint32_t uIDBatallon : Record()->setBatallones)
                batallones.Insert(uIDBatallon);
    }

private:
    const SEjercito* Record() const { return m_Estado.GetEjercito(m_uID); }

    const CEstadoJuego& m_Estado;
    uint32_t m_uID;
};

class CFakeCampaignWorld final : public svcGestorJugadores,
                                 public svcGestorQuests,
                                 public CEvaluadorConflictos,
                                 public svcMapaGestion,
                                 public svcGestorMilitar,
                                 public svcGestorRelaciones
{
public:
    /// Every province and country of the definitions, then one computer player per player definition.
    explicit CFakeCampaignWorld(const CCampaignDefs& defs) : m_Defs(defs), m_Estado(Servicios(defs))
    {
        for (const auto& pDef : defs.GetDefProvincias().GetDefs())
            m_Estado.GetDatosMapa().CreateProvincia(pDef->uIdxIDThis);
        for (const auto& pDef : defs.GetDefPaises().GetDefs())
            m_Estado.GetDatosMapa().CreatePais(pDef->uIdxIDThis);
        for (const auto& pDef : defs.GetDefJugadores().GetDefs())
        {
            const uint32_t uID = m_Estado.AddJugador(pDef->uIdxIDThis, StrHandle("JUGADOR_LOCAL_ORDENADOR"));
            if (uID != 0)
                m_Jugadores.push_back(std::make_unique<CFakeJugador>(*this, uID));
        }
        m_Estado.InitRelaciones();
    }

    // svcGestorJugadores
    const CJugador* GetJugador(uint32_t uIDJugador) const override
    {
        for (const auto& pJugador : m_Jugadores)
            if (pJugador->GetID() == uIDJugador)
                return pJugador.get();
        return nullptr;
    }
    uint32_t GetPosicionBanderas(uint32_t uID) const override { return Posicion(m_Banderas, uID); }
    uint32_t GetPosicionValorMilitar(uint32_t uID) const override { return Posicion(m_ValorMilitar, uID); }
    uint32_t GetPosicionRiqueza(uint32_t uID) const override { return Posicion(m_Riqueza, uID); }
    // svcGestorQuests
    uint32_t GetNumQuestsGanados(uint32_t uID) const override { return Posicion(m_QuestsGanados, uID); }
    void GetQuestsDeJugador(uint32_t uID, CKeyedPoolList& quests) const override
    {
        for (const CFakeQuest& quest : m_Quests)
            if (quest.m_uIDJugador == uID)
                quests.Insert(quest.m_uIDQuest);
    }
    const CQuest* GetQuest(uint32_t uIDQuest) const override
    {
        for (const CFakeQuest& quest : m_Quests)
            if (quest.m_uIDQuest == uIDQuest)
                return &quest;
        return nullptr;
    }
    uint32_t GetMultiplicadorAtaque(uint32_t uID) const override
    {
        return Posicion(m_MultiplicadorAtaque, uID);
    }
    // CEvaluadorConflictos: a battalion of a type is worth what the test set for it.
    void GetValorCombateTipoTropa(TPresenciaMilitar& presencia, uint32_t uTipoTropa,
                                  uint32_t uRango) const override
    {
        presencia = TPresenciaMilitar();
        const auto found = m_ValorTipo.find(uTipoTropa);
        presencia.fValorBando = found != m_ValorTipo.end() ? found->second : 0.0f;
        m_RangosPedidos.push_back(uRango);
    }

    // svcMapaGestion
    const CProvincia* GetProvincia(uint32_t uIDProvincia) const override
    {
        if (m_Estado.GetDatosMapa().GetProvincia(uIDProvincia) == nullptr)
            return nullptr;
        auto& pProvincia = m_Provincias[uIDProvincia];
        if (pProvincia == nullptr)
            pProvincia = std::make_unique<CFakeProvincia>(m_Estado, uIDProvincia);
        return pProvincia.get();
    }
    uint32_t GetUbicacionProvincia(uint32_t uIDProvincia) const override
    {
        const sProvincia* pProvincia = m_Estado.GetDatosMapa().GetProvincia(uIDProvincia);
        const sDefProvincia* pDef =
            pProvincia != nullptr ? m_Defs.GetDefProvincias().GetDef(pProvincia->uIdxIDDefThis) : nullptr;
        return pDef != nullptr ? pDef->ubicacion : 0;
    }
    bool IsProvinciaInvadida(uint32_t uIDProvincia) const override
    {
        const sProvincia* pProvincia = m_Estado.GetDatosMapa().GetProvincia(uIDProvincia);
        const sPais* pPais =
            pProvincia != nullptr ? m_Estado.GetDatosMapa().GetPais(pProvincia->uIDActPais) : nullptr;
        if (pPais == nullptr || GetUbicacionProvincia(uIDProvincia) != 0)
            return false;
        for (const TInfoProvInvadida& invadida : pPais->listProvInvadidas)
            if (invadida.uIDProvincia == uIDProvincia)
                return true;
        return false;
    }
    uint32_t GetEstadoPais(uint32_t uIDPais) const override
    {
        const sPais* pPais = m_Estado.GetDatosMapa().GetPais(uIDPais);
        return pPais != nullptr ? pPais->state.state : 0;
    }
    uint32_t GetProvinciaCapitalDePais(uint32_t uIDPais) const override
    {
        const sPais* pPais = m_Estado.GetDatosMapa().GetPais(uIDPais);
        if (pPais == nullptr)
            return 0;
        for (const uint32_t uIDProvincia : pPais->setProvIniciales)
        {
            const sProvincia* pProvincia = m_Estado.GetDatosMapa().GetProvincia(uIDProvincia);
            if (pProvincia != nullptr && pProvincia->uIDCapital != 0)
                return uIDProvincia;
        }
        return 0;
    }
    uint32_t GetIDProvinciaCapitalJugador(uint32_t uIDJugador) const override
    {
        const SJugador* pJugador = m_Estado.GetJugador(uIDJugador);
        return pJugador != nullptr ? GetProvinciaCapitalDePais(pJugador->uIDPaisInicial) : 0;
    }
    /// An army's pending destination is the one a test set, else where it stands.
    uint32_t GetIDProvinciaAgrupacion(uint32_t uTipo, uint32_t uIDAgrupacion) const override
    {
        if (uTipo != 0)
            return 0;
        const auto found = m_DestinosPendientes.find(uIDAgrupacion);
        if (found != m_DestinosPendientes.end())
            return found->second;
        const SEjercito* pEjercito = m_Estado.GetEjercito(uIDAgrupacion);
        return pEjercito != nullptr ? pEjercito->actProv.uIDProvincia : 0;
    }
    // svcGestorMilitar
    bool IsEfectivoDanyado(uint32_t uTipo, uint32_t uIDEfectivo) const override
    {
        if (uTipo == 0)
        {
            const SBatallon* pBatallon = m_Estado.GetBatallon(uIDEfectivo);
            return pBatallon != nullptr &&
                   pBatallon->Atributos.m_VidaActual < pBatallon->Atributos.m_VidaTotal;
        }
        const TBarco* pBarco = uTipo == 1 ? m_Estado.GetBarco(uIDEfectivo) : nullptr;
        return pBarco != nullptr &&
               (pBarco->fCasco < 1.0f || pBarco->fVelamen < 1.0f || pBarco->fTripulacion < 1.0f);
    }
    bool IsEfectivoSinAgrupacion(uint32_t uTipo, uint32_t uIDEfectivo) const override
    {
        if (uTipo == 0)
        {
            const SBatallon* pBatallon = m_Estado.GetBatallon(uIDEfectivo);
            return pBatallon == nullptr || pBatallon->uIDEjercito == 0;
        }
        const TBarco* pBarco = uTipo == 1 ? m_Estado.GetBarco(uIDEfectivo) : nullptr;
        return pBarco == nullptr || pBarco->uIDFlota == 0;
    }
    /// A battalion's province: its army's, or that of the land province that holds it outside any army.
    uint32_t GetIDProvinciaEfectivo(uint32_t uIDEfectivo, uint32_t uTipo) const override
    {
        const SBatallon* pBatallon = uTipo == 0 ? m_Estado.GetBatallon(uIDEfectivo) : nullptr;
        if (pBatallon == nullptr)
            return 0;
        if (const SEjercito* pEjercito = m_Estado.GetEjercito(pBatallon->uIDEjercito))
            return pEjercito->actProv.uIDProvincia;
        const sProvincia* pDonde =
            m_Estado.GetDatosMapa().GetProvinciaDeElemento(uIDEfectivo, CDatosMapaGestion::PROVINCIA_TIERRA);
        return pDonde != nullptr ? pDonde->uIDThis : 0;
    }
    const CEjercito* GetEjercito(uint32_t uIDEjercito) const override
    {
        if (m_Estado.GetEjercito(uIDEjercito) == nullptr)
            return nullptr;
        auto& pEjercito = m_Ejercitos[uIDEjercito];
        if (pEjercito == nullptr)
            pEjercito = std::make_unique<CFakeEjercito>(m_Estado, uIDEjercito);
        return pEjercito.get();
    }
    // svcGestorRelaciones
    uint32_t GetTurnosProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        const TCeldaRelacion* pCelda = m_Estado.GetCeldaRelacion(uIDJugador, uIDOtro);
        return pCelda != nullptr ? pCelda->turnos.uProteccionMutua : 0;
    }

    /// The player of a definition key ("JUG_FRANCIA"); 0 when none.
    uint32_t Jugador(const char* pszDef) const
    {
        const SJugador* pJugador = m_Estado.GetJugadorPorIdxDef(
            m_Defs.GetIdxDefsConverter().GetIdxFromID(StrHandle(pszDef), DEFCTX_JUGADORES));
        return pJugador != nullptr ? pJugador->uIDJugador : 0;
    }
    uint32_t Provincia(const char* pszDef) const
    {
        const sProvincia* pProvincia = m_Estado.GetDatosMapa().GetProvinciaPorIdxDef(
            m_Defs.GetIdxDefsConverter().GetIdxFromID(StrHandle(pszDef), DEFCTX_PROVINCIAS));
        return pProvincia != nullptr ? pProvincia->uIDThis : 0;
    }
    /// The province passes to the winner's initial country: lost by every country that had it.
    void Conquista(uint32_t uIDJugador, uint32_t uIDProvincia)
    {
        CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        for (sPais* pPais = mapa.FirstPais(); pPais != nullptr; pPais = mapa.NextPais(pPais))
            if (pPais->setProvIniciales.Contains(uIDProvincia) ||
                pPais->setProvAmpliadas.Contains(uIDProvincia))
            {
                pPais->setProvAmpliadas.Remove(uIDProvincia);
                pPais->setProvPerdidas.Insert(uIDProvincia);
            }
        if (const SJugador* pJugador = m_Estado.GetJugador(uIDJugador))
            if (sPais* pPais = mapa.GetPais(pJugador->uIDPaisInicial))
            {
                pPais->setProvPerdidas.Remove(uIDProvincia);
                pPais->setProvAmpliadas.Insert(uIDProvincia);
            }
    }
    /// Every initial province of the other player's initial country passes to the player.
    void ConquistaPais(uint32_t uIDJugador, uint32_t uIDOtro)
    {
        const SJugador* pOtro = m_Estado.GetJugador(uIDOtro);
        const sPais* pPais =
            pOtro != nullptr ? m_Estado.GetDatosMapa().GetPais(pOtro->uIDPaisInicial) : nullptr;
        if (pPais == nullptr)
            return;
        const CIdSet provincias = pPais->setProvIniciales;
        for (const uint32_t uIDProvincia : provincias)
            Conquista(uIDJugador, uIDProvincia);
    }

    CEstadoJuego& GetEstado() { return m_Estado; }
    const CEstadoJuego& GetEstado() const { return m_Estado; }
    const CCampaignDefs& GetDefs() const { return m_Defs; }

    std::map<uint32_t, uint32_t> m_Banderas;            ///< player to place
    std::map<uint32_t, uint32_t> m_ValorMilitar;        ///< player to place
    std::map<uint32_t, uint32_t> m_Riqueza;             ///< player to place
    std::map<uint32_t, uint32_t> m_QuestsGanados;       ///< player to quests won
    std::vector<CFakeQuest> m_Quests;                   ///< quests offered, each to its player
    std::map<uint32_t, uint32_t> m_MultiplicadorAtaque; ///< player to its quest reward's attack multiplier
    std::map<uint32_t, float> m_ValorTipo;              ///< troop type to a battalion's combat value
    std::map<uint32_t, std::set<std::string>> m_Tecnologias; ///< player to the technology keys it has
    /// Player to its buildings, as building key and province ID.
    std::map<uint32_t, std::set<std::pair<std::string, uint32_t>>> m_Construcciones;
    mutable std::vector<uint32_t> m_RangosPedidos;
    std::set<uint32_t> m_Eliminados;                   ///< players no longer in play
    std::map<uint32_t, uint32_t> m_DestinosPendientes; ///< army to the province of its pending movement

private:
    static CEstadoJuego::SServicios Servicios(const CCampaignDefs& defs)
    {
        CEstadoJuego::SServicios servicios;
        servicios.mapa = {&defs.GetIdxDefsConverter(), &defs.GetDefPaises(), &defs.GetDefProvincias(),
                          &defs.GetDefCapitales(), &defs.GetDefPuertos()};
        servicios.pDefJugadores = &defs.GetDefJugadores();
        servicios.pDefTropas = &defs.GetDefTropas();
        servicios.pDefBarcos = &defs.GetDefBarcos();
        return servicios;
    }
    static uint32_t Posicion(const std::map<uint32_t, uint32_t>& mapa, uint32_t uID)
    {
        const auto found = mapa.find(uID);
        return found != mapa.end() ? found->second : 0;
    }

    const CCampaignDefs& m_Defs;
    CEstadoJuego m_Estado;
    std::vector<std::unique_ptr<CFakeJugador>> m_Jugadores;
    mutable std::map<uint32_t, std::unique_ptr<CFakeProvincia>> m_Provincias;
    mutable std::map<uint32_t, std::unique_ptr<CFakeEjercito>> m_Ejercitos;

    friend class CFakeJugador;
};

inline bool CFakeJugador::TieneTecnologia(const StrHandle& hClave) const
{
    const auto found = m_World.m_Tecnologias.find(m_uIDJugador);
    return hClave && found != m_World.m_Tecnologias.end() && found->second.count(hClave.Text()) != 0;
}

inline bool CFakeJugador::HasConstruccionEnProvincia(const StrHandle& hClave, uint32_t uIDProvincia) const
{
    const auto found = m_World.m_Construcciones.find(m_uIDJugador);
    return hClave && found != m_World.m_Construcciones.end() &&
           found->second.count({hClave.Text(), uIDProvincia}) != 0;
}

inline bool CFakeJugador::IsEliminado() const
{
    return m_World.m_Eliminados.count(m_uIDJugador) != 0;
}

inline bool CFakeJugador::HasProvincia(uint32_t uIDProvincia) const
{
    const CEstadoJuego& estado = m_World.GetEstado();
    const SJugador* pJugador = estado.GetJugador(m_uIDJugador);
    if (pJugador == nullptr)
        return false;
    for (const uint32_t uIDPais : pJugador->setPaises)
    {
        const sPais* pPais = estado.GetDatosMapa().GetPais(uIDPais);
        if (pPais == nullptr || (pPais->state.state != 0 && pPais->state.state != 4) ||
            pPais->setProvPerdidas.Contains(uIDProvincia))
            continue;
        if (pPais->setProvIniciales.Contains(uIDProvincia) || pPais->setProvAmpliadas.Contains(uIDProvincia))
            return true;
    }
    return false;
}

inline bool CFakeJugador::CheckPaisInicial() const
{
    const SJugador* pJugador = m_World.GetEstado().GetJugador(m_uIDJugador);
    if (pJugador == nullptr)
        return false;
    const std::string clave =
        m_World.GetEstado().GetDatosMapa().GetIDDefPais(pJugador->uIDPaisInicial).Text();
    for (const char* pszPotencia : {"FRANCIA", "AUSTRIA", "GRAN_BRETANYA", "RUSIA", "PRUSIA"})
        if (clave == pszPotencia)
            return true;
    return false;
}

inline bool CFakeJugador::HasCapitalPaisInicial() const
{
    const CEstadoJuego& estado = m_World.GetEstado();
    const SJugador* pJugador = estado.GetJugador(m_uIDJugador);
    const sPais* pPais =
        pJugador != nullptr ? estado.GetDatosMapa().GetPais(pJugador->uIDPaisInicial) : nullptr;
    if (pPais == nullptr || pPais->uIDCapital == 0)
        return false;
    for (const uint32_t uIDProvincia : pPais->setProvIniciales)
    {
        const sProvincia* pProvincia = estado.GetDatosMapa().GetProvincia(uIDProvincia);
        if (pProvincia != nullptr && pProvincia->uIDCapital == pPais->uIDCapital)
            return HasProvincia(uIDProvincia);
    }
    return false;
}

inline bool CFakeJugador::HasProvinciasPaisInicial() const
{
    const CEstadoJuego& estado = m_World.GetEstado();
    const SJugador* pJugador = estado.GetJugador(m_uIDJugador);
    const sPais* pPais =
        pJugador != nullptr ? estado.GetDatosMapa().GetPais(pJugador->uIDPaisInicial) : nullptr;
    if (pPais == nullptr)
        return false;
    for (const uint32_t uIDProvincia : pPais->setProvIniciales)
        if (!HasProvincia(uIDProvincia))
            return false;
    return true;
}

inline uint32_t CFakeJugador::CuentaOtros(bool bPotencias, bool bCapital) const
{
    uint32_t uCuenta = 0;
    for (const auto& pOtro : m_World.m_Jugadores)
    {
        if (pOtro->GetID() == m_uIDJugador || pOtro->CheckPaisInicial() != bPotencias)
            continue;
        const SJugador* pJugador = m_World.GetEstado().GetJugador(pOtro->GetID());
        const sPais* pPais = m_World.GetEstado().GetDatosMapa().GetPais(pJugador->uIDPaisInicial);
        if (pPais == nullptr)
            continue;
        bool bTiene = !bCapital;
        for (const uint32_t uIDProvincia : pPais->setProvIniciales)
        {
            const sProvincia* pProvincia = m_World.GetEstado().GetDatosMapa().GetProvincia(uIDProvincia);
            if (bCapital && pProvincia != nullptr && pProvincia->uIDCapital == pPais->uIDCapital &&
                pPais->uIDCapital != 0)
                bTiene = HasProvincia(uIDProvincia);
            if (!bCapital && !HasProvincia(uIDProvincia))
                bTiene = false;
        }
        uCuenta += bTiene ? 1u : 0u;
    }
    return uCuenta;
}
