// The shell's hold on the member serialiser's archive context: installed at start, cleared at the end.
#include "app/services/ArchiveContextService.h"

#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"
#include "core/procs/MemberSerialiser.h"

#include "platform/Safeguards.h"

namespace
{
class CArchiveContextService final : public IArchiveContext
{
public:
    void Set() override { ArchiveContextInit(); }
    void Clear() override { ArchiveContextClear(); }
};
} // namespace

void RegisterArchiveContext(SPlugins& plugins)
{
    static CArchiveContextService s_Service;
    plugins.pArchive = &s_Service;
}
