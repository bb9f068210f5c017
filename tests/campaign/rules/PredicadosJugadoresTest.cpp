// Player, country and unit predicates and the technology and building gates, over the sample campaign's
// five great powers and its minor country.
#include "DiplomaciaRulesTest.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
// Every test starts from what Preparar sets up, then writes eliminations, reach, technologies and
// buildings straight into m_World, and treaty answers into m_Diplomacia. The same evaluator is
// asked again after each change, so its answers have to follow the current state and cannot be
// kept from an earlier call.
class PredicadosJugadoresTest : public DiplomaciaRulesTest
{
protected:
    PredicadosJugadoresTest() { Preparar(); }
};

TEST_F(PredicadosJugadoresTest, EliminationAnswersAlikeThroughThePlayerAndTheService)
{
    m_World.m_Eliminados.insert(m_uAustria);
    for (const uint32_t uID : {m_uFrancia, m_uSajonia})
    {
        EXPECT_TRUE(m_pEvaluador->EsJugadorNoEliminado(uID));
        EXPECT_TRUE(m_pEvaluador->EsJugadorEnJuego(uID));
    }
    // An eliminated player, the id 0 and an id nobody has must all give the same refusal, without
    // a failure on the missing player.
    for (const uint32_t uID : {m_uAustria, 0u, 999u})
    {
        EXPECT_FALSE(m_pEvaluador->EsJugadorNoEliminado(uID)) << uID;
        EXPECT_FALSE(m_pEvaluador->EsJugadorEnJuego(uID)) << uID;
    }
}

// Each condition is broken on its own and then restored before the next, so every refusal has a
// single cause. A new case has to restore its change too, or the later expectations would pass for
// the wrong reason.
TEST_F(PredicadosJugadoresTest, OnlyTwoLiveGreatPowersReachingAMinorCountryRaceForIt)
{
    const uint32_t uSajonia = Pais(m_uSajonia);
    EXPECT_TRUE(m_pEvaluador->CompitenPorAnexion(m_uFrancia, m_uAustria, uSajonia));
    EXPECT_FALSE(m_pEvaluador->CompitenPorAnexion(m_uFrancia, m_uFrancia, uSajonia)) << "never with itself";
    EXPECT_FALSE(m_pEvaluador->CompitenPorAnexion(m_uFrancia, m_uSajonia, Pais(m_uRusia)))
        << "a great power's";
    // The previous line also had Saxony as a contender, which is no great power. Here both
    // contenders qualify, so the refusal comes from the country being Russia's.
    EXPECT_FALSE(m_pEvaluador->CompitenPorAnexion(m_uFrancia, m_uAustria, Pais(m_uRusia)));
    // Reach is stored by player and kind, and kind 3 over countries is the one that annexation
    // asks for.
    m_World.m_AlcancePaises[{m_uAustria, 3}].erase(uSajonia);
    EXPECT_FALSE(m_pEvaluador->CompitenPorAnexion(m_uFrancia, m_uAustria, uSajonia)) << "out of reach";
    m_World.m_AlcancePaises[{m_uAustria, 3}].insert(uSajonia);
    m_World.GetEstado().GetDatosMapa().GetPais(uSajonia)->state.state = 4;
    EXPECT_FALSE(m_pEvaluador->CompitenPorAnexion(m_uFrancia, m_uAustria, uSajonia))
        << "already in an empire";
    m_World.GetEstado().GetDatosMapa().GetPais(uSajonia)->state.state = 0;
    // The state is back to 0 and the reach is restored, so only Austria's elimination can refuse
    // now.
    m_World.m_Eliminados.insert(m_uAustria);
    EXPECT_FALSE(m_pEvaluador->CompitenPorAnexion(m_uFrancia, m_uAustria, uSajonia));
}

