// An evaluator over the sample campaign's six players with the diplomacy and heirs fakes, a history service
// over the fake world's state, the treaty rules and every player reaching every other.
#pragma once

#include "SampleRulesTest.h"

#include "campaign/state/records/HistoryRecords.h"
#include "campaign/world/players/GestorHistorial.h"
#include "support/FakeDiplomacy.h"

#include <algorithm>
#include <string>

class DiplomaciaRulesTest : public SampleRulesTest
{
protected:
    DiplomaciaRulesTest()
    {
        m_pDiplomacia = &m_Diplomacia;
        m_pHerederos = &m_Diplomacia;
        m_pConflictos = &m_World;
        m_Historial.Init(nullptr);
        m_Servicios.pGestorHistorial = &m_Historial;
        Seccion("TURNOS_TRATADOS_DIPLOMATICOS",
                ".PROTECCION_MUTUA 10 .PERMISO_PASO 5 .ARMISTICIO_CONSOLIDADO 4");
        Seccion("CFG_PROTECCION_MUTUA", ".MAX_IMPERIOS 2 .MAX_PAISES_NEUTRALES 1 .MAX_ALIANZAS 3");
    }
    /// Fills an empty block of the diplomacy section of the general file.
    void Seccion(const std::string& nombre, const std::string& claves)
    {
        std::string& generales = m_Textos[CEvaluadorReglas::FICHERO_GENERALES];
        const std::string vacia = "." + nombre + " [ ]";
        const size_t pos = generales.find(vacia);
        ASSERT_NE(pos, std::string::npos) << nombre;
        generales.replace(pos, vacia.size(), "." + nombre + " [ " + claves + " ]");
    }
    /// Init with every player reaching every other player's countries and every province.
    void Preparar()
    {
        ASSERT_TRUE(Crear());
        m_World.AlcanceTotal();
        m_uPrusia = m_World.Jugador("JUG_PRUSIA");
        m_uRusia = m_World.Jugador("JUG_RUSIA");
        m_uBretanya = m_World.Jugador("JUG_GRAN_BRETANYA");
        m_uSajonia = m_World.Jugador("JUG_SAJONIA");
    }
    uint32_t Pais(uint32_t uIDJugador) const
    {
        return m_World.GetEstado().GetJugador(uIDJugador)->uIDPaisInicial;
    }
    /// A's reach (kinds 1 and 3) no longer holds B's home country.
    void SinAlcance(uint32_t uA, uint32_t uB)
    {
        for (const uint32_t uTipo : {1u, 3u})
            m_World.m_AlcancePaises[{uA, uTipo}].erase(Pais(uB));
    }
    void Investigar(uint32_t uIDJugador, const char* pszClave)
    {
        m_World.m_Investigadas[uIDJugador].insert(pszClave);
        m_World.m_Tecnologias[uIDJugador].insert(pszClave);
    }
    /// Forgets every recorded event; the turns' entries stay.
    void OlvidarEventos()
    {
        CDatosMapaGestion& datos = m_World.GetEstado().GetDatosMapa();
        for (auto it = datos.HistorialBegin(); it != datos.HistorialEnd(); ++it)
            it->histEventos.clear();
    }
    /// A's change of diplomatic state towards B recorded in the turn's entry of the state's history, which
    /// first gets an entry for every turn up to that one and the current one.
    void EstadoDiplomatico(uint32_t uTurno, uint32_t uA, uint32_t uB, int32_t iEstado)
    {
        CDatosMapaGestion& datos = m_World.GetEstado().GetDatosMapa();
        const uint32_t uActual = datos.m_uActTurn;
        while (datos.GetNumHistorialTurn() < std::max(uTurno, uActual))
        {
            datos.m_uActTurn = datos.GetNumHistorialTurn() + 1;
            m_Historial.OnInicioTurno();
        }
        datos.m_uActTurn = uActual;
        THistorialTurn* pEntrada = datos.GetHistorialTurn(uTurno);
        ASSERT_NE(pEntrada, nullptr);
        THistEventos evento;
        evento.uIDJugador = uA;
        evento.tipo = THistEventos::ESTADO_DIPLOMATICO;
        evento.estadoDiplomatico.uIDJugDest = uB;
        evento.estadoDiplomatico.estado = iEstado;
        pEntrada->histEventos.push_back(evento);
    }
    void SetTurnos(uint32_t uA, uint32_t uB, uint32_t uPermisoPaso, uint32_t uProteccion)
    {
        TCeldaRelacion* pCelda = m_World.GetEstado().GetCeldaRelacion(uA, uB);
        ASSERT_NE(pCelda, nullptr);
        pCelda->turnos.uPermisoPaso = uPermisoPaso;
        pCelda->turnos.uProteccionMutua = uProteccion;
    }
    /// An army of the player in the province, led by a commander of its country; its ID.
    uint32_t Ejercito(uint32_t uIDJugador, const char* pszProvincia)
    {
        const uint32_t uIDProvincia = m_World.Provincia(pszProvincia);
        const uint32_t uIDMando = m_World.GetEstado().AddBatallonEnProvincia(
            m_Sample.Tropa("GENERAL", "FRANCIA"), uIDProvincia, uIDJugador);
        return m_World.GetEstado().AddEjercito(uIDJugador, StrHandle("E"), uIDMando, uIDProvincia);
    }

    /// A quest offered to the player, won and active, whose reward has the flag.
    CFakeQuest& QuestGanado(uint32_t uIDJugador, bool TRecompensaQuest::TFlagsAcciones::*pFlag)
    {
        CFakeQuest quest;
        quest.m_uIDQuest = static_cast<uint32_t>(m_World.m_Quests.size()) + 1;
        quest.m_uIDJugador = uIDJugador;
        quest.m_bGanadoActivo = true;
        quest.m_Recompensas.flagsAcciones.*pFlag = true;
        m_World.m_Quests.push_back(quest);
        return m_World.m_Quests.back();
    }

    CFakeDiplomacia m_Diplomacia;
    svcGestorHistorial m_Historial{&m_World.GetEstado()};
    uint32_t m_uPrusia = 0;
    uint32_t m_uRusia = 0;
    uint32_t m_uBretanya = 0;
    uint32_t m_uSajonia = 0;
};
