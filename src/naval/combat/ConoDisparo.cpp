// A ship's firing cones: the cannons from the model, their shot segments, opening and aiming, destroyed
// cannons, and the cones' drawing.
#include "naval/combat/ConoDisparo.h"

#include "core/procs/ProcTree.h"
#include "naval/combat/AnalizarCono.h"
#include "naval/combat/CombateNaval.h"
#include "naval/combat/DispararSalva.h"
#include "naval/physics/MotorBarco.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/DatosBarco.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Safeguards.h"

namespace
{
/// How far a cone is open between its narrowest and widest angles; a type whose two angles are equal is
/// always fully open.
float Apertura(float fAnguloProa, const TTipoBarco& tipo)
{
    // With angles of 10 and 30, a bow angle of 15 gives (15 - 10) / 20 = 0.25. Testing the span
    // first keeps a type with equal angles from dividing by zero.
    const float fSpan = tipo.m_fMaxAngulo - tipo.m_fMinAngulo;
    return fSpan != 0.0f ? (fAnguloProa - tipo.m_fMinAngulo) / fSpan : 1.0f;
}

uint32_t ConAlfa(uint32_t cColor, float fFactor)
{
    // The clamp keeps the scaled alpha within 0 to 255, so the shift back fills the top byte and
    // loses nothing. Alpha 200 at factor 0.5 becomes 100; a fraction is cut off, not rounded.
    const float fAlfa = static_cast<float>(cColor >> 24) * std::clamp(fFactor, 0.0f, 1.0f);
    return (cColor & 0x00FFFFFFu) | static_cast<uint32_t>(fAlfa) << 24;
}
} // namespace

svcConoDisparo::svcConoDisparo(const CProcTree* pTree)
{
    // Without a tree both pointers keep their null defaults, and the methods that need them then
    // answer 0 or do nothing.
    if (pTree == nullptr)
        return;
    m_pDatos = pTree->FindService<game::svcDatosBarco>();
    m_pCombate = pTree->FindService<svcCombateNaval>();
}

svcConoDisparo::svcConoDisparo(game::svcDatosBarco* pDatos, svcCombateNaval* pCombate)
    : m_pDatos(pDatos), m_pCombate(pCombate)
{
}

// Defined here because the unique_ptr members need the complete planner and analyser types to
// delete them, and the header only declares those names.
svcConoDisparo::~svcConoDisparo() = default;

float svcConoDisparo::GetRangoLargo() const
{
    return m_pDatos != nullptr ? m_pDatos->m_tBarcoCombate.m_tRangos.m_fDistancia[BANDA_LARGO] : 0.0f;
}

bool svcConoDisparo::Init()
{
    if (m_bIniciado)
        return true;
    // Without ship data the angles and the range are all 0, so every segment computed from them
    // has zero length.
    const float fMax = m_pDatos != nullptr ? m_pDatos->m_tBarcoCombate.m_fMaxAngulo : 0.0f;
    for (TConfDisparo& conf : m_ConfDisparos)
        conf = {GetRangoLargo(), fMax, -fMax};
    // The order matters: the segments need both the cone settings above and the cannon list, and
    // the copies are taken last so that they hold finished segments. The model must be set before
    // this call, as the cannons are read nowhere else.
    LeerCanyones();
    RecalcularCono(0);
    RecalcularCono(1);
    m_vCanyonesEx = m_vCanyones;
    m_DispararSalva = std::make_unique<CDispararSalva>(*this);
    m_AnalizarCono = std::make_unique<CAnalizarCono>(*this);
    m_bIniciado = true;
    return true;
}

void svcConoDisparo::LeerCanyones()
{
    for (uint32_t uLado = 0; uLado < 2; ++uLado)
    {
        std::vector<TCanyon>& canyones = m_vCanyones[uLado];
        // Clearing comes before the model test, so a ship without a model ends with empty
        // batteries.
        canyones.clear();
        if (m_pModelo == nullptr)
            continue;
        const int32_t iCubiertas = m_pModelo->GetNumCubiertas();
        for (int32_t iCubierta = 1; iCubierta <= iCubiertas; ++iCubierta)
        {
            TVector3 pos{};
            // Decks and cannon numbers start at 1, and the first number the model does not know
            // ends the deck, so a gap in the numbering hides the cannons after it. The index in
            // the resulting list, deck after deck, is what identifies a cannon elsewhere. The shot
            // vector stays zero until RecalcularCono fills it.
            for (int32_t i = 1; m_pModelo->GetCanyon(static_cast<int32_t>(uLado), iCubierta, i, pos); ++i)
                canyones.push_back({true, {pos, TVector3{0.0f, 0.0f, 0.0f}}, static_cast<uint32_t>(iCubierta), 0.0f});
        }
    }
}

