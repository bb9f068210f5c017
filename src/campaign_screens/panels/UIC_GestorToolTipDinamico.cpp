// The dynamic tooltip manager: reading its styles, showing and timing them out, placing them together and
// keeping the keyboard focus inside the style shown.
#include "campaign_screens/panels/UIC_GestorToolTipDinamico.h"

#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/UIChildControl.h"

#include <algorithm>

#include "platform/Safeguards.h"

// The replacement focus keys are a member of this object, so they are handed over in the body,
// after the base and the members exist. From then on the focus settings made on the manager also
// reach its style controls.
CUIC_GestorToolTipDinamico::CUIC_GestorToolTipDinamico(CProc* pParent) : CUIC(pParent)
{
    ReplaceFocusKeys(m_FocusKeysGestor);
}

// Passes the flag to the controls of every style, shown or hidden, so a style displayed later
// already has it. SetHaveFocus has no such override: having the focus is not broadcast, and
// OnChildMessage gives it to one control.
void CUIC_GestorToolTipDinamico::CFocusKeysGestor::SetInGestorFocus(bool bIn)
{
    CFocusKeys::SetInGestorFocus(bIn);
    m_Owner.ForEachControl([bIn](CUIC& c) { c.GetFocusKeys().SetInGestorFocus(bIn); });
}

void CUIC_GestorToolTipDinamico::CFocusKeysGestor::SetKeyNext(CUIC* pKey)
{
    CFocusKeys::SetKeyNext(pKey);
    m_Owner.ForEachControl([pKey](CUIC& c) { c.GetFocusKeys().SetKeyNext(pKey); });
}

void CUIC_GestorToolTipDinamico::CFocusKeysGestor::SetKeyPrev(CUIC* pKey)
{
    CFocusKeys::SetKeyPrev(pKey);
    m_Owner.ForEachControl([pKey](CUIC& c) { c.GetFocusKeys().SetKeyPrev(pKey); });
}

void CUIC_GestorToolTipDinamico::CFocusKeysGestor::SetKeyChangeState(CUIC* pKey)
{
    CFocusKeys::SetKeyChangeState(pKey);
    m_Owner.ForEachControl([pKey](CUIC& c) { c.GetFocusKeys().SetKeyChangeState(pKey); });
}

bool CUIC_GestorToolTipDinamico::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    m_posFondo = {params.GetChild("X").GetInt(0), params.GetChild("Y").GetInt(0)};
    // No style offset is applied yet; SetPosition subtracts this value to find how far the
    // controls must move.
    m_desEstilo = {};

    if (const CSBNode fondo = params.GetChild("FONDO"); !fondo.IsEmpty())
    {
        m_pFondo = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        if (m_pFondo != nullptr && m_pFondo->Start(fondo))
        {
            m_pFondo->SetActive(true);
            m_pFondo->SetPosition(m_pFondo->GetX() + m_posFondo.x, m_pFondo->GetY() + m_posFondo.y);
        }
        else if (m_pFondo != nullptr)
        {
            m_pFondo->Kill();
            m_pFondo = nullptr;
        }
    }

    bool bOk = m_pFondo != nullptr;
    std::vector<CUIC*> descartados;
    if (const CSBNode estilos = params.GetChild("ESTILOS"); !estilos.IsEmpty())
    {
        // With a style list the background is optional, so its absence or failure no longer
        // counts; without one, the background alone decides the result.
        bOk = true;
        for (uint32_t i = 0; i < estilos.GetCount(); ++i)
        {
            const CSBNode item = estilos.GetChildAt(i);
            sEstiloToolTip estilo;
            estilo.uIdEstilo = static_cast<uint32_t>(item.GetChild("ID").GetInt(0));
            estilo.iTimeOut = item.GetChild("TIMEOUT").GetInt(0);
            // The offset is read only when "Y" is given; a style with just "X" keeps a zero
            // offset.
            if (item.HasKey("Y"))
                estilo.posRelativa = {item.GetChild("X").GetInt(0), item.GetChild("Y").GetInt(0)};
            const CSBNode controles = item.GetChild("CONTROLES");
            bool bEstiloOk = !controles.IsEmpty();
            for (uint32_t c = 0; c < controles.GetCount(); ++c)
            {
                const CSBNode ctrl = controles.GetChildAt(c);
                CUIC* pControl = CreateControlUnder(StrHandle(ctrl.GetChild("TIPO").GetText("")), this,
                                                    static_cast<uint32_t>(ctrl.GetChild("ID").GetInt(0)));
                if (pControl == nullptr)
                {
                    bEstiloOk = false;
                    continue;
                }
                // Stored before its Start, so that a control that fails to start is still in the
                // list and gets killed with the rest of its style.
                estilo.vecControles.push_back(pControl);
                if (!pControl->Start(ctrl.GetChild("PARAMS")))
                    bEstiloOk = false;
            }
            if (bEstiloOk)
                m_Estilos.push_back(std::move(estilo));
            else
            {
                // One bad style fails the whole Start, but the loop goes on. Its controls are kept
                // apart because ForEachControl only reaches those in m_Estilos.
                bOk = false;
                descartados.insert(descartados.end(), estilo.vecControles.begin(), estilo.vecControles.end());
            }
        }
    }

    // Control coordinates are read relative to the manager and become absolute here: with the
    // manager at (100, 50), a control at (5, 8) goes to (105, 58).
    ForEachControl([this](CUIC& c) { c.SetPosition(c.GetX() + m_posFondo.x, c.GetY() + m_posFondo.y); });

    if (!bOk)
    {
        if (m_pFondo != nullptr)
            m_pFondo->Kill();
        m_pFondo = nullptr;
        ForEachControl([](CUIC& c) { c.Kill(); });
        for (CUIC* pControl : descartados)
            pControl->Kill();
        m_Estilos.clear();
        Stop();
        return false;
    }
    for (CUIC* pControl : descartados)
        pControl->Kill();
    // Activates the manager, but background and controls stay hidden until m_bShow is set by
    // MostrarEstilo.
    SetActive(true);
    // Hands the stored layer to the controls just created, including one set before Start.
    SetLayer(m_iLayer);
    return true;
}

