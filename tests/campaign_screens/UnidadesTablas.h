// Tables of the campaign for the production and unit information dialogs' tests: a province with a barracks,
// a military port and a trade port and their queues; battalions, commanders, a fleet and a merchant ship.
#pragma once

#include "campaign_screens/dialogs/info/FuenteInfoEfectivos.h"
#include "campaign_screens/dialogs/production/FuenteProduccion.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dlg_produccion_derivados
{
// The one player who owns the buildings and unit queues below; for another id those lookups answer
// 0 or an empty list.
constexpr uint32_t kJugador = 3;
constexpr uint32_t kProvincia = 10;      ///< barracks 100, military port 101, trade port 102
constexpr uint32_t kSoloCaballeria = 20; ///< barracks 200, no port
constexpr uint32_t kCuartel = 100;
constexpr uint32_t kPuerto = 101;
constexpr uint32_t kComercial = 102;

// Troops 1 infantry, 2 cavalry, 3 commander (any commander bit), 4 artillery; ships 11 and 12 warships, 13
// a trade ship; 9 names no definition.
constexpr uint32_t kInfanteria = 1;
constexpr uint32_t kCaballeria = 2;
constexpr uint32_t kMando = 3;
constexpr uint32_t kArtilleria = 4;
constexpr uint32_t kFragata = 11;
constexpr uint32_t kNavio = 12;
constexpr uint32_t kMercante = 13;
constexpr uint32_t kNada = 9;

// Builds an existing definition whose texts derive from its name: "NAVIO" gets "NAVIO_DESC" and
// "NAVIO_CORTA". A test can therefore tell from the text which field a dialog used. Percentages
// are not set here.
inline IFuenteProduccion::SDefinicion Def(const char* pszNombre, uint32_t tipo,
                                          const char* pszImagen = "ICONO")
{
    IFuenteProduccion::SDefinicion def;
    def.bExiste = true;
    def.hName = StrHandle(pszNombre);
    def.hDesc = StrHandle((std::string(pszNombre) + "_DESC").c_str());
    def.hDescShort = StrHandle((std::string(pszNombre) + "_CORTA").c_str());
    def.tipo = tipo;
    def.hImagen = StrHandle(pszImagen);
    return def;
}

/// Prices follow the index: money 10 x, raw materials x, population 100 x, food upkeep x + 1, x turns.
class CFuenteTabla final : public IFuenteProduccion
{
public:
    CFuenteTabla()
    {
        m_Tropas[kInfanteria] = Def("INFANTERIA", 0x1);
        // The cavalry's image name differs from the "ICONO" of the others, which lets tests tell
        // the two cases apart.
        m_Tropas[kCaballeria] = Def("CABALLERIA", 0x80, "SIN_ESTILO");
        m_Tropas[kMando] = Def("TENIENTE", 0x40000);
        m_Tropas[kArtilleria] = Def("ARTILLERIA", 0x1000);
        // The ship type is the index less 10, so ships 11, 12 and 13 get types 1, 2 and 3.
        for (const uint32_t u : {kFragata, kNavio, kMercante})
            m_Barcos[u] = Def(u == kMercante ? "MERCANTE" : u == kNavio ? "NAVIO" : "FRAGATA", u - 10);
        // Four different values, so that swapped percentages would show. The other two ships keep
        // the defaults.
        m_Barcos[kFragata].porcentajes[0] = 40;
        m_Barcos[kFragata].porcentajes[1] = 50;
        m_Barcos[kFragata].porcentajes[2] = 60;
        m_Barcos[kFragata].porcentajes[3] = 70;
        // Buildings are keyed by province and type and give the building's id, the same id that
        // keys the producible sets and the queues.
        m_Edificios[{kProvincia, EDIFICIO_CUARTEL}] = kCuartel;
        m_Edificios[{kProvincia, EDIFICIO_PUERTO_MILITAR}] = kPuerto;
        m_Edificios[{kProvincia, EDIFICIO_PUERTO_COMERCIAL}] = kComercial;
        m_Edificios[{kSoloCaballeria, EDIFICIO_CUARTEL}] = 200;
        // The barracks' set, out of type order.
        m_Producibles[kCuartel] = {kMando, kArtilleria, kInfanteria, kCaballeria};
        m_Producibles[200] = {kCaballeria};
        // The queue holds infantry twice and one index without a definition, so both a repeated
        // unit and an unknown one pass through the code that reads it.
        m_Colas[kCuartel] = {kInfanteria, kCaballeria, kNada, kInfanteria};
    }

    int32_t GetMapMode() const override { return m_iModo; }
    // Province 30 is the one with a different location value; other ids, even unknown ones, give
    // 0.
    uint32_t GetUbicacionProvincia(uint32_t uIDProvincia) const override
    {
        return uIDProvincia == 30 ? 1 : 0;
    }
    // Gives 0 when the province lacks that building or when the asker is not kJugador.
    uint32_t GetEdificio(uint32_t uIDProvincia, uint32_t uIDJugador, uint32_t uTipo) const override
    {
        const auto it = m_Edificios.find({uIDProvincia, uTipo});
        return uIDJugador == kJugador && it != m_Edificios.end() ? it->second : 0;
    }
    // Whatever is not a troop is looked up among the ships. An unknown index such as 9 gives a
    // default definition and not an error.
    SDefinicion GetDefUnidad(uint32_t uUnidad, uint32_t uIdx) const override
    {
        const auto& defs = uUnidad == UNIDAD_TROPA ? m_Tropas : m_Barcos;
        const auto it = defs.find(uIdx);
        return it != defs.end() ? it->second : SDefinicion();
    }
    std::vector<uint32_t> GetTropasProducibles(uint32_t uIDCuartel) const override
    {
        const auto it = m_Producibles.find(uIDCuartel);
        return it != m_Producibles.end() ? it->second : std::vector<uint32_t>();
    }
    // Warships come back as 12 before 11, so a caller that needs them in order has to sort them.
    // The ids passed in are ignored.
    std::vector<uint32_t> GetBarcosProducibles(uint32_t, uint32_t, bool bMilitares) const override
    {
        return bMilitares ? std::vector<uint32_t>{kNavio, kFragata} : std::vector<uint32_t>{kMercante};
    }
    // The province is not checked: the producer's id alone finds the queue. Barracks 200 has none
    // and gives an empty list.
    std::vector<uint32_t> GetCola(uint32_t, uint32_t uIDJugador, uint32_t uIDProductor) const override
    {
        const auto it = m_Colas.find(uIDProductor);
        return uIDJugador == kJugador && it != m_Colas.end() ? it->second : std::vector<uint32_t>();
    }
    // The same for every query. As a percentage it is 66 when cut and 67 when rounded, so a text
    // shows which was done.
    float GetProgreso(uint32_t, uint32_t, uint32_t) const override { return 0.669f; }
    uint32_t GetTurnosRestantes(uint32_t, uint32_t, uint32_t) const override { return 2; }
    // Troop 4 costs 40 money, 4 raw materials and 400 population. Food is left at its default
    // because it belongs to the upkeep.
    sRiquezas GetCoste(uint32_t, uint32_t, uint32_t uIdx) const override
    {
        sRiquezas r;
        r.iDinero = static_cast<int32_t>(10 * uIdx);
        r.iMatPrimas = static_cast<int32_t>(uIdx);
        r.iPoblacion = static_cast<int32_t>(100 * uIdx);
        return r;
    }
    sRiquezas GetGasto(uint32_t, uint32_t, uint32_t uIdx) const override
    {
        sRiquezas r;
        r.iComida = static_cast<int32_t>(uIdx + 1);
        return r;
    }
    uint32_t GetTurnos(uint32_t, uint32_t, uint32_t uIdx) const override { return uIdx; }
    // Troops take the level a test sets in m_uEntrenamiento; ships stay at 1.
    uint32_t GetNivelEntrenamiento(uint32_t uUnidad, uint32_t, uint32_t) const override
    {
        return uUnidad == UNIDAD_TROPA ? m_uEntrenamiento : 1;
    }
    // The first index repeats the type asked for and the next two carry the level, so a caller's
    // arguments can be read back: type 0x80 at level 1 gives 128, 11, 21 and 300.
    bool GetIndicesTropa(uint32_t uTipo, uint32_t uNivel, uint32_t (&indices)[4]) const override
    {
        indices[0] = uTipo;
        indices[1] = 10 + uNivel;
        indices[2] = 20 + uNivel;
        indices[3] = 300;
        return true;
    }

    SDefinicion GetDefEdificio(uint32_t uIdx) const override
    {
        const auto it = m_DefsEdificio.find(uIdx);
        return it != m_DefsEdificio.end() ? it->second : SDefinicion();
    }
    // Only kProvincia offers buildings, and those are whatever the test has put in m_Posibles.
    std::vector<uint32_t> GetConstruccionesPosibles(uint32_t, uint32_t uIDProvincia) const override
    {
        return uIDProvincia == kProvincia ? m_Posibles : std::vector<uint32_t>();
    }
    // A building can be built unless the test has vetoed it, so a possible building may still be
    // refused.
    bool PuedeConstruirEdificio(uint32_t, uint32_t, uint32_t uIdx) const override
    {
        return m_Vetados.count(uIdx) == 0;
    }
    // Unlike the unit queues, this one is found by province alone; the player is not checked.
    std::vector<uint32_t> GetColaConstrucciones(uint32_t, uint32_t uIDProvincia) const override
    {
        const auto it = m_ColasConstruccion.find(uIDProvincia);
        return it != m_ColasConstruccion.end() ? it->second : std::vector<uint32_t>();
    }
    float GetProgresoConstruccion(uint32_t, uint32_t) const override { return 0.25f; }
    uint32_t GetTurnosRestantesConstruccion(uint32_t, uint32_t) const override { return 3; }
    // Uses the unit price rule: building 51 costs 510 money, 51 raw materials and 5100 population.
    sRiquezas GetCosteConstruccion(uint32_t, uint32_t uIdx) const override { return GetCoste(0, 0, uIdx); }
    uint32_t GetTurnosConstruccion(uint32_t, uint32_t uIdx) const override { return uIdx + 1; }
    // The era is the tens digit less 5: 50 gives 0, 69 gives 1 and 70 gives 2. Indices must be 50
    // or more, because the subtraction is unsigned and would wrap below that.
    uint32_t GetNivelConstruccion(uint32_t uIdx) const override { return uIdx / 10 - 5; }
    int32_t GetNivelTecnologico(uint32_t) const override { return m_iNivel; }
    // Building 51 enables three troops and a ship; others enable nothing. The leading flag is true
    // for the ship and false for the troops, and the cavalry again has the differing image.
    std::vector<SUnidadHabilitada> GetUnidadesHabilitadas(uint32_t uIdx, uint32_t) const override
    {
        if (uIdx != 51)
            return {};
        return {{false, kInfanteria, StrHandle("ICONO"), StrHandle("INFANTERIA")},
                {false, kCaballeria, StrHandle("SIN_ESTILO"), StrHandle("CABALLERIA")},
                {false, kArtilleria, StrHandle("ICONO"), StrHandle("ARTILLERIA")},
                {true, kFragata, StrHandle("ICONO"), StrHandle("FRAGATA")}};
    }

    // The fields are public so that a test can change the tables after construction, before the
    // dialog asks for them.
    int32_t m_iModo = 0;
    uint32_t m_uEntrenamiento = 1;
    std::map<uint32_t, SDefinicion> m_Tropas;
    std::map<uint32_t, SDefinicion> m_Barcos;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_Edificios;
    std::map<uint32_t, std::vector<uint32_t>> m_Producibles;
    std::map<uint32_t, std::vector<uint32_t>> m_Colas;
    // Buildings 50 to 59 stand in era 0, 60 to 69 in era 1, 70 to 79 in era 2.
    std::map<uint32_t, SDefinicion> m_DefsEdificio;
    // Empty at first, like the other building tables: a test fills in the definitions, the
    // possible buildings and the queues it needs.
    std::vector<uint32_t> m_Posibles;
    std::set<uint32_t> m_Vetados;
    std::map<uint32_t, std::vector<uint32_t>> m_ColasConstruccion;
    int32_t m_iNivel = 0;
};

} // namespace dlg_produccion_derivados

