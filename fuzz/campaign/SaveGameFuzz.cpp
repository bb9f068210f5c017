// Feeds arbitrary bytes to the save-game reader over the sample campaign's definitions, as the campaign
// loading proc reads a save; what loads must save and load again.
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
    SDefinitions()
    {
        StrHandleTableInit();
        AddSearchPath(CORVESSA_SAMPLE_DATA);
        defs.LoadSvcDefs(StrHandle("campaign/definitions.dat"));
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SDefinitions s_Definitions;
    CEstadoJuego estado(s_Definitions.servicios);
    std::string error;
    if (!LeerPartida(estado, data, size, error))
        return 0;
    std::vector<uint8_t> bytes;
    if (!EscribirPartida(estado, TFileSaveHeader{}, bytes))
        std::abort();
    CEstadoJuego otro(s_Definitions.servicios);
    if (!LeerPartida(otro, bytes.data(), bytes.size(), error))
        std::abort();
    return 0;
}
