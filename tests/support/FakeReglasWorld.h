// The campaign services as the rule applier reaches them, each recording every call it receives, in order,
// into one shared list of lines ("name a b ..."); what they answer is set by the test.
#pragma once

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using TRegistroReglas = std::vector<std::string>;

// Builds one record line: the name, then each value after a single space. LineaReglas("guerra", 1,
// 2, true) gives "guerra 1 2 1", because a stream prints a bool as 1 or 0 by default. Floats use
// the stream's default six significant digits, which expected lines have to match.
template <class... T> std::string LineaReglas(const std::string& nombre, const T&... valores)
{
    std::ostringstream out;
    out << nombre;
    ((out << ' ' << valores), ...);
    return out.str();
}

// Has no spaces inside, so a list stays one word of its line: {3, 7} gives "[3,7]" and an empty
// list gives "[]".
inline std::string ListaReglas(const std::vector<uint32_t>& valores)
{
    std::string out = "[";
    for (size_t i = 0; i < valores.size(); ++i)
        out += (i != 0 ? "," : "") + std::to_string(valores[i]);
    return out + "]";
}

// A player whose answers are plain public members. Left untouched it is alive, counts as a great
// power, and has no history, reach or technologies.
class CReglasJugador final : public CJugador
{
public:
    bool IsEliminado() const override { return m_bEliminado; }
    bool CheckPaisInicial() const override { return m_bPotencia; }
    StrHandle GetNivelHistorial(uint32_t uIndice) const override
    {
        // An index past the end of the history gives an empty handle, which callers can tell from
        // a level by testing it.
        return uIndice < m_Historial.size() ? StrHandle(m_Historial[uIndice].c_str()) : StrHandle();
    }
    uint32_t GetRamaNivel() const override { return m_uRama; }
    uint32_t GetIDPais() const override { return m_uIDPais; }
    bool HaInvestigadoTecnologia(uint32_t uID) const override { return m_Investigadas.count(uID) != 0; }
    bool TieneTecnologia(const StrHandle& hClave) const override
    {
        // The handle is tested before its text is read, so an empty one simply matches no
        // technology.
        return hClave && m_Tecnologias.count(StrHandleGetText(hClave.Id())) != 0;
    }
    void GetPaisesEnAlcance(uint32_t /*uTipo*/, CKeyedPoolList& out) const override
    {
        // Adds to the caller's list and ignores the kind of reach asked for.
        for (const uint32_t uID : m_Alcance)
            out.Insert(uID);
    }

    bool m_bEliminado = false;
    bool m_bPotencia = true;
    std::vector<std::string> m_Historial;
    uint32_t m_uRama = 0;
    uint32_t m_uIDPais = 0;
    std::vector<uint32_t> m_Alcance;
    std::set<uint32_t> m_Investigadas;
    std::set<std::string> m_Tecnologias;
};

// Keeps two kinds of player side by side: those it creates and owns, and external ones it only
// points to. Both enter the same order list, which decides the sequence in which identifiers are
// handed out.
class CReglasJugadores final : public svcGestorJugadores
{
public:
    explicit CReglasJugadores(TRegistroReglas& registro) : m_Registro(registro) {}

