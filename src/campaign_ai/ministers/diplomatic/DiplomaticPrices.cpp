// The diplomatic minister's prices: what each kind of treaty is worth to its receiver, and what one side of a
// message offers or asks, in money. Pure reads of the game state; quotients by a zero count as 0.
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"

#include "campaign/defs/DefStream.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/state/records/UnitRecords.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/President.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <cmath>

namespace
{
// Amounts are cut at several points inside one formula, not just at its end, so moving a Trunc
// call changes the price.
int32_t Trunc(float x)
{
    return sRiquezas::TruncateToAmount(x);
}

// Guards the divisions by a VR value or a count, which can be 0. The test is exact, so a tiny
// divisor still gives a very large quotient.
float Div(float a, float b)
{
    return b == 0.0f ? 0.0f : a / b;
}

// The range test protects precioBase and precioMinimo, which are indexed by type right after this
// check. War declarations and requests for military help lie within the range but carry no price.
bool TienePrecio(int32_t iTipo)
{
    return iTipo >= 0 && iTipo < static_cast<int32_t>(CAIGestion_Diplomatic::kNumTipos) &&
           iTipo != svcGestorDiplomacia::MD_DECLARACIONGUERRA &&
           iTipo != svcGestorDiplomacia::MD_SOLICITUD_AYUDA_MILITAR;
}

std::vector<uint32_t> Miembros(const CKeyedPoolList& lista)
{
    return DefSetMembers(lista);
}
} // namespace

// Scales the type's base fraction by the receiver's money production, so the same treaty costs
// more with a richer receiver. A fraction of 0.25 and a production of 2000 give 500, or -500 for
// MD_ENVIO_EFECTIVOS. GetBasePrice still has to divide this by the receiver's VR.
float CAIGestion_Diplomatic::GetBaseAmount(const TMensajeDiplomatico& m) const
{
    if (!TienePrecio(m.tipo))
        return 0.0f;
    const float fBase = m_Defs.precioBase[static_cast<size_t>(m.tipo)];
    const float fProduccion = ProduccionDinero(m.uIDJugadorReceptor);
    // An army handed over costs its giver: the receiver gains what the base fraction names.
    return m.tipo == svcGestorDiplomacia::MD_ENVIO_EFECTIVOS ? -fBase * fProduccion : fBase * fProduccion;
}

// A floor in money, scaled neither by production nor by VR.
float CAIGestion_Diplomatic::GetMinimumPrice(const TMensajeDiplomatico& m) const
{
    return TienePrecio(m.tipo) ? m_Defs.precioMinimo[static_cast<size_t>(m.tipo)] : 0.0f;
}

// Divides the base amount by the receiver's VR for money and lifts the result to the type's
// minimum: 500 at a VR of 0.5 gives 1000. With a VR of 0 the quotient is 0, and with a negative
// amount it is below 0, so a positive minimum then decides.
int32_t CAIGestion_Diplomatic::GetBasePrice(const TMensajeDiplomatico& m) const
{
    // VR takes a resource index: throughout the minister 0 goes with money, 1 with raw materials,
    // 2 with food and 3 with population.
    const float fCantidad = Div(GetBaseAmount(m), VR(m.uIDJugadorReceptor, 0));
    return Trunc(std::max(static_cast<float>(GetMinimumPrice(m)), fCantidad));
}

// Feeds the base price into GetFairPrice as p. The flag matters only to special trade treaties
// that offer goods, where it limits the price to what the receiver can pay.
int32_t CAIGestion_Diplomatic::GetTreatyPrice(const TMensajeDiplomatico& m, bool bFlag) const
{
    if (!TienePrecio(m.tipo))
        return 0;
    return GetFairPrice(m, GetBasePrice(m), bFlag);
}

