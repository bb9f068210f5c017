// Buildings over the sample campaign. Units formed: battalions garrisoned in the barracks' province with the
// rules' experience, commanders that lead a new army when asked, warships moored in the port's sea that
// become a fleet counted as moved, merchant ships set at sea, and what no building forms. The government
// building following its owner's technology level, its name and place, the relations and the annexation it
// shows with its bars; a port's
// new owner losing its sea route to it; what a province tells the rules stands or is queued there.
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/PresenciaMilitar.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "support/FakeGruposMilitares.h"
#include "support/MapaServicioStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
/// Only the local human player.
class CJugadoresLocal final : public svcGestorJugadores
{
public:
    uint32_t GetIDJugadorLocalHumano() const override { return m_uLocal; }
    bool IsJugadorEliminado(uint32_t uIDJugador) const override { return uIDJugador == m_uEliminado; }
    uint32_t m_uLocal = 0;
    uint32_t m_uEliminado = 0;
};

/// Every troop type is worth one, which gives the rules a province's largest power at load, and every army
/// far more than any country's resistance.
class CConflictosArrolladores final : public CEvaluadorConflictos
{
public:
    void GetValorCombateTipoTropa(TPresenciaMilitar& presencia, uint32_t, uint32_t) const override
    {
        presencia.Reset();
        presencia.fValorBando = 1.0f;
    }
    void GetValorCombateEjercito(TPresenciaMilitar& estadisticas, const CKeyedPoolList& ejercitos) const override
    {
        estadisticas.Reset();
        estadisticas.fValorBando = 1.0e9f * static_cast<float>(ejercitos.GetCount());
    }
};

/// The relations of every pair, as set.
class CRelacionesFijas final : public svcGestorRelaciones
{
public:
    CRelacionesFijas() : svcGestorRelaciones(SServicios{}) {}
    bool IsEnGuerra(uint32_t, uint32_t) const override { return m_bGuerra; }
    bool IsProteccionMutua(uint32_t, uint32_t) const override { return m_bProteccion; }
    bool TienePermisoPaso(uint32_t, uint32_t) const override { return m_bPaso; }
    bool m_bGuerra = false;
    bool m_bProteccion = false;
    bool m_bPaso = false;
};

/// A trade service whose port indicator answers as set, for the player asked about.
class CComercioIndicador final : public svcGestorComercial
{
public:
    bool GetIndicadorPuerto(uint32_t uIDJugador, uint32_t uIdxPuerto) const override
    {
        return m_bIndicador && uIDJugador == m_uJugador && uIdxPuerto != 0;
    }
    bool m_bIndicador = false;
    uint32_t m_uJugador = 0;
};

class EdificiosMapaTest : public CMapaServicioStage
{
protected:
    void SetUp() override
    {
        CMapaServicioStage::SetUp();
        RegistrarFakeGrupos();
        const CCampaignDefs& defs = m_Sample.m_Defs;
        svcGestorMilitar::SServicios militar;
        militar.pEstado = &m_Estado;
        militar.pMapa = &m_Servicio;
        militar.pDefTropas = &defs.GetDefTropas();
        militar.pDefBarcos = &defs.GetDefBarcos();
        militar.pConverter = &defs.GetIdxDefsConverter();
        m_pMilitar = std::make_unique<svcGestorMilitar>(militar);
        Servicio<svcGestorMilitar>(m_pMilitar.get());
        Servicio<svcDefNivelesTecnologias>(&defs.GetDefNivelesTecnologias());
        Servicio<svcGestorJugadores>(&m_Jugadores);
        Servicio<svcGestorRelaciones>(&m_Relaciones);
        Servicio<svcGestorComercial>(&m_Comercial);
        // Rules that know the provinces and troops, so that a country's resistance can be weighed.
        CEvaluadorReglas::SServicios reglas;
        reglas.pDefJugadores = &defs.GetDefJugadores();
        reglas.pDefProvincias = &defs.GetDefProvincias();
        reglas.pDefTropas = &defs.GetDefTropas();
        reglas.pDefConstrucciones = &defs.GetDefConstrucciones();
        reglas.pDefTecnologias = &defs.GetDefTecnologias();
        reglas.pIdxDefsConverter = &defs.GetIdxDefsConverter();
        m_pReglas = std::make_unique<CEvaluadorReglas>(reglas);
        ASSERT_TRUE(
            m_pReglas->LoadReglasGenerales(StrHandle("Game/GameModes/Gestion/Reglas/ReglasGenerales.sb")));
        // Made before the map, so that the province objects build them.
        m_uPalacio = Edificio("PALACIO", m_uAustria, "BAJA_AUSTRIA");
        ASSERT_TRUE(m_pMilitar->Init(m_pRaiz, nullptr, nullptr));
        Servicio<CEvaluadorReglas>(m_pReglas.get());
        ConRejillaYEdificios();
        ASSERT_TRUE(m_Servicio.Init(m_pRaiz, nullptr, m_pMilitar.get(), nullptr, nullptr));
    }
    void TearDown() override
    {
        CMapaServicioStage::TearDown();
        m_pMilitar.reset();
        SFakeGrupos::Limpiar();
    }
    /// A new building of the definition for the player in the province, as the building queue makes it.
    CEdificio* Construir(const char* pszDef, uint32_t uIDJugador, const char* pszProvincia)
    {
        const uint32_t uID = m_Servicio.ConstruirEnProvincia(uIDJugador, Provincia(pszProvincia),
                                                             Idx(pszDef, DEFCTX_CONSTRUCCIONES));
        return m_Servicio.GetEdificio(uID);
    }

