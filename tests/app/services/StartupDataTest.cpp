// The start-up data: its defaults, its records and its place in the process tree.
#include "app/services/DatosArranque.h"

#include "support/RecordingProc.h"

#include <gtest/gtest.h>

namespace
{
// Checks the start-up record on its own and as a service that procs look up in the tree. The first
// two tests use the record as a plain value, while the last relies on the order in which procs and
// record are built, since that order decides who can see it. The tree is torn down before the
// string-handle table, so handles still held by procs can be let go.
class StartupDataTest : public ProcTreeFixture
{
protected:
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        StrHandleTableInit();
    }
    void TearDown() override
    {
        ProcTreeFixture::TearDown();
        StrHandleTableShutdown();
    }
};

TEST_F(StartupDataTest, AFreshRecordHoldsTheDefaults)
{
    const svcDatosArranque data;
    EXPECT_EQ(data.m_uAccion, svcDatosArranque::ACTION_NONE);
    EXPECT_FALSE(data.hNombreJugador);
    EXPECT_FALSE(data.m_bPartidaRed);
    EXPECT_FALSE(data.m_bDemo);
    EXPECT_EQ(data.m_uFlagTutoriales, 0u);
    EXPECT_EQ(data.m_SConfigCampana.Victoria, 1u);
    EXPECT_EQ(data.m_SConfigCampana.Dif, 1u);
    EXPECT_TRUE(data.m_SConfigCampana.bAyudaTooltip);
    EXPECT_TRUE(data.m_SConfigCampana.bAyudaAsistente);
    EXPECT_EQ(data.m_SPartidaRapida.TipoBatalla, 0u);
    EXPECT_TRUE(data.m_SPartidaRapida.localArmy.batallones.empty());
    EXPECT_FALSE(data.m_SPartidaRapida.CPUNavy.tecnologias.bAltoMando);
    const svcDatosArranque::SPartidaRed& red = data.m_SPartidaRed;
    // Eight numbers are compared as one list, so the order of the fields here must match the order
    // of the expected values.
    EXPECT_EQ((std::vector<uint32_t>{red.uCreditosAtacante, red.uCreditosDefensor, red.uTiempoBatalla,
                                     red.uTipoVictoria, red.uPalabra, red.uTipoBatalla, red.uIdxPais,
                                     red.uIdxProvincia}),
              (std::vector<uint32_t>{10000, 10000, 3600, 1, 0, 1, 0, 0}));
    EXPECT_FALSE(red.bBatallaHistoricaRed);
    EXPECT_FALSE(data.m_SGameLoading.bLoading);
    EXPECT_FALSE(data.m_SGameLoading.hFile);
    EXPECT_EQ(data.m_SGameLoading.uIDGameModeToChange, FourCC("PRES"));
}

TEST_F(StartupDataTest, EachActionKeepsItsOwnTexts)
{
    svcDatosArranque data;
    data.m_uAccion = svcDatosArranque::ACTION_HOST_NETWORK;
    data.un.m_SCreaRed.hszNombrePartida = StrHandle("partida");
    data.un.m_SCreaRed.hszPasswordPartida = StrHandle("secreto");
    data.m_uAccion = svcDatosArranque::ACTION_LOAD_SINGLE;
    // Each action has storage of its own inside "un", so this write leaves the network texts
    // intact, and changing the action code clears nothing.
    data.un.m_SCargaSingle.hszFicheroBinPartida = StrHandle("save1.sav");
    EXPECT_STREQ(data.un.m_SCargaSingle.hszFicheroBinPartida.Text(), "save1.sav");
    EXPECT_STREQ(data.un.m_SCreaRed.hszPasswordPartida.Text(), "secreto") << "an earlier action's texts stay";
    EXPECT_EQ(data.un.m_SUnirseRed.uServidorIP, 0u);
}

TEST_F(StartupDataTest, TheProcsBelowItsOwnerFindIt)
{
    CRecordingProc* pOwner = Make("owner");
    // No owner is passed: the record takes its place from the tree's state when it is built, so it
    // must come right after its owner is made.
    svcDatosArranque data;
    CRecordingProc* pChild = Make("child", pOwner);
    EXPECT_EQ(m_pTree->FindService<svcDatosArranque>(), &data);
    // This proc has no parent, and making it moves the place the next lookup starts from.
    Make("other");
    EXPECT_EQ(m_pTree->FindService<svcDatosArranque>(), nullptr) << "not visible beside its owner";
    // Both kills are requested while the record is still alive, child first.
    m_pTree->KillProc(pChild);
    m_pTree->KillProc(pOwner);
}
} // namespace