// States what the message puts on the table, with the same sign as GetFairPrice: positive is
// money's worth for the receiver, negative is what the receiver gives up. A trade that asks 300 in
// money and nothing else is worth -300.
int32_t CAIGestion_Diplomatic::GetTreatyValue(const TMensajeDiplomatico& m) const
{
    if (m.tipo == svcGestorDiplomacia::MD_TRATOCOMERCIALESPECIAL)
    {
        // Asked money is tested first, so a trade with money on both sides is valued by its asked
        // side alone. A trade without money on either side counts as 0.
        if (m.intercambio.recursos.iDinero > 0)
            return -GetSideValue(m, true);
        return m.oferta.recursos.iDinero > 0 ? GetSideValue(m, false) : 0;
    }
    if (m.tipo == svcGestorDiplomacia::MD_ENVIO_EFECTIVOS)
        return -GetSideValue(m, true);
    return GetSideValue(m, false);
}

// The system is the entry of the player's level history for its current level branch. A missing
// manager or player gives a default handle, not an error.
StrHandle CAIGestion_Diplomatic::SistemaPolitico(uint32_t uIDJugador) const
{
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
    return pJugador != nullptr ? pJugador->GetNivelHistorial(pJugador->GetRamaNivel()) : StrHandle();
}

// Adds two penalties, one for unlike regimes and one for hostility; the prices are multiplied or
// divided by the sum. With an affinity of 0.5 and a modifier of 1 the first is 0.5; with a
// hostility of 50 and a modifier of 2 the second is 2 * 0.25 = 0.5, so the factor is 1. It can be
// 0, so code that divides by it has to guard against that.
float CAIGestion_Diplomatic::GetRelationFactor(uint32_t uEmisor, uint32_t uReceptor) const
{
    float fAfinidad = 0.0f;
    // Without the rules evaluator the affinity stays 0, which charges the full affinity modifier.
    if (const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get())
        fAfinidad = pReglas->GetAfinidadRegimenes(SistemaPolitico(uReceptor), SistemaPolitico(uEmisor));
    const float fAff = (1.0f - fAfinidad) * m_Defs.fModificadorAfinidad;
    // Squaring keeps mild hostility cheap: 20 weighs 0.04, while 100 weighs 1.
    const float h = HostilidadModificada(uEmisor, uReceptor) / 100.0f;
    return fAff + m_Defs.fModificadorRelacion * h * h;
}

bool CAIGestion_Diplomatic::SistemasDistintos(uint32_t uA, uint32_t uB) const
{
    return SistemaPolitico(uA) != SistemaPolitico(uB);
}

// A discount on the price when the message is an ultimatum: the higher the receiver's Riesgo with
// the sender in the list, the less it can ask. An importance of 0.5 and a Riesgo of 0.5 give 0.75.
// The floor of 0 keeps the factor from turning the price's sign around.
float CAIGestion_Diplomatic::UltimatumFactor(const TMensajeDiplomatico& m, float fImportancia) const
{
    if (!m.bUltimatum)
        return 1.0f;
    const uint32_t r = m.uIDJugadorReceptor;
    return std::max(0.0f, 1.0f - fImportancia * Riesgo(r, r, {m.uIDJugadorEmisor}));
}

uint32_t CAIGestion_Diplomatic::NumEnemigos(uint32_t uIDJugador) const
{
    if (m_svcGestorRelaciones.Get() == nullptr)
        return 0;
    CKeyedPoolList enemigos(true);
    m_svcGestorRelaciones->GetEnemigos(uIDJugador, enemigos);
    return static_cast<uint32_t>(Miembros(enemigos).size());
}

