// How the campaign map's factory-built objects are made: the services each class links in its order, found
// from the proc it is built under; one process-tree reference for the proc and one for every link, all given
// back when the object goes; and the state each starts in.
#include "campaign/world/provinces/Capital.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/groups/FlotaComercial.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/provinces/ProvinciaMaritima.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "support/RecordingProc.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// Builds the campaign map's objects under three conditions, below a proc that offers the services,
// below one that offers none and outside any tree, and checks their links, reference counts and
// starting state. A table holds one row per class with its creators, a reader for its links, the
// links expected in order and a check of the new object. The fixture hangs fake services on one of
// two procs, and the first test takes the rows through all three conditions. Services are compared
// by address alone, so forward declarations are enough for types used only as labels.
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
    // A static inside a template exists once per instantiation, so two service types never share
    // an address and repeated calls for one type return the same one. The alignment keeps the cast
    // pointer suitable for ordinary types.
    alignas(std::max_align_t) static char cMarca[sizeof(std::max_align_t)];
    return reinterpret_cast<T*>(cMarca);
}

// Gives the addresses in the order of the template arguments and keeps duplicates, because a class
// may link the same service twice and each link counts.
template <class... T> std::vector<const void*> Servicios()
{
    return {static_cast<const void*>(Falso<T>())...};
}

// The fold attaches the fakes one by one to the given proc, with the same addresses that the
// expected lists are made from.
template <class... T> void Adjuntar(CProcTree& arbol, const CProc* pProc)
{
    (arbol.AddServiceTo<T>(pProc, Falso<T>()), ...);
}

// Tests compare this count with an earlier reading, never with a fixed number, so references held
// by the fixture do not matter.
uint32_t Referencias()
{
    return SystemRegistryGetRefCount(kSystemRegistryCode);
}

// The cast is to a reference, so an object of another class throws std::bad_cast instead of
// yielding an empty list.
template <class T> std::vector<const void*> Enlaces(const CProc& objeto)
{
    return dynamic_cast<const T&>(objeto).GetServiciosEnlazados();
}

// These 16 links open the list of all four building classes. Rows for derived classes append their
// own after them, so a change here moves the expectation of each.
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

