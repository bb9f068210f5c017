// A recording world with the rule evaluator reading it, for the rule applier's effects: three great powers'
// players 1 to 3 (home countries 10, 20 and 30), buildings and technologies of the dispatch tables, and the
// troops of rebel armies.
#pragma once

#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "campaign/defs/MapDefs.h"

#include "defs/DefsTestSupport.h"
#include "rules/RulesTestSupport.h"
#include "support/FakeEstadoJuego.h"
#include "support/FakeReglasWorld.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Gives every action a different bonus, so a logged amount points to the rule that produced it.
// The log shows the opposite sign for friendship: CAMBIO_GOBIERNO_AFIN 2.0 appears as -2 and
// CAMBIO_GOBIERNO_NO_AFIN -3.0 as 3. MAX_EJERCITOS 2 also limits the rebels of a siege, even when
// the siege rules allow 3.
inline constexpr const char* kGeneralesEfectos =
    ".VALORES_GENERALES [ ]\n"
    ".LICENCIA_BATALLONES [ ] .LICENCIA_ARTILLERIA [ ] .LICENCIA_BARCOS [ ]\n"
    ".CAPACIDAD_PROVINCIAS [ .MAX_EJERCITOS 2 ]\n"
    ".VALORES_DIPLOMACIA [ .BONUS_HOSTILIDAD_ACCIONES [ .EJERCITO_PERMISO_PASO_AMENAZA 1.5\n"
    "    .CAMBIO_GOBIERNO_AFIN 2.0 .CAMBIO_GOBIERNO_NO_AFIN -3.0 .CONOCIMIENTO_SABOTAJE 5.0\n"
    "    .COMPETENCIA_ANEXION_POR_DECLARACION_GUERRA 6.0 .COMPETENCIA_ANEXION_POR_CONSTRUCCION_EDIFICIO 1.0 ]\n"
    "  .BONUS_HOSTILIDAD_MENSAJES_DIPLOMATICOS [ ]\n"
    "  .CAMBIO_RELACION_GLOBAL [ ] .TURNOS_TRATADOS_DIPLOMATICOS [ ] .CFG_PROTECCION_MUTUA [ ] .MISC [ ]\n"
    "  .MODIFICADOR_HOSTILIDAD_NIVEL_DIFICULTAD [ ] .MODIFICADOR_HOSTILIDAD_POR_PUNTUACION [ ] ]\n";

// Buildings 1..10 and technologies 11..15 of the dispatch tables and the influence rules; troops of the rebel
// armies; the great powers' home countries (a country without an identifier is a minor one).
inline const std::vector<SConverterEntry> kEntradasEfectos = {
    {DEFCTX_CONSTRUCCIONES, 1, "CAMPO_ENTRENAMIENTO"}, {DEFCTX_CONSTRUCCIONES, 2, "CAMPO_TIRO"},
    {DEFCTX_CONSTRUCCIONES, 3, "ESCUELA_ARMADA"},      {DEFCTX_CONSTRUCCIONES, 4, "CUARTEL"},
    {DEFCTX_TECNOLOGIAS, 11, "INFANTERIA_BASICA"},      {DEFCTX_TECNOLOGIAS, 12, "INFANTERIA_AVANZADA"},
    {DEFCTX_TECNOLOGIAS, 13, "MANIOBRAS_MILITARES"},    {DEFCTX_TECNOLOGIAS, 14, "ALTO_MANDO"},
    {DEFCTX_TECNOLOGIAS, 15, "ASTRONOMIA"},             {DEFCTX_TROPAS, 21, "MANDO"},
    {DEFCTX_TROPAS, 22, "LINEA"},                       {DEFCTX_TROPAS, 23, "HUSARES"},
    {DEFCTX_TROPAS, 24, "MANDO"},                       {DEFCTX_TROPAS, 25, "LINEA"},
    {DEFCTX_TROPAS, 26, "MANDO"},
    {DEFCTX_CONSTRUCCIONES, 5, "CELULA_RESISTENCIA"}, {DEFCTX_CONSTRUCCIONES, 6, "CONSULADO"},
    {DEFCTX_CONSTRUCCIONES, 7, "DELEGACION_COMERCIAL"}, {DEFCTX_CONSTRUCCIONES, 8, "DPTO_COMERCIAL"},
    {DEFCTX_CONSTRUCCIONES, 9, "PALACIO"},            {DEFCTX_CONSTRUCCIONES, 10, "MINISTERIO_ASUNTOS_EXTERIORES"},
    {DEFCTX_PAISES, 1010, "FRANCIA"},                 {DEFCTX_PAISES, 1020, "AUSTRIA"},
    {DEFCTX_PAISES, 1030, "PRUSIA"},
};

