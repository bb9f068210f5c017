// The saved-campaign list of the load and save dialogs: the folder, the rows, the information and deletion.
#include "frontend/menu/DlgListaPartidas.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/GestorCalendario.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/DocumentsFolder.h"
#include "platform/fs/FolderSearch.h"
#include "platform/fs/PathResolver.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <tuple>

namespace
{
// Keeps two parallel views of the save folder: the records in m_ClaveFich and the rows of the list
// box, tied together by the row key in m_iClave rather than by position. FillList reads the
// folder, sorts it, adds the rows and shows the first one; Selected turns the current row back
// into its record, and ShowInfo and DeleteSelected work from that. StartLista must succeed first,
// since it sets the folder and finds the two buttons. The information text and the flag bitmap
// follow the selection, and the flag is created anew for it.
constexpr uint32_t kLista = FourCC("LIST");
constexpr uint32_t kInfo = FourCC("W_IN");
constexpr uint32_t kAccion = FourCC("OCPL");
constexpr uint32_t kBorrarLista = FourCC("OCPB");
constexpr uint32_t kBorrarFlags = 0xC0000000;

std::u16string Wide(const StrHandle& hText)
{
    return StrHandleGetWString(hText.Id());
}

// symlink_status does not follow links, so a symbolic link to a save is not counted as a regular
// file. The error code overload keeps an unreadable path from throwing; it simply yields false.
bool IsRegularFile(const std::string& gamePath)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(platform::ResolvePath(gamePath), error));
}
} // namespace

CUIC_DlgListaPartidas::CUIC_DlgListaPartidas(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (CProcTree* pTree = GetTree())
    {
        m_pEstadoJuego = pTree->FindService<CEstadoJuego>();
        m_pDefJugadores = pTree->FindService<svcDefJugadores>();
        m_pCalendario = pTree->FindService<svcGestorCalendario>();
        m_pConverter = pTree->FindService<svcIdxDefsConverter>();
    }
}

// A separator is added only if the folder lacks one: "D:\Docs" and "D:\Docs\" give the same
// result. A trailing slash of either kind is accepted and kept. Callers append file names
// directly, so the final separator matters.
std::string CUIC_DlgListaPartidas::RutaSavegames(const std::string& documentos)
{
    std::string ruta = documentos;
    if (ruta.empty() || (ruta.back() != '\\' && ruta.back() != '/'))
        ruta += '\\';
    return ruta + kCarpeta + '\\';
}

std::string CUIC_DlgListaPartidas::TituloFichero(const std::string& ruta)
{
    const size_t uBarra = ruta.find_last_of("\\/");
    std::string titulo = uBarra == std::string::npos ? ruta : ruta.substr(uBarra + 1);
    // Only the last extension goes: "a.b.sav" gives "a.b". A dot in first place is not taken as an
    // extension, so ".sav" stays whole, while a path ending in a separator gives an empty title.
    const size_t uPunto = titulo.rfind('.');
    if (uPunto != std::string::npos && uPunto > 0)
        titulo.resize(uPunto);
    return titulo;
}

std::string CUIC_DlgListaPartidas::TextoFila(const sClaveFich& clave)
{
    const TFileSaveHeader& h = clave.m_header;
    char fecha[64];
    // Fields are padded with zeros: day 5, month 3, year 2004, 9:07 gives "05/03/2004 09:07". The
    // casts match the %u conversions whatever the width of the header fields.
    std::snprintf(fecha, sizeof(fecha), "%.2u/%.2u/%.4u %.2u:%.2u", static_cast<unsigned>(h.iDia),
                  static_cast<unsigned>(h.iMes), static_cast<unsigned>(h.iAno), static_cast<unsigned>(h.iHora),
                  static_cast<unsigned>(h.iMinuto));
    return std::string(fecha) + "    " + TituloFichero(clave.m_nombreFich);
}

void CUIC_DlgListaPartidas::OrdenarPorFecha(std::vector<sClaveFich>& claves)
{
    // The tuples compare field by field from the year down, and the greater one goes first:
    // 1/2/2004 comes before 31/12/2003. The comparison must stay strict, as std::stable_sort
    // requires; >= would break it for equal dates.
    std::stable_sort(claves.begin(), claves.end(),
                     [](const sClaveFich& a, const sClaveFich& b)
                     {
                         const TFileSaveHeader& x = a.m_header;
                         const TFileSaveHeader& y = b.m_header;
                         return std::tie(x.iAno, x.iMes, x.iDia, x.iHora, x.iMinuto) >
                                std::tie(y.iAno, y.iMes, y.iDia, y.iHora, y.iMinuto);
                     });
}

