// The lobby's army page of a network land battle.
#include "frontend/lobby/DlgMultiplayerSelectArmy.h"

#include "app/services/DatosArranque.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "frontend/lobby/LobbySesion.h"
#include "frontend/lobby/LobbyText.h"
#include "ui/widgets/network/UIC_Chat.h"

namespace
{
// Turns the definition's three troop lists into button templates when the page starts, then keeps
// the purchase control disabled and handles only leaving and chat. Start fills the rows and Stop
// empties them, while SetActive subscribes to channels 0 and 1 and switches the chat together with
// the page. A close message and the back button meet in OnChildMessage, which closes the session
// before it passes the release on.
constexpr uint32_t kIdBack = FourCC("MSAX");
} // namespace

CUIC_DlgMultiplayerSelectArmy::CUIC_DlgMultiplayerSelectArmy(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
}

CUIC_DlgMultiplayerSelectArmy::~CUIC_DlgMultiplayerSelectArmy()
{
    // Repeats what Stop does, so that a page destroyed without a Stop does not remain subscribed.
    Unsubscribe(0);
    Unsubscribe(1);
}

bool CUIC_DlgMultiplayerSelectArmy::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    const CSBNode place = params.GetChild("POSICIONAMIENTO_TROPAS");
    if (place.IsEmpty() || !place.HasKey("X") || !place.HasKey("Y") || !place.HasKey("SX"))
        return false;
    const int32_t iX = place.GetChild("X").GetInt(0);
    const int32_t iY = place.GetChild("Y").GetInt(0);
    const int32_t iSX = place.GetChild("SX").GetInt(0);
    constexpr std::array<const char*, 3> kFilas = {"ARTILLERIA", "INFANTERIA", "CABALLERIA"};
    for (uint32_t uFila = 0; uFila < kFilas.size(); ++uFila)
    {
        m_Templates[uFila].clear();
        const CSBNode lista = params.GetChild(kFilas[uFila]);
        if (lista.IsEmpty())
            return false;
        // Each row starts again at X and keeps the same Y. With X 10 and SX 50 the entries of a
        // row get 10, 60 and 110.
        int32_t iPos = iX;
        for (CSBNode child = lista.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling())
        {
            STemplate entry;
            entry.hClave = child.GetKeyHandle();
            if (!ReadBotonTextoParams(child, entry.params))
                return false;
            entry.params.iX = iPos;
            entry.params.iY = iY;
            iPos += iSX;
            m_Templates[uFila].push_back(std::move(entry));
        }
    }
    return true;
}

void CUIC_DlgMultiplayerSelectArmy::Stop()
{
    for (auto& fila : m_Templates)
        fila.clear();
    Unsubscribe(0);
    Unsubscribe(1);
    CUIC_Dialogo::Stop();
}

void CUIC_DlgMultiplayerSelectArmy::Update()
{
    CUIC_Dialogo::Update();
    if (!IsActive())
        return;
    // Repeated on each update, so the control is disabled again even if something else enabled it
    // meanwhile.
    if (CUIC* pCompra = GetControl(FourCC("MSAK")))
        pCompra->Enable(false);
}

void CUIC_DlgMultiplayerSelectArmy::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    CUIC_Chat* pChat = LobbyChat(*this);
    if (bActive)
    {
        Subscribe(0);
        Subscribe(1);
        // Read on activation because the side page writes this index only when the host's start
        // arrives, which can be after this page was built.
        m_uIdxJugador = m_pDatosArranque != nullptr ? m_pDatosArranque->m_SPartidaRed.ejercitoPropio.uIdxJugador : 0;
    }
    else
    {
        Unsubscribe(0);
        Unsubscribe(1);
    }
    if (pChat != nullptr)
        pChat->SetNetActive(bActive, true);
}

void CUIC_DlgMultiplayerSelectArmy::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
    {
        // A close becomes a release of the back button, so both ways out close the session. The
        // nested call cannot recurse further, because the new message is not a close.
        sUIMsg back;
        back.uMsg = MSG_GAME_BUTTON_RELEASE;
        back.uSender = kIdBack;
        OnChildMessage(back);
        return;
    }
    if ((msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_CHECKBOX_PUSHED) && msg.uSender == kIdBack)
    {
        CNetPeer* pPeer = PeerOf(*this);
        if (pPeer != nullptr && pPeer->IsInSession())
            pPeer->Close();
    }
    SendMessage(msg);
}

void CUIC_DlgMultiplayerSelectArmy::OnNetMessages(uint8_t /*uChannel*/)
{
    // The page has nothing to apply: the channel's messages are left unread.
}

#include "platform/Safeguards.h"