    std::unique_ptr<CEvaluadorReglas> m_pReglas;
    std::unique_ptr<svcGestorMilitar> m_pMilitar;
    CJugadoresLocal m_Jugadores;
    CRelacionesFijas m_Relaciones;
    CComercioIndicador m_Comercial;
    uint32_t m_uPalacio = 0;
};

TEST_F(EdificiosMapaTest, BarracksGarrisonNewBattalionsAndCommandersLeadANewArmyWhenAsked)
{
    auto* pCuartel = dynamic_cast<CEdificioMilitar*>(Construir("CUARTEL_BASICO", m_uAustria, "BOHEMIA"));
    ASSERT_NE(pCuartel, nullptr);
    const uint32_t uBohemia = Provincia("BOHEMIA");

    // The production queue's call: the battalion joins the garrison, its country that of the province.
    const uint32_t uID = m_Servicio.CrearEfectivoEnEdificio(m_uAustria, pCuartel->GetID(),
                                                            m_Sample.Tropa("INFANTERIA", "AUSTRIA"));
    const SBatallon* pBatallon = m_Estado.GetBatallon(uID);
    ASSERT_NE(pBatallon, nullptr);
    EXPECT_EQ(pBatallon->uIDJugador, m_uAustria);
    EXPECT_EQ(pBatallon->uIDEjercito, 0u);
    EXPECT_TRUE(Prov("BOHEMIA").efectivoMilitar.setElementos.Contains(uID));
    EXPECT_EQ(pBatallon->uIdxIDDefPaisDonde,
              m_Estado.GetDatosMapa().GetPais(Prov("BOHEMIA").uIDInitPais)->uIdxIDDefThis);
    // Without training buildings the rules give the lowest rank and its experience.
    EXPECT_EQ(pBatallon->rango, 0u);
    EXPECT_EQ(pBatallon->uExperiencia, m_Reglas.GetExpRangoBatallon(0));
    EXPECT_TRUE(pCuartel->EstaAcuartelado(uID));

    // A commander formed with the flag leads a new army at once; without it, it stays garrisoned.
    const uint32_t uIdxGeneral = m_Sample.Tropa("GENERAL", "AUSTRIA");
    const uint32_t uMando = pCuartel->FormarUnidad(m_uAustria, uIdxGeneral, true);
    const SBatallon* pMando = m_Estado.GetBatallon(uMando);
    ASSERT_NE(pMando, nullptr);
    ASSERT_NE(pMando->uIDEjercito, 0u);
    const SEjercito* pEjercito = m_Estado.GetEjercito(pMando->uIDEjercito);
    ASSERT_NE(pEjercito, nullptr);
    EXPECT_EQ(pEjercito->uIDMando, uMando);
    EXPECT_EQ(pEjercito->uIDJugador, m_uAustria);
    EXPECT_EQ(pEjercito->actProv.uIDProvincia, uBohemia);
    EXPECT_EQ(pEjercito->hName, pMando->hNombre);
    EXPECT_NE(m_pMilitar->GetEjercito(pMando->uIDEjercito), nullptr);
    EXPECT_TRUE(m_Servicio.HayAgrupacionEn(uBohemia, pMando->uIDEjercito));
    EXPECT_FALSE(Prov("BOHEMIA").efectivoMilitar.setElementos.Contains(uMando));
    const uint32_t uQuieto = pCuartel->FormarUnidad(m_uAustria, uIdxGeneral, false);
    EXPECT_TRUE(pCuartel->EstaAcuartelado(uQuieto));
    EXPECT_EQ(m_Estado.GetBatallon(uQuieto)->uIDEjercito, 0u);

    // Another player's battalion in the garrison leads no army for this building; nor does a loose id.
    const uint32_t uAjeno = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "FRANCIA"), uBohemia,
                                                            m_uFrancia);
    EXPECT_FALSE(pCuartel->EstaAcuartelado(uAjeno));
    EXPECT_EQ(pCuartel->CrearEjercitoConBatallon(uAjeno, TVector3{}), 0u);
    EXPECT_EQ(pCuartel->CrearEjercitoConBatallon(0xFFFF, TVector3{}), 0u);
    // The computer's step takes a garrisoned commander out as a new army here; not twice, and not another
    // player's.
    CEdificioMilitar& edificio = *pCuartel;
    EXPECT_FALSE(edificio.Desacuartelar(uAjeno, TVector3{}));
    ASSERT_TRUE(edificio.Desacuartelar(uQuieto, TVector3{}));
    const uint32_t uSalido = m_Estado.GetBatallon(uQuieto)->uIDEjercito;
    ASSERT_NE(uSalido, 0u);
    EXPECT_EQ(m_Estado.GetEjercito(uSalido)->uIDMando, uQuieto);
    EXPECT_TRUE(m_Servicio.HayAgrupacionEn(uBohemia, uSalido));
    EXPECT_FALSE(edificio.Desacuartelar(uQuieto, TVector3{})) << "it has left already";
    // A definition that is no troop forms nothing.
    EXPECT_EQ(pCuartel->FormarUnidad(m_uAustria, 0xFFFF, false), 0u);
}