TEST_F(PredicadosJugadoresTest, InfluenceAndAnnexationByCountryAndItsState)
{
    const uint32_t uSajonia = Pais(m_uSajonia);
    EXPECT_TRUE(m_pEvaluador->PuedeInfluirEnPais(m_uFrancia, uSajonia));
    EXPECT_FALSE(m_pEvaluador->PuedeInfluirEnPais(m_uSajonia, uSajonia)) << "its own";
    EXPECT_FALSE(m_pEvaluador->PuedeInfluirEnPais(m_uFrancia, Pais(m_uAustria))) << "a great power's";
    EXPECT_FALSE(m_pEvaluador->PuedeInfluirEnPais(m_uFrancia, 0));
    // The war is not undone afterwards, so the table below also shows that being at war stops
    // influence but not annexation.
    m_World.Relacion(m_uFrancia, m_uSajonia, ED_GUERRA);
    EXPECT_FALSE(m_pEvaluador->PuedeInfluirEnPais(m_uFrancia, uSajonia)) << "at war";

    struct SCase
    {
        uint32_t uEstado;
        bool bAnexionable;
    };
    // State 4 is still annexable here, although it keeps two powers from racing for the country in
    // CompitenPorAnexion.
    for (const SCase& c : {SCase{0, true}, SCase{4, true}, SCase{2, false}, SCase{3, false}, SCase{5, false}})
    {
        m_World.GetEstado().GetDatosMapa().GetPais(uSajonia)->state.state = c.uEstado;
        EXPECT_EQ(m_pEvaluador->IsPaisAnexionable(m_uFrancia, uSajonia), c.bAnexionable) << c.uEstado;
        // && binds tighter than ||, so the expected value is true for states 0 and 4 and false for
        // 2, 3 and 5. The question takes no player: only the country's state decides.
        EXPECT_EQ(m_pEvaluador->EsPosibleConstruirEnPais(uSajonia),
                  c.uEstado != 2 && c.uEstado < 3 || c.uEstado == 4)
            << c.uEstado;
    }
    m_World.GetEstado().GetDatosMapa().GetPais(uSajonia)->state.state = 0;
    EXPECT_FALSE(m_pEvaluador->IsPaisAnexionable(m_uFrancia, Pais(m_uFrancia))) << "already its own";
    SinAlcance(m_uFrancia, m_uSajonia);
    EXPECT_FALSE(m_pEvaluador->IsPaisAnexionable(m_uFrancia, uSajonia));
    // Reach is kept for each player, so France losing its own leaves Austria's untouched.
    EXPECT_TRUE(m_pEvaluador->IsPaisAnexionable(m_uAustria, uSajonia));
    m_World.m_Eliminados.insert(m_uAustria);
    EXPECT_FALSE(m_pEvaluador->IsPaisAnexionable(m_uAustria, uSajonia));
}

TEST_F(PredicadosJugadoresTest, ProvincesAndArmiesAreVisibleToTheirOwnerOrWithinReach)
{
    const uint32_t uMisnia = m_World.Provincia("MISNIA");
    const uint32_t uEjercito = Ejercito(m_uSajonia, "MISNIA");
    // With every reach removed, only ownership can still make the province or the army visible.
    m_World.m_AlcanceProvincias.clear();
    EXPECT_TRUE(m_pEvaluador->IsProvinciaVisible(m_uSajonia, uMisnia));
    EXPECT_FALSE(m_pEvaluador->IsProvinciaVisible(m_uFrancia, uMisnia));
    EXPECT_TRUE(m_pEvaluador->IsEjercitoVisible(m_uSajonia, uEjercito));
    EXPECT_FALSE(m_pEvaluador->IsEjercitoVisible(m_uFrancia, uEjercito));
    // Kind 1 of province reach shows the province itself, while the armies standing in it need
    // kind 0. Granting them one at a time proves that neither implies the other.
    m_World.m_AlcanceProvincias[{m_uFrancia, 1}].insert(uMisnia);
    EXPECT_TRUE(m_pEvaluador->IsProvinciaVisible(m_uFrancia, uMisnia));
    EXPECT_FALSE(m_pEvaluador->IsEjercitoVisible(m_uFrancia, uEjercito)) << "armies by the reach of kind 0";
    m_World.m_AlcanceProvincias[{m_uFrancia, 0}].insert(uMisnia);
    EXPECT_TRUE(m_pEvaluador->IsEjercitoVisible(m_uFrancia, uEjercito));
    EXPECT_FALSE(m_pEvaluador->IsEjercitoVisible(m_uFrancia, 999));
    EXPECT_FALSE(m_pEvaluador->IsProvinciaVisible(m_uFrancia, 999));
}

