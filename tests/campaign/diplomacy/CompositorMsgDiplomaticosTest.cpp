// The diplomatic message composer over the sample campaign's players: the order of the pieces for each kind,
// resources, lands and units joined with the conjunction, unknown players and kinds, and cut texts.
#include "campaign/diplomacy/CompositorMsgDiplomaticos.h"

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/files/FileSystem.h"
#include "core/text/TextTables.h"
#include "support/SampleCampaignState.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
// The composer puts pieces together without adding spaces, so each text carries its own leading
// blank, and those followed by a name a trailing one too. The unit entries come in pairs, singular
// and plural. Changing a blank here changes the sentences expected below.
constexpr const char* kTextosCompositor = R"(
.ENTRADAS [
    [ .JUG_FRANCIA "France" ] [ .JUG_AUSTRIA "Austria" ] [ .JUG_PRUSIA "Prussia" ] [ .PAIS_PRUSIA "Prussia's lands" ]
    [ .PROV_POMERANIA "Pomerania" ] [ .PACTO_NORTE "the Northern Pact" ]
    [ .LTEXT_MD_PETICION " asks" ] [ .LTEXT_MD_EXIGENCIA " demands" ] [ .LTEXT_DIPLOMACIA_OFRECEN " offers" ]
    [ .LTEXT_MD_PERMISOPASO " a permit from " ] [ .LTEXT_MD_MEJORARELACIONES " friendship with " ]
    [ .LTEXT_MD_DECLARACIONGUERRA " declares war on " ] [ .LTEXT_MD_PROPOSICIONTREGUA " a truce with " ]
    [ .LTEXT_MD_PROTECCIONMUTUA " protection with " ] [ .LTEXT_MD_TRATOCOMERCIALESPECIAL " a treaty with " ]
    [ .LTEXT_MD_ALIANZACONTRATERCEROS_PRE " an alliance with " ] [ .LTEXT_MD_ALIANZACONTRATERCEROS_POST " against %s" ]
    [ .LTEXT_MD_ENVIO_EFECTIVOS " troops to " ]
    [ .LTEXT_MD_OFERTA_RECURSOS ", offering" ] [ .LTEXT_MD_EXIGENCIA_RECURSOS ", demanding" ]
    [ .LTEXT_DIPLOMACIA_PROVEE ":" ] [ .LTEXT_MD_TURNOS " for %d turns" ] [ .LTEXT_MD_ULTIMATUM ", or else" ]
    [ .LTEXT_MD_A_CAMBIO ", for" ] [ .LTEXT_MD_CONJUNCION " and" ]
    [ .LTEXT_MD_DINERO " %d gold" ] [ .LTEXT_MD_COMIDA " %d food" ] [ .LTEXT_MD_MATERIAPRIMA " %d raw" ]
    [ .LTEXT_MD_POBLACION " %d people" ] [ .LTEXT_MD_PRISIONEROS " %d prisoners" ]
    [ .LTEXT_MD_PAIS " all of %s" ] [ .LTEXT_MD_PROVINCIA " %s" ]
    [ .LTEXT_MD_MANDO " %d commander" ] [ .LTEXT_MD_MANDOS " %d commanders" ]
    [ .LTEXT_MD_INFANTERIA " %d foot" ] [ .LTEXT_MD_INFANTERIAS " %d foots" ]
    [ .LTEXT_MD_CABALLERIA " %d horse" ] [ .LTEXT_MD_CABALLERIAS " %d horses" ]
    [ .LTEXT_MD_FRAGATA " %d frigate" ] [ .LTEXT_MD_FRAGATAS " %d frigates" ]
]
)";

/// A province that holds a capital or not, of an initial country.
class CProvinciaCompositor final : public CProvincia
{
public:
    // Only the two answers given here are replaced. The country is kept as an identifier, and the
    // composer turns it into a name when the province has a capital.
    CProvinciaCompositor(bool bCapital, uint32_t uIDPais) : m_bCapital(bCapital), m_uIDPais(uIDPais) {}
    bool HasCapital() const override { return m_bCapital; }
    uint32_t GetIDPaisInicial() const override { return m_uIDPais; }

private:
    bool m_bCapital;
    uint32_t m_uIDPais;
};

// Overriding one GetProvincia would hide the base's other overloads of that name; the using
// declaration keeps them callable.
class CMapaCompositor final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetProvincia;
    // A province that the test has not registered gives null, not a default province.
    const CProvincia* GetProvincia(uint32_t uIDProvincia) const override
    {
        const auto it = m_Provincias.find(uIDProvincia);
        return it != m_Provincias.end() ? it->second.get() : nullptr;
    }
    std::map<uint32_t, std::unique_ptr<CProvinciaCompositor>> m_Provincias;
};

