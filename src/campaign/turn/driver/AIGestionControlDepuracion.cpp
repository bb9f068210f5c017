// The turn driver's debug windows: production, research and building queues, the blocks of the campaign
// turn, prisoners, a player's provinces and countries, its military visibility and its spheres of influence.
// Each fills the list 'DLBG' of its window of the campaign interface and shows or hides the window.
#include "campaign/turn/driver/AIGestionControlBaseProc.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/FourCC.h"

#include <iterator>
#include <list>
#include <string>
#include <vector>

namespace
{
// FourCC ids of the debug windows, looked up as controls inside the campaign interface
// m_UIInfo.uIdUICtrl. The Anadir and Mostrar methods of one queue share an id, so a single
// appended entry lands in the same window that the full listing fills.
const uint32_t kVentanaTropas = FourCC("DIGB");
const uint32_t kVentanaTecnologias = FourCC("DIGT");
const uint32_t kVentanaConstrucciones = FourCC("DIGC");
const uint32_t kVentanaBloques = FourCC("DIJT");
const uint32_t kVentanaProvinciasPaises = FourCC("DIPP");
const uint32_t kVentanaVisibilidad = FourCC("DIVM");
const uint32_t kVentanaInfluencia = FourCC("DIIN");
// Where the research window goes the first time it is filled.
constexpr int32_t kXVentanaTecnologias = 720;
constexpr int32_t kYVentanaTecnologias = 50;
// Values of sPais::state.state that MostrarProvinciasYPaises sorts into its three country
// sections; a country in another state is listed in none of them.
constexpr uint32_t kPaisAnexionandose = 2;
constexpr uint32_t kPaisAnexionado = 4;
constexpr uint32_t kImperioOcupado = 5;

// An empty handle becomes an empty string, so a definition without a name still yields its line
// and the name and progress lines of a queue stay in pairs.
std::string Texto(const StrHandle& h)
{
    return h ? std::string(h.Text()) : std::string();
}

/// "(done / needed)" after the colour code of its kind.
std::string Progreso(const char* pszCodigo, int64_t iHecho, int64_t iTotal)
{
    // Progreso("T", 3, 5) gives "\S3\CFFBB00T\C (3 / 5)". The backslash codes are markup inside
    // the text, so they have to reach the window unchanged.
    return std::string("\\S3\\CFFBB00") + pszCodigo + "\\C (" + std::to_string(iHecho) + " / " +
           std::to_string(iTotal) + ")";
}

/// The player's entries of a queue, each as its definition's name and "(turns done / turns needed)";
/// entries of unknown definitions are left out.
template <class TDefs>
void LineasCola(std::vector<std::string>& lineas, const std::list<sProduccion>& cola, uint32_t uIDJugador,
                const TDefs* pDefs)
{
    for (const sProduccion& entrada : cola)
    {
        // Without a definition table no entry resolves, so the whole queue is skipped instead of
        // being listed with blank names.
        const auto* pDef = pDefs != nullptr ? pDefs->GetDef(entrada.uIdxConstruible) : nullptr;
        if (entrada.uIDJugador != uIDJugador || pDef == nullptr)
            continue;
        lineas.push_back(Texto(pDef->hName));
        // The entry holds the turns still to go, so the turns done are the definition's total
        // minus that: 5 needed with 2 left reads "(3 / 5)". Both values are widened to 64 bits
        // before the subtraction, so an entry with more turns left than its definition asks for
        // gives a negative number and does not wrap to a huge one.
        lineas.push_back(Progreso("T", int64_t{pDef->uTurnos} - int64_t{entrada.uTurnos}, pDef->uTurnos));
    }
}

// Writes the heading even when there are no names, so an empty category shows as an empty section
// and the order of the sections in a window stays fixed.
void Seccion(std::vector<std::string>& lineas, const char* pszTitulo, const std::vector<std::string>& nombres)
{
    lineas.push_back(std::string("\\CFFAA00") + pszTitulo + "\\C");
    for (const std::string& sNombre : nombres)
        lineas.push_back("\\S5 " + sNombre + " ");
}
} // namespace

