// The save dialog: the typed name, overwriting after a question, deleting, and writing the game.
#include "frontend/menu/DlgSalvarPartida.h"

#include "app/SoundHooks.h"
#include "campaign/state/EstadoJuego.h"
#include "core/runtime/FourCC.h"
#include "platform/Log.h"
#include "platform/fs/PathResolver.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/windows/UIC_ListBox.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/framework/windows/UIC_MessageBox.h"

#include <filesystem>
#include <system_error>

namespace
{
// Turns a typed name or the selected line into a save path and writes the game there. The release
// of 'OCPL' saves at once when the typed name is not listed yet; otherwise a message box asks, and
// its yes comes back as a close message that runs the same Save. No path is remembered in between:
// Save reads the name box and the selection again, so both must still be right when the answer
// arrives. m_ClaveFich decides what counts as an existing save and gains an entry after a new one.
constexpr uint32_t kSalir = FourCC("OCPX");
constexpr uint32_t kSalvar = FourCC("OCPL");
constexpr uint32_t kBorrar = FourCC("OCPB");
constexpr uint32_t kCaja = FourCC("MBCS");
constexpr uint32_t kNombre = FourCC("EBSP");
constexpr uint32_t kPreguntaFlags = 0xC0000004;
constexpr uint32_t kAvisoFlags = 0xC0000001;
// Both questions are answered by the same box, so the answers must differ: BUTTON_YES saves and
// this one deletes.
constexpr uint32_t kRespuestaBorrar = CUIC_Dialogo::BUTTON_ADDED_FIRST;

bool EsNombreLlano(const std::string& nombre)
{
    if (nombre.empty() || nombre.find("..") != std::string::npos)
        return false;
    // At least one character must be other than a dot or a space, so names such as "." or " . "
    // are refused.
    bool bAlgo = false;
    for (const char c : nombre)
    {
        // Made unsigned first: a plain char may be negative, and an accented letter would then
        // count as below 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '\\' || c == '/' || c == ':')
            return false;
        bAlgo = bAlgo || (c != '.' && c != ' ');
    }
    return bAlgo;
}
} // namespace

CUIC_DlgSalvarPartida::CUIC_DlgSalvarPartida(CProc* pParent) : CUIC_DlgListaPartidas(pParent) {}

bool CUIC_DlgSalvarPartida::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params) || !StartLista(params))
        return false;
    m_pMBSalvar = GetControl(kCaja);
    return true;
}

std::string CUIC_DlgSalvarPartida::RutaDeNombre(const std::string& carpeta, const std::string& nombre)
{
    // The name is joined to the save folder: only a plain file name may stay inside it.
    if (!EsNombreLlano(nombre))
        return {};
    std::string fichero = nombre;
    // Only the last extension is replaced: "a.b.txt" becomes "a.b.sav" and "turno" becomes
    // "turno.sav". A dot in first place belongs to the name, so ".x" becomes ".x.sav" and not a
    // bare ".sav".
    const size_t uPunto = fichero.rfind('.');
    if (uPunto != std::string::npos && uPunto > 0)
        fichero.resize(uPunto);
    return carpeta + fichero + ".sav";
}

CUIC_EditBox* CUIC_DlgSalvarPartida::GetNombre() const
{
    return dynamic_cast<CUIC_EditBox*>(GetControl(kNombre));
}

std::string CUIC_DlgSalvarPartida::NombreEscrito() const
{
    const CUIC_EditBox* pNombre = GetNombre();
    if (pNombre == nullptr)
        return {};
    std::string nombre;
    // A code below 0x100 is kept as one byte. Others become 0x01, which EsNombreLlano refuses as a
    // control character, so such a name ends in the warning and not in a file of another name.
    for (const char16_t c : pNombre->GetEditText())
        nombre += c < 0x100 ? static_cast<char>(c) : '\x01'; // outside the code page: never a plain name
    return nombre;
}

void CUIC_DlgSalvarPartida::ClearName()
{
    if (CUIC_EditBox* pNombre = GetNombre())
    {
        pNombre->ClearText();
        pNombre->SetFocus(false, false);
    }
}

void CUIC_DlgSalvarPartida::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (bActive)
    {
        ClearName();
        FillList();
    }
    else
    {
        EmptyList();
        ClearInfo();
    }
    // Hidden on activation and on deactivation, so a question left open does not come back with
    // the dialog.
    if (m_pMBSalvar != nullptr)
        m_pMBSalvar->SetActive(false);
}

void CUIC_DlgSalvarPartida::AskOverwrite()
{
    // The box loses the focus but keeps its text, because Save reads it again after a yes.
    if (CUIC_EditBox* pNombre = GetNombre())
        pNombre->SetFocus(false, false);
    if (auto* pBox = dynamic_cast<CUIC_MessageBox*>(m_pMBSalvar))
        pBox->Show(StrHandle("LTEXT_UI_SAVE_GAME"), StrHandle("LTEXT_UI_SAVE_OVERWRITE"), kPreguntaFlags, {},
                   CUIC_Bitmap::sUICBitmapInitParams());
}

void CUIC_DlgSalvarPartida::ShowBadName()
{
    if (auto* pBox = dynamic_cast<CUIC_MessageBox*>(m_pMBSalvar))
        pBox->Show(StrHandle("LTEXT_UI_SAVE_GAME"), StrHandle("LTEXT_UI_SAVE_NOMBRE_INVALIDO"), kAvisoFlags, {},
                   CUIC_Bitmap::sUICBitmapInitParams());
}

