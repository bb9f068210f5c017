// The ship controller's life: start, step, messages, state changes and the queries the states and the
// gunnery ask of it.
#include "naval/ships/BarcoAI.h"

#include "app/services/GestorVentanaTutorial.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "naval/ai/AngulosNaval.h"
#include "naval/ai/BarcoStateAbordaje.h"
#include "naval/ai/BarcoStateAtacar.h"
#include "naval/ai/BarcoStateCapturar.h"
#include "naval/ai/BarcoStateHuir.h"
#include "naval/ai/BarcoStateMuerto.h"
#include "naval/ai/BarcoStateParado.h"
#include "naval/ai/BarcoStateProteger.h"
#include "naval/combat/CombateNaval.h"
#include "naval/physics/CronoNaval.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"
#include "graphics/objects/GrxShip.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Safeguards.h"

namespace
{
template <class T> std::unique_ptr<IBarcoState> Crear(CBarcoAI* pAI)
{
    return std::make_unique<T>(pAI);
}

/// By action number. Attack, protection and capture come with the fleet AI; until then they stand idle.
constexpr std::array<std::unique_ptr<IBarcoState> (*)(CBarcoAI*), CBarcoAI::kNumAcciones> kCreadores = {
    &Crear<BarcoState_Parado>, &Crear<BarcoState_Muerto>, &Crear<BarcoState_Abordaje>, &Crear<BarcoState_Huir>,
    &Crear<BarcoState_Atacar>, &Crear<BarcoState_Proteger>, &Crear<BarcoState_Capturar>};

template <class T> T* Buscar(const CProcTree* pTree)
{
    return pTree != nullptr ? pTree->FindService<T>() : nullptr;
}

float Progreso(uint32_t uAhora, uint32_t uDesde, float fSegundos)
{
    const float fPasos = fSegundos * static_cast<float>(naval::PasosPorSegundo());
    // A manoeuvre that takes no time is complete.
    if (!(fPasos > 0.0f))
        return 1.0f;
    return std::min(1.0f, static_cast<float>(uAhora - uDesde) / fPasos);
}

float FraccionBarco(float fActual, float fCompleto)
{
    return fCompleto > 0.0f ? fActual / fCompleto : 0.0f;
}
} // namespace

CBarcoAI::CBarcoAI(CProc* pParent) : CProc(pParent), m_svcFormacion(GetTree())
{
    if (CProcTree* pTree = GetTree())
    {
        pTree->AddService<game::svcDatosAIBarco>(&m_svcDatosAIBarco);
        pTree->AddService<svcFormacion>(&m_svcFormacion);
    }
    const CProcTree* pTree = GetTree();
    m_pGestor = Buscar<svcGestorBarcos>(pTree);
    m_pEstadoJuego = Buscar<svcEstadoJuego>(pTree);
    m_pCombate = Buscar<svcCombateNaval>(pTree);
    m_pMapa = Buscar<svcMapaNaval>(pTree);
    m_pTutorial = Buscar<svcGestorVentanaTutorial>(pTree);
    m_pPausa = Buscar<CBattlePause>(pTree);
}

CBarcoAI::~CBarcoAI()
{
    // The states reach back into the controller: they go first.
    m_svcDatosAIBarco.m_State.reset();
    Unregister();
}

void CBarcoAI::SetBarco(CBarcoBase* pBarco)
{
    m_pBarco = pBarco;
    m_svcDatosAIBarco.m_BarcoBase = pBarco;
}

bool CBarcoAI::Start(const CSBNode& /*params*/)
{
    if (m_bInicializado)
        return true;
    if (m_pBarco != nullptr)
        Register(m_pBarco->GetDatos().m_Nombre);
    ChangeState(kAccionIdle, false);
    const uint32_t uFps = naval::PasosPorSegundo();
    m_svcDatosAIBarco.m_uTickCount = 50 * uFps;
    m_uNextTickEspuma = m_svcDatosAIBarco.m_uTickCount +
                        static_cast<uint32_t>(naval::AleatorioVisual()) * (2 * uFps + 1) / 32768u;
    m_bInicializado = true;
    m_bProtegerNotificado = false;
    m_blastNotifyRecarga = {};
    if (m_pBarco != nullptr)
        Notificar(kNotifMunicion, static_cast<uint32_t>(m_pBarco->GetDatos().m_TipoMunicion));
    return true;
}

void CBarcoAI::Stop()
{
    Unregister();
}

void CBarcoAI::OnMessage(const sMsg* pMsg)
{
    if (pMsg == nullptr || (m_pPausa != nullptr && m_pPausa->IsPaused()))
        return;
    if (IBarcoState* pEstado = GetState(); pEstado != nullptr && pEstado->HandleMessage(*pMsg))
        return;
    Ordenes(*pMsg);
}

