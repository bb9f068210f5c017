// Campaign definitions of any size for benchmarks: the sample campaign's sources with generated countries
// appended, each with its player, a capital, land provinces in a chain along the coast, ports on every
// fourth land province reaching three rings of sea, and its own variants of every troop and ship kind.
// The sources are compiled by the campaign definitions compiler, so the result is what the game reads.
#pragma once

#include "CampaignSources.h"
#include "campaign/defs/CampaignDefs.h"
#include "core/files/FileSystem.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

struct SGeneratedCampaignSizes
{
    uint32_t uJugadores = 16; ///< players in all, the sample's six included
    uint32_t uTierra = 400;   ///< land provinces in all
    uint32_t uMar = 100;      ///< sea provinces in all
};

namespace generated_campaign
{
inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline uint32_t CountOf(const std::string& text, const std::string& what)
{
    uint32_t uCount = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size()))
        ++uCount;
    return uCount;
}

inline std::string Tierra(uint32_t i)
{
    return "GEN_TIERRA_" + std::to_string(i);
}
inline std::string Mar(uint32_t i)
{
    return "GEN_MAR_" + std::to_string(i);
}
inline std::string Pais(uint32_t k)
{
    return "GEN_PAIS_" + std::to_string(k);
}

/// Adds the generated countries to every "COUNTRIES" list, so that each has its troop and ship variants.
inline std::string WithCountries(std::string text, const std::string& paises)
{
    const std::string key = ".COUNTRIES [";
    for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos + key.size()))
        text.insert(pos + key.size(), paises);
    return text;
}
} // namespace generated_campaign