TEST_F(PredicadosJugadoresTest, TreatyLengthsAndProtectionLimits)
{
    // No turns have been set yet, so 5 is the length given when the pair has nothing of its own.
    EXPECT_EQ(m_pEvaluador->GetTurnosPermisoPaso(m_uFrancia, m_uAustria), 5u);
    SetTurnos(m_uFrancia, m_uAustria, 0, 8);
    EXPECT_EQ(m_pEvaluador->GetTurnosPermisoPaso(m_uFrancia, m_uAustria), 8u);
    EXPECT_EQ(m_pEvaluador->GetTurnosPermisoPaso(m_uAustria, m_uFrancia), 5u) << "the turns of A towards B";
    EXPECT_EQ(m_pEvaluador->GetMaxTurnosProteccionMutua(), 10u);

    // The limit is three protections: 2 in use still leaves room, while 3 does not, and neither
    // does a count already past the limit.
    for (const uint32_t uBloques : {0u, 2u, 3u, 4u})
    {
        m_Diplomacia.m_uBloques = uBloques;
        EXPECT_EQ(m_pEvaluador->HayProteccionesLibres(m_uFrancia), uBloques < 3) << uBloques;
    }
    // Back to no protections in use, so that the refusal below can only come from the elimination.
    m_Diplomacia.m_uBloques = 0;
    m_World.m_Eliminados.insert(m_uFrancia);
    EXPECT_FALSE(m_pEvaluador->HayProteccionesLibres(m_uFrancia));
}

TEST_F(PredicadosJugadoresTest, AnHeirMayMarryOnceWhileItsPlayerLives)
{
    EXPECT_FALSE(m_pEvaluador->PuedeCasarHeredero(m_uFrancia));
    m_Diplomacia.m_PuedenCasarse = {m_uFrancia, m_uAustria};
    EXPECT_TRUE(m_pEvaluador->PuedeCasarHeredero(m_uFrancia));
    // France stays in the set of those who may marry, so this refusal comes from the marriage
    // itself. It was made with Russia, and one with anybody is enough.
    m_Diplomacia.m_Matrimonios.insert({m_uFrancia, m_uRusia});
    EXPECT_FALSE(m_pEvaluador->PuedeCasarHeredero(m_uFrancia)) << "already married";
    // Austria is still listed as able to marry and has no marriage, which leaves the elimination
    // as the only reason.
    m_World.m_Eliminados.insert(m_uAustria);
    EXPECT_FALSE(m_pEvaluador->PuedeCasarHeredero(m_uAustria));
}

// Compares two battalions of the same kind in the same province, one lodged in a building and one
// in an army. The lodged one can be dismissed or ceded only while its building is usable. The one
// in an army can be dismissed regardless of the building, but cannot be ceded.
TEST_F(PredicadosJugadoresTest, LodgedUnitsDependOnTheirBuildingArmiesNever)
{
    CEstadoJuego& estado = m_World.GetEstado();
    const uint32_t uIle = m_World.Provincia("ILE_DE_FRANCE");
    const uint32_t uAcuartelado =
        estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"), uIle, m_uFrancia);
    // The 0 is the unit kind for battalions. It comes before the id here and in
    // PuedeLicenciarEfectivo, but after it in PuedeCederEfectivo, so the two arguments are easy to
    // swap.
    const uint32_t uCuartel = m_World.GetIDEdificioDeEfectivo(0, uAcuartelado); // Paris's barracks
    const uint32_t uEjercito = Ejercito(m_uFrancia, "ILE_DE_FRANCE");
    const uint32_t uEnEjercito =
        estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"), uIle, m_uFrancia);
    // The battalion is created in the province like the other one and only leaves its lodging by
    // joining the army. If this failed, both would be lodged and the comparison would mean
    // nothing.
    ASSERT_TRUE(estado.AddBatallonAEjercito(uEjercito, uEnEjercito, false));
    ASSERT_NE(uCuartel, 0u);

    EXPECT_TRUE(m_pEvaluador->PuedeLicenciarEfectivo(0, uAcuartelado));
    EXPECT_TRUE(m_pEvaluador->PuedeCederEfectivo(uAcuartelado, 0, m_uSajonia));
    EXPECT_FALSE(m_pEvaluador->PuedeCederEfectivo(uAcuartelado, 0, m_uFrancia)) << "to its owner";
    EXPECT_FALSE(m_pEvaluador->PuedeCederEfectivo(uEnEjercito, 0, m_uSajonia)) << "in an army";
    m_World.Relacion(m_uFrancia, m_uSajonia, ED_GUERRA);
    EXPECT_FALSE(m_pEvaluador->PuedeCederEfectivo(uAcuartelado, 0, m_uSajonia)) << "at war";
    // Peace is restored so that the refusal to cede after the barracks is disabled is not caused
    // by the war.
    m_World.Relacion(m_uFrancia, m_uSajonia, ED_PAZ);

    estado.GetDatosMapa().GetConstruccion(uCuartel)->bUsable = false;
    EXPECT_FALSE(m_pEvaluador->PuedeLicenciarEfectivo(0, uAcuartelado)) << "a disabled building";
    EXPECT_FALSE(m_pEvaluador->PuedeCederEfectivo(uAcuartelado, 0, m_uSajonia));
    EXPECT_TRUE(m_pEvaluador->PuedeLicenciarEfectivo(0, uEnEjercito)) << "one in an army always";
    EXPECT_FALSE(m_pEvaluador->PuedeLicenciarEfectivo(0, 99999));
}