void CBarcoAI::ChangeState(uint32_t uAccion, bool bNotify)
{
    ChangeState(uAccion, TParamsEstado(), StrHandle(), bNotify);
}

void CBarcoAI::ChangeState(uint32_t uAccion, const TParamsEstado& params, const StrHandle& hNotify, bool bNotify)
{
    if (uAccion >= kCreadores.size())
        return;
    std::unique_ptr<IBarcoState> pNuevo = kCreadores[uAccion](this);
    std::unique_ptr<IBarcoState>& pActual = m_svcDatosAIBarco.m_State;
    if (pActual != nullptr && bNotify)
    {
        pActual->OnExit(pNuevo.get());
        if (pActual->GetFinished() == 0)
            pActual->SetFinished(IBarcoState::kInterrumpido);
    }
    // The old state may have changed the state itself on its way out; whatever is current now goes. A state
    // replaced from inside its own Update (a capture's course weighing the anchor ends the capture) goes when
    // that Update returns.
    if (m_pEstadoEnCurso != nullptr && m_svcDatosAIBarco.m_State.get() == m_pEstadoEnCurso)
        m_pEstadoRetirado = std::move(m_svcDatosAIBarco.m_State);
    else
        m_svcDatosAIBarco.m_State.reset();
    pNuevo->SetNotifyFinishedTo(hNotify);
    IBarcoState* pEntra = pNuevo.get();
    m_svcDatosAIBarco.m_State = std::move(pNuevo);
    pEntra->OnEnter(nullptr, params);
}

IBarcoState* CBarcoAI::GetState() const
{
    return m_svcDatosAIBarco.m_State.get();
}

uint32_t CBarcoAI::GetAccion() const
{
    const IBarcoState* pEstado = GetState();
    return pEstado != nullptr ? pEstado->GetAction() : kAccionIdle;
}

void CBarcoAI::Update()
{
    const naval::CMedirParte medir(naval::EParteNaval::Controladores);
    if (!m_bInicializado || m_pBarco == nullptr)
        return;
    game::svcDatosAIBarco& ai = m_svcDatosAIBarco;
    if (GetState() != nullptr && GetState()->GetFinished() != 0)
        ChangeState(kAccionIdle, true);
    if (IBarcoState* pEstado = GetState())
    {
        m_pEstadoEnCurso = pEstado;
        pEstado->Update();
        m_pEstadoEnCurso = nullptr;
        m_pEstadoRetirado.reset();
    }
    game::CGrxShip* pGrx = m_pBarco->GetGrx();
    if (pGrx != nullptr)
        pGrx->SetCrewStrength(GetFraccionTripulacion());
    ++ai.m_uTickCount;
    if (GetAccion() != kAccionMuerto)
    {
        Instintos();
        Recargas();
        CambioMunicion();
        Velocidades();
        ManiobraAncla();
        FuegoAutomatico();
        const TVector2 pos = GetPosicion();
        if (pos.x != ai.m_lastPos.x || pos.y != ai.m_lastPos.y)
        {
            ai.m_lastPos = pos;
            MoverSonidos();
        }
        IniciarAbordaje();
        Animaciones();
        FundidoConos();
        EnemigosEnConos();
        const bool bProteger = GetAccion() == kAccionProteger;
        if (bProteger != m_bProtegerNotificado)
        {
            m_bProtegerNotificado = bProteger;
            Notificar(kNotifProteger, bProteger ? 1 : 0);
        }
        if (m_postCapturado)
        {
            m_postCapturado = false;
            CambioCaptura();
        }
        FueraDelMapa();
        Espuma();
    }
    const bool bVisible = pGrx == nullptr || pGrx->IsVisible();
    if (bVisible != ai.m_bVisible)
    {
        ai.m_bVisible = bVisible;
        Notificar(kNotifVisible, bVisible ? 1 : 0);
    }
}

CMotorBarco* CBarcoAI::GetMotor() const
{
    return m_pBarco != nullptr ? m_pBarco->GetMovimiento().GetMotor() : nullptr;
}

TVector2 CBarcoAI::GetPosicion() const
{
    const CMotorBarco* pMotor = GetMotor();
    return pMotor != nullptr ? pMotor->GetPosicion() : TVector2{0.0f, 0.0f};
}

bool CBarcoAI::IsTutorial() const
{
    return m_pTutorial != nullptr && m_pTutorial->m_pLuaManagerTutorial != nullptr;
}

float CBarcoAI::GetProgresoRecarga(uint32_t uLado) const
{
    if (m_pBarco == nullptr || uLado > 1)
        return 1.0f;
    const game::svcDatosBarco& datos = m_pBarco->GetDatos();
    return Progreso(GetTickCount(), datos.m_TickUltimoDisparo[uLado], datos.m_tTripulacionCombate.m_fCadenciaDistancia);
}

