// Armies and fleets as live map objects over the sample campaign, built by the real military service through
// the object factory and drawn through the fake engine: their figures, names and radii, membership, display
// and moves, a change of owner, a refresh after the commander changes, boarding and the indicators.
#include "app/options/OpcionesJuego.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/records/ConflictRecords.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "campaign/world/provinces/Provincia.h"
#include "support/FakeMapaRelaciones.h"
#include "support/MilitarMapaStage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace
{
// Exercises armies and fleets as map objects by comparing three views of the same group: its
// record in the state, the object's own answers and the figure and volume held by the fake engine.
// The stage's Ejercito and Flota helpers make a group, a test acts on it directly or through the
// military and map services, and the engine's object then shows what was drawn. Figures may be
// rebuilt during a test, so a reference from Figura is good only until the next call that replaces
// one. Derived fixtures alter the province meshes before the stage is set up.
std::string Texto(const StrHandle& h)
{
    return h ? h.Text() : "";
}

// Turns a position into text so that EXPECT_EQ can compare and print it. std::to_string writes six
// decimals, so smaller differences are not seen.
std::string Punto(const TVector3& v)
{
    return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
}

class AgrupacionesMapaTest : public CMilitarMapaStage
{
protected:
    // Gives the engine's live object, so later changes show through the same reference. The figure
    // must exist, since the pointer is followed unchecked.
    const CFakeCampaignEngine::SObjeto& Figura(const CAgrupacionMilitar& grupo)
    {
        return *m_Engine.Objeto(grupo.GetFigura().uObjeto);
    }
    uint32_t ColorPais(const char* pszPais) const
    {
        const sPais* pPais = m_Estado.GetDatosMapa().GetPais(Pais(pszPais));
        // The mask drops the top byte and leaves the 24 bits that Color also produces.
        return m_Sample.m_Defs.GetDefPaises().GetDef(pPais->uIdxIDDefThis)->clrNormal.color & 0xFFFFFFu;
    }
    static uint32_t Color(const CFakeCampaignEngine::SObjeto& o)
    {
        // Adding a half rounds to the nearest value instead of cutting off: 0.5 * 255 + 0.5 = 128.
        const auto byte = [](float f) { return static_cast<uint32_t>(f * 255.0f + 0.5f); };
        // Red goes highest, so the colour (1, 0, 0) becomes 0xFF0000.
        return (byte(o.color[0]) << 16) | (byte(o.color[1]) << 8) | byte(o.color[2]);
    }
};

// Checks a finished army and fleet first, then a second army object on the same record whose model
// cannot load, to show that a failed Init cleans up after itself.
TEST_F(AgrupacionesMapaTest, ArmiesAndFleetsAreBuiltWithTheirLeadersFigureInTheOwnersColourHiddenAndPlaced)
{
    CEjercito& ejercito = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {StrHandle("INFANTERIA")});
    CFlota& flota = Flota(m_uFrancia, "CANAL_DE_LA_MANCHA", "FRANCIA", {"FRAGATA"});

    ASSERT_TRUE(ejercito.GetFigura().Existe());
    const auto& figura = Figura(ejercito);
    // Object type 24 is the one later tests count to see whether an old figure was left behind.
    EXPECT_EQ(figura.uTipo, 24u);
    const SBatallon* pMando = m_Estado.GetBatallon(ejercito.GetIDMando());
    // The model comes from the commander's troop definition, not from the battalions it leads.
    EXPECT_EQ(figura.sModelo,
              Texto(m_Sample.m_Defs.GetDefTropas().GetDef(pMando->uIdxIDDef)->hGRXModelMapaGestFile));
    EXPECT_EQ(Color(figura), ColorPais("FRANCIA"));
    // Volumes are looked up by kind and group ID: 2 for armies, 3 for fleets.
    ASSERT_NE(m_Engine.Volumen(2, ejercito.GetIDAgrupacion()), nullptr);
    EXPECT_EQ(ejercito.GetIDVolumen(), ejercito.GetFigura().uVolumen);
    EXPECT_TRUE(m_Posiciones.EstaColocado(static_cast<CAgrupacionMilitar*>(&ejercito)));
    EXPECT_FLOAT_EQ(ejercito.GetRadio(), 65.0f);
    const std::string nombre = Texto(ejercito.GetNombreCompleto());
    EXPECT_NE(nombre.find(Texto(pMando->hNombre)), std::string::npos) << nombre;

    ASSERT_TRUE(flota.GetFigura().Existe());
    EXPECT_NE(m_Engine.Volumen(3, flota.GetIDAgrupacion()), nullptr);
    EXPECT_EQ(Color(Figura(flota)), ColorPais("FRANCIA"));
    EXPECT_EQ(flota.GetTipoAgrupacion(), 1u);

    // A model that does not load: the group is refused and leaves no figure behind.
    const size_t uFiguras = m_Engine.ObjetosDeTipo(24).size();
    // The failure applies to the file name, so the next load of this model fails while the figure
    // already standing stays.
    m_Engine.m_FallosCarga[figura.sModelo] = true;
    CProc* pAmbito = NuevoAmbito();
    Adjuntar<CEstadoJuego>(pAmbito, &m_Estado);
    Adjuntar<svcDefTropas>(pAmbito, &m_Sample.m_Defs.GetDefTropas());
    // Built by hand in its own scope, outside the service, so the test can call Init itself and
    // see its answer.
    CEjercito otro(pAmbito);
    // The ID belongs to a valid army, so the record is found and the model is what makes Init
    // fail.
    EXPECT_FALSE(otro.Init(ejercito.GetIDAgrupacion()));
    EXPECT_FALSE(otro.IsInit());
    EXPECT_EQ(m_Engine.ObjetosDeTipo(24).size(), uFiguras);
}

