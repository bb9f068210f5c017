// The relations and diplomacy services over the sample campaign's six players: a real rule evaluator that
// asks these services, a fake world for players, provinces and units, and recording fakes for the map,
// military, quest and heirs services. Every change from 50 moves by the full delta (distance factor 1).
#pragma once

#include "rules/DiplomaciaRulesTest.h"

#include "app/services/DatosArranque.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "support/FakeDiplomacyWorld.h"

#include <string>
#include <vector>

class DiplomacyFixture : public DiplomaciaRulesTest
{
protected:
    DiplomacyFixture()
    {
        Seccion("BONUS_HOSTILIDAD_MENSAJES_DIPLOMATICOS",
                ".PERMISO_PASO -2.0 .MEJORA_RELACION 5.0 .DECLARACION_GUERRA 20.0 .DECLARACION_GUERRA_NO_DIPLOMATICA 30.0 "
                ".PROPOSICION_ARMISTICIO 10.0 .PROTECCION_MUTUA 15.0 .TRATO_COMERCIAL_ESPECIAL 5.0 "
                ".PROPOSICION_MATRIMONIO 10.0 .ALIANZAS_CONTRA_TERCEROS 5.0 .ENVIO_EFECTIVOS 5.0 "
                ".SOLICITUD_AYUDA_MILITAR -2.0 .ULTIMATUM 10.0 .RECHAZO_OFERTA 3.0");
        Seccion("BONUS_HOSTILIDAD_ACCIONES",
                ".DECLARACION_GUERRA_TEMPRANA 20.0 .COMPETENCIA_ANEXION_POR_MEJORA_RELACIONES 2.0");
        Seccion("CAMBIO_RELACION_GLOBAL", ".PORCENTAJE_MAXIMO 20.0 .PORCENTAJE_APLICACION 50.0");
        Seccion("MODIFICADOR_HOSTILIDAD_NIVEL_DIFICULTAD", ".EASY 0.5 .MEDIUM 0.2 .HARD 1.0");
        Seccion("MODIFICADOR_HOSTILIDAD_POR_PUNTUACION", ".POSICION_RANKING_APLICABLE 2 .EASY 0.0 .MEDIUM 0.5 .HARD 0.0");
        Seccion("MISC", ".PORCENTAJE_HOSTILIDAD_SITUACION_GUERRA 80.0 .PORCENTAJE_DESERCION_BATALLONES_CEDIDOS_GUERRA 25.0");
        Factor(1.0f);
    }
    /// Every zone's distance factor (players have no government here), written when Preparar runs.
    void Factor(float f) { m_fFactor = f; }
    /// The evaluator over these services and the sample's players, every one reaching every other.
    void Preparar()
    {
        const std::string zona = "[ [ .GOBIERNO \"\" .FACTOR " + std::to_string(m_fFactor) + " ] ]";
        std::string& generales = m_Textos[CEvaluadorReglas::FICHERO_GENERALES];
        generales.insert(generales.find(".MISC"), ".FACTOR_HOSTILIDAD_POR_DISTANCIA [ .ZONA_INFLUENCIA_1 " + zona +
                                                       " .ZONA_INFLUENCIA_2 " + zona + " .ZONA_INFLUENCIA_3 " +
                                                       zona + " ] ");
        svcGestorHerederos* pHerederos = m_pHerederosReales != nullptr ? m_pHerederosReales : &m_QuestsHerederos;
        m_pEvaluador = std::make_unique<CEvaluadorReglas>(ServiciosMuestra());
        ASSERT_TRUE(Init(*m_pEvaluador, &m_World, &m_World, &m_World, &m_World, &m_World, &m_Relaciones, &m_Dip,
                         pHerederos, &m_World));
        m_World.AlcanceTotal();
        m_uFrancia = m_World.Jugador("JUG_FRANCIA");
        m_uAustria = m_World.Jugador("JUG_AUSTRIA");
        m_uPrusia = m_World.Jugador("JUG_PRUSIA");
        m_uRusia = m_World.Jugador("JUG_RUSIA");
        m_uBretanya = m_World.Jugador("JUG_GRAN_BRETANYA");
        m_uSajonia = m_World.Jugador("JUG_SAJONIA");
        // An era past every level history: no player has a government.
        for (const uint32_t uID : {m_uFrancia, m_uAustria, m_uPrusia, m_uRusia, m_uBretanya, m_uSajonia})
        {
            m_World.m_Eras[uID] = 99;
            for (const char* pszClave :
                 {"MERCADO_DOMESTICO", "PERIODISMO", "ANEXION_PACIFICA", "RED_MERCADOS", "INFLUENCIA_CULTURAL"})
                Investigar(uID, pszClave);
        }
        m_Relaciones.SetServiciosRelaciones({&m_World.GetEstado(), &m_Jugadores, m_pEvaluador.get(), &m_Arranque});
        svcGestorDiplomacia::SServicios dip;
        dip.pEstado = &m_World.GetEstado();
        dip.pRelaciones = &m_Relaciones;
        dip.pMapa = &m_Mapa;
        dip.pJugadores = &m_Jugadores;
        dip.pMilitar = &m_Militar;
        dip.pHistorial = &m_Historial;
        dip.pReglas = m_pEvaluador.get();
        dip.pQuests = &m_QuestsHerederos;
        dip.pHerederos = pHerederos;
        m_Dip.SetServiciosDiplomacia(dip);
        m_Relaciones.SetGestorDiplomacia(&m_Dip);
        m_Dip.Init();
    }
    float H(uint32_t uA, uint32_t uB) const { return m_World.GetEstado().GetCeldaRelacion(uA, uB)->fGradoHostilidad; }
    void SetH(uint32_t uA, uint32_t uB, float f)
    {
        m_World.GetEstado().SetGradoHostilidad(uA, uB, f);
        m_World.GetEstado().SetGradoHostilidad(uB, uA, f);
    }
    uint32_t Estado(uint32_t uA, uint32_t uB) const
    {
        return m_World.GetEstado().GetCeldaRelacion(uA, uB)->estadoDiplomatico;
    }
    /// The log's lines that start with the word.
    std::vector<std::string> Lineas(const std::string& palabra) const
    {
        std::vector<std::string> out;
        for (const std::string& linea : m_Registro)
            if (linea.compare(0, palabra.size() + 1, palabra + " ") == 0)
                out.push_back(linea);
        return out;
    }
    static std::string L(const std::string& palabra, std::initializer_list<uint32_t> numeros)
    {
        return LineaDiplomacia(palabra, numeros);
    }
    /// A notice line as the players fake writes it.
    static std::string N(const char* pszCodigo, uint32_t uDest, uint32_t uSrc, int32_t iPrioridad,
                         std::initializer_list<uint32_t> numeros)
    {
        std::string linea = std::string(pszCodigo) + " " + std::to_string(uDest) + "<" + std::to_string(uSrc) +
                            " p" + std::to_string(iPrioridad);
        for (const uint32_t u : numeros)
            linea += " " + std::to_string(u);
        return linea;
    }

    float m_fFactor = 1.0f;
    /// The heirs service the rules and diplomacy ask, when a test gives a real one before Preparar.
    svcGestorHerederos* m_pHerederosReales = nullptr;
    std::vector<std::string> m_Registro;
    svcDatosArranque m_Arranque;
    CJugadoresDiplomacia m_Jugadores{m_World, m_Registro};
    CMapaDiplomacia m_Mapa{m_World, m_Registro};
    CMilitarDiplomacia m_Militar{m_World, m_Registro};
    CQuestsHerederosDiplomacia m_QuestsHerederos{m_Registro};
    svcGestorRelaciones m_Relaciones{svcGestorRelaciones::SServicios{}};
    svcGestorDiplomacia m_Dip{svcGestorDiplomacia::SServicios{}};
};