TEST_F(EdificiosMapaTest, PortsMoorWarshipsFormFleetsAndSetMerchantShipsAtSea)
{
    auto* pAstillero = dynamic_cast<CEdificioPuerto*>(Construir("ASTILLERO", m_uFrancia, "BRETANYA"));
    ASSERT_NE(pAstillero, nullptr);
    const uint32_t uMar = pAstillero->GetIDProvinciaMaritima();
    ASSERT_NE(uMar, 0u);
    const sProvincia& mar = *m_Estado.GetDatosMapa().GetProvincia(uMar);

    const uint32_t uIdxFragata = Idx("FRAGATA", DEFCTX_BARCOS);
    const uint32_t uBarco = m_Servicio.CrearEfectivoEnEdificio(m_uFrancia, pAstillero->GetID(), uIdxFragata);
    const TBarco* pBarco = m_Estado.GetBarco(uBarco);
    ASSERT_NE(pBarco, nullptr);
    EXPECT_TRUE(mar.efectivoMilitar.setElementos.Contains(uBarco));
    EXPECT_EQ(pBarco->tipoTripulacion, 0);
    EXPECT_EQ(pBarco->uExperiencia, m_Reglas.GetExpRangoBarco(0));
    EXPECT_TRUE(pAstillero->EstaAmarrado(uBarco));

    // Formed with the flag, the ship becomes a fleet in the sea; as it was in no fleet when the turn began,
    // its move counts as a transfer.
    const uint32_t uConFlota = pAstillero->FormarUnidad(m_uFrancia, uIdxFragata, true);
    ASSERT_NE(uConFlota, 0u);
    const uint32_t uFlota = m_Estado.GetBarco(uConFlota)->uIDFlota;
    ASSERT_NE(uFlota, 0u);
    EXPECT_EQ(m_Estado.GetFlota(uFlota)->actProv.uIDProvincia, uMar);
    EXPECT_FALSE(mar.efectivoMilitar.setElementos.Contains(uConFlota));
    EXPECT_TRUE(m_Estado.GetDatosMapa().IsEfectivoEnTraslado(uConFlota, true));
    EXPECT_TRUE(m_Servicio.HayAgrupacionEn(uMar, uFlota));
    // A ship already in a fleet is no longer moored.
    EXPECT_EQ(pAstillero->CrearFlotaConBarco(uConFlota, TVector3{}), 0u);
    std::vector<uint32_t> amarrados;
    pAstillero->GetEfectivos(amarrados);
    EXPECT_EQ(amarrados, std::vector<uint32_t>{uBarco});

    // Unmoored, the first ship puts to sea as a fleet of its own; then the port holds none.
    const uint32_t uDesamarrada = pAstillero->DesamarrarBarco(uBarco, StrHandle());
    ASSERT_NE(uDesamarrada, 0u);
    EXPECT_EQ(m_Estado.GetBarco(uBarco)->uIDFlota, uDesamarrada);
    EXPECT_EQ(m_Estado.GetFlota(uDesamarrada)->actProv.uIDProvincia, uMar);
    EXPECT_FALSE(pAstillero->EstaAmarrado(uBarco));
    EXPECT_EQ(pAstillero->DesamarrarBarco(uBarco, StrHandle()), 0u) << "at sea already";
    amarrados.clear();
    pAstillero->GetEfectivos(amarrados);
    EXPECT_TRUE(amarrados.empty());

    // A merchant definition makes a merchant ship in the sea, listed by the record and the province alike.
    const uint32_t uMercante =
        pAstillero->FormarUnidad(m_uFrancia, Idx("MERCANTE", DEFCTX_BARCOS), false);
    ASSERT_NE(uMercante, 0u);
    EXPECT_EQ(m_Estado.GetBarcoComercial(uMercante)->uIDJugador, m_uFrancia);
    EXPECT_TRUE(mar.efectivoComecial.setElementos.Contains(uMercante));
    EXPECT_TRUE(m_Servicio.BuscarProvincia(uMar)->GetBarcosComerciales().Contains(uMercante));
    // No ship definition, no unit; a plain building forms nothing.
    EXPECT_EQ(pAstillero->FormarUnidad(m_uFrancia, 0xFFFF, false), 0u);
    CEdificio* pOficina = Construir("OFICINA_COMERCIAL", m_uFrancia, "BRETANYA");
    ASSERT_NE(pOficina, nullptr);
    EXPECT_EQ(pOficina->FormarUnidad(m_uFrancia, uIdxFragata, true), 0u);
}
TEST_F(EdificiosMapaTest, TheGovernmentBuildingFollowsItsOwnersLevelAndKeepsItsNationsNameAndPlace)
{
    auto* pPalacio = dynamic_cast<CEdificioCapital*>(m_Servicio.GetEdificio(m_uPalacio));
    ASSERT_NE(pPalacio, nullptr);
    const svcDefConstrucciones& defs = m_Sample.m_Defs.GetDefConstrucciones();
    const uint32_t uIdxPalacio = Idx("PALACIO", DEFCTX_CONSTRUCCIONES);
    EXPECT_EQ(pPalacio->GetDefEdificioGobiernoNacion(), uIdxPalacio);
    const TVector3 lugar = pPalacio->GetPosicionEnProvincia();
    EXPECT_TRUE(svcDefLocalizadorConstrucciones::IsPosicion(lugar));

    // The owner's level names the building; a level naming none, or no level, gives the owner's first.
    struct
    {
        const char* pszNivel;
        const char* pszEdificio;
    } const casos[] = {
        {"LTEXT_RAMA_IIA", "PARLAMENTO"},
        {"LTEXT_RAMA_IIIB", "SENADO"},
        {"NO_HAY_TAL_NIVEL", "PALACIO"},
        {" ", "PALACIO"},
    };
    for (const auto& c : casos)
    {
        Record(m_uAustria).hNivelTecnologias = StrHandle(c.pszNivel);
        pPalacio->ActualizarEdificioGobierno();
        EXPECT_EQ(pPalacio->GetIdxIDDef(), Idx(c.pszEdificio, DEFCTX_CONSTRUCCIONES)) << c.pszNivel;
    }
    // A level without a place of its own stands where the nation's government building does, and keeps its
    // name.
    Record(m_uAustria).hNivelTecnologias = StrHandle("LTEXT_RAMA_IIB");
    pPalacio->ActualizarEdificioGobierno();
    EXPECT_EQ(pPalacio->GetNombreDef(), defs.GetDef(uIdxPalacio)->hName);
    EXPECT_EQ(pPalacio->GetPosicionEnProvincia().x, lugar.x);
    EXPECT_EQ(pPalacio->GetPosicionEnProvincia().z, lugar.z);

    // A new owner takes its own level's building; the same owner again changes nothing.
    Record(m_uFrancia).hNivelTecnologias = StrHandle("LTEXT_RAMA_IIIA");
    pPalacio->SetPropietario(m_uFrancia);
    EXPECT_EQ(pPalacio->GetIDJugador(), m_uFrancia);
    EXPECT_EQ(pPalacio->GetIdxIDDef(), Idx("SENADO", DEFCTX_CONSTRUCCIONES));
    Record(m_uFrancia).hNivelTecnologias = StrHandle(" ");
    pPalacio->SetPropietario(m_uFrancia);
    EXPECT_EQ(pPalacio->GetIdxIDDef(), Idx("SENADO", DEFCTX_CONSTRUCCIONES));
    // The government building forms nothing.
    EXPECT_EQ(pPalacio->FormarUnidad(m_uFrancia, m_Sample.Tropa("INFANTERIA", "FRANCIA"), false), 0u);
}