std::vector<CUIC_DlgListaPartidas::sClaveFich> CUIC_DlgListaPartidas::LeerCarpeta(const std::string& ruta)
{
    platform::BorrarTemporalesAbandonados(platform::ResolvePath(ruta).string(), ".sav");
    std::vector<platform::SFolderEntry> entradas;
    platform::ListFolder(ruta, "*.sav", entradas);
    std::vector<sClaveFich> claves;
    for (const platform::SFolderEntry& entrada : entradas)
    {
        sClaveFich clave;
        // The record holds folder and name joined, so the same string later serves both for the
        // title and for deletion.
        clave.m_nombreFich = ruta + entrada.sName;
        if (entrada.bFolder || !IsRegularFile(clave.m_nombreFich))
            continue;
        // A header that cannot be read lists with the defaults.
        if (!LeerCabecera(StrHandle(std::string_view(clave.m_nombreFich)), clave.m_header))
            clave.m_header = TFileSaveHeader();
        claves.push_back(std::move(clave));
    }
    return claves;
}

// Fills m_sRutaSavegames, which FillList reads, and the two button pointers. A missing button
// fails the start even though EnableButtons could skip it.
bool CUIC_DlgListaPartidas::StartLista(const CSBNode& params)
{
    const CSBNode posicion = params.GetChild("POS_BANDERA");
    m_posBmpBandera[0] = posicion.GetChild("X").GetInt(0);
    m_posBmpBandera[1] = posicion.GetChild("Y").GetInt(0);
    std::string documentos;
    if (!platform::GetDocumentsFolder(documentos))
    {
        platform::LogLine("saved games: the documents folder is not known");
        return false;
    }
    m_sRutaSavegames = RutaSavegames(documentos);
    m_pBotonAccion = GetControl(kAccion);
    m_pBotonBorrar = GetControl(kBorrarLista);
    if (m_pBotonAccion == nullptr || m_pBotonBorrar == nullptr)
    {
        platform::LogLine("saved games: the dialog has no 'OCPL' or no 'OCPB'");
        return false;
    }
    return true;
}

CUIC_ListBoxText* CUIC_DlgListaPartidas::GetLista() const
{
    return dynamic_cast<CUIC_ListBoxText*>(GetControl(kLista));
}

void CUIC_DlgListaPartidas::EnableButtons(bool bEnable)
{
    for (CUIC* pBoton : {m_pBotonAccion, m_pBotonBorrar})
        if (pBoton != nullptr)
            pBoton->Enable(bEnable);
}

// Rows and records are dropped together, so no row is left whose key has no record. Pointers
// obtained from Selected are invalid afterwards.
void CUIC_DlgListaPartidas::EmptyList()
{
    if (CUIC_ListBoxText* pLista = GetLista())
        pLista->RemoveAll();
    m_ClaveFich.clear();
}

// Rebuilds everything from disk. Rows are added in sorted order, and the key AddText returns is
// stored in the record before it is moved into m_ClaveFich. With no list control the records are
// still kept, but their keys stay 0 and nothing can be selected.
void CUIC_DlgListaPartidas::FillList()
{
    EmptyList();
    std::vector<sClaveFich> claves = LeerCarpeta(m_sRutaSavegames);
    OrdenarPorFecha(claves);
    CUIC_ListBoxText* pLista = GetLista();
    for (sClaveFich& clave : claves)
    {
        if (pLista != nullptr)
            clave.m_iClave = pLista->AddText(StrHandle(std::string_view(TextoFila(clave))), false);
        m_ClaveFich.push_back(std::move(clave));
    }
    if (!m_ClaveFich.empty())
    {
        if (pLista != nullptr)
            pLista->Select(0);
        // Selected goes through the row key, so the information shown belongs to the row the list
        // really has selected.
        if (const sClaveFich* pClave = Selected())
            ShowInfo(*pClave);
        EnableButtons(true);
    }
    else
        EnableButtons(false);
    if (pLista != nullptr)
        pLista->ScrollToTop();
}

// Goes from selected line to row key to record. The pointer refers into m_ClaveFich and lasts only
// until that vector is changed.
CUIC_DlgListaPartidas::sClaveFich* CUIC_DlgListaPartidas::Selected()
{
    const CUIC_ListBoxText* pLista = GetLista();
    if (pLista == nullptr || pLista->GetSelected() < 0)
        return nullptr;
    const int32_t iClave = pLista->GetKeyOfLine(pLista->GetSelected());
    for (sClaveFich& clave : m_ClaveFich)
        if (clave.m_iClave == iClave)
            return &clave;
    return nullptr;
}

void CUIC_DlgListaPartidas::RemoveFlag()
{
    if (m_pBmpBandera == nullptr)
        return;
    // The bitmap is taken out of the dialog's controls before it is killed, so the dialog does not
    // keep a pointer to it.
    RemoveControl(m_pBmpBandera);
    m_pBmpBandera->Kill();
    m_pBmpBandera = nullptr;
}

void CUIC_DlgListaPartidas::ClearInfo()
{
    if (auto* pInfo = dynamic_cast<CUIC_WrapText*>(GetControl(kInfo)))
        pInfo->RemoveAll();
    RemoveFlag();
}