    CReglasJugador& Nuevo(uint32_t uIDJugador)
    {
        m_Orden.push_back(uIDJugador);
        // The object lives on the heap, so the returned reference stays good while more players
        // are added. Calling again with the same identifier destroys the earlier object and lists
        // the identifier a second time.
        return *(m_Jugadores[uIDJugador] = std::make_unique<CReglasJugador>());
    }
    /// A player object over a real record, owned elsewhere.
    void Externo(uint32_t uIDJugador, CJugador& jugador)
    {
        m_Orden.push_back(uIDJugador);
        // Only the address is kept, so the player has to outlive this service.
        m_Externos[uIDJugador] = &jugador;
    }
    const CJugador* GetJugador(uint32_t uIDJugador) const override
    {
        const auto it = m_Jugadores.find(uIDJugador);
        // Players created here win over an external one with the same identifier.
        if (it != m_Jugadores.end())
            return it->second.get();
        const auto externo = m_Externos.find(uIDJugador);
        return externo != m_Externos.end() ? externo->second : nullptr;
    }
    bool IsLocalHumano(uint32_t uIDJugador) const override { return uIDJugador == m_uHumano; }
    bool IsJugadorEliminado(uint32_t uIDJugador) const override
    {
        const CJugador* p = GetJugador(uIDJugador);
        // An identifier nobody registered counts as eliminated, so callers can skip it without a
        // separate check.
        return p == nullptr || p->IsEliminado();
    }
    // Gives the players in the order they were registered, eliminated ones included;
    // GetIDsJugadoresVivos is the one that filters them out.
    void GetIDsJugadores(std::vector<uint32_t>& out) const override { out = m_Orden; }
    /// A player reaches the countries of its reach list, whatever the kind of reach.
    bool IsPaisEnAlcance(uint32_t uIDJugador, uint32_t /*uTipo*/, uint32_t uIDPais) const override
    {
        // Reach is known just for players made by Nuevo; an external player is never in reach of a
        // country here.
        const auto it = m_Jugadores.find(uIDJugador);
        return it != m_Jugadores.end() &&
               std::find(it->second->m_Alcance.begin(), it->second->m_Alcance.end(), uIDPais) !=
                   it->second->m_Alcance.end();
    }
    /// Definition index i + 40 names player i.
    uint32_t GetIDJugadorPorIdxDef(uint32_t uIdx) const override
    {
        // The comparison comes first so that the unsigned subtraction cannot wrap. Index 42 gives
        // player 2 if registered, and 40 or less gives 0.
        return uIdx > 40 && GetJugador(uIdx - 40) != nullptr ? uIdx - 40 : 0;
    }
    void GetIDsJugadoresVivos(std::vector<uint32_t>& out) const override
    {
        out.clear();
        for (const uint32_t uID : m_Orden)
            if (!IsJugadorEliminado(uID))
                out.push_back(uID);
    }
    void AddNotificacion(uint32_t uDest, uint32_t uSrc, int32_t iTipo, const StrHandle& hCodigo,
                         const std::vector<uint32_t>& params, const std::vector<StrHandle>& textos) override
    {
        std::string sTextos;
        for (const StrHandle& h : textos)
            sTextos += std::string(" ") + StrHandleGetText(h.Id());
        // A notice reads as receiver, sender, kind, code, bracketed parameters and then the texts,
        // such as "aviso 1 2 5 CODE [3,4] text". An empty code is written as "-" so that the
        // following words keep their places.
        m_Registro.push_back(LineaReglas("aviso", uDest, uSrc, iTipo, hCodigo ? StrHandleGetText(hCodigo.Id()) : "-",
                                         ListaReglas(params)) +
                             sTextos);
    }

    uint32_t m_uHumano = 0;

private:
    // A reference to the list the test owns. Handing the same list to several services is what
    // puts their calls into one sequence, and the list has to outlive them all.
    TRegistroReglas& m_Registro;
    std::vector<uint32_t> m_Orden;
    std::map<uint32_t, std::unique_ptr<CReglasJugador>> m_Jugadores;
    std::map<uint32_t, CJugador*> m_Externos;
};

// Wars are set by the test in m_Guerras. Changes of hostility and resets are recorded without
// altering that set, so they do not affect what IsEnGuerra answers.
class CReglasRelaciones final : public svcGestorRelaciones
{
public:
    explicit CReglasRelaciones(TRegistroReglas& registro) : m_Registro(registro) {}
    bool IsEnGuerra(uint32_t a, uint32_t b) const override
    {
        // Both orders are tried, so a test inserts a war once, in either direction.
        return m_Guerras.count({a, b}) != 0 || m_Guerras.count({b, a}) != 0;
    }
    bool CambiarHostilidad(uint32_t a, uint32_t b, float d, uint32_t k) override
    {
        m_Registro.push_back(LineaReglas("hostilidad", a, b, d, k));
        // The change is reported as accepted whatever the players or the amount.
        return true;
    }
    void CambiarHostilidadLista(uint32_t a, const std::vector<uint32_t>& lista, float d, uint32_t k) override
    {
        m_Registro.push_back(LineaReglas("hostilidad_lista", a, ListaReglas(lista), d, k));
    }
    void ResetRelacion(uint32_t a, uint32_t b) override { m_Registro.push_back(LineaReglas("reset", a, b)); }
    void ResetRelacionesJugador(uint32_t a) override { m_Registro.push_back(LineaReglas("reset_jugador", a)); }

    std::set<std::pair<uint32_t, uint32_t>> m_Guerras;

private:
    TRegistroReglas& m_Registro;
};

class CReglasDiplomacia final : public svcGestorDiplomacia
{
public:
    explicit CReglasDiplomacia(TRegistroReglas& registro) : m_Registro(registro) {}
    void DeclararGuerra(uint32_t a, uint32_t b, bool b1, bool b2, bool b3, bool b4) override
    {
        // The four flags appear as 1 or 0 in the order they were passed. The war exists only as
        // this line: CReglasRelaciones has its own set, which a test must fill if later code
        // should see the war.
        m_Registro.push_back(LineaReglas("guerra", a, b, b1, b2, b3, b4));
    }

private:
    TRegistroReglas& m_Registro;
};

class CReglasComercio final : public svcGestorComercial
{
public:
    explicit CReglasComercio(TRegistroReglas& registro) : m_Registro(registro) {}
    // The caller's map is replaced by the same table whichever player is asked about.
    void GetAmistadComercial(uint32_t, std::map<uint32_t, float>& amistad) const override { amistad = m_Amistad; }
    void ActualizarGraficoRutas(uint32_t uIDJugador, uint32_t uModo) override
    {
        m_Registro.push_back(LineaReglas("rutas", uIDJugador, uModo));
    }
    std::map<uint32_t, float> m_Amistad;

private:
    TRegistroReglas& m_Registro;
};

