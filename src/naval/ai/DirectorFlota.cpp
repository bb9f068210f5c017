// The fleet director's cycle: analysis each period, a plan when the balance moved, one order per ship.
#include "naval/ai/DirectorFlota.h"

#include "core/messaging/Msg.h"
#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "naval/ai/AngulosNaval.h"
#include "naval/physics/CronoNaval.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/GestorBarcos.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace
{
// Seconds between cycles when the definition file or its key is missing.
constexpr float kLapsusDefecto = 1.0f;
// Indexed by side: 0 is the defender, 1 the attacker.
constexpr const char* kNombresBando[2] = {"DEFENSOR", "ATACANTE"};

// A null tree gives a null service, which lets the director be built without one. Update checks
// the ship manager, and Start and Stop check the map, before using them.
template <class T> T* BuscarServicio(const CProcTree* pTree)
{
    return pTree != nullptr ? pTree->FindService<T>() : nullptr;
}

const char* NombreTarea(int32_t eTipo)
{
    switch (eTipo)
    {
    case Informe_Tareas::kAbordar: return "Abordar";
    case Informe_Tareas::kAtacar: return "Atacar";
    case Informe_Tareas::kProteger: return "Proteger";
    case Informe_Tareas::kHuir: return "Huir";
    default: return "ERROR";
    }
}

// Falls back to an empty string for a missing or nameless ship, so the result can go straight to a
// %s. Otherwise the pointer belongs to the ship's own name and should be used at once, not stored.
const char* NombreBarco(const svcGestorBarcos* pGestor, uint32_t uID)
{
    const CBarcoBase* pBarco = pGestor != nullptr ? pGestor->GetBarco(uID) : nullptr;
    return pBarco != nullptr && pBarco->GetDatos().m_Nombre ? pBarco->GetDatos().m_Nombre.Text() : "";
}
} // namespace

// Members are built in the order the header declares them, not the order written here. Each
// service receives pointers to ones declared above it, and an SAttach between them puts each one
// in the tree before the next is built. Moving a member in the header can therefore break this
// constructor.
CDirectorFlota::CDirectorFlota(CProc* pParent)
    : CProc(pParent), m_pMapa(BuscarServicio<svcMapaNaval>(GetTree())),
      m_pGestor(BuscarServicio<svcGestorBarcos>(GetTree())),
      m_svcAnalistaBatalla(m_pGestor, m_pMapa, BuscarServicio<svcCombateNaval>(GetTree())),
      m_svcAnalistaPuntosDebiles(&m_svcAnalistaBatalla, m_pGestor),
      m_svcAnalistaVictoria(&m_svcAnalistaBatalla, &m_svcAnalistaPuntosDebiles, m_pGestor),
      m_svcGestorTareas(&m_svcAnalistaVictoria, &m_svcGestorPerfiles, m_pGestor),
      m_svcGestorRecursos(&m_svcAnalistaBatalla, &m_svcGestorTareas, m_pGestor, &m_svcAnalistaVictoria)
{
}

// The scenery may go before its children: the slot is emptied at Stop, when the tree kills the director.
CDirectorFlota::~CDirectorFlota() = default;

bool CDirectorFlota::Start(const CSBNode& params)
{
    if (m_bInitd)
        return true;
    float fLapsus = kLapsusDefecto;
    CSBNode def;
    const StrHandle hFichero = params.GetChild("DEF_DIRECTOR_FLOTA").GetValueHandle();
    // The tests run left to right: the file is loaded only if a name was given, and the key is
    // looked up only if the load worked. Any failure leaves the default period.
    if (hFichero && def.LoadFile(hFichero) && def.HasKey("UPDATE_LAPSUS"))
        fLapsus = def.GetChild("UPDATE_LAPSUS").GetFloat(kLapsusDefecto);
    // A negative or non-finite period counts as none: a cycle every step. One too long for the step counter is
    // as long as it can hold, not none.
    const float fPasos = fLapsus * static_cast<float>(naval::PasosPorSegundo());
    // The fraction is cut: 1 s at 10 steps a second gives 10 steps, while 0.05 s gives 0.5, which
    // becomes 0 and so a cycle every step. The cap of 4.0e9 stays below the largest 32-bit value,
    // keeping the conversion defined.
    m_uTickUpdateLapsus =
        std::isfinite(fPasos) && fPasos > 0.0f ? static_cast<uint32_t>(std::min(fPasos, 4.0e9f)) : 0u;
    // Puts the counter a whole period ahead, so the first working Update runs a cycle: with a
    // period of 10 it compares 11 - 0 with 10.
    m_uCurrentTick += m_uTickUpdateLapsus;
    m_eCurrentModule = 1;
    m_fVictoria = kVictoriaReplan;
    if (m_pMapa != nullptr)
        m_pMapa->SetDirector(this);
    m_svcAnalistaBatalla.Init();
    m_svcAnalistaPuntosDebiles.Init();
    m_svcGestorPerfiles.Init();
    return true;
}