TEST_F(EdificiosMapaTest, TheGovernmentBuildingShowsTheLocalPlayerItsRelationsWithTheOwner)
{
    auto* pPalacio = dynamic_cast<CEdificioCapital*>(m_Servicio.GetEdificio(m_uPalacio));
    ASSERT_NE(pPalacio, nullptr);
    ASSERT_TRUE(pPalacio->GetFigura().Existe());
    pPalacio->SetVisible(true);
    const auto indicador = [&](uint32_t u)
    {
        const auto& ind = m_Engine.Objeto(pPalacio->GetFigura().uObjeto)->indicadores;
        const auto it = ind.find(u);
        return it != ind.end() && it->second;
    };
    m_Jugadores.m_uLocal = m_uFrancia;
    struct
    {
        const char* pszCaso;
        bool bProteccion, bPaso, bGuerra, bAsedio;
        uint32_t uEncendido; ///< the one indicator on; 99 none
    } const casos[] = {
        {"proteccion y paso", true, true, false, false, CEdificioCapital::kIndicadorProteccionYPaso},
        {"proteccion", true, false, false, false, CEdificioCapital::kIndicadorProteccion},
        {"paso", false, true, false, false, CEdificioCapital::kIndicadorPaso},
        {"guerra", false, false, true, false, CEdificioCapital::kIndicadorGuerra},
        {"guerra y asedio", false, false, true, true, CEdificioCapital::kIndicadorAsedio},
        {"nada", false, false, false, false, 99},
    };
    for (const auto& c : casos)
    {
        m_Relaciones.m_bProteccion = c.bProteccion;
        m_Relaciones.m_bPaso = c.bPaso;
        m_Relaciones.m_bGuerra = c.bGuerra;
        Prov("BAJA_AUSTRIA").infoAsedio.uIDJugador = c.bAsedio ? m_uFrancia : 0;
        pPalacio->ActualizarIndicadores();
        for (uint32_t u : {0u, 1u, 2u, 5u, 7u, 9u})
            EXPECT_EQ(indicador(u), u == c.uEncendido) << c.pszCaso << " indicador " << u;
    }
    // A siege shows its progress now and a turn on, capped at 100, and the inhabitants' anger rounded.
    sProvincia& viena = Prov("BAJA_AUSTRIA");
    viena.infoAsedio.uIDJugador = m_uFrancia;
    const uint32_t uNecesarios = m_Servicio.GetProvincia(viena.uIDThis)->GetTurnosAsedioNecesarios();
    for (const uint32_t uTurnos : {0u, uNecesarios})
    {
        viena.infoAsedio.uTurnos = uTurnos;
        viena.infoAsedio.fEnfado = 2.6f;
        pPalacio->ActualizarIndicadores();
        const auto* pFigura = m_Engine.Objeto(pPalacio->GetFigura().uObjeto);
        const float fAhora = uNecesarios == 0 ? 100.0f : std::min(100.0f, 100.0f * uTurnos / uNecesarios);
        const float fLuego =
            uNecesarios == 0 ? 100.0f : std::min(100.0f, 100.0f * (uTurnos + 1) / uNecesarios);
        EXPECT_FLOAT_EQ(pFigura->barrasAsedio.first, fAhora) << uTurnos;
        EXPECT_FLOAT_EQ(pFigura->barrasAsedio.second, fLuego) << uTurnos;
        EXPECT_LE(pFigura->barrasAsedio.second, 100.0f);
        EXPECT_EQ(pFigura->uCuentaAsedio, 3u);
    }
    viena.infoAsedio = sProvincia::sInfoAsedio();
    // On the local player's own home capital nothing changes.
    m_Relaciones.m_bGuerra = true;
    m_Jugadores.m_uLocal = m_uAustria;
    pPalacio->ActualizarIndicadores();
    EXPECT_FALSE(indicador(CEdificioCapital::kIndicadorGuerra));
}

