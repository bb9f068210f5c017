// campaignstate map: the live provinces of the map service printed one line each, the places of their figures
// where they stand on the map, else the places the definitions give.
#include "CampaignMapPrinter.h"

#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/provinces/Capital.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/map/ObjetosMapa.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"

#include <cstdio>
#include <ostream>

namespace
{
/// The logic proc's stand-in: the provinces hang from it and find its services.
class CRaizMapa final : public CProc
{
public:
    CRaizMapa() : CProc(nullptr) {}
};

std::string Text(const StrHandle& h)
{
    return h ? std::string(h.Text()) : std::string("-");
}

std::string Punto(const TVector3& v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.1f,%.1f", static_cast<double>(v.x), static_cast<double>(v.z));
    return buffer;
}

// Holds references only, so the state, the definitions and the stream must outlive it. Both
// callers use it as a temporary for a single Print.
class CMapPrinter
{
public:
    CMapPrinter(const CEstadoJuego& estado, const CCampaignDefs& defs, std::ostream& out)
        : m_Estado(estado), m_Defs(defs), m_Out(out)
    {
    }

    void Print(const svcMapaGestion& mapa) const
    {
        for (const CProvincia* pProvincia : mapa.GetProvincias())
            PrintProvincia(*pProvincia);
    }

private:
    std::string Jugador(uint32_t uIDJugador) const
    {
        // The player record is checked before its identifier is asked for, so a province whose
        // holder has no record shows "-".
        return m_Estado.GetJugador(uIDJugador) != nullptr ? Text(m_Estado.GetIDDefJugador(uIDJugador)) : "-";
    }
    /// Where the locator places a definition in the province; "-" for no place.
    std::string Lugar(uint32_t uIdxDef, uint32_t uIdxProvincia) const
    {
        // The locator returns a vector even when it has no place to give, so IsPosicion must be
        // asked before the coordinates are printed.
        const TVector3 pos = m_Defs.GetDefLocalizadorConstrucciones().GetPosicion(uIdxDef, uIdxProvincia);
        return svcDefLocalizadorConstrucciones::IsPosicion(pos) ? Punto(pos) : "-";
    }

    // Builds one line from left to right. Holder, groups and garrison appear for each province,
    // the capital only where there is one, and buildings, flag and bars only on land, so a reader
    // of the output should go by the field names and not by column numbers.
    void PrintProvincia(const CProvincia& provincia) const
    {
        const uint32_t uIdx = provincia.GetIdxIDDef();
        // Type 0 is printed as land and any other type as sea.
        m_Out << "province " << Text(m_Estado.GetDatosMapa().GetIDDefProvincia(provincia.GetID())) << " "
              << (provincia.GetTipoProvincia() == 0 ? "land" : "sea") << " holder " << Jugador(provincia.GetIDJugador())
              << " groups";
        // Five numbers are always written, for categories 0 to 4, zeros included, so a category
        // can be told by its position.
        for (uint32_t uCategoria = 0; uCategoria < 5; ++uCategoria)
            m_Out << " " << provincia.GetNumAgrupacionesCategoria(uCategoria, false);
        m_Out << " garrison " << provincia.GetGarrison(true);
        if (const CCapital* pCapital = provincia.GetCapitalObjeto())
        {
            const sDefCapital* pDef = m_Defs.GetDefCapitales().GetDef(pCapital->GetIdxIDDef());
            m_Out << " capital " << Text(m_Defs.GetIdxDefsConverter().GetIDFromIdx(pCapital->GetIdxIDDef(),
                                                                                     DEFCTX_CAPITALES));
            // The place comes from the standing figure if it exists, else from the position in the
            // capital's definition. With neither, the name is printed without "@".
            if (pCapital->GetFigura().Existe())
                m_Out << "@" << Punto(pCapital->GetFigura().GetPosicion());
            else if (pDef != nullptr)
                m_Out << "@" << Punto({pDef->grxModelProvPos[0], pDef->grxModelProvPos[1], pDef->grxModelProvPos[2]});
        }
        // The cast, not the printed type, decides whether the land fields follow: a province
        // object of another class ends its line after the garrison or capital.
        const auto* pTierra = dynamic_cast<const CProvinciaTerrestre*>(&provincia);
        if (pTierra != nullptr)
        {
            const svcDefConstrucciones& defs = m_Defs.GetDefConstrucciones();
            m_Out << " buildings " << pTierra->GetEdificios().size();
            // Each building is judged by itself, so one line can mix the places of standing
            // figures with places from the locator. The locator needs both the building's and the
            // province's definition index.
            for (const CEdificio* pEdificio : pTierra->GetEdificios())
                m_Out << " " << Text(defs.GetIDFromIdx(pEdificio->GetIdxIDDef())) << "@"
                      << (pEdificio->GetFigura().Existe() ? Punto(pEdificio->GetFigura().GetPosicion())
                                                          : Lugar(pEdificio->GetIdxIDDef(), uIdx));
            // Three cases: a standing flag gives its real place; with no flag and no capital the
            // definitions' place is shown; a province with a capital but no standing flag gets no
            // flag field at all.
            if (pTierra->GetBanderaOcupacion().Existe())
                m_Out << " flag@" << Punto(pTierra->GetBanderaOcupacion().GetPosicion());
            else if (provincia.GetCapitalObjeto() == nullptr)
                m_Out << " flag@"
                      << Lugar(defs.GetIdxFromID(StrHandle(CProvinciaTerrestre::kDummyBandera)), uIdx);
            // The place of the bars is taken from the definitions even on a live map, and shows
            // "-" when the locator has none.
            m_Out << " bars@" << Lugar(defs.GetIdxFromID(StrHandle("DUMMY_BARRARECURSOS")), uIdx);
        }
        m_Out << "\n";
    }

