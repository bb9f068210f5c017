// CAIGestion_HuchaInmediata: keeping refused orders, reserving for them and releasing for executed ones.
#include "campaign_ai/HuchaInmediata.h"

#include "campaign_ai/Minister.h"
#include "campaign_ai/President.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Turns refused orders into a reserve. BeginTurn empties the list, KeepOrder collects orders by
// origin and blocks the box, OrderExecuted releases reserve while the box is unblocked, and
// EndTurn walks the origins in ascending order and puts part of their cost aside. Costs are asked
// of the minister each order is addressed to, and the amounts reach the player's record through
// the base class.
constexpr uint32_t kRecursosReservables = 4; ///< money, raw materials, food and population
constexpr uint32_t kStatusSinPresupuesto = 0x1;
} // namespace

CAIGestion_HuchaInmediata::~CAIGestion_HuchaInmediata()
{
    m_svcGestorJugadores = nullptr;
    IAIGestion_Hucha::Shutdown();
}

bool CAIGestion_HuchaInmediata::Init(IAIGestion_President* pPresident, int32_t iTipoHucha,
                                     svcEstadoJuego* pEstado, svcGestorJugadores* pGestorJugadores)
{
    const bool bOk = IAIGestion_Hucha::Init(pPresident, iTipoHucha, pEstado);
    if (bOk)
    {
        m_bBloqueada = false;
        m_svcGestorJugadores = pGestorJugadores;
        m_OrdenesNoEjecutadas.clear();
    }
    return bOk;
}

void CAIGestion_HuchaInmediata::Shutdown()
{
    m_svcGestorJugadores = nullptr;
    IAIGestion_Hucha::Shutdown();
}

// The reserve itself is not touched, so what EndTurn put aside is still there for OrderExecuted to
// release in the new turn.
void CAIGestion_HuchaInmediata::BeginTurn()
{
    m_bBloqueada = false;
    m_OrdenesNoEjecutadas.clear();
}

sRiquezas CAIGestion_HuchaInmediata::GetActiveReserve() const
{
    return IsActive() ? GetReserve() : sRiquezas();
}

void CAIGestion_HuchaInmediata::KeepOrder(const TAIGestionOrder& orden, uint32_t uStatus)
{
    // Only bit 0 matters: status 5 keeps the order and blocks the box, while status 4 leaves both
    // as they were.
    if ((uStatus & kStatusSinPresupuesto) == 0)
        return;
    m_bBloqueada = true;
    m_OrdenesNoEjecutadas[orden.origen].push_back(orden);
}

sRiquezas CAIGestion_HuchaInmediata::GetCoste(const TAIGestionOrder& orden) const
{
    sRiquezas coste;
    CAIGestion_Minister* pMinistro =
        m_pPresident != nullptr ? m_pPresident->GetMinister(orden.destinatario) : nullptr;
    if (pMinistro != nullptr)
        pMinistro->GetOrderCost(coste, orden);
    return coste;
}

void CAIGestion_HuchaInmediata::OrderExecuted(const TAIGestionOrder& orden)
{
    // The leading :: is needed, since the inherited member GetTipoHucha, which takes no argument,
    // would hide the free function.
    if (::GetTipoHucha(orden.origen) != m_tipoHucha || !IsActive())
        return;
    const sRiquezas coste = GetCoste(orden);
    const sRiquezas reserva = GetActiveReserve();
    sRiquezas cantidad;
    // With a cost of 300 and a reserve of 200, 200 is released and the entry ends at 0. Resources
    // past the first four stay at zero in the amount.
    for (uint32_t r = 0; r < kRecursosReservables; ++r)
        cantidad.Set(r, std::min(coste.Get(r), reserva.Get(r)));
    SubtractReserve(cantidad);
}

void CAIGestion_HuchaInmediata::EndTurn()
{
    if (m_pPresident == nullptr)
        return;
    const TAIGestionIncidencias& incidencias = m_pPresident->GetIncidencias();
    for (const auto& [origen, ordenes] : m_OrdenesNoEjecutadas)
    {
        // Taken again for every origin, so what earlier origins reserved is already deducted.
        sRiquezas disponible = m_pPresident->GetPresupuesto(TH_NULL, false);
        // These two are never reserved. Left in, they would keep an otherwise spent budget from
        // comparing equal to empty below, and the loop would go on for nothing.
        disponible.iCiencia = 0;
        disponible.iValorComercial = 0;
        if (disponible == sRiquezas())
            break;
        // An origin outside the table is an inactive entry.
        if (origen < 0 || static_cast<uint32_t>(origen) >= kNumIncidencias)
            continue;
        const TAIGestionIncidencia& incidencia = incidencias[static_cast<uint32_t>(origen)];
        if (!incidencia.IsActiva())
            continue;

        // An order refused several times in the turn counts once. The pointers refer into the kept
        // list, which must not change while they are in use.
        std::vector<const TAIGestionOrder*> distintas;
        for (const TAIGestionOrder& orden : ordenes)
            if (std::none_of(distintas.begin(), distintas.end(),
                             [&orden](const TAIGestionOrder* pTomada) { return pTomada->Equals(orden); }))
                distintas.push_back(&orden);

        std::vector<sRiquezas> costes;
        sRiquezas total;
        for (const TAIGestionOrder* pOrden : distintas)
        {
            costes.push_back(GetCoste(*pOrden));
            total += costes.back();
        }
        // Each order adds its cost times its share of the total, so the expensive ones weigh most.
        sRiquezas parte;
        for (uint32_t r = 0; r < kRecursosReservables; ++r)
        {
            // Skips a division by zero; the share of this resource stays zero.
            if (total.Get(r) <= 0)
                continue;
            int64_t iParte = 0;
            for (const sRiquezas& coste : costes)
            {
                // Costs of 100 and 300 total 400 and give 10000 / 400 = 25 and 90000 / 400 = 225,
                // so 250 is the share. A single order gives its full cost.
                const float fCoste = static_cast<float>(coste.Get(r));
                iParte += sRiquezas::TruncateToAmount(fCoste * fCoste / static_cast<float>(total.Get(r)));
            }
            // The sum is kept in 64 bits and clamped, so many large costs cannot wrap around in
            // the narrowing.
            parte.Set(r, static_cast<int32_t>(std::clamp<int64_t>(iParte, INT32_MIN, INT32_MAX)));
        }
        // The weight comes before the cap: a share of 250 at weight 0.5 asks for 125, and is cut
        // to 100 if only 100 is available.
        parte.Scale(incidencia.fPeso);
        sRiquezas cantidad;
        for (uint32_t r = 0; r < kRecursosReservables; ++r)
            cantidad.Set(r, std::min(parte.Get(r), disponible.Get(r)));
        AddReserve(cantidad);
    }
}

#include "platform/Safeguards.h"