namespace dlg_info_efectivo
{
// The player reported as the local human, and owner of the units defined here. kOtro is a second
// id that owns none of them.
constexpr uint32_t kHumano = 3;
constexpr uint32_t kOtro = 4;
constexpr uint32_t kBatallon = 50;
constexpr uint32_t kVeterano = 51; ///< at the top rank
constexpr uint32_t kMando = 60;    ///< leads army 70
// A commander whose army id is 0.
constexpr uint32_t kMandoSolo = 61;
constexpr uint32_t kMandoPerdido = 62; ///< of an army the state no longer holds
constexpr uint32_t kEjercito = 70;
constexpr uint32_t kFlota = 80; ///< its first ship is kNavio
constexpr uint32_t kNavio = 81;
constexpr uint32_t kMercante = 90;

// Sets the food alone, leaving the other resources at their defaults, so an upkeep can be
// recognised by one number.
inline sRiquezas Comida(int32_t iComida)
{
    sRiquezas r;
    r.iComida = iComida;
    return r;
}

/// Thresholds 200 for rank 1, 500 for the commander's, 300 for crew level 1; 0 at the top.
class CFuenteUnidades final : public IFuenteInfoEfectivos
{
public:
    // One troop and one ship record are changed step by step and copied into the maps, so an entry
    // keeps whatever the earlier steps set. The order of the lines is therefore part of the data.
    CFuenteUnidades()
    {
        STropa tropa;
        tropa.bExiste = true;
        tropa.hIDPais = StrHandle("FRANCIA");
        tropa.hIDTropa = StrHandle("INFANTERIA");
        tropa.hDesc = StrHandle("TROPA_INFANTERIA_DESC");
        tropa.hNombre = StrHandle("Primero de linea");
        // Below the threshold of 200 for rank 1, so the progress is 120 / 200 = 0.6.
        tropa.uExperiencia = 120;
        tropa.uRango = 1;
        tropa.uTipo = 0x1;
        tropa.uIDProvincia = 7;
        tropa.uIDPropietario = kHumano;
        tropa.bIndices = true;
        tropa.indices[0] = 30;
        tropa.indices[1] = 40;
        tropa.indices[2] = 50;
        tropa.indices[3] = 250;
        m_Tropas[kBatallon] = tropa;
        // Rank 4 has no next threshold, so the veteran counts as complete whatever its experience.
        tropa.uExperiencia = 900;
        tropa.uRango = 4;
        tropa.hIDPais = StrHandle("SAJONIA");
        m_Tropas[kVeterano] = tropa;
        tropa.hIDTropa = StrHandle("GENERAL");
        tropa.uTipo = 0x100000;
        // Half-way data for the commanders: against their threshold of 500 this gives 0.6. They
        // also keep rank 4, the country SAJONIA and the name of the battalion above.
        tropa.uExperiencia = 300;
        tropa.uIDEjercito = kEjercito;
        m_Tropas[kMando] = tropa;
        tropa.uIDEjercito = 0;
        m_Tropas[kMandoSolo] = tropa;
        // Any army other than kEjercito is unknown to GetMandoEjercito, so this commander points
        // at an army that cannot be found.
        tropa.uIDEjercito = 99;
        m_Tropas[kMandoPerdido] = tropa;
        SBarco barco;
        barco.bExiste = true;
        barco.hIDBarco = StrHandle("NAVIO");
        barco.hDesc = StrHandle("BARCO_NAVIO_DESC");
        barco.hNombre = StrHandle("Navio Orient");
        barco.uExperiencia = 100;
        barco.uTripulacion = 1;
        barco.uIDProvincia = 8;
        barco.uIDPropietario = kHumano;
        barco.bPorcentajes = true;
        barco.porcentajes[0] = 60;
        barco.porcentajes[1] = 70;
        barco.porcentajes[2] = 80;
        barco.porcentajes[3] = 90;
        m_Barcos[kNavio] = barco;
        barco.hIDBarco = StrHandle("MERCANTE");
        barco.hNombre = StrHandle("La Belle Poule");
        // The numbers copied from the warship are still in the record, so a reader must go by this
        // flag and not by the values.
        barco.bPorcentajes = false;
        m_Mercantes[kMercante] = barco;
    }

