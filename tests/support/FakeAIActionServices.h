// Recording stand-ins of the campaign services a computer player's actions reach: every call is written to
// one shared journal as "name arg arg...", and the answers are the ones set. Attached to a proc below the
// logic proc, so that objects built after them find these before the stage's own.
#pragma once

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/ProvinciaMaritima.h"
#include "core/containers/KeyedPoolList.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using AIJournal = std::vector<std::string>;

// Builds one journal line: AIJ("CurarBarco", {12}) gives "CurarBarco 12". Arguments are unsigned,
// so a bool passed here is written as 0 or 1, and an empty list leaves the bare name.
inline std::string AIJ(const std::string& sNombre, std::initializer_list<uint32_t> args)
{
    std::string s = sNombre;
    for (uint32_t a : args)
        s += " " + std::to_string(a);
    return s;
}

/// An army or fleet standing in a province, with its units and the fleet carrying it.
class CFakeAIAgrupacion final : public CAgrupacionMilitar
{
public:
    uint32_t GetIDProvincia() const override { return m_uProvincia; }
    // Adds to the caller's list without clearing it first, in the order of m_Efectivos.
    void GetEfectivos(CKeyedPoolList& efectivos) const override
    {
        for (uint32_t u : m_Efectivos)
            efectivos.Insert(u);
    }
    uint32_t GetIDFlotaTransporte() const override { return m_uFlota; }

    uint32_t m_uProvincia = 0;
    uint32_t m_uFlota = 0;
    std::vector<uint32_t> m_Efectivos;
};

// Queries read the tables a test fills; orders only write to the journal and leave those tables as
// they were. After InsertarEfectivo the group's m_Efectivos and m_Sueltos still hold the old
// picture, so a test that needs the new one must set it itself.
class CFakeAIMilitar final : public svcGestorMilitar
{
public:
    explicit CFakeAIMilitar(AIJournal& j) : m_J(j) {}
    // The kind is part of the key, so one ID may name two groups of different kinds. The pointer
    // leads into the map and holds while other groups are added, until its own entry is erased.
    const CAgrupacionMilitar* GetAgrupacion(uint32_t uTipo, uint32_t uID) const override
    {
        const auto it = m_Grupos.find({uTipo, uID});
        return it != m_Grupos.end() ? &it->second : nullptr;
    }
    // Answers 0 for a battalion with no entry.
    uint32_t GetIDEjercitoDeBatallon(uint32_t uIDBatallon) const override
    {
        const auto it = m_EjercitoDe.find(uIDBatallon);
        return it != m_EjercitoDe.end() ? it->second : 0;
    }
    bool IsEfectivoSinAgrupacion(uint32_t uTipo, uint32_t uID) const override
    {
        return m_Sueltos.count({uTipo, uID}) != 0;
    }
    // The parameters come as ID then kind, but the key is kind then ID: the entry {1, 40} answers
    // GetIDProvinciaEfectivo(40, 1).
    uint32_t GetIDProvinciaEfectivo(uint32_t uID, uint32_t uTipo) const override
    {
        const auto it = m_ProvinciaDe.find({uTipo, uID});
        return it != m_ProvinciaDe.end() ? it->second : 0;
    }
    void LicenciarBatallon(uint32_t u) override { m_J.push_back(AIJ("LicenciarBatallon", {u})); }
    void LicenciarFlota(uint32_t u) override { m_J.push_back(AIJ("LicenciarFlota", {u})); }
    bool InsertarEfectivo(uint32_t t, uint32_t g, uint32_t e) override
    {
        m_J.push_back(AIJ("InsertarEfectivo", {t, g, e}));
        return true;
    }
    bool ExtraerEfectivo(uint32_t t, uint32_t g, uint32_t e) override
    {
        m_J.push_back(AIJ("ExtraerEfectivo", {t, g, e}));
        return true;
    }
    bool CurarBatallon(uint32_t u) override
    {
        m_J.push_back(AIJ("CurarBatallon", {u}));
        return true;
    }
    bool CurarBarco(uint32_t u) override
    {
        m_J.push_back(AIJ("CurarBarco", {u}));
        return true;
    }
    TVector3 IniciarMovimientoFigura(uint32_t t, uint32_t g, uint32_t d, uint32_t r) override
    {
        m_J.push_back(AIJ("IniciarMovimientoFigura", {t, g, d, r}));
        // A fixed, recognisable point: if the caller hands it on to MoverAgrupacion, the journal
        // there shows 7 as the fifth argument.
        return TVector3{7.0f, 0.0f, 9.0f};
    }
    bool IsFiguraParada(uint32_t, uint32_t) const override { return m_bFiguraParada; }