// Writes the text as name, comma and turn date, then replaces the flag. It can stop early when no
// style or bitmap is available; the old flag is already gone by then and m_pBmpBandera stays null.
void CUIC_DlgListaPartidas::ShowInfo(const sClaveFich& clave)
{
    auto* pInfo = dynamic_cast<CUIC_WrapText*>(GetControl(kInfo));
    if (pInfo != nullptr)
        pInfo->RemoveAll();
    if (TituloFichero(clave.m_nombreFich).empty())
        return;
    const uint32_t uIdx = clave.m_header.uIdxJugador;
    // A header naming no player definition shows no name and the default flag.
    const sDefJugador* pDef = m_pDefJugadores != nullptr ? m_pDefJugadores->GetDef(uIdx) : nullptr;
    std::u16string texto = pDef != nullptr ? Wide(GetLocalizedText(pDef->hName)) : std::u16string();
    texto += u", ";
    if (m_pCalendario != nullptr)
        texto += Wide(m_pCalendario->GetTextoFechaTurno(clave.m_header.uTurno, StrHandle("%s %d")));
    if (pInfo != nullptr)
        pInfo->SetText(StrHandle(std::u16string_view(texto)));

    RemoveFlag();
    StrHandle hEstilo("JUG_DEFAULT");
    if (pDef != nullptr && m_pConverter != nullptr)
    {
        const StrHandle& hClave = m_pConverter->GetIDFromIdx(uIdx, DEFCTX_JUGADORES);
        // The player's own style is used only if it exists; otherwise JUG_DEFAULT remains.
        if (hClave && UIStyleExists(UI_STYLE_BITMAP, hClave))
            hEstilo = hClave;
    }
    CUIC_Bitmap::sUICBitmapInitParams record;
    if (!CopyUIStyle(UI_STYLE_BITMAP, hEstilo, record))
        return;
    auto* pBandera = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
    if (pBandera == nullptr)
        return;
    if (!pBandera->Init(record))
    {
        // The bitmap has not been added to the dialog yet, so killing it is enough and
        // RemoveControl is not needed.
        pBandera->Kill();
        return;
    }
    AddControl(pBandera, m_posBmpBandera[0], m_posBmpBandera[1]);
    // The flag takes the dialog's current state, so one made while the dialog is inactive does not
    // become active by itself.
    pBandera->SetActive(IsActive());
    m_pBmpBandera = pBandera;
}

bool CUIC_DlgListaPartidas::DeleteSelected()
{
    const sClaveFich* pClave = Selected();
    if (pClave == nullptr)
        return false;
    const std::filesystem::path ruta = platform::ResolvePath(pClave->m_nombreFich);
    std::error_code error;
    // remove also returns false when the file no longer exists, so in that case too the row and
    // its record stay.
    if (!std::filesystem::remove(ruta, error))
    {
        platform::LogLine(ruta.string() + ": the saved game could not be deleted");
        return false;
    }
    // The folder's listing is invalidated once the file is gone, so that a later LeerCarpeta does
    // not list it again.
    platform::InvalidateFolderListing(ruta.parent_path());
    // The key is copied out first: the erase below moves or destroys the record pClave points to.
    const int32_t iClave = pClave->m_iClave;
    m_ClaveFich.erase(std::remove_if(m_ClaveFich.begin(), m_ClaveFich.end(),
                                     [iClave](const sClaveFich& c) { return c.m_iClave == iClave; }),
                      m_ClaveFich.end());
    CUIC_ListBoxText* pLista = GetLista();
    if (pLista != nullptr)
        pLista->RemoveItemByKey(iClave, true, true);
    if (pLista != nullptr && pLista->GetLineCount() > 0)
    {
        // Removing the row leaves the information and flag of the deleted save on screen, so the
        // first remaining row is selected and shown in their place.
        pLista->Select(0);
        if (const sClaveFich* pPrimera = Selected())
            ShowInfo(*pPrimera);
        EnableButtons(true);
    }
    else
    {
        ClearInfo();
        EnableButtons(false);
    }
    return true;
}

// Only opens the box and deletes nothing; the answer has to lead to DeleteSelected. If uBox is not
// a message box, nothing happens.
void CUIC_DlgListaPartidas::AskDelete(uint32_t uBox)
{
    if (auto* pBox = dynamic_cast<CUIC_MessageBox*>(GetControl(uBox)))
        pBox->Show(StrHandle("LTEXT_UI_DELETE_GAME_TITLE"), StrHandle("LTEXT_UI_DELETE_GAME_CONFIRMATION"),
                   kBorrarFlags, {StrHandle("LTEXT_UI_DELETE"), StrHandle("LTEXT_UI_CANCELAR")},
                   CUIC_Bitmap::sUICBitmapInitParams());
}