// Separates the object from its record: the fleet keeps its record but loses its last ship, while
// the army loses its record and its object is still asked questions.
TEST_F(AgrupacionesMapaTest, AGroupWhoseRecordIsGoneAnswersNoneAndAnEmptyFleetHasNoName)
{
    CEjercito& ejercito = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {StrHandle("INFANTERIA")});
    CFlota& flota = Flota(m_uFrancia, "CANAL_DE_LA_MANCHA", "FRANCIA", {"FRAGATA"});
    const uint32_t uBarco = flota.GetIDPrimerBarco();

    // Keeping its last ship, the fleet keeps it; otherwise it leaves and the fleet is empty.
    flota.QuitarEfectivo(uBarco, true);
    // The second argument of QuitarEfectivo decides what happens to a last ship: true keeps it
    // aboard, false lets it go.
    EXPECT_EQ(flota.GetNumEfectivos(), 1u);
    flota.QuitarEfectivo(uBarco, false);
    EXPECT_EQ(flota.GetNumEfectivos(), 0u);
    EXPECT_EQ(Texto(flota.GetNombreCompleto()), "");
    // An empty fleet has no first ship to take a radius from and answers 1.
    EXPECT_FLOAT_EQ(flota.GetRadio(), 1.0f);

    // Read while the record still stands, as the ID is needed to remove it.
    const uint32_t uID = ejercito.GetIDAgrupacion();
    // Only the state's record goes. The object lives on, and its getters must then answer 0, the
    // origin or an empty name rather than follow a missing record.
    m_Estado.RemoveEjercito(uID, true);
    EXPECT_EQ(ejercito.GetIDJugador(), 0u);
    EXPECT_EQ(ejercito.GetIDProvincia(), 0u);
    EXPECT_EQ(ejercito.GetIDMando(), 0u);
    EXPECT_EQ(ejercito.GetNumEfectivos(), 0u);
    EXPECT_EQ(Punto(ejercito.GetPosicion()), Punto(TVector3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Texto(ejercito.GetNombreCompleto()), "");
    EXPECT_FALSE(ejercito.ContieneEfectivo(0));
}

// GetRadio looks at the first ship on each call, so changing the type in the record is enough and
// no refresh is needed.
TEST_F(AgrupacionesMapaTest, AFleetsRadiusFollowsItsFirstShipsType)
{
    CFlota& flota = Flota(m_uFrancia, "CANAL_DE_LA_MANCHA", "FRANCIA", {"FRAGATA"});
    TBarco* pBarco = m_Estado.GetBarco(flota.GetIDPrimerBarco());
    const struct
    {
        // Types 0 to 2 share the widest radius, 3 has the narrowest and 4 to 6 lie between.
        int32_t iTipo;
        float fRadio;
    } casos[] = {{0, 80.0f}, {1, 80.0f}, {2, 80.0f}, {3, 65.0f}, {4, 70.0f}, {5, 70.0f}, {6, 70.0f}};
    for (const auto& caso : casos)
    {
        pBarco->tipo = caso.iTipo;
        EXPECT_FLOAT_EQ(flota.GetRadio(), caso.fRadio) << caso.iTipo;
    }
}

// Follows one loose battalion into an army and out again, watching the province's own set on the
// way: a battalion is listed there while loose and leaves that set when it joins.
TEST_F(AgrupacionesMapaTest, MembersJoinWithinTheLimitsAndACommandUnitNever)
{
    CEjercito& ejercito = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {StrHandle("INFANTERIA")});
    const uint32_t uParis = Provincia("ILE_DE_FRANCE");
    const uint32_t uSuelto =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"), uParis, m_uFrancia);
    const uint32_t uGeneral =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "FRANCIA"), uParis, m_uFrancia);

    // Refused while the army still has room, so the unit's kind is the reason and not the limit.
    EXPECT_FALSE(ejercito.AnyadirEfectivo(uGeneral));
    ASSERT_TRUE(ejercito.AnyadirEfectivo(uSuelto));
    EXPECT_TRUE(ejercito.ContieneEfectivo(uSuelto));
    // The commander counts as contained although GetNumEfectivos leaves it out.
    EXPECT_TRUE(ejercito.ContieneEfectivo(ejercito.GetIDMando()));
    EXPECT_FALSE(Prov("ILE_DE_FRANCE").efectivoMilitar.setElementos.Contains(uSuelto));
    EXPECT_TRUE(ejercito.PuedeQuitarEfectivo(uSuelto));

    // Full: the commander's limit.
    m_Estado.GetBatallon(ejercito.GetIDMando())->uMaxTropas = ejercito.GetNumEfectivos();
    // The count is the first battalion plus uSuelto, so the limit was just set to 2 with 2 inside.
    EXPECT_FALSE(ejercito.HayPlazaLibre());
    const uint32_t uOtro =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"), uParis, m_uFrancia);
    // Without the full army this would succeed, as uOtro is the same kind of battalion as uSuelto.
    EXPECT_FALSE(ejercito.AnyadirEfectivo(uOtro));

    ejercito.QuitarEfectivo(uSuelto, false);
    EXPECT_FALSE(ejercito.ContieneEfectivo(uSuelto));
    // Leaving puts the battalion back among the province's loose ones, so it is not lost.
    EXPECT_TRUE(Prov("ILE_DE_FRANCE").efectivoMilitar.setElementos.Contains(uSuelto));
    // France owns Île-de-France's country: its last battalion may leave.
    EXPECT_EQ(ejercito.GetNumEfectivos(), 1u);
    CKeyedPoolList batallones(true);
    ejercito.GetBatallones(batallones);
    EXPECT_TRUE(ejercito.PuedeQuitarEfectivo(batallones.GetFirst()->m_data));
    // uSuelto has already left, and a battalion that is not inside cannot be taken out.
    EXPECT_FALSE(ejercito.PuedeQuitarEfectivo(uSuelto));
}