float CBarcoAI::GetProgresoMunicion() const
{
    if (m_pBarco == nullptr)
        return 1.0f;
    const game::svcDatosBarco& datos = m_pBarco->GetDatos();
    return Progreso(GetTickCount(), datos.m_TickCambioMunicion, datos.m_tTripulacionCombate.m_fCambioMunicion);
}

float CBarcoAI::GetProgresoAncla() const
{
    if (m_pBarco == nullptr)
        return 1.0f;
    const game::svcDatosBarco& datos = m_pBarco->GetDatos();
    if (datos.m_EstadoAncla != kAnclaLevando && datos.m_EstadoAncla != kAnclaFondeando)
        return 1.0f;
    return Progreso(GetTickCount(), datos.m_uTickUpdateAncla, datos.m_tTripulacionCombate.m_fTiempoArrancar);
}

bool CBarcoAI::IsConoResaltado(uint32_t uLado) const
{
    return uLado < 2 && m_svcDatosAIBarco.m_bConosResaltados[uLado];
}

int32_t CBarcoAI::GetBandoEfectivo(bool bCapturado) const
{
    if (m_pBarco == nullptr)
        return 0;
    const game::svcDatosBarco& datos = m_pBarco->GetDatos();
    return bCapturado && datos.m_bCapturado ? 1 - datos.m_TipoBando : datos.m_TipoBando;
}

float CBarcoAI::GetFraccionCasco() const
{
    return m_pBarco != nullptr ? FraccionBarco(m_pBarco->GetDatos().m_tBarcoCombate.m_fCasco,
                                               m_pBarco->GetTipoCompleto().m_fCasco)
                               : 0.0f;
}

float CBarcoAI::GetFraccionTripulacion() const
{
    return m_pBarco != nullptr ? FraccionBarco(m_pBarco->GetDatos().m_tBarcoCombate.m_fTripulacion,
                                               m_pBarco->GetTipoCompleto().m_fTripulacion)
                               : 0.0f;
}

float CBarcoAI::GetFraccionVelas() const
{
    return m_pBarco != nullptr ? FraccionBarco(m_pBarco->GetDatos().m_tBarcoCombate.m_fVelamen,
                                               m_pBarco->GetTipoCompleto().m_fVelamen)
                               : 0.0f;
}

float CBarcoAI::GetFirmeza(int32_t iExperiencia)
{
    constexpr std::array<float, 5> kFirmeza = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};
    return iExperiencia >= 0 && iExperiencia < 5 ? kFirmeza[static_cast<size_t>(iExperiencia)] : 0.0f;
}

uint32_t CBarcoAI::BarcoMasCercano(int32_t iBando, float fDistancia, bool bEnBatalla) const
{
    if (m_pGestor == nullptr || m_pBarco == nullptr)
        return 0;
    const TVector2 pos = GetPosicion();
    const float fLimite = fDistancia * fDistancia;
    uint32_t uMejor = 0;
    float fMejor = 0.0f;
    for (uint32_t uID = m_pGestor->GetFirstBarcoID(); uID != 0; uID = m_pGestor->GetNextBarcoID(uID))
    {
        const CBarcoBase* pOtro = m_pGestor->GetBarco(uID);
        if (pOtro == nullptr || pOtro == m_pBarco)
            continue;
        if (iBando != 3 && pOtro->GetDatos().m_TipoBando != iBando)
            continue;
        if (bEnBatalla && (pOtro->GetAI() == nullptr || pOtro->GetAI()->GetAccion() == kAccionMuerto))
            continue;
        const CMotorBarco* pMotor = pOtro->GetMovimiento().GetMotor();
        if (pMotor == nullptr)
            continue;
        const float d = naval::Distancia2(pos, pMotor->GetPosicion());
        if (d <= fLimite && (uMejor == 0 || d < fMejor))
        {
            uMejor = uID;
            fMejor = d;
        }
    }
    return uMejor;
}

bool CBarcoAI::TestDisparo(uint32_t uLado, float fAgresividad, float fError) const
{
    if (m_pBarco == nullptr || uLado > 1)
        return false;
    float fBando1 = 0.0f;
    float fBando0 = 0.0f;
    m_pBarco->GetConos().SumarPorBando(uLado, fBando1, fBando0);
    const bool bSoy1 = GetBandoEfectivo(true) == 1;
    const float e = bSoy1 ? fBando0 : fBando1;
    const float f = bSoy1 ? fBando1 : fBando0;
    if (e == 0.0f)
        return false;
    const float k = f == 0.0f ? 3.0f : 1.0f;
    return e - f - 0.25f * fError > 1.0f - fAgresividad * k;
}

void RegisterBarcoAICreators()
{
    for (const char* pszClave : {"AI_BARCO_NAVIO", "AI_BARCO_FRAGATA", "AI_BARCO_CORBETA"})
        CObjectFactory::RegisterCreator(pszClave, &CreateProcOf<CBarcoAI>);
}
