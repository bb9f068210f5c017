// CEvaluadorReglas: construction, Init in file order, Reset, and the lookups of the rule lists.
#include "campaign/rules/EvaluadorReglas.h"

#include "app/services/DescTropaSource.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "platform/Log.h"

// Same order as the load steps in Init, with the same count, so a new rule file needs an entry in
// both places.
const char* const CEvaluadorReglas::kClavesFicheros[NUM_FICHEROS] = {
    "REGLAS_GENERALES_FILE",        "REGLAS_RES_BATALLA_FILE",  "REGLAS_TECNOLOGIAS_FILE",
    "REGLAS_EDIFICIOS_FILE",        "REGLAS_PUNTUACIONES_FILE", "REGLAS_COMERCIO_FILE",
    "AFINIDAD_REGIMENES_POLITICOS",
};

namespace
{
/// The services from the proc being built; none without a tree.
CEvaluadorReglas::SServicios FindServicios(CProcTree* pTree)
{
    // Without a tree the record goes back as constructed, so code that uses a service has to test
    // its pointer first.
    CEvaluadorReglas::SServicios servicios;
    if (pTree == nullptr)
        return servicios;
    servicios.pDefQuests = pTree->FindService<svcDefQuests>();
    servicios.pDefJugadores = pTree->FindService<svcDefJugadores>();
    servicios.pEstadoJuego = pTree->FindService<svcEstadoJuego>();
    servicios.pDefTropas = pTree->FindService<svcDefTropas>();
    servicios.pDefBarcos = pTree->FindService<svcDefBarcos>();
    servicios.pDefConstrucciones = pTree->FindService<svcDefConstrucciones>();
    servicios.pDefTecnologias = pTree->FindService<svcDefTecnologias>();
    servicios.pDefArbolTecnologias = pTree->FindService<svcDefArbolTecnologias>();
    servicios.pDefCapitales = pTree->FindService<svcDefCapitales>();
    servicios.pDefPuertos = pTree->FindService<svcDefPuertos>();
    servicios.pDefProvincias = pTree->FindService<svcDefProvincias>();
    servicios.pIdxDefsConverter = pTree->FindService<svcIdxDefsConverter>();
    servicios.pNotificadorTurnos = pTree->FindService<svcNotificadorTurnos>();
    servicios.pGestorHistorial = pTree->FindService<svcGestorHistorial>();
    servicios.pModeloCombate = pTree->FindService<IDescTropaSource>();
    servicios.pDefPaises = pTree->FindService<svcDefPaises>();
    return servicios;
}

template <class TRegla>
const TRegla* FindPorClave(const CIndiceClaves& claves, const std::vector<std::unique_ptr<TRegla>>& reglas,
                           const StrHandle& hClave)
{
    // The index gives a position in the list, so the two must be filled and cleared together. The
    // bounds test turns a position outside the list into null.
    const uint32_t uPosicion = claves.Find(hClave.Id());
    return uPosicion < reglas.size() ? reglas[uPosicion].get() : nullptr;
}
} // namespace

CEvaluadorReglas::CEvaluadorReglas()
    : m_pTree(static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode)))
{
    m_Servicios = FindServicios(m_pTree);
}

// Takes the services as given and does not touch the registry.
CEvaluadorReglas::CEvaluadorReglas(const SServicios& servicios) : m_Servicios(servicios) {}

// Fills in the definition services only; game state, combat model, technology tree, countries,
// turn notifier and history stay as constructed. The pointers refer to objects of the given
// definitions, which must therefore outlive any evaluator that uses them.
CEvaluadorReglas::SServicios CEvaluadorReglas::ServiciosDeDefiniciones(const CCampaignDefs& defs)
{
    SServicios servicios;
    servicios.pDefQuests = &defs.GetDefQuests();
    servicios.pDefJugadores = &defs.GetDefJugadores();
    servicios.pDefTropas = &defs.GetDefTropas();
    servicios.pDefBarcos = &defs.GetDefBarcos();
    servicios.pDefConstrucciones = &defs.GetDefConstrucciones();
    servicios.pDefTecnologias = &defs.GetDefTecnologias();
    servicios.pDefCapitales = &defs.GetDefCapitales();
    servicios.pDefPuertos = &defs.GetDefPuertos();
    servicios.pDefProvincias = &defs.GetDefProvincias();
    servicios.pIdxDefsConverter = &defs.GetIdxDefsConverter();
    return servicios;
}

// Clears the rules, gives back the registry entry if one was taken, and unregisters as message
// receiver at the end.
CEvaluadorReglas::~CEvaluadorReglas()
{
    // Does nothing unless Init succeeded, hence the explicit clearing below.
    Reset();
    // A failed Init leaves its rule lists to the destructor.
    m_ReglasTecnologias.clear();
    m_ReglasConstrucciones.clear();
    if (m_pTree != nullptr)
        SystemRegistryRelease(kSystemRegistryCode);
    CReceptorMsg::Unregister();
}

