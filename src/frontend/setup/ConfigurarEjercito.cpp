// The army purchase screen: sixteen troop kinds of the governed country in sixteen slots; over the network
// the players of one side buy one army through the host and each sends its final army to everybody.
#include "app/input/InputManager.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "frontend/menu/UIMainMenu.h"
#include "frontend/setup/ConfigurationScreens.h"
#include "net/NetLockstep.h"
#include "net/NetMessage.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_GestorMenus.h"
#include "ui/framework/service/UIStyles.h"

#include <array>
#include <string>

namespace
{
constexpr uint32_t kPaginaEjercito = FourCC("M_CE");
constexpr uint32_t kComprarEjercito = FourCC("OCOM");
constexpr uint32_t kAceptarEjercito = FourCC("O_CC");
constexpr uint32_t kVolver = FourCC("O_CX");
// The position plus one is the number of the kind's "WP" label, so MILICIA is 1 and OBUS_CAB is
// 16. Reordering the list would move the prices.
constexpr std::array<const char*, 16> kTipos = {
    "MILICIA",    "FUSILERO",     "TIRADOR", "CAZADOR",    "GRANADERO", "ELITE", "CAB_LANCERO", "CAB_HUSAR",
    "CAB_DRAGON", "CAB_CORACERO", "MORTERO", "CANON_CAMP", "CANON",     "OBUS",  "CANON_CAB",   "OBUS_CAB"};
/// Kind and side; a troop index follows in buys and sells.
constexpr uint32_t kTamLado = 5;
// Four bytes of kind at offset 0, one of side at 4 and four of troop index at 5.
constexpr uint32_t kTamTropa = 9;
/// Kind, player, side and count before the final army's indexes.
constexpr uint32_t kTamCabeceraFinal = 13;

std::string Text(const StrHandle& h)
{
    // An empty handle becomes an empty string, so the callers can append a suffix without testing
    // it.
    return h ? h.Text() : "";
}

bool IsHostSender(const CNetPeer& peer, const SNetMessage& msg)
{
    // Orders that change the page count only when they come from the host; OnNetMessage drops them
    // from anyone else.
    return msg.m_uSender == peer.GetHostPlayerId();
}
} // namespace

CUIConfigurarEjercito::CUIConfigurarEjercito()
    : CUIConfigurarFuerza(kPaginaEjercito, 16, kTipos.data(), static_cast<uint32_t>(kTipos.size()))
{
}

// 1 for the attacker and 0 for the defender, which is also the answer without start data. The same
// values travel in the messages and are compared with GetPlayerSide.
uint8_t CUIConfigurarEjercito::OwnSide() const
{
    return m_pDatosArranque != nullptr && m_pDatosArranque->m_SPartidaRed.ejercitoPropio.bAtacante ? 1 : 0;
}

void CUIConfigurarEjercito::FindServices(const CProcTree& tree)
{
    CUIConfigurarFuerza::FindServices(tree);
    m_pDefTropas = tree.FindService<svcDefTropas>();
    m_pConverter = tree.FindService<svcIdxDefsConverter>();
}

