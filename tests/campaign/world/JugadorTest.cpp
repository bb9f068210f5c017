// The campaign player over the sample campaign: elimination, countries and provinces, the assumed
// technologies, buildings, notices and the answers for a player without a record.
#include "campaign/state/records/PlayerRecords.h"
#include "core/containers/KeyedPoolList.h"
#include "support/CampaignWorldStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Puts questions to player objects, changes the campaign state beneath them and asks again, so the
// answers have to follow the current state. SetUp creates the records of France and Austria only;
// each test gets its objects from NuevoJugador, which also accepts an id without a record. Tests
// then edit the country sets, armies, buildings or technologies directly in the state, and the
// stage's m_Aplicador logs the effects that notices set off. Within a test the steps build on each
// other, so moving one changes what the later expectations mean.
class PlayerObjectTest : public CCampaignWorldStage
{
protected:
    void SetUp() override
    {
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_uAustria = Jugador("JUG_AUSTRIA");
        // Id 0 stands for a player that was not created; failing here keeps the test bodies from
        // running on it.
        ASSERT_NE(m_uFrancia, 0u);
        ASSERT_NE(m_uAustria, 0u);
    }
    /// An army of the player led by a new commander in the province.
    uint32_t Ejercito(uint32_t uIDJugador, const char* pszProvincia)
    {
        // The first troop definition serves as commander. The battalion has to exist before the
        // army, since AddEjercito takes its id.
        const uint32_t uIdxMando = m_Sample.m_Defs.GetDefTropas().GetDefs().front()->uIdxIDThis;
        const uint32_t uMando = m_Estado.AddBatallonEnProvincia(uIdxMando, Provincia(pszProvincia), uIDJugador);
        return m_Estado.AddEjercito(uIDJugador, StrHandle("E"), uMando, Provincia(pszProvincia));
    }

    uint32_t m_uFrancia = 0;
    uint32_t m_uAustria = 0;
};

TEST_F(PlayerObjectTest, APlayerWithoutItsHomeCountryLastsWhileItsArmyHoldsTheCapitalProvince)
{
    CJugador& francia = NuevoJugador(m_uFrancia);
    EXPECT_FALSE(francia.IsEliminado());
    EXPECT_TRUE(francia.CheckPaisInicial());
    EXPECT_TRUE(francia.HasCapitalPaisInicial());
    EXPECT_TRUE(francia.HasProvincia(Provincia("ILE_DE_FRANCE")));

    const uint32_t uEjercito = Ejercito(m_uFrancia, "ILE_DE_FRANCE");
    ASSERT_NE(uEjercito, 0u);
    // Takes the home country out of the player's set, so from here only the army in the capital
    // province keeps France alive.
    Record(m_uFrancia).setPaises.Remove(Record(m_uFrancia).uIDPaisInicial);
    EXPECT_FALSE(francia.IsEliminado()) << "its army stands in its capital province";
    CKeyedPoolList provincias(true);
    // The return value is true even though the list is empty, so it does not tell whether the
    // player holds a province.
    EXPECT_TRUE(francia.GetProvincias(provincias));
    EXPECT_EQ(provincias.GetCount(), 0u) << "no controlled country, no province";

    // Brittany is French home soil too, but only the capital province saves a player without its
    // country.
    m_Estado.GetDatosMapa().MoveAgrupacionTerrestre(uEjercito, Provincia("BRETANYA"));
    EXPECT_TRUE(francia.IsEliminado()) << "the army left the capital province";
}