// Works on one army throughout and reads the engine's figure and volume after each call. A hidden
// group must also stop being selectable, so the two are checked together.
TEST_F(AgrupacionesMapaTest, VisibilityFadesOnlyWhenItChangesAndSelectionAndHighlightFollowTheFigure)
{
    CEjercito& ejercito = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {StrHandle("INFANTERIA")});
    // Nothing here rebuilds the figure, so these references hold for the whole test.
    const auto& figura = Figura(ejercito);
    const auto& volumen = *m_Engine.Volumen(2, ejercito.GetIDAgrupacion());
    EXPECT_FALSE(figura.bVisible) << "hidden once built";
    EXPECT_FALSE(volumen.bSeleccionable);

    ejercito.SetVisible(true, 0.0f);
    EXPECT_TRUE(figura.bVisible);
    EXPECT_FLOAT_EQ(figura.fFundido, 0.0f) << "shown at once";
    EXPECT_TRUE(volumen.bSeleccionable);
    ejercito.SetVisible(false, 2000.0f);
    EXPECT_FALSE(figura.bVisible);
    // SetVisible takes milliseconds and the engine holds seconds: 2000 becomes 2.
    EXPECT_FLOAT_EQ(figura.fFundido, 2.0f) << "faded out over two seconds";
    EXPECT_FALSE(volumen.bSeleccionable);
    ejercito.SetVisible(false, 2000.0f);
    // The fade of 2 from the previous call would still show here if the repeated call had been
    // passed on as another fade.
    EXPECT_FLOAT_EQ(figura.fFundido, 0.0f) << "no change, no fade";

    ejercito.Seleccionar();
    EXPECT_TRUE(figura.bSeleccionado);
    EXPECT_TRUE(ejercito.EstaSeleccionada());
    ejercito.Deseleccionar();
    EXPECT_FALSE(figura.bSeleccionado);
    ejercito.SetResaltado(true);
    EXPECT_TRUE(figura.bResaltado);
    ejercito.Ampliar();
    EXPECT_EQ(Punto(figura.escala), Punto(TVector3{1.5f, 1.5f, 1.5f}));
    ejercito.RestaurarEscala();
    EXPECT_EQ(Punto(figura.escala), Punto(TVector3{1.0f, 1.0f, 1.0f}));
}

// Plays one drag as a table of steps and compares both groups after each one. The same steps run
// for an army and for a fleet over the same target, which must behave alike.
TEST_F(AgrupacionesMapaTest, ADraggedGroupIsEnlargedWithItsHotSpotAndOnlyTheTargetUnderItLightsUp)
{
    // The figure's look while dragged: enlarged, hot spot shown. Being over a target changes nothing on
    // the dragged figure; the target under it is the one that is highlighted.
    struct SLook
    {
        // The scale applied to all three axes.
        float fEscala;
        bool bAmpliado;
        bool bResaltado;
    };
    struct SPaso
    {
        const char* pszPaso;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*pAccion)(CAgrupacionMilitar& arrastrado, CAgrupacionMilitar& destino);
        SLook arrastrado;
        // Kept outside SLook because the figure does not show it: only the dragged group itself
        // knows it is over a target.
        bool bSobreDestino;
        SLook destino;
    };
    // Being static, it can be used inside the table's lambdas without a capture.
    static constexpr auto Sobre = [](CAgrupacionMilitar& a, CAgrupacionMilitar& d, bool b)
    {
        // Hovering takes two calls on two groups: the target lights up and the dragged one
        // remembers that it is over something.
        d.SetResaltado(b);
        a.SetSobreDestino(b);
    };
    // The order matters, as each step starts from what the one before left. The last step returns
    // both groups to normal, so the next pair can use the same target again.
    static const SPaso kPasos[] = {
        {"picked up",
         [](CAgrupacionMilitar& a, CAgrupacionMilitar&) { a.Ampliar(); },
         {1.5f, true, false},
         false,
         {1.0f, false, false}},
        {"over the target",
         [](CAgrupacionMilitar& a, CAgrupacionMilitar& d) { Sobre(a, d, true); },
         {1.5f, true, false},
         true,
         {1.0f, false, true}},
        {"off it",
         [](CAgrupacionMilitar& a, CAgrupacionMilitar& d) { Sobre(a, d, false); },
         {1.5f, true, false},
         false,
         {1.0f, false, false}},
        {"over it again",
         [](CAgrupacionMilitar& a, CAgrupacionMilitar& d) { Sobre(a, d, true); },
         {1.5f, true, false},
         true,
         {1.0f, false, true}},
        {"dropped",
         [](CAgrupacionMilitar& a, CAgrupacionMilitar& d)
         {
             // Clears the hover before the scale, so neither group carries anything into the next
             // drag.
             Sobre(a, d, false);
             a.RestaurarEscala();
         },
         {1.0f, false, false},
         false,
         {1.0f, false, false}},
    };
    CEjercito& ejercito = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {StrHandle("INFANTERIA")});
    CFlota& flota = Flota(m_uFrancia, "CANAL_DE_LA_MANCHA", "FRANCIA", {"FRAGATA"});
    CFlota& otra = Flota(m_uFrancia, "CANAL_DE_LA_MANCHA", "FRANCIA", {"CORBETA"});
    const std::pair<CAgrupacionMilitar*, CAgrupacionMilitar*> kArrastres[] = {{&ejercito, &flota},
                                                                              {&otra, &flota}};
    const auto Comprobar = [this](const CAgrupacionMilitar& g, const SLook& look, const std::string& sCaso)
    {
        const auto& figura = Figura(g);
        EXPECT_EQ(Punto(figura.escala), Punto(TVector3{look.fEscala, look.fEscala, look.fEscala})) << sCaso;
        EXPECT_EQ(figura.bAmpliado, look.bAmpliado) << sCaso;
        EXPECT_EQ(figura.bResaltado, look.bResaltado) << sCaso;
        // The group's own flag has to agree with what the engine's figure shows.
        EXPECT_EQ(g.IsResaltado(), look.bResaltado) << sCaso;
    };
    for (const auto& [pArrastrado, pDestino] : kArrastres)
        for (const SPaso& paso : kPasos)
        {
            // Acts on the groups and never resets them, so a wrong look in one step may show up in
            // later ones too.
            paso.pAccion(*pArrastrado, *pDestino);
            const std::string sCaso =
                std::string(pArrastrado->GetTipoAgrupacion() == 1 ? "fleet " : "army ") + paso.pszPaso;
            Comprobar(*pArrastrado, paso.arrastrado, sCaso + ": dragged");
            EXPECT_EQ(pArrastrado->IsSobreDestino(), paso.bSobreDestino) << sCaso;
            Comprobar(*pDestino, paso.destino, sCaso + ": target");
        }
}

