// A generated campaign map for the province graph: a grid of land provinces with a column of sea on its
// east side, ports from the last land column into the sea beside them, owners and capitals from tables,
// and a players service whose players answer whether they are great powers.
#pragma once

#include "campaign/world/provinces/Capital.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CGridCapital final : public CCapital
{
public:
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    uint32_t m_uIDJugador = 0;
};

class CGridProvincia final : public CProvincia
{
public:
    uint32_t GetIdxIDDef() const override { return m_uIdx; }
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    const CCapital* GetCapital() const override { return m_bCapital ? &m_Capital : nullptr; }
    uint32_t GetIDJugadorImperio() const override { return m_uImperio != 0 ? m_uImperio : m_uIDJugador; }
    uint32_t GetIDPaisInicial() const override { return m_uPaisInicial; }
    uint32_t GetIDPaisActual() const override { return m_uPaisActual != 0 ? m_uPaisActual : m_uPaisInicial; }
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t /*uIDJugador*/) const override
    {
        return uTipo == 0 ? m_uCuartel : 0;
    }
    /// A port building for every province whose port opens into a sea.
    uint32_t GetIDEdificioPuerto() const override { return m_uMarPuerto != 0 ? 5000 + m_uID : 0; }
    uint32_t GetIDProvinciaMarPuerto() const override { return m_uMarPuerto; }
    sRiquezas GetProduccion() const override { return m_Produccion; }
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override
    {
        const auto it = m_Edificios.find(uIDEdificio);
        return it != m_Edificios.end() ? it->second : nullptr;
    }

    uint32_t m_uID = 0;
    uint32_t m_uIdx = 0;
    uint32_t m_uTipo = 0;
    uint32_t m_uIDJugador = 0;
    uint32_t m_uMarPuerto = 0; ///< the sea province its port opens into, 0 when none
    bool m_bCapital = false;
    uint32_t m_uImperio = 0;     ///< 0: its owner's
    uint32_t m_uPaisInicial = 0;
    uint32_t m_uPaisActual = 0;  ///< 0: the initial country
    uint32_t m_uCuartel = 0;     ///< military building
    sRiquezas m_Produccion;
    CGridCapital m_Capital;
    std::vector<uint32_t> m_vAdyacentes;
    std::map<uint32_t, const CEdificio*> m_Edificios; ///< buildings by identifier (none by default)
};

class CGridJugador final : public CJugador
{
public:
    CGridJugador(uint32_t uID, bool bPotencia) : m_uID(uID), m_bPotencia(bPotencia) {}
    bool CheckPaisInicial() const override { return m_bPotencia; }
    uint32_t GetID() const override { return m_uID; }
    /// Every province until a scope is set.
    bool HasProvinciaEnAmbito(uint32_t uIDProvincia, uint32_t /*uTipo*/) const override
    {
        return m_Ambito.empty() || m_Ambito.count(uIDProvincia) != 0;
    }
    std::set<uint32_t> m_Ambito;

private:
    uint32_t m_uID;
    bool m_bPotencia;
};

