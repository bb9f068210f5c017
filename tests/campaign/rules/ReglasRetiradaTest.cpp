// Retreat rules over the sample campaign: arm factors, the neighbours that receive a retreating army,
// whether a retreat is possible, and its success value.
#include "DiplomaciaRulesTest.h"

#include "core/containers/KeyedPoolList.h"

#include <vector>

namespace
{
// Retreat and pursuit have their own factors per arm, and only cavalry has the same in both. The
// terms for origin and destination are added as points, and the negative ones lower the result.
constexpr const char* kCapturas =
    ".CAPTURAS_POR_HUIDA [\n"
    "  .FACTOR_EXITO_HUIDA [ .CABALLERIA 20.0 .INFANTERIA 10.0 .ARTILLERIA 30.0 ]\n"
    "  .FACTOR_EXITO_PERSECUCION [ .CABALLERIA 20.0 .INFANTERIA 5.0 .ARTILLERIA 1.0 ]\n"
    "  .MODIFICADORES_PROBABILIDAD_EXITO_HUIDA_EJERCITO [ .PROVINCIA_DESTINO_PROPIA 10.0\n"
    "    .PROVINCIA_DESTINO_NO_PROPIA -5.0 .PROVINCIA_ORIGEN_PROPIA 10.0 .PROVINCIA_ORIGEN_NO_PROPIA -10.0 ] ]\n";

// Fixture for retreats. The battle rules must be in m_Textos before Preparar runs, since the
// evaluator takes its factors from them.
class ReglasRetiradaTest : public DiplomaciaRulesTest
{
protected:
    ReglasRetiradaTest()
    {
        m_Textos[CEvaluadorReglas::FICHERO_RES_BATALLA] = kCapturas;
        Preparar();
    }
    /// An army of the player in the province with battalions of these troop types.
    uint32_t EjercitoDeTipos(uint32_t uIDJugador, const char* pszProvincia,
                             const std::vector<uint32_t>& tipos)
    {
        const uint32_t uEjercito = Ejercito(uIDJugador, pszProvincia);
        CEstadoJuego& estado = m_World.GetEstado();
        for (const uint32_t uTipo : tipos)
        {
            // Each battalion is created as French infantry, whoever the player is, and its
            // TipoTropa is overwritten once it has joined the army. That lets a test use bare type
            // flags, even combined ones, without a matching definition.
            const uint32_t uID = estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"),
                                                               m_World.Provincia(pszProvincia), uIDJugador);
            EXPECT_TRUE(estado.AddBatallonAEjercito(uEjercito, uID, false));
            estado.GetBatallon(uID)->TipoTropa = uTipo;
        }
        return uEjercito;
    }
    // Copies the receiving provinces in list order. The tests compare whole vectors, so they check
    // the order as well as the contents.
    std::vector<uint32_t> Retirada(uint32_t uIDJugador, const char* pszProvincia) const
    {
        CKeyedPoolList provincias(true);
        m_pEvaluador->GetProvinciasRetirada(uIDJugador, m_World.Provincia(pszProvincia), provincias);
        std::vector<uint32_t> ids;
        for (const CKeyedPoolList::SNode* pNodo = provincias.GetFirst(); pNodo != nullptr;
             pNodo = pNodo->m_pNext)
            ids.push_back(pNodo->m_data);
        return ids;
    }
};

// The factors of the battalions are added and divided by their number, and a type without a factor
// still counts in the division: {0x1, 0x80, 0x40} gives (10 + 20 + 0) / 3 = 10. An army without
// battalions gives 0 instead of dividing by zero.
TEST_F(ReglasRetiradaTest, ArmFactorsAverageOverEveryBattalion)
{
    const TCapturasPorHuida::TFactorExitoDesplazamientoEjercito& huida =
        m_pEvaluador->GetReglasResBatalla().capturasPorHuida.porcentajeExitoHuida;
    struct SCase
    {
        std::vector<uint32_t> tipos;
        float fMedia;
    };
    for (const SCase& c : {SCase{{0x1000}, 30.0f}, SCase{{0x80}, 20.0f}, SCase{{0x20}, 10.0f},
                           SCase{{0x400000}, 20.0f}, SCase{{0x800000 | 0x20000}, 30.0f},
                           SCase{{0x1, 0x80, 0x40}, 10.0f}, SCase{{0x40}, 0.0f}, SCase{{}, 0.0f}})
    {
        const uint32_t uEjercito = EjercitoDeTipos(m_uFrancia, "BRETANYA", c.tipos);
        EXPECT_FLOAT_EQ(m_pEvaluador->GetFactorArmaEjercito(uEjercito, huida), c.fMedia)
            << c.tipos.size() << " battalions, the first of type " << (c.tipos.empty() ? 0 : c.tipos[0]);
    }
    EXPECT_EQ(m_pEvaluador->GetFactorArmaEjercito(99999, huida), 0.0f);
}