    // Held by reference, so the journal must outlive the fake. Sharing one journal between fakes
    // keeps the order of calls across different services visible.
    AIJournal& m_J;
    std::map<std::pair<uint32_t, uint32_t>, CFakeAIAgrupacion> m_Grupos; ///< by (kind, ID)
    std::map<uint32_t, uint32_t> m_EjercitoDe;
    // Pairs of (kind, ID), the same key order as m_Grupos.
    std::set<std::pair<uint32_t, uint32_t>> m_Sueltos;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_ProvinciaDe;
    bool m_bFiguraParada = true;
};

/// A land or sea province with an owner, a visibility and, on land, a military building and a port.
class CFakeAIProvincia final : public CProvinciaMaritima
{
public:
    uint32_t GetTipoProvincia() const override { return m_uTipo; }
    // Player 0 asks whoever the owner is; another player gets an answer only as the owner. With
    // owner 2, kind 3 gives m_uPuerto to players 0 and 2 but 0 to player 1. Kinds other than 0 and
    // 3 give 0.
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t uIDJugador) const override
    {
        if (uIDJugador != 0 && uIDJugador != m_uDueno)
            return 0;
        return uTipo == 0 ? m_uCuartel : (uTipo == 3 ? m_uPuerto : 0);
    }
    // The x coordinate carries the reference asked for, so a test can tell from a point which
    // reference it was requested with: 12 gives (12, 1, 0).
    TVector3 GetPuntoLlegada(uint32_t uRef) const override { return TVector3{float(uRef), 1.0f, 0.0f}; }
    uint32_t GetIDProvinciaPuerto() const override { return m_uCosta; }

    uint32_t m_uTipo = 0;
    uint32_t m_uDueno = 0;
    uint32_t m_uCuartel = 0;
    uint32_t m_uPuerto = 0;
    uint32_t m_uCosta = 0;
};

// Admission and entry are independent: PuedeAcuartelar looks only at m_Permitidos and ignores its
// flags, while AcuartelarBatallon records the call without checking or changing that set.
class CFakeAICuartel final : public CEdificioMilitar
{
public:
    explicit CFakeAICuartel(AIJournal& j) : m_J(j) {}
    // The exit point is not written to the journal, so a test can check which unit left but not
    // where to.
    bool Desacuartelar(uint32_t u, const TVector3&) override
    {
        m_J.push_back(AIJ("Desacuartelar", {u}));
        return true;
    }
    bool PuedeAcuartelar(uint32_t u, bool, bool) const override { return m_Permitidos.count(u) != 0; }
    void AcuartelarBatallon(uint32_t u) override { m_J.push_back(AIJ("AcuartelarBatallon", {u})); }
    AIJournal& m_J;
    std::set<uint32_t> m_Permitidos;
};

// Works as the barracks fake does: a ship may moor when m_Permitidos lists it, and mooring is only
// recorded.
class CFakeAIPuerto final : public CEdificioPuerto
{
public:
    explicit CFakeAIPuerto(AIJournal& j) : m_J(j) {}
    bool PuedeAmarrar(uint32_t u, bool) const override { return m_Permitidos.count(u) != 0; }
    void AmarrarBarco(uint32_t u) override { m_J.push_back(AIJ("AmarrarBarco", {u})); }
    AIJournal& m_J;
    std::set<uint32_t> m_Permitidos;
};