TEST_F(EdificiosMapaTest, TheGovernmentBuildingMarksACountryBeingAnnexedWithItsStrengthBars)
{
    auto* pPalacio = dynamic_cast<CEdificioCapital*>(m_Servicio.GetEdificio(m_uPalacio));
    ASSERT_NE(pPalacio, nullptr);
    pPalacio->SetVisible(true);
    CConflictosArrolladores conflictos;
    const std::string dir = "Game/GameModes/Gestion/Reglas/";
    const auto f = [&dir](const char* pszName) { return StrHandle((dir + pszName).c_str()); };
    ASSERT_TRUE(m_pReglas->Init(f("ReglasGenerales.sb"), f("ReglasResolucionBatalla.sb"), f("DefReglasTecnologias.sb"),
                              f("DefReglasEdificios.sb"), f("ReglasPuntuaciones.sb"), f("ReglasComercio.sb"),
                              f("AfinidadRegimenes.sb"), &m_Jugadores, &m_Servicio, m_pMilitar.get(), nullptr,
                              &m_Relaciones, &m_Comercial, nullptr, &conflictos, nullptr));
    sProvincia& viena = Prov("BAJA_AUSTRIA");
    sPais& austria = *m_Estado.GetDatosMapa().GetPais(viena.uIDInitPais);
    const uint32_t uCapital = viena.uIDCapital;
    ASSERT_NE(uCapital, 0u);
    ASSERT_GT(m_pReglas->GetResistenciaPais(austria.uIDThis, m_uFrancia), 0.0f);
    const auto* pFigura = m_Engine.Objeto(pPalacio->GetFigura().uObjeto);
    ASSERT_NE(pFigura, nullptr);
    m_Jugadores.m_uLocal = Jugador("JUG_PRUSIA");

    struct
    {
        const char* pszCaso;
        uint32_t uEstado;  ///< the country's state
        uint32_t uTitular; ///< the player holding the country
        bool bCapital, bEliminado, bEjercito;
        bool bMarca;
        float fBarra; ///< both bars, when marked
    } const casos[] = {
        {"anexionandose sin ejercito", 2, m_uFrancia, true, false, false, true, 0.0f},
        {"anexionandose con ejercito", 2, m_uFrancia, true, false, true, true, 100.0f},
        {"pais propio", 0, m_uAustria, true, false, true, false, 0.0f},
        {"anexionado", 4, m_uFrancia, true, false, true, false, 0.0f},
        {"titular en su casa", 2, m_uAustria, true, false, true, false, 0.0f},
        {"titular eliminado", 2, m_uFrancia, true, true, true, false, 0.0f},
        {"provincia sin capital", 2, m_uFrancia, false, false, true, false, 0.0f},
    };
    uint32_t uEjercito = 0;
    for (const auto& c : casos)
    {
        austria.state.state = c.uEstado;
        austria.uIDJugador = c.uTitular;
        viena.uIDCapital = c.bCapital ? uCapital : 0;
        m_Jugadores.m_uEliminado = c.bEliminado ? c.uTitular : 0;
        if (c.bEjercito && uEjercito == 0)
        {
            uEjercito = m_pMilitar->CrearEjercitoConTropas(m_uFrancia, StrHandle("GENERAL"),
                                                           {StrHandle("INFANTERIA")}, viena.uIDThis);
            ASSERT_NE(uEjercito, 0u) << c.pszCaso;
        }
        m_Engine.Objeto(pPalacio->GetFigura().uObjeto)->barrasAnexion = {-1.0f, -1.0f};
        pPalacio->ActualizarIndicadores();
        const auto& ind = pFigura->indicadores;
        const auto it = ind.find(CEdificioCapital::kIndicadorAnexion);
        EXPECT_EQ(it != ind.end() && it->second, c.bMarca) << c.pszCaso;
        const float fEsperada = c.bMarca ? c.fBarra : -1.0f;
        EXPECT_FLOAT_EQ(pFigura->barrasAnexion.first, fEsperada) << c.pszCaso;
        EXPECT_FLOAT_EQ(pFigura->barrasAnexion.second, fEsperada) << c.pszCaso;
    }
    viena.uIDCapital = uCapital;
    m_pReglas->Reset();
}