// Stores the managers, loads the seven rule files in a fixed order and then registers the
// receiver. It stops at the first failure, so later files are not read. The managers are only
// pointed to, not owned.
bool CEvaluadorReglas::Init(const StrHandle& hGenerales, const StrHandle& hResBatalla,
                            const StrHandle& hTecnologias, const StrHandle& hEdificios,
                            const StrHandle& hPuntuaciones, const StrHandle& hComercio,
                            const StrHandle& hAfinidades, svcGestorJugadores* pGestorJugadores,
                            svcMapaGestion* pMapaGestion, svcGestorMilitar* pGestorMilitar,
                            svcGestorDiplomacia* pGestorDiplomacia, svcGestorRelaciones* pGestorRelaciones,
                            svcGestorComercial* pGestorComercial, svcGestorQuests* pGestorQuests,
                            CEvaluadorConflictos* pEvaluadorConflictos, svcGestorHerederos* pGestorHerederos)
{
    m_svcGestorJugadores = pGestorJugadores;
    m_svcMapaGestion = pMapaGestion;
    m_svcGestorMilitar = pGestorMilitar;
    m_svcGestorDiplomacia = pGestorDiplomacia;
    m_svcGestorRelaciones = pGestorRelaciones;
    m_svcGestorComercial = pGestorComercial;
    m_svcGestorQuests = pGestorQuests;
    m_svcEvaluadorConflictos = pEvaluadorConflictos;
    m_svcGestorHerederos = pGestorHerederos;

    struct SPaso
    {
        // Held by reference, which is enough because the handles are Init's own arguments and the
        // steps do not outlive the call.
        const StrHandle& hFichero;
        bool (CEvaluadorReglas::*pfnLoad)(const StrHandle&);
    };
    const SPaso pasos[NUM_FICHEROS] = {
        {hGenerales, &CEvaluadorReglas::LoadReglasGenerales},
        {hResBatalla, &CEvaluadorReglas::LoadReglasResBatalla},
        {hTecnologias, &CEvaluadorReglas::LoadReglasTecnologias},
        {hEdificios, &CEvaluadorReglas::LoadReglasConstrucciones},
        {hPuntuaciones, &CEvaluadorReglas::LoadReglasPuntuacion},
        {hComercio, &CEvaluadorReglas::LoadReglasComercio},
        {hAfinidades, &CEvaluadorReglas::LoadAfinidadRegimenes},
    };
    // Cleared first, so that a section noted by an earlier attempt cannot appear in this attempt's
    // message.
    m_Fallo = SFallo();
    m_bInit = true;
    for (const SPaso& paso : pasos)
    {
        // The flag follows each step, so after a failure it is false and Reset leaves everything
        // as it stands.
        m_bInit = (this->*paso.pfnLoad)(paso.hFichero);
        if (!m_bInit)
        {
            // The loaders only note the section; a campaign that will not start says why here.
            m_Fallo.sFichero = paso.hFichero ? paso.hFichero.Text() : "";
            // An empty section name means the loader failed before it could look for one, so the
            // file counts as unreadable. Otherwise the line reads: rules: "file" lacks "section".
            platform::LogLine("rules: \"" + m_Fallo.sFichero + "\" " +
                              (m_Fallo.sSeccion.empty() ? std::string("cannot be read")
                                                        : "lacks \"" + m_Fallo.sSeccion + "\""));
            return false;
        }
    }
    // Registered only once all the rules are loaded, so no message arrives before they can be
    // consulted. If registration fails, Init fails too, though no file or section is noted.
    m_bInit = Register(StrHandle("EvaluadorReglas"));
    return m_bInit;
}

// Undoes a successful Init and does nothing the second time. The definition services and the
// registry entry belong to the constructor and are kept, so Init can be called again on the same
// object.
void CEvaluadorReglas::Reset()
{
    if (!m_bInit)
        return;
    m_ReglasTecnologias.clear();
    m_ReglasConstrucciones.clear();
    // The indexes go with the lists; positions left over from old rules could point at the wrong
    // entry after the next load.
    m_ClavesTecnologias.Clear();
    m_ClavesConstrucciones.Clear();
    m_svcGestorComercial = nullptr;
    m_svcGestorDiplomacia = nullptr;
    m_svcGestorRelaciones = nullptr;
    m_svcGestorJugadores = nullptr;
    m_svcMapaGestion = nullptr;
    m_svcGestorMilitar = nullptr;
    m_svcGestorQuests = nullptr;
    m_svcEvaluadorConflictos = nullptr;
    m_svcGestorHerederos = nullptr;
    m_bInit = false;
}

// The result is false in every case, so a loader can note the section and fail in one return
// statement. The file name is added by Init, which knows which step was running.
bool CEvaluadorReglas::FaltaSeccion(std::string sSeccion)
{
    m_Fallo.sSeccion = std::move(sSeccion);
    return false;
}

// Null for a key without a rule, which callers take as no effect. The list keeps ownership, so the
// pointer must not be held beyond Reset or the destructor.
const TReglaTecnologia* CEvaluadorReglas::GetReglaTecnologia(const StrHandle& hClave) const
{
    return FindPorClave(m_ClavesTecnologias, m_ReglasTecnologias, hClave);
}

// Works like the technology lookup, on its own pair of index and list, so the same key may exist
// in both without conflict.
const TReglaConstruccion* CEvaluadorReglas::GetReglaConstruccion(const StrHandle& hClave) const
{
    return FindPorClave(m_ClavesConstrucciones, m_ReglasConstrucciones, hClave);
}

#include "platform/Safeguards.h"