/// Pact names by player.
class CDiplomaciaCompositor final : public svcGestorDiplomacia
{
public:
    // A player without an entry gets an empty handle. SetUp gives a pact to Austria alone, so
    // Prussia has no pact name.
    StrHandle GetNombrePacto(uint32_t uIDJugador) const override
    {
        const auto it = m_Pactos.find(uIDJugador);
        return it != m_Pactos.end() ? StrHandle(it->second.c_str()) : StrHandle();
    }
    std::map<uint32_t, std::string> m_Pactos;
};
} // namespace

class CompositorMsgDiplomaticosTest : public SampleCampaignStateTest
{
protected:
    void SetUp() override
    {
        CreaMapa();
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_uAustria = Jugador("JUG_AUSTRIA");
        m_uPrusia = Jugador("JUG_PRUSIA");
        ASSERT_TRUE(TextTableInit(1, "ninguna_lista.sb"));
        ASSERT_TRUE(TextTableLoadEntries(ParseSbText(kTextosCompositor), false));
        svcMapaGestion::SServicios mapa;
        mapa.pEstado = &m_Estado;
        mapa.pDefPaises = &m_Sample.m_Defs.GetDefPaises();
        m_Mapa.SetServicios(mapa);
        // Both provinces belong to Prussia and differ only in the capital. Brandenburg is
        // therefore written as "all of Prussia's lands", and Pomerania under its own name.
        m_Mapa.m_Provincias[Provincia("BRANDEBURGO")] = std::make_unique<CProvinciaCompositor>(true, Pais("PRUSIA"));
        m_Mapa.m_Provincias[Provincia("POMERANIA")] = std::make_unique<CProvinciaCompositor>(false, Pais("PRUSIA"));
        m_Diplomacia.m_Pactos[m_uAustria] = "PACTO_NORTE";
        m_pCompositor = std::make_unique<svcCompositorMsgDiplomaticos>(&m_Estado, &m_Sample.m_Defs.GetDefProvincias());
        // The composer receives pointers to the fixture's members, so a test can go on changing
        // the state after this call.
        m_pCompositor->Init(&m_Mapa, &m_Militar, &m_Diplomacia);
    }
    // The text table is set up through free functions and is no member of the fixture, so it has
    // to be shut down by hand before the next test fills it again.
    void TearDown() override { TextTableShutdown(); }

    // France is the sender and the rest of the message keeps its defaults, so a test sets only the
    // fields whose pieces it wants to see.
    TMensajeDiplomatico Mensaje(int32_t tipo, uint32_t uReceptor) const
    {
        TMensajeDiplomatico msg;
        msg.tipo = tipo;
        msg.uIDJugadorEmisor = m_uFrancia;
        msg.uIDJugadorReceptor = uReceptor;
        return msg;
    }
    // Takes the message by value: the composed text goes into the copy, and the caller can change
    // its own message and compose again. The check is an EXPECT because the ASSERT macros cannot
    // be used in a function that returns a value.
    std::string Texto(TMensajeDiplomatico msg) const
    {
        EXPECT_TRUE(m_pCompositor->ComponerTexto(&msg));
        return msg.hTexto ? msg.hTexto.Text() : "";
    }
    // Adds an ordinary French infantry battalion and then overwrites its troop type in the state.
    // The class counted in the text follows these bits and not the definition it was created from.
    uint32_t BatallonDeTipo(uint32_t uTipoTropa)
    {
        const uint32_t uID = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"),
                                                              Provincia("ILE_DE_FRANCE"), m_uFrancia);
        m_Estado.GetBatallon(uID)->TipoTropa = uTipoTropa;
        return uID;
    }

    CMapaCompositor m_Mapa;
    CDiplomaciaCompositor m_Diplomacia;
    svcGestorMilitar m_Militar{svcGestorMilitar::SServicios{nullptr, &m_Estado}};
    // Declared after the map, diplomacy and military members, so it is destroyed before the
    // services it was given.
    std::unique_ptr<svcCompositorMsgDiplomaticos> m_pCompositor;
    uint32_t m_uFrancia = 0;
    uint32_t m_uAustria = 0;
    uint32_t m_uPrusia = 0;
};

