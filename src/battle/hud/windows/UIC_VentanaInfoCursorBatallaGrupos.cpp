// The cursor information window of the group arrangements.
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaGrupos.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

// Keeps a list of preview pictures, one for each listed block of "INFOGRUPOS" that could be
// started, and shows at most one of them at a time. Start creates the pictures hidden;
// ShowFormation picks one by its position in the list and then activates the window.
// SetActive(false) takes the pictures down along with the window. The list holds plain pointers to
// child controls, which Stop forgets before the base stops.
CUIC_VentanaInfoCursorBatallaGrupos::CUIC_VentanaInfoCursorBatallaGrupos(CProc* pParent)
    : CUIC_VentanaInfoCursorBatalla(pParent)
{
}

CUIC_VentanaInfoCursorBatallaGrupos::~CUIC_VentanaInfoCursorBatallaGrupos() = default;

bool CUIC_VentanaInfoCursorBatallaGrupos::Start(const CSBNode& params)
{
    if (!CUIC_VentanaInfoCursorBatalla::Start(params))
        return false;
    const CSBNode info = params.GetChild("INFOGRUPOS");
    // The pictures are optional: without the block the window still starts, and ShowFormation then
    // shows it with no picture.
    if (info.IsEmpty())
        return m_bInit;
    static constexpr const char* kKeys[kMaxFormaciones] = {"BITMAP_FORM_IAC", "BITMAP_FORM_CIA",
                                                           "BITMAP_FORM_ACI", "BITMAP_FORM_TGA",
                                                           "BITMAP_FORM_TGB", "BITMAP_FORM_TGC"};
    for (const char* pszKey : kKeys)
    {
        const CSBNode entry = info.GetChild(pszKey);
        if (entry.IsEmpty())
            continue;
        auto* pBitmap = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        if (pBitmap == nullptr)
            continue;
        // A picture that fails to start is killed and never enters the list, so the other methods
        // can use each entry without a null check.
        if (!pBitmap->Start(entry.GetChild("PARAMS")))
        {
            pBitmap->Kill();
            continue;
        }
        pBitmap->SetActive(false);
        m_BitmapsFormacion.push_back(pBitmap);
    }
    return m_bInit;
}

void CUIC_VentanaInfoCursorBatallaGrupos::Stop()
{
    m_BitmapsFormacion.clear();
    CUIC_VentanaInfoCursorBatalla::Stop();
}

void CUIC_VentanaInfoCursorBatallaGrupos::Resume()
{
    CUIC_VentanaInfoCursorBatalla::Resume();
    for (CUIC_Bitmap* pBitmap : m_BitmapsFormacion)
        pBitmap->Resume();
}

void CUIC_VentanaInfoCursorBatallaGrupos::Suspend()
{
    CUIC_VentanaInfoCursorBatalla::Suspend();
    for (CUIC_Bitmap* pBitmap : m_BitmapsFormacion)
        pBitmap->Suspend();
}

void CUIC_VentanaInfoCursorBatallaGrupos::SetActive(bool bActive)
{
    // Only hiding touches the pictures. ShowFormation activates its picture before calling this
    // with true, so activation has to leave them as they are.
    if (!bActive)
        for (CUIC_Bitmap* pBitmap : m_BitmapsFormacion)
            pBitmap->SetActive(false);
    CUIC_VentanaInfoCursorBatalla::SetActive(bActive);
}

void CUIC_VentanaInfoCursorBatallaGrupos::ShowFormation(uint32_t uIndex)
{
    for (CUIC_Bitmap* pBitmap : m_BitmapsFormacion)
        pBitmap->SetActive(false);
    // The index is checked against the pictures really held: with four of them, index 3 shows the
    // last and index 4 shows none, though the window still opens.
    if (uIndex < kMaxFormaciones && uIndex < m_BitmapsFormacion.size())
        m_BitmapsFormacion[uIndex]->SetActive(true);
    m_CurrTipoFormacion = uIndex;
    SetActive(true);
}

#include "platform/Safeguards.h"