// Goes from the id to the CJugador and on to its name handle; if the manager, the player or the
// handle is absent the result is an empty string, so callers can join it into titles without a
// test of their own.
std::string CAIGestionControlBaseProc::NombreJugador(uint32_t uIDJugador) const
{
    const CJugador* pJugador = m_pJugadores != nullptr ? m_pJugadores->GetJugador(uIDJugador) : nullptr;
    const StrHandle* pNombre = pJugador != nullptr ? pJugador->GetNombre() : nullptr;
    return pNombre != nullptr ? Texto(*pNombre) : std::string();
}

// Common end of the three Anadir methods below: sends one entry, as a name line and a progress
// line, to be added to a window. The progress starts at nothing done, so a definition of 4 turns
// reads "(0 / 4)". Only the engine is needed here, not the campaign state.
void CAIGestionControlBaseProc::AnadirVentanaDepuracion(uint32_t uVentana, const StrHandle& hNombre,
                                                        uint32_t uTurnos, const char* pszCodigo, bool bActiva)
{
    if (m_pEngine == nullptr)
        return;
    m_pEngine->AnadirLineasVentanaDepuracion(m_UIInfo.uIdUICtrl, uVentana,
                                             {Texto(hNombre), Progreso(pszCodigo, 0, uTurnos)}, bActiva);
}

// An index without a definition sends nothing at all, so bActiva has no effect on the window then.
// MostrarTropasFormandose differs: it passes bActiva on even when it has no lines.
void CAIGestionControlBaseProc::AnadirTropaDepuracion(uint32_t uIdxTropa, bool bActiva)
{
    const sDefTropa* pDef = m_pDefTropas != nullptr ? m_pDefTropas->GetDef(uIdxTropa) : nullptr;
    if (pDef != nullptr)
        AnadirVentanaDepuracion(kVentanaTropas, pDef->hName, pDef->uTurnos, "T", bActiva);
}

void CAIGestionControlBaseProc::AnadirTecnologiaDepuracion(uint32_t uIdxTecnologia, bool bActiva)
{
    const sDefTecnologia* pDef =
        m_pDefTecnologias != nullptr ? m_pDefTecnologias->GetDef(uIdxTecnologia) : nullptr;
    if (pDef != nullptr)
        AnadirVentanaDepuracion(kVentanaTecnologias, pDef->hName, pDef->uTurnos, "Inv", bActiva);
}

void CAIGestionControlBaseProc::AnadirConstruccionDepuracion(uint32_t uIdxConstruccion, bool bActiva)
{
    const sDefConstruccion* pDef =
        m_pDefConstrucciones != nullptr ? m_pDefConstrucciones->GetDef(uIdxConstruccion) : nullptr;
    if (pDef != nullptr)
        AnadirVentanaDepuracion(kVentanaConstrucciones, pDef->hName, pDef->uTurnos, "T", bActiva);
}

// Troop queues belong to buildings, not to players, so this walks every province, each building id
// in it and that building's queue, and leaves it to LineasCola to keep just the entries of
// uIDJugador. The lines therefore follow the order of the map and not the order in which the
// troops were requested. A building id that the map cannot resolve is passed over.
void CAIGestionControlBaseProc::MostrarTropasFormandose(uint32_t uIDJugador, bool bActiva)
{
    if (m_pEngine == nullptr || m_pEstado == nullptr)
        return;
    std::vector<std::string> lineas;
    const CDatosMapaGestion& mapa = m_pEstado->GetDatosMapa();
    for (const sProvincia* pProvincia = mapa.FirstProvincia(); pProvincia != nullptr;
         pProvincia = mapa.NextProvincia(pProvincia))
        for (const uint32_t uIDEdificio : pProvincia->setConstrucciones)
            if (const sConstruccion* pEdificio = mapa.GetConstruccion(uIDEdificio))
                LineasCola(lineas, pEdificio->tropasFormandose, uIDJugador, m_pDefTropas);
    // Called with an empty list too, so a player with nothing in formation still gets the title
    // and the requested visibility.
    m_pEngine->RellenarVentanaDepuracion(m_UIInfo.uIdUICtrl, kVentanaTropas, "Tropas Formandose", lineas,
                                         bActiva);
}

