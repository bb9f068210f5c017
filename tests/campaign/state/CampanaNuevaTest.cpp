// A new campaign built from the sample definitions, and a unit instance applied to a battalion.
#include "campaign/state/CampanaNueva.h"
#include "platform/CrtRand.h"
#include "support/CampaignStateFaults.h"
#include "support/SampleCampaignState.h"

#include <gtest/gtest.h>

namespace
{
// Builds whole campaigns from the sample definitions and compares the resulting records with those
// definitions. The start data must be filled in before the build, which reads from it whether a
// human plays and which country; without a choice no player is human. A build needs an empty
// state, so comparing two builds takes two states. The last test leaves the builder aside and
// checks two pieces of it directly: applying an instance to a battalion, and checking an initial
// battalion entry.
class NewCampaignTest : public SampleCampaignStateTest
{
};

TEST_F(NewCampaignTest, BuildsEveryRecordInOrderWithTheChosenHumanAndOneSidePerPlayer)
{
    m_Arranque.m_uAccion = svcDatosArranque::ACTION_NEW_SINGLE;
    // The choice names a country, not a player; the human becomes whichever player governs it.
    m_Arranque.un.m_SCreaSingle.uLocalPlayerEmpire = Idx("PRUSIA", DEFCTX_PAISES);
    ASSERT_TRUE(BuildNewCampaign(m_Estado));
    // Compared with an empty text so that a failure prints the faults found.
    EXPECT_EQ(CampaignStateFaults(m_Estado), "");
    const CCampaignDefs& defs = m_Sample.m_Defs;
    EXPECT_EQ(m_Estado.GetNumJugadores(), defs.GetDefJugadores().GetCount());
    EXPECT_EQ(m_Estado.GetNumBandos(), defs.GetDefJugadores().GetCount());
    EXPECT_EQ(m_Estado.GetNumFilasRelaciones(), defs.GetDefJugadores().GetCount());

    uint32_t uHumanos = 0, uEjercitos = 0, uFlotas = 0;
    for (const auto& pDef : defs.GetDefJugadores().GetDefs())
    {
        const SJugador* pJugador = m_Estado.GetJugadorPorIdxDef(pDef->uIdxIDThis);
        ASSERT_NE(pJugador, nullptr);
        // Type 1 is the human player.
        const bool bHumano = CEstadoJuego::GetTipoJugador(pJugador->hTipo) == 1;
        uHumanos += bHumano ? 1 : 0;
        EXPECT_EQ(bHumano, pDef->uIdxIDPaisGobernado == Idx("PRUSIA", DEFCTX_PAISES));
        EXPECT_EQ(m_Estado.GetBando(pJugador->uIDBando)->hNombre, pDef->hName);
        EXPECT_EQ(m_Estado.GetBando(pJugador->uIDBando)->setJugadores, CIdSet{pJugador->uIDJugador});
        // The totals are added up from the definitions and compared below with a walk over the
        // state, which would also find an army or fleet that no player lists.
        uEjercitos += static_cast<uint32_t>(pDef->listEjercitosIniciales.size());
        uFlotas += static_cast<uint32_t>(pDef->listFlotasIniciales.size());
        EXPECT_EQ(pJugador->setEjercitos.GetCount(), pDef->listEjercitosIniciales.size());
    }
    EXPECT_EQ(uHumanos, 1u);
    // The human's ID comes from a fixed name, not from the country chosen.
    EXPECT_EQ(m_Estado.FindJugadorLocalHumano()->uIDJugador, StrHandle("Jugador Local").Id());
    uint32_t uContados = 0;
    for (const SEjercito* p = m_Estado.FirstEjercito(); p != nullptr; p = m_Estado.NextEjercito(p))
        ++uContados;
    EXPECT_EQ(uContados, uEjercitos);
    uContados = 0;
    for (const TFlota* p = m_Estado.FirstFlota(); p != nullptr; p = m_Estado.NextFlota(p))
        ++uContados;
    EXPECT_EQ(uContados, uFlotas);
    uContados = 0;
    for (const TInfoQuest* p = m_Estado.FirstQuest(); p != nullptr; p = m_Estado.NextQuest(p))
        ++uContados;
    EXPECT_EQ(uContados, defs.GetDefQuests().GetCount());

    // Prussia's quartered battalions stand in their provinces, outside any army, the instance applied.
    const CIdSet& brandeburgo = Prov("BRANDEBURGO").efectivoMilitar.setElementos;
    EXPECT_EQ(brandeburgo.GetCount(), 3u);
    EXPECT_EQ(Prov("POMERANIA").efectivoMilitar.setElementos.GetCount(), 1u);
    // The 1000 troops come from the instance and show that it was applied while building.
    const SBatallon* pRecluta = m_Estado.GetBatallon(brandeburgo.GetAt(0));
    EXPECT_EQ(pRecluta->uMaxTropas, 1000u) << "INST_RECLUTAS";
    // The battalion is in no army, so its owner has to be found without one.
    EXPECT_EQ(m_Estado.GetPropietarioBatallon(pRecluta->uIDBatallon), m_Estado.FindJugadorLocalHumano());
}

TEST_F(NewCampaignTest, TheSameSeedBuildsTheSameIdentifiersAndNoHumanWithoutAChoice)
{
    // Seeds the generator just before building, so both runs draw the same numbers. The IDs are
    // gathered in the order the state walks them, so a change of order fails as well as a change
    // of value.
    const auto identificadores = [](CEstadoJuego& estado)
    {
        platform::CrtSrand(9);
        EXPECT_TRUE(BuildNewCampaign(estado));
        std::vector<uint32_t> ids;
        for (const SEjercito* p = estado.FirstEjercito(); p != nullptr; p = estado.NextEjercito(p))
            ids.push_back(p->uIDEjercito);
        for (const SBatallon* p = estado.FirstBatallon(); p != nullptr; p = estado.NextBatallon(p))
            ids.push_back(p->uIDBatallon);
        return ids;
    };
    const std::vector<uint32_t> primera = identificadores(m_Estado);
    // The start data holds no choice in this test.
    EXPECT_EQ(m_Estado.FindJugadorLocalHumano(), nullptr);
    CEstadoJuego otro(m_Sample.Servicios(&m_Descs, &m_Arranque));
    EXPECT_EQ(identificadores(otro), primera);
    // Two empty lists would also be equal.
    EXPECT_FALSE(primera.empty());

    // A second build over a filled state fails at its first step: a province is made once.
    EXPECT_FALSE(BuildNewCampaign(otro));
}

TEST_F(NewCampaignTest, AnInstanceRenamesCommandersOnlyAndAlwaysCopiesItsFourValues)
{
    const svcDefInstTropas& instancias = m_Sample.m_Defs.GetDefInstTropas();
    const uint32_t uGuardia = Idx("INST_GUARDIA", DEFCTX_INSTTROPAS);
    const sDefInstTropa& guardia = *instancias.GetDef(uGuardia);
    // The first three types take the instance's name; the last two keep their own.
    for (const auto& [uTipo, bRenombra] : std::vector<std::pair<uint32_t, bool>>{
             {0x80000, true}, {0x40000, true}, {0x200000, true}, {0x400000, false}, {0x1, false}})
    {
        SBatallon batallon;
        batallon.TipoTropa = uTipo;
        batallon.hNombre = StrHandle("ANTES");
        // A value the instance does not carry, there to show that the other fields are left alone.
        batallon.uIDEjercito = 12;
        instancias.ApplyInstance(uGuardia, StrHandle("DESPUES"), batallon);
        EXPECT_EQ(batallon.hNombre, StrHandle(bRenombra ? "DESPUES" : "ANTES")) << std::hex << uTipo;
        EXPECT_EQ(batallon.uExperiencia, guardia.uExperiencia);
        EXPECT_EQ(batallon.rango, guardia.rango);
        EXPECT_EQ(batallon.uMaxTropas, guardia.uMaxTropas);
        EXPECT_EQ(batallon.uBonusMoral, guardia.uBonusMoral);
        EXPECT_EQ(batallon.uIDEjercito, 12u) << "nothing else changes";
    }
    SBatallon intacto;
    // A type that would be renamed, so the name staying empty shows that an unknown instance does
    // nothing at all.
    intacto.TipoTropa = 0x80000;
    instancias.ApplyInstance(999, StrHandle("DESPUES"), intacto);
    EXPECT_FALSE(intacto.hNombre);
    EXPECT_EQ(intacto.rango, 0u);

    // Entries naming nothing are refused before any unit is built.
    const CEstadoJuego::SServicios servicios = m_Sample.Servicios(&m_Descs, &m_Arranque);
    const uint32_t uInfanteria = m_Sample.Tropa("INFANTERIA", "RUSIA");
    // The first number is the troop definition and the second the instance. Instance 0 means none
    // and is accepted, while troop 0 is refused, as is a 999 in either place. A null answer means
    // the entry has no fault.
    for (const auto& [entrada, bValida] : std::vector<std::pair<sDefJugador::sBatallon, bool>>{
             {{uInfanteria, 0, {}}, true},
             {{uInfanteria, uGuardia, {}}, true},
             {{0, 0, {}}, false},
             {{999, 0, {}}, false},
             {{uInfanteria, 999, {}}, false}})
        EXPECT_EQ(FaltaEnBatallonInicial(servicios, entrada) == nullptr, bValida)
            << entrada.uIdxBatallon << " " << entrada.uIdxInstBatallon;
}
} // namespace