// Works out the price the receiver would find fair; p is the base price, normally from
// GetBasePrice for the same message. Most cases build a score without a unit, turn it into money
// with fEscala and add p. A negative result is money the receiver would pay.
int32_t CAIGestion_Diplomatic::GetFairPrice(const TMensajeDiplomatico& m, int32_t p, bool bFlag) const
{
    const uint32_t e = m.uIDJugadorEmisor;
    const uint32_t r = m.uIDJugadorReceptor;
    // Money per point of score: a production of 1000 at a VR of 0.5 gives 2000. With a VR of 0 the
    // scale is 0, and the scores below drop out of the price.
    const float fEscala = Div(ProduccionDinero(r), VR(r, 0)); // P_r / VR_r[0]
    switch (m.tipo)
    {
    case svcGestorDiplomacia::MD_PERMISOPASO:
    {
        const float u = UltimatumFactor(m, m_Defs.fPasoUltimatum);
        // The ultimatum discount is applied and cut before the relation factor. A score of 0.25 at
        // a scale of 2000, with p at 100, gives 600; a discount of 0.75 makes it 450, and a
        // relation factor of 0.5 makes it 225.
        return Trunc(Trunc((PrecioPermisoPaso(m) * fEscala + p) * u) *
                     static_cast<float>(GetRelationFactor(e, r)));
    }
    case svcGestorDiplomacia::MD_MEJORARELACIONES:
        // The price starts at one full scale and grows with hostility; p plays no part here. A
        // scale of 2000, a modifier of 0.5 and a hostility of 50 give 2000 * 1.25 = 2500.
        return Trunc(fEscala * (1.0f + m_Defs.fMejoraAmistad * HostilidadModificada(e, r) / 100.0f));
    case svcGestorDiplomacia::MD_PROPOSICIONTREGUA:
    {
        const float n = NumEnemigos(r);
        // Each further enemy takes a whole point off the score, so a receiver fighting on many
        // fronts sells a truce cheaply. One enemy and a Riesgo of 0.25 score 0.75; three enemies
        // score -1.25, which pulls the price below p, as there is no floor here.
        return Trunc(((1.0f - n) + (1.0f - Riesgo(r, r, {e}))) * fEscala + p);
    }
    case svcGestorDiplomacia::MD_PROPOSICIONARMISTICIO:
    {
        const float n = NumEnemigos(r);
        // Unlike the truce, the weighted score has a floor of 0, so with a positive scale the
        // price doesn't fall below p. The province term is positive when the receiver holds the
        // more important share of the sender's home provinces.
        const float O = std::max(0.0f, m_Defs.fPazProvincias * DiferenciaProvincias(e, r) +
                                           m_Defs.fPazNumeroConflictos * (1.0f - n) +
                                           m_Defs.fPazPoderMilitar * (1.0f - Riesgo(r, r, {e})));
        return Trunc(fEscala * O + p);
    }
    case svcGestorDiplomacia::MD_PROTECCIONMUTUA:
        return PrecioProteccion(m, p);
    case svcGestorDiplomacia::MD_TRATOCOMERCIALESPECIAL:
        return PrecioComercial(m, p, bFlag);
    case svcGestorDiplomacia::MD_PROPOSICIONMATRIMONIO:
    {
        // A marriage between unlike political systems carries a surcharge; between like ones only
        // p is left to be scaled by the relation factor.
        const float s = SistemasDistintos(e, r) ? m_Defs.fMatrimonioSimilitud : 0.0f;
        return Trunc(GetRelationFactor(e, r) * static_cast<float>(Trunc(fEscala * s + p)));
    }
    case svcGestorDiplomacia::MD_ALIANZACONTRATERCEROS:
    {
        const uint32_t t = m.uIDJugadorTercero;
        // The price rises when the receiver is on good terms with the third player and when Riesgo
        // is low. Equal weights of 1, a Riesgo of 0.5 and a hostility of 75 score 0.5 + 0.25 =
        // 0.75.
        const float C = m_Defs.fCoalicionPoderMilitar * (1.0f - Riesgo(r, t, {e, r})) +
                        m_Defs.fCoalicionAmistadTercero * (1.0f - Hostilidad(r, t) / 100.0f);
        const float u = UltimatumFactor(m, m_Defs.fCoalicionUltimatum);
        return Trunc(GetRelationFactor(e, r) * static_cast<float>(Trunc((fEscala * C + p) * u)));
    }
    case svcGestorDiplomacia::MD_ENVIO_EFECTIVOS:
        // The price is normally negative here, so the factor divides: worse relations shrink what
        // the receiver would pay, where multiplying would raise it. With p at 100, offered goods
        // worth 700 and a factor of 2 the result is -300.
        return Trunc(Div(static_cast<float>(p) - GetSideValue(m, false), GetRelationFactor(e, r)));
    default:
        return 0;
    }
}

