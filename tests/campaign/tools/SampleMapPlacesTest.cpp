// The sample campaign's places on its map: every building place and every capital stands on a cell of its
// own province in the map's source, and every land province has a place for its occupation flag and its
// resource bars. Each map's frame lies round its source's cells.
#include "MapSource.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "support/BuildFolders.h"
#include "support/SampleCampaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/Safeguards.h"

namespace
{
/// The map source of a campaign's source folder.
bool LeerFuenteMapa(const std::filesystem::path& fuentes, SMapSource& mapa)
{
    // The parser's messages stay in the local list, so a caller learns only that the source was
    // refused. A file that does not open is parsed as empty text.
    const std::filesystem::path path = fuentes / "map" / "mapa.txt";
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> errors;
    return ParseMapSource(path.string(), text.str(), mapa, errors);
}

// Holds the loaded sample campaign beside the text source of its map, so that places from the
// compiled definitions can be looked up in the drawn cells. ProvinciaEn and Clave both give
// province keys as text, which makes the two sides comparable.
class SampleMapPlacesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StrHandleTableInit());
        m_pSample = std::make_unique<CSampleCampaign>();
        ASSERT_TRUE(LeerFuenteMapa(CORVESSA_CAMPAIGN_SOURCES, m_Mapa));
        // Turns the legend round, from the letter drawn in a cell to the province's key, for the
        // lookups of ProvinciaEn.
        for (const SMapLegendEntry& entry : m_Mapa.vLegend)
            m_Claves[entry.cCode] = entry.key;
    }
    void TearDown() override
    {
        // The sample goes before the string table, since its definitions hold handles into that
        // table.
        m_pSample.reset();
        StrHandleTableShutdown();
    }

    /// The key of the province under the ground point; empty outside the map or on a '.' cell.
    std::string ProvinciaEn(float x, float z) const
    {
        // Rows are stored from the far edge down while z grows upwards. With 10 rows of cell size
        // 2, z = 5 lies in the third band from the bottom, floor(2.5) = 2, which is row 10 - 1 - 2
        // = 7.
        const float fFila = static_cast<float>(m_Mapa.vRows.size()) - 1.0f - std::floor(z / m_Mapa.fCell);
        const float fColumna = std::floor(x / m_Mapa.fCell);
        // The range is checked while the values are still floats: converting a negative float to
        // size_t is undefined.
        if (fFila < 0.0f || fColumna < 0.0f || fFila >= static_cast<float>(m_Mapa.vRows.size()))
            return {};
        const std::string& fila = m_Mapa.vRows[static_cast<size_t>(fFila)];
        // The column is measured against its own row, as rows may differ in length.
        if (fColumna >= static_cast<float>(fila.size()))
            return {};
        // A letter means the same province in either case, so it is lowered before the lookup. A
        // '.' has no legend entry and ends as the empty key.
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
        // An entry without a set position has no ground point to look up.
        if (!svcDefLocalizadorConstrucciones::IsPosicion(lugar.posicion))
            continue;
        EXPECT_EQ(ProvinciaEn(lugar.posicion.x, lugar.posicion.z),
                  Clave(lugar.uIdxProvincia, DEFCTX_PROVINCIAS))
            << Clave(lugar.uIdxConstruccion, DEFCTX_CONSTRUCCIONES) << " at " << lugar.posicion.x << ", "
            << lugar.posicion.z;
    }
    const svcDefProvincias& provincias = defs.GetDefProvincias();
    uint32_t uCapitales = 0;
    for (uint32_t i = 0; i < provincias.GetCount(); ++i)
    {
        // A capital index of 0 means that the province has none. Such provinces are passed over
        // and not counted below.
        const sDefProvincia* pDef = provincias.GetAt(i);
        const sDefCapital* pCapital = pDef != nullptr && pDef->uIdxCapital != 0
                                          ? defs.GetDefCapitales().GetDef(pDef->uIdxCapital)
                                          : nullptr;
        if (pCapital == nullptr)
            continue;
        ++uCapitales;
        // Elements 0 and 2 of the model position are x and z on the ground; the height between
        // them plays no part.
        EXPECT_EQ(ProvinciaEn(pCapital->grxModelProvPos[0], pCapital->grxModelProvPos[2]),
                  Clave(pDef->uIdxIDThis, DEFCTX_PROVINCIAS))
            << Clave(pDef->uIdxCapital, DEFCTX_CAPITALES);
    }
    // Keeps the loop from passing on a campaign where hardly any capital was found.
    EXPECT_GE(uCapitales, 5u);
}

TEST_F(SampleMapPlacesTest, EveryLandProvinceHasItsFlagAndBarsPlaces)
{
    const CCampaignDefs& defs = m_pSample->m_Defs;
    const svcDefConstrucciones& edificios = defs.GetDefConstrucciones();
    // An index of 0 means that the identifier is unknown, hence the two assertions before the
    // indices are used.
    const uint32_t uBandera = edificios.GetIdxFromID(StrHandle("DUMMY_BANDERAOCUPACION"));
    const uint32_t uBarras = edificios.GetIdxFromID(StrHandle("DUMMY_BARRARECURSOS"));
    ASSERT_NE(uBandera, 0u);
    ASSERT_NE(uBarras, 0u);
    EXPECT_GT(edificios.GetTipo(uBandera), 6u) << "a dummy makes no map object";
    const svcDefProvincias& provincias = defs.GetDefProvincias();
    for (uint32_t i = 0; i < provincias.GetCount(); ++i)
    {
        const sDefProvincia* pDef = provincias.GetAt(i);
        // Sea provinces need neither place and are left out.
        if (pDef == nullptr || pDef->ubicacion == sDefProvincia::UBICACION_MAR)
            continue;
        const std::string clave = Clave(pDef->uIdxIDThis, DEFCTX_PROVINCIAS);
        for (uint32_t uDummy : {uBandera, uBarras})
        {
            const TVector3 lugar =
                defs.GetDefLocalizadorConstrucciones().FindPosicion(uDummy, pDef->uIdxIDThis);
            // Only the presence of a place is checked here; whether it lies in its own province is
            // the other test's matter.
            EXPECT_TRUE(svcDefLocalizadorConstrucciones::IsPosicion(lugar)) << clave;
        }
    }
}

