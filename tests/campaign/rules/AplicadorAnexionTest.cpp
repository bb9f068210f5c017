// The rule applier around minor countries and countries changing hands, against the recording world:
// influence buildings and the race to annex, resistance cells, the buildings a military annexation removes
// or hands over, and what a liberation gives back.
#include "AplicadorEfectosFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
class AplicadorAnexionTest : public AplicadorEfectosTest
{
protected:
    /// Player 4, a minor one, holds its home country 41 with province 5. Players 1 and 2 reach it.
    void PaisMenor()
    {
        CReglasJugador& menor = m_Jugadores.Nuevo(4);
        menor.m_uIDPais = 41;
        menor.m_bPotencia = false;
        for (const uint32_t uID : {1u, 2u})
            Jugador(uID).m_Alcance = {41};
        CReglasProvincia& provincia = m_Mapa.NuevaProvincia(5);
        provincia.m_uPaisInicial = 41;
        provincia.m_uImperio = 4;
    }
    CReglasJugador& Jugador(uint32_t uID)
    {
        return const_cast<CReglasJugador&>(static_cast<const CReglasJugador&>(*m_Jugadores.GetJugador(uID)));
    }
    /// A building of that kind and definition, owned by one player and built by another.
    CReglasEdificio& Edificio(uint32_t uIDProvincia, uint32_t uDueno, uint32_t uConstructor, uint32_t uID,
                              uint32_t uTipo, uint32_t uIdxDef, const char* szClave = "")
    {
        CReglasEdificio& edificio = m_Mapa.NuevoEdificio(uID);
        edificio.m_uTipo = uTipo;
        edificio.m_uIdxDef = uIdxDef;
        edificio.m_sClave = szClave;
        auto* pProvincia = static_cast<CReglasProvincia*>(m_Mapa.GetProvincia(uIDProvincia));
        pProvincia->m_Edificios[uDueno].push_back(&edificio);
        pProvincia->m_Construidos[uConstructor].push_back(&edificio);
        return edificio;
    }
};

TEST_F(AplicadorAnexionTest, InfluenceBuildingsAndWarsRaceGreatPowersForMinorCountries)
{
    PaisMenor();
    Iniciar();
    struct SCaso
    {
        const char* szNombre;
        std::function<void()> preparar;
        std::function<void()> accion;
        TRegistroReglas esperado;
    };
    const SCaso casos[] = {
        {"a consulate wins friendship with the owner and angers the other great power that reaches it", [] {},
         [&] { m_pAplicador->OnEdificioConstruido(1, 6, 5); }, {"hostilidad 1 4 -5 2", "hostilidad 1 2 -1 0"}},
        {"a trade post wins the route's friendship and starts no race", [] {},
         [&] { m_pAplicador->OnEdificioConstruido(1, 7, 5); }, {"hostilidad 1 4 -4 0"}},
        {"a great power's war on a minor country's player is a move in the race", [] {},
         [&] { m_pAplicador->OnDeclaracionGuerra(1, 4); }, {"hostilidad 1 2 -6 0"}},
        {"at war the consulate wins nothing but still races", [&] { m_Relaciones.m_Guerras = {{1, 4}}; },
         [&] { m_pAplicador->OnEdificioConstruido(1, 6, 5); }, {"hostilidad 1 4 -0 2", "hostilidad 1 2 -1 0"}},
        {"a country already in an empire is no longer raced for", [&] { m_Mapa.m_Estados[41] = 4; },
         [&] { m_pAplicador->OnDeclaracionGuerra(1, 4); }, {}},
        {"the minor country's player races for nothing", [] {},
         [&] { m_pAplicador->OnDeclaracionGuerra(4, 1); }, {}},
        {"nor does a rival out of reach", [&] { Jugador(2).m_Alcance.clear(); },
         [&] { m_pAplicador->OnDeclaracionGuerra(1, 4); }, {}},
    };
    for (const SCaso& caso : casos)
    {
        m_Relaciones.m_Guerras.clear();
        m_Mapa.m_Estados.clear();
        Jugador(2).m_Alcance = {41};
        caso.preparar();
        m_Log.clear();
        caso.accion();
        EXPECT_EQ(m_Log, caso.esperado) << caso.szNombre;
    }
}