    const CEstadoJuego& m_Estado;
    const CCampaignDefs& m_Defs;
    std::ostream& m_Out;
};
} // namespace

// For a map service that is already built, as in the running game: nothing is set up or torn down
// here.
void PrintMapProvinces(const svcMapaGestion& mapa, const CEstadoJuego& estado, const CCampaignDefs& defs,
                       std::ostream& out)
{
    CMapPrinter(estado, defs, out).Print(mapa);
}

// Builds a small process tree with just the services the map needs, lets the map service create
// its provinces under it, prints them and takes it all down again. Set-up and teardown touch
// global registries, so each start here has its matching end below, on failure too.
bool PrintCampaignMap(CEstadoJuego& estado, const CCampaignDefs& defs, std::ostream& out, std::ostream& err)
{
    // The registry, the tree and the creators must be in place before the map's Init, which builds
    // its provinces from them.
    SystemRegistryInit();
    CProcTree* pTree = CProcTree::Init();
    RegisterCampaignMapCreators();
    svcPosicionesMapa posiciones;
    bool bOk = false;
    {
        // The inner scope makes the map and military services end before the tree is deleted, but
        // after its Shutdown. Their pointers are registered in the tree, so they must live at
        // least until then.
        auto* pRaiz = new CRaizMapa();
        svcMapaGestion mapa;
        pTree->AddServiceTo<CEstadoJuego>(pRaiz, &estado);
        // The definitions arrive const while the tree takes non-const pointers, so the casts only
        // fit the signature. What is registered is the caller's own objects, which must not be
        // deleted here.
        pTree->AddServiceTo<svcIdxDefsConverter>(pRaiz, const_cast<svcIdxDefsConverter*>(&defs.GetIdxDefsConverter()));
        pTree->AddServiceTo<svcDefProvincias>(pRaiz, const_cast<svcDefProvincias*>(&defs.GetDefProvincias()));
        pTree->AddServiceTo<svcDefPaises>(pRaiz, const_cast<svcDefPaises*>(&defs.GetDefPaises()));
        pTree->AddServiceTo<svcDefPuertos>(pRaiz, const_cast<svcDefPuertos*>(&defs.GetDefPuertos()));
        pTree->AddServiceTo<svcDefCapitales>(pRaiz, const_cast<svcDefCapitales*>(&defs.GetDefCapitales()));
        pTree->AddServiceTo<svcDefConstrucciones>(pRaiz,
                                                  const_cast<svcDefConstrucciones*>(&defs.GetDefConstrucciones()));
        pTree->AddServiceTo<svcDefLocalizadorConstrucciones>(
            pRaiz, const_cast<svcDefLocalizadorConstrucciones*>(&defs.GetDefLocalizadorConstrucciones()));
        pTree->AddServiceTo<svcPosicionesMapa>(pRaiz, &posiciones);
        pTree->AddServiceTo<svcMapaGestion>(pRaiz, &mapa);
        // The groups' owners come from their records through the military service, without its objects.
        svcGestorMilitar::SServicios servicios;
        servicios.pEstado = &estado;
        servicios.pMapa = &mapa;
        servicios.pConverter = &defs.GetIdxDefsConverter();
        svcGestorMilitar militar(servicios);
        pTree->AddServiceTo<svcGestorMilitar>(pRaiz, &militar);
        // Called after the services are registered, so that the map and its provinces can find
        // them through the root.
        mapa.Enlazar(pRaiz);
        // The null arguments are the collaborators this run goes without; the military service is
        // passed so that the groups' owners can be resolved.
        bOk = mapa.Init(pRaiz, nullptr, &militar, nullptr, nullptr);
        if (bOk)
            CMapPrinter(estado, defs, out).Print(mapa);
        else
            err << "the map service could not build the provinces\n";
        // Runs whether or not Init succeeded. The provinces go first, while the services they use
        // are still registered; the tree is then updated once more before it is shut down.
        mapa.DestruirProvincias();
        mapa.Liberar();
        pTree->UpdateAll();
        pTree->Shutdown();
    }
    delete pTree;
    // The creators and the registry are global, so they are cleared only once the tree that uses
    // them is gone, in the reverse order of the set-up.
    CObjectFactory::ClearCreators();
    SystemRegistryShutdown();
    return bOk;
}

#include "platform/Safeguards.h"