// A quest that answers one question, and answers yes until the test says otherwise.
class CReglasQuest final : public CQuest
{
public:
    bool IsGanadoActivo() const override { return m_bGanado; }
    bool m_bGanado = true;
};

class CReglasQuests final : public svcGestorQuests
{
public:
    explicit CReglasQuests(TRegistroReglas& registro) : m_Registro(registro) {}
    void GetQuestsDeJugador(uint32_t, CKeyedPoolList& quests) const override
    {
        // The player is ignored: every quest in the table is added to the caller's list.
        for (const auto& [uID, quest] : m_Quests)
            quests.Insert(uID);
    }
    const CQuest* GetQuest(uint32_t uID) const override
    {
        const auto it = m_Quests.find(uID);
        // Points into the table, so the quest can be changed by the test and the change is seen
        // through a pointer already given out.
        return it != m_Quests.end() ? &it->second : nullptr;
    }
    void ActivarQuestPorTecnologia(uint32_t uIDJugador, uint32_t uIDQuest) override
    {
        m_Registro.push_back(LineaReglas("quest", uIDJugador, uIDQuest));
    }
    std::map<uint32_t, CReglasQuest> m_Quests;

private:
    TRegistroReglas& m_Registro;
};

class CReglasHerederos final : public svcGestorHerederos
{
public:
    explicit CReglasHerederos(TRegistroReglas& registro) : m_Registro(registro) {}
    void OnCambioNivel(uint32_t uIDJugador, const StrHandle& hNivel) override
    {
        // An empty level is written as "-", which keeps the line at three words.
        m_Registro.push_back(LineaReglas("herederos", uIDJugador, hNivel ? StrHandleGetText(hNivel.Id()) : "-"));
    }

private:
    TRegistroReglas& m_Registro;
};

class CReglasTecnologias final : public svcGestorTecnologias
{
public:
    explicit CReglasTecnologias(TRegistroReglas& registro) : m_Registro(registro) {}
    StrHandle GetNivelSiguiente(uint32_t uIDJugador, uint32_t uIndice) const override
    {
        // This question is recorded as well as the orders, so an expected list has to include it
        // at the point where the level is looked up. The method can be const because the list is
        // reached through a reference.
        m_Registro.push_back(LineaReglas("id_nivel", uIDJugador, uIndice));
        // The same level name comes back for any player and index; the recorded line is what shows
        // which one was asked for.
        return StrHandle(m_sNivel.c_str());
    }
    void ElegirNivel(uint32_t uIDJugador, uint32_t uIndice) override
    {
        m_Registro.push_back(LineaReglas("nivel", uIDJugador, uIndice));
    }
    std::string m_sNivel = "NIVEL";

private:
    TRegistroReglas& m_Registro;
};

// Pending constructions are a set of three numbers in the order of the arguments, filled by the
// test.
class CReglasConstrucciones final : public svcGeneradorConstrucciones
{
public:
    explicit CReglasConstrucciones(TRegistroReglas& registro) : m_Registro(registro) {}
    bool IsConstruccionPendiente(uint32_t j, uint32_t p, uint32_t b) const override
    {
        return m_Pendientes.count({j, p, b}) != 0;
    }
    void CancelarConstruccion(uint32_t j, uint32_t p, uint32_t b) override
    {
        // Cancelling does not remove the entry from m_Pendientes, so IsConstruccionPendiente goes
        // on answering as before.
        m_Registro.push_back(LineaReglas("cancelar", j, p, b));
    }
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> m_Pendientes;

private:
    TRegistroReglas& m_Registro;
};

