// The campaignstate tool's work: loading, building and printing a new campaign.
#include "CampaignStatePrinter.h"

#include "CampaignConflictPrinter.h"
#include "CampaignMapPrinter.h"
#include "CampaignSaveFile.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/state/CampanaNueva.h"
#include "campaign/world/players/DefsNombres.h"
#include "core/files/FileSystem.h"
#include "core/text/TextTables.h"
#include "platform/CrtRand.h"

#include <ostream>

namespace
{
// Builds a new campaign in memory from the definitions and gives it out as text, as a save file or
// as the map's lines. Both public functions mount the data folder, run the same build and unmount
// again. The build keeps a strict order: definitions, start-up data, random seed, state, texts,
// names, then the output. The printer only reads the finished state, turning its numeric ids back
// into definition identifiers and printing "-" where there is none.
std::string Text(const StrHandle& h)
{
    return h ? std::string(h.Text()) : std::string("-");
}

// Holds references only, so the state and the stream must outlive it; Build uses it as a temporary
// for a single Print.
class CPrinter
{
public:
    CPrinter(const CEstadoJuego& estado, std::ostream& out)
        : m_Estado(estado), m_Mapa(estado.GetDatosMapa()), m_Out(out)
    {
    }

    // The order of the loops is the order of the sections in the output. Each walk ends on a null
    // pointer, so an empty collection prints no lines.
    void Print()
    {
        for (const SJugador* p = m_Estado.FirstJugador(); p != nullptr; p = m_Estado.NextJugador(p))
            PrintJugador(*p);
        // The province count is taken from the country's initial set, not from the provinces that
        // name it as their present country.
        for (const sPais* p = m_Mapa.FirstPais(); p != nullptr; p = m_Mapa.NextPais(p))
            m_Out << "country " << Text(m_Mapa.GetIDDefPais(p->uIDThis)) << " player " << Jugador(p->uIDJugador)
                  << " provinces " << p->setProvIniciales.GetCount() << "\n";
        for (const sProvincia* p = m_Mapa.FirstProvincia(); p != nullptr; p = m_Mapa.NextProvincia(p))
            PrintProvincia(*p);
        for (const SEjercito* p = m_Estado.FirstEjercito(); p != nullptr; p = m_Estado.NextEjercito(p))
            PrintEjercito(*p);
        for (const TFlota* p = m_Estado.FirstFlota(); p != nullptr; p = m_Estado.NextFlota(p))
            PrintFlota(*p);
        for (const THeredero* p = m_Estado.FirstHeredero(); p != nullptr; p = m_Estado.NextHeredero(p))
            m_Out << "heir " << p->uIDThis << " " << Text(p->hNombre) << " house " << Jugador(p->uIDJugador)
                  << "\n";
        PrintRelaciones();
    }

private:
    /// A player by its definition's identifier; "-" for none.
    std::string Jugador(uint32_t uIDJugador) const
    {
        // The player is looked up first, so the definition is asked for only when the id belongs
        // to an existing player.
        return m_Estado.GetJugador(uIDJugador) != nullptr ? Text(m_Estado.GetIDDefJugador(uIDJugador)) : "-";
    }
    std::string Provincia(uint32_t uIDProvincia) const { return Text(m_Mapa.GetIDDefProvincia(uIDProvincia)); }
    // The count comes before the ids, so a set that yields 4 and then 9 prints "2 4 9" and an
    // empty one prints "0".
    static void Ids(std::ostream& out, const CIdSet& set)
    {
        out << set.GetCount();
        for (uint32_t uID : set)
            out << " " << uID;
    }

    void PrintJugador(const SJugador& jugador)
    {
        const SBando* pBando = m_Estado.GetBando(jugador.uIDBando);
        m_Out << "player " << Jugador(jugador.uIDJugador) << " name " << Text(jugador.hNombre) << " kind "
              << Text(jugador.hTipo) << " country " << Text(m_Mapa.GetIDDefPais(jugador.uIDPaisInicial))
              << " side " << (pBando != nullptr ? Text(pBando->hNombre) : "-") << " money "
              << jugador.riquezas.iDinero << " buildings " << jugador.habilitados.construcciones.GetCount()
              << " armies " << jugador.setEjercitos.GetCount() << " fleets " << jugador.setFlotas.GetCount()
              << "\n";
    }

    void PrintProvincia(const sProvincia& provincia)
    {
        // The owner is found through the province's present country; when that country is not
        // found, 0 is passed as the player's id.
        const sPais* pPais = m_Mapa.GetPais(provincia.uIDActPais);
        m_Out << "province " << Provincia(provincia.uIDThis) << " country "
              << Text(m_Mapa.GetIDDefPais(provincia.uIDActPais)) << " owner "
              << Jugador(pPais != nullptr ? pPais->uIDJugador : 0) << " buildings "
              << provincia.setConstrucciones.GetCount() << " garrison ";
        // Two lists share the line, elements and then groups. Each opens with its own count, so
        // the line can still be split when either is empty.
        Ids(m_Out, provincia.efectivoMilitar.setElementos);
        m_Out << " groups ";
        Ids(m_Out, provincia.efectivoMilitar.setAgrupaciones);
        m_Out << "\n";
    }

