// CUIC_DlgListaPartidas: what the load and the save dialogs share: the save folder, the list of saved
// campaigns read from their headers, the information and flag of the selected one, and deleting it.
#pragma once

#include "campaign/state/PartidaGuardada.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <string>
#include <vector>

class CEstadoJuego;
class CUIC_Bitmap;
class CUIC_ListBoxText;
class svcDefJugadores;
class svcGestorCalendario;
class svcIdxDefsConverter;

class CUIC_DlgListaPartidas : public CUIC_Dialogo
{
public:
    /// One listed file.
    struct sClaveFich
    {
        int32_t m_iClave = 0;     ///< the key of the list row that shows it
        std::string m_nombreFich; ///< the full game path
        TFileSaveHeader m_header; ///< the defaults when the header could not be read
    };

    static constexpr const char* kCarpeta = "Corvessa Savegames";

    explicit CUIC_DlgListaPartidas(CProc* pParent);

    /// The save folder with a trailing separator from a documents folder.
    static std::string RutaSavegames(const std::string& documentos);
    /// The row of a record: its date, four spaces and its file title.
    static std::string TextoFila(const sClaveFich& clave);
    /// The file's name without folder and extension.
    static std::string TituloFichero(const std::string& ruta);
    /// Newest first by year, month, day, hour and minute; equal dates keep their order.
    static void OrdenarPorFecha(std::vector<sClaveFich>& claves);
    /// The records of the regular ".sav" files directly in the folder, in name order, with their headers.
    static std::vector<sClaveFich> LeerCarpeta(const std::string& ruta);

    const std::vector<sClaveFich>& GetClaves() const { return m_ClaveFich; }
    const std::string& GetRutaSavegames() const { return m_sRutaSavegames; }
    CUIC_Bitmap* GetBandera() const { return m_pBmpBandera; }

protected:
    /// The save folder and "POS_BANDERA"; false when no documents folder is known.
    bool StartLista(const CSBNode& params);
    void FillList();
    void EmptyList();
    /// The record of the list's selected row; null when none.
    sClaveFich* Selected();
    void ShowInfo(const sClaveFich& clave);
    void ClearInfo();
    /// The selected file off the disk and out of the list; false when nothing was deleted.
    bool DeleteSelected();
    void EnableButtons(bool bEnable);
    /// Asks in the dialog's own box whether to delete the selected save.
    void AskDelete(uint32_t uBox);
    CUIC_ListBoxText* GetLista() const;

    std::vector<sClaveFich> m_ClaveFich;
    std::string m_sRutaSavegames;
    CUIC_Bitmap* m_pBmpBandera = nullptr;
    int32_t m_posBmpBandera[2] = {0, 0}; ///< x, y
    CUIC* m_pBotonAccion = nullptr; ///< 'OCPL': load or save
    CUIC* m_pBotonBorrar = nullptr; ///< 'OCPB'
    CEstadoJuego* m_pEstadoJuego = nullptr;
    const svcDefJugadores* m_pDefJugadores = nullptr;
    const svcGestorCalendario* m_pCalendario = nullptr;
    const svcIdxDefsConverter* m_pConverter = nullptr;

private:
    void RemoveFlag();
};
