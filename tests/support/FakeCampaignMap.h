// The campaign map's services as the campaign script manager calls them: provinces with owners and
// buildings, pieces that arrive when the test says so, and every order written to a log as one line.
#pragma once

#include "ui/widgets/scripting/CampaignMapServices.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// Stands in for the campaign map without having one: orders append a line to m_Log in the sequence
// they are called, and queries answer from public containers the test fills beforehand. An order
// changes neither provinces nor arrivals, so a piece counts as arrived once the test puts its
// (kind, id) pair into m_Llegadas. New armies and fleets draw their ids from one shared counter.
// Queries write nothing to the log, and an unknown province, player or building gives 0.
class CFakeCampaignMap final : public ICampaignMapServices
{
public:
    struct SProvincia
    {
        // Independent of the key in m_Provincias: FindProvinciaByIdx goes from key to id, and the
        // other province queries start from the id.
        uint32_t uID = 0;
        uint32_t uIDJugador = 0;
        std::map<uint32_t, uint32_t> edificios; ///< class to building id
    };

    void SelectElement(uint32_t uKind, uint32_t uID) override
    {
        Log("select " + std::to_string(uKind) + " " + std::to_string(uID));
    }
    void SelectProvince(uint32_t uID) override { Log("select-province " + std::to_string(uID)); }
    void ShowProvinceContents(uint32_t uID) override { Log("contents " + std::to_string(uID)); }
    void ClearProvinceContents() override { Log("clear-contents"); }

    uint32_t FindProvinciaByIdx(uint32_t uIdx) const override
    {
        const auto found = m_Provincias.find(uIdx);
        return found != m_Provincias.end() ? found->second.uID : 0;
    }
    uint32_t GetIDJugador(uint32_t uIDProvincia) const override
    {
        const SProvincia* pProvincia = Find(uIDProvincia);
        return pProvincia != nullptr ? pProvincia->uIDJugador : 0;
    }
    uint32_t GetIDEdificioDeTipo(uint32_t uIDProvincia, uint32_t uClase, uint32_t uIDJugador) const override
    {
        const SProvincia* pProvincia = Find(uIDProvincia);
        // Player 0 accepts whoever owns the province. With owner 7, asking for 0 or 7 goes on to
        // the building map, while asking for 8 gives 0.
        if (pProvincia == nullptr || (uIDJugador != 0 && uIDJugador != pProvincia->uIDJugador))
            return 0;
        const auto found = pProvincia->edificios.find(uClase);
        return found != pProvincia->edificios.end() ? found->second : 0;
    }
    bool MoverAgrupacion(uint32_t uID, uint32_t uOrigen, uint32_t uDestino, const float (&pos)[3]) override
    {
        // Coordinates are cut toward zero for the log, so a position of 1.9, -0.5, 3.0 is written
        // as 1,0,3.
        Log("move-group " + std::to_string(uID) + " " + std::to_string(uOrigen) + ">" +
            std::to_string(uDestino) + " " + std::to_string(static_cast<int>(pos[0])) + "," +
            std::to_string(static_cast<int>(pos[1])) + "," + std::to_string(static_cast<int>(pos[2])));
        return true;
    }
    void DestruirAgrupaciones(uint32_t uKind) override { Log("destroy " + std::to_string(uKind)); }
    uint32_t CrearEjercito(uint32_t uJugador, const StrHandle& hPrimero, const std::vector<StrHandle>& otros,
                           uint32_t uProvincia) override
    {
        std::string line =
            "army " + std::to_string(uJugador) + " " + std::to_string(uProvincia) + " " + hPrimero.Text();
        for (const StrHandle& hOtro : otros)
            line += std::string(" ") + hOtro.Text();
        Log(line);
        // The first group created gets 500 and the next 501, whichever of the two kinds it is, so
        // an army and a fleet never share an id.
        return m_uNextID++;
    }
    uint32_t CrearFlota(uint32_t uJugador, const std::vector<StrHandle>& barcos, uint32_t uProvincia) override
    {
        std::string line = "fleet " + std::to_string(uJugador) + " " + std::to_string(uProvincia);
        for (const StrHandle& hBarco : barcos)
            line += std::string(" ") + hBarco.Text();
        Log(line);
        return m_uNextID++;
    }
    /// A piece moves toward (province id, 2, 3).
    bool MoverFicha(uint32_t uKind, uint32_t uID, uint32_t uProvincia, float (&point)[3]) override
    {
        Log("move-piece " + std::to_string(uKind) + " " + std::to_string(uID) + " " +
            std::to_string(uProvincia));
        point[0] = static_cast<float>(uProvincia);
        point[1] = 2.0f;
        point[2] = 3.0f;
        return true;
    }
    bool FichaEnDestino(uint32_t uKind, uint32_t uID) const override
    {
        // The presence of the key decides, not the mapped bool: an entry set to false still reads
        // as arrived, so erase it to undo an arrival.
        return m_Llegadas.count({uKind, uID}) != 0;
    }
    uint32_t GetIDJugadorDeDef(uint32_t uIdx) const override
    {
        const auto found = m_JugadoresDeDef.find(uIdx);
        return found != m_JugadoresDeDef.end() ? found->second : 0;
    }

    std::map<uint32_t, SProvincia> m_Provincias; ///< by definition index
    std::map<uint32_t, uint32_t> m_JugadoresDeDef;
    std::map<std::pair<uint32_t, uint32_t>, bool> m_Llegadas; ///< (kind, id) of pieces that arrived
    std::vector<std::string> m_Log;
    uint32_t m_uNextID = 500;

private:
    const SProvincia* Find(uint32_t uID) const
    {
        // Scans by id because the map is keyed by definition index; if two provinces share an id,
        // the one with the lower index wins.
        for (const auto& [uIdx, provincia] : m_Provincias)
            if (provincia.uID == uID)
                return &provincia;
        return nullptr;
    }
    void Log(std::string line) { m_Log.push_back(std::move(line)); }
};