// Drops the pointers without killing the controls here, and does so before the base Stop.
void CUIC_GestorToolTipDinamico::Stop()
{
    if (IsInit())
    {
        m_pFondo = nullptr;
        m_posFondo = {};
        m_desEstilo = {};
        m_Estilos.clear();
        m_pControlFoco = nullptr;
    }
    CUIC::Stop();
}

void CUIC_GestorToolTipDinamico::Update()
{
    // A time-out of N lasts N + 1 updates: 2 goes to 1, 0 and then -1, and style 0 appears on the
    // third. A negative value never counts down.
    if (m_timeoutAct >= 0 && --m_timeoutAct < 0)
        MostrarEstilo(0);
}

// The first style with the id wins. The pointer refers into m_Estilos and is valid only until that
// vector changes.
const CUIC_GestorToolTipDinamico::sEstiloToolTip* CUIC_GestorToolTipDinamico::FindEstilo(uint32_t uId) const
{
    const auto found = std::find_if(m_Estilos.begin(), m_Estilos.end(),
                                    [uId](const sEstiloToolTip& e) { return e.uIdEstilo == uId; });
    return found != m_Estilos.end() ? &*found : nullptr;
}

void CUIC_GestorToolTipDinamico::QuitarFoco()
{
    if (m_pControlFoco != nullptr)
        m_pControlFoco->GetFocusKeys().SetHaveFocus(false);
    m_pControlFoco = nullptr;
}

// An unknown id is accepted: no control is shown, the countdown stops and the focus is dropped,
// but the background can still appear.
void CUIC_GestorToolTipDinamico::MostrarEstilo(uint32_t uIdEstilo)
{
    m_bShow = true;
    m_uIdEstilo = uIdEstilo;
    if (const sEstiloToolTip* pEstilo = FindEstilo(uIdEstilo); pEstilo != nullptr)
        m_timeoutAct = pEstilo->iTimeOut;
    else
    {
        m_timeoutAct = -1;
        QuitarFoco();
    }
    // Same position, but the new style's offset replaces the old one, so m_uIdEstilo must be set
    // first.
    SetPosition(GetX(), GetY());
    SetActive(m_bActive);
}

void CUIC_GestorToolTipDinamico::Reset()
{
    // This flag does the hiding, since id 0 is also a valid style.
    m_bShow = false;
    m_uIdEstilo = 0;
    m_timeoutAct = -1;
    SetActive(m_bActive);
    QuitarFoco();
}

CUIC* CUIC_GestorToolTipDinamico::GetControlEstilo(uint32_t uIdEstilo, uint32_t uIdControl) const
{
    const sEstiloToolTip* pEstilo = FindEstilo(uIdEstilo);
    if (pEstilo == nullptr)
        return nullptr;
    for (CUIC* pControl : pEstilo->vecControles)
        if (pControl->m_uFliID == uIdControl)
            return pControl;
    return nullptr;
}