// Four groups cover the cases: two of the local player's out of sight, a foreign one in sight and
// a foreign one out of sight. Only the last must stay hidden on the plain map.
TEST_F(AgrupacionesMapaTest, ThePlainMapShowsGroupsInSightAndTheLocalPlayersOwnAndOtherModesHideThem)
{
    // Russia is the local human: its army stands out of its sight, France's in sight, Austria's out of it.
    CEjercito& propio = Ejercito(m_uRusia, "MOSCOVIA", {StrHandle("INFANTERIA")});
    CEjercito& visto = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {StrHandle("INFANTERIA")});
    CEjercito& oculto = Ejercito(m_uAustria, "BAJA_AUSTRIA", {StrHandle("INFANTERIA")});
    CFlota& flota = Flota(m_uRusia, "MAR_BALTICO", "RUSIA", {"FRAGATA"});
    // Sight is set by province, so this decides for the groups standing there. The French army is
    // the foreign one that may be seen.
    m_Servicio.BuscarProvincia(Provincia("ILE_DE_FRANCE"))->SetVisibilidadMilitar(true);
    for (const char* psz : {"MOSCOVIA", "BAJA_AUSTRIA", "MAR_BALTICO"})
        m_Servicio.BuscarProvincia(Provincia(psz))->SetVisibilidadMilitar(false);
    CAgrupacionMilitar* grupos[] = {&propio, &visto, &oculto, &flota};
    // Starting hidden makes the change of mode a real change, which is needed for the fade checked
    // below.
    for (CAgrupacionMilitar* p : grupos)
        p->SetVisible(false, 0.0f);

    // The campaign's first look at the plain map.
    m_Servicio.SetMapMode(0);
    for (CAgrupacionMilitar* p : grupos)
    {
        EXPECT_EQ(p->IsVisible(), p != &oculto) << p->GetIDAgrupacion();
        // The volume follows visibility, so a hidden group cannot be picked on the map. Fleets use
        // kind 3 and armies kind 2.
        EXPECT_EQ(m_Engine.Volumen(p == &flota ? 3 : 2, p->GetIDAgrupacion())->bSeleccionable, p != &oculto);
    }
    EXPECT_FLOAT_EQ(Figura(visto).fFundido, 0.5f) << "faded in";

    // Leaving the plain map hides every group there, and coming back shows them again.
    m_Servicio.SetMapMode(1);
    for (CAgrupacionMilitar* p : grupos)
        EXPECT_FALSE(p->IsVisible()) << p->GetIDAgrupacion();
    EXPECT_FLOAT_EQ(Figura(propio).fFundido, 0.5f) << "faded out";
    m_Servicio.SetMapMode(0);
    // Showing the groups again applies the same rule as the first time, so the Austrian army stays
    // hidden after the round trip.
    EXPECT_TRUE(propio.IsVisible());
    EXPECT_TRUE(visto.IsVisible());
    EXPECT_FALSE(oculto.IsVisible());
}

// One province holds the defender's three possible shapes: an army with battalions, an army with a
// commander alone and a battalion in no army. The conflict must take the first as a group, skip
// the second and list the third as garrison.
TEST_F(AgrupacionesMapaTest, AGarrisonedCapitalIsDefendedByItsGarrisonAndEveryArmyThatHoldsBattalions)
{
    // France attacks Vienna, held by Austria's army, an army without battalions and a loose battalion.
    m_Relaciones.m_Guerra[{m_uFrancia, m_uAustria}] = true;
    CEjercito& defensor =
        Ejercito(m_uAustria, "BAJA_AUSTRIA", {StrHandle("INFANTERIA"), StrHandle("CABALLERIA")});
    // No battalions are given, so it has nothing but its commander.
    CEjercito& vacio = Ejercito(m_uAustria, "BAJA_AUSTRIA", {});
    CEjercito& atacante = Ejercito(m_uFrancia, "BAJA_AUSTRIA", {StrHandle("INFANTERIA")});
    // Added to the province and not to an army, which is what makes it garrison.
    const uint32_t uGuarnicion = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "AUSTRIA"),
                                                                 Provincia("BAJA_AUSTRIA"), m_uAustria);
    CProvincia* pViena = m_Servicio.BuscarProvincia(Provincia("BAJA_AUSTRIA"));
    EXPECT_EQ(pViena->GetNumAgrupacionesCategoria(CProvincia::CAT_PROPIOS, true), 2u) << "battalions of both";

    TInfoConflicto conflicto;
    // Fills the record it is given; the checks below mean nothing if it answers false.
    ASSERT_TRUE(pViena->RellenarConflicto(conflicto, 0));
    EXPECT_EQ(conflicto.uIDJugDefensor, m_uAustria);
    EXPECT_TRUE(conflicto.setAgrupDefensoras.Contains(defensor.GetIDAgrupacion()));
    EXPECT_FALSE(conflicto.setAgrupDefensoras.Contains(vacio.GetIDAgrupacion())) << "holds no battalion";
    // One, because the two battalions inside the Austrian army fight with their army and are not
    // counted again here.
    EXPECT_EQ(conflicto.setEfectivosAcuartelados.GetCount(), 1u);
    EXPECT_TRUE(conflicto.setEfectivosAcuartelados.Contains(uGuarnicion));
    EXPECT_TRUE(conflicto.setAgrupAtacantes.Contains(atacante.GetIDAgrupacion()));
}

// Runs one fleet through the six settings of the option, which is read at each move, and then
// compares the two ways of placing a group without animation.
TEST_F(AgrupacionesMapaTest, AFiguresMoveLastsHalfTheOptionsDurationWithItsSound)
{
    CFlota& flota = Flota(m_uFrancia, "CANAL_DE_LA_MANCHA", "FRANCIA", {"FRAGATA"});
    const auto& figura = Figura(flota);
    const struct
    {
        // Settings rise from slowest to fastest, and 5 moves the figure at once.
        uint32_t uOpcion;
        float fSegundos;
    } casos[] = {{0, 1.0f}, {1, 0.75f}, {2, 0.5f}, {3, 0.25f}, {4, 0.05f}, {5, 0.0f}};
    const TVector3 destino{120.0f, 0.0f, 80.0f};
    for (const auto& caso : casos)
    {
        m_pOpciones->GetOpcionesJuego().m_uMovimientoFichas = caso.uOpcion;
        // Emptied so that the comparison below sees the calls of this one move and proves a single
        // sound.
        m_Engine.m_Calls.clear();
        flota.AnimarMovimiento(destino);
        EXPECT_FLOAT_EQ(figura.fMovimiento, caso.fSegundos) << caso.uOpcion;
        EXPECT_EQ(Punto(figura.pos), Punto(destino));
        EXPECT_EQ(m_Engine.m_Calls, std::vector<std::string>{"PlaySound S_FXMOVIMIENTO_IA_EJERCITOS"});
        // The fake engine keeps the duration it was given, so a move counts as finished at once
        // just when that duration is 0.
        EXPECT_EQ(flota.HaTerminadoMovimiento(), caso.fSegundos == 0.0f) << caso.uOpcion;
    }
    // Only the figure, or the record and its placement entry too.
    const TVector3 antes = flota.GetPosicion();
    // With true the figure moves alone and GetPosicion, which answers from the record, stays as it
    // was. With false the record follows.
    flota.SetPosicion(TVector3{5.0f, 0.0f, 6.0f}, true);
    EXPECT_EQ(Punto(flota.GetPosicion()), Punto(antes));
    EXPECT_EQ(Punto(figura.pos), Punto(TVector3{5.0f, 0.0f, 6.0f}));
    flota.SetPosicion(TVector3{7.0f, 0.0f, 8.0f}, false);
    EXPECT_EQ(Punto(flota.GetPosicion()), Punto(TVector3{7.0f, 0.0f, 8.0f}));
}