TEST_F(EdificiosMapaTest, ACommercialPortShowsTheLocalPlayerTheTradeServicesIndicator)
{
    auto* pPuerto = dynamic_cast<CEdificioPuerto*>(Construir("PUERTO_COMERCIAL", m_uFrancia, "BRETANYA"));
    ASSERT_NE(pPuerto, nullptr);
    ASSERT_TRUE(pPuerto->GetFigura().Existe());
    const auto& indicadores = m_Engine.Objeto(pPuerto->GetFigura().uObjeto)->indicadores;
    m_Jugadores.m_uLocal = m_uAustria;
    m_Comercial.m_uJugador = m_uAustria;
    for (const bool b : {true, false})
    {
        m_Comercial.m_bIndicador = b;
        pPuerto->ActualizarIndicadores();
        EXPECT_EQ(indicadores.at(CEdificioPuerto::kIndicadorComercio), b);
        EXPECT_FALSE(indicadores.at(CEdificioPuerto::kIndicadorAmarre));
    }
}

TEST_F(EdificiosMapaTest, APortsNewOwnerLosesItsSeaRouteToIt)
{
    auto* pAstillero = dynamic_cast<CEdificioPuerto*>(Construir("ASTILLERO", m_uFrancia, "BRETANYA"));
    ASSERT_NE(pAstillero, nullptr);
    const uint32_t uIdxPuerto = pAstillero->GetIdxIDDefPuerto();
    ASSERT_NE(uIdxPuerto, 0u);
    CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
    for (uint32_t uID : {m_uFrancia, m_uAustria})
    {
        TInfoDestinoRutaMaritima destino;
        destino.uIdxPuertoDestino = uIdxPuerto;
        destino.uIDJugador = uID;
        mapa.SetDestinoRutaMaritima(destino);
    }
    pAstillero->SetPropietario(m_uAustria);
    EXPECT_EQ(pAstillero->GetIDJugador(), m_uAustria);
    EXPECT_FALSE(mapa.HasDestinoRutaMaritima(m_uAustria, uIdxPuerto));
    EXPECT_TRUE(mapa.HasDestinoRutaMaritima(m_uFrancia, uIdxPuerto));
    // Given to its present owner, the same.
    pAstillero->SetPropietario(m_uFrancia);
    pAstillero->SetPropietario(m_uFrancia);
    EXPECT_FALSE(mapa.HasDestinoRutaMaritima(m_uFrancia, uIdxPuerto));
}
} // namespace

