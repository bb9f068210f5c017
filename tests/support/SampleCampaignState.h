// A campaign state over the sample campaign's definitions, with helpers that build its map and name
// provinces, countries and players by their definitions.
#pragma once

#include "app/services/DatosArranque.h"
#include "support/FakeDescTropaSource.h"
#include "support/SampleCampaign.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <string>

class SampleCampaignStateTest : public ::testing::Test
{
protected:
    SampleCampaignStateTest() : m_Estado(m_Sample.Servicios(&m_Descs, &m_Arranque)) {}

    uint32_t Idx(const char* pszID, int32_t iContext) const { return m_Sample.Idx(pszID, iContext); }
    /// Every province, then every country.
    void CreaMapa()
    {
        for (const auto& pDef : m_Sample.m_Defs.GetDefProvincias().GetDefs())
            ASSERT_NE(m_Estado.GetDatosMapa().CreateProvincia(pDef->uIdxIDThis), 0u);
        for (const auto& pDef : m_Sample.m_Defs.GetDefPaises().GetDefs())
            ASSERT_NE(m_Estado.GetDatosMapa().CreatePais(pDef->uIdxIDThis), 0u);
    }
    /// Countries and provinces are known by their definitions' names.
    static uint32_t Provincia(const char* pszID) { return StrHandle(std::string("PROV_") + pszID).Id(); }
    static uint32_t Pais(const char* pszID) { return StrHandle(std::string("PAIS_") + pszID).Id(); }
    uint32_t Jugador(const char* pszDef, const char* pszTipo = "JUGADOR_LOCAL_ORDENADOR")
    {
        return m_Estado.AddJugador(Idx(pszDef, DEFCTX_JUGADORES), StrHandle(pszTipo));
    }
    sProvincia& Prov(const char* pszID) { return *m_Estado.GetDatosMapa().GetProvincia(Provincia(pszID)); }

    SStringTableScope m_Strings;
    CSampleCampaign m_Sample;
    CFakeDescTropaSource m_Descs;
    svcDatosArranque m_Arranque;
    CEstadoJuego m_Estado;
};