TEST_F(PredicadosJugadoresTest, AShipIsRepairedAtAPortOfItsOwnerOrOfAProtector)
{
    CEstadoJuego& estado = m_World.GetEstado();
    const uint32_t uCanal = m_World.Provincia("CANAL_DE_LA_MANCHA");
    const uint32_t uInglaterra = m_World.Provincia("INGLATERRA");
    // A ship at sea is repaired at the port of the land province its sea borders. This entry makes
    // England's port the one that serves the Channel.
    m_World.m_Costas[uCanal] = uInglaterra;
    const uint32_t uBarco = estado.AddBarco(m_uFrancia, m_Sample.Barco("FRAGATA", "FRANCIA"), uCanal);
    ASSERT_NE(uBarco, 0u);
    ASSERT_NE(estado.GetDatosMapa().GetProvincia(uInglaterra)->uIDPuerto, 0u) << "England has a port";

    EXPECT_FALSE(m_pEvaluador->PuedeRepararBarco(uBarco, m_uFrancia, uCanal)) << "intact";
    // Half the hull is lost. From here on the ship needs repair, so the refusals that follow
    // depend on the place and the player.
    estado.GetBarco(uBarco)->fCasco = 0.5f;
    EXPECT_FALSE(m_pEvaluador->PuedeRepararBarco(uBarco, m_uFrancia, uCanal)) << "a port of a stranger";
    EXPECT_TRUE(m_pEvaluador->PuedeRepararBarco(uBarco, m_uBretanya, uCanal)) << "the port's owner";
    // An alliance is enough to make Britain a protector whose port France may use; the ship, the
    // damage and the place are the same as in the refused case.
    m_World.Relacion(m_uFrancia, m_uBretanya, ED_ALIANZA);
    EXPECT_TRUE(m_pEvaluador->PuedeRepararBarco(uBarco, m_uFrancia, uCanal)) << "a protector's";
    // The fleet version is given no province and takes the ship's own, so it must agree with the
    // call above for the Channel.
    EXPECT_TRUE(m_pEvaluador->PuedeRepararBarcoEnFlota(uBarco, m_uFrancia)) << "moored where it is";
    // England does have the port, but the province asked about must be the sea where the ship
    // lies, not the land behind it.
    EXPECT_FALSE(m_pEvaluador->PuedeRepararBarco(uBarco, m_uFrancia, uInglaterra)) << "not a sea province";
    m_World.m_Eliminados.insert(m_uFrancia);
    EXPECT_FALSE(m_pEvaluador->PuedeRepararBarco(uBarco, m_uFrancia, uCanal));
}

TEST_F(PredicadosJugadoresTest, OnlyKindsOneTwoAndFourChangeEveryRelation)
{
    for (uint32_t uTipo = 0; uTipo <= 11; ++uTipo)
        EXPECT_EQ(CEvaluadorReglas::EsMsjConCambioGlobal(uTipo), uTipo == 1 || uTipo == 2 || uTipo == 4)
            << uTipo;
}

// Gates.