void CDirectorFlota::Stop()
{
    // The slot is emptied only while it still holds this director, so another one registered since
    // then is left in place.
    if (m_pMapa != nullptr && m_pMapa->GetDirector() == this)
        m_pMapa->SetDirector(nullptr);
}

void CDirectorFlota::Update()
{
    const naval::CMedirParte medir(naval::EParteNaval::Director);
    // These steps return before the counter moves, so the period stands still while the director
    // is disabled or the ships are not loaded.
    if (m_pGestor == nullptr || !m_pGestor->IsLoaded() || !m_bEnabled)
        return;
    ++m_uCurrentTick;
    // The unsigned difference stays right when the counter wraps round past its maximum.
    if (m_uCurrentTick - m_uLastTickUpdate < m_uTickUpdateLapsus)
        return;
    m_uLastTickUpdate = m_uCurrentTick;
    m_svcAnalistaBatalla.Update();
    // Asked for inside the cycle, this resets m_fVictoria, so the test below lets this same cycle
    // plan. It also moves the counter on a period, so the next step runs an analysis again.
    if (m_svcAnalistaBatalla.GetChangedActiveAgents())
        RequestReplan();
    const float fVictoria0 = m_svcAnalistaVictoria.GetInforme().m_fVictoria[0];
    // A NaN difference is no reason to keep the plan.
    if (std::fabs(m_fVictoria - fVictoria0) < kCambioVictoria)
        return;
    // Restarts the log, which therefore holds the rows of the last plan only.
    m_DebugLine = 0;
    // The reference is the estimate at the last plan, not at the last cycle, so slow drift adds
    // up: from 0.50, a cycle at 0.60 keeps the plan and one at 0.71 makes a new one.
    m_fVictoria = fVictoria0;
    ++m_uPlanes;
    // The index is the side the human holds. CommandSide gives orders to the ships that are not on
    // it.
    if (m_bActive[0])
        CommandSide(0);
    if (m_bActive[1])
        CommandSide(1);
    EscribirLog();
}

void CDirectorFlota::SetActive(int32_t iBando, bool bActivo)
{
    // An unknown side or an unchanged value returns here and asks for no new plan.
    if (iBando < 0 || iBando > 1 || m_bActive[static_cast<size_t>(iBando)] == bActivo)
        return;
    m_bActive[static_cast<size_t>(iBando)] = bActivo;
    // Only switching a side on rewrites the ships. Switching it off leaves their flags as they
    // were.
    if (bActivo && m_pGestor != nullptr)
        for (uint32_t uID = m_pGestor->GetFirstBarcoID(); uID != 0; uID = m_pGestor->GetNextBarcoID(uID))
        {
            CBarcoBase* pBarco = m_pGestor->GetBarco(uID);
            CBarcoAI* pAI = pBarco != nullptr ? pBarco->GetAI() : nullptr;
            if (pAI == nullptr || pAI->GetBandoEfectivo(true) == iBando)
                continue;
            pAI->GetDatosAI().m_tParamsInstintos.m_bActivos = true;
            pBarco->GetDatos().m_bIsPlayer = false;
            pBarco->GetDatos().m_bIsIAControled = true;
        }
    RequestReplan();
}

// Both writes are needed: the counter passes the period test of Update, and the 99 passes the test
// on the change of victory. With only the first, a steady battle would be analysed but not planned
// again.
void CDirectorFlota::RequestReplan()
{
    m_fVictoria = kVictoriaReplan;
    m_uCurrentTick += m_uTickUpdateLapsus;
}

