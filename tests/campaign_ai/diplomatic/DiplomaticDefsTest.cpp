// The diplomatic minister's definitions (percent and int-as-float values, the experience lists, each required
// section), its rules per kind, and the memory of the human's answers: blocks growing and capped, other
// kinds' counts, forgiving, the help-request spacing, and nothing remembered between computer players or
// under the cheat bit.
#include "campaign_ai/diplomatic/DiplomaticFixture.h"

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "support/LogCapture.h"

#include <string>

namespace
{
using D = svcGestorDiplomacia;

class DiplomaticDefsTest : public CDiplomaticFixture
{
};

TEST_F(DiplomaticDefsTest, ValuesAreReadAsPercentsWholeNumbersAndListsByPosition)
{
    const CAIGestion_Diplomatic::TDefs& d = Francia().GetDefs();
    EXPECT_EQ(d.iCantidadMinimaIntercambiable, 50);
    EXPECT_FLOAT_EQ(d.precioBase[D::MD_PERMISOPASO], 0.25f);
    EXPECT_FLOAT_EQ(d.precioMinimo[D::MD_PERMISOPASO], 40.0f);
    EXPECT_FLOAT_EQ(d.precioMinimo[D::MD_PROPOSICIONMATRIMONIO], 500.0f);
    EXPECT_FLOAT_EQ(d.fModificadorRelacion, 1.0f);
    EXPECT_FLOAT_EQ(d.fMejoraAmistad, 0.5f);
    EXPECT_EQ(d.iMaxRenegociacionesAjena, 3) << "absent: 3";
    EXPECT_EQ(d.iMaxTurnosRespuestaAyuda, 3);
    EXPECT_FLOAT_EQ(d.experienciaBatallones[4], 2.5f);
    EXPECT_FLOAT_EQ(d.experienciaBarcos[2], 1.25f);
    EXPECT_FLOAT_EQ(d.experienciaBarcos[3], 0.0f) << "a list of three leaves levels 3 and 4 at 0";
    EXPECT_FLOAT_EQ(d.experienciaBarcos[4], 0.0f);
    const CAIGestion_GestorMemoriaDiplomatica::TDefs& mem = Francia().GetMemoria().GetDefs();
    EXPECT_FLOAT_EQ(mem.fNumeroRechazosParaBloqueo, 2.0f);
    EXPECT_FLOAT_EQ(mem.fModificadorTurnosBloqueo, 1.5f);
    EXPECT_FLOAT_EQ(mem.fTurnosPeticionAyuda, 4.0f) << "the file's 3, plus one";
}

TEST_F(DiplomaticDefsTest, EachRequiredKeyOrSectionFailsTheLoadWithALogLine)
{
    struct
    {
        const char* szQuitar;
        bool bCarga;
    } const casos[] = {
        {".CANTIDAD_MINIMA_INTERCAMBIABLE 50", false},
        {".PRECIO_MINIMO_TRATADOS [ .PERMISO_DE_PASO 40 .MATRIMONIO 500 .CESION_EJERCITOS 0 ]", false},
        {".PRECIOS_ESPECIFICOS [ .MEJORA_RELACIONES [ .IMPORTANCIA_AMISTAD 50.0 ] ]", false},
        {".PROBABILIDADES_RECHAZO [ ]", false},
        {".MEMORIA [ ]", false},
        {".MAXIMO_TURNOS_PARA_RESPUESTA_A_PETICION_AYUDA 3", true},
    };
    for (const auto& c : casos)
    {
        std::string sTexto = kDefsDiplomatico;
        const size_t pos = sTexto.find(c.szQuitar);
        ASSERT_NE(pos, std::string::npos) << c.szQuitar;
        sTexto.erase(pos, std::string(c.szQuitar).size());
        m_Dir.Write("dip.sb", sTexto);
        LogCapture log;
        auto p = Presidente(m_uSajonia);
        EXPECT_EQ(p != nullptr, c.bCarga) << c.szQuitar;
        if (!c.bCarga)
            EXPECT_TRUE(log.Contains("diplomatic minister")) << c.szQuitar;
        m_Control.m_Presidentes.erase(m_uSajonia);
    }
}

TEST_F(DiplomaticDefsTest, RulesPerKindRefuseTheTruceAndAllowKindsWithoutARule)
{
    EXPECT_FALSE(Francia().CheckRule(Mensaje(D::MD_PROPOSICIONTREGUA)));
    EXPECT_TRUE(Francia().CheckRule(Mensaje(D::MD_NINGUNO)));
    EXPECT_TRUE(Francia().CheckRule(Mensaje(42)));
}

TEST_F(DiplomaticDefsTest, NewGameGetsElevenZeroEntriesAndALoadedMemoryIsKeptOrCompleted)
{
    ASSERT_EQ(Memoria(m_uFrancia).infoMemoria.size(), 11u);
    EXPECT_FLOAT_EQ(Memoria(m_uFrancia).infoMemoria[10].fNumeroRechazos, 0.0f);
    EXPECT_FLOAT_EQ(Memoria(m_uFrancia).fMaximoEstimadoPreferencia, 1.0f);

    // A save with three entries: they stay, and the other kinds start clean.
    TDatosAIDiplomatica& sajonia = m_Estado.GetDatosIAGestion()->GetIADiplomatica(m_uSajonia);
    sajonia.infoMemoria.resize(3);
    sajonia.infoMemoria[1].fNumeroBloqueos = 2.0f;
    auto p = Presidente(m_uSajonia);
    ASSERT_TRUE(p);
    ASSERT_EQ(Memoria(m_uSajonia).infoMemoria.size(), 11u);
    EXPECT_FLOAT_EQ(Memoria(m_uSajonia).infoMemoria[1].fNumeroBloqueos, 2.0f);
    m_Control.m_Presidentes.erase(m_uSajonia);
}

/// France proposes to Prussia, the local human.
class DiplomaticMemoryTest : public CDiplomaticFixture
{
protected:
    TMensajeDiplomatico AlHumano(int32_t iTipo) const
    {
        TMensajeDiplomatico m = Mensaje(iTipo);
        m.uIDJugadorReceptor = m_uPrusia;
        return m;
    }
    TDatosAIDiplomatica::TInfoMemoriaDiplomaticaTratado& Entrada(int32_t iTipo)
    {
        return Memoria(m_uFrancia).infoMemoria[static_cast<size_t>(iTipo)];
    }
    void Rechazo(int32_t iTipo) { Francia().RecordAnswerToOwnProposal(AlHumano(iTipo), 1, true); }
};

TEST_F(DiplomaticMemoryTest, RefusalsBlockForGrowingSpansUpToTheMaximum)
{
    const int32_t k = D::MD_PROPOSICIONMATRIMONIO;
    const float duraciones[] = {6.0f, 9.0f, 13.5f, 20.25f, 30.0f, 30.0f};
    for (float fDuracion : duraciones)
    {
        const float fAntes = Entrada(k).fTurnoFinBloqueo;
        Rechazo(k);
        EXPECT_FLOAT_EQ(Entrada(k).fTurnoFinBloqueo, fAntes) << "one refusal starts no block";
        Rechazo(k);
        EXPECT_FLOAT_EQ(Entrada(k).fTurnoFinBloqueo, 10.0f + fDuracion);
        EXPECT_FLOAT_EQ(Entrada(k).fNumeroRechazos, 0.0f);
    }
    EXPECT_TRUE(Francia().GetMemoria().IsBlocked(AlHumano(k)));
    EXPECT_FALSE(Francia().GetMemoria().IsBlocked(Mensaje(D::MD_PROPOSICIONMATRIMONIO)))
        << "only towards the human";
}

TEST_F(DiplomaticMemoryTest, OtherKindsCountAQuarterAndAcceptancesForgiveBlocks)
{
    const int32_t k = D::MD_PROPOSICIONMATRIMONIO;
    Rechazo(k);
    EXPECT_FLOAT_EQ(Entrada(D::MD_PERMISOPASO).fNumeroRechazos, 0.25f);
    Rechazo(k);
    EXPECT_FLOAT_EQ(Entrada(D::MD_PERMISOPASO).fNumeroRechazos, 0.5f);
    EXPECT_FLOAT_EQ(Entrada(k).fNumeroBloqueos, 1.0f);

    // Refusals of another kind: 0.25 each on marriage.
    Rechazo(D::MD_PERMISOPASO);
    Rechazo(D::MD_PERMISOPASO);
    EXPECT_FLOAT_EQ(Entrada(k).fNumeroRechazos, 0.5f);

    // Accepted with the count at 0.5 and one block: back to the threshold, the block forgiven, the running
    // block kept.
    Francia().RecordAnswerToOwnProposal(AlHumano(k), 0, true);
    EXPECT_FLOAT_EQ(Entrada(k).fNumeroRechazos, 2.0f);
    EXPECT_FLOAT_EQ(Entrada(k).fNumeroBloqueos, 0.0f);
    EXPECT_FLOAT_EQ(Entrada(k).fTurnoFinBloqueo, 16.0f);
    Rechazo(k);
    EXPECT_FLOAT_EQ(Entrada(k).fNumeroBloqueos, 1.0f) << "the next refusal starts a block at once";
}

TEST_F(DiplomaticMemoryTest, HelpRequestsAreSpacedWhateverTheAnswer)
{
    const int32_t k = D::MD_SOLICITUD_AYUDA_MILITAR;
    Francia().RecordAnswerToOwnProposal(AlHumano(k), 0, true);
    EXPECT_FLOAT_EQ(Entrada(k).fTurnoFinBloqueo, 14.0f);
    EXPECT_FLOAT_EQ(Entrada(k).fNumeroRechazos, 0.0f);
    Francia().RecordAnswerToOwnProposal(AlHumano(D::MD_DECLARACIONGUERRA), 1, true);
    EXPECT_FLOAT_EQ(Entrada(D::MD_DECLARACIONGUERRA).fNumeroRechazos, 0.0f) << "war is never remembered";
}

TEST_F(DiplomaticMemoryTest, NothingBetweenComputerPlayersUnderTheCheatBitOrForUnknownKinds)
{
    Francia().RecordAnswerToOwnProposal(Mensaje(D::MD_PERMISOPASO), 1, true);
    EXPECT_FLOAT_EQ(Entrada(D::MD_PERMISOPASO).fNumeroRechazos, 0.0f);

    m_Estado.m_dwCheats = 0x100;
    Rechazo(D::MD_PERMISOPASO);
    Rechazo(D::MD_PERMISOPASO);
    EXPECT_FLOAT_EQ(Entrada(D::MD_PERMISOPASO).fNumeroRechazos, 0.0f);
    m_Estado.m_dwCheats = 0;

    // A kind the script made up has no entry: nothing is recorded and nothing blocked.
    Rechazo(42);
    Rechazo(-1);
    EXPECT_FLOAT_EQ(Entrada(D::MD_PERMISOPASO).fNumeroRechazos, 0.0f);
    EXPECT_FALSE(Francia().GetMemoria().IsBlocked(AlHumano(42)));
}
} // namespace