class CFakeAIMapa final : public svcMapaGestion
{
public:
    explicit CFakeAIMapa(AIJournal& j) : m_J(j) {}
    const CProvincia* GetProvincia(uint32_t uID) const override
    {
        const auto it = m_Provincias.find(uID);
        return it != m_Provincias.end() ? it->second.get() : nullptr;
    }
    const CEdificio* GetEdificio(uint32_t uID) const override
    {
        const auto it = m_Edificios.find(uID);
        return it != m_Edificios.end() ? it->second : nullptr;
    }
    uint32_t GetProvinciaCapitalDePais(uint32_t uIDPais) const override
    {
        const auto it = m_CapitalDe.find(uIDPais);
        return it != m_CapitalDe.end() ? it->second : 0;
    }
    // The cast holds because m_Provincias stores nothing but CFakeAIProvincia. An unknown province
    // and one without an owner both give 0.
    uint32_t GetIDJugadorProvincia(uint32_t uID) const override
    {
        const CProvincia* p = GetProvincia(uID);
        return p != nullptr ? static_cast<const CFakeAIProvincia*>(p)->m_uDueno : 0;
    }
    // Both provinces are dereferenced for their IDs, so neither may be null. The question itself
    // is journalled, and can be from a const method because m_J is a reference; the two flags are
    // left out.
    bool PuedeMoverAgrupacion(uint32_t g, uint32_t t, const CProvincia* o, const CProvincia* d, bool, bool) const override
    {
        m_J.push_back(AIJ("PuedeMoverAgrupacion", {g, t, o->GetID(), d->GetID()}));
        return m_bPuedeMover;
    }
    // Of the point only x is written, cut to a whole number, and the flags follow as 0 or 1:
    // moving group 5 with f 0 from 10 to 12 at x 7.5, bGuerra false and bMostrado true, gives
    // "MoverAgrupacion 5 0 10 12 7 0 1".
    bool MoverAgrupacion(uint32_t g, uint32_t f, uint32_t o, uint32_t d, const TVector3& p, bool bGuerra,
                         bool bMostrado) override
    {
        m_J.push_back(AIJ("MoverAgrupacion", {g, f, o, d, uint32_t(p.x), bGuerra, bMostrado}));
        return true;
    }
    bool IsCamaraLibre() const override { return m_bCamaraLibre; }
    bool EmbarcarEjercito(uint32_t e, uint32_t f) override
    {
        m_J.push_back(AIJ("EmbarcarEjercito", {e, f}));
        return true;
    }
    bool DesembarcarEjercito(uint32_t f, uint32_t b, uint32_t e, uint32_t d, bool bGuerra) override
    {
        m_J.push_back(AIJ("DesembarcarEjercito", {f, b, e, d, bGuerra}));
        return true;
    }
    /// A province of that kind and owner; its ID is given to it through a stand-in record-less Init.
    CFakeAIProvincia& Provincia(uint32_t uID, uint32_t uTipo, uint32_t uDueno)
    {
        // A second call with the same ID replaces the earlier province and destroys it, so
        // references to that one must no longer be used. Adding other IDs leaves existing
        // references valid, since each province has its own allocation.
        auto& p = m_Provincias[uID];
        p = std::make_unique<CFakeAIProvincia>();
        p->m_uTipo = uTipo;
        p->m_uDueno = uDueno;
        p->Init(uID);
        return *p;
    }

    AIJournal& m_J;
    std::map<uint32_t, std::unique_ptr<CFakeAIProvincia>> m_Provincias;
    // Not owned, unlike the provinces: a building must stay alive as long as the map may be asked
    // for it.
    std::map<uint32_t, CEdificio*> m_Edificios;
    std::map<uint32_t, uint32_t> m_CapitalDe;
    // Only the answer of PuedeMoverAgrupacion; MoverAgrupacion does not consult it and still
    // returns true.
    bool m_bPuedeMover = true;
    bool m_bCamaraLibre = true;
};

class CFakeAIDiplomacia final : public svcGestorDiplomacia
{
public:
    explicit CFakeAIDiplomacia(AIJournal& j) : m_J(j) {}
    // Hostility depends on the second argument alone: 2 when m_Hostiles lists it, otherwise 0,
    // whoever the first argument names.
    uint32_t IsHostilAPais(uint32_t, uint32_t uProv) const override { return m_Hostiles.count(uProv) != 0 ? 2 : 0; }
    // The three unnamed flags are dropped; a forced declaration by 1 on 3 reads "DeclararGuerra 1
    // 3 1".
    void DeclararGuerra(uint32_t a, uint32_t b, bool, bool, bool, bool bForzada) override
    {
        m_J.push_back(AIJ("DeclararGuerra", {a, b, bForzada}));
    }
    bool AplicarMensajeDiplomatico(TMensajeDiplomatico& m) override
    {
        // The offers appear by their number only, so their contents cannot be checked from the
        // journal.
        m_J.push_back(AIJ("AplicarMensajeDiplomatico", {uint32_t(m.tipo), m.uIDJugadorReceptor, m.contexto, m.uNumOfertas}));
        return true;
    }
    AIJournal& m_J;
    std::set<uint32_t> m_Hostiles;
};

class CFakeAIRelaciones final : public svcGestorRelaciones
{
public:
    // Pairs are ordered: {1, 2} does not answer for (2, 1), so a war seen from both sides needs
    // both entries.
    bool IsEnGuerra(uint32_t a, uint32_t b) const override { return m_Guerras.count({a, b}) != 0; }
    std::set<std::pair<uint32_t, uint32_t>> m_Guerras;
};

class CFakeAIComercio final : public svcGestorComercial
{
public:
    explicit CFakeAIComercio(AIJournal& j) : m_J(j) {}
    bool GenerarRutaMaritima(uint32_t j, uint32_t f, uint32_t p) override
    {
        m_J.push_back(AIJ("GenerarRutaMaritima", {j, f, p}));
        return true;
    }
    AIJournal& m_J;
};