TEST_F(PlayerObjectTest, ProvincesLeaveWithTheCountryThatLostThemAndConquestsCount)
{
    CJugador& francia = NuevoJugador(m_uFrancia);
    CJugador& austria = NuevoJugador(m_uAustria);
    sPais& paisAustria = *m_Estado.GetDatosMapa().GetPais(Record(m_uAustria).uIDPaisInicial);
    EXPECT_TRUE(austria.HasProvinciasPaisInicial());
    // France's own capital does not count, so the figure starts at 0 and the conquest below brings
    // it to 1.
    EXPECT_EQ(francia.CuentaCapitalesPotencias(), 0u);

    // France takes every Austrian province: they move from Austria's country to France's.
    sPais& paisFrancia = *m_Estado.GetDatosMapa().GetPais(Record(m_uFrancia).uIDPaisInicial);
    for (const uint32_t uIDProvincia : CIdSet(paisAustria.setProvIniciales))
    {
        // The initial set stays as it was. A country holds its initial provinces without the lost
        // ones plus the added ones, so a move needs both inserts: without the first Austria would
        // still hold the province, without the second France would not get it.
        paisAustria.setProvPerdidas.Insert(uIDProvincia);
        paisFrancia.setProvAmpliadas.Insert(uIDProvincia);
    }
    EXPECT_FALSE(austria.HasProvinciasPaisInicial());
    EXPECT_FALSE(austria.HasCapitalPaisInicial());
    // Holding the provinces is enough here: Austria's country is not yet in France's set of
    // countries.
    EXPECT_TRUE(francia.ControlaPaisInicialDe(m_uAustria));
    EXPECT_EQ(francia.CuentaCapitalesPotencias(), 1u);
    EXPECT_EQ(francia.CuentaPaisesPotencias(), 1u);
    EXPECT_EQ(francia.CuentaPaisesMenores(), 0u);

    // A country annexed into France's empire counts among its controlled ones; one being annexed does not.
    CKeyedPoolList controlados(true);
    // State 2 marks a country being annexed and state 4 one that is annexed; membership of
    // setPaises alone does not give control.
    paisAustria.state.state = 2;
    Record(m_uFrancia).setPaises.Insert(paisAustria.uIDThis);
    EXPECT_FALSE(francia.IsPaisControlado(paisAustria.uIDThis));
    paisAustria.state.state = 4;
    EXPECT_TRUE(francia.IsPaisControlado(paisAustria.uIDThis));
    francia.GetPaisesControlados(controlados);
    // France's own country and Austria's.
    EXPECT_EQ(controlados.GetCount(), 2u);
}

TEST_F(PlayerObjectTest, HoldingOneProvinceAnswersAsTheWholeProvinceListWhicheverCountryLostIt)
{
    CJugador& francia = NuevoJugador(m_uFrancia);
    sPais& paisFrancia = *m_Estado.GetDatosMapa().GetPais(Record(m_uFrancia).uIDPaisInicial);
    sPais& paisAustria = *m_Estado.GetDatosMapa().GetPais(Record(m_uAustria).uIDPaisInicial);
    const uint32_t uViena = paisAustria.setProvIniciales.GetAt(0);
    const uint32_t uParis = paisFrancia.setProvIniciales.GetAt(0);
    // Austria's country is annexed from the start, so two controlled countries can disagree about
    // the same province.
    paisAustria.state.state = 4;
    Record(m_uFrancia).setPaises.Insert(paisAustria.uIDThis);
    // HasProvincia and GetProvincias must agree on every province of the map, not just on the ones
    // moved. The list is built anew for each case because the state changes in between.
    const auto Coinciden = [&](const char* pszCaso)
    {
        CKeyedPoolList provincias(true);
        francia.GetProvincias(provincias);
        for (const sProvincia* p = m_Estado.GetDatosMapa().FirstProvincia(); p != nullptr;
             p = m_Estado.GetDatosMapa().NextProvincia(p))
            EXPECT_EQ(francia.HasProvincia(p->uIDThis), provincias.Contains(p->uIDThis))
                << pszCaso << ", province " << p->uIDThis;
    };
    Coinciden("both countries whole");
    // A country in state 4 comes after those in state 0: what it lost stays lost, what it holds comes back.
    paisFrancia.setProvAmpliadas.Insert(uViena);
    // Vienna is now added by France and lost by Austria. France's sets are applied first and
    // Austria's after them, so the loss has the last word and the province is not held.
    paisAustria.setProvPerdidas.Insert(uViena);
    Coinciden("lost by the later country");
    EXPECT_FALSE(francia.HasProvincia(uViena));
    paisFrancia.setProvPerdidas.Insert(uParis);
    // The mirror case: France loses Paris first and Austria then adds it, so it is held. Applying
    // the countries in the other order would reverse both results.
    paisAustria.setProvAmpliadas.Insert(uParis);
    Coinciden("lost by the earlier country");
    EXPECT_TRUE(francia.HasProvincia(uParis));
    // In state 2 the home country no longer counts as controlled, so both methods have to leave
    // its sets out in the same way.
    paisFrancia.state.state = 2;
    Coinciden("the home country no longer controlled");
}

