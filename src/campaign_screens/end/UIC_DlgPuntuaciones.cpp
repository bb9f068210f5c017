// The scores dialogs: the buttons that end the campaign or go on, and the final rank with its hall of fame.
#include "campaign_screens/end/UIC_DlgPuntuaciones.h"

#include "app/StartupConfig.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/UIChildCreation.h"

#include "platform/Safeguards.h"

namespace
{
constexpr uint32_t kSalirPuntuaciones = FourCC("EXIT");
constexpr uint32_t kSiguientePuntuaciones = FourCC("NEXT");
constexpr uint32_t kResaltePuntuaciones = FourCC("BMBR");
constexpr uint32_t kImagenRangoPuntuaciones = FourCC("BMPE");
constexpr size_t kMaxTextoPuntuacion = 1023;

/// The text, cut at kMaxTextoPuntuacion characters.
StrHandle TextoCortado(std::u16string texto)
{
    // The limit counts UTF-16 units, not bytes.
    if (texto.size() > kMaxTextoPuntuacion)
        texto.resize(kMaxTextoPuntuacion);
    return StrHandle(std::u16string_view(texto));
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// The scores dialog

void CUIC_DlgPuntuaciones::OnChildMessage(sUIMsg& msg)
{
    // What a button does depends on the dialog type: EXIT leaves for the menu with types 0 and 1,
    // and NEXT resumes the turns with type 0 only. With the statistics type both buttons just
    // close the dialog.
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE &&
        (msg.uSender == kSalirPuntuaciones || msg.uSender == kSiguientePuntuaciones))
    {
        if (m_pFuente != nullptr && msg.uSender == kSalirPuntuaciones &&
            (m_tipoDialogo == 0 || m_tipoDialogo == 1))
            m_pFuente->SalirAlMenu();
        if (m_pFuente != nullptr && msg.uSender == kSiguientePuntuaciones && m_tipoDialogo == 0)
            m_pFuente->ReanudarTurnos();
        // Closes for either button, even without a source. The release message itself still goes
        // on to the base below.
        SetActive(false);
    }
    CUIC_Dialogo::OnChildMessage(msg);
}

// ---------------------------------------------------------------------------------------------------------
// The final scores dialog

CUIC_DlgPuntuacionesFinal::CUIC_DlgPuntuacionesFinal(CProc* pParent) : CUIC_Dialogo(pParent) {}

CUIC_DlgPuntuacionesFinal::~CUIC_DlgPuntuacionesFinal() = default;

bool CUIC_DlgPuntuacionesFinal::Start(const CSBNode& params)
{
    // A source given through SetFuente before the start is kept; the live one is made only when
    // there is none.
    if (m_pFuente == nullptr)
        m_pFuente = CrearFuenteFinJuego(GetTree());
    if (!CUIC_Dialogo::Start(params))
        return false;
    // A definition without "RANGOS" is valid and leaves the dialog without ranks, so GetRango
    // finds none and RegistrarPuntuacion does nothing.
    return !params.HasKey("RANGOS") || LeerRangos(params.GetChild("RANGOS"));
}

void CUIC_DlgPuntuacionesFinal::Stop()
{
    // The dialog's window owns the picture.
    pBitmapClasificacion = nullptr;
    CUIC_Dialogo::Stop();
}

bool CUIC_DlgPuntuacionesFinal::LeerRangos(const CSBNode& rangos)
{
    // The list is rebuilt from nothing, so a second start does not add its ranks to those of the
    // first.
    m_vInfoRangos.clear();
    m_vInfoRangos.reserve(rangos.GetCount());
    bool bUltimoBien = true;
    for (uint32_t i = 0; i < rangos.GetCount(); ++i)
    {
        const CSBNode entrada = rangos.GetChildAt(i);
        sInfoRango rango;
        const CSBNode puntos = entrada.GetChild("PUNTOS");
        rango.uMinimo = static_cast<uint32_t>(puntos.GetChild("MIN").GetInt(0));
        rango.uMaximo = static_cast<uint32_t>(puntos.GetChild("MAX").GetInt(0));
        rango.hTextoClasificacion = entrada.GetChild("TEXTO_CLASIFICACION").GetValueHandle(StrHandle(""));
        rango.hTextoDescripcion = entrada.GetChild("TEXTO_DESCRIPCION").GetValueHandle(StrHandle(""));
        if (entrada.HasKey("IMAGEN"))
            rango.bImagen = ReadBitmapParams(entrada.GetChild("IMAGEN"), rango.bmpParamImagen);
        rango.uIDWrapClasificacion =
            static_cast<uint32_t>(entrada.GetChild("ID_WRAP_CLASIFICACION").GetInt(0));
        rango.uIDRango = static_cast<uint32_t>(entrada.GetChild("IDRANGO").GetInt(0));
        // A rank with id 0, or with no id, is left out of the list, and the result speaks for the
        // last entry alone: ids 0, 4 give true and ids 4, 0 give false, each with one rank kept.
        // An empty list gives true.
        bUltimoBien = rango.uIDRango != 0;
        if (bUltimoBien)
            m_vInfoRangos.push_back(rango);
    }
    return bUltimoBien;
}

// Keeps the order of m_vInfoRangos, so that an index found by RangoDePuntuacion over these bounds
// can be used directly on m_vInfoRangos.
std::vector<SLimitesRango> CUIC_DlgPuntuacionesFinal::Limites() const
{
    std::vector<SLimitesRango> limites;
    for (const sInfoRango& r : m_vInfoRangos)
        limites.push_back({r.uMinimo, r.uMaximo});
    return limites;
}

std::optional<size_t> CUIC_DlgPuntuacionesFinal::GetRango(uint32_t uPuntuacion) const
{
    return RangoDePuntuacion(Limites(), uPuntuacion);
}

uint32_t CUIC_DlgPuntuacionesFinal::GetPuntuacionMaxima() const
{
    return PuntuacionMaxima(Limites());
}

// Fills a rank's line from its template, whose arguments are, in this order, the name, the score
// and the largest upper bound of all the ranks. CargarSalonFama uses it for stored entries without
// the highlight, RegistrarPuntuacion for a new best score with it.
void CUIC_DlgPuntuacionesFinal::RellenarClasificacion(uint32_t uIDTexto, const StrHandle& hClave,
                                                      const StrHandle& hNombre, uint32_t uPuntuacion,
                                                      bool bResaltar)
{
    // The name, read from the registry, is an argument of the rank's template and never a format.
    const StrHandle hTexto = TextoCortado(
        FormatText(GetLocalizedText(hClave), GetLocalizedText(hNombre), uPuntuacion, GetPuntuacionMaxima()));
    auto* pTexto = dynamic_cast<CUIC_WrapText*>(GetControl(uIDTexto));
    if (pTexto == nullptr)
        return;
    pTexto->SetText(hTexto);
    CUIC* pResalte = GetControl(kResaltePuntuaciones);
    if (!bResaltar || pResalte == nullptr)
        return;
    // Centres the highlight on the text and aligns their tops: a text at x 100 with width 200 and
    // a highlight of width 50 give 100 + 100 - 25 = 175.
    pResalte->SetPosition(pTexto->GetX() + pTexto->GetWidth() / 2 - pResalte->GetWidth() / 2, pTexto->GetY());
    pResalte->SetActive(true);
}

// Shows the stored entry of each rank and notes its score in uPuntuacionRellena, the figure
// RegistrarPuntuacion must beat. It therefore has to run first.
void CUIC_DlgPuntuacionesFinal::CargarSalonFama()
{
    // The same choice of key as in RegistrarPuntuacion; the two must agree, or scores would be
    // written where they are not read.
    const std::string clave = m_bClaveDada ? m_sClaveRegistro : GetStartupConfig().GetRegistryKey();
    for (sInfoRango& rango : m_vInfoRangos)
    {
        const std::optional<SEntradaSalonFama> entrada = LeerSalonFama(clave, rango.uIDRango);
        if (entrada)
        {
            RellenarClasificacion(rango.uIDWrapClasificacion, rango.hTextoClasificacion,
                                  StrHandle(std::string_view(entrada->sNombre)), entrada->uPuntos, false);
            rango.uPuntuacionRellena = entrada->uPuntos;
        }
        else
        {
            // Without an entry the line is blanked, which also clears the text of an earlier
            // activation, and the score to beat becomes 0.
            if (auto* pTexto = dynamic_cast<CUIC_WrapText*>(GetControl(rango.uIDWrapClasificacion)))
                pTexto->SetText(StrHandle(" "));
            rango.uPuntuacionRellena = 0;
        }
    }
}

// The picture leaves the dialog's controls before it is stopped and killed. The pointer is cleared
// last, so a second call finds nothing to do.
void CUIC_DlgPuntuacionesFinal::QuitarBitmapClasificacion()
{
    if (pBitmapClasificacion == nullptr)
        return;
    RemoveControl(pBitmapClasificacion);
    pBitmapClasificacion->Stop();
    pBitmapClasificacion->Kill();
    pBitmapClasificacion = nullptr;
}

// Shows the picture and texts of the score's rank whatever the score, then changes the hall of
// fame only when the score beats the rank's entry.
void CUIC_DlgPuntuacionesFinal::RegistrarPuntuacion(uint32_t uPuntuacion, const StrHandle& hNombre)
{
    const std::optional<size_t> indice = GetRango(uPuntuacion);
    if (!indice)
        return;
    sInfoRango& rango = m_vInfoRangos[*indice];
    // The earlier picture goes first, since the new one takes the same control id. When the rank
    // has no picture, or it cannot be made, the pointer stays null.
    QuitarBitmapClasificacion();
    if (rango.bImagen)
        if ((pBitmapClasificacion = CreateChildBitmap("UIC_BITMAP", this, rango.bmpParamImagen,
                                                      kImagenRangoPuntuaciones)) != nullptr)
            AddControl(pBitmapClasificacion, rango.bmpParamImagen.iXPos, rango.bmpParamImagen.iYPos);
    const StrHandle hNombreTexto = GetLocalizedText(hNombre);
    if (auto* pDesc = dynamic_cast<CUIC_WrapText*>(GetControl(FourCC("DESC"))))
        pDesc->SetText(TextoCortado(
            FormatText(GetLocalizedText(StrHandle("LTEXT_UI_NEWS_FINAL_ENCABEZAMIENTO_ENCICLOPEDIA")),
                       uPuntuacion, hNombreTexto)));
    if (auto* pDes2 = dynamic_cast<CUIC_WrapText*>(GetControl(FourCC("DES2"))))
        pDes2->SetText(rango.hTextoDescripcion);
    // A tie keeps the earlier holder: against a stored 500, a score of 500 stops here and 501 goes
    // on. A score of 0 is never recorded.
    if (rango.uPuntuacionRellena >= uPuntuacion)
        return;
    // Takes the name as it came, because RellenarClasificacion localizes it itself; the registry
    // below gets the localized text.
    RellenarClasificacion(rango.uIDWrapClasificacion, rango.hTextoClasificacion, hNombre, uPuntuacion, true);
    const std::string clave = m_bClaveDada ? m_sClaveRegistro : GetStartupConfig().GetRegistryKey();
    // The score to beat rises only once the entry is written. After a failed write the line still
    // shows the new score, but the figure stays that of the stored entry.
    if (EscribirSalonFama(clave, rango.uIDRango, {uPuntuacion, hNombreTexto ? hNombreTexto.Text() : ""}))
        rango.uPuntuacionRellena = uPuntuacion;
}

void CUIC_DlgPuntuacionesFinal::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    // Hidden on every change of state; only a new best score, found further down, turns it on
    // again.
    if (CUIC* pResalte = GetControl(kResaltePuntuaciones))
        pResalte->SetActive(false);
    if (!bActive)
    {
        // Each activation makes its own picture, so none is kept while the dialog is closed.
        QuitarBitmapClasificacion();
        return;
    }
    Resume();
    if (m_pFuente == nullptr)
        return;
    const uint32_t uLocal = m_pFuente->GetJugadorLocal();
    // The stored entries must be loaded before the local player's score is compared with them.
    CargarSalonFama();
    RegistrarPuntuacion(m_pFuente->GetPuntuacion(uLocal), m_pFuente->GetNombre(uLocal));
}

void CUIC_DlgPuntuacionesFinal::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kSalirPuntuaciones)
    {
        SetActive(false);
        // The base receives this close message in place of the button's release, after the dialog
        // has been hidden.
        sUIMsg cierre = MensajeCierreFinJuego(m_uFliID, kSalirPuntuaciones);
        CUIC_Dialogo::OnChildMessage(cierre);
        return;
    }
    CUIC_Dialogo::OnChildMessage(msg);
}
