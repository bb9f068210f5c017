// The relations viewer: the living rivals read from the player and relations services, summarised, and
// shown in the dialog's texts, flags and bars.
#include "campaign_screens/diplomacy/UIC_VisorRelaciones.h"

#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_screens/diplomacy/ResumenRelaciones.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/UIChildCreation.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
const uint32_t kBPHO = FourCC("BPHO");
const uint32_t kBPAM = FourCC("BPAM");

// Builds a four-letter control id from three letters and a slot number counted from 0: "TJH" with
// n = 0 gives "TJH1". Only one character is added, so n must stay below 9.
uint32_t Id(const char* pszBase, uint32_t n)
{
    const char codigo[5] = {pszBase[0], pszBase[1], pszBase[2], static_cast<char>('1' + n), '\0'};
    return FourCC(codigo);
}
} // namespace

CUIC_VisorRelaciones::CUIC_VisorRelaciones(CProc* pParent) : CUIC_Dialogo(pParent) {}

// Flag positions are read only if the dialog itself started. The node names count from 1 while the
// arrays count from 0, and a coordinate without a value falls back to 0.
bool CUIC_VisorRelaciones::Start(const CSBNode& params)
{
    const bool bBien = CUIC_Dialogo::Start(params);
    if (bBien)
        for (uint32_t n = 0; n < 2; ++n)
        {
            const std::string sN = std::to_string(n + 1);
            const CSBNode hostil = params.GetChild(("POS_BANDERA_HOSTIL_" + sN).c_str());
            const CSBNode amiga = params.GetChild(("POS_BANDERA_AMIGA_" + sN).c_str());
            m_PosHostiles[n] = {hostil.GetChild("X").GetInt(0), hostil.GetChild("Y").GetInt(0)};
            m_PosAmigas[n] = {amiga.GetChild("X").GetInt(0), amiga.GetChild("Y").GetInt(0)};
        }
    // Both bars start empty, before any Refresh. The cast skips a bar that the layout lacks or
    // that is another kind of control.
    for (const uint32_t uBarra : {kBPHO, kBPAM})
        if (auto* pBarra = dynamic_cast<CUIC_BarraProgresoDiscreta*>(GetControl(uBarra)))
            pBarra->Clear();
    return bBien;
}

void CUIC_VisorRelaciones::Stop()
{
    // The dialog's window owns the flags.
    if (m_bInit)
    {
        // The pointers are only forgotten here, not destroyed, and this happens before the base
        // class stops, so no later QuitarBandera can reach a flag that has gone with the window.
        m_apBanderasHostiles = {};
        m_apBanderasAmigas = {};
    }
    CUIC_Dialogo::Stop();
}

void CUIC_VisorRelaciones::SetTexto(uint32_t uId, const StrHandle& hTexto)
{
    ShowTextIn(GetControl(uId), hTexto);
}

// Rebuilds the whole display from the services on each call. If either service is absent the list
// stays empty, and the same path then blanks the slots instead of leaving old data on screen.
void CUIC_VisorRelaciones::Refresh()
{
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    const svcGestorRelaciones* pRelaciones = m_Relaciones.Get();
    std::vector<SJugadorRelacion> otros;
    if (pJugadores != nullptr && pRelaciones != nullptr)
    {
        const uint32_t uLocal = pJugadores->GetIDJugadorLocalHumano();
        std::vector<uint32_t> ids;
        pJugadores->GetIDsJugadores(ids);
        // The local player, ids without a player object and eliminated players are left out, so
        // they affect neither the ranking nor the mean.
        for (const uint32_t uID : ids)
            if (uID != uLocal && pJugadores->GetJugador(uID) != nullptr &&
                !pJugadores->IsJugadorEliminado(uID))
                otros.push_back({uID, pRelaciones->GetHostilidad(uLocal, uID)});
    }
    const SResumenRelaciones resumen = ResumirRelaciones(otros);
    RefrescarLado(resumen.hostiles, "TJH", "TPH", m_apBanderasHostiles, m_PosHostiles);
    RefrescarLado(resumen.amigos, "TJA", "TPA", m_apBanderasAmigas, m_PosAmigas);
    SetTexto(FourCC("TPPJ"), StrHandle(std::string_view(TextoMedia(resumen.media))));
    for (const uint32_t uBarra : {kBPHO, kBPAM})
        if (auto* pBarra = dynamic_cast<CUIC_BarraProgresoDiscreta*>(GetControl(uBarra)))
        {
            // Both bars are fed from the same mean; the last argument tells PasosBarra which of
            // the two is being worked out, and the bar's own maximum sets the scale.
            const uint32_t uPasos = PasosBarra(resumen.media, pBarra->GetMaxValue(), uBarra == kBPHO);
            // Zero steps goes through Clear and not through SetValue.
            if (uPasos == 0)
                pBarra->Clear();
            else
                pBarra->SetValue(uPasos);
        }
}