void CUIConfigurarEjercito::Setup(CUIC_GestorMenus* pGestorMenus, CUIMainMenu* pMainMenu)
{
    Attach(pGestorMenus, pMainMenu);
    // Without start data there is no player or budget to show, so the page stays attached but
    // unfilled.
    if (m_pDatosArranque == nullptr)
        return;
    const bool bRed = InNetworkSession();
    svcDatosArranque::SPartidaRapida& rapida = m_pDatosArranque->m_SPartidaRapida;
    // A quick battle passes here twice, first for the local army and then, with the flag set by
    // OnMessage, for the CPU's.
    const bool bCPU = !bRed && rapida.bSeleccionLocal;
    const svcDatosArranque::TConfigArmy& ejercito = bRed   ? m_pDatosArranque->m_SPartidaRed.ejercitoPropio
                                                    : bCPU ? rapida.CPUArmy
                                                           : rapida.localArmy;
    if (bRed && !IsSubscribed(1))
        Subscribe(1);
    // A quick battle has a fixed budget of 30000; a session brings its own figure.
    BeginSetup(ejercito.uIdxJugador, bRed ? m_pDatosArranque->m_SPartidaRed.uCreditosAtacante : 30000, !bRed);

    const uint32_t uPais = Country();
    // When the converter is missing the reference binds to a temporary, whose life the language
    // extends to the end of the function.
    const StrHandle& hPais =
        m_pConverter != nullptr ? m_pConverter->GetIDFromIdx(uPais, DEFCTX_PAISES) : StrHandle();
    if (CUIC_Bitmap* pPanel = MakePicture(StrHandle((Text(hPais) + "_PANEL_IMG_NORMAL").c_str()), true))
        AddPanelPicture(pPanel);
    // Icons are made for all troops of the country, even those of a kind outside the sixteen with
    // a price label.
    if (m_pDefTropas != nullptr)
        for (const auto& pDef : m_pDefTropas->GetDefs())
            if (pDef->uIdxPais == uPais)
                AddIcon(
                    pDef->uIdxIDThis,
                    StrHandle(
                        (Text(m_pDefTropas->MakeClavePaisTropa(pDef->uIdxIDThis)) + "_IMG_NORMAL").c_str()));
    // This loop walks the kinds rather than the definitions, so a kind the country lacks is
    // blanked in the same pass.
    for (uint32_t i = 1; i <= kTipos.size(); ++i)
    {
        const sDefTropa* pDef =
            m_pDefTropas != nullptr ? m_pDefTropas->FindDefPais(StrHandle(kTipos[i - 1]), uPais) : nullptr;
        if (pDef != nullptr)
            SetNumber(NumberedId("WP", i), pDef->uCreditos);
        else
            SetText(NumberedId("WP", i), StrHandle(" "));
    }
    FinishSetup("LTEXT_UI_MAINMENU_NO_TROPAS",
                bCPU ? "LTEXT_UI_TITLE_CONFIG_ARMY_CPU" : "LTEXT_UI_TITLE_CONFIG_ARMY");
}

uint32_t CUIConfigurarEjercito::DefForButton(uint32_t uFli) const
{
    const char* pszClave = ClassKeyOf(uFli);
    return pszClave != nullptr && m_pDefTropas != nullptr
               ? m_pDefTropas->GetIdxDefPais(StrHandle(pszClave), Country())
               : 0;
}

uint32_t CUIConfigurarEjercito::Price(uint32_t uIdx) const
{
    const sDefTropa* pDef = m_pDefTropas != nullptr ? m_pDefTropas->GetDef(uIdx) : nullptr;
    return pDef != nullptr ? pDef->uCreditos : 0;
}

// Index 0 or an unknown troop clears the panel instead of leaving the last troop's figures on it.
void CUIConfigurarEjercito::ShowInfo(uint32_t uIdx)
{
    const sDefTropa* pDef = m_pDefTropas != nullptr && uIdx != 0 ? m_pDefTropas->GetDef(uIdx) : nullptr;
    if (pDef == nullptr)
    {
        ShowPanel(nullptr, StrHandle(" "));
        return;
    }
    const uint32_t valores[] = {pDef->uPorcCarga,   pDef->uPorcDisparo,  pDef->uPorcVelocidad,
                                pDef->uPorcDefensa, pDef->uPorcCadencia, pDef->uPorcPrecision};
    ShowPanel(valores, pDef->hDesc);
}

