// The troop information button.
#include "ui/widgets/units/UIC_BotonInfoTropa.h"

#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/UIChildCreation.h"

#include <string>

namespace
{
// Builds and fills a button that shows one troop: a strength bar with its number, a fatigue bar, a
// rank picture and a group caption. ReadBotonInfoTropaParams fills a record, Init passes it
// through the combatant button and then to InitTropa, which creates the parts, and SetTropa later
// copies a troop's data into them. The part pointers may be null, so the setters test them.
// Positions are kept as offsets from the button, and SetPosition adds them to each new origin.
constexpr uint32_t kMaxFatiga = 100;

void ReadBarPicture(const CSBNode& node, StrHandle& hFile, int32_t& iU, int32_t& iV, bool& bAlpha)
{
    // An absent block leaves the record as it is, and each key below is read with the value
    // already held as its fallback.
    if (node.IsEmpty())
        return;
    hFile = node.GetChild("FILE").GetValueHandle(hFile);
    iU = node.GetChild("U").GetInt(iU);
    iV = node.GetChild("V").GetInt(iV);
    bAlpha = node.GetChild("ALPHA").GetBool(bAlpha);
}

StrHandle Decimal(uint32_t uValue)
{
    return StrHandle(std::to_string(uValue).c_str());
}
} // namespace

CUIC_BotonInfoTropa::sUICBotonInfoTropaInitParams::sUICBotonInfoTropaInitParams()
{
    fatigaParams.uMaxValue = kMaxFatiga;
}

bool ReadBotonInfoTropaParams(const CSBNode& node, CUIC_BotonInfoTropa::sUICBotonInfoTropaInitParams& params)
{
    if (!ReadBotonInfoCombatienteParams(node, params))
        return false;
    const CSBNode info = node.GetChild("INFO_PORCENTAJE");
    const CSBNode text = info.GetChild("TEXT");
    const CSBNode barra = info.GetChild("BARRA");
    const CSBNode fatiga = node.GetChild("BARRA_FATIGA");
    const CSBNode experiencia = node.GetChild("BARRA_EXPERIENCIA");
    if (text.IsEmpty() || barra.IsEmpty() || !barra.HasKey("SUPERIOR") || fatiga.IsEmpty() ||
        experiencia.IsEmpty())
        return false;

    params.hFontTextBarra = text.GetChild("FONT").GetValueHandle(params.hFontTextBarra);
    params.iDXTextBarra = text.GetChild("DX").GetInt(params.iDXTextBarra);
    params.iDYTextBarra = text.GetChild("DY").GetInt(params.iDYTextBarra);
    params.clrTextBarra = ReadChildColour(text.GetChild("COLOR"), 0xFFFFFFFF);
    params.fTextBarraScale = text.GetChild("SCALE").GetFloat(1.0f);
    ReadBarPicture(barra.GetChild("FONDO"), params.hBarraFondo, params.iUBarraFondo, params.iVBarraFondo,
                   params.bAlphaBarraFondo);
    ReadBarPicture(barra.GetChild("SUPERIOR"), params.hBarraSup, params.iUBarraSup, params.iVBarraSup,
                   params.bAlphaBarraSup);
    params.iDXPosBarra = barra.GetChild("DX").GetInt(params.iDXPosBarra);
    params.iDYPosBarra = barra.GetChild("DY").GetInt(params.iDYPosBarra);
    params.iAnchoBarra = barra.GetChild("SX").GetInt(params.iAnchoBarra);
    params.iAltoBarra = barra.GetChild("SY").GetInt(params.iAltoBarra);

    const bool bFatiga = ReadBarraPorcentajeParams(fatiga, params.fatigaParams);
    // Fatigue runs from 0 to 100 whatever the block says.
    params.fatigaParams.uMaxValue = kMaxFatiga;
    if (!bFatiga)
        return false;

    params.experienciaFile = experiencia.GetValueHandle();
    // The handle is tested before its text is read; a null handle and an empty string both fail
    // the read.
    if (!params.experienciaFile || params.experienciaFile.Text()[0] == '\0')
        return false;
    const CSBNode grupo = node.GetChild("BOTON_GRUPO");
    if (!grupo.IsEmpty())
    {
        // A group block without BOTONTEXTO still supplies its offsets, and the caption then uses
        // the default text-button record. InitTropa creates the caption even when the whole block
        // is absent.
        const CSBNode boton = grupo.GetChild("BOTONTEXTO");
        if (!boton.IsEmpty() && !ReadBotonTextoParams(boton, params.initParamsBtnGrupo))
            return false;
        params.iDXPosBtnGrupo = grupo.GetChild("DX").GetInt(0);
        params.iDYPosBtnGrupo = grupo.GetChild("DY").GetInt(0);
    }
    return true;
}