/// A building of a kind with free places as set; garrisons and moorings are recorded.
class CReglasEdificio final : public CEdificio
{
public:
    CReglasEdificio(TRegistroReglas& registro, uint32_t uID) : m_Registro(registro), m_uID(uID) {}
    uint32_t GetID() const override { return m_uID; }
    uint32_t GetTipo() const override { return m_uTipo; }
    uint32_t GetIdxIDDef() const override { return m_uIdxDef; }
    void GetTecnologiasLinea(CKeyedPoolList& set) const override
    {
        for (const uint32_t uID : m_Linea)
            set.Insert(uID);
    }
    void SetPropietario(uint32_t uIDJugador) override
    {
        // The new owner goes to the list only. The province's table of buildings by owner is not
        // changed, so lookups by player still find the building under the old one.
        m_Registro.push_back(LineaReglas("propietario", m_uID, uIDJugador));
    }
    void SetUsable(bool bUsable) override { m_Registro.push_back(LineaReglas("usable", m_uID, bUsable)); }
    // Lodging a battalion or mooring a ship takes one place, so with m_uPlazas at 2 a caller that
    // asks before each unit places two and then stops.
    bool HayPlazasLibres() const override { return m_uPlazas > 0; }
    void AcuartelarBatallon(uint32_t uID) override
    {
        // The count is unsigned, so HayPlazasLibres must have answered true before this is called;
        // taking a place from 0 would wrap to a huge number. The same holds for AmarrarBarco.
        --m_uPlazas;
        m_Registro.push_back(LineaReglas("acuartelar", m_uID, uID));
    }
    void AmarrarBarco(uint32_t uID) override
    {
        --m_uPlazas;
        m_Registro.push_back(LineaReglas("amarrar", m_uID, uID));
    }
    uint32_t m_uTipo = 0;
    uint32_t m_uPlazas = 0;
    uint32_t m_uIdxDef = 0;
    // Technologies of the building's line, added by GetTecnologiasLinea to the caller's list.
    std::vector<uint32_t> m_Linea;
    /// The definition's identifier, for lookups by identifier.
    std::string m_sClave;

private:
    TRegistroReglas& m_Registro;
    uint32_t m_uID;
};

/// A province with the siege anger, resistance and owners a test sets.
class CReglasProvincia final : public CProvincia
{
public:
    CReglasProvincia(TRegistroReglas& registro, uint32_t uID) : m_Registro(registro), m_uID(uID) {}
    // The definition index is the identifier plus 100, so province 3 has index 103. Keeping the
    // two numbers apart shows up code that passes one where the other is due.
    uint32_t GetIdxIDDef() const override { return m_uID + 100; }
    uint32_t GetIDPaisInicial() const override { return m_uPaisInicial; }
    // Initial country, current country and country of belonging are one field here, so a test
    // cannot make them differ.
    uint32_t GetIDPaisActual() const override { return m_uPaisInicial; }
    uint32_t GetIDJugadorPaisInicial() const override { return m_uJugadorInicial; }
    uint32_t GetIDJugadorImperio() const override { return m_uImperio; }
    // The owner of the empire and the player of the current country are likewise a single field,
    // while the initial player is separate.
    uint32_t GetIDJugadorPaisActual() const override { return m_uImperio; }
    uint32_t GetIDPaisPertenencia() const override { return m_uPaisInicial; }
    bool GetAgrupaciones(uint32_t uTipo, uint32_t uIDJugador, CKeyedPoolList& grupos) const override
    {
        const auto it = m_Grupos.find(uIDJugador);
        // Only kind 2 yields groups. The test gives a number per player and identifiers are made
        // from it: player 3 with 2 groups gives 3001 and 3002. The end check comes before the
        // count is read, since the player may have no entry.
        for (uint32_t i = 0; uTipo == 2 && it != m_Grupos.end() && i < it->second; ++i)
            grupos.Insert(uIDJugador * 1000 + i + 1);
        // This looks at the whole list, so entries the caller had already put in it also make the
        // answer true.
        return grupos.GetCount() > 0;
    }
    void GetProvinciasAdyacentes(CKeyedPoolList& provincias) const override
    {
        for (const uint32_t uID : m_Vecinas)
            provincias.Insert(uID);
    }
    const CEdificio* GetEdificio(uint32_t uID) const override
    {
        // Searches the table by owner only; a building listed just under its builder is not found.
        for (const auto& [uIDJugador, edificios] : m_Edificios)
            for (CEdificio* p : edificios)
                if (p->GetID() == uID)
                    return p;
        return nullptr;
    }
    CEdificio* GetEdificioDeJugador(const StrHandle& hID, uint32_t uIDJugador) override
    {
        const auto it = m_Edificios.find(uIDJugador);
        if (it != m_Edificios.end() && hID)
            for (CEdificio* p : it->second)
                if (static_cast<CReglasEdificio*>(p)->m_sClave == StrHandleGetText(hID.Id()))
                    return p;
        return nullptr;
    }
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t uIDJugador) const override
    {
        const auto it = m_Edificios.find(uIDJugador);
        if (it != m_Edificios.end())
            for (const CEdificio* p : it->second)
                if (p->GetTipo() == uTipo)
                    return p->GetID();
        return 0;
    }
    void GetEdificiosDeJugador(uint32_t uIDJugador, CKeyedPoolList& edificios, uint32_t /*uTipo*/,
                               bool bPorConstructor) const override
    {
        // The flag chooses between the buildings the player raised and those the player owns. The
        // kind argument is ignored, so the list may mix kinds.
        const auto it = (bPorConstructor ? m_Construidos : m_Edificios).find(uIDJugador);
        if (it != (bPorConstructor ? m_Construidos : m_Edificios).end())
            for (const CEdificio* p : it->second)
                edificios.Insert(p->GetID());
    }
    void EliminarEdificio(uint32_t uIDJugador, uint32_t uIDEdificio) override
    {
        // The building stays in both tables, so a later lookup still returns it; the line is the
        // sole trace of the removal.
        m_Registro.push_back(LineaReglas("eliminar", m_uID, uIDJugador, uIDEdificio));
    }
    void GetEjercitosDeJugador(uint32_t uIDJugador, CKeyedPoolList& ejercitos) const override
    {
        if (const auto it = m_Ejercitos.find(uIDJugador); it != m_Ejercitos.end())
            for (const uint32_t uID : it->second)
                ejercitos.Insert(uID);
    }
    float GetResistencia() const override { return m_fResistencia; }
    // Returns the new total and writes no line, unlike the reset below, which does. Starting at 0,
    // adding 0.5 twice returns 0.5 and then 1.
    float AddEnfadoAsedio(float f) override { return m_fEnfado += f; }
    void ResetEnfadoAsedio() override
    {
        m_fEnfado = 0.0f;
        m_Registro.push_back(LineaReglas("calma", m_uID));
    }

    uint32_t m_uPaisInicial = 0;
    uint32_t m_uJugadorInicial = 0;
    uint32_t m_uImperio = 0;
    float m_fResistencia = 0.0f;
    float m_fEnfado = 0.0f;
    /// Groups under passage permission, by player.
    std::map<uint32_t, uint32_t> m_Grupos;
    std::vector<uint32_t> m_Vecinas;
    /// Buildings by owner, and by builder.
    std::map<uint32_t, std::vector<CEdificio*>> m_Edificios;
    // Construir files a building here and in the table by owner alike. A test that needs a
    // captured building edits one of the two so that builder and owner differ.
    std::map<uint32_t, std::vector<CEdificio*>> m_Construidos;
    /// Armies standing here, by player.
    std::map<uint32_t, std::vector<uint32_t>> m_Ejercitos;

