// The information dialogs' common part: opening, closing with its sound, the 'EXIT' button and the picture.
#include "campaign_screens/dialogs/UIC_DlgInfoObjGestion.h"

#include "core/files/FileSystem.h"
#include "core/files/PackName.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_Ventana.h"
#include "ui/widgets/UIChildCreation.h"

#include "platform/Safeguards.h"

namespace
{
// Carries the life of an information dialog from parameters to closing, for derived classes to
// fill with content. Start must succeed first, because it supplies the picture's parameters and
// folder that LoadImage combines with a name. Open records what is shown and activates the dialog;
// Close, reached from the exit button or from CloseIfShowing, removes the picture and plays a
// sound. Controls made here are added to the dialog and put on its window's layer, and
// QuitarControl takes them out again.
constexpr uint32_t kEXIT = FourCC("EXIT");
} // namespace

std::string RutaImagenInfo(std::string_view carpeta, std::string_view nombre)
{
    // Names come from definition texts: one that climbs out of the folder must not reach another file.
    if (IsInsideDataTree(nombre))
    {
        // Folder and name are joined without a separator, so the folder must end with its own:
        // "info/" and "casa" give "info/casa.tga".
        std::string ruta = std::string(carpeta).append(nombre).append(".tga");
        if (FileExists(ruta))
            return ruta;
    }
    return std::string(carpeta).append("default.tga");
}

bool CUIC_DlgInfoObjGestion::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    if (!ReadBitmapParams(params.GetChild("IMG"), m_imgParams))
        return false;
    const CSBNode ruta = params.GetChild("RUTA");
    if (ruta.IsEmpty())
        return false;
    m_hRutaImgs = ruta.GetValueHandle();
    // A "RUTA" node that is present but yields an empty handle also fails the start.
    return static_cast<bool>(m_hRutaImgs);
}

void CUIC_DlgInfoObjGestion::Stop()
{
    if (m_bInit)
        m_pImg = nullptr;
    CUIC_Dialogo::Stop();
}

void CUIC_DlgInfoObjGestion::OnChildMessage(sUIMsg& msg)
{
    if (!m_bInit)
        return;
    // Everything the exit button sends stops here; only its release closes the dialog.
    if (msg.uSender != kEXIT)
    {
        CUIC_Dialogo::OnChildMessage(msg);
        return;
    }
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE)
        Close();
}

void CUIC_DlgInfoObjGestion::Open(uint32_t uIDJugador, uint32_t uIDObj)
{
    m_uIDJugador = uIDJugador;
    m_uIDObj = uIDObj;
    // Cleared on every opening, so a derived class that uses an origin has to set it after this
    // call.
    m_uIDOrigen = 0;
    SetActive(true);
}

void CUIC_DlgInfoObjGestion::Close()
{
    QuitarControl(m_pImg);
    CUIC_Dialogo::Close();
    if (IUISound* pSound = GetUIPorts().pSound; pSound != nullptr)
        pSound->Play(StrHandle("S_FXSELECCION_CERRAR_INFORMACION"), 1.0f);
}

void CUIC_DlgInfoObjGestion::CloseIfShowing(uint32_t uID)
{
    // A non-zero origin takes the place of the object: with origin 7 and object 3, identifier 7
    // closes the dialog and 3 does not.
    if (IsActive() && (m_uIDOrigen != 0 ? m_uIDOrigen : m_uIDObj) == uID)
        Close();
}

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
// The control leaves the dialog's list before it is stopped and killed.
void CUIC_DlgInfoObjGestion::QuitarControl(CUIC*& pCtrl)
{
    if (pCtrl == nullptr)
        return;
    RemoveControl(pCtrl);
    pCtrl->Stop();
    pCtrl->Kill();
    pCtrl = nullptr;
}

CUIC_Bitmap* CUIC_DlgInfoObjGestion::AddBitmap(const CUIC_Bitmap::sUICBitmapInitParams& params, uint32_t uId,
                                               int32_t iX, int32_t iY)
{
    CUIC_Bitmap* pBitmap = CreateChildBitmap("UIC_BITMAP", this, params, uId);
    if (pBitmap == nullptr)
        return nullptr;
    AddControl(pBitmap, iX, iY);
    if (m_pVentana != nullptr)
        pBitmap->SetLayer(m_pVentana->GetLayer());
    return pBitmap;
}

CUIC_Bitmap* CUIC_DlgInfoObjGestion::AddBitmapEstilo(const StrHandle& hEstilo, uint32_t uId, int32_t iX,
                                                     int32_t iY)
{
    CUIC_Bitmap::sUICBitmapInitParams params;
    // Null when the handle is empty or the style cannot be copied, so callers need one test for
    // every failure.
    return hEstilo && CopyUIStyle(UI_STYLE_BITMAP, hEstilo, params) ? AddBitmap(params, uId, iX, iY)
                                                                    : nullptr;
}

bool CUIC_DlgInfoObjGestion::LoadImage(std::string_view nombre)
{
    // A dialog shown again without closing would otherwise stack a second picture over the first.
    QuitarControl(m_pImg);
    const std::string ruta = RutaImagenInfo(m_hRutaImgs ? m_hRutaImgs.Text() : "", nombre);
    auto* pImg = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
    if (pImg == nullptr)
        return false;
    m_imgParams.hFileName = StrHandle(ruta.c_str());
    if (!pImg->Init(m_imgParams))
    {
        // Not yet added to the dialog, so Kill alone is enough; m_pImg stays null from the removal
        // above.
        pImg->Kill();
        return false;
    }
    AddControl(pImg, m_imgParams.iXPos, m_imgParams.iYPos);
    if (m_pVentana != nullptr)
        pImg->SetLayer(m_pVentana->GetLayer());
    m_pImg = pImg;
    return true;
}
