// The land battle's event-handler records: a troop reaching a place, a move, garrison or ranged-attack
// order, and the player's five-troop selection, each naming its troop by a tutorial key.
#pragma once

#include "ui/framework/scripting/LuaEvento.h"

class ITroopSource;

/// The kinds and their script constants.
enum ELuaEventoBatallaKind : int32_t
{
    LUA_EVENTO_TROPA_MOVIDA = 6,
    LUA_EVENTO_ORDEN_MOV = 7,
    LUA_EVENTO_ORDEN_APOSTAR = 8,
    LUA_EVENTO_ORDEN_ATACARADIST = 9,
    LUA_EVENTO_TROPAS_SELECCIONADAS = 77778,
};

/// The move order given to five selected troops at once, which kind 7 names instead of a key.
inline constexpr uint32_t kOrdenCincoTropas = 666;

/// One battle handler: the kind's message number and p1 to p5; the troop of p1 is looked up when a message
/// is tested, so a key names whichever troop fits it then.
class CLuaEventoBatalla final : public CLuaEvento
{
public:
    CLuaEventoBatalla(int32_t iKind, const uint32_t (&aParams)[5], StrHandle hName,
                      const ITroopSource* pTropas);
    bool MatchesGameMessage(const sMsg& msg) const override;

private:
    /// The troop of the handler's key; 0 when none fits (or without a troop source).
    uint32_t Troop() const;
    /// (x, z) of the message's second and third parameters strictly inside p4 of (p2, p3).
    bool InsideCircle(const sMsg& msg) const;

    int32_t m_iKind;
    uint32_t m_aParams[5];
    StrHandle m_hName;      ///< kind 8: the building's name when p2 was a text
    uint32_t m_uNombre = 0; ///< the name kind 8 compares: that text's handle, else the p2 number
    const ITroopSource* m_pTropas;
};

/// A battle record of the kind the first value names; null for any other kind, which the base creates.
std::unique_ptr<CLuaEvento> CreateLuaEventoBatalla(const VariantList& values, const ITroopSource* pTropas);