// The left list is taken by value, so the shared constants stay unchanged when a row extends them.
// The order of the operands is the link order: base links first, then the derived class's.
std::vector<const void*> operator+(std::vector<const void*> a, const std::vector<const void*>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct SClase
{
    const char* pszClase;
    std::function<CProc*(CProc*)> crear;
    std::function<CProc*()> crearFuera; ///< outside any tree, as a test's stand-in is
    std::function<std::vector<const void*>(const CProc&)> enlaces;
    std::vector<const void*> servicios;   ///< in link order
    std::function<bool(CProc&)> bInicial; ///< the state it starts in
};

// The last field is left empty, and calling an empty std::function throws, so whoever uses this
// directly must set bInicial before the row is tested.
template <class T> SClase Clase(const char* pszClase, std::vector<const void*> servicios)
{
    return {pszClase,
            [](CProc* p) -> CProc* { return new T(p); },
            []() -> CProc* { return new T(); },
            &Enlaces<T>,
            std::move(servicios),
            nullptr};
}

/// Buildings, groups, capitals and provinces start uninitialised.
template <class T> SClase SinIniciar(const char* pszClase, std::vector<const void*> servicios)
{
    SClase clase = Clase<T>(pszClase, std::move(servicios));
    clase.bInicial = [](CProc& o) { return !dynamic_cast<T&>(o).IsInit(); };
    return clase;
}

const std::vector<SClase>& Clases()
{
    // Built once on the first call, after the lists at namespace scope have been initialised,
    // since the tests call it from their bodies.
    static const std::vector<SClase> clases = []
    {
        std::vector<SClase> c;
        c.push_back(SinIniciar<CEdificio>("CEdificio", kEdificio));
        // Repeats svcDefTropas and svcGestorMilitar from the shared building list on purpose: 16 +
        // 5 gives 21 links, and the repeated ones are not merged.
        c.push_back(SinIniciar<CEdificioMilitar>(
            "CEdificioMilitar", kEdificio + Servicios<svcDefTropas, svcGestorMilitar, CEvaluadorReglas,
                                                      svcModeloCombate, svcDefsNombres>()));
        c.push_back(SinIniciar<CEdificioPuerto>(
            "CEdificioPuerto", kEdificio + Servicios<svcMapaGestion, svcDefPuertos, svcGestorComercial,
                                                     CEvaluadorReglas, svcDefsNombres>()));
        c.push_back(SinIniciar<CEdificioCapital>(
            "CEdificioCapital",
            kEdificio + Servicios<svcDefNivelesTecnologias, svcDefJugadores, svcGestorRelaciones,
                                  CEvaluadorReglas, svcGestorDiplomacia>()));
        c.push_back(SinIniciar<CEjercito>(
            "CEjercito", kAgrupacion + Servicios<svcIdxDefsConverter, svcDefTropas, svcDefPaises,
                                                 CEstadoJuego, CRayPicker, svcGestorMilitar, svcMapaGestion,
                                                 svcGestorJugadores, svcPosicionesMapa, CEvaluadorReglas>()));
        c.push_back(SinIniciar<CFlota>(
            "CFlota",
            kAgrupacion +
                Servicios<svcIdxDefsConverter, svcDefPaises, svcDefBarcos, CEstadoJuego, CRayPicker,
                          svcMapaGestion, CEvaluadorReglas, svcPosicionesMapa, svcGestorJugadores>()));
        c.push_back(SinIniciar<CCapital>(
            "CCapital",
            Servicios<svcIdxDefsConverter, svcDefCapitales, CEstadoJuego, CRayPicker, svcPosicionesMapa>()));
        // svcIdxDefsConverter stands both first and seventh, so the 25 links name only 24
        // different services.
        SClase jugador = Clase<CJugador>(
            "CJugador",
            Servicios<svcIdxDefsConverter, CEstadoJuego, svcDefProvincias, svcDefArbolTecnologias,
                      svcGestorComercial, svcMapaGestion, svcIdxDefsConverter, svcGestorQuests,
                      svcGestorMilitar, svcDefConstrucciones, svcDefPaises, svcGestorJugadores,
                      CAplicadorReglas, CEvaluadorReglas, svcGestorHistorial, svcNotificadorTurnos,
                      svcDefTropas, CEvaluadorConflictos, svcGeneradorTropas, svcGeneradorBarcos,
                      svcGeneradorConstrucciones, svcGestorRelaciones, svcGeneradorTecnologias,
                      svcGestorTecnologias, svcDefTecnologias>());
        jugador.bInicial = [](CProc& o) { return !dynamic_cast<CJugador&>(o).IsInitd(); };
        c.push_back(std::move(jugador));
        SClase tierra = Clase<CProvinciaTerrestre>(
            "CProvinciaTerrestre",
            kProvincia + Servicios<svcDefTecnologias, svcGeneradorConstrucciones, svcGeneradorTecnologias,
                                   svcGeneradorTropas, svcGeneradorBarcos, CEvaluadorReglas,
                                   CEvaluadorConflictos, svcDefArbolTecnologias,
                                   svcDefLocalizadorConstrucciones, svcGestorVentanaTutorial>());
        tierra.bInicial = [](CProc& o)
        {
            auto& t = dynamic_cast<CProvinciaTerrestre&>(o);
            return !t.IsInit() && t.GetEdificios().empty() && !t.IsBanderaOcupacionVisible();
        };
        c.push_back(std::move(tierra));
        c.push_back(SinIniciar<CProvinciaMaritima>(
            "CProvinciaMaritima", kProvincia + Servicios<CEvaluadorReglas, CEvaluadorConflictos>()));
        SClase comercial = Clase<CFlotaComercial>(
            "CFlotaComercial", Servicios<CEstadoJuego, svcDefBarcos, svcMapaGestion, svcPosicionesMapa>());
        // This row's starting state is read from the ship id, which must be 0 on a new object.
        comercial.bInicial = [](CProc& o) { return dynamic_cast<CFlotaComercial&>(o).GetIDBarco() == 0; };
        c.push_back(std::move(comercial));
        return c;
    }();
    return clases;
}

class ObjetosMapaConstruccionTest : public ::testing::Test
{
protected:
    ObjetosMapaConstruccionTest()
    {
        // The registry comes up before the tree and goes down after it; the destructor mirrors
        // this order.
        SystemRegistryInit();
        m_pTree = CProcTree::Init();
        m_pConServicios = new CRecordingProc(nullptr, "servicios");
        // Must cover every service named in the table: one left out here would be found as null
        // and fail the comparison for the classes that link it. Only this proc gets them, so
        // objects built under the other find none.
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
        // Read again for each class, so that a leak in one row does not shift the numbers of the
        // next.
        const uint32_t uAntes = Referencias();
        CProc* pObjeto = clase.crear(m_pConServicios);
        ASSERT_NE(pObjeto, nullptr);
        // Vector equality checks length, order and addresses together, so two swapped links fail
        // as surely as a missing one.
        EXPECT_EQ(clase.enlaces(*pObjeto), clase.servicios);
        // For CEdificioMilitar, with 21 links, the count must rise by 22.
        EXPECT_EQ(Referencias(), uAntes + 1 + clase.servicios.size()) << "the proc's and one a link";
        EXPECT_TRUE(clase.bInicial(*pObjeto));
        delete pObjeto;
        EXPECT_EQ(Referencias(), uAntes);

        // Where no service is found the links stay empty and still hold their references.
        pObjeto = clase.crear(m_pSinServicios);
        // The parentheses matter: they make a list of as many null pointers as the class has
        // links, whereas braces would not express a count and a value.
        EXPECT_EQ(clase.enlaces(*pObjeto), std::vector<const void*>(clase.servicios.size(), nullptr));
        EXPECT_EQ(Referencias(), uAntes + 1 + clase.servicios.size());
        // The tree's kill stops and frees it.
        pObjeto->Kill();
        // The count is read only after this update, and pObjeto must not be used or deleted from
        // here on, because the tree has freed it.
        m_pTree->UpdateAll();
        EXPECT_EQ(Referencias(), uAntes);

        // A stand-in outside any tree looks nothing up, holds no reference and leaves the tree untouched.
        CProc* pFuera = clase.crearFuera();
        EXPECT_EQ(clase.enlaces(*pFuera), std::vector<const void*>(clase.servicios.size(), nullptr));
        EXPECT_EQ(Referencias(), uAntes);
        EXPECT_EQ(pFuera->GetNode(), nullptr);
        EXPECT_TRUE(clase.bInicial(*pFuera));
        // No tree owns this object, so the test deletes it itself.
        delete pFuera;
        EXPECT_EQ(Referencias(), uAntes);
    }
}

TEST_F(ObjetosMapaConstruccionTest, AProvincesGroupSetsTakeAGroupWithoutFurtherInitialisation)
{
    // A local object is destroyed when the test body ends, before the fixture's destructor shuts
    // the tree down.
    CProvinciaMaritima mar(m_pSinServicios);
    EXPECT_EQ(mar.GetBarcosComerciales().GetCount(), 0u);
    EXPECT_EQ(mar.GetBarraEstado(), nullptr);
    EXPECT_EQ(mar.GetCapitalObjeto(), nullptr);
    for (uint32_t uCategoria = 0; uCategoria < 5; ++uCategoria)
        EXPECT_EQ(mar.GetNumAgrupacionesCategoria(uCategoria, false), 0u) << uCategoria;
    // No initialising call comes between construction and this one, so the group sets must be
    // usable as the constructor leaves them.
    mar.AddAgrupacion(7);
    EXPECT_TRUE(mar.HayAgrupacion(7));
}
} // namespace construccion_objetos
