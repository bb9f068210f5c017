// The stream form of a quest's state.
#include "campaign/state/records/QuestRecords.h"

#include "core/files/Stream.h"

namespace
{
constexpr float kVersionQuests = 2.3f;
} // namespace

bool TInfoQuest::Write(CStream* pStream) const
{
    CSaveWriter out(pStream);
    out.Words({uIDThis, uIdxThis, uIDJugGanador});
    out.Flag(bActivo);
    out.IdSet(setJugHabilitados);
    return out.Ok();
}

bool TInfoQuest::Read(CStream* pStream)
{
    CSaveReader in(pStream);
    if (VersionAlMenos(kVersionQuests))
    {
        in.Words({uIDThis, uIdxThis, uIDJugGanador});
        in.Flag(bActivo);
        in.IdSet(setJugHabilitados);
    }
    return in.Ok();
}

#include "platform/Safeguards.h"