void svcConoDisparo::RecalcularCono(uint32_t uLado)
{
    m_bChanged = true;
    if (uLado > 1 || m_vCanyones[uLado].empty())
        return;
    // The stern and bow ends of the battery set the scale on which each cannon's angle is spread.
    // The model's own extension is preferred; without a model the cannons' lowest and highest z
    // serve instead.
    float fMinZ = 0.0f;
    float fMaxZ = 0.0f;
    if (m_pModelo != nullptr)
    {
        TVector3 proa{};
        TVector3 popa{};
        m_pModelo->GetExtension(static_cast<int32_t>(uLado), proa, popa);
        fMinZ = popa.z;
        fMaxZ = proa.z;
    }
    else
    {
        const auto [pMin, pMax] = std::minmax_element(
            m_vCanyones[uLado].begin(), m_vCanyones[uLado].end(),
            [](const TCanyon& a, const TCanyon& b) { return a.m_Segmento[0].z < b.m_Segmento[0].z; });
        fMinZ = pMin->m_Segmento[0].z;
        fMaxZ = pMax->m_Segmento[0].z;
    }
    const TConfDisparo& conf = m_ConfDisparos[uLado];
    const float fSpan = fMaxZ - fMinZ;
    for (TCanyon& canyon : m_vCanyones[uLado])
    {
        // A battery whose cannons share one z fires straight abeam.
        const float e = fSpan > 0.0f ? (canyon.m_Segmento[0].z - fMinZ) / fSpan : 0.5f;
        // The angle runs linearly from the stern angle at the aft end to the bow angle at the fore
        // end. With -20 and 20 degrees, a cannon three quarters of the way forward (e = 0.75) gets
        // -20 + 40 * 0.75 = 10 degrees, converted to radians for the functions below.
        const float fAngulo =
            (conf.m_fAnguloPopa + (conf.m_fAnguloProa - conf.m_fAnguloPopa) * e) * std::numbers::pi_v<float> / 180.0f;
        // The sign of the cannon's own x, not the side index, decides which way it fires. The
        // vector is relative to the muzzle, lies flat (y 0) and is as long as the cone's current
        // range.
        const float s = canyon.m_Segmento[0].x < 0.0f ? -1.0f : 1.0f;
        canyon.m_Segmento[1] = {s * conf.m_fDistanciaDisparo * std::cos(fAngulo), 0.0f,
                                conf.m_fDistanciaDisparo * std::sin(fAngulo)};
        // Folds the position around the middle: e = 0.5 gives 0, both ends give 1, and e = 0.75
        // gives 0.5.
        canyon.m_fAngulo = std::fabs(2.0f * e - 1.0f);
    }
}

void svcConoDisparo::SetApertura(float k, uint32_t uLado)
{
    if (uLado > 1 || m_pDatos == nullptr)
        return;
    const TTipoBarco& tipo = m_pDatos->m_tBarcoCombate;
    TConfDisparo& conf = m_ConfDisparos[uLado];
    // The cone is kept symmetrical about the beam: the stern angle is the bow angle negated.
    conf.m_fAnguloProa = tipo.m_fMinAngulo + (tipo.m_fMaxAngulo - tipo.m_fMinAngulo) * k;
    conf.m_fAnguloPopa = -conf.m_fAnguloProa;
    // Narrowing also changes the range, linearly from the modifier's share of the long range at k
    // = 0 to all of it at k = 1. With a modifier of 0.6 and k = 0.5 the factor is 1 - 0.4 * 0.5 =
    // 0.8.
    conf.m_fDistanciaDisparo = (1.0f - (1.0f - tipo.m_fModificadorRango) * (1.0f - k)) * GetRangoLargo();
    RecalcularCono(uLado);
}

void svcConoDisparo::SetAperturaAmbos(float k, float fBias)
{
    // A bias of 0.5 leaves k as it is, a lower one narrows the cone and one between 0.5 and 1
    // widens it: k = 0.7 with bias 0.25 becomes 0.2. At 1 or more no shift is applied.
    if (fBias < 1.0f)
        k = k + 2.0f * fBias - 1.0f;
    k = std::clamp(k, 0.0f, 1.0f);
    SetApertura(k, 0);
    SetApertura(k, 1);
}

void svcConoDisparo::ApuntarA(uint32_t uIDBarco, float fBias)
{
    // The largest opening found in any list wins, because both cones are opened alike. A ship that
    // is in no list leaves k at 0, the narrowest cone before the bias.
    float k = 0.0f;
    if (m_AnalizarCono != nullptr)
        for (const auto& lista : m_AnalizarCono->m_tBarcosATiro.m_vLista)
            for (const TBarcoATiro& b : lista)
                if (b.m_uIDBarco == uIDBarco)
                    k = std::max(k, b.m_fMaxObertura);
    SetAperturaAmbos(k, fBias);
}