TEST_F(PredicadosJugadoresTest, MessageKindsNeedTheirTechnologyAndOthersNone)
{
    struct SCase
    {
        uint32_t uTipo;
        const char* pszTecnologia;
    };
    for (const SCase& c :
         {SCase{0, "MERCADO_DOMESTICO"}, SCase{1, "PERIODISMO"}, SCase{2, nullptr}, SCase{3, nullptr},
          SCase{6, "ANEXION_PACIFICA"}, SCase{7, "CAMBIO_ERA_2"}, SCase{8, nullptr}, SCase{9, "RED_MERCADOS"},
          SCase{10, "INFLUENCIA_CULTURAL"}, SCase{11, nullptr}, SCase{0xFFFFFFFF, nullptr}})
    {
        // An index of 0 means that the message kind needs no technology. The unknown kinds, such
        // as 0xFFFFFFFF, must give it too.
        const uint32_t uEsperado =
            c.pszTecnologia != nullptr ? m_Sample.Idx(c.pszTecnologia, DEFCTX_TECNOLOGIAS) : 0;
        EXPECT_EQ(m_pEvaluador->GetIdxTecnologiaRequeridaPorMensaje(c.uTipo), uEsperado) << c.uTipo;
        // A key absent from the sample would also give index 0 and look like a kind with no
        // requirement, so the lookup itself is checked.
        if (c.pszTecnologia != nullptr)
            EXPECT_NE(uEsperado, 0u) << c.pszTecnologia << " is in the sample";
    }
}

// Runs every gate through the same four steps: nothing held, technology only assumed, technology
// researched, and player eliminated. Gates marked as asking the research must stay closed at the
// second step, and the others must open there.
TEST_F(PredicadosJugadoresTest, SenderGatesAskResearchOrEnablingAndNeverAnEliminatedPlayer)
{
    using FGate = bool (CEvaluadorReglas::*)(uint32_t) const;
    struct SCase
    {
        const char* pszClave;
        FGate pGate;
        bool bInvestigada; ///< asks the research itself, not what the player may assume
    };
    for (const SCase& c :
         {SCase{"PERIODISMO", &CEvaluadorReglas::TienePeriodismo, true},
          SCase{"MERCADO_DOMESTICO", &CEvaluadorReglas::TieneMercadoDomestico, true},
          SCase{"RED_MERCADOS", &CEvaluadorReglas::TieneRedMercados, true},
          SCase{"ANEXION_PACIFICA", &CEvaluadorReglas::TieneAnexionPacifica, true},
          SCase{"INFLUENCIA_CULTURAL", &CEvaluadorReglas::TieneInfluenciaCultural, false},
          SCase{"CABALLERIA_BASICA", &CEvaluadorReglas::TieneCaballeriaBasica, false},
          SCase{"CONSTRUCCION_ARTILLERIA", &CEvaluadorReglas::TieneConstruccionArtilleria, false}})
    {
        // All the gates use the same player and world, so what the previous row granted, and its
        // elimination, must be cleared first.
        m_World.m_Tecnologias.clear();
        m_World.m_Investigadas.clear();
        m_World.m_Eliminados.clear();
        EXPECT_FALSE((m_pEvaluador.get()->*c.pGate)(m_uFrancia)) << c.pszClave;
        // This only puts the key among the technologies the player may assume. The research is
        // recorded separately by Investigar below.
        m_World.m_Tecnologias[m_uFrancia].insert(c.pszClave);
        EXPECT_EQ((m_pEvaluador.get()->*c.pGate)(m_uFrancia), !c.bInvestigada) << c.pszClave << " assumed";
        Investigar(m_uFrancia, c.pszClave);
        EXPECT_TRUE((m_pEvaluador.get()->*c.pGate)(m_uFrancia)) << c.pszClave;
        // The technology is still both held and researched, so the elimination has to outweigh it.
        m_World.m_Eliminados.insert(m_uFrancia);
        EXPECT_FALSE((m_pEvaluador.get()->*c.pGate)(m_uFrancia)) << c.pszClave << " eliminated";
    }
}

