// The end-of-campaign window: the five powers' columns, the title and description, and the buttons on.
#include "campaign_screens/end/UIC_VentanaFinJuegoGestion.h"

#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
constexpr uint32_t kSiguienteFinJuego = FourCC("NEXT");
constexpr uint32_t kSalirFinJuego = FourCC("EXIT");

/// A power's player definition, its column digit and its bar, in the order the columns are filled.
struct SColumnaFinJuego
{
    const char* pszDef;
    // The last character of the column's text ids; it does not follow the order of the table.
    char cColumna;
    uint32_t uBarra;
};
constexpr SColumnaFinJuego kColumnasFinJuego[] = {{"JUG_GRAN_BRETANYA", '2', FourCC("BPIN")},
                                                  {"JUG_FRANCIA", '1', FourCC("BPFR")},
                                                  {"JUG_AUSTRIA", '3', FourCC("BPAU")},
                                                  {"JUG_PRUSIA", '5', FourCC("BPPR")},
                                                  {"JUG_RUSIA", '4', FourCC("BPRU")}};

uint32_t IdCifra(char cFila, char cColumna)
{
    // The row comes before the column: the first figure of "JUG_GRAN_BRETANYA" goes to "C_12", the
    // third of "JUG_FRANCIA" to "C_31". The closing zero makes the code a proper string for
    // FourCC.
    const char codigo[5] = {'C', '_', cFila, cColumna, '\0'};
    return FourCC(codigo);
}
} // namespace

sUIMsg MensajeCierreFinJuego(uint32_t uDialogo, uint32_t uBoton)
{
    sUIMsg cierre;
    cierre.uMsg = MSG_GAME_CLOSE_DIALOGO;
    // The sender is the dialog, not the button; the button's id travels in the first parameter.
    cierre.uSender = uDialogo;
    cierre.Param(1) = uBoton;
    return cierre;
}

CUIC_DlgFinCampanya::CUIC_DlgFinCampanya(CProc* pParent) : CUIC_Dialogo(pParent) {}

CUIC_DlgFinCampanya::~CUIC_DlgFinCampanya() = default;

bool CUIC_DlgFinCampanya::Start(const CSBNode& params)
{
    // Every start goes back to the statistics type, so SetTipoDialogo has an effect only when
    // called after Start.
    m_tipoDialogo = kTipoEstadisticas;
    if (m_pFuente == nullptr)
        m_pFuente = CrearFuenteFinJuego(GetTree());
    return CUIC_Dialogo::Start(params);
}

void CUIC_DlgFinCampanya::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (bActive)
        Resume();
}

// Fills the whole window from the source for the current dialog type. The type has to be set
// before the call, as it chooses the title, the description and the buttons; activating the window
// does not call this. Without a source the window stays as it was.
void CUIC_VentanaFinJuegoGestion::Mostrar()
{
    if (m_pFuente == nullptr)
        return;
    // The ranking is brought up to date before any score or figure is read below.
    m_pFuente->ActualizarRanking();
    const IFuenteFinJuego::STextosVictoria textos =
        m_pFuente->GetTextosVictoria(m_pFuente->GetPuntuacion(m_pFuente->GetJugadorLocal()));
    if (auto* pTitulo = dynamic_cast<CUIC_WrapText*>(GetControl(FourCC("TITU"))))
        pTitulo->SetText(StrHandle(m_tipoDialogo == kTipoEstadisticas
                                       ? std::string("LTEXT_UI_NEWS_FINAL_ESTADISTICAS")
                                       : textos.sCabecera));
    if (auto* pDescripcion = dynamic_cast<CUIC_WrapText*>(GetControl(FourCC("DESC"))))
    {
        // Set both ways, because an earlier showing with the statistics type may have hidden the
        // description.
        pDescripcion->SetActive(m_tipoDialogo != kTipoEstadisticas);
        if (m_tipoDialogo != kTipoEstadisticas)
            pDescripcion->SetText(StrHandle(textos.sDescripcion));
    }
    for (const SColumnaFinJuego& columna : kColumnasFinJuego)
    {
        // A power without a campaign player keeps its column as the definition left it.
        const uint32_t uIDJugador = m_pFuente->GetJugadorDeDef(columna.pszDef);
        if (uIDJugador == 0)
            continue;
        // Whole division drops the remainder: a score of 875 sets the bar to 87.
        if (auto* pBarra = dynamic_cast<CUIC_BarraPorcentaje*>(GetControl(columna.uBarra)))
            pBarra->SetValue(m_pFuente->GetPuntuacion(uIDJugador) / 10);
        const IFuenteFinJuego::SFiguras figuras = m_pFuente->GetFiguras(uIDJugador);
        // The six figures go to rows '1' to '6' in the order of SFiguras; a text missing from the
        // definition is passed over.
        for (size_t i = 0; i < figuras.size(); ++i)
            if (auto* pTexto = dynamic_cast<CUIC_WrapText*>(
                    GetControl(IdCifra(static_cast<char>('1' + i), columna.cColumna))))
                pTexto->SetText(StrHandle(std::to_string(figuras[i])));
    }
    // Each of the two may be defined as a control or as a button; the control is preferred, and
    // the pointer may still be null.
    CUIC* pNext = GetControl(kSiguienteFinJuego) != nullptr ? GetControl(kSiguienteFinJuego)
                                                            : GetButton(kSiguienteFinJuego);
    CUIC* pExit =
        GetControl(kSalirFinJuego) != nullptr ? GetControl(kSalirFinJuego) : GetButton(kSalirFinJuego);
    // With types 0 and 1 NEXT is open and EXIT only while the local player has not won; the
    // statistics type closes NEXT and opens EXIT. Any other type leaves both buttons as they were.
    if (m_tipoDialogo == 0 || m_tipoDialogo == 1)
    {
        if (pNext != nullptr)
            pNext->Enable(true);
        if (pExit != nullptr)
            pExit->Enable(!m_pFuente->HaGanado(m_pFuente->GetJugadorLocal()));
    }
    else if (m_tipoDialogo == kTipoEstadisticas)
    {
        if (pNext != nullptr)
            pNext->Enable(false);
        if (pExit != nullptr)
            pExit->Enable(true);
    }
}

void CUIC_VentanaFinJuegoGestion::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE &&
        (msg.uSender == kSalirFinJuego || msg.uSender == kSiguienteFinJuego))
    {
        if (msg.uSender == kSalirFinJuego && m_tipoDialogo != kTipoEstadisticas && m_pFuente != nullptr)
            m_pFuente->ReanudarTurnos();
        // Both buttons reach the base as a close message carrying the button's id, and the release
        // itself is not passed on.
        sUIMsg cierre = MensajeCierreFinJuego(m_uFliID, msg.uSender);
        CUIC_Dialogo::OnChildMessage(cierre);
        return;
    }
    CUIC_Dialogo::OnChildMessage(msg);
}