void svcConoDisparo::ApuntarAMaximo(float fBias)
{
    float k = 0.0f;
    if (m_AnalizarCono != nullptr)
        for (const auto& lista : m_AnalizarCono->m_tBarcosATiro.m_vLista)
            for (const TBarcoATiro& b : lista)
                k = std::max(k, b.m_fMaxObertura);
    SetAperturaAmbos(k, fBias);
}

uint32_t svcConoDisparo::GetNumCanyonesActivos(uint32_t uLado) const
{
    if (uLado > 1)
        return 0;
    return static_cast<uint32_t>(std::count_if(m_vCanyones[uLado].begin(), m_vCanyones[uLado].end(),
                                               [](const TCanyon& c) { return c.m_bActivo; }));
}

float svcConoDisparo::GetDistanciaNormalizada2(uint32_t uIDBarco) const
{
    // Each lookup passes a null on to the next, so an unknown ship or a missing service ends in
    // the single test below.
    const svcGestorBarcos* pGestor = m_pCombate != nullptr ? m_pCombate->GetGestorBarcos() : nullptr;
    const CBarcoBase* pOtro = pGestor != nullptr ? pGestor->GetBarco(uIDBarco) : nullptr;
    const CMotorBarco* pMotorOtro = pOtro != nullptr ? pOtro->GetMovimiento().GetMotor() : nullptr;
    const CMotorBarco* pMotor = m_pBarco != nullptr ? m_pBarco->GetMovimiento().GetMotor() : nullptr;
    const float r = GetRangoLargo();
    // Written as a negated comparison so that a range that is not a number is refused together
    // with zero and negative ones.
    if (pMotor == nullptr || pMotorOtro == nullptr || !(r > 0.0f))
        return 0.0f;
    const float dx = pMotorOtro->GetPosicion().x - pMotor->GetPosicion().x;
    // Motor positions are planar, and their y serves as the second horizontal axis. At half the
    // long range the result is 0.25; staying with squares avoids a root, so callers must compare
    // against squared fractions.
    const float dz = pMotorOtro->GetPosicion().y - pMotor->GetPosicion().y;
    return (dx * dx + dz * dz) / (r * r);
}

float svcConoDisparo::GetApertura(uint32_t uLado) const
{
    if (uLado > 1 || m_pDatos == nullptr)
        return 0.0f;
    const TTipoBarco& tipo = m_pDatos->m_tBarcoCombate;
    const float fRango = tipo.m_fMaxAngulo - tipo.m_fMinAngulo;
    // The inverse of SetApertura's angle formula, so it gives back the k last set there, after any
    // clamping by SetAperturaAmbos.
    return fRango != 0.0f ? (m_ConfDisparos[uLado].m_fAnguloProa - tipo.m_fMinAngulo) / fRango : 0.0f;
}

void svcConoDisparo::SumarPorBando(uint32_t uLado, float& fBando1, float& fBando0) const
{
    // Zeroed first, so the caller gets defined sums even before Init has made the analyser.
    fBando1 = 0.0f;
    fBando0 = 0.0f;
    if (m_AnalizarCono != nullptr)
        m_AnalizarCono->SumarPorBando(uLado, fBando1, fBando0);
}

uint32_t svcConoDisparo::GetNumCanyones(uint32_t uLado) const
{
    return uLado < 2 ? static_cast<uint32_t>(m_vCanyones[uLado].size()) : 0u;
}

TCanyon svcConoDisparo::GetCanyon(uint32_t i, uint32_t uLado, bool bCopia) const
{
    if (uLado > 1)
        return {};
    // The copies keep the state from Init: DestruirCanyonCercano changes only the live list. A
    // default cannon counts as active, so a caller that must tell a real one from a bad index
    // should ask EsActivo, which checks the index.
    const std::vector<TCanyon>& canyones = bCopia ? m_vCanyonesEx[uLado] : m_vCanyones[uLado];
    return i < canyones.size() ? canyones[i] : TCanyon{};
}

std::array<TVector3, 2> svcConoDisparo::GetSegmento(uint32_t i, uint32_t uLado) const
{
    return GetCanyon(i, uLado).m_Segmento;
}

bool svcConoDisparo::EsActivo(uint32_t i, uint32_t uLado) const
{
    return uLado < 2 && i < m_vCanyones[uLado].size() && m_vCanyones[uLado][i].m_bActivo;
}

