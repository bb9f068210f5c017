// The cursor information window over a troop.
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaTropa.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/defs/TropaDefs.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/units/UIC_BotonInfoTropa.h"

#include <algorithm>

// Shows the details of one troop at a time, with m_uIDTropa naming it and 0 standing for none.
// ShowForTroop drives the work: Fill reads the troop from the HUD's troops and stores its id,
// SetPosition lays the lines out, and SetActive makes them visible. SetActive ignores calls while
// the id is 0, so the id has to be set before showing and cleared only after hiding. Four lines,
// each a description and a value text, hang below the corner, and m_bIsOficial decides which of
// them are placed and shown.
CUIC_VentanaInfoCursorBatallaTropa::CUIC_VentanaInfoCursorBatallaTropa(CProc* pParent)
    : CUIC_VentanaInfoCursorBatallaEntidadDestruible(pParent)
{
}

CUIC_VentanaInfoCursorBatallaTropa::~CUIC_VentanaInfoCursorBatallaTropa() = default;

const CUIC_VentanaInfoCursorBatallaTropa::sTextInfo&
CUIC_VentanaInfoCursorBatallaTropa::GetLinea(uint32_t i) const
{
    // The order is type, battalions, soldiers, officer. An index above 3 is clamped, so
    // GetLinea(7) returns the officer line.
    const sTextInfo* lines[4] = {&m_TipoTropa, &m_NumBatallones, &m_NumUnidades, &m_OficialMando};
    return *lines[std::min(i, 3u)];
}

bool CUIC_VentanaInfoCursorBatallaTropa::Start(const CSBNode& params)
{
    if (!CUIC_VentanaInfoCursorBatallaEntidadDestruible::Start(params))
        return false;
    const CSBNode info = params.GetChild("INFO_VENTANA");
    const struct
    {
        const char* pszKey;
        sTextInfo* pLine;
    } lines[] = {{"TIPO", &m_TipoTropa},
                 {"NUM_BATALLONES", &m_NumBatallones},
                 {"NUM_UNIDADES", &m_NumUnidades},
                 {"OFICIAL", &m_OficialMando}};
    for (const auto& line : lines)
    {
        const CSBNode block = info.GetChild(line.pszKey);
        line.pLine->pTextDesc = CreateWindowText(this, block.GetChild("DESC"));
        line.pLine->pTextInfo = CreateWindowText(this, block.GetChild("INFO"));
        // The offset is the block's line number times the line height: "LINE" 2 with a height of
        // 16 gives 32. A negative number becomes 0 before the cast, which would otherwise turn it
        // into a huge offset.
        line.pLine->uDYLine = static_cast<uint32_t>(std::max(block.GetChild("LINE").GetInt(0), 0)) *
                              m_ValoresEspaciado.uDYLineSize;
        // One missing text fails the whole window. The texts made so far and the base's children
        // are killed before Stop, because Stop resets the line pointers and they could not be
        // reached afterwards.
        if (line.pLine->pTextDesc == nullptr || line.pLine->pTextInfo == nullptr)
        {
            for (const auto& made : lines)
            {
                KillChild(made.pLine->pTextDesc);
                KillChild(made.pLine->pTextInfo);
            }
            KillChild(m_PorcentajeVida.pTextDesc);
            KillChild(m_PorcentajeVida.pBarra);
            KillBaseChildren();
            Stop();
            return false;
        }
        line.pLine->pTextDesc->SetActive(false);
        line.pLine->pTextInfo->SetActive(false);
    }
    // Zero sets no minimum, so the base receives the width of the widest of the four descriptions
    // just made.
    AddDescWidth(0);
    m_uIDTropa = 0;
    m_bIsOficial = false;
    return m_bInit;
}

// Takes a plain function pointer, so a lambda passed here cannot capture anything; it works on the
// line it is given.
void CUIC_VentanaInfoCursorBatallaTropa::ForEachLine(void (*pfn)(sTextInfo&))
{
    for (sTextInfo* pLine : {&m_TipoTropa, &m_NumUnidades, &m_NumBatallones, &m_OficialMando})
        pfn(*pLine);
}

