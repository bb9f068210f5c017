// CUIC_DlgInfoObjGestion: the base of the map's small information dialogs (provinces, buildings, units): it
// remembers the object shown and for whom, owns an optional picture from its folder, and closes itself on
// its 'EXIT' button.
#pragma once

#include "core/strings/StrHandle.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <string>
#include <string_view>

class CUIC_DlgInfoObjGestion : public CUIC_Dialogo
{
public:
    explicit CUIC_DlgInfoObjGestion(CProc* pParent) : CUIC_Dialogo(pParent) {}

    /// Starts the dialog, then reads the picture's record "IMG" and its folder "RUTA"; fails without them.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Removes the picture, hides the dialog and plays the closing sound.
    void Close() override;
    /// Remembers the object and the player and shows the dialog.
    virtual void Open(uint32_t uIDJugador, uint32_t uIDObj);
    /// Closes the dialog when it is showing that object (or was opened from it); the map calls it whenever
    /// an object may be gone.
    virtual void CloseIfShowing(uint32_t uID);
    /// The object the dialog was opened from when it shows something else (a building shown by its kind);
    /// Open forgets it.
    void SetIDOrigen(uint32_t uID) { m_uIDOrigen = uID; }

    /// The picture of that name under the folder, or the folder's "default.tga" when there is no such file
    /// or the name would leave the folder; false, with no picture, when it cannot be made.
    bool LoadImage(std::string_view nombre);

    uint32_t GetIDObj() const { return m_uIDObj; }
    uint32_t GetIDJugador() const { return m_uIDJugador; }
    CUIC_Bitmap* GetImagen() const { return m_pImg; }

protected:
    /// A picture of the dialog from a bitmap record or style, placed from the dialog's corner on its layer,
    /// reporting to the dialog with that id; null when it cannot be made.
    CUIC_Bitmap* AddBitmap(const CUIC_Bitmap::sUICBitmapInitParams& params, uint32_t uId, int32_t iX,
                           int32_t iY);
    CUIC_Bitmap* AddBitmapEstilo(const StrHandle& hEstilo, uint32_t uId, int32_t iX, int32_t iY);
    /// Takes a child control out of the dialog and kills it; clears the pointer.
    void QuitarControl(CUIC*& pCtrl);
    template <class T> void QuitarControl(T*& pCtrl)
    {
        CUIC* p = pCtrl;
        QuitarControl(p);
        pCtrl = nullptr;
    }

    uint32_t m_uIDObj = 0;
    uint32_t m_uIDJugador = 0;
    uint32_t m_uIDOrigen = 0;
    CUIC_Bitmap::sUICBitmapInitParams m_imgParams;
    CUIC_Bitmap* m_pImg = nullptr;
    StrHandle m_hRutaImgs;
};

/// The picture file for a name under a folder: the name with ".tga" when it stays inside the folder (no
/// "..", no rooted or drive path) and such a file exists, else the folder's "default.tga".
std::string RutaImagenInfo(std::string_view carpeta, std::string_view nombre);