TEST_F(PlayerObjectTest, AssumedTechnologiesWorkAsAStack)
{
    CJugador& francia = NuevoJugador(m_uFrancia);
    const StrHandle hA("TEC_SUPUESTA_A");
    const StrHandle hB("TEC_SUPUESTA_B");
    EXPECT_FALSE(francia.TieneTecnologia(hA));
    francia.SuponerTecnologia(hA);
    francia.SuponerTecnologia(hB);
    EXPECT_TRUE(francia.TieneTecnologia(hA));
    EXPECT_TRUE(francia.TieneTecnologia(hB));
    // Takes no argument and drops the latest assumption, here hB. Whoever assumes several must
    // withdraw them in reverse order, once for each.
    francia.RetirarTecnologiaSupuesta();
    EXPECT_FALSE(francia.TieneTecnologia(hB));
    EXPECT_TRUE(francia.TieneTecnologia(hA));
    francia.RetirarTecnologiaSupuesta();
    francia.RetirarTecnologiaSupuesta(); // nothing left: nothing happens
    EXPECT_FALSE(francia.TieneTecnologia(hA));
    // An id without a record has no technology, and asking is allowed.
    EXPECT_FALSE(NuevoJugador(4242).TieneTecnologia(hA));
}

TEST_F(PlayerObjectTest, BuildingsCountOnlyWhenFinishedAndTheirOwners)
{
    CJugador& francia = NuevoJugador(m_uFrancia);
    const uint32_t uIdxHospital = Idx("HOSPITAL_CAMPANA", DEFCTX_CONSTRUCCIONES);
    const uint32_t uParis = Provincia("ILE_DE_FRANCE");
    const StrHandle hHospital("HOSPITAL_CAMPANA");
    // A building created this way counts as finished at once, as the checks below show; the
    // unfinished case has to be set by hand.
    const uint32_t uEdificio = m_Estado.GetDatosMapa().CreateConstruccion(uIdxHospital, m_uFrancia, uParis);
    EXPECT_TRUE(francia.TieneEdificioEnProvincia(hHospital, uParis));
    EXPECT_TRUE(francia.TieneEdificioEnCapital(hHospital));
    EXPECT_TRUE(francia.TieneEdificioEnPais(hHospital, Record(m_uFrancia).uIDPaisInicial));
    // The same question asked with the handle's numeric id, which is not the definition index in
    // uIdxHospital.
    EXPECT_TRUE(francia.TieneEdificioEnCapitalPorID(hHospital.Id()));
    EXPECT_FALSE(NuevoJugador(m_uAustria).TieneEdificioEnProvincia(hHospital, uParis)) << "not its building";
    // Clearing bUsable is enough to stop the building from counting, though it still stands in the
    // province.
    m_Estado.GetDatosMapa().GetConstruccion(uEdificio)->bUsable = false;
    EXPECT_FALSE(francia.TieneEdificioEnCapital(hHospital)) << "not finished";
    // Fatal, because the next line reads through the pointer.
    ASSERT_NE(francia.GetCapitalPaisInicial(), nullptr);
    EXPECT_EQ(francia.GetCapitalPaisInicial()->uIDThis, StrHandle("CAP_PARIS").Id());
}