// Collects the provinces that border the player's own but belong to someone else, and their
// holders. Both sets are added to, not cleared, and stay as they were when the player or the map
// is missing. Sets are needed because one neighbour is often reached from several own provinces.
void CAIGestion_Diplomatic::Vecinos(uint32_t uIDJugador, std::set<uint32_t>& provincias,
                                    std::set<uint32_t>& jugadores) const
{
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr || m_svcMapaGestion.Get() == nullptr)
        return;
    CKeyedPoolList propias(true);
    pJugador->GetProvincias(propias);
    for (uint32_t uProvincia : Miembros(propias))
    {
        const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uProvincia);
        if (pProvincia == nullptr)
            continue;
        CKeyedPoolList adyacentes(true);
        pProvincia->GetProvinciasAdyacentes(adyacentes);
        for (uint32_t uVecina : Miembros(adyacentes))
        {
            const CProvincia* pVecina = m_svcMapaGestion->GetProvincia(uVecina);
            if (pVecina == nullptr || pVecina->GetIDJugador() == uIDJugador)
                continue;
            provincias.insert(uVecina);
            jugadores.insert(pVecina->GetIDJugador());
        }
    }
}

// Scores what passage opens up to the sender: players and provinces that the receiver borders and
// the sender does not. The result has no unit; GetFairPrice turns it into money.
float CAIGestion_Diplomatic::PrecioPermisoPaso(const TMensajeDiplomatico& m) const
{
    const uint32_t e = m.uIDJugadorEmisor;
    const uint32_t r = m.uIDJugadorReceptor;
    std::set<uint32_t> NPr, NJr, NPe, NJe;
    Vecinos(r, NPr, NJr);
    Vecinos(e, NPe, NJe);
    const CJugador* pEmisor =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(e) : nullptr;
    float fA = 0.0f;
    uint32_t uJ = 0;
    // The sender itself and the neighbours it already shares are left out. A neighbour with a
    // hostility of 50 and a Riesgo of 0.5 adds 0.25, so exposing a friend weighs more than
    // exposing an enemy.
    for (uint32_t n : NJr)
        if (n != e && NJe.count(n) == 0)
        {
            fA += (1.0f - Hostilidad(r, n) / 100.0f) * Riesgo(r, n, {e});
            ++uJ;
        }
    float fB = 0.0f;
    uint32_t uF = 0;
    // Provinces the sender already holds or borders gain it nothing new. If the sender can't be
    // found, only the border test applies.
    for (uint32_t q : NPr)
        if ((pEmisor == nullptr || !pEmisor->HasProvincia(q)) && NPe.count(q) == 0)
        {
            fB += GetProvinceImportance(q);
            ++uF;
        }
    // Both sums become averages, so a long border alone does not raise the price; the count tests
    // also avoid a division by 0.
    const float A = uJ > 0 ? m_Defs.fPasoAmistadPoder * fA / uJ : 0.0f;
    const float B = uF > 0 ? m_Defs.fPasoProvinciasAdyacentes * fB / uF : 0.0f;
    return static_cast<float>(A + B);
}

