// The battlefield choice: free and historical activation, the province's title, objectives and picture,
// the side, and the confirmation that writes the set-up and names the next page.
#include "frontend/setup/DlgSelectEscenario.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"

#include <string>

namespace
{
constexpr uint32_t kIdMap = FourCC("MAPP");
constexpr uint32_t kIdSide = FourCC("GCB1");
constexpr uint32_t kIdVictory = FourCC("CBVT");
constexpr uint32_t kIdVictoryLabel = FourCC("L_VT");
constexpr uint32_t kIdTitle = FourCC("WESC");
constexpr uint32_t kIdObjectivesHead = FourCC("WOBT");
constexpr uint32_t kIdObjectives = FourCC("WOBJ");
constexpr uint32_t kIdConfirm = FourCC("MSEK");
constexpr uint32_t kIdBackEscenario = FourCC("MSEX");
constexpr uint32_t kIdPicture = FourCC("BMPE");

/// The text before the first "@" of a localised description; the whole text without one.
std::u16string TitleOf(const StrHandle& hDescripcion)
{
    const std::u16string text = StrHandleGetWString(GetLocalizedText(hDescripcion).Id());
    const size_t uAt = text.find(u'@');
    // "AB@CD" gives "AB"; a text that starts with "@" gives an empty title.
    return uAt == std::u16string::npos ? text : text.substr(0, uAt);
}

// A control that is absent or of another class makes the cast null, and the call then does
// nothing.
void SetWrapText(const CUIC_Dialogo& dialog, uint32_t uId, const StrHandle& hText)
{
    if (auto* pWrap = dynamic_cast<CUIC_WrapText*>(dialog.GetControl(uId)))
        pWrap->SetText(hText);
}
} // namespace

CUIC_DlgSelectEscenario::CUIC_DlgSelectEscenario(CProc* pParent) : CUIC_Dialogo(pParent)
{
    // Without a tree the services stay null, which is why the methods below test each one before
    // use.
    if (const CProcTree* pTree = GetTree())
    {
        m_pConverter = pTree->FindService<svcIdxDefsConverter>();
        m_pDefProvincias = pTree->FindService<svcDefProvincias>();
        m_pDefPaises = pTree->FindService<svcDefPaises>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pDefTropas = pTree->FindService<svcDefTropas>();
        m_pDefBarcos = pTree->FindService<svcDefBarcos>();
        m_pLanzador = pTree->FindService<svcLanzadorPartidaRapida>();
    }
}

// Stop runs only after a successful Start. Called from a destructor, it resolves to this class's
// version, as any derived part is already gone.
CUIC_DlgSelectEscenario::~CUIC_DlgSelectEscenario()
{
    if (m_bStarted)
        Stop();
}

bool CUIC_DlgSelectEscenario::Start(const CSBNode& params)
{
    m_uProvinciaSel = 0;
    m_pBitmapEscenario = nullptr;
    m_bAtacante = 1;
    if (!CUIC_Dialogo::Start(params))
        return false;
    // Any value other than 1, or a missing child, means free mode.
    m_uModo = params.GetChild("MODO_FUNCIONAMIENTO").GetInt(0) == 1 ? 1 : 0;
    // Set after the base class has started, so a failed Start leaves nothing for Stop or the
    // destructor to undo.
    m_bStarted = true;
    return true;
}

void CUIC_DlgSelectEscenario::Stop()
{
    if (!m_bStarted)
        return;
    m_bStarted = false;
    m_uProvinciaSel = 0;
    // The picture is just forgotten here; killing it is part of deactivation.
    m_pBitmapEscenario = nullptr;
    m_bAtacante = 1;
    CUIC_Dialogo::Stop();
}

// The tutorial flag is cleared on deactivation as well as on activation. Each activation starts
// again with the attacker's side and no province selected.
void CUIC_DlgSelectEscenario::SetActive(bool bActive)
{
    if (m_pDatosArranque != nullptr)
        m_pDatosArranque->m_uFlagTutoriales = 0;
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
    {
        KillPicture();
        return;
    }
    // With 0 here, the next SelectProvince sees a change and builds the picture again, even for
    // the province shown on the last visit.
    m_uProvinciaSel = 0;
    m_bAtacante = 1;
    // The picture of the last visit died with its deactivation.
    m_pBitmapEscenario = nullptr;
    if (m_uModo == 1)
        ActivateHistorical();
    else
        ActivateFree();
}

void CUIC_DlgSelectEscenario::ActivateFree()
{
    // The province list page writes its choice into the set-up and comes back here: keep that choice
    // when the map has it, rather than starting again from the first province.
    uint32_t uProvincia = 1;
    auto* pMap = dynamic_cast<CUIC_MapaPaises*>(GetControl(kIdMap));
    const uint32_t uElegida = m_pDatosArranque != nullptr ? m_pDatosArranque->m_SPartidaRapida.uIdxProvincia : 0;
    // The press comes last because it acts on the map: it is tried only for a stored, defined
    // province, and its result decides whether the choice is kept. If the map refuses province 7,
    // for example, province 1 is pressed and selected instead.
    if (uElegida != 0 && m_pDefProvincias != nullptr && m_pDefProvincias->GetDef(uElegida) != nullptr &&
        pMap != nullptr && pMap->PressProvinceByIdx(uElegida))
        uProvincia = uElegida;
    else if (pMap != nullptr)
        pMap->PressProvinceByIdx(1);
    SelectProvince(uProvincia);
}