TEST_F(PlayerObjectTest, ARequiredBuildingIsMetByItselfAnUpgradeOverItOrOneAssumedForAPlan)
{
    CJugador& francia = NuevoJugador(m_uFrancia);
    CJugador& austria = NuevoJugador(m_uAustria);
    // Brittany holds only the sample's landing stage; Vienna is another province.
    const uint32_t uBretanya = Provincia("BRETANYA");
    const uint32_t uViena = Provincia("BAJA_AUSTRIA");
    const uint32_t uEdificio = m_Estado.GetDatosMapa().CreateConstruccion(
        Idx("CUARTEL_AVANZADO", DEFCTX_CONSTRUCCIONES), m_uFrancia, uBretanya);
    ASSERT_NE(uEdificio, 0u);
    CProvincia bretanya;
    // The assumption is stored under the handle's id, while HasEdificioEnProvincia is asked by
    // definition index, so the hospital row also checks that the two are matched.
    bretanya.AddConstruccionTentativa(StrHandle("HOSPITAL_CAMPANA").Id());
    // The map keeps only the address of this local object.
    m_Mapa.m_Objetos[uBretanya] = &bretanya;

    struct SCaso
    {
        const char* pszCaso;
        const CJugador& jugador;
        const char* pszEdificio;
        uint32_t uIDProvincia;
        bool bTerminado;
        bool bEsperado;
    };
    // One advanced barracks in Brittany serves all rows. It meets a demand for itself or for the
    // basic one below it, never for the elite one above. The assumed hospital counts although no
    // such building was created there.
    const SCaso casos[] = {
        {"the building itself", francia, "CUARTEL_AVANZADO", uBretanya, true, true},
        {"below it in its chain", francia, "CUARTEL_BASICO", uBretanya, true, true},
        {"the upgrade above it", francia, "CUARTEL_ELITE", uBretanya, true, false},
        {"unrelated", francia, "OFICINA_COMERCIAL", uBretanya, true, false},
        {"another player's", austria, "CUARTEL_BASICO", uBretanya, true, false},
        {"another province", francia, "CUARTEL_BASICO", uViena, true, false},
        {"not finished", francia, "CUARTEL_AVANZADO", uBretanya, false, false},
        {"assumed for a plan", francia, "HOSPITAL_CAMPANA", uBretanya, false, true},
        {"no building", francia, "", uBretanya, true, false},
    };
    for (const SCaso& caso : casos)
    {
        // Set in each row, since the rows share the building and an unfinished one would carry
        // over to the next.
        m_Estado.GetDatosMapa().GetConstruccion(uEdificio)->bUsable = caso.bTerminado;
        // An empty name stands for index 0, no building, which is never met.
        const uint32_t uIdx = *caso.pszEdificio != 0 ? Idx(caso.pszEdificio, DEFCTX_CONSTRUCCIONES) : 0;
        EXPECT_EQ(caso.jugador.HasEdificioEnProvincia(uIdx, caso.uIDProvincia), caso.bEsperado) << caso.pszCaso;
    }
    // Removes the address before the local province object ends, so the stage is not left with a
    // dangling pointer.
    m_Mapa.m_Objetos.clear();
}

TEST_F(PlayerObjectTest, ShipsComeOnlyFromBuildingsWhoseTechnologyIsResearched)
{
    CJugador& francia = NuevoJugador(m_uFrancia);
    const uint32_t uProvincia = Provincia("ILE_DE_FRANCE");
    const uint32_t uEdificio =
        m_Estado.GetDatosMapa().CreateConstruccion(Idx("ASTILLERO", DEFCTX_CONSTRUCCIONES), m_uFrancia, uProvincia);
    ASSERT_NE(uEdificio, 0u);
    CKeyedPoolList barcos(true);
    // The shipyard is finished and belongs to France, yet it enables no ship until its own
    // technology is researched.
    francia.GetBarcosHabilitadosEnProvincia(uProvincia, barcos, true);
    EXPECT_EQ(barcos.GetCount(), 0u) << "a shipyard taken before its technology";

    Record(m_uFrancia).tecnologiasInvestigadas.Insert(Idx("TEC_CASCO_COBRE", DEFCTX_TECNOLOGIAS));
    francia.GetBarcosHabilitadosEnProvincia(uProvincia, barcos, true);
    EXPECT_TRUE(barcos.Contains(Idx("FRAGATA", DEFCTX_BARCOS)));
    // The list was still empty after the first call, so the three ships, the frigate among them,
    // all come from this one.
    EXPECT_EQ(barcos.GetCount(), 3u);
}