// Compares how much of each other's initial country the two sides hold. If the receiver holds two
// of the sender's provinces with a total importance of 1 and the sender two of the receiver's with
// 0.5, the result is 0.5 / 4 = 0.125. When neither holds any, it is 0.
float CAIGestion_Diplomatic::DiferenciaProvincias(uint32_t uE, uint32_t uR) const
{
    // The provinces of b's initial country held by a's empire, with their summed importance.
    const auto K = [this](uint32_t a, uint32_t b, float& fSuma) -> uint32_t
    {
        const CJugador* pB =
            m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(b) : nullptr;
        if (pB == nullptr || m_svcMapaGestion.Get() == nullptr)
            return 0;
        CKeyedPoolList provincias(true);
        m_svcMapaGestion->GetProvinciasDePais(pB->GetIDPaisInicial(), provincias, false);
        uint32_t uN = 0;
        for (uint32_t q : Miembros(provincias))
            if (const CProvincia* pq = m_svcMapaGestion->GetProvincia(q);
                pq != nullptr && pq->GetIDJugadorImperio() == a)
            {
                fSuma += GetProvinceImportance(q);
                ++uN;
            }
        return uN;
    };
    float fRE = 0.0f;
    float fER = 0.0f;
    // The argument order carries the sign: the first call covers the sender's home provinces held
    // by the receiver, the second the reverse.
    const uint32_t uRE = K(uR, uE, fRE);
    const uint32_t uER = K(uE, uR, fER);
    return static_cast<float>(Div(fRE - fER, static_cast<float>(uRE + uER)));
}

// Prices the pact for the receiver and each of its mutual protectors, and adds the shares up. p
// enters once unscaled and again inside each share: with p at 100, a relation factor of 0.5, no
// protectors and no surplus gain, the price is 100 + 50 = 150.
int32_t CAIGestion_Diplomatic::PrecioProteccion(const TMensajeDiplomatico& m, int32_t p) const
{
    const uint32_t e = m.uIDJugadorEmisor;
    const uint32_t r = m.uIDJugadorReceptor;
    std::vector<uint32_t> G = ProtectoresMutuos(r);
    G.push_back(r);
    const float R = GetRelationFactor(e, r);
    // Summed in 64 bits so that many shares can't overflow before the final conversion.
    int64_t iPrecio = p;
    for (uint32_t g : G)
    {
        // Only the sender's surplus is charged: gains of 0.5 for the sender and 0.25 for the
        // member leave M at 0.25. If the member gains as much or more, M is 0 and its share
        // shrinks to the scaled p.
        const float fGananciaE = std::max(0.0f, Poder(g, e, {g}) - Poder(g, e, {}));
        const float fGananciaG = std::max(0.0f, Poder(g, g, {e}) - Poder(g, g, {}));
        const float M = std::max(0.0f, fGananciaE - fGananciaG);
        iPrecio += Trunc(R * static_cast<float>(Trunc(
                                 Div(ProduccionDinero(g), VR(g, 0)) * m_Defs.fAlianzaMejoraMilitar * M + p)));
    }
    return Trunc(static_cast<float>(iPrecio));
}

namespace
{
// Money is left out on purpose: the test tells which side of a trade hands over goods, and so
// which way the money should flow.
bool LlevaBienes(const TRecursosIntercambio& lado)
{
    return lado.recursos.iMatPrimas > 0 || lado.recursos.iComida > 0 || !lado.setProvincias.IsEmpty() ||
           !lado.setBatallones.IsEmpty() || !lado.setBarcos.IsEmpty();
}
} // namespace

