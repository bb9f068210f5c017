// CUIC_DlgSalvarPartida: saves the running campaign under a typed name or over a listed save, or deletes
// one.
#pragma once

#include "frontend/menu/DlgListaPartidas.h"

#include <string>

class CUIC_EditBox;

class CUIC_DlgSalvarPartida final : public CUIC_DlgListaPartidas
{
public:
    explicit CUIC_DlgSalvarPartida(CProc* pParent);

    /// The save folder, "POS_BANDERA", and the controls 'OCPL', 'OCPB' and 'MBCS'.
    bool Start(const CSBNode& params) override;
    /// Activation empties the name box and fills the list, deactivation empties it; the box is hidden.
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// The file a typed name saves to: a plain file name (no folder, drive, ".." or control character)
    /// with its extension made ".sav", in the folder; empty for any other name.
    static std::string RutaDeNombre(const std::string& carpeta, const std::string& nombre);
    /// Writes the game to the typed name's file, else over the selected save; true when it was written.
    bool Save();

private:
    /// The name box's text; empty without a box.
    std::string NombreEscrito() const;
    void ClearName();
    void AskOverwrite();
    void ShowBadName();
    /// The sound, and the release of 'OCPX' that closes the dialog.
    void Saved(sUIMsg& msg);
    CUIC_EditBox* GetNombre() const;

    CUIC* m_pMBSalvar = nullptr;
};
