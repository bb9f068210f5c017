// The influence graph over a generated 4 by 3 grid with a sea column, for the graph's tests.
#pragma once

#include "GraphTestSupport.h"
#include "campaign_ai/graph/DatosConfiguracion.h"
#include "core/files/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

/// A 4 by 3 grid with a sea column: player 1 holds the west, 2 the east, 3 (minor) one province; every
/// land province in the graph player's scope.
class DistanciasGridTest : public ::testing::Test
{
protected:
    DistanciasGridTest() : m_Mundo(4, 3, true)
    {
        AddSearchPath(m_Temp.Path().string());
        m_Mundo.AddJugador(1, true);
        m_Mundo.AddJugador(2, true);
        m_Mundo.AddJugador(3, false);
    }
    ~DistanciasGridTest() override { UnmountAll(); }

    void Construye()
    {
        m_pGrafo = NuevoGrafo(m_Mundo, &m_Relaciones, 1, &m_Configuracion, m_Servicios);
        m_pGrafo->InitRuta("Graph.GRF");
        const uint32_t n = static_cast<uint32_t>(m_pGrafo->GetNodes().size());
        m_pGrafo->SetNumNodes(n);
        m_pGrafo->GetTablaDistancias().Init(n);
        for (TGraphNode& nodo : m_pGrafo->GetNodes())
        {
            const CGridProvincia& p = *m_Mundo.m_Provincias.at(nodo.data.uIDProvincia);
            nodo.data.uIDJugador = p.m_uIDJugador;
            nodo.data.uIDJugadorImperio = p.m_uIDJugador;
            nodo.data.bPropia = true;
            nodo.data.uIDPaisInicial = 100 + p.m_uIDJugador;
            if (nodo.data.iTipo == NODO_TIERRA)
                m_pGrafo->GetTerrestre().push_back(nodo.uIndice);
            else
                m_pGrafo->GetMaritimo().push_back(nodo.uIndice);
        }
    }
    uint32_t Nodo(uint32_t x, uint32_t y) const { return m_pGrafo->BuscarNodoProvincia(m_Mundo.Id(x, y)); }
    int32_t D(uint32_t uJugador, uint32_t ax, uint32_t ay, uint32_t bx, uint32_t by) const
    {
        return m_pGrafo->GetTablaDistancias().GetDistancia(Nodo(ax, ay), Nodo(bx, by), uJugador);
    }
    void Duenos(const char* szFilas)
    {
        // One digit per land province, rows separated by '/'.
        uint32_t x = 0;
        uint32_t y = 0;
        for (const char* p = szFilas; *p != 0; ++p)
        {
            if (*p == '/')
            {
                ++y;
                x = 0;
                continue;
            }
            m_Mundo.At(x++, y).m_uIDJugador = static_cast<uint32_t>(*p - '0');
        }
    }
    void Puerto(uint32_t uJugador, uint32_t x, uint32_t y)
    {
        m_pGrafo->GetTablaPuertos().Get(uJugador).Get(Nodo(x, y)).uNodoMar = Nodo(x + 1, y);
    }

    TempDir m_Temp;
    CFakeProvinceGrid m_Mundo;
    CAIGestion_MilitarRelaciones m_Relaciones;
    svcAIGestion_DatosConfiguracion m_Configuracion{nullptr};
    CAIGestion_InfluenceGraph::SServiciosInfluencia m_Servicios; ///< campaign services beside the grid's
    std::unique_ptr<CAIGestion_InfluenceGraph> m_pGrafo;
};