// Affects only the current style, unlike Resume and Suspend, which reach all of them.
void CUIC_GestorToolTipDinamico::ReanudarEstilo(bool bReanudar)
{
    const sEstiloToolTip* pEstilo = FindEstilo(m_uIdEstilo);
    if (pEstilo == nullptr)
        return;
    for (CUIC* pControl : pEstilo->vecControles)
        if (bReanudar)
            pControl->Resume();
        else
            pControl->Suspend();
    if (!bReanudar)
        QuitarFoco();
}

void CUIC_GestorToolTipDinamico::SetPosition(int32_t iX, int32_t iY)
{
    const sEstiloToolTip* pEstilo = FindEstilo(m_uIdEstilo);
    const sPunto des = pEstilo != nullptr ? pEstilo->posRelativa : sPunto{};
    const int32_t iNuevoX = iX + des.x;
    const int32_t iNuevoY = iY + des.y;
    if (m_pFondo != nullptr)
        m_pFondo->SetPosition(iNuevoX, iNuevoY);
    // Controls move by the difference between the new and old origins, offsets included, which
    // keeps their layout. From (100, 50) with offset (10, 0) to the same point with offset (0,
    // 20), they move by (-10, 20). Hidden styles move too, so they stay aligned.
    const int32_t iDX = iNuevoX - (m_posFondo.x + m_desEstilo.x);
    const int32_t iDY = iNuevoY - (m_posFondo.y + m_desEstilo.y);
    ForEachControl([iDX, iDY](CUIC& c) { c.SetPosition(c.GetX() + iDX, c.GetY() + iDY); });
    m_posFondo = {iX, iY};
    m_desEstilo = des;
}

int32_t CUIC_GestorToolTipDinamico::GetWidth() const
{
    return m_pFondo != nullptr ? m_pFondo->GetWidth() : 0;
}

int32_t CUIC_GestorToolTipDinamico::GetHeight() const
{
    return m_pFondo != nullptr ? m_pFondo->GetHeight() : 0;
}

void CUIC_GestorToolTipDinamico::SetActive(bool bActive)
{
    // Stores the owner's request apart from m_bShow, so MostrarEstilo and Reset can reapply it.
    m_bActive = bActive;
    const bool bVisible = bActive && m_bShow;
    if (m_pFondo != nullptr)
        m_pFondo->SetActive(bVisible);
    for (const sEstiloToolTip& estilo : m_Estilos)
        for (CUIC* pControl : estilo.vecControles)
            pControl->SetActive(bVisible && estilo.uIdEstilo == m_uIdEstilo);
    CUIC::SetActive(bActive);
}

void CUIC_GestorToolTipDinamico::Resume()
{
    CUIC::Resume();
    if (m_pFondo != nullptr)
        m_pFondo->Resume();
    ForEachControl([](CUIC& c) { c.Resume(); });
}

void CUIC_GestorToolTipDinamico::Suspend()
{
    CUIC::Suspend();
    if (m_pFondo != nullptr)
        m_pFondo->Suspend();
    ForEachControl([](CUIC& c) { c.Suspend(); });
}

void CUIC_GestorToolTipDinamico::SetLayer(int32_t iLayer)
{
    m_iLayer = iLayer;
    if (m_pFondo != nullptr)
        m_pFondo->SetLayer(iLayer);
    ForEachControl([iLayer](CUIC& c) { c.SetLayer(iLayer); });
}

void CUIC_GestorToolTipDinamico::OnChildMessage(sUIMsg& msg)
{
    sUIMsg copia = msg;
    if (copia.uMsg != MSG_GAME_CONTROL_FOCUS_ACQUIRE)
    {
        SendMessage(copia);
        return;
    }
    // Looked up only in the current style; a sender outside it gives null and gets no focus.
    CUIC* pEmisor = GetControlEstilo(m_uIdEstilo, copia.uSender);
    CFocusKeys& propias = GetFocusKeys();
    if (!propias.m_bInGestorFocus || !propias.m_bHaveFocus)
    {
        // The focus manager above gives the focus to the sender of this message.
        sUIMsg pedir;
        pedir.uMsg = MSG_GAME_CONTROL_FOCUS_ACQUIRE;
        // The manager asks in its own name, because the level above knows it and not its inner
        // controls.
        pedir.uSender = m_uFliID;
        SendMessage(pedir);
    }
    // The flags are read again because the request may have changed them; if the focus was not
    // granted, the current holder is left as it is.
    if (pEmisor != nullptr && propias.m_bInGestorFocus && propias.m_bHaveFocus)
    {
        QuitarFoco();
        m_pControlFoco = pEmisor;
        pEmisor->GetFocusKeys().SetHaveFocus(true);
    }
}