private:
    TRegistroReglas& m_Registro;
    uint32_t m_uID;
};

// Owns the provinces and buildings, and derives much about countries from their number: the number
// divided by ten is the player, and multiples of ten are great powers. Country 30 thus belongs to
// player 3 and is a great power, while 31 belongs to player 3 and is not. Tables below override
// parts of this where a test needs it.
class CReglasMapa final : public svcMapaGestion
{
public:
    explicit CReglasMapa(TRegistroReglas& registro) : m_Registro(registro) {}
    CReglasProvincia& NuevaProvincia(uint32_t uID)
    {
        // Reusing an identifier destroys the earlier province, so references to it must no longer
        // be used.
        return *(m_Provincias[uID] = std::make_unique<CReglasProvincia>(m_Registro, uID));
    }
    // Makes a building known to the map alone; Construir is what also places it in a province.
    CReglasEdificio& NuevoEdificio(uint32_t uID)
    {
        return *(m_Edificios[uID] = std::make_unique<CReglasEdificio>(m_Registro, uID));
    }
    const CProvincia* GetProvincia(uint32_t uID) const override { return Find(m_Provincias, uID); }
    CProvincia* GetProvincia(uint32_t uID) override { return Find(m_Provincias, uID); }
    CEdificio* GetEdificio(uint32_t uID) override { return Find(m_Edificios, uID); }
    /// A building of that kind owned (and built) by the player in the province.
    CReglasEdificio& Construir(uint32_t uIDProvincia, uint32_t uIDJugador, uint32_t uID, uint32_t uTipo)
    {
        CReglasEdificio& edificio = NuevoEdificio(uID);
        edificio.m_uTipo = uTipo;
        // The province must already exist, because at() throws for an unknown identifier. The
        // tables hold plain pointers, and the map keeps ownership of the building.
        m_Provincias.at(uIDProvincia)->m_Edificios[uIDJugador].push_back(&edificio);
        m_Provincias.at(uIDProvincia)->m_Construidos[uIDJugador].push_back(&edificio);
        return edificio;
    }
    const CProvincia* GetProvinciaPorIdxDef(uint32_t uIdx) const override
    {
        for (const auto& [uID, p] : m_Provincias)
            if (p->GetIdxIDDef() == uIdx)
                return p.get();
        return nullptr;
    }
    void GetProvinciasDeTipo(uint32_t, CKeyedPoolList& out) const override
    {
        // The kind is ignored and the whole map is given, in ascending order of identifier.
        for (const auto& [uID, p] : m_Provincias)
            out.Insert(uID);
    }
    void GetProvinciasIniciales(uint32_t uIDPais, CKeyedPoolList& out) const override
    {
        for (const auto& [uID, p] : m_Provincias)
            if (p->m_uPaisInicial == uIDPais)
                out.Insert(uID);
    }
    // Leaves the caller's list as it was, so no province is ever added by way of enlargement.
    void GetProvinciasAmpliadas(uint32_t, CKeyedPoolList&) const override {}
    void GetProvinciasDePais(uint32_t uIDPais, CKeyedPoolList& out, bool) const override
    {
        // A country holds the provinces it started with, since a province here has one country for
        // both.
        GetProvinciasIniciales(uIDPais, out);
    }
    void GetProvinciasReubicacion(uint32_t, uint32_t, std::vector<uint32_t>& out) const override
    {
        // Each province is offered as a place to move to, whoever asks and wherever from.
        for (const auto& [uID, p] : m_Provincias)
            out.push_back(uID);
    }
    uint32_t GetProvinciaCapitalDePais(uint32_t uIDPais) const override
    {
        const auto it = m_Capitales.find(uIDPais);
        return it != m_Capitales.end() ? it->second : 0;
    }
    uint32_t GetIDJugadorPaisInicial(uint32_t uIDPais) const override
    {
        const auto it = m_JugadoresPais.find(uIDPais);
        // The table overrides the rule of ten for this question only. With country 31 set to
        // player 7 this gives 7, while GetIDJugadorDePais still gives 3.
        return it != m_JugadoresPais.end() ? it->second : uIDPais / 10;
    }
    uint32_t GetEstadoPais(uint32_t uIDPais) const override
    {
        const auto it = m_Estados.find(uIDPais);
        return it != m_Estados.end() ? it->second : 0;
    }
    uint32_t GetIDProvinciaCapitalJugador(uint32_t uIDJugador) const override
    {
        const auto it = m_CapitalesJugador.find(uIDJugador);
        // No entry gives 0, which stands for a player without a capital.
        return it != m_CapitalesJugador.end() ? it->second : 0;
    }
    bool IsPaisGranPotencia(uint32_t uIDPais) const override { return uIDPais % 10 == 0; }
    void ActualizarVisibilidad() override { m_Registro.push_back("visibilidad"); }
    void ParaTodasProvinciasTerrestres(int32_t i) override { m_Registro.push_back(LineaReglas("provincias", i)); }
    uint32_t GetIDJugadorDePais(uint32_t uIDPais) const override { return uIDPais / 10; }
    /// The index set for the country, else its ID plus 1000.
    uint32_t GetIdxIDDefPais(uint32_t uIDPais) const override
    {
        const auto it = m_IdxPaises.find(uIDPais);
        return it != m_IdxPaises.end() ? it->second : uIDPais + 1000;
    }
    // Destinations follow the same rule of ten as countries: 42 leads to player 4.
    uint32_t GetIDJugadorImperioDestino(uint32_t uDestino) const override { return uDestino / 10; }
    void GetProvinciasAsediadasPor(uint32_t, CKeyedPoolList& out) const override
    {
        // The besieger is ignored, so all provinces come back as besieged and any narrowing is
        // left to the caller.
        for (const auto& [uID, p] : m_Provincias)
            out.Insert(uID);
    }
    void GetEdificiosDeTipo(uint32_t uTipo, uint32_t, const std::vector<uint32_t>&,
                            std::vector<uint32_t>& out) const override
    {
        // Covers the buildings made through the map, in ascending order of identifier. The player
        // and the list of provinces passed in do not narrow the result.
        for (const auto& [uID, p] : m_Edificios)
            if (p->GetTipo() == uTipo)
                out.push_back(uID);
    }
    std::map<uint32_t, uint32_t> m_Capitales;
    std::map<uint32_t, uint32_t> m_CapitalesJugador; ///< capital province by player
    std::map<uint32_t, uint32_t> m_IdxPaises; ///< definition index by country, where a test needs the real one
    std::map<uint32_t, uint32_t> m_Estados;          ///< country states other than 0
    std::map<uint32_t, uint32_t> m_JugadoresPais;    ///< home players other than the country's tenth

private:
    // Serves both tables and both forms of GetProvincia. It can return a changeable object from a
    // const map because the constness of a unique_ptr does not extend to what it points to.
    template <class T> static T* Find(const std::map<uint32_t, std::unique_ptr<T>>& m, uint32_t uID)
    {
        const auto it = m.find(uID);
        return it != m.end() ? it->second.get() : nullptr;
    }
    TRegistroReglas& m_Registro;
    std::map<uint32_t, std::unique_ptr<CReglasProvincia>> m_Provincias;
    std::map<uint32_t, std::unique_ptr<CReglasEdificio>> m_Edificios;
};