TEST_F(PlayerObjectTest, NoticesOfAResistanceCellApplyTheirEffectUnlisted)
{
    CJugador& francia = NuevoJugador(m_uFrancia);
    const uint32_t uCelula = m_Sample.m_Defs.GetIdxDefsConverter().GetIdxFromID(StrHandle("CELULA_RESISTENCIA"), DEFCTX_ALL);
    const uint32_t uHospital = Idx("HOSPITAL_CAMPANA", DEFCTX_CONSTRUCCIONES);
    // Index 0 would mean the definition was not found, and the first row would then test nothing
    // of the cell.
    ASSERT_NE(uCelula, 0u);
    struct SCaso
    {
        int32_t tipo;
        std::vector<uint32_t> params;
        bool bListado;
        std::string efecto;
    };
    const uint32_t uParis = Provincia("ILE_DE_FRANCE");
    const std::string sFr = std::to_string(m_uFrancia);
    // Hiding needs both type 2 and the cell: the hospital with type 2 is listed, and so is the
    // cell with type 5, which has no effect at all. Type 118 passes its two parameters on to the
    // sabotage.
    const SCaso casos[] = {
        {2, {uCelula, uParis}, false, "construido " + sFr + " " + std::to_string(uCelula)},
        {2, {uHospital, uParis}, true, "construido " + sFr + " " + std::to_string(uHospital)},
        {118, {7, 8}, true, "sabotaje 7 8"},
        {5, {uCelula, uParis}, true, ""},
    };
    for (const SCaso& caso : casos)
    {
        const std::string& efecto = caso.efecto;
        // Both logs are emptied for each row, so the counts below belong to this notice alone.
        m_Aplicador.m_Llamadas.clear();
        Record(m_uFrancia).notificaciones.clear();
        francia.AddNotificacion(0, 1, StrHandle("NG_X"), caso.tipo, 0, {}, caso.params, nullptr);
        EXPECT_EQ(Record(m_uFrancia).notificaciones.size(), caso.bListado ? 1u : 0u) << caso.tipo;
        if (efecto.empty())
            EXPECT_TRUE(m_Aplicador.m_Llamadas.empty()) << caso.tipo;
        else
        {
            ASSERT_EQ(m_Aplicador.m_Llamadas.size(), 1u) << caso.tipo;
            // Position 0 means the logged call begins with the expected text; whatever follows it
            // is left open.
            EXPECT_EQ(m_Aplicador.m_Llamadas[0].rfind(efecto, 0), 0u) << m_Aplicador.m_Llamadas[0];
        }
    }
    // The last row left its type 5 notice in the record. Taking it out removes it, so the second
    // attempt finds nothing.
    sNotificacion sacada;
    EXPECT_TRUE(francia.SacarMensaje(sacada));
    EXPECT_EQ(sacada.tipo, 5);
    EXPECT_FALSE(francia.SacarMensaje(sacada));
}

TEST_F(PlayerObjectTest, APlayerWithoutARecordAnswersAsItsTableSays)
{
    // No record exists under this id. The answers are fixed defaults and not uniform: the
    // technology level is a single space, a history entry is an empty text, and a level counts as
    // discarded though not as reached.
    CJugador& nadie = NuevoJugador(4242);
    EXPECT_STREQ(nadie.GetNivelTecnologias().Text(), " ");
    EXPECT_TRUE(nadie.IsNivelDescartado(StrHandle("NIVEL")));
    EXPECT_FALSE(nadie.HaAlcanzadoNivel(StrHandle("NIVEL")));
    EXPECT_FALSE(nadie.HaInvestigadoAlguna());
    EXPECT_EQ(nadie.GetBanderasCapturadas(), 0u);
    EXPECT_EQ(nadie.GetValorMilitar(), 0u);
    EXPECT_EQ(nadie.GetRiqueza(0), 0);
    EXPECT_EQ(nadie.GetInvCiencia(4), 0.0f);
    EXPECT_STREQ(nadie.GetNivelHistorial(0).Text(), "");
    CKeyedPoolList ejercitos(true);
    // A leftover entry shows that the list is cleared even when there is no record to fill it
    // from.
    ejercitos.Insert(5);
    nadie.GetEjercitos(ejercitos);
    EXPECT_EQ(ejercitos.GetCount(), 0u) << "emptied first";

    CJugador& francia = NuevoJugador(m_uFrancia);
    // One call sets the current level and also writes it to the history, where it becomes entry 0.
    francia.SetNivelTecnologiasYHistorial(StrHandle("LTEXT_RAMA_IIA"));
    EXPECT_EQ(francia.GetRamaNivel(), 1u);
    EXPECT_STREQ(francia.GetNivelHistorial(0).Text(), "LTEXT_RAMA_IIA");
    // One match is enough; the unknown level beside it does no harm.
    EXPECT_TRUE(francia.HaAlcanzadoAlgunNivel({StrHandle("X"), StrHandle("LTEXT_RAMA_IIA")}));
    // Shares run from 0 to 4, so an index beyond them answers 0 instead of reading past the array.
    EXPECT_EQ(francia.GetInvCiencia(7), 0.0f);
    EXPECT_EQ(francia.GetRiqueza(4), 0) << "science is not one of the four stocks";
}
} // namespace
