// The sample campaign's places on its map: every building place and every capital stands on a cell of its
// own province in the map's source, and every land province has a place for its occupation flag and its
// resource bars.
#include "MapSource.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "support/BuildFolders.h"
#include "support/SampleCampaign.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/Safeguards.h"

namespace
{
class SampleMapPlacesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StrHandleTableInit());
        m_pSample = std::make_unique<CSampleCampaign>();
        const std::filesystem::path path = std::filesystem::path(CORVESSA_CAMPAIGN_SOURCES) / "map" / "mapa.txt";
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        std::vector<std::string> errors;
        ASSERT_TRUE(ParseMapSource(path.string(), text.str(), m_Mapa, errors));
        for (const SMapLegendEntry& entry : m_Mapa.vLegend)
            m_Claves[entry.cCode] = entry.key;
    }
    void TearDown() override
    {
        m_pSample.reset();
        StrHandleTableShutdown();
    }

    /// The key of the province under the ground point; empty outside the map or on a '.' cell.
    std::string ProvinciaEn(float x, float z) const
    {
        const float fFila = static_cast<float>(m_Mapa.vRows.size()) - 1.0f - std::floor(z / m_Mapa.fCell);
        const float fColumna = std::floor(x / m_Mapa.fCell);
        if (fFila < 0.0f || fColumna < 0.0f || fFila >= static_cast<float>(m_Mapa.vRows.size()))
            return {};
        const std::string& fila = m_Mapa.vRows[static_cast<size_t>(fFila)];
        if (fColumna >= static_cast<float>(fila.size()))
            return {};
        const auto it = m_Claves.find(static_cast<char>(std::tolower(fila[static_cast<size_t>(fColumna)])));
        return it != m_Claves.end() ? it->second : std::string();
    }
    std::string Clave(uint32_t uIdx, int32_t iContexto) const
    {
        const StrHandle& h = m_pSample->m_Defs.GetIdxDefsConverter().GetIDFromIdx(uIdx, iContexto);
        return h ? h.Text() : "";
    }

    std::unique_ptr<CSampleCampaign> m_pSample;
    SMapSource m_Mapa;
    std::map<char, std::string> m_Claves;
};

TEST_F(SampleMapPlacesTest, EveryBuildingPlaceAndCapitalStandsInItsOwnProvince)
{
    const CCampaignDefs& defs = m_pSample->m_Defs;
    const auto& lugares = defs.GetDefLocalizadorConstrucciones().GetLocalizaciones();
    ASSERT_FALSE(lugares.empty());
    for (const auto& lugar : lugares)
    {
        if (!svcDefLocalizadorConstrucciones::IsPosicion(lugar.posicion))
            continue;
        EXPECT_EQ(ProvinciaEn(lugar.posicion.x, lugar.posicion.z), Clave(lugar.uIdxProvincia, DEFCTX_PROVINCIAS))
            << Clave(lugar.uIdxConstruccion, DEFCTX_CONSTRUCCIONES) << " at " << lugar.posicion.x << ", "
            << lugar.posicion.z;
    }
    const svcDefProvincias& provincias = defs.GetDefProvincias();
    uint32_t uCapitales = 0;
    for (uint32_t i = 0; i < provincias.GetCount(); ++i)
    {
        const sDefProvincia* pDef = provincias.GetAt(i);
        const sDefCapital* pCapital =
            pDef != nullptr && pDef->uIdxCapital != 0 ? defs.GetDefCapitales().GetDef(pDef->uIdxCapital) : nullptr;
        if (pCapital == nullptr)
            continue;
        ++uCapitales;
        EXPECT_EQ(ProvinciaEn(pCapital->grxModelProvPos[0], pCapital->grxModelProvPos[2]),
                  Clave(pDef->uIdxIDThis, DEFCTX_PROVINCIAS))
            << Clave(pDef->uIdxCapital, DEFCTX_CAPITALES);
    }
    EXPECT_GE(uCapitales, 5u);
}

TEST_F(SampleMapPlacesTest, EveryLandProvinceHasItsFlagAndBarsPlaces)
{
    const CCampaignDefs& defs = m_pSample->m_Defs;
    const svcDefConstrucciones& edificios = defs.GetDefConstrucciones();
    const uint32_t uBandera = edificios.GetIdxFromID(StrHandle("DUMMY_BANDERAOCUPACION"));
    const uint32_t uBarras = edificios.GetIdxFromID(StrHandle("DUMMY_BARRARECURSOS"));
    ASSERT_NE(uBandera, 0u);
    ASSERT_NE(uBarras, 0u);
    EXPECT_GT(edificios.GetTipo(uBandera), 6u) << "a dummy makes no map object";
    const svcDefProvincias& provincias = defs.GetDefProvincias();
    for (uint32_t i = 0; i < provincias.GetCount(); ++i)
    {
        const sDefProvincia* pDef = provincias.GetAt(i);
        if (pDef == nullptr || pDef->ubicacion == sDefProvincia::UBICACION_MAR)
            continue;
        const std::string clave = Clave(pDef->uIdxIDThis, DEFCTX_PROVINCIAS);
        for (uint32_t uDummy : {uBandera, uBarras})
        {
            const TVector3 lugar = defs.GetDefLocalizadorConstrucciones().FindPosicion(uDummy, pDef->uIdxIDThis);
            EXPECT_TRUE(svcDefLocalizadorConstrucciones::IsPosicion(lugar)) << clave;
        }
    }
}
} // namespace