void CUIC_VentanaInfoCursorBatallaTropa::Stop()
{
    // This only forgets the texts and their offsets; it does not kill the controls.
    ForEachLine([](sTextInfo& line) { line = sTextInfo(); });
    CUIC_VentanaInfoCursorBatallaEntidadDestruible::Stop();
}

void CUIC_VentanaInfoCursorBatallaTropa::Resume()
{
    CUIC_VentanaInfoCursorBatallaEntidadDestruible::Resume();
    ForEachLine(
        [](sTextInfo& line)
        {
            if (line.pTextDesc != nullptr)
                line.pTextDesc->Resume();
            if (line.pTextInfo != nullptr)
                line.pTextInfo->Resume();
        });
}

void CUIC_VentanaInfoCursorBatallaTropa::Suspend()
{
    CUIC_VentanaInfoCursorBatallaEntidadDestruible::Suspend();
    ForEachLine(
        [](sTextInfo& line)
        {
            if (line.pTextDesc != nullptr)
                line.pTextDesc->Suspend();
            if (line.pTextInfo != nullptr)
                line.pTextInfo->Suspend();
        });
}

void CUIC_VentanaInfoCursorBatallaTropa::AddDescWidth(uint32_t uWidth)
{
    // Starts from the caller's width and keeps the largest: 50 passed in with descriptions 40 and
    // 72 wide hands 72 to the base. A negative control width counts as 0.
    uint32_t uWidest = uWidth;
    for (const sTextInfo* pLine : {&m_TipoTropa, &m_NumUnidades, &m_NumBatallones, &m_OficialMando})
        if (pLine->pTextDesc != nullptr)
            uWidest = std::max(uWidest, static_cast<uint32_t>(std::max(pLine->pTextDesc->GetWidth(), 0)));
    CUIC_VentanaInfoCursorBatallaEntidadDestruible::AddDescWidth(uWidest);
}

void CUIC_VentanaInfoCursorBatallaTropa::SetPosition(int32_t iX, int32_t iY)
{
    if (iX == -1 || iY == -1)
        return;
    if (m_pFondo != nullptr)
        m_pFondo->SetPriority(1);
    if (m_BitmapFondo != nullptr)
        m_BitmapFondo->SetPriority(2);
    const auto X = iX + static_cast<int32_t>(m_ValoresEspaciado.uDXMargen);
    const auto Y = iY + static_cast<int32_t>(m_ValoresEspaciado.uDYMargen);
    const auto S = static_cast<int32_t>(m_ValoresEspaciado.uDXDescInfoSpace);
    // Both texts of a line share its height, the value standing S to the right. At (100, 200) with
    // margins 8 and 6, S 90 and a line offset of 32, the description goes to (108, 238) and the
    // value to (198, 238).
    const auto place = [X, Y, S](const sTextInfo& line)
    {
        const int32_t iLineY = Y + static_cast<int32_t>(line.uDYLine);
        if (line.pTextDesc != nullptr)
            line.pTextDesc->SetPosition(X, iLineY);
        if (line.pTextInfo != nullptr)
            line.pTextInfo->SetPosition(X + S, iLineY);
    };
    place(m_TipoTropa);
    // The choice must match the one in SetActive; a line shown there but not placed here would
    // stay at an old position.
    if (m_bIsOficial)
    {
        place(m_NumBatallones);
    }
    else
    {
        place(m_NumUnidades);
        place(m_OficialMando);
    }
    // The base gets the bare corner, without the margins added for the lines.
    CUIC_VentanaInfoCursorBatallaEntidadDestruible::SetPosition(iX, iY);
}