// An army with a commander, battalions and two flags. The flags are set independently, so being
// embarked does not change whether it stands in its own province.
class CReglasEjercito final : public CEjercito
{
public:
    uint32_t GetIDMando() const override { return m_uMando; }
    void GetBatallones(CKeyedPoolList& out) const override
    {
        for (const uint32_t uID : m_Batallones)
            out.Insert(uID);
    }
    bool IsEmbarcado() const override { return m_bEmbarcado; }
    bool IsEnProvinciaPropia() const override { return m_bPropia; }
    uint32_t m_uMando = 0;
    std::vector<uint32_t> m_Batallones;
    bool m_bEmbarcado = false;
    bool m_bPropia = false;
};

/// Armies, battalion types and the disbanding list as set; every change recorded.
class CReglasMilitar final : public svcGestorMilitar
{
public:
    explicit CReglasMilitar(TRegistroReglas& registro) : m_Registro(registro) {}
    const CEjercito* GetEjercito(uint32_t uID) const override
    {
        const auto it = m_Ejercitos.find(uID);
        // Points into the table, so battalions added later through AddBatallonEjercito are visible
        // through it.
        return it != m_Ejercitos.end() ? &it->second : nullptr;
    }
    uint32_t GetTipoTropaBatallon(uint32_t uID) const override
    {
        const auto it = m_Tipos.find(uID);
        return it != m_Tipos.end() ? it->second : 0;
    }
    uint32_t GetIDEjercitoDeBatallon(uint32_t uID) const override
    {
        for (const auto& [uIDEjercito, e] : m_Ejercitos)
            if (e.m_uMando == uID || std::find(e.m_Batallones.begin(), e.m_Batallones.end(), uID) != e.m_Batallones.end())
                return uIDEjercito;
        return 0;
    }
    uint32_t GetNumEfectivos(uint32_t uTipo, uint32_t uID) const override
    {
        const CEjercito* p = uTipo == 0 ? GetEjercito(uID) : nullptr;
        // Counts battalions, not men, and leaves out the commander. The pointer check also covers
        // at(), which would throw for an unknown army; other kinds than 0 give 0.
        return p != nullptr ? static_cast<uint32_t>(m_Ejercitos.at(uID).m_Batallones.size()) : 0;
    }
    uint32_t GetEjercitoTransportado(uint32_t uIDBarco) const override
    {
        const auto it = m_Transportes.find(uIDBarco);
        // 0 means the ship carries no army.
        return it != m_Transportes.end() ? it->second : 0;
    }
    void GetEfectivosParaLicenciar(uint32_t, std::vector<std::pair<uint32_t, uint32_t>>& out) const override
    {
        // The same list for every player, replacing what the caller had.
        out = m_Licenciables;
    }
    // Disbanding is recorded and nothing more: the army remains in m_Ejercitos and GetEjercito
    // still returns it. The dismissals below work the same way.
    void DisolverEjercito(uint32_t uID) override { m_Registro.push_back(LineaReglas("disolver", uID)); }
    void LicenciarBatallon(uint32_t uID) override { m_Registro.push_back(LineaReglas("licenciar", uID)); }
    void LicenciarBarco(uint32_t uID) override { m_Registro.push_back(LineaReglas("licenciar_barco", uID)); }
    void ActualizarIconosAgrupaciones(uint32_t u) override { m_Registro.push_back(LineaReglas("iconos", u)); }
    void ActualizarAccionesBatallones(uint32_t u) override { m_Registro.push_back(LineaReglas("acciones", u)); }
    void AplicarBonusTecnologias(uint32_t u) override { m_Registro.push_back(LineaReglas("bonus", u)); }
    void AscenderMandos(uint32_t u, uint32_t t) override { m_Registro.push_back(LineaReglas("ascender", u, t)); }
    void SubirRangoBatallones(uint32_t u, uint32_t r) override { m_Registro.push_back(LineaReglas("rango", u, r)); }
    void SubirRangoBarcos(uint32_t u, uint32_t r) override { m_Registro.push_back(LineaReglas("rango_barcos", u, r)); }
    /// Battalions in the given order, then commanders in the given order: the test sets what the order is.
    void OrdenarPorValorCombate(const std::vector<uint32_t>& in, std::vector<uint32_t>& out) const override { out = in; }
    void OrdenarMandos(const std::vector<uint32_t>& in, std::vector<uint32_t>& out) const override { out = in; }
    uint32_t CrearBatallon(uint32_t j, uint32_t p, uint32_t d) override
    {
        m_Registro.push_back(LineaReglas("batallon", j, p, d));
        // Battalions and armies draw from one counter, so their identifiers do not clash with each
        // other. Starting from 500, a first battalion is 501 and an army made next is 502;
        // identifiers a test chooses itself should stay out of that range.
        m_Hombres[++m_uSiguiente] = m_uHombresNuevos;
        return m_uSiguiente;
    }
    uint32_t CrearEjercito(uint32_t j, uint32_t p, uint32_t m) override
    {
        m_Registro.push_back(LineaReglas("ejercito", j, p, m));
        // The army starts with its commander and no battalions, and is at once visible to
        // GetEjercito.
        m_Ejercitos[++m_uSiguiente].m_uMando = m;
        return m_uSiguiente;
    }

