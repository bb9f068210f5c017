// The script's questions to my diplomatic minister about messages it built: whether the rules allow the
// kind, whether the minister sees no obstacle, whether the sender may use the kind yet, and a treaty's price
// and value. Each judges the first message of the table and answers nothing for an empty table.
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "campaign_ai/script/ScriptArgs.h"
#include "campaign_ai/script/ScriptResults.h"

#include <vector>

const CAIGestion_Diplomatic*
svcCallbacksAIBase::LeerMensajeParaDiplomatico(CScriptLector& lector, TMensajeDiplomatico& mensaje) const
{
    if (m_pPresident == nullptr || lector.Posicion() != 0)
        return nullptr;
    // An empty table would read as a message of no fields: nothing to judge.
    uint32_t uElementos = 0;
    CScriptLector cabecera(lector);
    if (!cabecera.Tabla(uElementos) || uElementos == 0)
        return nullptr;
    std::vector<TMensajeDiplomatico> mensajes;
    if (!LeerMensajes(lector, mensajes) || mensajes.empty())
        return nullptr;
    mensaje = mensajes.front();
    return dynamic_cast<const CAIGestion_Diplomatic*>(m_pPresident->GetMinister(MINISTER_DIPLOMATIC));
}

int svcCallbacksAIBase::PuedeEnviarMensajeDiplomaticoPorTipo(const VariantList& args)
{
    CScriptLector lector(args);
    TMensajeDiplomatico m;
    const CAIGestion_Diplomatic* pDiplomatico = LeerMensajeParaDiplomatico(lector, m);
    return pDiplomatico != nullptr && lector.Completo() ? DevolverBool(pDiplomatico->CheckRule(m)) : 0;
}

int svcCallbacksAIBase::PuedeEnviarMensajeDiplomatico(const VariantList& args)
{
    // The incidence or initiative kind after the message must be there, but the answer does not use it.
    CScriptLector lector(args);
    TMensajeDiplomatico m;
    int32_t iOrigen = 0;
    const CAIGestion_Diplomatic* pDiplomatico = LeerMensajeParaDiplomatico(lector, m);
    return pDiplomatico != nullptr && lector.Entero(iOrigen) && lector.Completo()
               ? DevolverBool(pDiplomatico->CanSendMessage(m))
               : 0;
}

int svcCallbacksAIBase::PuedeActivarMensajeDiplomaticoPorTipo(const VariantList& args)
{
    CScriptLector lector(args);
    TMensajeDiplomatico m;
    const CAIGestion_Diplomatic* pDiplomatico = LeerMensajeParaDiplomatico(lector, m);
    return pDiplomatico != nullptr && lector.Completo()
               ? DevolverBool(pDiplomatico->CanActivateKind(m.uIDJugadorEmisor, m.tipo))
               : 0;
}

int svcCallbacksAIBase::GetPrecioOfTratado(const VariantList& args)
{
    CScriptLector lector(args);
    TMensajeDiplomatico m;
    const CAIGestion_Diplomatic* pDiplomatico = LeerMensajeParaDiplomatico(lector, m);
    bool bFlag = false;
    if (pDiplomatico == nullptr || (!lector.Completo() && (!lector.Logico(bFlag) || !lector.Completo())))
        return 0;
    return DevolverInt(pDiplomatico->GetTreatyPrice(m, bFlag));
}

int svcCallbacksAIBase::GetValorOfTratado(const VariantList& args)
{
    CScriptLector lector(args);
    TMensajeDiplomatico m;
    const CAIGestion_Diplomatic* pDiplomatico = LeerMensajeParaDiplomatico(lector, m);
    return pDiplomatico != nullptr && lector.Completo() ? DevolverInt(pDiplomatico->GetTreatyValue(m)) : 0;
}

#include "platform/Safeguards.h"