TEST_F(CompositorMsgDiplomaticosTest, EachKindPutsItsPiecesInOrder)
{
    TMensajeDiplomatico permiso = Mensaje(svcGestorDiplomacia::MD_PERMISOPASO, m_uAustria);
    permiso.uTurnos = 5;
    TMensajeDiplomatico exigencia = Mensaje(svcGestorDiplomacia::MD_MEJORARELACIONES, m_uAustria);
    exigencia.bExigencia = true;
    exigencia.bUltimatum = true;
    exigencia.oferta.recursos.iDinero = 100;
    exigencia.oferta.recursos.iComida = 50;
    // Prisoners are kept outside the resources but join the same list: 100 gold, 50 food and 3
    // prisoners, with the conjunction before the last one only.
    exigencia.oferta.prisioneros = 3;
    TMensajeDiplomatico ninguno = Mensaje(svcGestorDiplomacia::MD_NINGUNO, m_uAustria);
    ninguno.uTurnos = 2;
    ninguno.bUltimatum = true;
    // This offer must leave no trace. A message without a kind writes the sender, the turns and
    // the ultimatum, and skips the 10 gold.
    ninguno.oferta.recursos.iDinero = 10;
    TMensajeDiplomatico alianza = Mensaje(svcGestorDiplomacia::MD_ALIANZACONTRATERCEROS, m_uAustria);
    alianza.uIDJugadorTercero = m_uPrusia;
    alianza.oferta.recursos.iMatPrimas = 7;
    // Copied with its 7 raw materials still in the offer. Without a third player both the
    // "against" piece and the offer drop out.
    TMensajeDiplomatico sinTercero = alianza;
    sinTercero.uIDJugadorTercero = 0;
    TMensajeDiplomatico tierras = Mensaje(svcGestorDiplomacia::MD_PROPOSICIONTREGUA, m_uAustria);
    // Lands come after the resources in one common list, so 20 people, Pomerania and the whole
    // country share a single conjunction.
    tierras.oferta.setProvincias.Insert(Provincia("POMERANIA"));
    tierras.oferta.setProvincias.Insert(Provincia("BRANDEBURGO"));
    tierras.oferta.recursos.iPoblacion = 20;
    tierras.oferta.recursos.iCiencia = 99; // science is never written
    TMensajeDiplomatico negativos = Mensaje(svcGestorDiplomacia::MD_TRATOCOMERCIALESPECIAL, m_uPrusia);
    // The amount of -5 is skipped but the offer still counts as present. The text gets ",
    // offering" with nothing behind it, then ", for" and " 4 food" from the exchange.
    negativos.oferta.recursos.iDinero = -5;
    negativos.intercambio.recursos.iComida = 4;

    struct SCaso
    {
        const char* pszCaso;
        TMensajeDiplomatico msg;
        const char* pszTexto;
    };
    // The rows hold copies, so each message must be complete before this point. The fallback words
    // for an unknown kind or player are not in the table above and bring no blanks, hence
    // "asksAccion desconocidaAustria". Receiver 999999 gets the fallback name, while receiver 0
    // adds nothing after the kind's text.
    const SCaso casos[] = {
        {"war on a pact member names the pact, without a request piece",
         Mensaje(svcGestorDiplomacia::MD_DECLARACIONGUERRA, m_uAustria), "France declares war on the Northern Pact"},
        {"protection also names the pact", Mensaje(svcGestorDiplomacia::MD_PROTECCIONMUTUA, m_uAustria),
         "France asks protection with the Northern Pact"},
        {"a permit with turns", permiso, "France asks a permit from Austria for 5 turns"},
        {"a demand with three resources and an ultimatum", exigencia,
         "France demands friendship with Austria, demanding 100 gold, 50 food and 3 prisoners, or else"},
        {"no kind: the name, the turns and the ultimatum", ninguno, "France for 2 turns, or else"},
        {"an alliance names the third", alianza, "France asks an alliance with Austria against Prussia, offering 7 raw"},
        {"an alliance without a third writes no offer", sinTercero, "France asks an alliance with Austria"},
        {"a capital gives its whole country", tierras,
         "France asks a truce with Austria, offering 20 people, Pomerania and all of Prussia's lands"},
        {"a negative amount is not written, yet the offer stands and so does the exchange", negativos,
         "France asks a treaty with Prussia, offering, for 4 food"},
        {"an unknown kind", Mensaje(42, m_uAustria), "France asksAccion desconocidaAustria"},
        {"an unknown receiver", Mensaje(svcGestorDiplomacia::MD_PROPOSICIONTREGUA, 999999),
         "France asks a truce with Jugador desconocido"},
        {"no receiver", Mensaje(svcGestorDiplomacia::MD_PROPOSICIONTREGUA, 0), "France asks a truce with "},
    };
    // The checks do not stop at a failure, so one run reports every wrong sentence, each with its
    // description.
    for (const SCaso& caso : casos)
        EXPECT_EQ(Texto(caso.msg), caso.pszTexto) << caso.pszCaso;
}