// The side and victory controls are switched off, so the side stays attacker as SetActive left it.
// Without the battles file or the map, no province is selected.
void CUIC_DlgSelectEscenario::ActivateHistorical()
{
    for (uint32_t uId : {kIdSide, kIdVictory, kIdVictoryLabel})
        if (CUIC* pControl = GetControl(uId))
            pControl->SetActive(false);
    CSBNode file;
    auto* pMap = dynamic_cast<CUIC_MapaPaises*>(GetControl(kIdMap));
    if (!file.LoadFile(StrHandle(kFicheroBatallasHistoricas)) || pMap == nullptr)
        return;
    // All provinces are disabled first, so that just those listed in the file and known to the
    // definitions can be chosen.
    pMap->EnableAll(false);
    uint32_t uFirst = 0;
    for (CSBNode battle = file.GetFirstChild(); !battle.IsEmpty(); battle = battle.GetNextSibling())
    {
        // A battle without PROVINCIA reads as 0 and is passed over as the first choice: 0, 12, 5
        // selects 12.
        const auto uProvincia = static_cast<uint32_t>(battle.GetChild("PROVINCIA").GetInt(0));
        if (uFirst == 0)
            uFirst = uProvincia;
        if (m_pDefProvincias != nullptr && m_pDefProvincias->GetDef(uProvincia) != nullptr)
            pMap->EnableProvince(uProvincia, true);
    }
    if (uFirst == 0)
        return;
    SelectProvince(uFirst);
    pMap->PressProvinceByIdx(uFirst);
}

// Refreshes the texts on every call but rebuilds the picture only when the province changes;
// SetAttacker relies on this. For an undefined province the old texts stay, while the picture
// still goes and the index is still stored.
void CUIC_DlgSelectEscenario::SelectProvince(uint32_t uIdxProvincia)
{
    const sDefProvincia* pDef = m_pDefProvincias != nullptr ? m_pDefProvincias->GetDef(uIdxProvincia) : nullptr;
    if (pDef != nullptr)
    {
        // The province's own name is the fallback title when the battles file does not load or
        // lists no battle there.
        StrHandle hTitle = pDef->hName;
        if (m_uModo == 1)
        {
            CSBNode file;
            if (file.LoadFile(StrHandle(kFicheroBatallasHistoricas)))
            {
                for (CSBNode battle = file.GetFirstChild(); !battle.IsEmpty(); battle = battle.GetNextSibling())
                {
                    if (static_cast<uint32_t>(battle.GetChild("PROVINCIA").GetInt(0)) != uIdxProvincia)
                        continue;
                    // A description "A@B" in a province named "C" gives the title "A - C". The
                    // first battle listed for the province wins, because the loop ends after it.
                    std::u16string title = TitleOf(battle.GetChild("DESCRIPCION").GetValueHandle());
                    title += u" - ";
                    title += StrHandleGetWString(GetLocalizedText(pDef->hName).Id());
                    hTitle = StrHandle(std::u16string_view(title));
                    // A battle's title is longer than a province's name.
                    if (auto* pWrap = dynamic_cast<CUIC_WrapText*>(GetControl(kIdTitle)))
                        pWrap->SetScale(0.75f);
                    break;
                }
            }
        }
        SetWrapText(*this, kIdTitle, hTitle);
        // This value gets a fixed heading and blank objectives whatever the side; other provinces
        // take the heading of the chosen side.
        if (pDef->ubicacion == 1)
        {
            SetWrapText(*this, kIdObjectivesHead, StrHandle("LTEXT_BATALLA_HISTORICA_OBJETIVOS_ATACANTE_BAHIACADIZ"));
            SetWrapText(*this, kIdObjectives, StrHandle(" "));
        }
        else
        {
            SetWrapText(*this, kIdObjectivesHead,
                        StrHandle(m_bAtacante != 0 ? "LTEXT_UI_MENUSELESCENARIO_OBJETIVOSATACANTE"
                                                   : "LTEXT_UI_MENUSELESCENARIO_OBJETIVOSDEFENSOR"));
            SetWrapText(*this, kIdObjectives,
                        m_pDefProvincias->BuildObjectivesKey(uIdxProvincia, m_bAtacante != 0, m_uModo == 1));
        }
    }
    // Same province: the texts above are up to date and the picture can stay, so a change of side
    // does not create it anew.
    if (uIdxProvincia == m_uProvinciaSel)
        return;
    KillPicture();
    // Without the converter the key is empty and the province is shown without a picture.
    const StrHandle hKey =
        m_pConverter != nullptr ? m_pConverter->GetIDFromIdx(uIdxProvincia, DEFCTX_PROVINCIAS) : StrHandle();
    CUIC_Bitmap::sUICBitmapInitParams record;
    // The style is found by name: key X looks for ESCENARIO_X. A missing style just means no
    // picture.
    if (hKey && CopyUIStyle(UI_STYLE_BITMAP, StrHandle(std::string_view(std::string("ESCENARIO_") + hKey.Text())),
                            record))
    {
        if (auto* pBitmap = dynamic_cast<CUIC_Bitmap*>(CreateControlUnder(StrHandle("UIC_BITMAP"), this, kIdPicture)))
        {
            if (pBitmap->Init(record))
            {
                // The pointer is kept only after Init succeeds; a control that fails is killed at
                // once, so KillPicture cannot later touch it.
                pBitmap->SetActive(true);
                m_pBitmapEscenario = pBitmap;
            }
            else
                pBitmap->Kill();
        }
    }
    // Stored even when no picture could be made, so a repeated call does not try again.
    m_uProvinciaSel = uIdxProvincia;
}