bool svcConoDisparo::DestruirCanyonCercano(const TVector3& punto, float fRadio)
{
    TCanyon* pCercano = nullptr;
    // Starting from the radius makes one comparison serve both limits: a cannon must be nearer
    // than the radius and nearer than the best so far. On equal distances the first one visited
    // stays, which is the lower index and, within an index, side 1.
    float fMejor = fRadio;
    const size_t uMax = std::max(m_vCanyones[0].size(), m_vCanyones[1].size());
    for (size_t i = 0; i < uMax; ++i)
        for (const uint32_t uLado : {1u, 0u})
        {
            if (i >= m_vCanyones[uLado].size() || !m_vCanyones[uLado][i].m_bActivo)
                continue;
            TCanyon& canyon = m_vCanyones[uLado][i];
            const float d = Length(canyon.m_Segmento[0] - punto);
            if (d < fMejor)
            {
                fMejor = d;
                pCercano = &canyon;
            }
        }
    if (pCercano == nullptr)
        return false;
    // The cannon is only marked and stays in its list, so indices held by shots already planned
    // remain valid; Fuego drops the shot of a cannon lost in the meantime.
    pCercano->m_bActivo = false;
    return true;
}

bool svcConoDisparo::Disparar(uint32_t uLado)
{
    // Also false before Init has made the planner and after Stop.
    return m_DispararSalva != nullptr && !m_bParado && m_DispararSalva->Disparar(uLado);
}

void svcConoDisparo::Update()
{
    // The flag is set only once Init has made both helpers, which is why they are used below
    // without a null test. After Stop, shots still pending are no longer fired.
    if (!m_bIniciado || m_bParado)
        return;
    m_DispararSalva->Update();
    m_AnalizarCono->Update();
    Pintar();
}

void svcConoDisparo::Pintar()
{
    if (m_pModelo == nullptr || m_pDatos == nullptr || m_pCombate == nullptr)
        return;
    const TReglasCombateNaval& reglas = m_pCombate->GetReglas();
    const uint32_t cBase = m_pDatos->m_bIsPlayer ? reglas.m_cConosAmigo : reglas.m_cConosEnemigo;
    std::array<uint32_t, 2> primero{cBase, cBase};
    std::array<uint32_t, 2> segundo{};
    std::array<std::vector<TVector3>, 2> puntos;
    // Only cannons of this deck give the outline its inner points, but its two ends are sought
    // among all decks.
    const int32_t iCubierta = m_pModelo->GetCubiertaPrincipal();
    for (uint32_t uLado = 0; uLado < 2; ++uLado)
    {
        // Highlighting replaces the side's near colour. The far colour takes over its alpha but
        // keeps the base tint.
        if (m_pDatos->m_pBarcoAI != nullptr && m_pDatos->m_pBarcoAI->IsConoResaltado(uLado))
            primero[uLado] = reglas.m_cConosAmigoResaltado;
        const float fApertura = Apertura(m_ConfDisparos[uLado].m_fAnguloProa, m_pDatos->m_tBarcoCombate);
        // The wider the cone, the fainter its far colour.
        segundo[uLado] = ConAlfa((cBase & 0x00FFFFFFu) | (primero[uLado] & 0xFF000000u), (1.0f - fApertura) * 0.9f + 0.1f);
        const std::vector<TCanyon>& canyones = m_vCanyones[uLado];
        // The colours are already set at this point, so a side without cannons still passes valid
        // ones along with an empty outline.
        if (canyones.empty())
            continue;
        const auto fin = [](const TCanyon& c) { return c.m_Segmento[0] + c.m_Segmento[1]; };
        const auto pPopa = std::min_element(canyones.begin(), canyones.end(), [&fin](const TCanyon& a, const TCanyon& b) {
            return fin(a).z < fin(b).z;
        });
        // The first cannon of the display deck gives up its own point to the aftmost end; the rest
        // follow in list order. Destroyed cannons are included, so losses do not change the drawn
        // shape.
        for (const TCanyon& canyon : canyones)
            if (static_cast<int32_t>(canyon.m_uCubierta) == iCubierta)
                puntos[uLado].push_back(puntos[uLado].empty() ? fin(*pPopa) : fin(canyon));
        // As the outline begins at the aftmost end of any deck, it closes on the foremost one when the
        // display deck's last gun falls short of it.
        const auto pProa = std::max_element(canyones.begin(), canyones.end(), [&fin](const TCanyon& a, const TCanyon& b) {
            return fin(a).z < fin(b).z;
        });
        // The emptiness test must come first, since back() on an empty outline is undefined. A
        // side with no cannon on the display deck therefore draws nothing.
        if (!puntos[uLado].empty() && fin(*pProa).z > puntos[uLado].back().z)
            puntos[uLado].push_back(fin(*pProa));
    }
    m_pModelo->SetConos(puntos[0], puntos[1], primero[0], primero[1], segundo[0], segundo[1]);
}
