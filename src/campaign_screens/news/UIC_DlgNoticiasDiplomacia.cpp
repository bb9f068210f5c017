// The diplomatic news: cells made once at start, shown again for the living players on every refresh.
#include "campaign_screens/news/UIC_DlgNoticiasDiplomacia.h"

#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_screens/cells/DiplomaciaIconVisorMatrizObj.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include "platform/Safeguards.h"

// Shows one diplomacy cell per player in a grid. Start finds the grid and makes the cells, which
// this object owns in a list together with their player ids; Refresh empties the grid and puts
// back the cells of players still in the game. The grid is handed plain pointers only, so Stop
// releases and destroys the cells itself before the base class stops.
CUIC_DlgNoticiasDiplomacia::CUIC_DlgNoticiasDiplomacia(CProc* pParent) : CUIC_Dialogo(pParent) {}

CUIC_DlgNoticiasDiplomacia::~CUIC_DlgNoticiasDiplomacia() = default;

bool CUIC_DlgNoticiasDiplomacia::Start(const CSBNode& params)
{
    const bool bOk = CUIC_Dialogo::Start(params);
    if (bOk)
    {
        m_pVisorJugadores = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(FourCC("VMJD")));
        m_hSbDefsIconos = params.GetChild("ICONO_DIPLOMACIA").GetValueHandle();
    }
    // Runs after a failed start as well; CrearIcono makes no cell while the grid pointer is null.
    CrearIconos();
    return bOk;
}

std::unique_ptr<CDiplomaciaIconVisorMatrizObj> CUIC_DlgNoticiasDiplomacia::CrearIcono(uint32_t uIDJugador) const
{
    const CJugador* pJugador = m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr || m_pVisorJugadores == nullptr)
        return nullptr;
    auto pIcono = std::make_unique<CDiplomaciaIconVisorMatrizObj>();
    if (!pIcono->Init(m_pVisorJugadores, uIDJugador, m_hSbDefsIconos, pJugador->GetNombre()))
    {
        // Released with true here because the grid still exists, unlike in Stop.
        pIcono->Release(true);
        return nullptr;
    }
    return pIcono;
}

void CUIC_DlgNoticiasDiplomacia::CrearIconos()
{
    if (m_Jugadores.Get() == nullptr)
        return;
    std::vector<uint32_t> ids;
    m_Jugadores.Get()->GetIDsJugadores(ids);
    // Players are listed only at this point, so one added later has no cell until the window is
    // started again.
    for (const uint32_t uID : ids)
    {
        auto pIcono = CrearIcono(uID);
        if (pIcono == nullptr)
            continue;
        pIcono->SetLayer(GetLayer());
        pIcono->SetVisible(IsActive());
        pIcono->SetState(0);
        m_JugadoresDiplomacia.push_back({std::move(pIcono), uID});
    }
}

void CUIC_DlgNoticiasDiplomacia::Refresh()
{
    if (m_pVisorJugadores == nullptr)
        return;
    m_pVisorJugadores->Clear();
    for (TInfoJugador& info : m_JugadoresDiplomacia)
    {
        // The cell of an eliminated player is left out of the grid but kept in the list, so the
        // list does not shrink before Stop.
        if (m_Jugadores.Get() == nullptr || m_Jugadores.Get()->IsJugadorEliminado(info.uIDJugador))
            continue;
        info.pIcon->Refresh();
        m_pVisorJugadores->AddObj(info.pIcon.get());
    }
}

void CUIC_DlgNoticiasDiplomacia::Stop()
{
    // The grid may be gone with the window's children by now: the cells only forget their controls.
    while (!m_JugadoresDiplomacia.empty())
    {
        // Release must come before pop_back, which destroys the cell.
        m_JugadoresDiplomacia.back().pIcon->Release(false);
        m_JugadoresDiplomacia.pop_back();
    }
    m_pVisorJugadores = nullptr;
    CUIC_Dialogo::Stop();
}

void CUIC_DlgNoticiasDiplomacia::OnChildMessage(sUIMsg& msg)
{
    SendMessage(msg);
}
