// The script's questions about worth: a building's cost in my resource values, routes' values for my player,
// and the technology the rules require before a diplomatic message of a kind may be sent.
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/Riquezas.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/reports/EconomicReport.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "campaign_ai/script/ScriptArgs.h"
#include "campaign_ai/script/ScriptResults.h"

namespace
{
/// The technology key the rules require per diplomatic message kind; null for a kind that needs none.
const char* TecnologiaDeMensaje(uint32_t uTipo)
{
    switch (uTipo)
    {
    case CEvaluadorReglas::MD_PERMISOPASO:
        return "MERCADO_DOMESTICO";
    case CEvaluadorReglas::MD_MEJORARELACIONES:
        return "PERIODISMO";
    case CEvaluadorReglas::MD_TRATOCOMERCIALESPECIAL:
        return "ANEXION_PACIFICA";
    case CEvaluadorReglas::MD_PROPOSICIONMATRIMONIO:
        return "CAMBIO_ERA_2";
    case CEvaluadorReglas::MD_ENVIO_EFECTIVOS:
        return "RED_MERCADOS";
    case CEvaluadorReglas::MD_SOLICITUD_AYUDA_MILITAR:
        return "INFLUENCIA_CULTURAL";
    default:
        return nullptr;
    }
}
} // namespace

int svcCallbacksAIBase::GetValorRealEdificio(const VariantList& args)
{
    uint32_t uIdx = 0;
    const CJugador* pYo = m_pPresident != nullptr && UnID(args, uIdx) && m_svcGestorJugadores.Get() != nullptr
                              ? m_svcGestorJugadores->GetJugador(m_pPresident->GetIDJugador())
                              : nullptr;
    IAIGestion_EconomicReport* pReport = pYo != nullptr ? m_pPresident->GetEconomicReport() : nullptr;
    const TAIGestionEconomicReport* pDatos = pReport != nullptr ? pReport->GetData() : nullptr;
    if (pDatos == nullptr || m_CEvaluadorReglas.Get() == nullptr)
        return 0;
    const sRiquezas coste = m_CEvaluadorReglas->GetCosteConstruccionJugador(pYo->GetIDJugador(), uIdx);
    sRiquezas produccion;
    pYo->GetProduccionNeta(produccion);
    float fValor = 0.0f;
    // Food, money, raw materials and population; raw materials count even when the cost is negative. A
    // resource this turn does not produce adds nothing rather than dividing by zero.
    for (const uint32_t k : {sRiquezas::KIND_COMIDA, sRiquezas::KIND_DINERO, sRiquezas::KIND_MATPRIMAS,
                             sRiquezas::KIND_POBLACION})
    {
        const int32_t c = coste.Get(k);
        const int32_t p = produccion.Get(k);
        const bool bCuenta = k == sRiquezas::KIND_MATPRIMAS ? c != 0 : c > 0;
        if (bCuenta && p != 0)
            fValor += static_cast<float>(c) * pDatos->VRs.vRiqueza[k] / static_cast<float>(p);
    }
    return DevolverFloat(fValor);
}

int svcCallbacksAIBase::ValorRuta(bool bTerrestre, const VariantList& args)
{
    uint32_t uA = 0;
    uint32_t uB = 0;
    if (m_pPresident == nullptr || m_svcGestorComercial.Get() == nullptr || !ScriptDosNaturales(args, uA, uB))
        return 0;
    // Level 0: the trade service works the route's level out itself.
    const uint32_t uYo = m_pPresident->GetIDJugador();
    return DevolverInt(bTerrestre ? m_svcGestorComercial->GetValorRutaTerrestre(uYo, uA, uB, 0)
                                  : m_svcGestorComercial->GetValorRutaMaritima(uYo, uA, uB, 0));
}

int svcCallbacksAIBase::GetValorRutaTerrestre(const VariantList& args)
{
    return ValorRuta(true, args);
}

int svcCallbacksAIBase::GetValorRutaMaritima(const VariantList& args)
{
    return ValorRuta(false, args);
}

int svcCallbacksAIBase::GetIdxTecnologiaRequeridaPorMensaje(const VariantList& args)
{
    // The kind comes first; whatever the script passes after it does not change the answer.
    CScriptLector lector(args);
    uint32_t uTipo = 0;
    if (m_pPresident == nullptr || !lector.Natural(uTipo))
        return 0;
    const char* szClave = TecnologiaDeMensaje(uTipo);
    if (szClave == nullptr || m_svcIdxDefsConverter.Get() == nullptr)
        return DevolverUInt(0);
    return DevolverUInt(m_svcIdxDefsConverter->GetIdxFromID(StrHandle(szClave), DEFCTX_TECNOLOGIAS));
}

#include "platform/Safeguards.h"