TEST_F(AplicadorAnexionTest, ACompletedResistanceCellRaisesTheCountryAgainstItsHolder)
{
    // Province 7 of country 41 (player 4's; its troops are a commander alone) is held by player 2, whose
    // capital province is 8. Player 1 completed a cell there; player 3 is building one.
    Frontera().m_uPaisInicial = 41;
    static_cast<CReglasProvincia*>(m_Mapa.GetProvincia(7))->m_uJugadorInicial = 4;
    m_Jugadores.Nuevo(4).m_bPotencia = false;
    Edificio(7, 1, 1, 65, 4, 5, "CELULA_RESISTENCIA");
    Edificio(8, 2, 2, 66, 4, 11, "CENTRAL_INTELIGENCIA");
    m_Mapa.m_CapitalesJugador[2] = 8;
    m_Construcciones.m_Pendientes = {{3, 7, 5}};
    Iniciar();
    const TRegistroReglas levantamiento = {"cancelar 3 7 5",
                                           "aviso 3 1 2 NG_RESISTENCIA_FINALIZACION [107]",
                                           "guerra 4 2 0 1 1 0",
                                           "batallon 4 7 26",
                                           "ejercito 4 7 501",
                                           "batallon 4 7 26",
                                           "ejercito 4 7 503",
                                           "eliminar 7 1 65",
                                           "aviso 1 1 2 NG_RESISTENCIA_FINALIZACION [107]"};
    m_pAplicador->OnEdificioConstruido(1, 5, 7);
    EXPECT_EQ(m_Log, levantamiento) << "without subversion the holder does not see it coming";

    // With subversion and an intelligence centre in its capital, the holder is told first.
    Jugador(2).m_Tecnologias = {"SUBVERSION"};
    m_Log.clear();
    m_pAplicador->OnEdificioConstruido(1, 5, 7);
    ASSERT_FALSE(m_Log.empty());
    EXPECT_EQ(m_Log.front(), "aviso 2 2 3 NG_RESISTENCIA_DETECCION [0,107,1] LTEXT_UI_SI LTEXT_UI_NO");
    EXPECT_EQ(TRegistroReglas(m_Log.begin() + 1, m_Log.end()).size(), levantamiento.size());

    // A province that no longer exists raises nothing.
    m_Log.clear();
    m_pAplicador->ActivarCelulaResistencia(1, 99);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(AplicadorAnexionTest, MilitaryAnnexationRemovesForeignInfluenceAndOnlyTheAnnexersTradeDepartment)
{
    // Country 21 (player 2's home) with its province 7 is annexed by player 1.
    Frontera();
    Edificio(7, 3, 3, 60, 4, 6);  // player 3's consulate: removed, its pending one cancelled
    Edificio(7, 3, 3, 61, 4, 8);  // player 3's trade department: kept
    Edificio(7, 1, 1, 62, 4, 8);  // the annexer's own trade department: removed
    Edificio(7, 2, 2, 63, 5, 9);  // the country's government building: changes owner
    Edificio(7, 2, 2, 64, 0, 4);  // its barracks: destroyed
    m_Construcciones.m_Pendientes = {{3, 7, 6}, {1, 7, 8}, {2, 7, 8}};
    Iniciar();
    m_pAplicador->AplicarAnexionMilitar(1, 21);
    EXPECT_EQ(m_Log, (TRegistroReglas{"aviso 2 2 3 NG_DESTRUCCION_EDIFICIOS [0,1021]",
                                      "aviso 3 3 3 NG_DESTRUCCION_EDIFICIOS [0,1021]", "eliminar 7 3 60",
                                      "cancelar 3 7 6", "eliminar 7 1 62", "cancelar 1 7 8", "propietario 63 1",
                                      "eliminar 7 2 64", "reset_jugador 2", "visibilidad"}));
}

TEST_F(AplicadorAnexionTest, LiberationHandsBackWhatTheCaptorBuiltAndHeldAndDropsPendingCells)
{
    // Player 3 held country 21 (player 2's home; capital province 7).
    Frontera();
    m_Mapa.m_Capitales[21] = 7;
    Jugador(2).m_Investigadas = {900};
    Edificio(7, 1, 1, 73, 4, 10);                   // a foreign ministry in the capital: usable again
    Edificio(9, 1, 3, 70, 4, 4).m_Linea = {900};     // built by the captor elsewhere: by builder, kept
    Edificio(7, 3, 3, 71, 3, 4).m_Linea = {901};     // held port of a technology player 2 lacks: removed
    Edificio(7, 3, 3, 72, 0, 4).m_Linea = {900};     // held barracks: its garrison first, then the building
    m_Militar.m_EnEdificio = {{72, {80}}};
    m_Construcciones.m_Pendientes = {{1, 7, 5}};
    Iniciar();
    m_pAplicador->AplicarLiberacionPais(3, 3, 21);
    // The recording world keeps every building where it was, so the held ones come up again by owner.
    EXPECT_EQ(m_Log, (TRegistroReglas{"usable 73 1", "eliminar 7 3 71", "transferir 0 80 2", "propietario 72 2",
                                      "propietario 70 2", "eliminar 7 3 71", "transferir 0 80 2",
                                      "propietario 72 2", "cancelar 1 7 5",
                                      "aviso 1 1 3 NG_RESISTENCIA_LIBERACION [107]",
                                      "aviso 2 2 3 NG_RESISTENCIA_LIBERACION [107]",
                                      "aviso 3 3 3 NG_RESISTENCIA_LIBERACION [107]"}));
}
} // namespace