TEST_F(CompositorMsgDiplomaticosTest, UnitsAreCountedByClassAndTheExchangeFollows)
{
    // This kind says "offers" where the others ask, and introduces the offer with a colon. Three
    // battalions give four counts: 0x100000 is a commander, 0x1 is foot, and 0x81 is both foot and
    // horse. That makes 1 commander, 2 foots and 1 horse, and only the count of 2 takes the plural
    // text.
    TMensajeDiplomatico envio = Mensaje(svcGestorDiplomacia::MD_ENVIO_EFECTIVOS, m_uAustria);
    envio.oferta.setBatallones.Insert(BatallonDeTipo(0x100000));
    envio.oferta.setBatallones.Insert(BatallonDeTipo(0x1));
    // Bits of infantry and cavalry: counted in both classes.
    envio.oferta.setBatallones.Insert(BatallonDeTipo(0x1 | 0x80));
    const uint32_t uBarco = m_Estado.AddBarco(m_uFrancia, m_Sample.Barco("FRAGATA", "FRANCIA"),
                                              Provincia("CANAL_DE_LA_MANCHA"));
    // The ship's class is set by hand too, so the frigate in the text comes from this value and
    // not from the definition's name.
    m_Estado.GetBarco(uBarco)->tipo = 1;
    envio.oferta.setBarcos.Insert(uBarco);
    envio.intercambio.recursos.iDinero = 200;
    envio.intercambio.setProvincias.Insert(Provincia("POMERANIA"));
    EXPECT_EQ(Texto(envio),
              "France offers troops to Austria: 1 commander, 2 foots, 1 horse and 1 frigate, for 200 gold and Pomerania");

    // Without an offer the exchange is not written.
    envio.oferta = TRecursosIntercambio();
    // The exchange still holds 200 gold and Pomerania. It is written only behind an offer, so
    // emptying the offer silences both.
    EXPECT_EQ(Texto(envio), "France offers troops to Austria");
}

TEST_F(CompositorMsgDiplomaticosTest, NoSenderLeavesTheTextAndLongTextsAreCut)
{
    EXPECT_FALSE(m_pCompositor->ComponerTexto(nullptr));
    TMensajeDiplomatico sinEmisor = Mensaje(svcGestorDiplomacia::MD_PERMISOPASO, m_uAustria);
    sinEmisor.uIDJugadorEmisor = 0;
    // The earlier text shows that a refused message is left as it was, not cleared.
    sinEmisor.hTexto = StrHandle("before");
    EXPECT_FALSE(m_pCompositor->ComponerTexto(&sinEmisor));
    EXPECT_EQ(sinEmisor.hTexto, StrHandle("before"));

    EXPECT_EQ(svcCompositorMsgDiplomaticos::UnirLista({}), u"");
    EXPECT_EQ(svcCompositorMsgDiplomaticos::UnirLista({u"a"}), u"a");
    // The list puts no blank after the conjunction, because real pieces bring their own: " 50
    // food" and " 3 prisoners" give " 50 food and 3 prisoners".
    EXPECT_EQ(svcCompositorMsgDiplomaticos::UnirLista({u"a", u"b"}), u"a andb");

    // A name of 3,000 characters ending a surrogate pair at the cut: the text stops before the pair.
    std::u16string largo(2046, u'x');
    largo += u"\U0001F451";
    largo += std::u16string(1000, u'y');
    // The name is changed after the composer was built, so this also relies on names being read
    // from the state when a message is composed.
    m_Estado.GetJugador(m_uFrancia)->hNombre = StrHandle(std::u16string_view(largo));
    TMensajeDiplomatico msg = Mensaje(svcGestorDiplomacia::MD_NINGUNO, m_uAustria);
    // A cut text still counts as composed and returns true. The comparison is made in UTF-16
    // units, the measure in which the cut falls.
    ASSERT_TRUE(m_pCompositor->ComponerTexto(&msg));
    EXPECT_EQ(StrHandleGetWString(msg.hTexto.Id()), std::u16string(2046, u'x'));
}
