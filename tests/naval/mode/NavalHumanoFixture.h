// The duel fixture with the human attacking through a naval player whose windows are only numbers, started
// by the players proc: for the tests of the human naval player and of its screen.
#pragma once

#include "naval/ai/NavalDueloFixture.h"
#include "naval/mode/AIJugadorNavalHumano.h"
#include "naval/mode/AIJugadoresLogicaNavalBaseProc.h"

#include "app/procs/GameMode.h"
#include "app/services/GestorEstadisticasNaval.h"
#include "core/runtime/FourCC.h"

#include <string>
#include <vector>

/// The human naval player with windows that are only numbers, and a list of what was opened and closed.
class CHumanoSinVentanas final : public CAIJugadorNavalHumano
{
public:
    using CAIJugadorNavalHumano::CAIJugadorNavalHumano;
    ~CHumanoSinVentanas() override { Stop(); }

    static inline bool s_bSinHud = false;
    std::vector<std::string> m_Ventanas;

protected:
    uint32_t OpenWindow(const char* pszNombre) override
    {
        if (s_bSinHud)
            return 0;
        m_Ventanas.push_back(std::string("+") + pszNombre);
        return ++m_uUltima;
    }
    void CloseWindow(uint32_t uId) override
    {
        if (uId != 0)
            m_Ventanas.push_back("-" + std::to_string(uId));
    }

private:
    uint32_t m_uUltima = 0;
};

/// The naval battle mode's root as its procs see it.
class CModoNaval final : public IGameMode
{
public:
    CProc* GetProc() override { return nullptr; }
    uint32_t GetModeCode() const override { return FourCC("NBAT"); }
    void StopOwnMode() override {}
};

class NavalHumanoFixture : public NavalDueloFixture
{
protected:
    static constexpr uint32_t kAtacante = 3;
    static constexpr uint32_t kDefensor = 5;

    void SetUp() override
    {
        NavalDueloFixture::SetUp();
        // The human player takes the name the recorder listens under.
        m_pNotif.reset();
        CHumanoSinVentanas::s_bSinHud = false;
        CObjectFactory::RegisterCreator("JUGADOR_LOCAL_HUMANO_NAVAL", &CreateProcOf<CHumanoSinVentanas>);
        m_pTree->AddServiceTo<svcGestorEstadisticasNaval>(m_pLogica, &m_Estadisticas);
        EscenarioDuelo(kAtacante, kDefensor);
        TiposDuelo(kAtacante, "JUGADOR_LOCAL_HUMANO", kDefensor, "JUGADOR_LOCAL_ORDENADOR");
    }

    /// The players proc started with the human attacking; null when its Start fails.
    CAIJugadoresLogicaNavalBaseProc* Jugadores()
    {
        auto* pProc = new CAIJugadoresLogicaNavalBaseProc(m_pLogica);
        return pProc->Start(ParseSbText(".SIN_PARAMETROS 0")) ? pProc : nullptr;
    }
    CHumanoSinVentanas& Humano(CAIJugadoresLogicaNavalBaseProc* pProc)
    {
        return *dynamic_cast<CHumanoSinVentanas*>(pProc->GetAtacante());
    }

    svcGestorEstadisticasNaval m_Estadisticas;
};