// Research is queued on the player's own state, so there is no walk over the map as for troops and
// buildings. A player id unknown to the state leaves the list empty, and the window is still
// filled and shown or hidden.
void CAIGestionControlBaseProc::MostrarTecnologiasInvestigandose(uint32_t uIDJugador, bool bActiva)
{
    if (m_pEngine == nullptr || m_pEstado == nullptr)
        return;
    std::vector<std::string> lineas;
    // A research entry counts the science still needed, not turns: it shows the science put in so far
    // against the technology's science cost for the player.
    if (const SJugador* pJugador = m_pEstado->GetJugador(uIDJugador))
        for (const sProduccion& entrada : pJugador->tecnologiasInvestigandose)
        {
            const sDefTecnologia* pDef =
                m_pDefTecnologias != nullptr ? m_pDefTecnologias->GetDef(entrada.uIdxConstruible) : nullptr;
            if (pDef == nullptr)
                continue;
            // The generator gives the cost as it applies to this player; without a generator the
            // definition's plain science cost is used. With a cost of 300 and 120 still needed the
            // line reads "(180 / 300)". The same figure serves as total and as base of the
            // subtraction, so both parts of the pair agree.
            const int64_t iCoste =
                m_pGeneradorTecnologias != nullptr
                    ? m_pGeneradorTecnologias->GetCosteCiencia(uIDJugador, entrada.uIdxConstruible)
                    : int64_t{pDef->coste.iCiencia};
            lineas.push_back(Texto(pDef->hName));
            lineas.push_back(Progreso("Inv", iCoste - int64_t{entrada.uTurnos}, iCoste));
        }
    m_pEngine->RellenarVentanaDepuracion(m_UIInfo.uIdUICtrl, kVentanaTecnologias,
                                         "Tecnologias Investigandose", lineas, bActiva);
    // The window is placed once: after the flag is set, later calls leave it wherever it is. The
    // flag is set only when the control exists, so if the window is not there yet the next call
    // tries again.
    if (!m_bVentanaTecnologiasColocada && m_pEngine->ExisteControl(m_UIInfo.uIdUICtrl, kVentanaTecnologias))
    {
        m_pEngine->SetPosicionControl(m_UIInfo.uIdUICtrl, kVentanaTecnologias, kXVentanaTecnologias,
                                      kYVentanaTecnologias);
        m_bVentanaTecnologiasColocada = true;
    }
}

// Building queues hang directly on the province, so one walk over the provinces is enough, with no
// step through the buildings. The filter by player is again the one in LineasCola.
void CAIGestionControlBaseProc::MostrarConstruccionesEdificandose(uint32_t uIDJugador, bool bActiva)
{
    if (m_pEngine == nullptr || m_pEstado == nullptr)
        return;
    std::vector<std::string> lineas;
    const CDatosMapaGestion& mapa = m_pEstado->GetDatosMapa();
    for (const sProvincia* pProvincia = mapa.FirstProvincia(); pProvincia != nullptr;
         pProvincia = mapa.NextProvincia(pProvincia))
        LineasCola(lineas, pProvincia->construccionesConstruyendose, uIDJugador, m_pDefConstrucciones);
    m_pEngine->RellenarVentanaDepuracion(m_UIInfo.uIdUICtrl, kVentanaConstrucciones,
                                         "Construcciones Edificandose", lineas, bActiva);
}

