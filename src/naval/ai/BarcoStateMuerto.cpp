// The dead state: a destroyed ship gives up what it had left, lists and sinks with its effects after a
// short delay, and is taken off the scene once below the sea's floor; a ship gone off the map is taken off
// at its first step.
#include "naval/ai/BarcoStateMuerto.h"

#include "core/math/Matrix4.h"
#include "core/runtime/Random.h"
#include "graphics/objects/GrxShip.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "naval/ai/AngulosNaval.h"
#include "naval/physics/MotorBarco.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"

#include "platform/Safeguards.h"

namespace
{
// Length of one step in seconds, taken from the running step rate: at 10 steps a second it gives
// 0.1.
float SegundosPorPaso()
{
    return 1.0f / static_cast<float>(naval::PasosPorSegundo());
}
} // namespace

// The starting speed is 32 times the step length, so it follows the step rate, while kAceleracion
// is a fixed 4 per step. At 10 steps a second it starts at 3.2, and Hundir adds 4 before its first
// use, so the first step sinks with 7.2, the next with 11.2.
BarcoState_Muerto::BarcoState_Muerto(CBarcoAI* pAI) : IBarcoState(pAI), m_fVelHundimiento(SegundosPorPaso() * 32.0f)
{
}

void BarcoState_Muerto::OnEnter(IBarcoState* /*pAnterior*/, const TParamsEstado& params)
{
    CBarcoBase* pBarco = m_BarcoAI->GetBarco();
    if (pBarco == nullptr)
        return;
    // When the parameters carry no TDatosMuerte, a fresh state keeps its default, m_bDestruyeBarco
    // true, and the ship sinks.
    if (const TDatosMuerte* pDatos = params.Como<TDatosMuerte>())
        m_tDatosMuerte = *pDatos;
    game::svcDatosBarco& datos = pBarco->GetDatos();
    // Cleared before the notification goes out, so whoever reads the flags in response finds no
    // action left.
    datos.m_FlagsAccionesDisponibles = 0;
    m_BarcoAI->Notificar(CBarcoAI::kNotifAcciones);
    m_BarcoAI->Seleccionar(false);
    m_BarcoAI->VerConos(false);
    datos.m_bDetectarBarcos = false;
    datos.m_bIgnorarAtaques = true;
    datos.m_bBarcoDetectable = false;
    if (m_tDatosMuerte.m_bDestruyeBarco)
    {
        TTipoBarco& puntos = datos.m_tBarcoCombate;
        // The pairs hold pointers, so the loop writes straight into the ship's data. What is left
        // must be reported before it is zeroed: with hull 30 and sails 0, a damage of 30 is
        // notified for the hull and nothing for the sails.
        for (const auto& [pValor, uTipo] : {std::pair{&puntos.m_fCasco, CBarcoAI::kDanyoCasco},
                                            std::pair{&puntos.m_fVelamen, CBarcoAI::kDanyoVelas},
                                            std::pair{&puntos.m_fTripulacion, CBarcoAI::kDanyoTripulacion}})
        {
            if (*pValor > 0.0f)
                m_BarcoAI->NotificarDanyo(uTipo, *pValor);
            *pValor = 0.0f;
        }
        datos.m_bDeriva = true;
        datos.m_bDesarbolado = true;
        datos.m_bHundido = true;
        if (CMotorBarco* pMotor = m_BarcoAI->GetMotor())
            pMotor->SetAncla(true);
        // Picks the side Hundir lists to: 1 and 2 turn the ship about x, 3 and the rest about z.
        m_iOrientacion = RandomRange(1, 4);
        // Counts up to zero to delay the effects. At 10 steps a second 12.5 is cut to 12, so the
        // count starts at -12 and the effects come in the 13th sinking step.
        m_iTickCount = -static_cast<int32_t>(1.25f * static_cast<float>(naval::PasosPorSegundo()));
        m_SubCase = kHundiendo;
    }
    else
        m_SubCase = kRetirando;
    m_BarcoAI->Notificar(CBarcoAI::kNotifMuerto);
    m_BarcoAI->PlaySoundAt("S_HUNDIMIENTO");
    m_BarcoAI->Acknowledge("S_ACK_SINK");
}

void BarcoState_Muerto::Update()
{
    CBarcoBase* pBarco = m_BarcoAI->GetBarco();
    if (pBarco == nullptr)
        return;
    // One case runs per step, so a change of sub-case made here or in Hundir acts from the next
    // step. kHecho falls to the default, which keeps Retirar from being called again.
    switch (m_SubCase)
    {
    case kHundiendo: Hundir(); break;
    case kRetirando:
        pBarco->Retirar();
        m_SubCase = kHecho;
        break;
    case kPorRetirar: m_SubCase = kRetirando; break;
    default: break;
    }
}

void BarcoState_Muerto::Hundir()
{
    CBarcoBase* pBarco = m_BarcoAI->GetBarco();
    svcMovimientoBarco& movimiento = pBarco->GetMovimiento();
    // The height is tested before this step's drop and the method goes on, so the wreck sinks once
    // more and is taken off at the following step.
    if (movimiento.GetAltura() < kAlturaFondo)
        m_SubCase = kRetirando;
    m_fVelHundimiento += kAceleracion;
    movimiento.Hundir(m_fVelHundimiento);
    game::CGrxShip* pGrx = pBarco->GetGrx();
    if (pGrx != nullptr)
    {
        TVector3 angulos = pGrx->GetAngles();
        // The limit is tested before the step is added, so the list can pass 1.3 by up to one
        // kEscora. From level, 145 steps of 0.009 reach about 1.305 and the angle then stays.
        switch (m_iOrientacion)
        {
        case 1:
            if (!(angulos.x > kEscoraMaxima))
                angulos.x += kEscora;
            break;
        case 2:
            if (!(angulos.x < -kEscoraMaxima))
                angulos.x -= kEscora;
            break;
        case 3:
            if (!(angulos.z > kEscoraMaxima))
                angulos.z += kEscora;
            break;
        default:
            if (!(angulos.z < -kEscoraMaxima))
                angulos.z -= kEscora;
            break;
        }
        pGrx->SetAngles(angulos);
    }
    // The count is zero in a single step of the sinking. If the ship has no graphics object in
    // that step, the effects are not tried again.
    if (m_iTickCount == 0 && pGrx != nullptr)
    {
        const svcMapaNaval* pMapa = m_BarcoAI->GetMapa();
        for (uint32_t i = 0; i < m_v3PosEfectos.size(); ++i)
        {
            TVector3 punto{};
            if (!pGrx->GetSinkingPoint(i, punto, true))
                continue;
            if (pMapa != nullptr)
                pMapa->AlturaMar3D(punto);
            // The point is kept even when there is no scene to create an effect in.
            m_v3PosEfectos[i] = punto;
            if (game::GetScene() == nullptr)
                continue;
            if (game::CGrxParticles* pEfecto = game::CreateObjectFromDefinition(game::GetEffectTable(), kEfectoHundimiento, 2))
            {
                // Only the translation is set, so the effect starts upright whatever the list of
                // the ship.
                TMatrix4 en;
                MatrixIdentity(en);
                MatrixSetTranslation(en, punto);
                pEfecto->SetTransform(en);
            }
        }
    }
    ++m_iTickCount;
}