TEST_F(PredicadosJugadoresTest, InfluenceBuildingsAndAnnexationByInfluence)
{
    for (const char* pszClave :
         {"CONSULADO", "PERIODICO", "CTO_CULTURAL", "BOLETIN_ARMADA", "INFRAESTRUCTURAS"})
        EXPECT_TRUE(CEvaluadorReglas::EsEdificioInfluencia(StrHandle(pszClave))) << pszClave;
    EXPECT_FALSE(CEvaluadorReglas::EsEdificioInfluencia(StrHandle("COMISARIA")));
    EXPECT_FALSE(CEvaluadorReglas::EsEdificioInfluencia(StrHandle()));

    const uint32_t uSajonia = Pais(m_uSajonia);
    EXPECT_FALSE(m_pEvaluador->TieneEdificioInfluenciaEnPais(m_uFrancia, uSajonia));
    // Misnia is a Saxon province. A building of France's in it counts as standing in the country,
    // without being in any particular place.
    m_World.m_Construcciones[m_uFrancia].insert({"PERIODICO", m_World.Provincia("MISNIA")});
    EXPECT_TRUE(m_pEvaluador->TieneEdificioInfluenciaEnPais(m_uFrancia, uSajonia));
    // The building and the reach are already there, so hostility is what stops it; dropping it to
    // 0 below opens the annexation with nothing else changed.
    EXPECT_FALSE(m_pEvaluador->PuedeAnexionarPorInfluencia(m_uFrancia, uSajonia)) << "hostility 50";
    m_World.GetEstado().SetGradoHostilidad(m_uFrancia, m_uSajonia, 0.0f);
    EXPECT_TRUE(m_pEvaluador->PuedeAnexionarPorInfluencia(m_uFrancia, uSajonia));
    m_World.m_AlcancePaises[{m_uFrancia, 3}].erase(uSajonia);
    EXPECT_FALSE(m_pEvaluador->PuedeAnexionarPorInfluencia(m_uFrancia, uSajonia)) << "out of reach";
    m_World.m_AlcancePaises[{m_uFrancia, 3}].insert(uSajonia);

    // A great power's country is never annexed by influence.
    m_World.m_Construcciones[m_uFrancia].insert({"CONSULADO", m_World.Provincia("BOHEMIA")});
    // Hostility is 0 and an influence building stands in Bohemia, the same conditions that were
    // enough for Saxony.
    m_World.GetEstado().SetGradoHostilidad(m_uFrancia, m_uAustria, 0.0f);
    EXPECT_FALSE(m_pEvaluador->PuedeAnexionarPorInfluencia(m_uFrancia, Pais(m_uAustria)));
}

// Levels 1 and 2 each need a lighthouse together with its own technology. A province with a port
// but without such a pair gives 0, and one without a port gives 3.
TEST_F(PredicadosJugadoresTest, NavalReconnaissanceLevelsByTheFirstMatch)
{
    const uint32_t uInglaterra = m_World.Provincia("INGLATERRA");
    const uint32_t uMisnia = m_World.Provincia("MISNIA");
    EXPECT_EQ(m_pEvaluador->GetNivelReconocimientoNaval(m_uBretanya, uInglaterra), 0u);
    EXPECT_EQ(m_pEvaluador->GetNivelReconocimientoNaval(m_uBretanya, uMisnia), 3u) << "no port";
    m_World.m_Construcciones[m_uBretanya].insert({"FARO_ARGAND", uInglaterra});
    EXPECT_EQ(m_pEvaluador->GetNivelReconocimientoNaval(m_uBretanya, uInglaterra), 0u)
        << "without coastguards";
    m_World.m_Tecnologias[m_uBretanya].insert("GUARDACOSTAS");
    EXPECT_EQ(m_pEvaluador->GetNivelReconocimientoNaval(m_uBretanya, uInglaterra), 1u);
    m_World.m_Construcciones[m_uBretanya].insert({"FARO_FRESNEL", uInglaterra});
    m_World.m_Tecnologias[m_uBretanya].insert("RECONOCIMIENTO_NAVAL");
    // Both pairs are complete at this point, so the order of the checks decides: testing the
    // Argand lighthouse first would give 1.
    EXPECT_EQ(m_pEvaluador->GetNivelReconocimientoNaval(m_uBretanya, uInglaterra), 2u) << "Fresnel first";

    m_World.GetEstado().m_dwCheats = 0x200;
    EXPECT_EQ(m_pEvaluador->GetNivelReconocimientoNaval(m_uFrancia, uMisnia), 3u) << "only for the human";
    // The cheat bit acts only for the local human player, and it gives 2 even in Misnia, which has
    // no port.
    m_World.m_uLocalHumano = m_uFrancia;
    EXPECT_EQ(m_pEvaluador->GetNivelReconocimientoNaval(m_uFrancia, uMisnia), 2u);
    // Elimination is asked before the cheat, which is still set.
    m_World.m_Eliminados.insert(m_uFrancia);
    EXPECT_EQ(m_pEvaluador->GetNivelReconocimientoNaval(m_uFrancia, uMisnia), 3u);
}