TEST_F(EdificiosMapaTest, AProvinceListsItsOwnersStandingBuildingsAndQueuedConstructions)
{
    ASSERT_NE(Construir("CUARTEL_BASICO", m_uAustria, "BOHEMIA"), nullptr);
    const CProvinciaTerrestre* pBohemia = Terrestre("BOHEMIA");
    ASSERT_NE(pBohemia, nullptr);
    const uint32_t uCuartel = Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES);
    const uint32_t uRama = m_Sample.m_Defs.GetDefConstrucciones().GetDef(uCuartel)->rama;
    struct
    {
        uint32_t uJugador;
        uint32_t uTipo;
        uint32_t uRama;
        bool bListado;
    } const kCasos[] = {
        {m_uAustria, 3, 4, true},          {m_uAustria, 0, 4, true},  {m_uAustria, 0, uRama, true},
        {m_uAustria, 1, 4, false},         {m_uAustria, 3, uRama + 1, false},
        {m_uFrancia, 3, 4, false},
    };
    for (const auto& c : kCasos)
    {
        CKeyedPoolList edificios(true);
        pBohemia->GetEdificiosTerminadosJugador(c.uJugador, edificios, c.uTipo, c.uRama, false);
        EXPECT_EQ(edificios.Contains(uCuartel), c.bListado) << c.uJugador << " kind " << c.uTipo << " branch " << c.uRama;
    }
    // So the rules no longer offer a second barracks where one stands.
    CKeyedPoolList posibles(true);
    m_Reglas.GetConstruccionesPosibles(m_uAustria, Provincia("BOHEMIA"), posibles, 0);
    EXPECT_FALSE(posibles.Contains(uCuartel));

    // The queue's entries of the player, not another's.
    sProduccion entrada;
    entrada.uIDJugador = m_uAustria;
    entrada.uIdxConstruible = 4242;
    Prov("BOHEMIA").construccionesConstruyendose.push_back(entrada);
    entrada.uIDJugador = m_uFrancia;
    entrada.uIdxConstruible = 4343;
    Prov("BOHEMIA").construccionesConstruyendose.push_back(entrada);
    CKeyedPoolList enCurso(true);
    pBohemia->GetConstruccionesEnCurso(m_uAustria, enCurso);
    EXPECT_TRUE(enCurso.Contains(4242));
    EXPECT_FALSE(enCurso.Contains(4343));
}

