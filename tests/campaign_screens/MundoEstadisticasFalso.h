// A fake campaign view for the map's statistics: provinces and players set by hand, bars that record what
// they are given, colours, legend and flashing kept for checking. Shared by the statistics tests and the
// map screen's benchmark.
#pragma once

#include "campaign/world/players/BarraComparativas.h"
#include "campaign_screens/map/EstadisticasMapa.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace estadisticas_falsas
{
// Keeps the last value given to each bar, keyed by bar number. A missing key means that the bar
// was not given that kind of value, which a test can tell apart from a recorded 0. The base class
// gets an empty set of services.
class CBarrasGrabadas final : public CGestorBarraComparativas
{
public:
    CBarrasGrabadas() : CGestorBarraComparativas(SServicios{}) {}
    void SetVisible(bool bVisible) override { m_bVisible = bVisible; }
    // Texts are dropped, so a test cannot check them through this class.
    void SetTexto(uint32_t, const char*) override {}
    void SetValor(uint32_t uBarra, float fValor) override { m_Valores[uBarra] = fValor; }
    void SetTextoEntero(uint32_t uBarra, int32_t iValor) override { m_Enteros[uBarra] = iValor; }
    void SetNumBarras(uint32_t uNum) override { m_uNum = uNum; }
    // The colour argument lands in m_Iconos, so look there, not for a colour map.
    void SetColor(uint32_t uBarra, uint32_t uColor) override { m_Iconos[uBarra] = uColor; }

    bool m_bVisible = false;
    uint32_t m_uNum = 0;
    std::map<uint32_t, float> m_Valores;
    std::map<uint32_t, int32_t> m_Enteros;
    std::map<uint32_t, uint32_t> m_Iconos;
};

// The defaults describe a land province with a capital, in view and with owner 0, so a test sets
// just what differs. bCapital answers both HasCapital and HasCapitalObjeto.
struct SProvincia
{
    uint32_t uPropietario = 0;
    bool bTierra = true;
    bool bCapital = true;
    bool bVista = true;
    float afProduccion[4] = {};
};

// The defaults also serve as the answer for a player that was not entered; see J().
struct SJugadorFalso
{
    float afRiquezas[4] = {};
    float fPuntuacion = 0.0f;
    uint32_t uQuests = 0;
    std::string sNivel;
    float afTecnologias[3] = {};
    float afTotalesNivel[3] = {};
};

// Queries read the public maps and the setters write to them, so a test fills the maps, runs the
// statistics and looks at what changed. An unknown province throws through P(), while an unknown
// player reads as zeros through J().
class CMundoFalso final : public IMundoEstadisticas
{
public:
    // Replaces the content of out and ignores both arguments: whatever scope is asked for, the
    // answer is m_Ambito.
    void GetProvinciasEnAmbito(uint32_t, uint32_t, std::vector<uint32_t>& out) const override { out = m_Ambito; }
    // Appends without clearing, unlike GetProvinciasEnAmbito, so out should arrive empty. The IDs
    // come in rising order because std::map is walked.
    void GetProvinciasTierra(std::vector<uint32_t>& out) const override
    {
        for (const auto& [uID, p] : m_Provincias)
            if (p.bTierra)
                out.push_back(uID);
    }
    bool IsTierra(uint32_t u) const override { return P(u).bTierra; }
    uint32_t GetPropietario(uint32_t u) const override { return P(u).uPropietario; }
    bool HasCapital(uint32_t u) const override { return P(u).bCapital; }
    bool HasCapitalObjeto(uint32_t u) const override { return P(u).bCapital; }
    bool IsPaisInicialActivo(uint32_t) const override { return true; }
    bool IsEnVista(uint32_t u) const override { return P(u).bVista; }
    uint32_t GetProvinciaCapitalJugador(uint32_t) const override { return m_uCapital; }
    void GetRiquezas(uint32_t j, float afOut[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            afOut[i] = J(j).afRiquezas[i];
    }
    void GetProduccionProvincia(uint32_t u, float afOut[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            afOut[i] = P(u).afProduccion[i];
    }
    float GetPuntuacion(uint32_t j) const override { return J(j).fPuntuacion; }
    uint32_t GetNumQuests(uint32_t j) const override { return J(j).uQuests; }
    uint32_t GetNumQuestsTotal() const override { return m_uQuestsTotal; }
    uint32_t GetNumRutas(uint32_t) const override { return 0; }
    void GetBatallas(uint32_t, uint32_t& g, uint32_t& p) const override { g = p = 0; }
    float GetCiencia(uint32_t) const override { return 0.0f; }
    void GetPoderMilitar(uint32_t, uint32_t, float& t, float& m) const override { t = m = 0.0f; }
    float GetPoderMilitarProvincia(uint32_t, uint32_t) const override { return 0.0f; }
    void GetTecnologias(uint32_t j, float afHechas[3], float afTotales[3]) const override
    {
        for (int i = 0; i < 3; ++i)
        {
            afHechas[i] = J(j).afTecnologias[i];
            afTotales[i] = J(j).afTotalesNivel[i];
        }
    }
    void GetEdificios(uint32_t, float afU[4], float afP[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            afU[i] = afP[i] = 0.0f;
    }
    // Throws std::out_of_range for a player without an entry, so a test must set the hostility of
    // each player it compares. Permissions and protections just read as false when absent.
    float GetHostilidad(uint32_t, uint32_t o) const override { return m_Hostilidad.at(o); }
    // The first player is ignored here and in the two neighbouring relation queries, so the sets
    // describe the relations of one viewer at a time.
    bool TienePermisoPaso(uint32_t, uint32_t o) const override { return m_Permisos.count(o) != 0; }
    bool IsProteccionMutua(uint32_t, uint32_t o) const override { return m_Protecciones.count(o) != 0; }
    std::string GetNombreNivel(uint32_t j) const override { return J(j).sNivel; }
    // The pointer stays owned by m_Barras; null means that the province was not added. The bars
    // can be changed through it although the method is const, because unique_ptr does not pass
    // constness on.
    CGestorBarraComparativas* GetBarras(uint32_t u) const override
    {
        const auto it = m_Barras.find(u);
        return it != m_Barras.end() ? it->second.get() : nullptr;
    }
    void SetColor(uint32_t u, uint32_t c) override { m_Colores[u] = c; }
    // Stores 0 instead of erasing the key, so a province whose colour was removed (0) differs from
    // one that was not coloured (no key).
    void QuitarColor(uint32_t u) override { m_Colores[u] = 0; }
    // A set makes repeated calls harmless: switching on twice leaves one entry, and switching off
    // an absent player does nothing.
    void SetParpadeoJugador(uint32_t j, bool b) override
    {
        if (b)
            m_Parpadeo.insert(j);
        else
            m_Parpadeo.erase(j);
    }
    uint32_t GetProvinciaMostrada() const override { return m_uMostrada; }
    void MostrarProvincia(uint32_t u, uint32_t) override { m_uMostrada = u; }
    // 0 stands for no province shown, the same value m_uMostrada starts with.
    void LimpiarContenido() override { m_uMostrada = 0; }
    void MostrarLeyenda(uint32_t e) override { m_uLeyenda = e; }
    void MarcarBoton(uint32_t b) override { m_uMarcado = b; }

    // Adds a province together with fresh bars. Call it once per ID: a second call replaces the
    // bars, which ends references obtained from Barras(), and adds the ID to m_Ambito again. With
    // bEnAmbito false the province exists but is outside the scope list.
    void Provincia(uint32_t uID, const SProvincia& p, bool bEnAmbito = true)
    {
        m_Provincias[uID] = p;
        m_Barras[uID] = std::make_unique<CBarrasGrabadas>();
        if (bEnAmbito)
            m_Ambito.push_back(uID);
    }
    CBarrasGrabadas& Barras(uint32_t u) { return *m_Barras.at(u); }

    std::map<uint32_t, SProvincia> m_Provincias;
    std::map<uint32_t, SJugadorFalso> m_Jugadores;
    std::map<uint32_t, std::unique_ptr<CBarrasGrabadas>> m_Barras;
    std::vector<uint32_t> m_Ambito;
    std::map<uint32_t, float> m_Hostilidad;
    std::set<uint32_t> m_Permisos, m_Protecciones, m_Parpadeo;
    std::map<uint32_t, uint32_t> m_Colores;
    // m_uLeyenda starts at 99 and not at 0, so that showing legend 0 is visible as a change.
    uint32_t m_uCapital = 0, m_uMostrada = 0, m_uLeyenda = 99, m_uMarcado = 0, m_uQuestsTotal = 0;

private:
    const SProvincia& P(uint32_t u) const { return m_Provincias.at(u); }
    // The shared default is static because a reference is returned; a local object would be gone
    // by the time the caller read it.
    const SJugadorFalso& J(uint32_t j) const
    {
        static const SJugadorFalso kNinguno;
        const auto it = m_Jugadores.find(j);
        return it != m_Jugadores.end() ? it->second : kNinguno;
    }
};
} // namespace estadisticas_falsas