// A change of owner replaces the figure, so the test notes visibility and place beforehand and
// compares them with the new one.
TEST_F(AgrupacionesMapaTest, ANewOwnerKeepsTheFigureVisibleAtItsSpotInItsOwnColour)
{
    CEjercito& ejercito = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {StrHandle("INFANTERIA")});
    const uint32_t uID = ejercito.GetIDAgrupacion();
    ejercito.SetVisible(true, 0.0f);
    // Saved by value, since the figure it came from is replaced below.
    const TVector3 lugar = ejercito.GetPosicionFigura();
    CKeyedPoolList batallones(true);
    // The members are listed before the change, so the same battalion can be found afterwards and
    // its owner checked.
    ejercito.GetBatallones(batallones);

    ejercito.CambiarPropietario(m_uAustria, false);
    ASSERT_TRUE(ejercito.GetFigura().Existe());
    // Fetched after the change, because the earlier object was released and a reference to it
    // would be stale.
    const auto& figura = Figura(ejercito);
    EXPECT_TRUE(figura.bVisible);
    EXPECT_TRUE(ejercito.IsVisible());
    EXPECT_EQ(Punto(figura.pos), Punto(lugar));
    EXPECT_EQ(Color(figura), ColorPais("AUSTRIA"));
    EXPECT_EQ(ejercito.GetIDJugador(), m_uAustria);
    // Each player's record keeps its own set of armies, so the ID has to enter one and leave the
    // other.
    EXPECT_TRUE(Record(m_uAustria).setEjercitos.Contains(uID));
    EXPECT_FALSE(Record(m_uFrancia).setEjercitos.Contains(uID));
    EXPECT_EQ(m_Estado.GetBatallon(ejercito.GetIDMando())->uIDJugador, m_uAustria);
    EXPECT_EQ(m_Estado.GetBatallon(batallones.GetFirst()->m_data)->uIDJugador, m_uAustria);
    // The army is named after its commander, and the two names must still agree.
    EXPECT_EQ(m_Estado.GetEjercito(uID)->hName, m_Estado.GetBatallon(ejercito.GetIDMando())->hNombre);
    EXPECT_EQ(m_Engine.ObjetosDeTipo(24).size(), 1u) << "the old figure is gone";
}

TEST_F(AgrupacionesMapaTest, ARefreshTakesTheCommandersNameAndRebuildsTheFigureAsVisibleAsItWas)
{
    // The local player's army: its province shows it when placing it again.
    CEjercito& ejercito = Ejercito(m_uRusia, "MOSCOVIA", {StrHandle("INFANTERIA")});
    ejercito.SetVisible(true, 0.0f);
    // Changes only the battalion's record. The army's own name stays the old one until
    // RefrescarMando copies it.
    m_Estado.GetBatallon(ejercito.GetIDMando())->hNombre = StrHandle("Lannes");

    ejercito.RefrescarMando();
    EXPECT_EQ(Texto(m_Estado.GetEjercito(ejercito.GetIDAgrupacion())->hName), "Lannes");
    ASSERT_TRUE(ejercito.GetFigura().Existe());
    EXPECT_TRUE(Figura(ejercito).bVisible);
    EXPECT_EQ(Punto(Figura(ejercito).pos), Punto(ejercito.GetPosicion()));
    // A refresh places the army again, so it has to end up in the province's set of groups as
    // before.
    EXPECT_TRUE(Prov("MOSCOVIA").efectivoMilitar.setAgrupaciones.Contains(ejercito.GetIDAgrupacion()));
    // One figure in all: the rebuilt one replaced the old one and does not stand beside it.
    EXPECT_EQ(m_Engine.ObjetosDeTipo(24).size(), 1u);
}

// Three ships of one kind are given different types by hand, so the choice rests on the type and
// not on their place in the list. The second is picked, neither the first nor the last.
TEST_F(AgrupacionesMapaTest, BoardingPrefersTheHighestTypeAndTheArmyLeavesItsProvince)
{
    CEjercito& ejercito = Ejercito(m_uFrancia, "BRETANYA", {StrHandle("INFANTERIA")});
    CFlota& flota = Flota(m_uFrancia, "CANAL_DE_LA_MANCHA", "FRANCIA", {"FRAGATA", "FRAGATA", "FRAGATA"});
    CKeyedPoolList barcos(true);
    flota.GetEfectivos(barcos);
    const uint32_t uSegundo = barcos.GetFirst()->m_pNext->m_data;
    const uint32_t uTercero = barcos.GetFirst()->m_pNext->m_pNext->m_data;
    // The second stands as an urca (type 6), the third as a corvette (2): the urca goes first.
    m_Estado.GetBarco(uSegundo)->tipo = 6;
    m_Estado.GetBarco(uTercero)->tipo = 2;
    EXPECT_EQ(flota.ElegirBarcoParaEjercito(), uSegundo);

    const uint32_t uID = ejercito.GetIDAgrupacion();
    ASSERT_TRUE(flota.PuedeEmbarcar(uID));
    // Returns the ship that took the army, or 0 when boarding is refused.
    EXPECT_EQ(flota.EmbarcarEjercito(uID), uSegundo);
    EXPECT_EQ(flota.GetIDBarcoConEjercito(uID), uSegundo);
    EXPECT_EQ(flota.GetIDEjercitoEnBarco(uSegundo), uID);
    EXPECT_EQ(flota.GetNumEjercitosEmbarcados(), 1u);
    // An embarked army no longer counts as standing on land, so its province must drop it.
    EXPECT_FALSE(Prov("BRETANYA").efectivoMilitar.setAgrupaciones.Contains(uID));
    // The link is readable from both ends: the fleet knows its army and the army knows its fleet
    // and ship.
    EXPECT_EQ(ejercito.GetIDFlotaTransporte(), flota.GetIDAgrupacion());
    EXPECT_EQ(ejercito.GetIDBarcoEmbarque(), uSegundo);
    EXPECT_TRUE(ejercito.IsEmbarcado());
    // Once aboard it boards no more; an army without battalions never.
    EXPECT_FALSE(flota.PuedeEmbarcar(uID));
    EXPECT_EQ(flota.EmbarcarEjercito(uID), 0u);
    CEjercito& vacio = Ejercito(m_uFrancia, "BRETANYA", {});
    EXPECT_FALSE(flota.PuedeEmbarcar(vacio.GetIDAgrupacion()));
}

