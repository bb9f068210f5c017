// A voice played at a battalion.
#include "battle/troops/common/PlayerSound.h"

#include "audio/SoundManager.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "core/sb/SoundNames.h"

// Plays a voice at a battalion, computing the ground height only while the record marks it invalid
// and storing it there for later calls; the plane's second coordinate becomes the world z, with
// the height between.
uint32_t PlayerSoundAt(const StrHandle& hSound, CTropaBase& tropa, bool bNation)
{
    game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    if (!datos.m_bHeightValid)
    {
        datos.m_Height = GetGroundHeight(tropa.GetGround(), datos.m_Pos);
        datos.m_bHeightValid = true;
    }
    const TVector3 position{datos.m_Pos.pos.x, datos.m_Height, datos.m_Pos.pos.y};
    const StrHandle name = bNation ? NationSoundName(hSound, tropa.GetOwnerDefinitionKey()) : hSound;
    return GetSoundManager().Play(name, &position, 1.0f);
}
