// The construction panel: which of its two production buttons the player may use for the province shown,
// and the request to open a production dialog.
#include "campaign_screens/panels/UIC_PanelConstrucciones.h"

#include "app/services/GestorVentanaTutorial.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/service/UIChildControl.h"

#include "platform/Safeguards.h"

namespace
{
// Keeps two buttons in step with what one player may order in one province. SetProvincia stores
// both ids, then Actualizar works out which barracks and port count and lets the Puede checks
// decide whether each button is resumed or suspended. Those ids stay stored, so Resume can repeat
// the checks without a new selection. A button release comes back through OnChildMessage, which
// turns it into a request carrying the province. An id of 0 means none throughout.
constexpr uint32_t kBotonEdificios = FourCC("BCED");
constexpr uint32_t kBotonEfectivos = FourCC("BCTR");

// Cleans up after itself: a button whose Start fails is killed here, so the caller gets either a
// started button or null.
CUIC_BotonTexto* CrearBoton(CUIC* pPanel, const CSBNode& node, uint32_t uId)
{
    auto* pBoton = CreateChildControl<CUIC_BotonTexto>("UIC_BOTONTEXTO", pPanel);
    if (pBoton == nullptr)
        return nullptr;
    // OnChildMessage tells the buttons apart by this id, so it must be the constant compared
    // there.
    pBoton->m_uFliID = uId;
    if (!pBoton->Start(node))
    {
        pBoton->Kill();
        return nullptr;
    }
    return pBoton;
}
} // namespace

bool CUIC_PanelConstrucciones::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    m_pBtnCrearEdi = CrearBoton(this, params.GetChild("BTN_CREAR_EDIFICIOS"), kBotonEdificios);
    if (m_pBtnCrearEdi != nullptr)
        m_pBtnCrearEfec = CrearBoton(this, params.GetChild("BTN_CREAR_EFECTIVOS"), kBotonEfectivos);
    // Both buttons or none. A failed second button was already killed by CrearBoton, which leaves
    // only the first to kill here.
    if (m_pBtnCrearEdi == nullptr || m_pBtnCrearEfec == nullptr)
    {
        if (m_pBtnCrearEdi != nullptr)
            m_pBtnCrearEdi->Kill();
        m_pBtnCrearEdi = nullptr;
        return false;
    }
    m_uIDProvincia = 0;
    m_uIDCuartel = 0;
    m_uIDPuerto = 0;
    m_uIDJugador = 0;
    return true;
}

void CUIC_PanelConstrucciones::Stop()
{
    // The buttons are only forgotten here, not killed; the null tests in the other methods then
    // skip them.
    m_pBtnCrearEfec = nullptr;
    m_pBtnCrearEdi = nullptr;
    CUIC::Stop();
}