bool CUIC_DlgSalvarPartida::Save()
{
    if (m_pEstadoJuego == nullptr)
        return false;
    const std::string nombre = NombreEscrito();
    std::string ruta;
    // A typed name goes before the selected line, which counts only while the name box is empty.
    if (!nombre.empty())
    {
        ruta = RutaDeNombre(m_sRutaSavegames, nombre);
        if (ruta.empty())
        {
            ShowBadName();
            return false;
        }
    }
    else if (const sClaveFich* pClave = Selected())
        ruta = pClave->m_nombreFich;
    else
    {
        ClearName();
        EnableButtons(false);
        return false;
    }
    bool bNuevo = true;
    // New means that no listed save has exactly this path. Only then is the folder made and a line
    // added to the list.
    for (const sClaveFich& clave : m_ClaveFich)
        bNuevo = bNuevo && clave.m_nombreFich != ruta;
    if (bNuevo)
    {
        std::error_code error;
        // The error is not looked at here: without the folder the write below fails and Save
        // returns false.
        std::filesystem::create_directories(platform::ResolvePath(m_sRutaSavegames), error);
        platform::InvalidatePathCache();
    }
    // The writer replaces an old file only once the new one is whole.
    if (!GuardarPartida(*m_pEstadoJuego, StrHandle(std::string_view(ruta))))
        return false;
    // Set only after the write has succeeded, so a failed save leaves the flag as it was.
    m_pEstadoJuego->GetDatosMapa().m_bSaveInActTurn = true;
    if (bNuevo)
    {
        sClaveFich clave;
        clave.m_nombreFich = ruta;
        // The header is read back from the file just written. If that fails, a default header
        // still lets the save be listed.
        if (!LeerCabecera(StrHandle(std::string_view(ruta)), clave.m_header))
            clave.m_header = TFileSaveHeader();
        if (CUIC_ListBoxText* pLista = GetLista())
            clave.m_iClave = pLista->AddText(StrHandle(std::string_view(nombre)), false);
        m_ClaveFich.push_back(std::move(clave));
    }
    return true;
}

void CUIC_DlgSalvarPartida::Saved(sUIMsg& msg)
{
    if (ISoundManagerHooks* pSonido = GetSoundManagerHooks())
        pSonido->PlaySound(StrHandle("S_FXUI_PARTIDA_SALVADA"), 1.0f);
    // Sends the same message as the 'OCPX' button, so a finished save closes the dialog by the
    // same path. A copy is changed, and the caller's message keeps its sender.
    sUIMsg salir = msg;
    salir.uMsg = MSG_GAME_BUTTON_RELEASE;
    salir.uSender = kSalir;
    SendMessage(salir);
}

void CUIC_DlgSalvarPartida::OnChildMessage(sUIMsg& msg)
{
    const bool bRelease = msg.uMsg == MSG_GAME_BUTTON_RELEASE;
    const bool bCierre = msg.uMsg == MSG_GAME_CLOSE_DIALOGO && msg.uSender == kCaja;
    if (bRelease && msg.uSender == kSalir)
        SendMessage(msg);
    else if (bRelease && msg.uSender == kSalvar)
    {
        const std::string nombre = NombreEscrito();
        if (!nombre.empty())
        {
            const std::string ruta = RutaDeNombre(m_sRutaSavegames, nombre);
            bool bExiste = false;
            // A refused name has an empty path and must not count as existing; it goes on to Save,
            // which shows the warning.
            for (const sClaveFich& clave : m_ClaveFich)
                bExiste = bExiste || (!ruta.empty() && clave.m_nombreFich == ruta);
            if (bExiste)
                AskOverwrite();
            else if (Save())
                Saved(msg);
        }
        else if (Selected() != nullptr)
            AskOverwrite();
        else
        {
            ClearName();
            EnableButtons(false);
        }
    }
    else if (bRelease && msg.uSender == kBorrar)
    {
        if (CUIC_EditBox* pNombre = GetNombre())
            pNombre->SetFocus(false, false);
        AskDelete(kCaja);
    }
    else if (bCierre && msg.Param(1) == BUTTON_YES)
    {
        if (Save())
            Saved(msg);
    }
    else if (bCierre && msg.Param(1) == kRespuestaBorrar)
    {
        // The name box is emptied only when the last listed save has gone.
        if (DeleteSelected() && m_ClaveFich.empty())
            ClearName();
    }
    else if (msg.uMsg == CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT)
    {
        if (const sClaveFich* pClave = Selected())
            ShowInfo(*pClave);
    }
    else if (msg.uMsg == CUIC_ListBox::MSG_GAME_LISTBOX_LINE_DBCLICK)
    {
        if (const sClaveFich* pClave = Selected())
            ShowInfo(*pClave);
        // The name box is emptied once the question is up, so that on a yes Save finds no typed
        // name and writes over the selected line. Text left in the box would send the save to that
        // name instead.
        AskOverwrite();
        ClearName();
    }
    else if (msg.uMsg == MSG_EDITBOX_TEXT_CHANGED || msg.uMsg == MSG_EDITBOX_TEXT_CHANGED_CHAR)
    {
        // The button stays on while there is a name or a selected line, so deleting the last
        // letter turns it off only when nothing is selected.
        if (!NombreEscrito().empty())
        {
            if (m_pBotonAccion != nullptr)
                m_pBotonAccion->Enable(true);
        }
        else if (Selected() == nullptr && m_pBotonAccion != nullptr)
            m_pBotonAccion->Enable(false);
    }
}