// Goods offered make the price negative, as the receiver pays for them; goods asked make it
// positive, as the receiver is paid. The offer is tested first, so goods on both sides follow the
// first path. A message without goods costs just p.
int32_t CAIGestion_Diplomatic::PrecioComercial(const TMensajeDiplomatico& m, int32_t p, bool bFlag) const
{
    const uint32_t e = m.uIDJugadorEmisor;
    const uint32_t r = m.uIDJugadorReceptor;
    if (LlevaBienes(m.oferta))
    {
        // The floor of 1 avoids a division by 0 and keeps good relations from making the receiver
        // pay more than the goods are worth less p. Goods worth 700 with p at 100 give -600 at a
        // factor of 0.5, and -300 at a factor of 2.
        float x = (static_cast<float>(p) - GetSideValue(m, false)) / std::max(GetRelationFactor(e, r), 1.0f);
        // The payment is held to the receiver's money budget: -600 with 400 available becomes
        // -400, through max, as both are negative. An empty budget gives 0, which SellResource
        // treats as no sale.
        if (bFlag)
        {
            IAIGestion_President* pPresidente = President(r);
            const int32_t k =
                pPresidente != nullptr ? pPresidente->GetPresupuesto(TH_NULL, false).iDinero : 0;
            if (k < 1)
                return 0;
            x = std::max(x, -static_cast<float>(k));
        }
        return Trunc(x);
    }
    if (LlevaBienes(m.intercambio))
        return Trunc((static_cast<float>(GetSideValue(m, true)) + p) * GetRelationFactor(e, r));
    return p;
}

// Converts raw materials and food at the player's own ratio of VR values: 100 food at a VR of 0.5,
// against 0.25 for money, is worth 200. The other resources are ignored, and with a money VR of 0
// only the money counts.
int32_t CAIGestion_Diplomatic::EquivalenteDinero(const sRiquezas& x, uint32_t uIDJugador) const
{
    const float v0 = VR(uIDJugador, 0);
    return Trunc(static_cast<float>(x.iDinero) +
                 Trunc(Div(x.iMatPrimas * static_cast<float>(VR(uIDJugador, 1)), v0)) +
                 Trunc(Div(x.iComida * static_cast<float>(VR(uIDJugador, 2)), v0)));
}

// Values the resources of either side at the receiver's rates, then adds provinces, battalions and
// ships. The flag is handed on because those values depend on who gives and who gets the item.
int32_t CAIGestion_Diplomatic::GetSideValue(const TMensajeDiplomatico& m, bool bIntercambio) const
{
    const TRecursosIntercambio& S = bIntercambio ? m.intercambio : m.oferta;
    const uint32_t r = m.uIDJugadorReceptor;
    const float v0 = VR(r, 0);
    int64_t v = static_cast<int64_t>(S.recursos.iDinero) + Trunc(Div(S.recursos.iComida, v0) * VR(r, 2)) +
                Trunc(Div(S.recursos.iMatPrimas, v0) * VR(r, 1));
    for (uint32_t q : S.setProvincias)
        v += GetProvinceValue(q, m, bIntercambio);
    for (uint32_t b : S.setBatallones)
        v += GetBattalionValue(b, m, bIntercambio);
    for (uint32_t b : S.setBarcos)
        v += GetShipValue(b, m, bIntercambio);
    return Trunc(static_cast<float>(v));
}

// Starts from what the troop would cost the side that gives it away, converts that at the
// receiver's rates and scales it by experience. A cost worth 400, a rank factor of 1.25 and a
// bonus of 0.25 give 600.
int32_t CAIGestion_Diplomatic::GetBattalionValue(uint32_t uIDBatallon, const TMensajeDiplomatico& m,
                                                 bool bFlag) const
{
    const SBatallon* pBatallon = m_svcGestorMilitar.Get() != nullptr && m_svcEstadoJuego.Get() != nullptr
                                     ? m_svcEstadoJuego->GetBatallon(uIDBatallon)
                                     : nullptr;
    if (pBatallon == nullptr || m_CEvaluadorReglas.Get() == nullptr)
        return 0;
    const uint32_t uPagador = bFlag ? m.uIDJugadorReceptor : m.uIDJugadorEmisor;
    const sRiquezas coste = m_CEvaluadorReglas->GetCosteTropa(uPagador, pBatallon->uIdxIDDef);
    // A rank beyond the table adds nothing, so such a battalion has value only through the bonus
    // below.
    const float fRango =
        pBatallon->rango < kNivelesExperiencia ? m_Defs.experienciaBatallones[pBatallon->rango] : 0.0f;
    // The bonus is added to the rank factor, not multiplied with it, so it is worth the same share
    // of the cost at each rank.
    const float fCuartel =
        m_svcGestorMilitar->IsEfectivoSinAgrupacion(0, uIDBatallon) ? m_Defs.fBatallonAcuartelado : 0.0f;
    return Trunc(static_cast<float>(EquivalenteDinero(coste, m.uIDJugadorReceptor)) * (fRango + fCuartel));
}