void CUIC_VentanaInfoCursorBatallaTropa::SetActive(bool bActive)
{
    // Without a troop neither showing nor hiding reaches the lines or the base. Clearing the id
    // before hiding would therefore leave the window on screen.
    if (m_uIDTropa == 0)
    {
        m_bShowTropaInfo = false;
        return;
    }
    // The flag records that a troop is set, not whether the window is visible, so it is also true
    // while hiding.
    m_bShowTropaInfo = true;
    // The lines of a troop: type, soldiers and officer; an officer's: type and battalions.
    const auto show = [](const sTextInfo& line, bool bShow)
    {
        if (line.pTextDesc != nullptr)
            line.pTextDesc->SetActive(bShow);
        if (line.pTextInfo != nullptr)
            line.pTextInfo->SetActive(bShow);
    };
    show(m_TipoTropa, bActive);
    show(m_NumBatallones, bActive && m_bIsOficial);
    show(m_NumUnidades, bActive && !m_bIsOficial);
    show(m_OficialMando, bActive && !m_bIsOficial);
    CUIC_VentanaInfoCursorBatallaEntidadDestruible::SetActive(bActive);
}

bool CUIC_VentanaInfoCursorBatallaTropa::Fill(uint32_t uIDTropa)
{
    const IHudTroops* pTropas = Troops();
    STroopView view;
    // The lookup comes before any member is changed, so a failure leaves the window's contents as
    // they were.
    if (pTropas == nullptr || !pTropas->GetTropa(uIDTropa, view))
        return false;
    const svcEstadoJuego* pEstado = m_EstadoJuego.Get();
    const svcDefTropas* pDefs = m_DefTropas.Get();
    const SBatallon* pBatallon =
        pEstado != nullptr ? pEstado->GetBatallon(pTropas->GetIDBatallon(uIDTropa)) : nullptr;
    // The name is reached from the troop to its battalion and from there to the definition. A
    // missing link only costs the definition's name; the rest of the window is still filled.
    const sDefTropa* pDef =
        pBatallon != nullptr && pDefs != nullptr ? pDefs->GetDef(pBatallon->uIdxIDDef) : nullptr;
    SetTitle(pDef != nullptr ? pDef->hName : StrHandle(""));
    // The button made for the previous troop goes before the new one is created.
    KillTroopButton();
    CreateTroopButton(uIDTropa);
    m_bUseOfBarra = true;
    // A negative total counts as 0, since the unsigned cast below would wrap it. The division
    // drops the remainder: 12350 is passed on as 123.
    const int32_t iVida = std::max(view.iVidaTotal, 0);
    SetHealth(static_cast<uint32_t>(iVida / 100), view.uUnidades);
    m_uUnidadesVivas = view.uUnidades;
    // From here on SetActive takes effect.
    m_uIDTropa = uIDTropa;
    ShowTroopProperties(uIDTropa);
    return true;
}

void CUIC_VentanaInfoCursorBatallaTropa::ShowForTroop(int32_t iX, int32_t iY, uint32_t uIDTropa)
{
    if (m_uIDTropa != 0)
    {
        if (m_uIDTropa == uIDTropa)
        {
            SetPosition(iX, iY);
            return;
        }
        // Hidden while the old id is still set, as SetActive needs it. The id is then cleared
        // before Fill, so a troop that does not resolve leaves the window closed and empty of any
        // id.
        SetActive(false);
        m_uIDTropa = 0;
    }
    if (!Fill(uIDTropa))
        return;
    SetPosition(iX, iY);
    SetActive(true);
}

void CUIC_VentanaInfoCursorBatallaTropa::Close()
{
    // Hiding must come before the id is cleared, or SetActive would return early.
    SetActive(false);
    m_uIDTropa = 0;
}

void CUIC_VentanaInfoCursorBatallaTropa::OnCasualties(uint32_t uBajas)
{
    // The button takes the losses in either case; for an officer the figures, the health and the
    // count of the living are left alone.
    if (m_BotonTropa != nullptr)
        m_BotonTropa->SubtractBajas(uBajas);
    if (m_bIsOficial)
        return;
    ShowTroopProperties(m_uIDTropa);
    DecreaseHealth(uBajas);
    // The count stops at zero: 5 losses from 20 leave 15, while 30 from 20 give 0 instead of
    // wrapping.
    m_uUnidadesVivas = uBajas < m_uUnidadesVivas ? m_uUnidadesVivas - uBajas : 0;
}

#include "platform/Safeguards.h"
