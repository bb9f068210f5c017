// A table standing for the diplomacy window's live source: five players with their provinces, a bloc,
// hostilities, rules, answers and valuations a test sets, and what the window applied and asked.
#pragma once

#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign_screens/diplomacy/FuenteDiplomacia.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pruebas_ventana_diplomacia
{
// kNadie lies outside the range ExisteJugador accepts, for tests that need an identifier with no
// player behind it.
constexpr uint32_t kFrancia = 1, kPrusia = 2, kAustria = 3, kRusia = 4, kSajonia = 5, kNadie = 9;

/// Players 1 to 5 with provinces of definition index 1 to 8 (identifiers 100 more): France 1 and 2,
/// Prussia 3 and 4, Austria 5, Russia 6, Saxony 7 (a minor capital) and 8 of its country; province 3 holds
/// Prussia's great-power capital. Prussia, Austria and Russia form a bloc.
class CFuenteTabla : public IFuenteDiplomacia
{
public:
    // The only record of who owns what: GetProvinciasJugador reads it directly and GetProvincia
    // searches it for the owner, so moving an identifier between lists changes both answers at
    // once.
    std::map<uint32_t, std::vector<uint32_t>> m_Provincias{{kFrancia, {101, 102}},
                                                           {kPrusia, {103, 104}},
                                                           {kAustria, {105}},
                                                           {kRusia, {106}},
                                                           {kSajonia, {107, 108}}};
    // Keyed by an ordered pair: setting {1, 2} leaves {2, 1} at the default of 50.
    std::map<std::pair<uint32_t, uint32_t>, float> m_Hostilidad;
    // The kinds France may offer. Kind 3 is absent because PuedeOfrecer grants it to everyone
    // without looking here.
    std::set<int32_t> m_Ofertas{0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
    /// Refused (kind, receiver) pairs; every other is allowed.
    std::set<std::pair<int32_t, uint32_t>> m_Vetos;
    std::set<uint32_t> m_EfectivosVetados;
    std::set<uint32_t> m_ProvinciasVetadas;
    bool m_bConIA = true;
    // What EvaluarMensaje answers to every message, whatever its content.
    uint32_t m_uRespuesta = 0;
    SValoracion m_Valoracion{100, 150};
    bool m_bTemprana = false;
    // The few fields of an applied message that tests compare, copied out when it is applied so
    // that later changes to the message do not show.
    struct SAplicado
    {
        int32_t tipo;
        uint32_t contexto;
        uint32_t uReceptor;
        int32_t iDinero;
    };
    // Both records grow in call order and are never cleared here; a test that looks at one step
    // must clear them itself.
    std::vector<SAplicado> m_Aplicados;
    std::vector<TMensajeDiplomatico> m_Evaluados;

    std::vector<uint32_t> GetIDsJugadores() const override
    {
        return {kFrancia, kPrusia, kAustria, kRusia, kSajonia};
    }
    bool ExisteJugador(uint32_t u) const override { return u >= kFrancia && u <= kSajonia; }
    StrHandle GetNombreJugador(uint32_t u) const override
    {
        // The empty first name lets the player's identifier be the index; ExisteJugador keeps 0
        // and anything above 5 from reaching the array.
        static const char* const kNombres[] = {"", "Francia", "Prusia", "Austria", "Rusia", "Sajonia"};
        return ExisteJugador(u) ? StrHandle(kNombres[u]) : StrHandle();
    }
    StrHandle GetDefJugador(uint32_t u) const override
    {
        // Only Prussia has a definition of its own; the rest share one, so a test can tell a
        // player with a particular style from one without.
        return u == kPrusia ? StrHandle("JUG_PRUSIA") : StrHandle("JUG_SIN_ESTILO");
    }
    std::vector<uint32_t> GetProvinciasJugador(uint32_t u) const override
    {
        const auto it = m_Provincias.find(u);
        return it != m_Provincias.end() ? it->second : std::vector<uint32_t>();
    }
    sRiquezas GetRiquezas(uint32_t) const override { return sRiquezas(500, 300, 200, 0, 0, 0); }
    uint32_t GetTurnoActual() const override { return 12; }
    bool GetProvincia(uint32_t uID, SProvincia& p) const override
    {
        // Only 101 to 108 exist; for any other identifier the caller's record is left untouched.
        if (uID < 101 || uID > 108)
            return false;
        p.uID = uID;
        p.uIdxDef = uID - 100;
        // Stays 0 if no list holds the province. If two lists held it, the player with the higher
        // identifier would win, since the map is walked in ascending order without stopping.
        p.uIDJugador = 0;
        for (const auto& [uJugador, provincias] : m_Provincias)
            for (const uint32_t u : provincias)
                if (u == uID)
                    p.uIDJugador = uJugador;
        // 107 and 108 belong to country 57, while each other province is a country by itself: 105
        // gives 105. GetProvinciasDePais is the inverse and must change along with this.
        p.uIDPaisInicial = uID >= 107 ? 57 : uID;
        p.hNombre = StrHandle(("PROV_" + std::to_string(uID)).c_str());
        p.bCapitalPotencia = uID == 103;
        // A great power's capital is also a capital, so 103 sets both flags and 107 only this one.
        p.bCapital = uID == 103 || uID == 107;
        return true;
    }
    uint32_t GetIDProvinciaPorIndice(uint32_t uIdx) const override
    {
        // The inverse of uIdxDef above: index 8 gives 108, while 0 and 9 give 0, meaning no
        // province.
        return uIdx >= 1 && uIdx <= 8 ? uIdx + 100 : 0;
    }
    std::vector<uint32_t> GetProvinciasDePais(uint32_t uPais) const override
    {
        // A country other than 57 is returned as its own single province without checking that it
        // exists.
        return uPais == 57 ? std::vector<uint32_t>{107, 108} : std::vector<uint32_t>{uPais};
    }
    float GetHostilidad(uint32_t a, uint32_t b) const override
    {
        const auto it = m_Hostilidad.find({a, b});
        return it != m_Hostilidad.end() ? it->second : 50.0f;
    }
    std::vector<uint32_t> GetJugadoresProteccionMutua(uint32_t u) const override
    {
        std::vector<uint32_t> out;
        // Gives the other members of the bloc, never the player asked about: Prussia gets Austria
        // and Russia. France and Saxony, outside it, get an empty list.
        for (const uint32_t x : {kPrusia, kAustria, kRusia})
            if (x != u && (u == kPrusia || u == kAustria || u == kRusia))
                out.push_back(x);
        return out;
    }
    std::vector<std::vector<uint32_t>> GetBloquesProteccion() const override
    {
        // Five slots with only the second filled, so whoever lists the blocs has to cope with
        // empty ones.
        return {{}, {kPrusia, kAustria, kRusia}, {}, {}, {}};
    }
    std::vector<uint32_t> GetJugadoresSinBloque() const override { return {kFrancia, kSajonia}; }
    StrHandle GetNombreBloque(uint32_t u) const override
    {
        return u == kPrusia || u == kAustria || u == kRusia ? StrHandle("BLOQUE_NORTE") : StrHandle();
    }
    bool PuedeOfrecer(uint32_t u, int32_t tipo) const override
    {
        // Apart from kind 3, only France can offer, and only what m_Ofertas holds.
        return tipo == 3 || (u == kFrancia && m_Ofertas.count(tipo) != 0);
    }
    bool PuedeEnviar(int32_t tipo, uint32_t e, uint32_t r) const override
    {
        // Sending to oneself or to a player that does not exist is refused before the vetoes are
        // looked at.
        return e != r && ExisteJugador(r) && m_Vetos.count({tipo, r}) == 0;
    }
    // Russia is the only possible target, and not when it is also the receiver.
    bool PuedeAliarseContra(uint32_t, uint32_t r, uint32_t t) const override { return t != r && t == kRusia; }
    bool PuedeActuarEnProvincia(uint32_t, uint32_t uProv, uint32_t, bool) const override
    {
        return m_ProvinciasVetadas.count(uProv) == 0;
    }
    bool PuedeOfrecerEfectivo(uint32_t u, uint32_t, uint32_t) const override
    {
        return m_EfectivosVetados.count(u) == 0;
    }
    uint32_t GetTurnosPermisoPaso(uint32_t, uint32_t) const override { return 6; }
    uint32_t GetTurnosProteccionMutua(uint32_t, uint32_t) const override { return 8; }
    bool IsDeclaracionTemprana(uint32_t, uint32_t) const override { return m_bTemprana; }
    uint32_t GetTurnosDeclaracionTemprana(uint32_t, uint32_t) const override { return 3; }
    int32_t GetValorMaximoTratadosComerciales() const override { return 1000; }
    bool ComponerTexto(TMensajeDiplomatico& m) const override
    {
        // A negative kind has no text: the call fails and hTexto keeps what it had.
        if (m.tipo < 0)
            return false;
        // Kind, receiver and money go into the text so that a test can see which message was
        // composed: kind 2 to player 3 with 50 gives "tipo 2 a 3 dinero 50".
        m.hTexto =
            StrHandle(("tipo " + std::to_string(m.tipo) + " a " + std::to_string(m.uIDJugadorReceptor) +
                       " dinero " + std::to_string(m.oferta.recursos.iDinero))
                          .c_str());
        return true;
    }
    void AplicarMensaje(TMensajeDiplomatico& m) override
    {
        m_Aplicados.push_back({m.tipo, m.contexto, m.uIDJugadorReceptor, m.oferta.recursos.iDinero});
    }
    bool IsConIA() const override { return m_bConIA; }
    uint32_t EvaluarMensaje(const TMensajeDiplomatico& m) override
    {
        // The whole message is kept, unlike in AplicarMensaje, so a test can examine everything
        // the window sent to be judged.
        m_Evaluados.push_back(m);
        return m_uRespuesta;
    }
    SValoracion Valorar(const TMensajeDiplomatico&) const override { return m_Valoracion; }
};
} // namespace pruebas_ventana_diplomacia