class CFakeAIQuests final : public svcGestorQuests
{
public:
    explicit CFakeAIQuests(AIJournal& j) : m_J(j) {}
    // The two sets are written by size, so with three and no IDs the line ends in "3 0". It
    // returns false, unlike the other recorded orders that give a bool.
    bool CobrarQuest(uint32_t j, uint32_t q, const CIdSet& bat, const CIdSet& bar) override
    {
        m_J.push_back(AIJ("CobrarQuest", {j, q, bat.GetCount(), bar.GetCount()}));
        return false;
    }
    AIJournal& m_J;
};

class CFakeAIConstrucciones final : public svcGeneradorConstrucciones
{
public:
    explicit CFakeAIConstrucciones(AIJournal& j) : m_J(j) {}
    // The last argument is the flag, written as 0 or 1.
    void Construir(uint32_t j, uint32_t p, uint32_t i, bool b) override { m_J.push_back(AIJ("Construir", {j, p, i, b})); }
    AIJournal& m_J;
};

class CFakeAITropas final : public svcGeneradorTropas
{
public:
    explicit CFakeAITropas(AIJournal& j) : m_J(j) {}
    bool Encargar(uint32_t j, uint32_t u, uint32_t i, bool b) override
    {
        // Troop and ship generators share the method name Encargar, so the journal names differ to
        // keep the two apart.
        m_J.push_back(AIJ("EncargarTropa", {j, u, i, b}));
        return true;
    }
    AIJournal& m_J;
};

class CFakeAIBarcos final : public svcGeneradorBarcos
{
public:
    explicit CFakeAIBarcos(AIJournal& j) : m_J(j) {}
    bool Encargar(uint32_t j, uint32_t u, uint32_t i, bool b) override
    {
        m_J.push_back(AIJ("EncargarBarco", {j, u, i, b}));
        return true;
    }
    AIJournal& m_J;
};

/// A receiving controller: answers with the codes queued (0 once they run out), recording each delivery.
class CFakeAIReceptor final : public CAIGestionJugadorBase
{
public:
    // The base gets null for its other two arguments, and whether the controller is human is
    // settled here for EsOrdenador.
    CFakeAIReceptor(CProc* pParent, AIJournal& j, bool bHumano)
        : CAIGestionJugadorBase(pParent, nullptr, nullptr), m_J(j), m_bHumano(bHumano)
    {
    }
    bool EsOrdenador() const override { return !m_bHumano; }
    // The delivery is journalled before the queue is looked at, so it shows even when no answer is
    // left. Queued codes 3 and 1 answer three deliveries with 3, 1 and 0.
    uint32_t RecibirMensajeDiplomatico(const TMensajeDiplomatico& m) override
    {
        m_J.push_back(AIJ("RecibirMensajeDiplomatico", {m.uIDJugadorReceptor, m.uNumOfertas}));
        if (m_Respuestas.empty())
            return 0;
        // Copied out before the erase, which would invalidate a reference to the front element.
        const uint32_t u = m_Respuestas.front();
        m_Respuestas.erase(m_Respuestas.begin());
        return u;
    }
    void EnviarAviso(uint32_t) override {}

    AIJournal& m_J;
    bool m_bHumano;
    std::vector<uint32_t> m_Respuestas;
};

/// Hands out the controllers set, by player.
class CFakeAIControl final : public IAIGestionControl
{
public:
    bool IsInicializado() const override { return true; }
    // Null for a player without an entry, as in the const overload below; the two must keep the
    // same lookup.
    CAIGestionJugadorBase* GetControlador(uint32_t u) override
    {
        const auto it = m_Controladores.find(u);
        return it != m_Controladores.end() ? it->second : nullptr;
    }
    const CAIGestionJugadorBase* GetControlador(uint32_t u) const override
    {
        const auto it = m_Controladores.find(u);
        return it != m_Controladores.end() ? it->second : nullptr;
    }
    // Does nothing and records nothing, so a turn end asked of this fake leaves no trace.
    void FinTurnoJugador() override {}
    bool IsStartTurnOfJugPending() const override { return false; }
    uint32_t NotificarMensajeEmergente(uint32_t, uint32_t, uint32_t) override { return 0; }
    void SalirAlMenu() override {}
    void ReanudarTurnos() override {}
    CEvaluadorConflictos* GetEvaluadorConflictos() override { return m_pEvaluadorConflictos; }
    bool IsConIA() const override { return true; }
    void CambiarPaisJugador(uint32_t, uint32_t) override {}
    ICampaignAIPresident* GetPresidente(uint32_t) override { return nullptr; }

    // Pointers only: this object does not free the controllers, which must outlive their use
    // through it.
    std::map<uint32_t, CAIGestionJugadorBase*> m_Controladores;
    CEvaluadorConflictos* m_pEvaluadorConflictos = nullptr; ///< handed to the computer players' graphs
};
