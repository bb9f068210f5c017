// How the campaign map's factory-built objects are made: the services each class links in its order, found
// from the proc it is built under; one process-tree reference for the proc and one for every link, all given
// back when the object goes; and the state each starts in.
#include "campaign/world/Capital.h"
#include "campaign/world/Edificio.h"
#include "campaign/world/Ejercito.h"
#include "campaign/world/Flota.h"
#include "campaign/world/FlotaComercial.h"
#include "campaign/world/Jugador.h"
#include "campaign/world/ProvinciaMaritima.h"
#include "campaign/world/ProvinciaTerrestre.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "support/RecordingProc.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

class CAplicadorReglas;
class CEvaluadorConflictos;
class svcDefCapitales;
class svcDefPaises;
class svcGeneradorConstrucciones;
class svcGeneradorTecnologias;
class svcGestorHistorial;
class svcGestorQuests;
class svcGestorTecnologias;
class svcGestorVentanaTutorial;
class svcNotificadorTurnos;
class svcOpcionesJuego;

namespace construccion_objetos
{
/// A distinct address standing for the service of a type; never read through.
template <class T> T* Falso()
{
    alignas(std::max_align_t) static char cMarca[sizeof(std::max_align_t)];
    return reinterpret_cast<T*>(cMarca);
}

template <class... T> std::vector<const void*> Servicios()
{
    return {static_cast<const void*>(Falso<T>())...};
}

template <class... T> void Adjuntar(CProcTree& arbol, const CProc* pProc)
{
    (arbol.AddServiceTo<T>(pProc, Falso<T>()), ...);
}

uint32_t Referencias()
{
    return SystemRegistryGetRefCount(kSystemRegistryCode);
}

template <class T> std::vector<const void*> Enlaces(const CProc& objeto)
{
    return dynamic_cast<const T&>(objeto).GetServiciosEnlazados();
}

const std::vector<const void*> kEdificio =
    Servicios<svcIdxDefsConverter, svcDefJugadores, svcDefTropas, svcDefBarcos,
              svcDefLocalizadorConstrucciones, svcDefConstrucciones, svcDefTecnologias,
              svcDefArbolTecnologias, svcGeneradorTropas, svcGeneradorBarcos, CRayPicker, CEstadoJuego,
              svcGestorMilitar, svcGestorJugadores, svcMapaGestion, svcPosicionesMapa>();
const std::vector<const void*> kAgrupacion = Servicios<svcGestorMilitar, svcMapaGestion, svcOpcionesJuego>();
const std::vector<const void*> kProvincia =
    Servicios<svcPosicionesMapa, svcIdxDefsConverter, svcDefProvincias, svcDefPaises, svcDefConstrucciones,
              CEstadoJuego, svcGestorJugadores, svcGestorMilitar, CRayPicker, svcMapaGestion,
              svcGestorRelaciones, svcGestorComercial>();

std::vector<const void*> operator+(std::vector<const void*> a, const std::vector<const void*>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct SClase
{
    const char* pszClase;
    std::function<CProc*(CProc*)> crear;
    std::function<std::vector<const void*>(const CProc&)> enlaces;
    std::vector<const void*> servicios;   ///< in link order
    std::function<bool(CProc&)> bInicial; ///< the state it starts in
};

const std::vector<SClase>& Clases()
{
    static const std::vector<SClase> clases = {
        {"CEdificio", [](CProc* p) -> CProc* { return new CEdificio(p); }, &Enlaces<CEdificio>, kEdificio,
         [](CProc& o) { return !dynamic_cast<CEdificio&>(o).IsInit(); }},
        {"CEdificioMilitar", [](CProc* p) -> CProc* { return new CEdificioMilitar(p); },
         &Enlaces<CEdificioMilitar>,
         kEdificio +
             Servicios<svcDefTropas, svcGestorMilitar, CEvaluadorReglas, svcModeloCombate, svcDefsNombres>(),
         [](CProc& o) { return !dynamic_cast<CEdificio&>(o).IsInit(); }},
        {"CEdificioPuerto", [](CProc* p) -> CProc* { return new CEdificioPuerto(p); },
         &Enlaces<CEdificioPuerto>,
         kEdificio +
             Servicios<svcMapaGestion, svcDefPuertos, svcGestorComercial, CEvaluadorReglas, svcDefsNombres>(),
         [](CProc& o) { return !dynamic_cast<CEdificio&>(o).IsInit(); }},
        {"CEdificioCapital", [](CProc* p) -> CProc* { return new CEdificioCapital(p); },
         &Enlaces<CEdificioCapital>,
         kEdificio + Servicios<svcDefNivelesTecnologias, svcDefJugadores, svcGestorRelaciones,
                               CEvaluadorReglas, svcGestorDiplomacia>(),
         [](CProc& o) { return !dynamic_cast<CEdificio&>(o).IsInit(); }},
        {"CEjercito", [](CProc* p) -> CProc* { return new CEjercito(p); }, &Enlaces<CEjercito>,
         kAgrupacion + Servicios<svcIdxDefsConverter, svcDefTropas, svcDefPaises, CEstadoJuego, CRayPicker,
                                 svcGestorMilitar, svcMapaGestion, svcGestorJugadores, svcPosicionesMapa,
                                 CEvaluadorReglas>(),
         [](CProc& o) { return !dynamic_cast<CAgrupacionMilitar&>(o).IsInit(); }},
        {"CFlota", [](CProc* p) -> CProc* { return new CFlota(p); }, &Enlaces<CFlota>,
         kAgrupacion + Servicios<svcIdxDefsConverter, svcDefPaises, svcDefBarcos, CEstadoJuego, CRayPicker,
                                 svcMapaGestion, CEvaluadorReglas, svcPosicionesMapa, svcGestorJugadores>(),
         [](CProc& o) { return !dynamic_cast<CAgrupacionMilitar&>(o).IsInit(); }},
        {"CCapital", [](CProc* p) -> CProc* { return new CCapital(p); }, &Enlaces<CCapital>,
         Servicios<svcIdxDefsConverter, svcDefCapitales, CEstadoJuego, CRayPicker, svcPosicionesMapa>(),
         [](CProc& o) { return !dynamic_cast<CCapital&>(o).IsInit(); }},
        {"CJugador", [](CProc* p) -> CProc* { return new CJugador(p); }, &Enlaces<CJugador>,
         Servicios<svcIdxDefsConverter, CEstadoJuego, svcDefProvincias, svcDefArbolTecnologias,
                   svcGestorComercial, svcMapaGestion, svcIdxDefsConverter, svcGestorQuests, svcGestorMilitar,
                   svcDefConstrucciones, svcDefPaises, svcGestorJugadores, CAplicadorReglas, CEvaluadorReglas,
                   svcGestorHistorial, svcNotificadorTurnos, svcDefTropas, CEvaluadorConflictos,
                   svcGeneradorTropas, svcGeneradorBarcos, svcGeneradorConstrucciones, svcGestorRelaciones,
                   svcGeneradorTecnologias, svcGestorTecnologias, svcDefTecnologias>(),
         [](CProc& o) { return !dynamic_cast<CJugador&>(o).IsInitd(); }},
        {"CProvinciaTerrestre", [](CProc* p) -> CProc* { return new CProvinciaTerrestre(p); },
         &Enlaces<CProvinciaTerrestre>,
         kProvincia +
             Servicios<svcDefTecnologias, svcGeneradorConstrucciones, svcGeneradorTecnologias,
                       svcGeneradorTropas, svcGeneradorBarcos, CEvaluadorReglas, CEvaluadorConflictos,
                       svcDefArbolTecnologias, svcDefLocalizadorConstrucciones, svcGestorVentanaTutorial>(),
         [](CProc& o)
         {
             auto& tierra = dynamic_cast<CProvinciaTerrestre&>(o);
             return !tierra.IsInit() && tierra.GetEdificios().empty() && !tierra.IsBanderaOcupacionVisible();
         }},
        {"CProvinciaMaritima", [](CProc* p) -> CProc* { return new CProvinciaMaritima(p); },
         &Enlaces<CProvinciaMaritima>, kProvincia + Servicios<CEvaluadorReglas, CEvaluadorConflictos>(),
         [](CProc& o) { return !dynamic_cast<CProvincia&>(o).IsInit(); }},
        {"CFlotaComercial", [](CProc* p) -> CProc* { return new CFlotaComercial(p); },
         &Enlaces<CFlotaComercial>,
         Servicios<CEstadoJuego, svcDefBarcos, svcMapaGestion, svcPosicionesMapa>(),
         [](CProc& o) { return dynamic_cast<CFlotaComercial&>(o).GetIDBarco() == 0; }},
    };
    return clases;
}

class ObjetosMapaConstruccionTest : public ::testing::Test
{
protected:
    ObjetosMapaConstruccionTest()
    {
        SystemRegistryInit();
        m_pTree = CProcTree::Init();
        m_pConServicios = new CRecordingProc(nullptr, "servicios");
        Adjuntar<svcIdxDefsConverter, svcDefJugadores, svcDefTropas, svcDefBarcos,
                 svcDefLocalizadorConstrucciones, svcDefConstrucciones, svcDefTecnologias,
                 svcDefArbolTecnologias, svcGeneradorTropas, svcGeneradorBarcos, CRayPicker, CEstadoJuego,
                 svcGestorMilitar, svcGestorJugadores, svcMapaGestion, svcPosicionesMapa, CEvaluadorReglas,
                 svcModeloCombate, svcDefsNombres, svcDefPuertos, svcGestorComercial,
                 svcDefNivelesTecnologias, svcGestorRelaciones, svcGestorDiplomacia, svcOpcionesJuego,
                 svcDefPaises, svcDefCapitales, svcDefProvincias, svcGestorQuests, CAplicadorReglas,
                 svcGestorHistorial, svcNotificadorTurnos, CEvaluadorConflictos, svcGeneradorConstrucciones,
                 svcGeneradorTecnologias, svcGestorTecnologias, svcGestorVentanaTutorial>(*m_pTree,
                                                                                          m_pConServicios);
        m_pSinServicios = new CRecordingProc(nullptr, "sin servicios");
    }
    ~ObjetosMapaConstruccionTest() override
    {
        m_pTree->Shutdown();
        delete m_pTree;
        SystemRegistryShutdown();
    }

    CProcTree* m_pTree = nullptr;
    CProc* m_pConServicios = nullptr;
    CProc* m_pSinServicios = nullptr;
};

TEST_F(ObjetosMapaConstruccionTest, EachClassLinksItsServicesInOrderHoldsAReferenceForEachAndGivesThemBack)
{
    for (const SClase& clase : Clases())
    {
        SCOPED_TRACE(clase.pszClase);
        const uint32_t uAntes = Referencias();
        CProc* pObjeto = clase.crear(m_pConServicios);
        ASSERT_NE(pObjeto, nullptr);
        EXPECT_EQ(clase.enlaces(*pObjeto), clase.servicios);
        EXPECT_EQ(Referencias(), uAntes + 1 + clase.servicios.size()) << "the proc's and one a link";
        EXPECT_TRUE(clase.bInicial(*pObjeto));
        delete pObjeto;
        EXPECT_EQ(Referencias(), uAntes);

        // Where no service is found the links stay empty and still hold their references.
        pObjeto = clase.crear(m_pSinServicios);
        EXPECT_EQ(clase.enlaces(*pObjeto), std::vector<const void*>(clase.servicios.size(), nullptr));
        EXPECT_EQ(Referencias(), uAntes + 1 + clase.servicios.size());
        // The tree's kill stops and frees it.
        pObjeto->Kill();
        m_pTree->UpdateAll();
        EXPECT_EQ(Referencias(), uAntes);
    }
}

TEST_F(ObjetosMapaConstruccionTest, AProvincesGroupSetsTakeAGroupWithoutFurtherInitialisation)
{
    CProvinciaMaritima mar(m_pSinServicios);
    EXPECT_EQ(mar.GetBarcosComerciales().GetCount(), 0u);
    EXPECT_EQ(mar.GetBarraEstado(), nullptr);
    EXPECT_EQ(mar.GetCapitalObjeto(), nullptr);
    for (uint32_t uCategoria = 0; uCategoria < 5; ++uCategoria)
        EXPECT_EQ(mar.GetNumAgrupacionesCategoria(uCategoria, false), 0u) << uCategoria;
    mar.AddAgrupacion(7);
    EXPECT_TRUE(mar.HayAgrupacion(7));
}
} // namespace construccion_objetos
