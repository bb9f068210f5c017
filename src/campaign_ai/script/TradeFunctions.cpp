// The script's lists about my trade: my merchant fleets and the sea destinations one of them can serve.
#include "campaign/world/GestorComercial.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "campaign_ai/script/ScriptResults.h"

#include <vector>

int svcCallbacksAIBase::GetFlotasComerciales(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty() || m_svcGestorComercial.Get() == nullptr)
        return 0;
    std::vector<uint32_t> flotas;
    m_svcGestorComercial->GetFlotasComercialesJugador(m_pPresident->GetIDJugador(), flotas);
    VariantList valores;
    AnadirLista(valores, flotas);
    return Devolver(valores);
}

int svcCallbacksAIBase::GetRutasMaritimas(const VariantList& args)
{
    // A number that names no merchant ship of mine has no destinations: an empty table.
    uint32_t uBarco = 0;
    if (m_pPresident == nullptr || !UnID(args, uBarco) || m_svcGestorComercial.Get() == nullptr)
        return 0;
    std::vector<uint32_t> destinos;
    m_svcGestorComercial->GetDestinosFlota(m_pPresident->GetIDJugador(), uBarco, destinos);
    VariantList valores;
    AnadirLista(valores, destinos);
    return Devolver(valores);
}

#include "platform/Safeguards.h"