// Takes the local player's armies first, where the indicators are written, and then another
// player's out of sight, where nothing is written at all. The difference between false and absent
// matters here.
TEST_F(AgrupacionesMapaTest, TheLocalPlayersArmiesShowWhetherTheyAreEmptyOrBeyondTheProvincesCapacity)
{
    // The province takes three armies of one owner; the fourth shows it is one too many.
    std::vector<CEjercito*> ejercitos;
    for (int i = 0; i < 4; ++i)
        ejercitos.push_back(&Ejercito(m_uRusia, "MOSCOVIA", {StrHandle("INFANTERIA")}));
    CEjercito& vacio = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {});
    CEjercito& lleno = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {StrHandle("INFANTERIA")});
    for (CEjercito* p : ejercitos)
        p->ActualizarIconos();
    for (int i = 0; i < 4; ++i)
    {
        const auto& indicadores = Figura(*ejercitos[i]).indicadores;
        // at() throws when the indicator was not set, so a false here also proves that it was
        // written.
        EXPECT_FALSE(indicadores.at(CEjercito::kIndicadorSinBatallones)) << i;
        // Of four armies only the last made, index 3, goes beyond the three the province takes.
        EXPECT_EQ(indicadores.at(CEjercito::kIndicadorExceso), i == 3) << i;
        EXPECT_FALSE(indicadores.at(CEjercito::kIndicadorHeridos)) << i;
    }
    // Another player's armies out of the local player's sight show nothing.
    vacio.ActualizarIconos();
    // One army is empty and the other is not, so silence cannot be put down to having nothing to
    // show.
    lleno.ActualizarIconos();
    EXPECT_TRUE(Figura(vacio).indicadores.empty());
    EXPECT_TRUE(Figura(lleno).indicadores.empty());
    // Its own army emptied shows it.
    CKeyedPoolList batallones(true);
    ejercitos[0]->GetBatallones(batallones);
    // ActualizarIconos is not called after this: taking out the last battalion refreshes the
    // indicator by itself.
    ejercitos[0]->QuitarEfectivo(batallones.GetFirst()->m_data, false);
    EXPECT_TRUE(Figura(*ejercitos[0]).indicadores.at(CEjercito::kIndicadorSinBatallones));
}

// Dismissing the ships empties the fleet, so the test checks that the object, its record and the
// ships' records are all gone.
TEST_F(AgrupacionesMapaTest, DisbandingAFleetDismissesEveryShipAndTheFleetGoesWithTheLast)
{
    CFlota& flota = Flota(m_uFrancia, "CANAL_DE_LA_MANCHA", "FRANCIA", {"FRAGATA", "CORBETA"});
    const uint32_t uID = flota.GetIDAgrupacion();
    const TFlota* pRegistro = m_Estado.GetFlota(uID);
    ASSERT_NE(pRegistro, nullptr);
    // A copy, because the set belongs to the fleet's record and goes with it.
    const CIdSet barcos = pRegistro->setBarcos;
    ASSERT_EQ(barcos.GetCount(), 2u);
    m_pMilitar->LicenciarFlota(uID);
    EXPECT_EQ(m_pMilitar->GetFlota(uID), nullptr);
    EXPECT_EQ(m_Estado.GetFlota(uID), nullptr);
    for (const uint32_t uBarco : barcos)
        EXPECT_EQ(m_Estado.GetBarco(uBarco), nullptr) << uBarco;
    m_pMilitar->LicenciarFlota(uID); // gone: nothing
}

// Uses the registry's reference count as a clock. The engine notes the count when the figure is
// released, which tells whether the group's links still stood at that moment.
TEST_F(AgrupacionesMapaTest, AGroupGoingAwayStopsWhileItsLinksStandAndThenGivesThemBack)
{
    CEjercito& ejercito = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {StrHandle("INFANTERIA")});
    const uint32_t uObjeto = ejercito.GetFigura().uObjeto;
    ASSERT_NE(m_Engine.Objeto(uObjeto), nullptr);
    // Counted while the army lives, for the sum at the end.
    const size_t uEnlaces = ejercito.GetServiciosEnlazados().size();
    const uint32_t uReferencias = SystemRegistryGetRefCount(kSystemRegistryCode);
    m_pMilitar->EliminarEjercito(ejercito.GetIDAgrupacion(), true);
    // The checks wait for this update of the process tree, after which the army is expected to be
    // gone.
    m_pTree->UpdateAll();
    EXPECT_EQ(m_Engine.Objeto(uObjeto), nullptr);
    ASSERT_EQ(m_Engine.m_ReferenciasAlLiberar.count(uObjeto), 1u);
    // The same count as before the removal: the figure was released while the army still held its
    // links.
    EXPECT_EQ(m_Engine.m_ReferenciasAlLiberar[uObjeto], uReferencias) << "the figure goes first";
    // The army's own reference and one for each link are given back. With 3 links the count would
    // drop by 4.
    EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), uReferencias - 1 - uEnlaces);
}

