// The shots in flight: their arrival, the hit message and what a landing shows and sounds.
#include "naval/combat/Impactos.h"

#include "audio/SoundManager.h"
#include "core/math/Matrix4.h"
#include "core/messaging/ReceptorMsg.h"
#include "graphics/objects/GrxShip.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/Safeguards.h"

namespace
{
constexpr uint32_t kEfectoSalpicon1 = 48;
constexpr uint32_t kEfectoSalpicon2 = 49;
/// Hit effect and sound by ammunition: round shot, grapeshot, incendiary.
constexpr std::array<uint32_t, 3> kEfectosImpacto = {47, 45, 46};
constexpr std::array<const char*, 3> kSonidosImpacto = {"S_IMPACTO_CASCO", "S_IMPACTO_CUBIERTA",
                                                        "S_IMPACTO_VELAS"};
constexpr const char* kSonidoAgua = "S_IMPACTO_AGUA";
constexpr const char* kSonidoSurcar = "S_SURCAR_AIRE";

void Efecto(uint32_t uEntrada, const TMatrix4& en)
{
    // Without a scene nothing is drawn, but the callers still play their sounds.
    if (game::GetScene() == nullptr)
        return;
    if (game::CGrxParticles* pEfecto = game::CreateObjectFromDefinition(game::GetEffectTable(), uEntrada, 2))
        pEfecto->SetTransform(en);
}

void Sonido(const char* pszNombre, const TVector3& en)
{
    GetSoundManager().Play(StrHandle(pszNombre), &en);
}
} // namespace

void svcImpactos::Add(const TImpacto& impacto)
{
    // Works on a copy because the relative ticks become absolute: at tick 500, a flight of 200
    // steps with its middle at 100 is stored as 700 and 600.
    TImpacto nuevo = impacto;
    nuevo.m_uTickLlegada += m_uTickActual;
    nuevo.m_uTickMedioCamino += m_uTickActual;
    m_vImpactos.push_back(nuevo);
}

void svcImpactos::Update()
{
    // Advanced before the comparisons, so a shot with no flight time arrives on the step after it
    // was added.
    ++m_uTickActual;
    // Delivery may reach code that fires again: what it adds waits for the next step.
    const size_t uAntes = m_vImpactos.size();
    // Arrivals are collected first and delivered only after the list is compacted, so shots added
    // during delivery cannot disturb the loop. With A and C due and B still flying, B moves to
    // slot 0 and slots 1 and 2 are erased.
    std::vector<TImpacto> vLlegados;
    size_t uQueda = 0;
    for (size_t i = 0; i < uAntes; ++i)
    {
        const TImpacto& impacto = m_vImpactos[i];
        // Tested for equality so that the sound plays once. A flight of fewer than 2 steps has its
        // middle at 0, a tick already past, and stays silent.
        if (impacto.m_uTickMedioCamino == m_uTickActual)
            Sonido(kSonidoSurcar, (impacto.m_v3PuntoOrigen + impacto.m_v3PuntoImpacto) * 0.5f);
        if (impacto.m_uTickLlegada <= m_uTickActual)
            vLlegados.push_back(impacto);
        else
            m_vImpactos[uQueda++] = impacto;
    }
    m_vImpactos.erase(m_vImpactos.begin() + static_cast<std::ptrdiff_t>(uQueda),
                      m_vImpactos.begin() + static_cast<std::ptrdiff_t>(uAntes));
    for (const TImpacto& impacto : vLlegados)
        Entregar(impacto);
}

const TImpacto* svcImpactos::GetImpacto(uint32_t uID) const
{
    // Identifier 0 is refused because it is also the resting value of m_uIDEntregando, and would
    // otherwise match an impact already delivered.
    return uID != 0 && uID == m_uIDEntregando ? &m_Entregando : nullptr;
}