/// Writes the sources into the folder and compiles them into folder/campaign/generada.dat; false with the
/// compiler's messages when they are not sound, or with the sample's counts above the sizes asked for.
inline bool GenerateCampaignDefs(const std::filesystem::path& sampleSources,
                                 const std::filesystem::path& folder, const SGeneratedCampaignSizes& sizes,
                                 std::string& error)
{
    namespace gc = generated_campaign;
    std::filesystem::create_directories(folder / "sources");
    std::filesystem::create_directories(folder / "campaign");
    std::vector<std::string> texts;
    for (const std::string& name : CampaignSourceFiles())
        texts.push_back(gc::ReadText(sampleSources / name));
    const auto text = [&texts](const char* pszName) -> std::string&
    {
        const std::vector<std::string> names = CampaignSourceFiles();
        return texts[static_cast<size_t>(std::find(names.begin(), names.end(), pszName) - names.begin())];
    };

    const uint32_t uJugadoresMuestra = gc::CountOf(text("players.sb"), ".COUNTRY \"");
    const uint32_t uTierraMuestra = gc::CountOf(text("provinces.sb"), ".LOCATION \"LAND\"");
    const uint32_t uMarMuestra = gc::CountOf(text("provinces.sb"), ".LOCATION \"SEA\"");
    // Each generated country needs a land province for its capital, and the ports three seas of their own.
    if (sizes.uJugadores <= uJugadoresMuestra ||
        sizes.uTierra < uTierraMuestra + (sizes.uJugadores - uJugadoresMuestra) ||
        sizes.uMar < uMarMuestra + 3)
    {
        error = "the sizes do not exceed the sample's own";
        return false;
    }
    const uint32_t uPaises = sizes.uJugadores - uJugadoresMuestra;
    const uint32_t uTierra = sizes.uTierra - uTierraMuestra;
    const uint32_t uMar = sizes.uMar - uMarMuestra;

    // Land province i belongs to country i mod n and touches its neighbours in the chain and sea i mod m.
    std::ostringstream paises;
    std::ostringstream lista;
    for (uint32_t k = 0; k < uPaises; ++k)
    {
        lista << " \"" << gc::Pais(k) << "\"";
        paises << "\n." << gc::Pais(k) << " [ .NAME \"" << gc::Pais(k) << "\" .DESC \"\" .PROVINCES [";
        for (uint32_t i = k; i < uTierra; i += uPaises)
            paises << " \"" << gc::Tierra(i) << "\"";
        paises << " ] .COLOR_NORMAL [ $FF808080 1 ] .COLOR_SELECTED [ $FF909090 2 ]"
               << " .COLOR_HIGHLIGHTED [ $FFA0A0A0 3 ] .INFLUENCE1 [ \"" << gc::Pais((k + 1) % uPaises)
               << "\" ] .INFLUENCE2 [ \"" << gc::Pais((k + 2) % uPaises) << "\" ] ]\n";
    }
    std::ostringstream provincias;
    std::ostringstream capitales;
    std::ostringstream puertos;
    const auto provincia = [&provincias](const std::string& id, const char* pszUbicacion,
                                         const std::string& extra, const std::vector<std::string>& vecinas)
    {
        provincias << "\n." << id << " [ .NAME \"" << id << "\" .DESC \"\""
                   << " .PRODUCTION [ 50 20 40 100 5 10 ] .CONSUMPTION [ 5 2 20 0 0 0 ]" << extra
                   << " .GRX_OBJECT \"\" .GRX_FILE \"\" .VOLUME_FILE \"\" .SCENARIO \"\" .LOCATION \""
                   << pszUbicacion << "\" .DEFENCE 1.0 .NEIGHBOURS [";
        for (const std::string& vecina : vecinas)
            provincias << " \"" << vecina << "\"";
        provincias << " ] ]\n";
    };
    for (uint32_t i = 0; i < uTierra; ++i)
    {
        std::string extra;
        if (i < uPaises)
        {
            const std::string cap = "GEN_CAP_" + std::to_string(i);
            extra += " .CAPITAL \"" + cap + "\"";
            capitales << "\n." << cap << " [ .NAME \"" << cap << "\" .DESC \"\" .MODEL \"\""
                      << " .POSITION [ 0.0 0.0 0.0 ] .CATEGORY 1 .NEIGHBOURS [ ] ]\n";
        }
        if (i % 4 == 0)
        {
            const std::string puerto = "GEN_PUERTO_" + std::to_string(i);
            extra += " .PORT \"" + puerto + "\"";
            puertos << "\n." << puerto << " [ .NAME \"" << puerto
                    << "\" .DESC \"\" .CATEGORY 1 .NEIGHBOURS [ ]"
                    << " .INFLUENCE1 [ \"" << gc::Mar(i % uMar) << "\" ] .INFLUENCE2 [ \""
                    << gc::Mar((i + 1) % uMar) << "\" ] .INFLUENCE3 [ \"" << gc::Mar((i + 2) % uMar)
                    << "\" ] ]\n";
        }
        std::vector<std::string> vecinas{gc::Mar(i % uMar)};
        if (i > 0)
            vecinas.push_back(gc::Tierra(i - 1));
        if (i + 1 < uTierra)
            vecinas.push_back(gc::Tierra(i + 1));
        provincia(gc::Tierra(i), "LAND", extra, vecinas);
    }
    for (uint32_t j = 0; j < uMar; ++j)
    {
        std::vector<std::string> vecinas{gc::Mar((j + 1) % uMar), gc::Mar((j + uMar - 1) % uMar)};
        for (uint32_t i = j; i < uTierra; i += uMar)
            vecinas.push_back(gc::Tierra(i));
        provincia(gc::Mar(j), "SEA", "", vecinas);
    }
    std::ostringstream jugadores;
    for (uint32_t k = 0; k < uPaises; ++k)
        jugadores << "\n.GEN_JUG_" << k << " [ .NAME \"GEN_JUG_" << k << "\" .DESC \"\" .COUNTRY \""
                  << gc::Pais(k) << "\" .RESOURCES [ 1000 500 800 5000 100 ]"
                  << " .BUILDINGS [ [ .BUILDING \"PALACIO\" .PROVINCE \"" << gc::Tierra(k)
                  << "\" .CAPITAL \"GEN_CAP_" << k << "\" ] ] ]\n";

    text("countries.sb") += paises.str();
    text("provinces.sb") += provincias.str();
    text("capitals.sb") += capitales.str();
    text("ports.sb") += puertos.str();
    text("players.sb") += jugadores.str();
    text("troops.sb") = gc::WithCountries(text("troops.sb"), lista.str());
    text("ships.sb") = gc::WithCountries(text("ships.sb"), lista.str());

    const std::vector<std::string> names = CampaignSourceFiles();
    for (size_t i = 0; i < names.size(); ++i)
        std::ofstream(folder / "sources" / names[i], std::ios::binary) << texts[i];
    std::vector<uint8_t> bytes;
    std::vector<std::string> errors;
    if (!CompileCampaignSources(folder / "sources", bytes, errors))
    {
        error = errors.empty() ? "the generated sources do not compile" : errors.front();
        return false;
    }
    std::ofstream(folder / "campaign" / "generada.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return true;
}

/// Generates the definitions into the folder, adds it to the search paths and loads them.
inline bool LoadGeneratedCampaignDefs(const std::filesystem::path& sampleSources,
                                      const std::filesystem::path& folder,
                                      const SGeneratedCampaignSizes& sizes, CCampaignDefs& defs,
                                      std::string& error)
{
    if (!GenerateCampaignDefs(sampleSources, folder, sizes, error))
        return false;
    AddSearchPath(folder.string());
    if (defs.LoadSvcDefs(StrHandle("campaign/generada.dat")))
        return true;
    error = "the generated definitions do not load";
    return false;
}

/// Generated definitions in a fresh folder under the system's temporary folder, loaded with the sample
/// data's own files searchable too; the folder goes with the object.
class CGeneratedCampaignDefs final
{
public:
    CGeneratedCampaignDefs(const char* pszNombre, const SGeneratedCampaignSizes& sizes,
                           const std::filesystem::path& sampleSources, const std::filesystem::path& sampleData)
        : m_Folder(std::filesystem::temp_directory_path() /
                   (std::string(pszNombre) + "-" + std::to_string(std::random_device()())))
    {
        AddSearchPath(sampleData.string());
        m_bOk = LoadGeneratedCampaignDefs(sampleSources, m_Folder, sizes, m_Defs, m_Error);
    }
    ~CGeneratedCampaignDefs()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }
    CGeneratedCampaignDefs(const CGeneratedCampaignDefs&) = delete;
    CGeneratedCampaignDefs& operator=(const CGeneratedCampaignDefs&) = delete;

    bool IsOk() const { return m_bOk; }
    const std::string& Error() const { return m_Error; }
    CCampaignDefs& Defs() { return m_Defs; }

private:
    std::filesystem::path m_Folder;
    CCampaignDefs m_Defs;
    bool m_bOk = false;
    std::string m_Error;
};