CUIC_BotonInfoTropa::CUIC_BotonInfoTropa(CProc* pParent) : CUIC_BotonInfoCombatiente(pParent) {}

CUIC_BotonInfoTropa::~CUIC_BotonInfoTropa()
{
    m_pTextBarra = nullptr;
    m_pBarra = nullptr;
    m_pBarraFatiga = nullptr;
    m_BtnGrupo = nullptr;
}

bool CUIC_BotonInfoTropa::Start(const CSBNode& params)
{
    sUICBotonInfoTropaInitParams record;
    if (!ReadBotonInfoTropaParams(params, record) || !Init(record))
        return false;
    // Init returned true, so InitTropa has created the caption button and no null test is needed.
    // It starts blank and hidden until SetGrupo gives it a number.
    m_BtnGrupo->SetCaption(StrHandle(""));
    m_BtnGrupo->SetActive(false);
    return true;
}

bool CUIC_BotonInfoTropa::Init(const sUICBotonInfoTropaInitParams& params)
{
    m_Experiencia.Init(this, this);
    if (!CUIC_BotonInfoCombatiente::Init(params) || !InitTropa(params))
    {
        // KillParts needs the pointers that Stop nulls, so it must run first. It also clears up
        // after InitTropa, whose early returns leave the parts made so far in place.
        KillParts();
        Stop();
        return false;
    }
    EnableDoubleClicks();
    return m_bInit;
}

bool CUIC_BotonInfoTropa::InitTropa(const sUICBotonInfoTropaInitParams& params)
{
    // A repeated call replaces the parts instead of adding a second set. KillParts resets the
    // picture factory, so it is initialised again before CreateFromFile.
    KillParts();
    m_Experiencia.Init(this, this);
    m_iDXBarra = params.iDXPosBarra;
    m_iDYBarra = params.iDYPosBarra;

    CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barra;
    barra.bIsActive = false;
    barra.bIsEnabled = true;
    barra.formatoBarra = CUIC_BarraPorcentaje::FORMATO_HORIZONTAL;
    barra.hBarraFondo = params.hBarraFondo;
    barra.hBarraSup = params.hBarraSup;
    // The button's own corner plus the bar's offset: a left edge of 200 and an offset of 12 put
    // the bar at 212.
    barra.iXPos = params.rAreaZona.left + params.iDXPosBarra;
    barra.iYPos = params.rAreaZona.top + params.iDYPosBarra;
    barra.iAncho = params.iAnchoBarra;
    barra.iAlto = params.iAltoBarra;
    barra.iUBarraFondo = params.iUBarraFondo;
    barra.iVBarraFondo = params.iVBarraFondo;
    barra.iUBarraSup = params.iUBarraSup;
    barra.iVBarraSup = params.iVBarraSup;
    barra.bAlphaFondo = params.bAlphaBarraFondo;
    barra.bAlphaSup = params.bAlphaBarraSup;
    barra.priority = GetPriority();
    // The real maximum is not known until SetTropa works it out from the troop's iVidaTotal.
    barra.uMaxValue = 0;
    m_pBarra = CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, barra, m_uFliID);
    if (m_pBarra == nullptr)
        return false;

    CUIC_Text::sUICTextInitParams text;
    text.bIsActive = false;
    if (params.hFontTextBarra)
        text.hFont = params.hFontTextBarra;
    text.iXPos = params.rAreaZona.left + params.iDXTextBarra;
    text.iYPos = params.rAreaZona.top + params.iDYTextBarra;
    text.color = params.clrTextBarra;
    text.fScale = params.fTextBarraScale;
    m_pTextBarra = CreateChildControl<CUIC_Text>("UIC_TEXT", this);
    if (m_pTextBarra == nullptr || !m_pTextBarra->Init(text))
        return false;

    // The fatigue block's position is kept as an offset from the button, to be added in
    // SetPosition.
    m_posFatiga[0] = params.fatigaParams.iXPos;
    m_posFatiga[1] = params.fatigaParams.iYPos;
    m_pBarraFatiga = CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, params.fatigaParams, m_uFliID);
    if (m_pBarraFatiga == nullptr)
        return false;

    // The pictures' ids are 1, 2, 3...: rank r shows the picture r + 1.
    m_Experiencia.CreateFromFile(params.experienciaFile);
    // The first picture's position serves as the offset for the whole set; with no pictures the
    // offset stays as it was.
    if (const CUIC* pFirst = m_Experiencia.GetControlAt(0))
    {
        m_posExperiencia[0] = pFirst->GetX();
        m_posExperiencia[1] = pFirst->GetY();
    }
    m_iDXTextBarra = params.iDXTextBarra;
    m_iDYTextBarra = params.iDYTextBarra;

    // The group caption only displays: no id, no receiver.
    CProc* pProc = CObjectFactory::Create("UIC_BOTONTEXTO", this);
    // The factory returns a plain process, so the cast can fail on a live object. pProc is kept to
    // kill it in that case, since m_BtnGrupo is then null.
    m_BtnGrupo = dynamic_cast<CUIC_BotonTexto*>(pProc);
    if (m_BtnGrupo == nullptr)
    {
        if (pProc != nullptr)
            pProc->Kill();
        return false;
    }
    if (!m_BtnGrupo->Init(params.initParamsBtnGrupo))
        return false;
    m_posBtnGrupo[0] = params.iDXPosBtnGrupo;
    m_posBtnGrupo[1] = params.iDYPosBtnGrupo;
    return true;
}