// Walks battalions between armies and the barracks by a table of moves, checking the answer and
// the place after each. The last part fills the barracks to show that a refusal leaves the
// battalion where it was.
TEST_F(AgrupacionesMapaTest, ComputerStepsTakeBattalionsOutIntoTheBarracksAndBackIntoArmiesThere)
{
    // France's barracks stand in Île-de-France; Brittany has none.
    ASSERT_TRUE(m_Servicio.CrearEdificio(m_uFrancia, Provincia("ILE_DE_FRANCE"),
                                         Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES)));
    const StrHandle inf("INFANTERIA");
    CEjercito& grande = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {inf, inf});
    CEjercito& pequeno = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {inf});
    CEjercito& fuera = Ejercito(m_uFrancia, "BRETANYA", {inf});
    CEjercito& austriaco = Ejercito(m_uAustria, "ILE_DE_FRANCE", {inf});
    // Gives the first battalion's ID. The army must hold one, as the list's head is used
    // unchecked.
    const auto primero = [](const CAgrupacionMilitar& g)
    {
        CKeyedPoolList l(true);
        g.GetEfectivos(l);
        return l.GetFirst()->m_data;
    };
    // Grouped when the turn began: going out and back in is no move.
    m_pMilitar->OnInicioTurnoJugador(m_uFrancia);
    // Noted before the table runs, since its rows move battalions and the first member changes.
    const uint32_t uA = primero(grande);
    const uint32_t uB = primero(pequeno);
    const uint32_t uFuera = primero(fuera);
    const uint32_t uAustriaco = primero(austriaco);
    const uint32_t uPequeno = pequeno.GetIDAgrupacion();
    const uint32_t uGrande = grande.GetIDAgrupacion();
    // Where the battalion stands afterwards: its army, or 0 in the barracks.
    const auto donde = [this](uint32_t uID) { return m_pMilitar->GetIDAgrupacionDeEfectivo(0, uID); };

    struct
    {
        // The rows are one story and cannot be reordered: uB leaves the small army, is refused
        // from the large one and then joins it, and uA goes the other way. Each row expects what
        // the rows before it left.
        const char* pszCaso;
        // True takes the battalion out of uGrupo, false puts it into uGrupo.
        bool bExtraer;
        uint32_t uGrupo;
        uint32_t uEfectivo;
        bool bHecho;
        uint32_t uGrupoDespues;
    } const casos[] = {
        {"out into the barracks", true, uPequeno, uB, true, 0},
        {"out of a group it is not in", true, uGrande, uB, false, 0},
        {"the commander stays", true, uGrande, grande.GetIDMando(), false, uGrande},
        {"no barracks in Brittany", true, fuera.GetIDAgrupacion(), uFuera, false, fuera.GetIDAgrupacion()},
        {"not into another player's barracks", true, austriaco.GetIDAgrupacion(), uAustriaco, false,
         austriaco.GetIDAgrupacion()},
        {"from the barracks into an army there", false, uGrande, uB, true, uGrande},
        {"already in it", false, uGrande, uB, false, uGrande},
        {"from another army there", false, uPequeno, uA, true, uPequeno},
        {"from an army elsewhere", false, uPequeno, uFuera, false, fuera.GetIDAgrupacion()},
        {"another player's", false, uPequeno, uAustriaco, false, austriaco.GetIDAgrupacion()},
        {"a missing group", true, 999999, uA, false, uPequeno},
    };
    for (const auto& c : casos)
    {
        const bool bHecho = c.bExtraer ? m_pMilitar->ExtraerEfectivo(0, c.uGrupo, c.uEfectivo)
                                       : m_pMilitar->InsertarEfectivo(0, c.uGrupo, c.uEfectivo);
        EXPECT_EQ(bHecho, c.bHecho) << c.pszCaso;
        // Checked for refused moves too, as a refusal must leave the battalion where it stood.
        EXPECT_EQ(donde(c.uEfectivo), c.uGrupoDespues) << c.pszCaso;
    }
    // The round trips left no pending movement.
    EXPECT_FALSE(m_pMilitar->HayMovimientoPendiente(uB, 0));
    EXPECT_FALSE(m_pMilitar->HayMovimientoPendiente(uA, 0));

    // A full barracks refuses, and the battalion stays in its army.
    CEdificioMilitar* pCuartel = nullptr;
    for (CEdificio* p : Terrestre("ILE_DE_FRANCE")->GetEdificios())
        if (pCuartel == nullptr)
            pCuartel = dynamic_cast<CEdificioMilitar*>(p);
    ASSERT_NE(pCuartel, nullptr);
    // Loose battalions use up the barracks' places. The bound of 100 ends the loop if they ever
    // stopped doing so, and the ASSERT after it then reports the failure.
    for (int i = 0; i < 100 && pCuartel->GetPlazasLibres() > 0; ++i)
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"), Provincia("ILE_DE_FRANCE"),
                                        m_uFrancia);
    ASSERT_EQ(pCuartel->GetPlazasLibres(), 0u);
    EXPECT_FALSE(m_pMilitar->ExtraerEfectivo(0, uGrande, uB));
    EXPECT_EQ(donde(uB), uGrande);
}

/// Île-de-France's square stands a side east of Brittany's.
class PosicionAgrupacionTest : public AgrupacionesMapaTest
{
protected:
    void SetUp() override
    {
        // Shifts the mesh by one side, so this square spans x from l to 2l and Brittany's 0 to l.
        // It is set first, so the base SetUp already finds it.
        m_Engine.m_OrigenesMalla["ile_de_france"] = {m_Engine.m_fLadoMalla, 0.0f};
        AgrupacionesMapaTest::SetUp();
    }
};