// Lists the blocks in numeric order and, inside each, the players in the order in which the
// organiser holds them. With players 1 and 2 in block 0 and player 2 acting, the lines are the
// heading of block 0, the name of player 1, and "(*)" followed by the name of player 2.
void CAIGestionControlBaseProc::MostrarBloquesTurno(bool bActiva)
{
    if (m_pEngine == nullptr)
        return;
    const uint32_t uActual = m_OrganizadorTurnos.GetJugadorActual();
    std::vector<std::string> lineas;
    for (uint32_t uBloque = 0; uBloque < m_OrganizadorTurnos.GetNumBloques(); ++uBloque)
    {
        lineas.push_back("\\CFFCC00-[Bloque " + std::to_string(uBloque) + "]-\\C");
        for (const uint32_t uIDJugador : m_OrganizadorTurnos.GetOrdenBloque(uBloque))
            lineas.push_back(std::string("\\S12\\S") + (uIDJugador == uActual ? "\\CFFAA00(*)\\C" : "") +
                             NombreJugador(uIDJugador));
    }
    // The state supplies only the turn number, so its absence does not stop the listing; the title
    // then shows turn 0.
    const uint32_t uTurno = m_pEstado != nullptr ? m_pEstado->GetDatosMapa().m_uActTurn : 0;
    m_pEngine->RellenarVentanaDepuracion(m_UIInfo.uIdUICtrl, kVentanaBloques,
                                         NombreJugador(uActual) + " / Turno(" + std::to_string(uTurno) + ")",
                                         lineas, bActiva);
}

// Each prison record holds the player whose people are captive and how many there are, and becomes
// two lines.
void CAIGestionControlBaseProc::MostrarPrisioneros(uint32_t uIDJugador, bool bActiva)
{
    if (m_pEngine == nullptr || m_pEstado == nullptr)
        return;
    std::vector<std::string> lineas;
    if (const SJugador* pJugador = m_pEstado->GetJugador(uIDJugador))
        for (const TInfoCarcel& carcel : pJugador->carceles)
        {
            // The captives are named after the initial country of their player, not after the
            // player. If that player is unknown the name stays blank and the count is still
            // listed, so no prisoners disappear from the window.
            const SJugador* pPreso = m_pEstado->GetJugador(carcel.uIDJugador);
            const StrHandle hPais = pPreso != nullptr ? NombrePais(pPreso->uIDPaisInicial) : StrHandle();
            lineas.push_back("\\CFFBB00\\C Prisioneros de " + Texto(hPais));
            lineas.push_back("\\S3 Num. Prisioneros: " + std::to_string(carcel.uNumPrisioneros));
        }
    m_pEngine->RellenarVentanaDepuracion(m_UIInfo.uIdUICtrl, kDIPR, "Info de Prisioneros", lineas, bActiva);
}

// Draws on two sources: the player's initial country gives the three province lists, and the
// player's own set of countries gives the three country lists. If either source is missing its
// lists stay empty, and all six headings are written all the same.
void CAIGestionControlBaseProc::MostrarProvinciasYPaises(uint32_t uIDJugador, bool bActiva)
{
    if (m_pEngine == nullptr || m_pEstado == nullptr)
        return;
    const CDatosMapaGestion& mapa = m_pEstado->GetDatosMapa();
    std::vector<std::string> conservadas;
    std::vector<std::string> perdidas;
    std::vector<std::string> invadidas;
    std::vector<std::string> paises[3];
    const SJugador* pJugador = m_pEstado->GetJugador(uIDJugador);
    if (const sPais* pInicial = pJugador != nullptr ? mapa.GetPais(pJugador->uIDPaisInicial) : nullptr)
    {
        // Splits the initial provinces by whether they are also in the lost set: initial 3, 7 and
        // 9 with 7 lost gives 3 and 9 as kept and 7 as lost. The walk is over the initial set, so
        // each initial province appears in exactly one of the two lists.
        for (const uint32_t uIDProvincia : pInicial->setProvIniciales)
            (pInicial->setProvPerdidas.Contains(uIDProvincia) ? perdidas : conservadas)
                .push_back(Texto(mapa.GetIDDefProvincia(uIDProvincia)));
        for (const TInfoProvInvadida& invadida : pInicial->listProvInvadidas)
            invadidas.push_back(Texto(mapa.GetIDDefProvincia(invadida.uIDProvincia)));
    }
    if (pJugador != nullptr)
        for (const uint32_t uIDPais : pJugador->setPaises)
            if (const sPais* pPais = mapa.GetPais(uIDPais))
            {
                const uint32_t uEstado = pPais->state.state;
                // The section number is the index into paises: state 4 goes to 0, state 2 to 1 and
                // state 5 to 2. The headings further down read paises by these same numbers, so
                // the two places have to change together.
                const int iSeccion = uEstado == kPaisAnexionado      ? 0
                                     : uEstado == kPaisAnexionandose ? 1
                                     : uEstado == kImperioOcupado    ? 2
                                                                     : -1;
                if (iSeccion >= 0)
                    paises[iSeccion].push_back(Texto(NombrePais(uIDPais)));
            }
    std::vector<std::string> lineas;
    Seccion(lineas, "Provincias Iniciales no perdidas", conservadas);
    Seccion(lineas, "Provincias Iniciales perdidas", perdidas);
    Seccion(lineas, "Provincias Invadidas", invadidas);
    Seccion(lineas, "Paises Anexionados", paises[0]);
    Seccion(lineas, "Paises Pre - Anexionados", paises[1]);
    Seccion(lineas, "Imperios Ocupados", paises[2]);
    m_pEngine->RellenarVentanaDepuracion(m_UIInfo.uIdUICtrl, kVentanaProvinciasPaises,
                                         "Provincias y Paises de " + NombreJugador(uIDJugador), lineas,
                                         bActiva);
}