    void PrintEjercito(const SEjercito& ejercito)
    {
        // The commander is himself a battalion, found by id. The id is printed even when the
        // lookup fails; rank and experience are added only when it succeeds.
        const SBatallon* pMando = m_Estado.GetBatallon(ejercito.uIDMando);
        m_Out << "army " << ejercito.uIDEjercito << " " << Text(ejercito.hName) << " of "
              << Jugador(ejercito.uIDJugador) << " in " << Provincia(ejercito.actProv.uIDProvincia)
              << " commander " << ejercito.uIDMando;
        if (pMando != nullptr)
            m_Out << " rank " << pMando->rango << " experience " << pMando->uExperiencia;
        // This is the size of the set, while the brackets below leave out ids the state cannot
        // resolve, so the two can differ.
        m_Out << " battalions " << ejercito.setBatallones.GetCount();
        for (uint32_t uID : ejercito.setBatallones)
            if (const SBatallon* pBatallon = m_Estado.GetBatallon(uID))
                m_Out << " [" << uID << " " << Text(pBatallon->hNombre) << "]";
        m_Out << "\n";
    }

    void PrintFlota(const TFlota& flota)
    {
        // Ships follow the pattern of battalions in PrintEjercito: the full count first, then only
        // those found in the state.
        m_Out << "fleet " << flota.uIDFlota << " " << Text(flota.hNombre) << " of " << Jugador(flota.uIDJugador)
              << " in " << Provincia(flota.actProv.uIDProvincia) << " ships " << flota.setBarcos.GetCount();
        for (uint32_t uID : flota.setBarcos)
            if (const TBarco* pBarco = m_Estado.GetBarco(uID))
                m_Out << " [" << uID << " " << Text(pBarco->hNombre) << "]";
        m_Out << "\n";
    }

    /// The matrix's size, then the cells that differ from a new one.
    void PrintRelaciones()
    {
        m_Out << "relations " << m_Estado.GetNumFilasRelaciones() << "\n";
        // A default cell is the yardstick for state and hostility below, so a change to its
        // defaults also changes which cells are printed.
        const TCeldaRelacion nueva;
        // Both loops run over the same players, so the pair A, B and the pair B, A are looked up
        // separately, as is a player with itself: 3 players make 9 lookups.
        for (const SJugador* a = m_Estado.FirstJugador(); a != nullptr; a = m_Estado.NextJugador(a))
            for (const SJugador* b = m_Estado.FirstJugador(); b != nullptr; b = m_Estado.NextJugador(b))
            {
                const TCeldaRelacion* p = m_Estado.GetCeldaRelacion(a->uIDJugador, b->uIDJugador);
                // The null test must stay first, as the rest reads through p. The turn counters
                // are compared with 0 and the lists with empty, not with the new cell. A cell that
                // differs only by uTregua at 5 is therefore printed, with "turns 0 5 0".
                if (p == nullptr ||
                    (p->estadoDiplomatico == nueva.estadoDiplomatico &&
                     p->fGradoHostilidad == nueva.fGradoHostilidad && p->turnos.uPermisoPaso == 0 &&
                     p->turnos.uTregua == 0 && p->turnos.uProteccionMutua == 0 &&
                     p->vEnemigosAtacados.empty() && p->vEnemigosComunes.empty()))
                    continue;
                m_Out << "relation " << Jugador(a->uIDJugador) << " " << Jugador(b->uIDJugador) << " state "
                      << p->estadoDiplomatico << " hostility " << p->fGradoHostilidad << " turns "
                      << p->turnos.uPermisoPaso << " " << p->turnos.uTregua << " "
                      << p->turnos.uProteccionMutua << " attacked " << p->vEnemigosAtacados.size()
                      << " common " << p->vEnemigosComunes.size() << "\n";
            }
    }

