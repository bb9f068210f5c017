// A cannonball that records its launches instead of flying: the gun crew's shots as the tests read them.
#pragma once

#include "battle/mode/scenario/BalaCanon.h"
#include "core/procs/ObjectFactory.h"

#include <vector>

class CFakeBalaCanon final : public CBalaCanon
{
public:
    using CBalaCanon::CBalaCanon;

    uint32_t GetID() const override { return 0; }
    bool Init(const SLanzamientoBala& launch) override
    {
        s_Launches.push_back(launch);
        return true;
    }

    /// Registers the fake under "BALA_CANION" and forgets earlier launches.
    static void Register()
    {
        s_Launches.clear();
        CObjectFactory::RegisterCreator("BALA_CANION", &CreateProcOf<CFakeBalaCanon>);
    }

    static inline std::vector<SLanzamientoBala> s_Launches;
};