    void AddBatallonEjercito(uint32_t e, uint32_t b) override
    {
        m_Registro.push_back(LineaReglas("unir", e, b));
        // An unknown army leaves the line but changes nothing else. The battalion is not taken out
        // of an army it was already in, so GetIDEjercitoDeBatallon could still find the older one.
        if (const auto it = m_Ejercitos.find(e); it != m_Ejercitos.end())
            it->second.m_Batallones.push_back(b);
    }
    /// Men are counted, not recorded: the weakening of rebels takes them one at a time.
    uint32_t GetAtributoBatallon(uint32_t uID, bool bFlag) const override
    {
        const auto it = m_Hombres.find(uID);
        // With the flag set the answer is 0 whatever the battalion's strength; the count is given
        // only without it.
        return it != m_Hombres.end() && !bFlag ? it->second : 0;
    }
    void AddUnidadesBatallon(uint32_t uID, int32_t iDelta) override
    {
        // Creates the entry at 0 if the battalion was unknown, so a positive change gives it men.
        uint32_t& uHombres = m_Hombres[uID];
        // The sum is done in signed 64 bits so that a loss larger than the strength stops at 0: 3
        // men with a change of -5 leaves 0, where 32-bit unsigned arithmetic would wrap to over
        // four thousand million.
        uHombres = static_cast<uint32_t>(std::max<int64_t>(0, int64_t{uHombres} + iDelta));
    }
    void GetEfectivosEdificio(uint32_t uID, std::vector<uint32_t>& out) const override
    {
        const auto it = m_EnEdificio.find(uID);
        // Without an entry the caller's list is not touched, not even cleared. The lists of a
        // fleet and of a player's battalions behave alike.
        if (it != m_EnEdificio.end())
            out = it->second;
    }
    void TransferirEfectivo(uint32_t t, uint32_t uID, uint32_t j, bool) override
    {
        // The final flag is not written to the line, and m_EnEdificio does not change, so the unit
        // is still listed in the building it left.
        m_Registro.push_back(LineaReglas("transferir", t, uID, j));
    }
    void TransferirGuarnicion(uint32_t a, uint32_t b, const std::vector<uint32_t>& l, bool) override
    {
        // The units moved are written in the order passed, so an expected line checks the order as
        // well as the choice.
        m_Registro.push_back(LineaReglas("guarnicion", a, b, ListaReglas(l)));
    }
    void TransferirAmarrados(uint32_t a, uint32_t b, const std::vector<uint32_t>& l, bool) override
    {
        m_Registro.push_back(LineaReglas("amarrados", a, b, ListaReglas(l)));
    }
    void GetBarcosFlota(uint32_t uID, std::vector<uint32_t>& out) const override
    {
        const auto it = m_Flotas.find(uID);
        if (it != m_Flotas.end())
            out = it->second;
    }
    /// Ships: crew kind in the hundreds, experience below.
    int32_t GetTipoTripulacionBarco(uint32_t uID) const override { return static_cast<int32_t>(uID / 100); }
    // Ship 342 has crew kind 3 and experience 42. The second argument plays no part, and the same
    // rule applies to any unit asked about.
    uint32_t GetExperienciaEfectivo(uint32_t uID, uint32_t) const override { return uID % 100; }
    void GetBatallonesJugador(uint32_t uIDJugador, std::vector<uint32_t>& out) const override
    {
        const auto it = m_PorJugador.find(uIDJugador);
        if (it != m_PorJugador.end())
            out = it->second;
    }
    bool AplicarDesercion(uint32_t uID, float f) override
    {
        // The factor is kept apart from the text line. Both are added in the same call, so the nth
        // factor belongs to the nth "desercion" line.
        m_Factores.push_back(f);
        m_Registro.push_back(LineaReglas("desercion", uID));
        return true;
    }

    std::map<uint32_t, CReglasEjercito> m_Ejercitos;
    // Units by building, read by GetEfectivosEdificio in the order the test lists them.
    std::map<uint32_t, std::vector<uint32_t>> m_EnEdificio;
    std::map<uint32_t, std::vector<uint32_t>> m_Flotas;
    // Battalions by player; creating a battalion does not add it here, so a test that needs it
    // listed must do so itself.
    std::map<uint32_t, std::vector<uint32_t>> m_PorJugador;
    std::vector<float> m_Factores;
    std::map<uint32_t, uint32_t> m_Tipos;
    // The army carried, by ship.
    std::map<uint32_t, uint32_t> m_Transportes;
    std::vector<std::pair<uint32_t, uint32_t>> m_Licenciables;
    /// Men by battalion; a battalion made here starts with m_uHombresNuevos.
    std::map<uint32_t, uint32_t> m_Hombres;
    // Left at 0, new battalions are created without men; a test about strength sets this before
    // the creation.
    uint32_t m_uHombresNuevos = 0;

private:
    TRegistroReglas& m_Registro;
    // Raised before use, so the first identifier given out is 501.
    uint32_t m_uSiguiente = 500;
};
