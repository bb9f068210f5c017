// The sample campaign with the definitions the economy and construction queries read (capitals, ports and
// the technology tree), rule files of the test's own, and helpers that place buildings and set a player's
// record.
#pragma once

#include "SampleRulesTest.h"

#include "campaign/defs/ArbolTecnologiasDefs.h"

#include <initializer_list>
#include <set>
#include <string>

class EconomiaRulesTest : public SampleRulesTest
{
protected:
    EconomiaRulesTest()
    {
        m_Servicios.pDefCapitales = &m_Sample.m_Defs.GetDefCapitales();
        m_Servicios.pDefPuertos = &m_Sample.m_Defs.GetDefPuertos();
        m_Servicios.pDefArbolTecnologias = &m_Arbol;
        EXPECT_TRUE(m_Arbol.Load(StrHandle("campaign/tree.dat")));
        m_Arbol.BuildTablas();
    }

    uint32_t Prov(const char* pszDef) const { return m_World.Provincia(pszDef); }
    uint32_t Idx(const char* pszID, int32_t iContext) const { return m_Sample.Idx(pszID, iContext); }
    uint32_t Edificio(const char* pszID) const { return Idx(pszID, DEFCTX_CONSTRUCCIONES); }
    SJugador& Record(uint32_t uIDJugador) { return *m_World.GetEstado().GetJugador(uIDJugador); }
    /// Unlocks the buildings for the player and researches the technologies.
    void Habilitar(uint32_t uIDJugador, std::initializer_list<const char*> edificios,
                   std::initializer_list<const char*> tecnologias)
    {
        for (const char* pszEdificio : edificios)
            Record(uIDJugador).habilitados.construcciones.Insert(Edificio(pszEdificio));
        for (const char* pszTecnologia : tecnologias)
            Record(uIDJugador).tecnologiasInvestigadas.Insert(Idx(pszTecnologia, DEFCTX_TECNOLOGIAS));
    }
    /// The list's keys, in order.
    std::vector<std::string> Claves(const CKeyedPoolList& set) const
    {
        std::vector<std::string> claves;
        for (const CKeyedPoolList::SNode* pNode = set.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
            claves.push_back(m_Sample.m_Defs.GetIdxDefsConverter()
                                 .GetIDFromIdx(pNode->m_data, DEFCTX_CONSTRUCCIONES)
                                 .Text());
        return claves;
    }

    svcDefArbolTecnologias m_Arbol{&m_Sample.m_Defs.GetIdxDefsConverter(),
                                   &m_Sample.m_Defs.GetDefTecnologias(), &m_Sample.m_Defs.GetDefJugadores(),
                                   &m_Sample.m_Defs.GetDefConstrucciones()};
};