TEST_F(PredicadosJugadoresTest, EspionageLevelsByTheFirstMatch)
{
    const uint32_t uParis = m_World.GetIDProvinciaCapitalJugador(m_uFrancia);
    struct SCase
    {
        uint32_t uTipo;
        uint32_t uNivel;
    };
    // With no technology at all, the kind alone decides: 0 and 1 give 0, 2 and 3 give 2, and 4 or
    // any unknown kind gives 3.
    for (const SCase& c : {SCase{0, 0}, SCase{1, 0}, SCase{2, 2}, SCase{3, 2}, SCase{4, 3}, SCase{99, 3}})
        EXPECT_EQ(m_pEvaluador->GetNivelEspionaje(m_uFrancia, c.uTipo), c.uNivel) << c.uTipo;

    m_World.m_Tecnologias[m_uFrancia] = {"SERVICIO_SECRETO", "RED_ESPIONAJE"};
    // Both technologies are held, yet they count for nothing until a matching building stands in
    // the capital.
    EXPECT_EQ(m_pEvaluador->GetNivelEspionaje(m_uFrancia, 0), 0u) << "no building in the capital";
    m_World.m_Construcciones[m_uFrancia].insert({"DPTO_INFORMACION", uParis});
    EXPECT_EQ(m_pEvaluador->GetNivelEspionaje(m_uFrancia, 1), 1u);
    m_World.m_Construcciones[m_uFrancia].insert({"MINISTERIO_ASUNTOS_EXTERIORES", uParis});
    // The information department is still there and would give 1, so the ministry has to be
    // checked before it.
    EXPECT_EQ(m_pEvaluador->GetNivelEspionaje(m_uFrancia, 0), 2u);
    EXPECT_EQ(m_pEvaluador->GetNivelEspionaje(m_uFrancia, 4), 3u);

    // The global-influence quest and the cheat bit give 2 for any kind, before the kind is looked at.
    QuestGanado(m_uAustria, &TRecompensaQuest::TFlagsAcciones::bInfluenciaGlobal);
    // Kind 7 would give 3 by itself, so the 2 can only come from the quest.
    EXPECT_EQ(m_pEvaluador->GetNivelEspionaje(m_uAustria, 7), 2u);
    m_World.GetEstado().m_dwCheats = 0x200;
    // Unlike naval reconnaissance, this does not ask whether the player is the local human.
    EXPECT_EQ(m_pEvaluador->GetNivelEspionaje(m_uRusia, 7), 2u) << "the bit for every player";
    m_World.m_Eliminados.insert(m_uRusia);
    // Kind 2 gives 2 even without the cheat, so this 3 shows that elimination is decided before
    // both.
    EXPECT_EQ(m_pEvaluador->GetNivelEspionaje(m_uRusia, 2), 3u);
}

TEST_F(PredicadosJugadoresTest, EspionageAndForeignPolicyInAProvince)
{
    const uint32_t uMisnia = m_World.Provincia("MISNIA");
    m_World.m_AlcanceProvincias.clear();
    // Saxony needs neither a technology nor reach inside its own empire.
    EXPECT_TRUE(m_pEvaluador->PuedeEspiarProvincia(m_uSajonia, uMisnia)) << "its own empire";
    EXPECT_TRUE(m_pEvaluador->PuedePoliticaExterior(m_uSajonia, uMisnia));
    m_World.m_Tecnologias[m_uFrancia] = {"RED_ESPIONAJE", "POLITICA_EXTERIOR"};
    EXPECT_FALSE(m_pEvaluador->PuedeEspiarProvincia(m_uFrancia, uMisnia)) << "out of reach";
    EXPECT_FALSE(m_pEvaluador->PuedePoliticaExterior(m_uFrancia, uMisnia));
    // The reach needed is of kind 1, the same that makes a province visible. Technologies without
    // reach were refused above, and reach without technologies is refused below, so both are
    // required.
    m_World.m_AlcanceProvincias[{m_uFrancia, 1}].insert(uMisnia);
    EXPECT_TRUE(m_pEvaluador->PuedeEspiarProvincia(m_uFrancia, uMisnia));
    EXPECT_TRUE(m_pEvaluador->PuedePoliticaExterior(m_uFrancia, uMisnia));
    m_World.m_Tecnologias[m_uFrancia].clear();
    EXPECT_FALSE(m_pEvaluador->PuedeEspiarProvincia(m_uFrancia, uMisnia));
    EXPECT_FALSE(m_pEvaluador->PuedePoliticaExterior(m_uFrancia, uMisnia));
}
} // namespace
