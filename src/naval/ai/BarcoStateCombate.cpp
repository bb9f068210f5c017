// The combat states' shared steering, error and fire.
#include "naval/ai/BarcoStateCombate.h"

#include "core/messaging/Msg.h"
#include "core/runtime/Random.h"
#include "naval/ai/AngulosNaval.h"
#include "naval/physics/MotorBarco.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"

#include <cmath>
#include <cstdio>

#include "platform/Safeguards.h"

// The unsigned subtraction wraps, so the signed result is the short way round: 0x10000000 and
// 0xF0000000 are 0x20000000 apart.
uint32_t BarcoStateCombate::DistanciaAngular(uint32_t a, uint32_t b)
{
    const auto d = static_cast<int32_t>(a - b);
    // Negating INT32_MIN would overflow, so the exact half turn is answered here.
    if (d == INT32_MIN)
        return 0x7FFFFFFFu;
    return static_cast<uint32_t>(d < 0 ? -d : d);
}

// Keeps the size in m_fError for the fire test and the signed angle in m_aError for steering.
// Difficulty 0.5, a draw of 0.8 and k 1.56 give a size of 0.2 and 0.312 radians to either side;
// difficulty 1 gives none.
void BarcoStateCombate::ComputeError(float fDificultad, float k)
{
    m_fError = RandomFloat() * (1.0f - fDificultad) * 0.5f;
    const float fSigno = RandomRange(1, 2) == 1 ? 1.0f : -1.0f;
    m_aError = static_cast<int32_t>(naval::AUnidades(fSigno * k * m_fError));
    m_LastRecalcError = m_BarcoAI->GetTickCount();
}

// After a redraw here m_LastRecalcError holds the tick until which the error stands: drawn at
// 1000, it lasts through 1400. A direct ComputeError leaves the current tick instead, so the error
// is drawn again once the tick advances.
void BarcoStateCombate::ErrorPeriodico(float fDificultad, float k)
{
    if (m_LastRecalcError >= m_BarcoAI->GetTickCount())
        return;
    ComputeError(fDificultad, k);
    m_LastRecalcError += kPeriodoError;
}

float BarcoStateCombate::RumboA(const TVector2& punto) const
{
    return naval::RumboHacia(m_BarcoAI->GetPosicion(), punto);
}

// A negative error cast to unsigned wraps, so adding it turns the heading the other way.
float BarcoStateCombate::ConError(float fRumbo) const
{
    return naval::ARadianes(naval::AUnidades(fRumbo) + static_cast<uint32_t>(m_aError));
}

void BarcoStateCombate::Rumbo(float fRumbo, float fVelocidad)
{
    if (std::fabs(naval::DifAngulo(fRumbo, m_BarcoAI->GetRumboOrdenado())) > kToleranciaRumbo)
        m_BarcoAI->SetRumbo(fRumbo, fVelocidad, true);
}

void BarcoStateCombate::Andanadas(float fAgresividad)
{
    for (uint32_t uLado = 0; uLado < 2; ++uLado)
        if (m_BarcoAI->GetProgresoRecarga(uLado) >= 1.0f && m_BarcoAI->TestDisparo(uLado, fAgresividad, m_fError))
        {
            // Fires through the controller's own message entry, with the side as first parameter.
            const sMsg msg = sMsg::Make(CBarcoAI::kOrdenDisparar, uLado);
            m_BarcoAI->OnMessage(&msg);
        }
}

// The fallback gives a distance of zero, so callers that need a real target must check for one
// first.
TVector2 BarcoStateCombate::PosObjetivo() const
{
    const CMotorBarco* pMotor = m_pObjetivo != nullptr ? m_pObjetivo->GetMovimiento().GetMotor() : nullptr;
    return pMotor != nullptr ? pMotor->GetPosicion() : m_BarcoAI->GetPosicion();
}

uint32_t BarcoStateCombate::GetIdBarco() const
{
    return m_BarcoAI->GetBarco() != nullptr ? m_BarcoAI->GetBarco()->GetDatos().m_uIDBarco : 0u;
}

std::string BarcoStateCombate::Texto(const char* pszEstado, float fDificultad, float fAgresividad) const
{
    // A null name becomes an empty string, because %s must not receive null.
    const char* pszNombre = m_pObjetivo != nullptr ? m_pObjetivo->GetDatos().m_Nombre.Text() : nullptr;
    char texto[256];
    std::snprintf(texto, sizeof(texto), "%s a [%s] Dif %.3f Error %.3f Agresividad %.3f", pszEstado,
                  pszNombre != nullptr ? pszNombre : "", static_cast<double>(fDificultad),
                  static_cast<double>(m_fError), static_cast<double>(fAgresividad));
    return texto;
}