class CFakeProvinceGrid final : public svcMapaGestion, public svcGestorJugadores
{
public:
    /// Columns by rows of land with one column of sea east of them when asked; identifiers 1000 + place
    /// (column + row × width, the sea counted as the last column), definition indexes place + 1.
    CFakeProvinceGrid(uint32_t uAncho, uint32_t uAlto, bool bMar) : m_uAncho(uAncho + (bMar ? 1 : 0)), m_uAlto(uAlto)
    {
        for (uint32_t y = 0; y < m_uAlto; ++y)
            for (uint32_t x = 0; x < m_uAncho; ++x)
            {
                auto p = std::make_unique<CGridProvincia>();
                p->m_uID = Id(x, y);
                p->m_uIdx = p->m_uID - 999;
                p->m_uTipo = bMar && x == m_uAncho - 1 ? 1 : 0;
                const int dx[] = {1, -1, 0, 0};
                const int dy[] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k)
                {
                    const int nx = static_cast<int>(x) + dx[k];
                    const int ny = static_cast<int>(y) + dy[k];
                    if (nx >= 0 && ny >= 0 && nx < static_cast<int>(m_uAncho) && ny < static_cast<int>(m_uAlto))
                        p->m_vAdyacentes.push_back(Id(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny)));
                }
                if (bMar && x + 2 == m_uAncho)
                    p->m_uMarPuerto = Id(x + 1, y);
                m_Provincias[p->m_uID] = std::move(p);
            }
    }

    uint32_t Id(uint32_t x, uint32_t y) const { return 1000 + x + y * m_uAncho; }
    CGridProvincia& At(uint32_t x, uint32_t y) { return *m_Provincias.at(Id(x, y)); }
    uint32_t GetAncho() const { return m_uAncho; }

    void AddJugador(uint32_t uID, bool bPotencia)
    {
        m_Jugadores.push_back(std::make_unique<CGridJugador>(uID, bPotencia));
    }
    CGridJugador& Jugador(uint32_t uID)
    {
        for (const auto& p : m_Jugadores)
            if (p->GetID() == uID)
                return *p;
        return *m_Jugadores.front();
    }

    // svcMapaGestion
    const CProvincia* GetProvincia(uint32_t uID) const override
    {
        const auto found = m_Provincias.find(uID);
        return found != m_Provincias.end() ? found->second.get() : nullptr;
    }
    void GetProvinciasDeTipo(uint32_t uTipo, CKeyedPoolList& out) const override
    {
        for (const auto& [uID, p] : m_Provincias)
            if (p->m_uTipo == uTipo)
                out.Insert(uID);
    }
    /// The depth-1 neighbours the graph asks for: land (0x10) or sea (0x20) neighbours of any country,
    /// the seas the ports of the land reached open into (0x80), the land whose port opens into a sea
    /// reached (0x40).
    void GetProvinciasVecinas(uint32_t uID, uint32_t uFlags, uint32_t /*uProfundidad*/,
                              CKeyedPoolList& out) const override
    {
        const CGridProvincia* pInicio = m_Provincias.at(uID).get();
        std::vector<const CGridProvincia*> alcanzadas = {pInicio};
        for (const uint32_t uVecino : pInicio->m_vAdyacentes)
        {
            const CGridProvincia* p = m_Provincias.at(uVecino).get();
            if ((p->m_uTipo == 0 && (uFlags & 0x10)) || (p->m_uTipo == 1 && (uFlags & 0x20)))
            {
                out.Insert(uVecino);
                alcanzadas.push_back(p);
            }
        }
        for (const CGridProvincia* p : alcanzadas)
        {
            if ((uFlags & 0x80) && p->m_uTipo == 0 && p->m_uMarPuerto != 0 && p->m_uMarPuerto != uID)
                out.Insert(p->m_uMarPuerto);
            if ((uFlags & 0x40) && p->m_uTipo == 1)
                for (const auto& [uOtro, q] : m_Provincias)
                    if (q->m_uMarPuerto == p->m_uID && uOtro != uID)
                        out.Insert(uOtro);
        }
    }

    // svcGestorJugadores
    const CJugador* GetJugador(uint32_t uID) const override
    {
        for (const auto& p : m_Jugadores)
            if (p->GetID() == uID)
                return p.get();
        return nullptr;
    }
    void GetIDsJugadores(std::vector<uint32_t>& out) const override
    {
        out.clear();
        for (const auto& p : m_Jugadores)
            out.push_back(p->GetID());
    }

    std::map<uint32_t, std::unique_ptr<CGridProvincia>> m_Provincias;

private:
    uint32_t m_uAncho;
    uint32_t m_uAlto;
    std::vector<std::unique_ptr<CGridJugador>> m_Jugadores;
};