// Asks for places in Île-de-France as seen from different provinces, then occupies the best one to
// see the next answer move.
TEST_F(PosicionAgrupacionTest, AGroupsPlaceIsTheFreeSpotNearestTheOtherProvinceOrThisOnesMiddle)
{
    const float l = m_Engine.m_fLadoMalla;
    const float fCelda = m_Posiciones.GetAnchoCelda();
    const CProvincia* pParis = m_Servicio.GetProvincia(Provincia("ILE_DE_FRANCE"));
    ASSERT_NE(pParis, nullptr);
    // Inside this province's square: x from l to 2l, z from 0 to l, at ground height.
    auto dentro = [&](const TVector3& v)
    { return v.x >= l && v.x <= 2.0f * l && v.z >= 0.0f && v.z <= l && v.y == 0.0f; };
    // Drops the height and gives a pair, which can be compared directly.
    auto xz = [](const TVector3& v) { return std::make_pair(v.x, v.z); };
    // Towards Brittany, to the west: the province's western edge, level with Brittany's middle.
    const TVector3 hacia = pParis->GetPosicionAgrupacion(Provincia("BRETANYA"));
    EXPECT_TRUE(dentro(hacia)) << hacia.x << " " << hacia.z;
    // One cell of tolerance, since places lie on the placement grid and need not touch the edge
    // itself.
    EXPECT_LE(hacia.x, l + fCelda);
    EXPECT_NEAR(hacia.z, l / 2.0f, fCelda);
    EXPECT_EQ(xz(pParis->GetPuntoLlegada(Provincia("BRETANYA"))), xz(hacia)) << "arriving from Brittany";
    // Its own middle for itself, no province or one the map does not hold.
    for (const uint32_t uOtra : {Provincia("ILE_DE_FRANCE"), 0u, 12345u})
    {
        const TVector3 v = pParis->GetPosicionAgrupacion(uOtra);
        // The square starts at l, so its middle is at l + l / 2 = 1.5l.
        EXPECT_NEAR(v.x, 1.5f * l, fCelda) << uOtra;
        EXPECT_NEAR(v.z, l / 2.0f, fCelda) << uOtra;
    }
    // A figure standing there pushes the next group's place away from it.
    CEjercito& ejercito = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {StrHandle("INFANTERIA")});
    // Puts the army's figure exactly on the spot found above, with a radius of 200, so that spot
    // is no longer free.
    m_Posiciones.MoverFigura(&ejercito, Provincia("ILE_DE_FRANCE"), TVector2{hacia.x, hacia.z}, 200.0f);
    const TVector3 otra = pParis->GetPosicionAgrupacion(Provincia("BRETANYA"));
    EXPECT_TRUE(dentro(otra));
    EXPECT_NE(xz(otra), xz(hacia));
}

// Starts a figure's move through the service and polls it as a caller would until it stops. A
// missing group must count as stopped, or a caller would wait for ever.
TEST_F(PosicionAgrupacionTest, AComputerMoveShownSendsTheFigureToItsArrivalPointAndWaitsForIt)
{
    const float l = m_Engine.m_fLadoMalla;
    CEjercito& ejercito = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {StrHandle("INFANTERIA")});
    const uint32_t uID = ejercito.GetIDAgrupacion();
    // The target province comes first and the one it comes from second. The result is the arrival
    // point.
    const TVector3 llegada =
        m_pMilitar->IniciarMovimientoFigura(0, uID, Provincia("BRETANYA"), Provincia("ILE_DE_FRANCE"));
    // Brittany's square is west of Île-de-France's: coming from there, its eastern edge.
    EXPECT_GE(llegada.x, l - 2.0f * m_Posiciones.GetAnchoCelda());
    // Brittany's square ends at x = l, where Île-de-France's begins.
    EXPECT_LE(llegada.x, l);
    EXPECT_NEAR(llegada.z, l / 2.0f, m_Posiciones.GetAnchoCelda());
    // The fake engine takes the end position at once; whether the figure is still gliding shows in
    // its fMovimiento.
    EXPECT_EQ(Punto(Figura(ejercito).pos), Punto(llegada));
    EXPECT_FALSE(m_pMilitar->IsFiguraParada(0, uID)) << "the figure glides there";
    // Stands in for the passing of time, as the fake engine keeps the duration until it is
    // changed.
    m_Engine.Objeto(ejercito.GetFigura().uObjeto)->fMovimiento = 0.0f;
    EXPECT_TRUE(m_pMilitar->IsFiguraParada(0, uID));
    EXPECT_TRUE(m_pMilitar->IsFiguraParada(0, 987654u)) << "no group, nothing to wait for";
    EXPECT_EQ(Punto(m_pMilitar->IniciarMovimientoFigura(0, 987654u, Provincia("BRETANYA"), 0)),
              Punto(TVector3{0.0f, 0.0f, 0.0f}));
}
/// Brittany's square is narrower than a placement cell: its grid has no usable cell.
class ProvinciaSinSitioTest : public AgrupacionesMapaTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so the stage already finds the small square.
        m_Engine.m_LadosMalla["bretanya"] = 50.0f;
        AgrupacionesMapaTest::SetUp();
    }
};

// The move passes the rule check and then finds no spot, so the refusal comes late. The army must
// still be in its first province and no movement may be recorded.
TEST_F(ProvinciaSinSitioTest, AMoveIntoAProvinceWithNoPlaceIsRefusedAndTheArmyStaysWhereItWas)
{
    const uint32_t uIle = Provincia("ILE_DE_FRANCE");
    const uint32_t uBretanya = Provincia("BRETANYA");
    const CEjercito& ejercito = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {StrHandle("INFANTERIA")});
    const uint32_t uID = ejercito.GetIDAgrupacion();
    CProvincia* pIle = m_Servicio.BuscarProvincia(uIle);
    CProvincia* pBretanya = m_Servicio.BuscarProvincia(uBretanya);
    ASSERT_NE(pBretanya, nullptr);
    ASSERT_TRUE(pIle->HayAgrupacion(uID));
    // Proves that the rules allow the move, which leaves the lack of a place as the reason for the
    // refusal below.
    ASSERT_TRUE(m_Servicio.PuedeMoverAgrupacion(uID, 0, pIle, pBretanya, false, false));

    EXPECT_FALSE(m_Servicio.MoverAgrupacion(uID, 0, uIle, uBretanya, TVector3{}, false, false));
    EXPECT_TRUE(pIle->HayAgrupacion(uID)) << "the army is not lost between the two provinces";
    EXPECT_FALSE(pBretanya->HayAgrupacion(uID));
    EXPECT_EQ(m_Estado.GetDatosMapa().GetMovAgrupacion(uID), nullptr) << "a refused move records nothing";
    // Completing the player's movements would carry out anything the refused move had left behind.
    m_Servicio.CompletarMovimientos(m_uFrancia);
    EXPECT_EQ(m_Estado.GetEjercito(uID)->actProv.uIDProvincia, uIle);
    // A province with room still takes it.
    EXPECT_TRUE(m_Servicio.MoverAgrupacion(uID, 0, uIle, Provincia("PROVENZA"), TVector3{}, false, false));
}
} // namespace