// Clearing the pointer makes a second call do nothing.
void CUIC_DlgSelectEscenario::KillPicture()
{
    if (m_pBitmapEscenario == nullptr)
        return;
    m_pBitmapEscenario->SetActive(false);
    m_pBitmapEscenario->Kill();
    m_pBitmapEscenario = nullptr;
}

// The value is changed before SelectProvince runs, because the heading and objectives are built
// from it. Passing the current province keeps the picture.
void CUIC_DlgSelectEscenario::SetAttacker(bool bAtacante)
{
    const uint8_t uValue = bAtacante ? 1 : 0;
    if (uValue == m_bAtacante)
        return;
    m_bAtacante = uValue;
    SelectProvince(m_uProvinciaSel);
}

// Writes the choice into the set-up, then announces the next page as if one of its buttons had
// been released. Without the record the type stays 1.
void CUIC_DlgSelectEscenario::Confirm()
{
    uint32_t uTipo = 1;
    if (m_pDatosArranque != nullptr)
    {
        auto& rapida = m_pDatosArranque->m_SPartidaRapida;
        const sDefProvincia* pDef =
            m_pDefProvincias != nullptr ? m_pDefProvincias->GetDef(m_uProvinciaSel) : nullptr;
        // Without a definition, type, sides and victory keep their former values, and that former
        // type picks the next page.
        if (pDef != nullptr)
        {
            // Any non-zero ubicacion gives type 2. Sides are written for army and navy alike, the
            // computer always getting the opposite of the player's.
            rapida.TipoBatalla = pDef->ubicacion != 0 ? 2 : 1;
            rapida.localArmy.bAtacante = m_bAtacante != 0;
            rapida.localNavy.bAtacante = m_bAtacante != 0;
            rapida.CPUArmy.bAtacante = m_bAtacante == 0;
            rapida.CPUNavy.bAtacante = m_bAtacante == 0;
            const auto* pVictory = dynamic_cast<const CUIC_CheckBox*>(GetControl(kIdVictory));
            // A ticked box gives 1; an unticked or absent one gives 2.
            m_pDatosArranque->m_SConfigCampana.Victoria = pVictory != nullptr && pVictory->IsChecked() ? 1 : 2;
        }
        rapida.uIdxProvincia = m_uProvinciaSel;
        rapida.bBatallaHistorica = m_uModo == 1;
        // Both intro texts are emptied so that none from an earlier set-up carries over.
        m_pDatosArranque->hIntroDefensor = StrHandle();
        m_pDatosArranque->hIntroAtacante = StrHandle();
        uTipo = rapida.TipoBatalla;
    }
    sUIMsg next;
    next.uMsg = MSG_GAME_BUTTON_RELEASE;
    if (m_uModo == 1)
        next.uSender = uTipo == 2 ? FourCC("SBAN") : FourCC("SBAT");
    else
        next.uSender = uTipo == 2 ? FourCC("MSEN") : FourCC("MSET");
    SendMessage(next);
}

void CUIC_DlgSelectEscenario::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kIdSide)
    {
        // Param(1) names the button chosen in the group. Another value leaves the side alone, but
        // the message is still consumed.
        if (msg.Param(1) == FourCC("MSEA"))
            SetAttacker(true);
        else if (msg.Param(1) == FourCC("MSED"))
            SetAttacker(false);
        return;
    }
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kIdConfirm)
    {
        Confirm();
        return;
    }
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kIdBackEscenario)
    {
        // A receiver may destroy this dialog while handling a message, so the guard is asked
        // before each send. The four resets, 128 to 131, go out ahead of the back message itself,
        // which may lead away from the page.
        const CControlGuard guard(*this);
        for (uint32_t uMsg = kMsgResetFirst; uMsg <= kMsgResetLast && guard.Alive(); ++uMsg)
        {
            sUIMsg reset;
            reset.uMsg = uMsg;
            reset.uSender = m_uFliID;
            SendMessage(reset);
        }
        if (guard.Alive())
            SendMessage(msg);
        return;
    }
    if (msg.uMsg == CUIC_MapaPaises::MSG_MAPA_PAISES_PULSACION)
    {
        SelectProvince(msg.Param(1));
        return;
    }
    CUIC_Dialogo::OnChildMessage(msg);
}

#include "platform/Safeguards.h"