    STropa GetTropa(uint32_t uID) const override
    {
        const auto it = m_Tropas.find(uID);
        return it != m_Tropas.end() ? it->second : STropa();
    }
    SFlota GetFlota(uint32_t uID) const override
    {
        return uID == kFlota ? SFlota{true, kNavio, StrHandle("Flota del Canal")} : SFlota();
    }
    // Goes from ship to fleet for the fleet's first ship; any other id gives a default record.
    SFlota GetFlotaDeBarco(uint32_t uID) const override
    {
        return uID == kNavio ? GetFlota(kFlota) : SFlota();
    }
    // Membership in the warship table decides, so the merchant ship 90 and unknown ids answer
    // false.
    bool EsBarcoDeGuerra(uint32_t uID) const override { return m_Barcos.count(uID) != 0; }
    // The flag picks the table, and ids do not cross over: asking for ship 90 without bComercial
    // gives a default record.
    SBarco GetBarco(uint32_t uID, bool bComercial) const override
    {
        const auto& barcos = bComercial ? m_Mercantes : m_Barcos;
        const auto it = barcos.find(uID);
        return it != barcos.end() ? it->second : SBarco();
    }
    // The same rung means different things on each scale: rung 1 needs 300 for a crew but 200 for
    // a battalion. A result of 0 says there is no further rung.
    uint32_t GetExperienciaSiguiente(uint32_t uEscala, uint32_t uPeldanyo) const override
    {
        if (uEscala == ESCALA_MANDO)
            return uPeldanyo == 0x100000 ? 500 : 0;
        if (uEscala == ESCALA_TRIPULACION)
            return uPeldanyo == 1 ? 300 : 0;
        return uPeldanyo == 1 ? 200 : 0;
    }
    // A threshold of 0 is answered with a full 1.0, which also avoids dividing by zero. Ship 81
    // has 100 of 300, about 0.33. The result is not capped, so experience beyond the threshold
    // would exceed 1.
    float GetProgreso(uint32_t uEscala, uint32_t uExperiencia, uint32_t uPeldanyo) const override
    {
        const uint32_t uUmbral = GetExperienciaSiguiente(uEscala, uPeldanyo);
        return uUmbral == 0 ? 1.0f : static_cast<float>(uExperiencia) / static_cast<float>(uUmbral);
    }
    // Depends on both arguments, so a wrong player shows in the number: battalion 50 for player 3
    // costs 50 / 10 + 3 = 8 food.
    sRiquezas GetMantenimientoBatallon(uint32_t uIDJugador, uint32_t uID) const override
    {
        return Comida(static_cast<int32_t>(uID / 10 + uIDJugador));
    }
    // The output is written in both cases: 60 with true for army 70, otherwise 0 with false.
    bool GetMandoEjercito(uint32_t uIDEjercito, uint32_t& uIDMando) const override
    {
        uIDMando = uIDEjercito == kEjercito ? kMando : 0;
        return uIDEjercito == kEjercito;
    }
    sRiquezas GetMantenimientoEjercito(uint32_t, uint32_t) const override { return Comida(40); }
    // Negative for the ships defined here: 81 gives -19 and 90 gives -10. The cast comes before
    // the subtraction so that it is done on signed values.
    sRiquezas GetMantenimientoBarco(uint32_t, uint32_t uID) const override
    {
        return Comida(static_cast<int32_t>(uID) - 100);
    }
    sRiquezas GetCosteCuracionBatallon(uint32_t, uint32_t) const override { return {}; }
    sRiquezas GetCosteReparacionBarco(uint32_t) const override { return {}; }
    uint32_t GetIDJugadorLocalHumano() const override { return kHumano; }
    // The question is noted before it is answered, so refused ones are listed too. The unit type
    // is part of the key: permission for one type does not cover the same id of another.
    bool PuedeLicenciar(uint32_t uTipo, uint32_t uID) const override
    {
        m_Consultas.push_back(uID);
        return m_Licenciables.count({uTipo, uID}) != 0;
    }
    // Needs the human player, province 7 and the id in m_Curables, so a caller that passes the
    // wrong owner or province gets false.
    bool PuedeCurarBatallon(uint32_t uID, uint32_t uIDJugador, uint32_t uIDProvincia) const override
    {
        return uIDJugador == kHumano && uIDProvincia == 7 && m_Curables.count(uID) != 0;
    }
    // Shares m_Curables with the battalions but requires province 8, where the ships are. The
    // player is ignored.
    bool PuedeRepararBarco(uint32_t uID, uint32_t, uint32_t uIDProvincia) const override
    {
        return uIDProvincia == 8 && m_Curables.count(uID) != 0;
    }
    // Compares the whole path as text, so case and separators must match exactly.
    bool ExisteArchivo(const std::string& ruta) const override { return m_Archivos.count(ruta) != 0; }

    std::map<uint32_t, STropa> m_Tropas;
    std::map<uint32_t, SBarco> m_Barcos;
    std::map<uint32_t, SBarco> m_Mercantes;
    // Empty at the start, as is m_Curables: nothing can be dismissed, healed or repaired until a
    // test adds it.
    std::set<std::pair<uint32_t, uint32_t>> m_Licenciables;
    std::set<uint32_t> m_Curables;
    // The one picture that exists belongs to battalion 50. The veteran has the same troop name but
    // another country, so its own path is not found.
    std::set<std::string> m_Archivos{"Info/FRANCIA/INFANTERIA.tga"};
    // Mutable because the query that fills it is const. It keeps the ids in the order they were
    // asked, repeats included.
    mutable std::vector<uint32_t> m_Consultas;
};

} // namespace dlg_info_efectivo
