// Rule files written by the tests into a temporary data folder, and an evaluator initialised from them.
#pragma once

#include "campaign/rules/EvaluadorReglas.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "support/StringTableScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

/// The least files Init accepts: the required sections, empty.
inline constexpr const char* kGeneralesMinimo =
    ".VALORES_GENERALES [ ]\n"
    ".LICENCIA_BATALLONES [ ] .LICENCIA_ARTILLERIA [ ] .LICENCIA_BARCOS [ ]\n"
    ".VALORES_DIPLOMACIA [ .BONUS_HOSTILIDAD_ACCIONES [ ] .BONUS_HOSTILIDAD_MENSAJES_DIPLOMATICOS [ ]\n"
    "  .CAMBIO_RELACION_GLOBAL [ ] .TURNOS_TRATADOS_DIPLOMATICOS [ ] .CFG_PROTECCION_MUTUA [ ] .MISC [ ]\n"
    "  .MODIFICADOR_HOSTILIDAD_NIVEL_DIFICULTAD [ ] .MODIFICADOR_HOSTILIDAD_POR_PUNTUACION [ ] ]\n";
inline constexpr const char* kPuntuacionMinimo =
    ".PUNTOS_CONSERVAR_CAPITAL 0 .PUNTOS_CONSERVAR_PROVINCIAS 0 .PUNTOS_DOMINAR_CAPITAL_IMPERIAL 0\n"
    ".PUNTOS_DOMINAR_TERRITORIO_IMPERIAL 0 .PUNTOS_DOMINAR_CAPITAL_NEUTRAL 0\n"
    ".PUNTOS_DOMINAR_TERRITORIO_NEUTRAL 0 .PUNTOS_QUEST_REALIZADO 0\n"
    ".PUNTOS_BANDERAS_CAPTURADAS [ ] .PUNTOS_PODER_MILITAR [ ] .PUNTOS_PODER_ECONOMICO [ ]\n"
    ".TIPOS_VICTORIA [ ]\n";

/// The seven files in the order Init takes them, each the least it accepts.
inline std::array<std::string, CEvaluadorReglas::NUM_FICHEROS> ReglasMinimas()
{
    return {kGeneralesMinimo,
            "# no section\n",
            ".ALTO_MANDO [ ]",
            ".BANCO [ ]",
            kPuntuacionMinimo,
            ".VALOR_PUNTOS_COMERCIALES 1.0 .COMERCIO_INTERIOR [ ] .COMERCIO_INTERNACIONAL [ ]",
            ".ETIQUETAS [ ] .AFINIDADES [ ]"};
}

class RulesTest : public ::testing::Test
{
protected:
    RulesTest()
    {
        AddSearchPath(m_Dir.Path().string());
        CreateMsgRegistry();
        m_Textos = ReglasMinimas();
    }
    ~RulesTest() override
    {
        DestroyMsgRegistry();
        UnmountAll();
    }

    /// Writes a rule file and returns its name inside the data folder.
    StrHandle Fichero(const std::string& name, const std::string& texto) const
    {
        m_Dir.Write(name, texto);
        return StrHandle(name.c_str());
    }
    /// Writes the seven files (those the test changed in m_Textos; an empty name is not written) and runs
    /// Init with the services given.
    bool Init(CEvaluadorReglas& evaluador, svcGestorJugadores* pJugadores = nullptr,
              svcGestorQuests* pQuests = nullptr, CEvaluadorConflictos* pConflictos = nullptr,
              svcMapaGestion* pMapa = nullptr, svcGestorMilitar* pMilitar = nullptr,
              svcGestorRelaciones* pRelaciones = nullptr, svcGestorDiplomacia* pDiplomacia = nullptr,
              svcGestorHerederos* pHerederos = nullptr, svcGestorComercial* pComercial = nullptr)
    {
        std::array<StrHandle, CEvaluadorReglas::NUM_FICHEROS> nombres;
        for (uint32_t i = 0; i < CEvaluadorReglas::NUM_FICHEROS; ++i)
            nombres[i] = m_Nombres[i].empty() ? StrHandle() : StrHandle(m_Nombres[i].c_str());
        for (uint32_t i = 0; i < CEvaluadorReglas::NUM_FICHEROS; ++i)
            if (!m_Nombres[i].empty() && m_Escribir[i])
                m_Dir.Write(m_Nombres[i], m_Textos[i]);
        return evaluador.Init(nombres[0], nombres[1], nombres[2], nombres[3], nombres[4], nombres[5],
                              nombres[6], pJugadores, pMapa, pMilitar, pDiplomacia, pRelaciones, pComercial,
                              pQuests, pConflictos, pHerederos);
    }

    SStringTableScope m_Strings;
    TempDir m_Dir;
    std::array<std::string, CEvaluadorReglas::NUM_FICHEROS> m_Textos;
    std::array<std::string, CEvaluadorReglas::NUM_FICHEROS> m_Nombres = {"g.sb", "b.sb", "t.sb", "e.sb",
                                                                         "p.sb", "c.sb", "a.sb"};
    std::array<bool, CEvaluadorReglas::NUM_FICHEROS> m_Escribir = {true, true, true, true, true, true, true};
};
