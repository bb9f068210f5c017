// The campaign services the conflict dialogs read, holding what a test gives them: players France (1) and
// Austria (2), armies with display names, fleets, barracks and ports, province 1 (Bohemia), and a receiver
// that records its messages.
#pragma once

#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "support/FakeEstadoJuego.h"
#include "ui/framework/service/UIC.h"
#include "ui/framework/service/UIMsg.h"

#include <map>
#include <vector>

// Each fake here overrides a service's lookup methods and answers from public members that a test
// fills directly. An id that was not stored gives null or leaves the result set untouched, so the
// dialogs meet the same missing-record cases as an empty campaign. Pointers handed out point into
// the maps themselves: they survive later insertions, but not the erasure of their entry. The two
// sides of a conflict are told apart by the player ids below.
constexpr uint32_t kFrancia = 1;
constexpr uint32_t kAustria = 2;

class CReceptorConflicto final : public CUIC
{
public:
    explicit CReceptorConflicto(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    // Keeps the message number, the sender and the first parameter; the other parameters are
    // dropped, so a test cannot check them here.
    void OnChildMessage(sUIMsg& msg) override { m_Mensajes.push_back({msg.uMsg, msg.uSender, msg.Param(1)}); }
    struct SMensaje
    {
        uint32_t uMsg, uSender, uParam;
    };
    std::vector<SMensaje> m_Mensajes;
};

class CEjercitoConNombre final : public CEjercito
{
public:
    StrHandle GetNombreCompleto() const override { return m_hNombre; }
    StrHandle m_hNombre;
};

class CMilitarConflicto final : public svcGestorMilitar
{
public:
    using svcGestorMilitar::GetEjercito;
    // This override would hide the base class's other GetEjercito overloads, which is why the
    // using line above brings them back.
    const CEjercito* GetEjercito(uint32_t uID) const override
    {
        const auto it = m_Ejercitos.find(uID);
        return it != m_Ejercitos.end() ? &it->second : nullptr;
    }
    void GetEdificiosJugador(uint32_t uIDJugador, uint32_t uTipoEdificio, CIdSet& edificios) const override
    {
        // Matching ids are added to what the caller's set already holds; the set is not cleared
        // first.
        for (const auto& [uID, edificio] : m_Edificios)
            if (edificio.uIDJugador == uIDJugador && edificio.uTipo == uTipoEdificio)
                edificios.Insert(uID);
    }
    void GetEfectivosAlojados(uint32_t uIDEdificio, uint32_t uTipo, CIdSet& efectivos) const override
    {
        const auto it = m_Edificios.find(uIDEdificio);
        // Both comparisons must agree: a port (kind 3) answers when uTipo is 1, and another
        // building when uTipo is not 1. Asking a port with uTipo 0 compares true with false and
        // adds nothing.
        if (it != m_Edificios.end() && (it->second.uTipo == 3) == (uTipo == 1))
            for (uint32_t uID : it->second.efectivos)
                efectivos.Insert(uID);
    }
    /// A player's barracks (kind 0) or port (kind 3) with what it lodges.
    struct SEdificio
    {
        uint32_t uIDJugador, uTipo;
        std::vector<uint32_t> efectivos;
    };
    // Held by value under the army's id, so its display name is set on the stored entry.
    std::map<uint32_t, CEjercitoConNombre> m_Ejercitos;
    std::map<uint32_t, SEdificio> m_Edificios;
};

/// A building standing in a province, of a definition index.
class CEdificioConflicto final : public CEdificio
{
public:
    CEdificioConflicto(uint32_t uIDProvincia, uint32_t uIdxDef) : m_uIDProvincia(uIDProvincia), m_uIdxDef(uIdxDef) {}
    uint32_t GetIDProvincia() const override { return m_uIDProvincia; }
    uint32_t GetIdxIDDef() const override { return m_uIdxDef; }
    uint32_t m_uIDProvincia, m_uIdxDef;
};

/// Bohemia by its name.
class CProvinciaConflicto final : public CProvincia
{
public:
    StrHandle GetNombre() const override { return StrHandle("PROV_BOHEMIA"); }
};

/// Province 1 only.
class CMapaConflicto final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetProvincia;
    const CProvincia* GetProvincia(uint32_t uIDProvincia) const override
    {
        return uIDProvincia == 1 ? &m_Provincia : nullptr;
    }
    using svcMapaGestion::GetEdificio;
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override
    {
        const auto it = m_Edificios.find(uIDEdificio);
        return it != m_Edificios.end() ? &it->second : nullptr;
    }
    CProvinciaConflicto m_Provincia;
    // The building class has no default constructor, so operator[] will not compile on this map;
    // add entries with emplace or insert.
    std::map<uint32_t, CEdificioConflicto> m_Edificios;
};

class CJugadoresConflicto final : public svcGestorJugadores
{
public:
    // Follows m_uHumano, so a test can make Austria the local human by assigning it.
    bool IsLocalHumano(uint32_t uIDJugador) const override { return uIDJugador == m_uHumano; }
    uint32_t m_uHumano = kFrancia;
};

// Forwards each query to m_Base except GetFlota, which looks in m_Flotas alone; a fleet has to be
// added there to be found.
class CEstadoConflicto final : public svcEstadoJuego
{
public:
    // The fake state with fleets.
    const TBarco* GetBarco(uint32_t uID) const override { return m_Base.GetBarco(uID); }
    const SBatallon* GetBatallon(uint32_t uID) const override { return m_Base.GetBatallon(uID); }
    const SEjercito* GetEjercito(uint32_t uID) const override { return m_Base.GetEjercito(uID); }
    const TFlota* GetFlota(uint32_t uID) const override
    {
        const auto it = m_Flotas.find(uID);
        return it != m_Flotas.end() ? &it->second : nullptr;
    }
    StrHandle GetIDDefJugador(uint32_t uID) const override { return m_Base.GetIDDefJugador(uID); }
    const SJugador* GetJugador(uint32_t uID) const override { return m_Base.GetJugador(uID); }
    uint32_t GetJugadorLocalHumano() const override { return m_Base.GetJugadorLocalHumano(); }
    const sEscenarioBatalla* GetEscenarioBatalla() const override { return m_Base.GetEscenarioBatalla(); }
    void SetResultadoBatalla(uint32_t uResultado) override { m_Base.SetResultadoBatalla(uResultado); }
    CFakeEstadoJuego m_Base;
    std::map<uint32_t, TFlota> m_Flotas;
};