// Fills both slots of one side in the order given by the summary. With a single player, slot 0
// gets name, attitude and flag, while slot 1 gets blanks and loses any flag from an earlier
// refresh.
void CUIC_VisorRelaciones::RefrescarLado(const std::vector<SJugadorRelacion>& jugadores,
                                         const char* pszNombre, const char* pszValor,
                                         std::array<CUIC_Bitmap*, 2>& banderas,
                                         const std::array<SPunto, 2>& posiciones)
{
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    for (uint32_t n = 0; n < 2; ++n)
    {
        // The size is checked before the element is read, so a short list ends in the blank
        // branch, as does a player who can no longer be found.
        const CJugador* pJugador = n < jugadores.size() && pJugadores != nullptr
                                       ? pJugadores->GetJugador(jugadores[n].uIDJugador)
                                       : nullptr;
        if (pJugador == nullptr)
        {
            SetTexto(Id(pszNombre, n), StrHandle(" "));
            SetTexto(Id(pszValor, n), StrHandle(" "));
            QuitarBandera(banderas[n]);
            continue;
        }
        const StrHandle* pNombre = pJugador->GetNombre();
        SetTexto(Id(pszNombre, n), pNombre != nullptr ? *pNombre : StrHandle(" "));
        SetTexto(Id(pszValor, n), StrHandle(std::string_view(TextoActitud(jugadores[n].fHostilidad))));
        ColocarBandera(jugadores[n].uIDJugador, banderas[n], posiciones[n]);
    }
}

// Takes the flag off the dialog's controls before stopping and killing it, then clears the slot's
// pointer. An empty slot is accepted, which lets callers use it without checking.
void CUIC_VisorRelaciones::QuitarBandera(CUIC_Bitmap*& pBandera)
{
    if (pBandera == nullptr)
        return;
    RemoveControl(pBandera);
    pBandera->SetActive(false);
    pBandera->Stop();
    pBandera->Kill();
    pBandera = nullptr;
}

// The old flag is removed first in every case, so if the player or the style is not found the slot
// ends up empty and does not show the previous player's flag.
void CUIC_VisorRelaciones::ColocarBandera(uint32_t uIDJugador, CUIC_Bitmap*& pBandera, const SPunto& pos)
{
    QuitarBandera(pBandera);
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    const CJugador* pJugador = pJugadores != nullptr ? pJugadores->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr)
        return;
    StrHandle hEstilo = pJugador->GetDefJugador();
    // A player without a usable flag style gets the common one.
    if (!hEstilo || !UIStyleExists(UI_STYLE_BITMAP, hEstilo))
        hEstilo = StrHandle("JUG_DEFAULT");
    CUIC_Bitmap::sUICBitmapInitParams params;
    if (!CopyUIStyle(UI_STYLE_BITMAP, hEstilo, params))
        return;
    // The pointer is kept in the slot so that the next refresh can remove this flag; a failed
    // creation leaves it null.
    pBandera = CreateChildBitmap("UIC_BITMAP", this, params, m_uFliID);
    if (pBandera != nullptr)
        AddControl(pBandera, pos.iX, pos.iY);
}