// Sends a wish to the host alone; nothing changes on this page until the host answers with an
// order that OnNetMessage applies. Outside a session it does nothing.
void CUIConfigurarEjercito::SendRequest(uint32_t uKind, bool bWithTroop, uint32_t uTroop)
{
    CNetPeer* pPeer = SessionPeer();
    if (pPeer == nullptr)
        return;
    uint8_t payload[kTamTropa] = {};
    NetStoreU32(payload, uKind);
    payload[4] = OwnSide();
    NetStoreU32(payload + 5, uTroop);
    SNetMessage msg;
    // The buffer is always filled to nine bytes, but an accept sends only the first five. The
    // receiver demands these exact lengths, so both ends must change together.
    if (msg.Set(1, kSubtipo, payload, bWithTroop ? kTamTropa : kTamLado, 0))
        pPeer->Send(msg, pPeer->GetHostPlayerId(), true);
}

// In a session the click only asks, and AddUnit runs when the host's order arrives. The size is
// tested here to spare a useless request and again on arrival, as an ally's purchase may have come
// in between.
void CUIConfigurarEjercito::Buy()
{
    if (InNetworkSession())
    {
        // The other players take no larger army, so none is bought.
        if (m_uIdxActual != 0 && Contenido().size() < kMaxBatallonesRed)
            SendRequest(MSG_PIDE_COMPRA, true, m_uIdxActual);
    }
    else
        AddUnit(m_uIdxActual);
}

void CUIConfigurarEjercito::SellFromSlot(uint32_t uIdx)
{
    // The sale goes the same way as the purchase, so a unit leaves the shared army only on the
    // host's order.
    if (InNetworkSession())
        SendRequest(MSG_PIDE_VENTA, true, uIdx);
    else
        RemoveUnit(uIdx);
}

// Saves the page and, in a session, announces it to all players, who check it in OnFinalArmy. The
// bSeleccionLocal flag must still have the value that Setup saw, since it selects the record.
void CUIConfigurarEjercito::Store()
{
    if (m_pDatosArranque == nullptr)
        return;
    const bool bRed = InNetworkSession();
    svcDatosArranque::SPartidaRapida& rapida = m_pDatosArranque->m_SPartidaRapida;
    svcDatosArranque::TConfigArmy& ejercito = bRed ? m_pDatosArranque->m_SPartidaRed.ejercitoPropio
                                              : rapida.bSeleccionLocal ? rapida.CPUArmy
                                                                       : rapida.localArmy;
    // The copy is saved before the peer is looked at, so a missing connection loses only the
    // announcement.
    ejercito.batallones = Contenido();
    CNetPeer* pPeer = SessionPeer();
    if (!bRed || pPeer == nullptr)
        return;
    // Three battalions make 13 + 4 * 3 = 25 bytes, with the indexes at offsets 13, 17 and 21.
    std::vector<uint8_t> payload(kTamCabeceraFinal + 4 * ejercito.batallones.size());
    NetStoreU32(payload.data(), MSG_FINAL);
    // The receivers need the player to learn which country the troops must belong to.
    NetStoreU32(payload.data() + 4, m_uIdxJugador);
    payload[8] = OwnSide();
    NetStoreU32(payload.data() + 9, static_cast<uint32_t>(ejercito.batallones.size()));
    for (size_t i = 0; i < ejercito.batallones.size(); ++i)
        NetStoreU32(payload.data() + kTamCabeceraFinal + 4 * i, ejercito.batallones[i]);
    SNetMessage msg;
    if (msg.Set(1, kSubtipo, payload.data(), static_cast<uint32_t>(payload.size()), 0))
        pPeer->Send(msg, CNetPeer::kTodos, true);
}

void CUIConfigurarEjercito::Accept()
{
    if (m_pDatosArranque == nullptr)
        return;
    svcDatosArranque::SPartidaRapida& rapida = m_pDatosArranque->m_SPartidaRapida;
    // A quick battle needs troops in both armies, a session only in its own side's; otherwise the
    // notice appears and loading does not start.
    const bool bVacio = InNetworkSession()
                            ? m_pDatosArranque->m_SPartidaRed.ejercitoPropio.batallones.empty()
                            : rapida.localArmy.batallones.empty() || rapida.CPUArmy.batallones.empty();
    if (bVacio)
    {
        ShowNotice("LTEXT_UI_MAINMENU_NO_TROPAS");
        return;
    }
    StartLoading();
    // Holding the Down arrow while accepting swaps the sides.
    const bool bInvertir = GetInputManager().IsKeyHeld(kTeclaAbajo);
    // The two flags are always opposite: normally the local army attacks, and with the key held
    // the CPU's does.
    rapida.localArmy.bAtacante = !bInvertir;
    rapida.CPUArmy.bAtacante = bInvertir;
}

