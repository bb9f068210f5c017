// The wake's sectors: their staggered start, renewal, spreading and fading, and the ribbon handed to the
// ship's graphic object.
#include "naval/physics/EstelaBarco.h"

#include "graphics/objects/GrxShip.h"
#include "naval/ships/DatosBarco.h"

#include <cstring>

#include "platform/Safeguards.h"

namespace
{
// A sector spreads fast while more than this share of its life is left, then moves by the small
// constant factor below. Under the third value, a fraction of full speed, the ship counts as
// stopped.
constexpr float kFraccionJoven = 0.9f;
constexpr float kDeriva = 0.05f;
constexpr float kParado = 0.1f;
const TVector3 kCero{0.0f, 0.0f, 0.0f};

// Compares the bytes exactly, which suits its use: telling a matrix still as the constructor left
// it from one that has been set.
bool EsIdentidad(const TMatrix4& m)
{
    TMatrix4 identidad;
    MatrixIdentity(identidad);
    return std::memcmp(m.m, identidad.m, sizeof(m.m)) == 0;
}

bool EsCero(const TVector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
} // namespace

svcEstelaBarco::svcEstelaBarco(const game::svcDatosBarco* pDatos) : m_pDatos(pDatos)
{
    MatrixIdentity(m_sCurrentMatrix);
    for (TSectorEstela& sector : m_SectoresEstela)
        MatrixIdentity(sector.m_Matrix);
}

void svcEstelaBarco::SetEmisor(uint32_t i, const TVector3& punto)
{
    if (i < m_v3Emitters.size())
        m_v3Emitters[i] = punto;
}

void svcEstelaBarco::SetVelocidad(float fFraccion)
{
    // A value outside 0 to 1, or not a number, is ignored and the former speed stays.
    if (fFraccion >= 0.0f && fFraccion <= 1.0f)
        m_fCurrentSpeed = fFraccion;
}

// Fails, to be tried again at the next Update, while an emitter lies exactly at the origin or the
// matrix is still the identity. Update reads the graphic object's matrix only after a successful
// start, so the first one has to be in place beforehand.
bool svcEstelaBarco::Iniciar()
{
    if (EsCero(m_v3Emitters[0]) || EsCero(m_v3Emitters[1]) || EsIdentidad(m_sCurrentMatrix))
        return false;
    m_v3ChangeOverTime = {TVector3{-40.0f, 0.0f, -20.0f}, TVector3{40.0f, 0.0f, -20.0f}};
    m_uTickCount = 0;
    for (uint32_t i = 0; i < kSectores; ++i)
    {
        TSectorEstela& sector = m_SectoresEstela[i];
        // Lifetimes are staggered by one step: the last sector gets one step and sector 0 gets
        // kSectores of them. The last therefore expires first, and renewal runs down the ring.
        sector.m_uTimeToDie = (kSectores - i) * (kVida / kSectores);
        for (size_t j = 0; j < 2; ++j)
            sector.m_v3Pos[j] = TransformPoint(m_v3Emitters[j], m_sCurrentMatrix);
    }
    m_bIniciada = true;
    return true;
}

void svcEstelaBarco::Update()
{
    if (!m_bIniciada && !Iniciar())
        return;
    const bool bParado = m_fCurrentSpeed < kParado || m_bStopped;
    bool bVisible = false;
    for (uint32_t i = 0; i < kSectores; ++i)
    {
        TSectorEstela& sector = m_SectoresEstela[i];
        if (m_uTickCount >= sector.m_uTimeToDie)
        {
            sector.m_Matrix = m_sCurrentMatrix;
            // Only the orientation at renewal is kept, to turn the spreading direction; the points
            // themselves already carry the ship's position.
            MatrixSetTranslation(sector.m_Matrix, kCero);
            sector.m_fSpeed = m_fCurrentSpeed;
            sector.m_uTimeToDie = m_uTickCount + kVida;
            m_uPrimeraEstela = i;
            for (size_t j = 0; j < 2; ++j)
                sector.m_v3Pos[j] = TransformPoint(m_v3Emitters[j], m_sCurrentMatrix);
            sector.m_bActive = !bParado;
            sector.m_fAlpha = bParado ? 0.0f : 1.0f;
        }
        // Share of life left, 1 at renewal. Expired sectors were renewed just above, so the
        // unsigned subtraction cannot wrap.
        const float h = static_cast<float>(sector.m_uTimeToDie - m_uTickCount) / static_cast<float>(kVida);
        for (size_t j = 0; j < 2; ++j)
        {
            const TVector3 d = TransformVector(m_v3ChangeOverTime[j], sector.m_Matrix);
            // With 0.95 of its life left a sector moves by about 0.857 of the width factor times
            // its direction; from 0.9 down the factor is a flat 0.05. This is applied per update,
            // not per unit of time.
            sector.m_v3Pos[j] = sector.m_v3Pos[j] + d * (h > kFraccionJoven ? h * h * h * m_fWidth : kDeriva);
        }
        if (sector.m_bActive)
        {
            sector.m_fAlpha = h;
            bVisible = true;
        }
    }
    m_bVisible = bVisible;
    game::CGrxShip* pGrx = m_pDatos != nullptr ? m_pDatos->m_pGrxBarco : nullptr;
    if (pGrx != nullptr)
    {
        pGrx->m_bWakeShown = bVisible;
        // Read after the sectors have been handled, so a renewal uses the matrix fetched by the
        // previous update.
        m_sCurrentMatrix = pGrx->GetWorldMatrix();
    }
    for (uint32_t k = 0; k < kSectores; ++k)
    {
        // Sectors are renewed down the ring, so the older ones follow the newest upwards.
        const TSectorEstela& sector = m_SectoresEstela[(m_uPrimeraEstela + k) % kSectores];
        m_aPares[2 * k] = sector.m_v3Pos[0];
        m_aPares[2 * k + 1] = sector.m_v3Pos[1];
        // The coordinate stays with its sector as the ring turns: with sector 5 newest it gets
        // 0.15, and once sector 4 is renewed, sector 5 moves to k = 1 and still gets 0.15. It
        // jumps only when the newest index wraps from 0 to the last.
        m_aTex[k] = static_cast<float>(m_uPrimeraEstela + 1 + k) * 0.025f;
        m_aVel[k] = sector.m_fSpeed;
        m_aAlfa[k] = sector.m_fAlpha;
    }
    if (pGrx != nullptr)
        pGrx->SetWakeSegments(m_aPares.data(), m_aTex.data(), m_aVel.data(), m_aAlfa.data(), kSectores);
    ++m_uTickCount;
}