void CDirectorFlota::CommandSide(int32_t iBando)
{
    const float fAgresividad = m_svcGestorPerfiles.GetInforme(static_cast<uint32_t>(iBando)).m_fAgresivo;
    const MsgParam uAgresividad = MsgParamFromFloat(fAgresividad);
    for (uint32_t uID = m_pGestor->GetFirstBarcoID(); uID != 0; uID = m_pGestor->GetNextBarcoID(uID))
    {
        CBarcoBase* pBarco = m_pGestor->GetBarco(uID);
        CBarcoAI* pAI = pBarco != nullptr ? pBarco->GetAI() : nullptr;
        // Passes over ships without a controller, dead ships, those on the human's side and those
        // in a boarding, which keep what they are doing.
        if (pAI == nullptr || pAI->GetAccion() == CBarcoAI::kAccionMuerto || pAI->GetBandoEfectivo(true) == iBando ||
            pAI->GetDatosAI().m_bEnAbordaje)
            continue;
        const Informe_Tareas::tTarea* pTarea = m_svcGestorRecursos.GetAsignacion(uID);
        // A ship without a task gets no message and so no new order from this plan.
        if (pTarea == nullptr)
            continue;
        sMsg msg;
        switch (pTarea->m_eTipo)
        {
        case Informe_Tareas::kAbordar: msg = sMsg::Make(CBarcoAI::kOrdenCapturar, pTarea->m_IdBarco, uAgresividad); break;
        // A negative munition is sent as 0: -1 becomes 0, while 2 stays 2.
        case Informe_Tareas::kAtacar:
            msg = sMsg::Make(CBarcoAI::kOrdenAtacar, pTarea->m_IdBarco,
                             static_cast<MsgParam>(pTarea->m_eMunicion < 0 ? 0 : pTarea->m_eMunicion), uAgresividad);
            break;
        case Informe_Tareas::kProteger: msg = sMsg::Make(CBarcoAI::kOrdenProteger, pTarea->m_IdBarco, uAgresividad); break;
        case Informe_Tareas::kHuir: msg = sMsg::Make(CBarcoAI::kOrdenHuir); break;
        // This continue belongs to the ship loop, not the switch, so an unknown task type skips
        // the send below.
        default: continue;
        }
        pAI->OnMessage(&msg);
    }
}

// Rows past kLineasLog are dropped, and longer text is cut to 511 characters plus the terminator.
// The count rises after the row is written, so GetLineaLog reads finished rows only.
void CDirectorFlota::Linea(const char* pszFormato, ...)
{
    if (m_DebugLine >= kLineasLog)
        return;
    std::va_list args;
    va_start(args, pszFormato);
    std::vsnprintf(m_DebugString[m_DebugLine].data(), kAnchoLog, pszFormato, args);
    va_end(args);
    ++m_DebugLine;
}

void CDirectorFlota::EscribirLog()
{
    if (!m_bActive[0] && !m_bActive[1])
        Linea("Controlando bandos: NINGUNO");
    else
        Linea("Controlando bandos: %s%s", m_bActive[0] ? "DEFENSOR " : "", m_bActive[1] ? "ATACANTE" : "");
    // A blank row, which uses up one of the log's rows like any other.
    Linea("%s", "");
    for (int32_t iBando = 0; iBando < 2; ++iBando)
    {
        Linea("%s", "");
        Linea("---- Datos de bando: %s ----------------------------------------------- ", kNombresBando[iBando]);
        if (m_pGestor == nullptr || !m_pGestor->IsLoaded())
            continue;
        for (uint32_t uID = m_pGestor->GetFirstBarcoID(); uID != 0; uID = m_pGestor->GetNextBarcoID(uID))
        {
            const CBarcoBase* pBarco = m_pGestor->GetBarco(uID);
            // Here the side is the ship's own, the reverse of the filter in CommandSide, so each
            // ship is listed under the side it fights for.
            if (pBarco == nullptr || pBarco->GetAI() == nullptr || pBarco->GetAI()->GetBandoEfectivo(true) != iBando)
                continue;
            const Informe_Tareas::tTarea* pTarea = m_svcGestorRecursos.GetAsignacion(uID);
            if (pTarea == nullptr)
                Linea("%s", "TAREA ASIGNADA: Ninguna");
            else
                Linea("TAREA ASIGNADA A [%s]: %s(%.3f)->[%s] Recursos: %0.3f [%i]", NombreBarco(m_pGestor, uID),
                      NombreTarea(pTarea->m_eTipo), static_cast<double>(pTarea->m_fPeso),
                      NombreBarco(m_pGestor, pTarea->m_IdBarco), static_cast<double>(pTarea->m_fRecursosAsignados),
                      pTarea->m_iNumAgentes);
        }
    }
}

// Must run before anything asks the factory for a director by this name.
void RegisterDirectorFlotaCreator()
{
    CObjectFactory::RegisterCreator("DIRECTOR_FLOTA", &CreateProcOf<CDirectorFlota>);
}