void CUIConfigurarEjercito::OnMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_DBCLICK)
    {
        // An unpressed button is selected first, so a double click buys the troop under it and not
        // the earlier choice.
        if (!IsButtonPressed(msg.uSender))
        {
            PressButton(msg.uSender);
            Choose(msg.uSender);
        }
        Buy();
        return;
    }
    // Unlike the fleet screen, accepting acts when the button goes down. The back button is left
    // out so that it is not taken for a troop kind.
    if (msg.uMsg != MSG_GAME_BUTTON_DOWN || msg.uSender == kVolver)
        return;
    if (msg.uSender == kComprarEjercito)
        Buy();
    else if (msg.uSender != kAceptarEjercito)
        Choose(msg.uSender);
    else if (InNetworkSession())
        SendRequest(MSG_PIDE_ACEPTA, false, 0);
    else if (m_pDatosArranque != nullptr)
    {
        // Storing comes before the flag is changed below, so that the local army is not written
        // over the CPU's. A repeated accept while loading stores nothing.
        if (m_uTicksLoading == 0)
            Store();
        if (m_pDatosArranque->m_SPartidaRapida.bSeleccionLocal)
            Accept();
        else
        {
            m_pDatosArranque->m_SPartidaRapida.bSeleccionLocal = true;
            if (m_pGestorMenus != nullptr)
                m_pGestorMenus->ChangeMenu(FourCC("M__2"));
        }
    }
}

void CUIConfigurarEjercito::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = GetPeer();
    if (pPeer == nullptr || uChannel != 1)
        return;
    // Only channel 1, the one Setup subscribes to, is read; each message is judged by itself, so a
    // bad one does not stop the rest.
    for (uint32_t i = 0, uCount = pPeer->GetMessageCount(uChannel); i < uCount; ++i)
        if (const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i))
            OnNetMessage(*pPeer, *pMsg);
}

// Requests go up and orders come down. The host turns a player's request into the matching order
// and sends it to everybody; each player then applies only the host's orders for its own side.
// Final armies take a path of their own.
void CUIConfigurarEjercito::OnNetMessage(CNetPeer& peer, const SNetMessage& msg)
{
    // Five bytes must be present before the kind and the side can be read.
    if (msg.m_uSubtype != kSubtipo || msg.m_uLength < kTamLado || msg.m_pData == nullptr)
        return;
    const uint32_t uKind = NetLoadU32(msg.m_pData);
    const uint8_t uLado = msg.m_pData[4];
    // The final army varies in length, so it has to leave before the exact length test below.
    if (uKind == MSG_FINAL)
    {
        OnFinalArmy(peer, msg);
        return;
    }
    const bool bConTropa = uKind != MSG_PIDE_ACEPTA && uKind != MSG_ACEPTA;
    if (uKind > MSG_PIDE_ACEPTA || msg.m_uLength != (bConTropa ? kTamTropa : kTamLado) || uLado > 1)
        return;
    const uint32_t uTropa = bConTropa ? NetLoadU32(msg.m_pData + 5) : 0;
    // The orders below rely on this test: the purchase reads the definition's country without
    // checking for null again.
    if (bConTropa && (m_pDefTropas == nullptr || m_pDefTropas->GetDef(uTropa) == nullptr))
        return;
    if (uKind == MSG_PIDE_COMPRA || uKind == MSG_PIDE_VENTA || uKind == MSG_PIDE_ACEPTA)
    {
        // A player speaks only for the side it plays.
        if (!peer.IsHost() || GetNetLockstep().GetPlayerSide(msg.m_uSender) != uLado)
            return;
        // The request is copied and only its first four bytes, the kind, are rewritten; side and
        // troop pass on as they came.
        SNetMessage relay;
        if (!relay.CopyFrom(msg))
            return;
        NetStoreU32(relay.m_pData, uKind == MSG_PIDE_COMPRA  ? MSG_COMPRA
                                   : uKind == MSG_PIDE_VENTA ? MSG_VENTA
                                                             : MSG_ACEPTA);
        peer.Send(relay, CNetPeer::kTodos, true);
        return;
    }
    if (!IsHostSender(peer, msg) || uLado != OwnSide())
        return;
    if (uKind == MSG_COMPRA)
    {
        // The limit is tested again because two allies can ask at once: with one place left, the
        // first order fills it and the second is dropped.
        if (m_pDefTropas->GetDef(uTropa)->uIdxPais == Country() && Contenido().size() < kMaxBatallonesRed)
            AddUnit(uTropa);
    }
    else if (uKind == MSG_VENTA)
        RemoveUnit(uTropa);
    else if (m_uTicksLoading == 0)
    {
        // A second accept of the side while loading would store the emptied page.
        Store();
        // Accept looks at the stored army, so it has to follow Store.
        Accept();
    }
}

