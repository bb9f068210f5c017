// The players procs' factory keys from kind and mode.
#include "battle/mode/players/PlayerFactoryKey.h"

#include <gtest/gtest.h>

// Checks by table that PlayerFactoryKey appends _BATALLA for a land battle or _NAVAL for a naval
// one to the player kind, and that JUGADOR_RED first turns into JUGADOR_LOCAL_RED, as in
// JUGADOR_LOCAL_RED_NAVAL.
TEST(PlayerFactoryKeyTest, TheNetworkKindNamesTheLocalStandInOtherKindsTakeTheModeSuffix)
{
    struct SCase
    {
        const char* pszTipo;
        bool bNaval;
        const char* pszKey;
    };
    for (const SCase& c : {SCase{"JUGADOR_RED", false, "JUGADOR_LOCAL_RED_BATALLA"},
                           SCase{"JUGADOR_RED", true, "JUGADOR_LOCAL_RED_NAVAL"},
                           SCase{"JUGADOR_LOCAL_HUMANO", false, "JUGADOR_LOCAL_HUMANO_BATALLA"},
                           SCase{"JUGADOR_LOCAL_ORDENADOR", true, "JUGADOR_LOCAL_ORDENADOR_NAVAL"}})
        EXPECT_EQ(PlayerFactoryKey(c.pszTipo, c.bNaval), c.pszKey) << c.pszTipo;
}
