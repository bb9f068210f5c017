// The sample campaign's definitions, loaded from the sample data tree as the game loads them, and the
// services a campaign state built over them reads.
#pragma once

#include "SampleDataFolder.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "core/files/FileSystem.h"

#include <gtest/gtest.h>

class CSampleCampaign final
{
public:
    CSampleCampaign()
    {
        AddSearchPath(kSampleDataFolder);
        EXPECT_TRUE(m_Defs.LoadSvcDefs(StrHandle("campaign/definitions.dat")));
    }
    ~CSampleCampaign() { UnmountAll(); }
    CSampleCampaign(const CSampleCampaign&) = delete;
    CSampleCampaign& operator=(const CSampleCampaign&) = delete;

    CEstadoJuego::SServicios Servicios(const IDescTropaSource* pDescTropas,
                                       const svcDatosArranque* pDatosArranque) const
    {
        CEstadoJuego::SServicios servicios;
        servicios.mapa = {&m_Defs.GetIdxDefsConverter(), &m_Defs.GetDefPaises(),
                          &m_Defs.GetDefProvincias(),    &m_Defs.GetDefCapitales(),
                          &m_Defs.GetDefPuertos(),       &m_Defs.GetDefConstrucciones()};
        servicios.pDefJugadores = &m_Defs.GetDefJugadores();
        servicios.pDefTropas = &m_Defs.GetDefTropas();
        servicios.pDefBarcos = &m_Defs.GetDefBarcos();
        servicios.pDefInstTropas = &m_Defs.GetDefInstTropas();
        servicios.pDefQuests = &m_Defs.GetDefQuests();
        servicios.pDescTropas = pDescTropas;
        servicios.pDatosArranque = pDatosArranque;
        return servicios;
    }
    /// The definition index of an identifier in a context; 0 when none.
    uint32_t Idx(const char* pszID, int32_t iContext) const
    {
        return m_Defs.GetIdxDefsConverter().GetIdxFromID(StrHandle(pszID), iContext);
    }
    /// The country's variant of a troop kind ("INFANTERIA", "RUSIA").
    uint32_t Tropa(const char* pszKind, const char* pszPais) const
    {
        return m_Defs.GetDefTropas().GetIdxDefPais(StrHandle(pszKind), Idx(pszPais, DEFCTX_PAISES));
    }
    uint32_t Barco(const char* pszKind, const char* pszPais) const
    {
        return m_Defs.GetDefBarcos().GetIdxDefPais(StrHandle(pszKind), Idx(pszPais, DEFCTX_PAISES));
    }

    CCampaignDefs m_Defs;
};