/// The x and z bounds of each object of a decoration OBJ, in map coordinates (the file's z is the map's
/// negated).
struct SCajaDecoracion
{
    // The bounds start inside out, so the first vertex sets both the minimum and the maximum of
    // each axis.
    float fMinX = 1e30f, fMaxX = -1e30f, fMinZ = 1e30f, fMaxZ = -1e30f;
};

// Reads only the `o` and `v` lines of the OBJ and widens the box of the object named last. An
// object gets its entry at its first vertex, so one without vertices is missing from the result,
// as is everything when the file does not open.
std::map<std::string, SCajaDecoracion> CajasDecoracion(const std::filesystem::path& path)
{
    std::map<std::string, SCajaDecoracion> cajas;
    std::ifstream file(path);
    std::string linea, objeto;
    while (std::getline(file, linea))
    {
        std::istringstream palabras(linea);
        std::string primera;
        palabras >> primera;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        // The first word is compared whole, so `vn` and `vt` lines are not taken for vertices.
        if (primera == "o")
            palabras >> objeto;
        else if (primera == "v" && palabras >> x >> y >> z)
        {
            SCajaDecoracion& caja = cajas[objeto];
            caja.fMinX = std::min(caja.fMinX, x), caja.fMaxX = std::max(caja.fMaxX, x);
            // Negating z swaps its ends: vertices from -20 to 0 in the file become 0 to 20 on the
            // map, so both bounds are taken from -z.
            caja.fMinZ = std::min(caja.fMinZ, -z), caja.fMaxZ = std::max(caja.fMaxZ, -z);
        }
    }
    return cajas;
}

// The decoration OBJ files are written by hand-run figuras.py and checked in: a map grown by rows or columns
// without writing them again leaves provinces outside the frame, with the frame's bar across them.
TEST(SampleMapFrameTest, EachMapsFrameAndGroundLieRoundItsCells)
{
    const std::filesystem::path modelos = std::filesystem::path(CORVESSA_CAMPAIGN_SOURCES) / "models";
    // Both maps keep their decoration in the sample campaign's models folder; only the map source
    // comes from each campaign's own folder.
    for (const auto& [fuentes, decoracion] :
         {std::pair{std::filesystem::path(CORVESSA_CAMPAIGN_SOURCES), "mapa_decoracion.obj"},
          std::pair{std::filesystem::path(CORVESSA_EUROPA_SOURCES), "mapa_decoracion_europa.obj"}})
    {
        SCOPED_TRACE(decoracion);
        SMapSource mapa;
        ASSERT_TRUE(LeerFuenteMapa(fuentes, mapa));
        // The widest row sets the width, since a short row would put the east bar too far in.
        size_t uColumnas = 0;
        for (size_t r = 0; r < mapa.vRows.size(); ++r)
            uColumnas = std::max(uColumnas, MapColumns(mapa, r));
        const float fAncho = mapa.fCell * static_cast<float>(uColumnas);
        const float fFondo = mapa.fCell * static_cast<float>(mapa.vRows.size());

        const auto cajas = CajasDecoracion(modelos / decoracion);
        // Fatal, because the at() calls below would throw on a missing part.
        for (const char* pParte : {"Fondo", "MarcoSur", "MarcoNorte", "MarcoOeste", "MarcoEste"})
            ASSERT_EQ(cajas.count(pParte), 1u) << pParte;
        // The bars' inner edges must meet the cells exactly: south and west at 0, north at rows
        // times cell size, east at columns times cell size. One added column therefore fails the
        // east check until the OBJ is written again.
        EXPECT_FLOAT_EQ(cajas.at("MarcoSur").fMaxZ, 0.0f);
        EXPECT_FLOAT_EQ(cajas.at("MarcoNorte").fMinZ, fFondo);
        EXPECT_FLOAT_EQ(cajas.at("MarcoOeste").fMaxX, 0.0f);
        EXPECT_FLOAT_EQ(cajas.at("MarcoEste").fMinX, fAncho);
        EXPECT_FLOAT_EQ(cajas.at("MarcoOeste").fMaxZ, fFondo) << "the side bars reach the north bar";
        EXPECT_FLOAT_EQ(cajas.at("MarcoEste").fMaxZ, fFondo);
        const SCajaDecoracion& suelo = cajas.at("Fondo");
        // The comparisons are strict, so the ground has to show beyond the outer edge of each of
        // the four bars.
        EXPECT_LT(suelo.fMinX, cajas.at("MarcoOeste").fMinX);
        EXPECT_GT(suelo.fMaxX, cajas.at("MarcoEste").fMaxX);
        EXPECT_LT(suelo.fMinZ, cajas.at("MarcoSur").fMinZ);
        EXPECT_GT(suelo.fMaxZ, cajas.at("MarcoNorte").fMaxZ)
            << "the ground reaches beyond the frame's north bar";
    }
}
} // namespace