// One troop definition as a plain row, which the fixture's constructor turns into a sDefTropa.
struct STropaEfectos
{
    // Must match a DEFCTX_TROPAS entry of kEntradasEfectos; it is also the last number of a
    // "batallon" log line.
    uint32_t uIdx;
    // 0x40000 marks a commander, while 16 and 1 are the two kinds rebels are drawn from.
    uint32_t uTipo;
    // The definition index of the country, which in this world is its identifier plus 1000:
    // country 31 is 1031.
    uint32_t uIdxPais;
    // On a commander's row, how many battalions it leads: 3 for country 21 and 2 for country 31.
    // Country 41 allows 4 but gets none, having no troops of the rebel kinds.
    uint32_t uMaxTropas;
};
// Country 1021 has a commander and both rebel kinds, 1031 a commander and line infantry only, 1041 a
// commander alone, 1051 nothing. A country's variant shares the identifier of its kind.
inline constexpr STropaEfectos kTropasEfectos[] = {{21, 0x40000, 1021, 3}, {22, 16, 1021, 0}, {23, 1, 1021, 0},
                                 {24, 0x40000, 1031, 2}, {25, 16, 1031, 0}, {26, 0x40000, 1041, 4}};

// A test arranges the doubles, calls Iniciar, triggers the applier and compares m_Log. The applier
// asks the evaluator for amounts, the evaluator reads the same doubles, and every effect ends up
// as a text line in the shared log. Derived fixtures may extend m_Textos or set m_pConflictos, but
// only before Iniciar.
class AplicadorEfectosTest : public RulesTest
{
protected:
    // Checks here use EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow.
    AplicadorEfectosTest()
    {
        for (uint32_t uID : {1u, 2u, 3u})
            m_Jugadores.Nuevo(uID).m_uIDPais = uID * 10;
        m_Textos[CEvaluadorReglas::FICHERO_GENERALES] = kGeneralesEfectos;
        m_Textos[CEvaluadorReglas::FICHERO_COMERCIO] =
            ".VALOR_PUNTOS_COMERCIALES 1.0 .COMERCIO_INTERIOR [ ]\n"
            ".COMERCIO_INTERNACIONAL [ .BONUS_AMISTAD_APERTURA_RUTA 4.0 .BONUS_AMISTAD_MEJORA_RUTA 2.0 ]";
        m_Textos[CEvaluadorReglas::FICHERO_EDIFICIOS] = ".BANCO [ ] .CONSULADO [ .BONUS_AMISTAD_INICIAL 5.0 ]";
        EXPECT_TRUE(LoadConverterEntries(m_Converter, kEntradasEfectos));
        EXPECT_TRUE(LoadPayload(m_Tropas, [](CDefWriter& writer) {
            // The count goes first, followed by exactly that many definitions; taking it from the
            // table keeps both in step when a row is added.
            writer.WriteU32(static_cast<uint32_t>(std::size(kTropasEfectos)));
            for (const STropaEfectos& tropa : kTropasEfectos)
            {
                sDefTropa def;
                def.uIdxIDThis = tropa.uIdx;
                def.tipo = tropa.uTipo;
                def.uIdxPais = tropa.uIdxPais;
                def.uMaxTropas = tropa.uMaxTropas;
                def.hName = StrHandle("N");
                def.hDesc = StrHandle("D");
                def.Write(writer);
            }
        }));
    }