void svcImpactos::Entregar(const TImpacto& impacto)
{
    // Strays and shots that met no ship send no message, nor does one whose ship can no longer be
    // found on arrival.
    if (!impacto.m_bDispersado && impacto.m_uIDBarcoImpactado != 0 && m_pGestorBarcos != nullptr)
        if (const CBarcoBase* pBarco = m_pGestorBarcos->GetBarco(impacto.m_uIDBarcoImpactado))
        {
            // Stored before the message goes out, as the receiver gets only the identifier and
            // fetches the impact through GetImpacto.
            m_Entregando = impacto;
            // The second increment skips 0 when the counter wraps, since 0 means that no delivery
            // is under way.
            m_uIDEntregando = ++m_uUltimoID != 0 ? m_uUltimoID : ++m_uUltimoID;
            const sMsg msg = sMsg::Make(kMsgImpacto, m_uIDEntregando);
            SendMsg(pBarco->GetDatos().m_Nombre, &msg);
            m_uIDEntregando = 0;
        }
    if (impacto.m_bPintar)
        Pintar(impacto);
}

void svcImpactos::Pintar(const TImpacto& impacto) const
{
    // A negative ammunition becomes a huge index in this cast, so the size test below also refuses
    // it and the shot is drawn as a splash.
    const auto uMunicion = static_cast<size_t>(impacto.m_TipoMunicion);
    const CBarcoBase* pBarco = !impacto.m_bDispersado && impacto.m_uIDBarcoImpactado != 0 &&
                                       m_pGestorBarcos != nullptr
                                   ? m_pGestorBarcos->GetBarco(impacto.m_uIDBarcoImpactado)
                                   : nullptr;
    if (pBarco != nullptr && uMunicion < kEfectosImpacto.size())
    {
        TVector3 punto = impacto.m_v3PuntoImpacto;
        TMatrix4 en;
        if (impacto.m_TipoMunicion == MUNICION_BOMBA)
        {
            // Along the shot's horizontal course.
            TMatrix4 giroZ;
            TMatrix4 giroY;
            MatrixRotationZ(giroZ, std::numbers::pi_v<float> / 2.0f);
            // The heading comes from the horizontal offset between muzzle and impact, plus a
            // quarter turn. A shot flying along positive z has a heading of 0 and is turned by 90
            // degrees.
            MatrixRotationY(giroY, std::atan2(punto.x - impacto.m_v3PuntoOrigen.x,
                                              punto.z - impacto.m_v3PuntoOrigen.z) +
                                       std::numbers::pi_v<float> / 2.0f);
            MatrixMultiply(en, giroZ, giroY);
        }
        else
        {
            MatrixIdentity(en);
            if (game::CGrxShip* pGrx = pBarco->GetGrx())
            {
                const std::array<float, 4> plano = pGrx->GetDeckPlane();
                // Solves the deck's plane equation for y at the impact's x and z, which puts the
                // effect on the deck: the plane (0, 1, 0, -5) gives y = 5. A nearly vertical plane
                // has no usable solution, so the traced height stays.
                if (std::fabs(plano[1]) > 1e-6f)
                    punto.y = -(plano[0] * punto.x + plano[2] * punto.z + plano[3]) / plano[1];
            }
        }
        MatrixSetTranslation(en, punto);
        Efecto(kEfectosImpacto[uMunicion], en);
        Sonido(kSonidosImpacto[uMunicion], punto);
        return;
    }
    // Reached by strays, by shots that met no ship and by those whose ship is gone. Both splashes
    // and the sound share this one point.
    TVector3 punto = impacto.m_v3PuntoImpacto;
    if (m_pMapa != nullptr)
        m_pMapa->AlturaMar3D(punto);
    TMatrix4 en;
    MatrixIdentity(en);
    MatrixSetTranslation(en, punto);
    Efecto(kEfectoSalpicon1, en);
    Efecto(kEfectoSalpicon2, en);
    Sonido(kSonidoAgua, punto);
}