void CUIC_PanelConstrucciones::SetActive(bool bActive)
{
    if (m_pBtnCrearEdi != nullptr)
        m_pBtnCrearEdi->SetActive(bActive);
    if (m_pBtnCrearEfec != nullptr)
        m_pBtnCrearEfec->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_PanelConstrucciones::Suspend()
{
    CProc::Suspend();
    if (m_pBtnCrearEdi != nullptr)
        m_pBtnCrearEdi->Suspend();
    if (m_pBtnCrearEfec != nullptr)
        m_pBtnCrearEfec->Suspend();
}

// Not the mirror of Suspend: a button wakes only if its check still passes, and one that fails is
// left as it was. With province 0, for instance, the building button is not resumed.
void CUIC_PanelConstrucciones::Resume()
{
    CProc::Resume();
    if (m_pBtnCrearEdi != nullptr && PuedeConstruir(m_uIDProvincia))
        m_pBtnCrearEdi->Resume();
    if (m_pBtnCrearEfec != nullptr &&
        (PuedeProducirCuartel(m_uIDCuartel) || PuedeProducirPuerto(m_uIDPuerto)))
        m_pBtnCrearEfec->Resume();
}

void CUIC_PanelConstrucciones::SetProvincia(uint32_t uIDProvincia, uint32_t uIDJugador)
{
    // The same pair does no work, so a change inside the province shown has to come through
    // Refresh.
    if (uIDProvincia == m_uIDProvincia && uIDJugador == m_uIDJugador)
        return;
    // Both ids must be stored before Actualizar, because its checks read the player from the
    // member.
    m_uIDProvincia = uIDProvincia;
    m_uIDJugador = uIDJugador;
    SetActive(true);
    Actualizar();
}

void CUIC_PanelConstrucciones::Refresh()
{
    if (m_uIDJugador != 0 && m_uIDProvincia != 0)
        Actualizar();
}

// The player id is kept. With the province back at 0, choosing the same province again passes the
// equality test in SetProvincia and refreshes the buttons.
void CUIC_PanelConstrucciones::ClearProvincia()
{
    if (m_uIDProvincia == 0)
        return;
    Mostrar(m_pBtnCrearEdi, false);
    Mostrar(m_pBtnCrearEfec, false);
    m_uIDProvincia = 0;
    m_uIDCuartel = 0;
    m_uIDPuerto = 0;
}

// The flag chooses only between Resume and Suspend; the button ends up active either way, so a
// refused one is suspended rather than deactivated.
void CUIC_PanelConstrucciones::Mostrar(CUIC_BotonTexto* pBoton, bool bHabilitado)
{
    if (pBoton == nullptr)
        return;
    if (bHabilitado)
        pBoton->Resume();
    else
        pBoton->Suspend();
    pBoton->SetActive(true);
}

void CUIC_PanelConstrucciones::Actualizar()
{
    const svcMapaGestion* pMapa = m_Mapa.Get();
    // A province with a non-zero location offers nothing: both building ids are dropped and both
    // buttons suspended before the map mode is looked at.
    if (pMapa != nullptr && pMapa->GetUbicacionProvincia(m_uIDProvincia) != 0)
    {
        m_uIDCuartel = 0;
        m_uIDPuerto = 0;
        Mostrar(m_pBtnCrearEdi, false);
        Mostrar(m_pBtnCrearEfec, false);
        return;
    }
    const CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(m_uIDProvincia) : nullptr;
    // Without a map the value is -1, which matches no case; the checks below then refuse because
    // they need the map too.
    switch (pMapa != nullptr ? pMapa->GetMapMode() : -1)
    {
    case 0:
        m_uIDCuartel = pProvincia != nullptr ? pProvincia->GetIDEdificioDeTipo(0, m_uIDJugador) : 0;
        m_uIDPuerto = pProvincia != nullptr ? pProvincia->GetIDEdificioDeTipo(3, m_uIDJugador) : 0;
        break;
    // Mode 1 has no barracks, so only the trade port can enable the unit button.
    case 1:
        m_uIDCuartel = 0;
        m_uIDPuerto = pProvincia != nullptr ? pProvincia->GetIDEdificioPuertoComercial(m_uIDJugador) : 0;
        break;
    // With both ids at 0 the two production checks refuse at once, and the unit button is
    // suspended.
    case 2:
        m_uIDCuartel = 0;
        m_uIDPuerto = 0;
        break;
    default:
        break;
    }
    // Must follow the switch, since the unit check reads the ids just chosen.
    Mostrar(m_pBtnCrearEdi, PuedeConstruir(m_uIDProvincia));
    Mostrar(m_pBtnCrearEfec, PuedeProducirCuartel(m_uIDCuartel) || PuedeProducirPuerto(m_uIDPuerto));
}

// Two ways to pass: work already under way in the province, or at least one construction the rules
// allow.
bool CUIC_PanelConstrucciones::PuedeConstruir(uint32_t uIDProvincia) const
{
    const svcMapaGestion* pMapa = m_Mapa.Get();
    if (uIDProvincia == 0 || pMapa == nullptr || pMapa->GetUbicacionProvincia(uIDProvincia) != 0)
        return false;
    if (const CProvincia* pProvincia = pMapa->GetProvincia(uIDProvincia); pProvincia != nullptr)
    {
        CKeyedPoolList enCurso(true);
        pProvincia->GetConstruccionesEnCurso(m_uIDJugador, enCurso);
        // Work in progress is enough by itself, so the dialog can be opened even when nothing new
        // may be ordered.
        if (enCurso.GetCount() != 0)
            return true;
    }
    if (m_Reglas.Get() == nullptr)
        return false;
    CKeyedPoolList posibles(true);
    m_Reglas.Get()->GetConstruccionesPosibles(m_uIDJugador, uIDProvincia, posibles, 0);
    return posibles.GetCount() != 0;
}

// Ownership is judged through the building's province, and the player must also not be eliminated.
// The map service is used without a test here, so callers must have checked it, as both production
// checks do.
bool CUIC_PanelConstrucciones::JugadorTieneEdificio(uint32_t uIDEdificio) const
{
    const CEdificio* pEdificio = m_Mapa.Get()->GetEdificio(uIDEdificio);
    const CJugador* pJugador =
        m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetJugador(m_uIDJugador) : nullptr;
    return pEdificio != nullptr && pJugador != nullptr &&
           pJugador->HasProvincia(pEdificio->GetIDProvincia()) && m_Reglas.Get() != nullptr &&
           m_Reglas.Get()->EsJugadorNoEliminado(m_uIDJugador);
}

bool CUIC_PanelConstrucciones::PuedeProducirCuartel(uint32_t uIDEdificio) const
{
    if (uIDEdificio == 0 || m_Mapa.Get() == nullptr)
        return false;
    // The cast gives null for a missing building as well as for one of another kind. Production
    // already running counts as much as being able to start some.
    const auto* pCuartel = dynamic_cast<const CEdificioMilitar*>(m_Mapa.Get()->GetEdificio(uIDEdificio));
    if (pCuartel == nullptr || !(pCuartel->PuedeProducir() || pCuartel->HayProduccion()))
        return false;
    return JugadorTieneEdificio(uIDEdificio);
}

bool CUIC_PanelConstrucciones::PuedeProducirPuerto(uint32_t uIDEdificio) const
{
    if (uIDEdificio == 0 || m_Mapa.Get() == nullptr)
        return false;
    // Same rule as for the barracks, but the building must be a port.
    const auto* pPuerto = dynamic_cast<const CEdificioPuerto*>(m_Mapa.Get()->GetEdificio(uIDEdificio));
    if (pPuerto == nullptr || !(pPuerto->PuedeProducir() || pPuerto->HayProduccion()))
        return false;
    return JugadorTieneEdificio(uIDEdificio);
}

void CUIC_PanelConstrucciones::OnChildMessage(sUIMsg& msg)
{
    // While a tutorial sequence runs it is shown each child message first, not just button
    // releases, and may then stop it from going further.
    if (ITutorialSequence* pTutorial =
            m_Tutorial.Get() != nullptr ? m_Tutorial.Get()->m_pLuaManagerTutorial : nullptr;
        pTutorial != nullptr && pTutorial->IsSequencing())
    {
        pTutorial->OnUIMessage(msg);
        if (pTutorial->IsUIMessageBlocked(msg))
            return;
    }
    if (msg.uMsg != MSG_GAME_BUTTON_RELEASE)
        return;
    sUIMsg abrir;
    abrir.uMsg = kMsgAbrirProduccion;
    abrir.uSender = FourCC("PCON");
    // A release from BCED asks for DPED and one from BCTR for DPTR. Another sender gives 0, and
    // the message is still sent.
    abrir.Param(1) = msg.uSender == kBotonEdificios   ? FourCC("DPED")
                     : msg.uSender == kBotonEfectivos ? FourCC("DPTR")
                                                      : 0;
    abrir.Param(2) = m_uIDProvincia;
    SendMessageIfAlive(abrir);
}