    // Call once the rule texts and m_pConflictos are final. The doubles are passed by address, so
    // provinces, wars and troops may still change afterwards.
    void Iniciar()
    {
        // The evaluator is initialised first because the applier receives it as a working service.
        ASSERT_TRUE(Init(m_Evaluador, &m_Jugadores, &m_Quests, nullptr, &m_Mapa, &m_Militar, &m_Relaciones,
                         &m_Diplomacia, &m_Herederos, &m_Comercio));
        // Building, level and technology definitions stay unset here; AplicadorConstruccionesTest
        // supplies them for the grants of a new level.
        CAplicadorReglas::SDefiniciones defs;
        defs.pConverter = &m_Converter;
        defs.pDefTropas = &m_Tropas;
        defs.pEstado = &m_Estado;
        m_pAplicador = std::make_unique<CAplicadorReglas>(defs);
        ASSERT_TRUE(m_pAplicador->Init(&m_Jugadores, &m_Mapa, &m_Diplomacia, &m_Militar, &m_Comercio,
                                       &m_Notificador, &m_Relaciones, &m_Tecnologias, &m_Construcciones,
                                       &m_Evaluador, &m_Quests, &m_Herederos, m_pConflictos));
        ASSERT_TRUE(m_pAplicador->IsActivo());
    }
    // Runs in the initialiser of m_Evaluador, while the fixture is still being built, so it may
    // only use members declared before that one.
    CEvaluadorReglas::SServicios Servicios() const
    {
        CEvaluadorReglas::SServicios servicios;
        servicios.pIdxDefsConverter = &m_Converter;
        servicios.pDefPaises = &m_Paises;
        return servicios;
    }
    /// Province 7 of country 21 (player 2), bordering 8 (player 2) and 9 (player 3).
    CReglasProvincia& Frontera()
    {
        // This reference is returned after two more provinces are added, so the map double has to
        // keep its elements in place.
        CReglasProvincia& provincia = m_Mapa.NuevaProvincia(7);
        provincia.m_uPaisInicial = 21;
        provincia.m_uImperio = 2;
        provincia.m_Vecinas = {8, 9};
        m_Mapa.NuevaProvincia(8).m_uImperio = 2;
        m_Mapa.NuevaProvincia(9).m_uImperio = 3;
        return provincia;
    }

    // Declared first because each double below takes it when constructed. Sharing one log is what
    // makes the order of calls across services testable.
    TRegistroReglas m_Log;
    svcIdxDefsConverter m_Converter;
    svcDefTropas m_Tropas{&m_Converter};
    CFakeEstadoJuego m_Estado;
    svcDefPaises m_Paises{&m_Converter};
    CEvaluadorReglas m_Evaluador{Servicios()};
    CReglasJugadores m_Jugadores{m_Log};
    CReglasRelaciones m_Relaciones{m_Log};
    CReglasDiplomacia m_Diplomacia{m_Log};
    CReglasComercio m_Comercio{m_Log};
    CReglasQuests m_Quests{m_Log};
    CReglasHerederos m_Herederos{m_Log};
    CReglasTecnologias m_Tecnologias{m_Log};
    CReglasConstrucciones m_Construcciones{m_Log};
    CReglasMapa m_Mapa{m_Log};
    CReglasMilitar m_Militar{m_Log};
    svcNotificadorTurnos m_Notificador{nullptr};
    CEvaluadorConflictos* m_pConflictos = nullptr; ///< none unless a test sets one before Iniciar
    // Declared last so that it is destroyed first, before the services it points to.
    std::unique_ptr<CAplicadorReglas> m_pAplicador;
};

