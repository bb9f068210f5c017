// The land battle's event-handler records and their tests.
#include "ui/widgets/scripting/LuaEventoBatalla.h"

#include "ui/framework/scripting/UI_LUAManager.h"
#include "ui/widgets/units/TroopSource.h"

#include "platform/Safeguards.h"

// Builds and tests the battle's handler records. CreateLuaEventoBatalla turns a script's value
// list into a record, or returns null so that the caller can try other kinds. A game message is
// then tested in two steps: its number must equal the kind, and its parameters must fit the stored
// ones. The troop key is resolved at each test through the troop source pointer taken at creation,
// which the record keeps but does not own.
CLuaEventoBatalla::CLuaEventoBatalla(int32_t iKind, const uint32_t (&aParams)[5], StrHandle hName,
                                     const ITroopSource* pTropas)
    : m_iKind(iKind), m_hName(std::move(hName)), m_pTropas(pTropas)
{
    // Reads the member because the parameter has already been moved from.
    m_uNombre = m_hName ? m_hName.Id() : aParams[1];
    for (int i = 0; i < 5; ++i)
        m_aParams[i] = aParams[i];
}

uint32_t CLuaEventoBatalla::Troop() const
{
    return m_pTropas != nullptr ? m_pTropas->FindTutorialTroop(m_aParams[0]) : 0;
}

bool CLuaEventoBatalla::InsideCircle(const sMsg& msg) const
{
    // In double precision: a radius beyond 65535 squared would not fit 32 bits.
    const double fDX = static_cast<double>(MsgParamToFloat(msg.m_P2)) - static_cast<double>(m_aParams[1]);
    const double fDZ = static_cast<double>(MsgParamToFloat(msg.m_P3)) - static_cast<double>(m_aParams[2]);
    const double fRadius = static_cast<double>(m_aParams[3]);
    // The comparison is strict: with radius 5, an offset of (3, 4) gives 25 < 25 and does not
    // match, and a radius of 0 matches nothing.
    return fDX * fDX + fDZ * fDZ < fRadius * fRadius;
}

bool CLuaEventoBatalla::MatchesGameMessage(const sMsg& msg) const
{
    if (msg.m_uMsg != static_cast<uint32_t>(m_iKind))
        return false;
    const MsgParam uTropaMsg = static_cast<uint32_t>(msg.m_P1);
    switch (m_iKind)
    {
    case LUA_EVENTO_TROPA_MOVIDA:
    {
        const uint32_t uTropa = Troop();
        // Here an unresolved key matches no message, while in the order kinds below a 0 stands for
        // any troop.
        return uTropa != 0 && uTropa == uTropaMsg && InsideCircle(msg);
    }
    case LUA_EVENTO_ORDEN_MOV:
    {
        // 666 is compared as it stands with the message's first parameter and is never looked up
        // as a key.
        const uint32_t uTropa = m_aParams[0] == kOrdenCincoTropas ? kOrdenCincoTropas : Troop();
        return (uTropa == 0 || uTropa == uTropaMsg) && InsideCircle(msg);
    }
    case LUA_EVENTO_ORDEN_APOSTAR:
    {
        const uint32_t uTropa = Troop();
        const uint32_t uEdificio = static_cast<uint32_t>(msg.m_P2);
        // A message that carries building 0 passes whatever building the handler names.
        return (uTropa == 0 || uTropa == uTropaMsg) && (uEdificio == 0 || uEdificio == m_uNombre);
    }
    case LUA_EVENTO_ORDEN_ATACARADIST:
    {
        const uint32_t uTropa = Troop();
        return uTropa == 0 || uTropa == uTropaMsg;
    }
    case LUA_EVENTO_TROPAS_SELECCIONADAS:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<CLuaEvento> CreateLuaEventoBatalla(const VariantList& values, const ITroopSource* pTropas)
{
    uint32_t uKind = 0;
    if (values.empty() || !ScriptNumberToWord(values[0], uKind))
        return nullptr;
    const int32_t iKind = static_cast<int32_t>(uKind);
    if (iKind != LUA_EVENTO_TROPA_MOVIDA && iKind != LUA_EVENTO_ORDEN_MOV &&
        iKind != LUA_EVENTO_ORDEN_APOSTAR && iKind != LUA_EVENTO_ORDEN_ATACARADIST &&
        iKind != LUA_EVENTO_TROPAS_SELECCIONADAS)
        return nullptr;
    uint32_t aParams[5] = {0, 0, 0, 0, 0};
    // values[0] is the kind, so p1 to p5 come from values[1] to values[5]; a missing or
    // unconvertible value becomes 0.
    for (size_t i = 0; i < 5; ++i)
        if (i + 1 < values.size() && !ScriptNumberToWord(values[i + 1], aParams[i]))
            aParams[i] = 0;
    StrHandle hName;
    // values[2] is p2; a text there is kept as a handle, since the numeric array cannot hold it.
    if (iKind == LUA_EVENTO_ORDEN_APOSTAR && IsScriptText(values, 2))
        hName = StrHandle(values[2].GetText());
    return std::make_unique<CLuaEventoBatalla>(iKind, aParams, std::move(hName), pTropas);
}