void CUIC_BotonInfoTropa::KillParts()
{
    KillChild(m_pTextBarra);
    KillChild(m_pBarra);
    KillChild(m_pBarraFatiga);
    KillChild(m_BtnGrupo);
    m_Experiencia.Reset(true);
}

void CUIC_BotonInfoTropa::Stop()
{
    m_pBarra = nullptr;
    m_pTextBarra = nullptr;
    m_pBarraFatiga = nullptr;
    m_BtnGrupo = nullptr;
    m_Experiencia.Reset(false);
    m_rangoTropa = 0;
    CUIC_BotonInfoCombatiente::Stop();
}

void CUIC_BotonInfoTropa::Resume()
{
    CUIC_BotonInfoCombatiente::Resume();
    // The casts give the list a single element type, which the different control pointers lack.
    for (CUIC* pPart : {static_cast<CUIC*>(m_pTextBarra), static_cast<CUIC*>(m_pBarra),
                        static_cast<CUIC*>(m_pBarraFatiga), static_cast<CUIC*>(m_BtnGrupo)})
        if (pPart != nullptr)
            pPart->Resume();
    m_Experiencia.SetRunning(true);
}

void CUIC_BotonInfoTropa::Suspend()
{
    CUIC_BotonInfoCombatiente::Suspend();
    for (CUIC* pPart : {static_cast<CUIC*>(m_pTextBarra), static_cast<CUIC*>(m_pBarra),
                        static_cast<CUIC*>(m_pBarraFatiga), static_cast<CUIC*>(m_BtnGrupo)})
        if (pPart != nullptr)
            pPart->Suspend();
    if (m_Experiencia.IsInit())
        m_Experiencia.SetRunning(false);
}

void CUIC_BotonInfoTropa::ShowRank(bool bActive)
{
    // Hiding the whole set first means a rank change cannot leave the old picture on show: for
    // rank 2 only picture 3 is then switched.
    m_Experiencia.SetActive(false);
    m_Experiencia.SetControlActive(m_rangoTropa + 1, bActive);
}

void CUIC_BotonInfoTropa::SetActive(bool bActive)
{
    if (m_pTextBarra != nullptr)
        m_pTextBarra->SetActive(bActive);
    if (m_pBarra != nullptr)
        m_pBarra->SetActive(bActive);
    if (m_pBarraFatiga != nullptr)
        m_pBarraFatiga->SetActive(bActive);
    // An empty group caption stays hidden, as SetGrupo(0) left it.
    if (m_BtnGrupo != nullptr)
        m_BtnGrupo->SetActive(bActive && m_showBtnGrupo && m_grupo != 0);
    ShowRank(bActive);
    CUIC_BotonInfoCombatiente::SetActive(bActive);
}

// The offsets stored by InitTropa are added to the new origin: with a caption offset of (5, 30),
// moving to (200, 100) puts the caption at (205, 130).
void CUIC_BotonInfoTropa::SetPosition(int32_t iX, int32_t iY)
{
    if (m_pBarra != nullptr)
        m_pBarra->SetPosition(iX + m_iDXBarra, iY + m_iDYBarra);
    if (m_pTextBarra != nullptr)
        m_pTextBarra->SetPosition(iX + m_iDXTextBarra, iY + m_iDYTextBarra);
    if (m_pBarraFatiga != nullptr)
        m_pBarraFatiga->SetPosition(iX + m_posFatiga[0], iY + m_posFatiga[1]);
    m_Experiencia.SetPosition(iX + m_posExperiencia[0], iY + m_posExperiencia[1]);
    if (m_BtnGrupo != nullptr)
        m_BtnGrupo->SetPosition(iX + m_posBtnGrupo[0], iY + m_posBtnGrupo[1]);
    CUIC_BotonInfoCombatiente::SetPosition(iX, iY);
}

void CUIC_BotonInfoTropa::SetPriority(int32_t iPriority)
{
    if (m_pTextBarra != nullptr)
        m_pTextBarra->SetPriority(iPriority);
    if (m_pBarra != nullptr)
        m_pBarra->SetPriority(iPriority);
    if (m_pBarraFatiga != nullptr)
        m_pBarraFatiga->SetPriority(iPriority);
    m_Experiencia.SetPriority(iPriority + 2);
    CUIC_BotonInfoCombatiente::SetPriority(iPriority);
}