// The steps build on each other in one world, so their order matters. Passage must have at least 2
// turns left, as 1 is refused, and it counts only in the direction from the retreating player to
// the owner.
TEST_F(ReglasRetiradaTest, NeighboursReceiveByOwnerPassageAndRoom)
{
    const uint32_t uBaja = m_World.Provincia("BAJA_AUSTRIA");
    const uint32_t uMisnia = m_World.Provincia("MISNIA");
    EXPECT_EQ(Retirada(m_uAustria, "BOHEMIA"), (std::vector<uint32_t>{uBaja})) << "only its own";
    SetTurnos(m_uAustria, m_uSajonia, 1, 0);
    EXPECT_EQ(Retirada(m_uAustria, "BOHEMIA"), (std::vector<uint32_t>{uBaja})) << "one turn of passage left";
    SetTurnos(m_uAustria, m_uSajonia, 2, 0);
    EXPECT_EQ(Retirada(m_uAustria, "BOHEMIA"), (std::vector<uint32_t>{uBaja, uMisnia}));
    // Nine turns in the opposite direction, with Austria's own set back to 0, must not open
    // MISNIA.
    SetTurnos(m_uSajonia, m_uAustria, 9, 0);
    SetTurnos(m_uAustria, m_uSajonia, 0, 0);
    EXPECT_EQ(Retirada(m_uAustria, "BOHEMIA"), (std::vector<uint32_t>{uBaja})) << "the permission of A only";

    m_World.m_PlazasLibres[uBaja] = 0;
    EXPECT_TRUE(Retirada(m_uAustria, "BOHEMIA").empty()) << "no room";
    // The room is given back first, so that the enemy army is the only reason left for the empty
    // result below.
    m_World.m_PlazasLibres[uBaja] = 1;
    m_World.Relacion(m_uFrancia, m_uAustria, ED_GUERRA);
    Ejercito(m_uFrancia, "BAJA_AUSTRIA");
    EXPECT_TRUE(Retirada(m_uAustria, "BOHEMIA").empty()) << "an enemy group in its own province";
    EXPECT_TRUE(Retirada(m_uFrancia, "CANAL_DE_LA_MANCHA").empty()) << "not from the sea";
}

// Being in its own province does not settle it: Austria may leave BOHEMIA but not BAJA_AUSTRIA.
// The same province can also differ by player, as BOHEMIA does for Austria and France.
TEST_F(ReglasRetiradaTest, NoRetreatFromTheHomeCapitalTheSeaOrWithoutANeighbour)
{
    struct SCase
    {
        uint32_t uIDJugador;
        const char* pszProvincia;
        bool bPuede;
    };
    for (const SCase& c :
         {SCase{m_uAustria, "BOHEMIA", true}, SCase{m_uAustria, "BAJA_AUSTRIA", false},
          SCase{m_uFrancia, "MISNIA", true}, SCase{m_uFrancia, "BOHEMIA", false},
          SCase{m_uFrancia, "CANAL_DE_LA_MANCHA", false}, SCase{m_uFrancia, "GALICIA", false}})
        EXPECT_EQ(m_pEvaluador->CanRetirarse(c.uIDJugador, m_World.Provincia(c.pszProvincia)), c.bPuede)
            << c.pszProvincia;
    // The same query was true in the first case, so only the elimination can turn it to false.
    m_World.m_Eliminados.insert(m_uAustria);
    EXPECT_FALSE(m_pEvaluador->CanRetirarse(m_uAustria, m_World.Provincia("BOHEMIA")));
}

// The value is twice the retreat factor, plus the origin and destination terms, minus the
// pursuer's factor. Artillery chased by cavalry from BOHEMIA to BAJA_AUSTRIA gives 2 x 30 + 10 +
// 10 - 20 = 60, and from MISNIA to BRANDEBURGO 60 - 10 - 5 - 20 = 25.
TEST_F(ReglasRetiradaTest, TheRetreatFactorCountsTwiceWithTheOriginAndDestinationTerms)
{
    const uint32_t uArtilleria = EjercitoDeTipos(m_uAustria, "BOHEMIA", {0x1000});
    const uint32_t uCaballeria = EjercitoDeTipos(m_uFrancia, "BOHEMIA", {0x80});
    struct SCase
    {
        const char* pszOrigen;
        const char* pszDestino;
        float fProbabilidad;
    };
    // Origin and destination come from the arguments, not from where the armies stand: both are in
    // BOHEMIA in all four cases. Own or not own is judged for Austria, the player that retreats.
    for (const SCase& c : {SCase{"BOHEMIA", "BAJA_AUSTRIA", 60.0f}, SCase{"BOHEMIA", "MISNIA", 45.0f},
                           SCase{"MISNIA", "BAJA_AUSTRIA", 40.0f}, SCase{"MISNIA", "BRANDEBURGO", 25.0f}})
        EXPECT_FLOAT_EQ(m_pEvaluador->GetProbabilidadRetirada(uArtilleria, uCaballeria,
                                                              m_World.Provincia(c.pszOrigen),
                                                              m_World.Provincia(c.pszDestino)),
                        c.fProbabilidad)
            << c.pszOrigen << " to " << c.pszDestino;
}
} // namespace
