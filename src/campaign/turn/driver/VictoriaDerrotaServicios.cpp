// The victory check's reads of the live campaign services.
#include "campaign/turn/driver/VictoriaDerrotaServicios.h"

#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/turn/driver/JugadorHumanoMapa.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/GestorJugadores.h"
#include "core/procs/ProcTree.h"

#include <cstring>

namespace
{
// Answers the victory check's questions from the live campaign services and passes its messages on
// to the local human's controller. The services are looked up once at construction, and any of
// them may be null: numeric reads then give 0, lists come back empty and actions do nothing. The
// keys below are the countries that do not count as minor.
const char* const kNoMenores[] = {"FRANCIA", "AUSTRIA", "GRAN_BRETANYA", "RUSIA", "PRUSIA", "PLIBREDUMMY"};
}

CVictoriaDerrotaServicios::CVictoriaDerrotaServicios(CProcTree& tree)
    : m_pEstado(tree.FindService<CEstadoJuego>()), m_pJugadores(tree.FindService<svcGestorJugadores>()),
      m_pReglas(tree.FindService<CEvaluadorReglas>()), m_pControl(tree.FindService<IAIGestionControl>())
{
}

// The controller is fetched anew on each call, so a change of local human is followed. The cast
// gives null when the controller does not offer the human map interface, and the two display
// methods then show nothing.
IJugadorHumanoMapa* CVictoriaDerrotaServicios::Humano() const
{
    return m_pControl != nullptr
               ? dynamic_cast<IJugadorHumanoMapa*>(m_pControl->GetControlador(GetIDJugadorLocalHumano()))
               : nullptr;
}

uint32_t CVictoriaDerrotaServicios::GetModoJuego() const
{
    const CEstadoJuego* pEstado = m_pEstado;
    return pEstado != nullptr ? pEstado->m_ModoJuego : 0;
}

uint32_t CVictoriaDerrotaServicios::GetTurnosRestantes() const
{
    const CEstadoJuego* pEstado = m_pEstado;
    return pEstado != nullptr ? pEstado->m_uTurnoRestantes : 0;
}

uint32_t CVictoriaDerrotaServicios::GetCheats() const
{
    const CEstadoJuego* pEstado = m_pEstado;
    return pEstado != nullptr ? pEstado->m_dwCheats : 0;
}

void CVictoriaDerrotaServicios::GetJugadoresActivos(std::vector<uint32_t>& out) const
{
    out.clear();
    if (const svcGestorJugadores* pJugadores = m_pJugadores)
        pJugadores->GetIDsJugadoresActivos(out);
}

// Walks every country of the map and keeps those whose definition key matches none of the excluded
// keys. The comparison is exact and case-sensitive, so FRANCIA is left out while a longer key that
// merely begins with it is kept.
void CVictoriaDerrotaServicios::GetPaisesMenores(std::vector<uint32_t>& out) const
{
    out.clear();
    const CEstadoJuego* pEstado = m_pEstado;
    if (pEstado == nullptr)
        return;
    const CDatosMapaGestion& mapa = pEstado->GetDatosMapa();
    for (const sPais* pPais = mapa.FirstPais(); pPais != nullptr; pPais = mapa.NextPais(pPais))
    {
        const StrHandle hClave = mapa.GetIDDefPais(pPais->uIDThis);
        // A country without a key matches nothing and so counts as minor.
        bool bMenor = true;
        for (const char* pszClave : kNoMenores)
            bMenor = bMenor && !(hClave && std::strcmp(hClave.Text(), pszClave) == 0);
        if (bMenor)
            out.push_back(pPais->uIDThis);
    }
}

// Returns 0 both when the country has no player and when there is no game state, so callers cannot
// tell the two apart.
uint32_t CVictoriaDerrotaServicios::GetJugadorDePais(uint32_t uIDPais) const
{
    const CEstadoJuego* pEstado = m_pEstado;
    const SJugador* pJugador = pEstado != nullptr ? pEstado->GetJugadorDePais(uIDPais) : nullptr;
    return pJugador != nullptr ? pJugador->uIDJugador : 0;
}

// Without the players service nobody is reported as eliminated.
bool CVictoriaDerrotaServicios::IsEliminado(uint32_t uIDJugador) const
{
    const svcGestorJugadores* pJugadores = m_pJugadores;
    return pJugadores != nullptr && pJugadores->IsJugadorEliminado(uIDJugador);
}

uint32_t CVictoriaDerrotaServicios::GetIDJugadorLocalHumano() const
{
    const svcGestorJugadores* pJugadores = m_pJugadores;
    return pJugadores != nullptr ? pJugadores->GetIDJugadorLocalHumano() : 0;
}

void CVictoriaDerrotaServicios::ActualizarRanking()
{
    if (svcGestorJugadores* pJugadores = m_pJugadores)
        pJugadores->ActualizarRanking();
}

uint32_t CVictoriaDerrotaServicios::GetPuntuacion(uint32_t uIDJugador) const
{
    return m_pReglas != nullptr ? m_pReglas->GetPuntuacionJugador(uIDJugador) : 0;
}

// The message is dropped, not queued, when Humano finds no controller.
void CVictoriaDerrotaServicios::MostrarMensaje(const char* pszTitulo, const char* pszTexto)
{
    if (IJugadorHumanoMapa* pHumano = Humano())
        pHumano->MostrarMensaje(pszTitulo, pszTexto);
}

void CVictoriaDerrotaServicios::MostrarFinJuego(bool bPerdida)
{
    if (IJugadorHumanoMapa* pHumano = Humano())
        pHumano->MostrarFinJuego(bPerdida);
}

#include "platform/Safeguards.h"