TEST_F(EdificiosMapaTest, ABarracksProducesWhatItsOwnersBuildingsThereEnableInTheProvincesVariant)
{
    // In Austria's Bohemia France holds an advanced barracks beside a basic one; Austria a basic one.
    ASSERT_NE(Construir("CUARTEL_BASICO", m_uFrancia, "BOHEMIA"), nullptr);
    ASSERT_NE(Construir("CUARTEL_AVANZADO", m_uFrancia, "BOHEMIA"), nullptr);
    auto* pFrancia = dynamic_cast<CEdificioMilitar*>(Construir("CUARTEL_BASICO", m_uFrancia, "BOHEMIA"));
    auto* pAustria = dynamic_cast<CEdificioMilitar*>(Construir("CUARTEL_BASICO", m_uAustria, "BOHEMIA"));
    ASSERT_NE(pFrancia, nullptr);
    ASSERT_NE(pAustria, nullptr);
    const auto Lista = [](const CEdificio& edificio)
    {
        CKeyedPoolList tropas(true);
        edificio.GetTropasHabilitadas(tropas);
        std::vector<uint32_t> out;
        for (const CKeyedPoolList::SNode* p = tropas.GetFirst(); p != nullptr; p = p->m_pNext)
            out.push_back(p->m_data);
        return out;
    };
    // The owner's other buildings first, each kind once; troops of the province's first country, commanders
    // of the owner's nation; another player's building adds nothing.
    EXPECT_EQ(Lista(*pFrancia),
              (std::vector<uint32_t>{m_Sample.Tropa("INFANTERIA", "AUSTRIA"), m_Sample.Tropa("CABALLERIA", "AUSTRIA"),
                                     m_Sample.Tropa("GENERAL", "FRANCIA")}));
    EXPECT_EQ(Lista(*pAustria), (std::vector<uint32_t>{m_Sample.Tropa("INFANTERIA", "AUSTRIA"),
                                                        m_Sample.Tropa("GENERAL", "AUSTRIA")}));
}