// Follows the battalion's path, but with the crew's level and no bonus. The level is signed, so
// both ends are checked before it indexes the table; outside it the ship is worth 0.
int32_t CAIGestion_Diplomatic::GetShipValue(uint32_t uIDBarco, const TMensajeDiplomatico& m, bool bFlag) const
{
    const TBarco* pBarco = m_svcGestorMilitar.Get() != nullptr && m_svcEstadoJuego.Get() != nullptr
                               ? m_svcEstadoJuego->GetBarco(uIDBarco)
                               : nullptr;
    if (pBarco == nullptr || m_CEvaluadorReglas.Get() == nullptr)
        return 0;
    const uint32_t uPagador = bFlag ? m.uIDJugadorReceptor : m.uIDJugadorEmisor;
    const sRiquezas coste = m_CEvaluadorReglas->GetCosteBarco(uPagador, pBarco->uIdxIDDef);
    const int32_t iTripulacion = m_svcGestorMilitar->GetTipoTripulacionBarco(uIDBarco);
    const float fTripulacion = iTripulacion >= 0 && iTripulacion < static_cast<int32_t>(kNivelesExperiencia)
                                   ? m_Defs.experienciaBarcos[static_cast<size_t>(iTripulacion)]
                                   : 0.0f;
    return Trunc(static_cast<float>(EquivalenteDinero(coste, m.uIDJugadorReceptor)) * fTripulacion);
}

// Rates a province against the type 0 province with the highest total production, as the mean of
// five resource ratios. Ratios of 1, 0.5, 0.5, 0 and 0 give 0.4. The reference leads in total, not
// in each resource, so single ratios can exceed 1.
float CAIGestion_Diplomatic::GetProvinceImportance(uint32_t uIDProvincia) const
{
    if (m_svcMapaGestion.Get() == nullptr)
        return 0.0f;
    const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uIDProvincia);
    if (pProvincia == nullptr)
        return 0.0f;
    CKeyedPoolList terrestres(true);
    m_svcMapaGestion->GetProvinciasDeTipo(0, terrestres);
    sRiquezas mejor;
    // The lowest possible start lets the first province found become the reference even if it
    // produces nothing; on a tie the earlier one stays.
    int64_t iMejor = INT64_MIN;
    for (uint32_t q : Miembros(terrestres))
        if (const CProvincia* pq = m_svcMapaGestion->GetProvincia(q))
        {
            const sRiquezas pr = pq->GetProduccion();
            int64_t iTotal = 0;
            for (uint32_t i = 0; i < 6; ++i)
                iTotal += pr.Get(i);
            if (iTotal > iMejor)
            {
                iMejor = iTotal;
                mejor = pr;
            }
        }
    const sRiquezas propia = pProvincia->GetProduccion();
    float fSuma = 0.0f;
    for (uint32_t i = 0; i < 5; ++i)
        fSuma += Div(propia.Get(i), mejor.Get(i));
    return static_cast<float>(0.2f * fSuma);
}

