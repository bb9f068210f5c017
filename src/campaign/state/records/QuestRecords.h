// The state of one quest in the campaign.
#pragma once

#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/SaveRecord.h"

#include <cstdint>

struct TInfoQuest final : ISaveRecord
{
    /// Every field only from files of 2.3 on; older files leave the defaults.
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDThis = 0;
    uint32_t uIdxThis = 0; ///< its quest definition
    uint32_t uIDJugGanador = 0;
    bool bActivo = false;
    CIdSet setJugHabilitados;
};
