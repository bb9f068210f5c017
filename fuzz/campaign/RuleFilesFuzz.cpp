// Feeds arbitrary bytes to the campaign rule evaluator as one of its rule files, over the sample campaign's
// definitions: every one of the seven readers reads the same file (each takes the sections it knows), then
// the questions that answer from the rules alone are asked over every rank, building and technology.
#include "campaign/defs/CampaignDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/sb/SBNode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// A scratch folder and the sample definitions are set up once, on the first input, and reused by
// later ones. Each input overwrites reglas.sb in that folder, is loaded by a fresh evaluator
// through its readers, and is then queried by AskRanks and AskDefinitions, whose sums serve only
// to use the answers. The file cache is cleared around each run, because the file name stays the
// same while its contents change.
std::filesystem::path g_Folder;

// Runs at exit, where the error code overload keeps a failed removal from throwing.
void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_Folder, ignored);
}

/// The folder the input is written into, searched before the sample data; the sample's definitions.
struct SCampaign
{
    SCampaign()
    {
        // The six X characters are replaced in place by mkdtemp, which is why the pattern is a
        // mutable string; each process gets a folder of its own.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvessa-rules-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        g_Folder = pattern;
        std::atexit(RemoveFolder);
        StrHandleTableInit();
        CreateMsgRegistry();
        AddSearchPath(g_Folder.string() + "/");
        AddSearchPath(CORVESSA_SAMPLE_DATA);
        // The string table and both search paths must be ready by now, since the definitions are
        // named by a handle and found by relative path. Without them no input could be tested, so
        // failure aborts.
        if (!defs.LoadSvcDefs(StrHandle("campaign/definitions.dat")))
            std::abort();
        servicios = CEvaluadorReglas::ServiciosDeDefiniciones(defs);
    }
    CCampaignDefs defs;
    CEvaluadorReglas::SServicios servicios;
};

uint32_t AskRanks(const CEvaluadorReglas& reglas)
{
    uint32_t sum = 0;
    // The values run from zero to the largest 32-bit number, so that both ends of the rank
    // thresholds are asked about as well as ordinary amounts.
    for (uint32_t uExperiencia : {0u, 1u, 50u, 100u, 1000u, 100000u, 0xFFFFFFFFu})
    {
        sum += reglas.GetRangoBatallon(uExperiencia) + reglas.GetRangoBarco(uExperiencia) +
               reglas.GetRangoBatallonFusion(uExperiencia);
        for (uint32_t uRango = 0; uRango < 6; ++uRango)
        {
            sum += reglas.SubirRangoBatallon(uRango, uExperiencia, 10) +
                   reglas.SubirRangoBarco(uRango, uExperiencia, 10);
            // The comparison turns the float into 0 or 1. Converting it directly to an integer
            // would be undefined for a NaN or an out-of-range value, which odd rules might
            // produce.
            sum += reglas.GetProgresoRangoBatallon(uExperiencia, uRango) > 0.5f ? 1 : 0;
            sum += reglas.GetProgresoRangoBarco(uExperiencia, uRango) > 0.5f ? 1 : 0;
        }
        for (uint32_t uMando : {0x40000u, 0x80000u, 0x100000u, 0x200000u, 0u})
            sum += reglas.GetProgresoRangoMando(uExperiencia, uMando) > 0.5f ? 1 : 0;
    }
    for (uint32_t uRango = 0; uRango < 6; ++uRango)
        sum += reglas.GetExpRangoBatallon(uRango) + reglas.GetExpRangoBarco(uRango) +
               reglas.GetExpSiguienteRangoBatallon(uRango) + reglas.GetExpSiguienteRangoBarco(uRango);
    for (uint32_t uMando : {0x40000u, 0x80000u, 0x100000u, 0x200000u, 0u})
        sum += reglas.GetExpSiguienteRangoMando(uMando);
    for (uint32_t uDificultad = 0; uDificultad < 4; ++uDificultad)
        for (const bool bHuida : {false, true})
            sum += reglas.GetIncExpBatallon(uDificultad, bHuida) + reglas.GetIncExpBarco(uDificultad, bHuida);
    return sum;
}

uint32_t AskDefinitions(const CEvaluadorReglas& reglas, const CCampaignDefs& defs)
{
    uint32_t sum = reglas.GetMaxTurnosProteccionMutua();
    for (const auto& pDef : defs.GetDefConstrucciones().GetDefs())
        sum += reglas.GetCapacidadCuartel(pDef->uIdxIDThis) + reglas.GetCapacidadPuerto(pDef->uIdxIDThis);
    for (const auto& pDef : defs.GetDefTecnologias().GetDefs())
        sum += reglas.GetTurnosActivosReclutamientoForzoso(pDef->uIdxIDThis) +
               reglas.GetTurnosEsperaReclutamientoForzoso(pDef->uIdxIDThis);
    // Each loaded rule is looked up again by its own index, adding 1 when it is found.
    for (const auto& pRegla : reglas.GetReglasTecnologias())
        sum += reglas.GetReglaTecnologia(pRegla->hIdxDefRegla) != nullptr ? 1 : 0;
    for (const auto& pRegla : reglas.GetReglasConstrucciones())
        sum += reglas.GetReglaConstruccion(pRegla->hIdxDefRegla) != nullptr ? 1 : 0;
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SCampaign s_Campaign;
    {
        // The block closes the file, and so flushes it, before a reader opens it. Truncating keeps
        // the tail of a longer earlier input out of a shorter one.
        std::ofstream out(g_Folder / "reglas.sb", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Every reader parses the file anew, as each campaign start does.
    SBFileCacheClear();
    {
        CEvaluadorReglas reglas(s_Campaign.servicios);
        const StrHandle hFichero("reglas.sb");
        reglas.LoadReglasGenerales(hFichero);
        reglas.LoadReglasResBatalla(hFichero);
        reglas.LoadReglasTecnologias(hFichero);
        reglas.LoadReglasConstrucciones(hFichero);
        reglas.LoadReglasPuntuacion(hFichero);
        reglas.LoadReglasComercio(hFichero);
        reglas.LoadAfinidadRegimenes(hFichero);
        // Storing to a volatile keeps the compiler from discarding the queries.
        volatile uint32_t sink = AskRanks(reglas) + AskDefinitions(reglas, s_Campaign.defs);
        (void)sink;
    }
    SBFileCacheClear();
    return 0;
}