// Takes in the army that another player's Store announced. All checks come before the first write,
// so a message that fails any of them leaves the stored armies as they were.
void CUIConfigurarEjercito::OnFinalArmy(const CNetPeer& peer, const SNetMessage& msg)
{
    // The player's own announcement is skipped, as Store has already saved that army. The length
    // test guards the reads of the header up to byte 12.
    if (msg.m_uSender == peer.GetLocalPlayerId() || msg.m_uLength < kTamCabeceraFinal ||
        m_pDatosArranque == nullptr || m_pDefJugadores == nullptr || m_pDefTropas == nullptr)
        return;
    const uint32_t uJugador = NetLoadU32(msg.m_pData + 4);
    const uint8_t uLado = msg.m_pData[8];
    const uint32_t uCount = NetLoadU32(msg.m_pData + 9);
    // The count is limited before it enters the length formula, so a huge value cannot overflow
    // it; two battalions require exactly 21 bytes. The side claimed must also be the one the
    // sender plays.
    if (uLado > 1 || uCount > kMaxBatallonesRed || msg.m_uLength != kTamCabeceraFinal + 4 * uCount ||
        GetNetLockstep().GetPlayerSide(msg.m_uSender) != uLado)
        return;
    const sDefJugador* pJugador = m_pDefJugadores->GetDef(uJugador);
    if (pJugador == nullptr)
        return;
    // The list is built apart, so that one wrong troop at its end does not leave half an army in
    // the record.
    std::vector<uint32_t> batallones(uCount);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        batallones[i] = NetLoadU32(msg.m_pData + kTamCabeceraFinal + 4 * i);
        const sDefTropa* pDef = m_pDefTropas->GetDef(batallones[i]);
        // Each troop must belong to the country that the announced player governs.
        if (pDef == nullptr || pDef->uIdxPais != pJugador->uIdxIDPaisGobernado)
            return;
    }
    svcDatosArranque::SPartidaRed& red = m_pDatosArranque->m_SPartidaRed;
    // An ally's announcement replaces this player's copy of the common army, while one from the
    // other side fills the rival's.
    svcDatosArranque::TConfigArmy& destino = uLado == OwnSide() ? red.ejercitoPropio : red.ejercitoRival;
    destino.batallones = std::move(batallones);
    destino.uIdxJugador = uJugador;
    destino.bAtacante = uLado == 1;
    // Only the other side's army lets the countdown run; an ally's leaves it waiting.
    if (uLado != OwnSide())
        m_bMsgRemotoRecv = true;
}
