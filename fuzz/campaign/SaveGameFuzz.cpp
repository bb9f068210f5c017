// Feeds arbitrary bytes to the save-game reader as the campaign loading proc reads a save, over the sample
// campaign's definitions and over the Europe campaign's (a save is read over the definitions of the campaign
// the game started with); what loads must save and load again.
#include "campaign/defs/CampaignDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/PartidaGuardada.h"
#include "core/files/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct SDefinitions
{
    explicit SDefinitions(const char* pszFile)
    {
        if (!defs.LoadSvcDefs(StrHandle(pszFile)))
            std::abort();
        servicios.mapa = {&defs.GetIdxDefsConverter(), &defs.GetDefPaises(),  &defs.GetDefProvincias(),
                          &defs.GetDefCapitales(),     &defs.GetDefPuertos(), &defs.GetDefConstrucciones()};
        servicios.pDefJugadores = &defs.GetDefJugadores();
        servicios.pDefTropas = &defs.GetDefTropas();
        servicios.pDefBarcos = &defs.GetDefBarcos();
        servicios.pDefInstTropas = &defs.GetDefInstTropas();
        servicios.pDefQuests = &defs.GetDefQuests();
    }
    CCampaignDefs defs;
    CEstadoJuego::SServicios servicios;
};

/// The string table and the search path, made before the definitions are read.
struct SDataFolder
{
    SDataFolder()
    {
        StrHandleTableInit();
        AddSearchPath(CORVESSA_SAMPLE_DATA);
    }
};

struct SCampaigns
{
    SDataFolder folder;
    SDefinitions sample{"campaign/definitions.dat"};
    SDefinitions europa{"campaign/europa.dat"};
};

void ReadOver(const SDefinitions& campaign, const uint8_t* data, size_t size)
{
    CEstadoJuego estado(campaign.servicios);
    std::string error;
    if (!LeerPartida(estado, data, size, error))
        return;
    std::vector<uint8_t> bytes;
    if (!EscribirPartida(estado, TFileSaveHeader{}, bytes))
        std::abort();
    CEstadoJuego otro(campaign.servicios);
    if (!LeerPartida(otro, bytes.data(), bytes.size(), error))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SCampaigns s_Campaigns;
    ReadOver(s_Campaigns.sample, data, size);
    ReadOver(s_Campaigns.europa, data, size);
    return 0;
}