    const CEstadoJuego& m_Estado;
    const CDatosMapaGestion& m_Mapa;
    std::ostream& m_Out;
};

// The pointers set here lead into defs and arranque, so both must outlive the state made from
// them. Build declares them before the state, which means they are destroyed after it.
CEstadoJuego::SServicios Servicios(const CCampaignDefs& defs, const svcDatosArranque& arranque)
{
    CEstadoJuego::SServicios servicios;
    servicios.mapa = {&defs.GetIdxDefsConverter(), &defs.GetDefPaises(),  &defs.GetDefProvincias(),
                      &defs.GetDefCapitales(),     &defs.GetDefPuertos(), &defs.GetDefConstrucciones()};
    servicios.pDefJugadores = &defs.GetDefJugadores();
    servicios.pDefTropas = &defs.GetDefTropas();
    servicios.pDefBarcos = &defs.GetDefBarcos();
    servicios.pDefInstTropas = &defs.GetDefInstTropas();
    servicios.pDefQuests = &defs.GetDefQuests();
    servicios.pDatosArranque = &arranque;
    return servicios;
}

/// As the campaign's start-up does for a new campaign: the names file's sizes, the counters from the first,
/// and the initial armies and fleets named from the texts.
void Nombrar(CEstadoJuego& estado, const CCampaignDefs& defs)
{
    svcDefsNombres nombres(&estado, &defs.GetIdxDefsConverter());
    // A names file that does not load is no fault: the function returns before the counters are
    // reset and the naming runs, and the build carries on.
    if (!nombres.Cargar(StrHandle("Game/GameModes/Gestion/Nombres.sb")))
        return;
    nombres.ReiniciarContadores();
    nombres.NombrarIniciales();
}

// The output is chosen by precedence: the map when bMapa is set, else the save when a file is
// named, else the state's lines with the conflict, if asked for, after them.
bool Build(const SNewCampaignOptions& options, bool bMapa, std::ostream& out, std::ostream& err)
{
    // The full path serves the messages only; the definitions themselves are opened by their name
    // relative to the mounted folder.
    const std::string file = options.dataFolder + "/" + kCampaignDefinitionsFile;
    CCampaignDefs defs;
    if (!defs.LoadSvcDefs(StrHandle(kCampaignDefinitionsFile)))
    {
        err << file << ":0: the campaign definitions cannot be read\n";
        return false;
    }
    svcDatosArranque arranque;
    if (!options.humanCountry.empty())
    {
        const uint32_t uIdxPais =
            defs.GetIdxDefsConverter().GetIdxFromID(StrHandle(options.humanCountry.c_str()), DEFCTX_PAISES);
        // Index 0 means that the converter does not know the identifier. With no country given
        // this whole block is skipped and the start-up data stays as constructed.
        if (uIdxPais == 0)
        {
            err << file << ":0: no country definition \"" << options.humanCountry << "\"\n";
            return false;
        }
        arranque.m_uAccion = svcDatosArranque::ACTION_NEW_SINGLE;
        arranque.un.m_SCreaSingle.uLocalPlayerEmpire = uIdxPais;
    }
    // Seeding stands directly before the state is made, so the same seed gives the same
    // identifiers. Another draw from this sequence between here and BuildNewCampaign would shift
    // them.
    platform::CrtSrand(options.uSeed);
    CEstadoJuego estado(Servicios(defs, arranque));
    if (!BuildNewCampaign(estado))
    {
        err << file << ":0: the definitions do not make a campaign\n";
        return false;
    }
    // The result is remembered because the table is shut down only if it was opened. A missing
    // text file does not stop the build.
    const bool bTextos = TextTableInit(1, "texto/DefText.sb");
    Nombrar(estado, defs);
    if (!options.outFile.empty() || bMapa)
    {
        const bool bHecho = bMapa ? PrintCampaignMap(estado, defs, out, err)
                                          : WriteSaveFile(estado, options.outFile, options.date, err);
        // The outcome is held in bHecho so that the texts stay open during the output and are
        // closed before returning.
        if (bTextos)
            TextTableShutdown();
        return bHecho;
    }
    CPrinter(estado, out).Print();
    if (bTextos)
        TextTableShutdown();
    if (options.conflictProvince.empty())
        return true;
    // An empty string means success. The state's lines are already on out by now, so a faulty
    // conflict request still leaves them printed.
    const std::string fault = PrintConflict(estado, options.conflictProvince, options.conflictAttacker,
                                            options.conflictDefender, out);
    if (!fault.empty())
        err << file << ":0: " << fault << "\n";
    return fault.empty();
}
} // namespace

bool PrintNewCampaign(const SNewCampaignOptions& options, std::ostream& out, std::ostream& err)
{
    // The folder must be mounted before Build opens its relative names. Keeping the result lets
    // UnmountAll run after success and failure alike.
    AddSearchPath(options.dataFolder);
    const bool bOk = Build(options, false, out, err);
    UnmountAll();
    return bOk;
}

bool PrintNewCampaignMap(const SNewCampaignOptions& options, std::ostream& out, std::ostream& err)
{
    // With the map flag set, Build returns before it looks at the conflict and does not write
    // outFile.
    AddSearchPath(options.dataFolder);
    const bool bOk = Build(options, true, out, err);
    UnmountAll();
    return bOk;
}

#include "platform/Safeguards.h"
