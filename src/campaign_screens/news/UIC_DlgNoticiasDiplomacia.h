// CUIC_DlgNoticiasDiplomacia: the diplomacy page of the news, a grid with a cell per living player showing
// its flag, allies and enemies.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDiplomaciaIconVisorMatrizObj;
class CUIC_VisorMatrizCtrls;
class svcGestorJugadores;

class CUIC_DlgNoticiasDiplomacia final : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGNOTICIASDIPLOMACIA";

    struct TInfoJugador
    {
        std::unique_ptr<CDiplomaciaIconVisorMatrizObj> pIcon;
        uint32_t uIDJugador = 0;
    };

    explicit CUIC_DlgNoticiasDiplomacia(CProc* pParent);
    ~CUIC_DlgNoticiasDiplomacia() override;

    /// The dialog's own start decides; the cells are made for every player known then.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void OnChildMessage(sUIMsg& msg) override;

    /// The grid shows the cells of the players still in play, each refreshed.
    void Refresh();

    const std::vector<TInfoJugador>& GetJugadores() const { return m_JugadoresDiplomacia; }
    CUIC_VisorMatrizCtrls* GetVisor() const { return m_pVisorJugadores; }

private:
    void CrearIconos();
    std::unique_ptr<CDiplomaciaIconVisorMatrizObj> CrearIcono(uint32_t uIDJugador) const;

    TServiceLink<svcGestorJugadores> m_Jugadores;
    StrHandle m_hSbDefsIconos;
    std::vector<TInfoJugador> m_JugadoresDiplomacia;
    CUIC_VisorMatrizCtrls* m_pVisorJugadores = nullptr;
};
