// The military minister's start.
#include "campaign_ai/ministers/militar/Militar.h"

bool CAIGestion_Militar::Init(IAIGestion_President* pPresident, const StrHandle& hFichero,
                              uint32_t /*uIDJugador*/)
{
    return LoadDefs(pPresident, hFichero);
}