// Without a player manager the list of provinces stays empty and the window shows its two headings
// alone.
void CAIGestionControlBaseProc::MostrarVisibilidadMilitar(uint32_t uIDJugador, bool bActiva)
{
    if (m_pEngine == nullptr || m_pEstado == nullptr)
        return;
    // The military visibility is the player's military scope, as the map shows it to a local player.
    constexpr uint32_t kAmbitoMilitar = 0;
    CKeyedPoolList provincias(true);
    if (m_pJugadores != nullptr)
        m_pJugadores->GetProvinciasEnAmbitoJugador(uIDJugador, kAmbitoMilitar, provincias);
    const CDatosMapaGestion& mapa = m_pEstado->GetDatosMapa();
    std::vector<std::string> tierra;
    std::vector<std::string> mar;
    // Ids that the map does not know are dropped. The split has just two outcomes: a province of
    // type PROVINCIA_MAR goes to the sea list, and one of whatever other type counts as land.
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
        if (const sProvincia* pProvincia = mapa.GetProvincia(p->m_data))
            (mapa.GetTipoProvincia(*pProvincia) == CDatosMapaGestion::PROVINCIA_MAR ? mar : tierra)
                .push_back(Texto(mapa.GetIDDefProvincia(p->m_data)));
    std::vector<std::string> lineas;
    Seccion(lineas, "Visibilidad Terrestre", tierra);
    Seccion(lineas, "Visibilidad Maritima", mar);
    m_pEngine->RellenarVentanaDepuracion(m_UIInfo.uIdUICtrl, kVentanaVisibilidad, "Visibilidad Militar",
                                         lineas, bActiva);
}

void CAIGestionControlBaseProc::MostrarPaisesEnInfluencia(uint32_t uIDJugador, bool bActiva)
{
    if (m_pEngine == nullptr)
        return;
    // The three spheres are the player's scopes of kinds 0 (military), 1 (geographic) and 2 (diplomatic).
    static const char* const kSecciones[] = {"Paises en influencia militar",
                                             "Paises en influencia geográfica",
                                             "Paises en influencia diplomatica"};
    std::vector<std::string> lineas;
    // uTipo is both the kind of scope requested and the index of its heading, so the order of
    // kSecciones has to match the numbering of the scopes. The entries are country ids here,
    // whereas the visibility window asks for provinces.
    for (uint32_t uTipo = 0; uTipo < std::size(kSecciones); ++uTipo)
    {
        // Declared inside the loop so that each sphere starts from an empty list and carries
        // nothing over from the one before.
        CKeyedPoolList paises(true);
        if (m_pJugadores != nullptr)
            m_pJugadores->GetAmbitoJugador(uIDJugador, uTipo, paises);
        std::vector<std::string> nombres;
        for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
            nombres.push_back(Texto(NombrePais(p->m_data)));
        Seccion(lineas, kSecciones[uTipo], nombres);
    }
    m_pEngine->RellenarVentanaDepuracion(m_UIInfo.uIdUICtrl, kVentanaInfluencia, "Paises en influencia",
                                         lineas, bActiva);
}

#include "platform/Safeguards.h"