void CUIC_BotonInfoTropa::Press(bool bSound)
{
    // A press is dropped while the button is inactive, and Release does the same.
    if (m_bIsActive)
        CUIC_BotonInfoCombatiente::Press(bSound);
}

void CUIC_BotonInfoTropa::Release()
{
    if (m_bIsActive)
        CUIC_BotonInfoCombatiente::Release();
}

// Groups are searched upwards and the first match wins, so a troop in groups 3 and 7 gives 3. A
// result of 0 stands for group 0, no match and no service alike, and SetGrupo hides the caption
// for all of them.
uint32_t CUIC_BotonInfoTropa::FindGrupo() const
{
    const ISelectionGroups* pGrupos = m_Grupos.Get();
    if (pGrupos == nullptr)
        return 0;
    for (uint32_t uGrupo = 0; uGrupo < ISelectionGroups::kNumGruposControl; ++uGrupo)
        if (pGrupos->FindTroopInGroup(m_uIDCombatiente, uGrupo, nullptr))
            return uGrupo;
    return 0;
}

void CUIC_BotonInfoTropa::SetTropa(uint32_t uIDTropa, const ITroopSource* pTropas)
{
    STroopView view;
    if (pTropas == nullptr || !pTropas->GetTropa(uIDTropa, view))
        return;
    // The id must be bound first because FindGrupo looks up m_uIDCombatiente. Binding also clears
    // the dead flag, which lets SetActividad through.
    SetCombatiente(uIDTropa);
    m_grupo = FindGrupo();
    SetGrupo(m_grupo);
    if (m_pBarra != nullptr)
        m_pBarra->SetMaxValue(TroopStrengthFromVida(view.iVidaTotal));
    SetUnidades(view.uUnidades);
    if (m_pBarraFatiga != nullptr)
    {
        // The value is limited before the cast, because converting a negative or too large float
        // to uint32_t is undefined. So -3 gives 0, 57.9 gives 57 and 130 gives 100.
        const float fFatiga = view.fFatiga > 0.0f ? view.fFatiga : 0.0f;
        m_pBarraFatiga->SetValue(fFatiga < static_cast<float>(kMaxFatiga) ? static_cast<uint32_t>(fFatiga)
                                                                          : kMaxFatiga);
    }
    m_rangoTropa = view.uRango;
    // A hidden button keeps its rank picture hidden until it is shown.
    ShowRank(m_bIsActive);
}

// Writes the same count to the number and to the bar; SubtractBajas later reads it back from the
// bar.
void CUIC_BotonInfoTropa::SetUnidades(uint32_t uUnidades)
{
    if (m_pTextBarra != nullptr)
        m_pTextBarra->SetText(Decimal(uUnidades));
    if (m_pBarra != nullptr)
        m_pBarra->SetValue(uUnidades);
}

void CUIC_BotonInfoTropa::SubtractBajas(uint32_t uBajas)
{
    // The count is taken from the bar, or as 0 without one. The comparison below keeps the
    // unsigned subtraction from wrapping: 40 shown less 15 gives 25, while 50 casualties give 0.
    const uint32_t uShown = m_pBarra != nullptr ? m_pBarra->GetValue() : 0;
    SetUnidades(uBajas < uShown ? uShown - uBajas : 0);
}

void CUIC_BotonInfoTropa::SetFatiga(uint32_t uFatiga)
{
    if (m_pBarraFatiga != nullptr)
        m_pBarraFatiga->SetValue(uFatiga);
}

void CUIC_BotonInfoTropa::SetGrupo(uint32_t uGrupo)
{
    m_grupo = uGrupo;
    if (m_BtnGrupo == nullptr)
        return;
    if (uGrupo != 0)
    {
        // The number shows only while the button is active and the caption is enabled. m_grupo is
        // kept either way, so SetActive can bring the caption back later.
        m_BtnGrupo->SetCaption(Decimal(uGrupo));
        m_BtnGrupo->SetActive(m_bIsActive && m_showBtnGrupo);
    }
    else
    {
        m_BtnGrupo->SetCaption(StrHandle(""));
        m_BtnGrupo->SetActive(false);
    }
}

void CUIC_BotonInfoTropa::UpdateGrupo()
{
    m_grupo = FindGrupo();
    SetGrupo(m_grupo);
}

void CUIC_BotonInfoTropa::ShowBtnGrupo(bool bShow)
{
    m_showBtnGrupo = bShow;
    if (m_BtnGrupo != nullptr)
        m_BtnGrupo->SetActive(bShow && m_grupo != 0);
}

#include "platform/Safeguards.h"