// Adds up what the province is worth to the side that would get it: weighted production, a border
// bonus, a port bonus, the buildings and, for a capital, the rest of the country.
int32_t CAIGestion_Diplomatic::GetProvinceValue(uint32_t uIDProvincia, const TMensajeDiplomatico& m,
                                                bool bFlag) const
{
    const CProvincia* pProvincia =
        m_svcMapaGestion.Get() != nullptr ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr)
        return 0;
    // o is the side that gets the province: the sender when it is asked for, the receiver when it
    // is offered. Rates and costs below are o's, whereas battalions and ships are converted at the
    // receiver's.
    const uint32_t o = bFlag ? m.uIDJugadorEmisor : m.uIDJugadorReceptor;
    const uint32_t uOtro = bFlag ? m.uIDJugadorReceptor : m.uIDJugadorEmisor;
    const sRiquezas pr = pProvincia->GetProduccion();
    const float v0 = VR(o, 0);
    const float fCiencia =
        m_CEvaluadorReglas.Get() != nullptr ? m_CEvaluadorReglas->GetFactorGobierno(o, 0) : 0.0f;
    // Food, population and raw materials are converted through o's VR ratios, but science is
    // weighted by a government factor, which is 0 without the rules evaluator.
    const float fProduccion = static_cast<float>(pr.iDinero) +
                              Trunc(Div(pr.iComida * static_cast<float>(VR(o, 2)), v0)) +
                              Trunc(Div(pr.iPoblacion * static_cast<float>(VR(o, 3)), v0)) +
                              Trunc(Div(pr.iMatPrimas * static_cast<float>(VR(o, 1)), v0)) +
                              Trunc(pr.iCiencia * static_cast<float>(fCiencia));
    int64_t v = Trunc(fProduccion * m_Defs.fValorProvinciaProduccion);

    CKeyedPoolList adyacentes(true);
    pProvincia->GetProvinciasAdyacentes(adyacentes);
    for (uint32_t q : Miembros(adyacentes))
        if (const CProvincia* pq = m_svcMapaGestion->GetProvincia(q);
            pq != nullptr && pq->GetIDJugador() == o)
        {
            v += m_Defs.iValorProvinciaFronteriza; // once, however many borders
            break;
        }
    if (pProvincia->HasPuerto())
        v += m_Defs.iValorProvinciaPuerto;

    CKeyedPoolList edificios(true);
    // Only buildings of the side giving the province are listed, as these are the ones that come
    // with it.
    m_svcMapaGestion->GetEdificiosJugadorProvincia(uOtro, uIDProvincia, edificios);
    for (uint32_t uEdificio : Miembros(edificios))
    {
        const CEdificio* pEdificio = m_svcMapaGestion->GetEdificio(uEdificio);
        if (pEdificio == nullptr || m_CEvaluadorReglas.Get() == nullptr)
            continue;
        const uint32_t uIdx = pEdificio->GetIdxIDDef();
        // In an offer a building counts only if the new owner could build it there itself; on the
        // asked side each one counts. Its worth is the new owner's construction cost.
        if (bFlag || m_CEvaluadorReglas->CanConstruirEdificio(o, uIDProvincia, uIdx))
            v += EquivalenteDinero(m_CEvaluadorReglas->GetCosteConstruccionJugador(o, uIdx), o);
    }

    // A capital brings in the value of its country's other provinces. Skipping those with a
    // capital ends the recursion after one level; without that test, two capitals in one country
    // would call each other without end.
    if (pProvincia->HasCapital())
    {
        CKeyedPoolList pais(true);
        m_svcMapaGestion->GetProvinciasDePais(pProvincia->GetIDPaisInicial(), pais, false);
        for (uint32_t q : Miembros(pais))
            if (q != uIDProvincia)
                if (const CProvincia* pq = m_svcMapaGestion->GetProvincia(q);
                    pq != nullptr && !pq->HasCapital())
                    v += GetProvinceValue(q, m, bFlag);
    }
    return Trunc(static_cast<float>(v));
}

std::vector<uint32_t> CAIGestion_Diplomatic::ProtectoresMutuos(uint32_t uIDJugador) const
{
    if (m_svcGestorRelaciones.Get() == nullptr)
        return {};
    CKeyedPoolList protectores(true);
    m_svcGestorRelaciones->GetProtectoresMutuos(uIDJugador, protectores);
    return Miembros(protectores);
}
