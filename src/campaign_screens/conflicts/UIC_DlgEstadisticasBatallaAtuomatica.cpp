// The automatic battle's statistics: what the history recorded of the battle, laid out by side, with the
// buttons that fit the outcome.
#include "campaign_screens/conflicts/UIC_DlgEstadisticasBatallaAtuomatica.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/UIChildCreation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Turns the record of one battle into a filled dialog in two stages. Start reads the row spacings
// and the templates for the row controls, and marks in m_uPresentes which of them the definition
// gave. Fill then picks the side for the first column, writes the summary into controls that
// already exist and creates a row of child controls per commander or ship. Row controls pass
// through Colocar, which places them and lists them in m_Controls, and ClearControls empties that
// list before a new fill and when the dialog is switched off.
const uint32_t kWRES = FourCC("WRES");
const uint32_t kPRIS = FourCC("PRIS");
const uint32_t kBTOK = FourCC("BTOK");
const uint32_t kBTAJ = FourCC("BTAJ");
const uint32_t kBTDE = FourCC("BTDE");
constexpr uint32_t kEstiloBitmapEstadisticas = 0;
constexpr uint8_t kPrioridadBandera = 240;
// Compared with tipoUbic. A value that is neither of the two is laid out like the sea by Fill,
// while ShowBotones leaves the buttons as they are.
constexpr int32_t kTierra = 0;
constexpr int32_t kMar = 1;

// Each value is a bit position in m_uPresentes and must follow the order of the two tables in
// Start: bitmaps take 0 to 9, texts 10 to 14. kDanos is 14, so its bit is 0x4000. An entry put in
// the middle shifts the later ones and needs the same change in Start, Bitmap and Texto.
enum EParam : uint32_t
{
    kTeniente,
    kCapitan,
    kGeneral,
    kMariscal,
    kCorbeta,
    kFragata,
    kNavio,
    kReparar,
    kPerdido,
    kIconoExp,
    kNombre,
    kCasualities,
    kExpGained,
    kExperience,
    kDanos,
};

StrHandle NumeroEstadistica(uint64_t uValor)
{
    return StrHandle(std::string_view(std::to_string(uValor)));
}

/// The damage in whole percent, rounded up, of a ship whose line keeps its condition (the fraction of hull,
/// sails and crew left, 1 whole); a condition that is not a number counts as whole, one past 0 or 1 as that.
uint32_t DanosEnteros(float fEstado)
{
    // Written as a negated comparison because a comparison with NaN is false, so NaN leaves here
    // together with 1 and above.
    if (!(fEstado < 1.0f))
        return 0;
    // 0.75 gives 25; 0.996 gives about 0.4, which rounds up to 1; a negative condition is raised
    // to 0 and gives 100.
    const double dDanos = 100.0 * (1.0 - std::max(0.0, static_cast<double>(fEstado)));
    // The float's own rounding must not make a whole ship look damaged.
    return static_cast<uint32_t>(std::ceil(dDanos - 1e-4));
}
} // namespace

uint32_t RestaSinNegativo(uint32_t a, uint32_t b)
{
    // The operands are unsigned, so a plain 3 - 5 would wrap to 4294967294 instead of giving 0.
    return a > b ? a - b : 0;
}

// Creates no rows, but has to run before Fill: with an empty mask Bitmap and Texto return null and
// no row control is made.
bool CUIC_DlgEstadisticasBatallaAtuomatica::Start(const CSBNode& params)
{
    m_uIncYRow = static_cast<uint32_t>(params.GetChild("INC_Y_ROW").GetInt(0));
    m_uIncYPlayer = static_cast<uint32_t>(params.GetChild("INC_Y_PLAYER").GetInt(0));
    // Cleared first, so that a second start does not keep the bits of templates the new definition
    // leaves out.
    m_uPresentes = 0;
    // ICONO_REPARAR stands eighth here, so it sets bit 7, the value of kReparar.
    const std::pair<const char*, CUIC_Bitmap::sUICBitmapInitParams*> iconos[] = {
        {"ICONO_TENIENTE", &m_paramsTeniente}, {"ICONO_CAPITAN", &m_paramsCapitan},
        {"ICONO_GENERAL", &m_paramsGeneral},   {"ICONO_MARISCAL", &m_paramsMariscal},
        {"ICONO_CORBETA", &m_paramsCorbeta},   {"ICONO_FRAGATA", &m_paramsFragata},
        {"ICONO_NAVIO", &m_paramsNavio},       {"ICONO_REPARAR", &m_paramsReparar},
        {"ICONO_PERDIDO", &m_paramsPerdido},   {"ICONO_EXPERIENCIA", &m_paramsIconoExp}};
    uint32_t uBit = 0;
    for (const auto& [pszClave, pParams] : iconos)
    {
        // A key that is absent or cannot be read leaves its bit clear. The rows then lack that one
        // piece, and the start goes on.
        if (params.HasKey(pszClave) && ReadBitmapParams(params.GetChild(pszClave), *pParams))
            m_uPresentes |= 1u << uBit;
        // Moves on for a missing template too; otherwise the later ones would be filed under the
        // wrong EParam value.
        ++uBit;
    }
    // uBit is not reset: it stands at 10 here, the value of kNombre, and the texts continue in the
    // same mask.
    const std::pair<const char*, CUIC_WrapText::sUICWrapTextInitParams*> textos[] = {
        {"NOMBRE", &m_paramsNombre},
        {"CASUALITIES", &m_paramsCasualities},
        {"EXP_GAINED", &m_paramsExpGained},
        {"EXPERIENCE", &m_paramsExperience},
        {"DANOS", &m_paramsDanos}};
    for (const auto& [pszClave, pParams] : textos)
    {
        if (params.HasKey(pszClave) && ReadWrapTextParams(params.GetChild(pszClave), *pParams))
            m_uPresentes |= 1u << uBit;
        ++uBit;
    }
    return CUIC_Dialogo::Start(params);
}

void CUIC_DlgEstadisticasBatallaAtuomatica::SetActive(bool bActive)
{
    // The rows do not outlive the dialog's being shown: switching it on again needs a new Fill to
    // have any.
    if (!bActive)
        ClearControls();
    CUIC_Dialogo::SetActive(bActive);
}

void CUIC_DlgEstadisticasBatallaAtuomatica::ClearControls()
{
    // The loop walks m_Controls itself, so nothing called in its body may add to or erase from
    // that list.
    for (CUIC* pControl : m_Controls)
    {
        RemoveControl(pControl);
        pControl->SetActive(false);
        pControl->Kill();
    }
    // Leaves no pointer to a killed control for the next fill or for a caller of GetFilas.
    m_Controls.clear();
}

// Without the player service nobody counts as local: Fill then gives the first column to the
// defender, and ShowBotones never offers the prisoner buttons.
bool CUIC_DlgEstadisticasBatallaAtuomatica::LocalHumano(uint32_t uIDJugador) const
{
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    return pJugadores != nullptr && pJugadores->IsLocalHumano(uIDJugador);
}

void CUIC_DlgEstadisticasBatallaAtuomatica::Fill(const THistBatalla& batalla)
{
    // A second fill replaces the rows of the first.
    ClearControls();
    // The attacker gets the first column only when a local human plays it. In every other case the
    // defender does, even when neither side is local.
    const bool bAtacanteLocal = LocalHumano(batalla.uIDJugAtacante);
    ShowResultado(batalla, bAtacanteLocal);
    const uint32_t uJug1 = bAtacanteLocal ? batalla.uIDJugAtacante : batalla.uIDJugDefensor;
    const uint32_t uJug2 = bAtacanteLocal ? batalla.uIDJugDefensor : batalla.uIDJugAtacante;
    // IMG0 goes with the controls whose codes end in 1, IMG1 with those ending in 2.
    SetBandera(FourCC("IMG0"), uJug1);
    SetBandera(FourCC("IMG1"), uJug2);

    // Gathered by role and matched to a column only when written. The sums are 64-bit so that
    // adding many 32-bit counts does not wrap, and pCapturas points into the record, so it is
    // valid only during this call.
    struct SLado
    {
        uint64_t uBajas = 0;
        uint64_t uTotal = 0;
        const TInfoCapturasHistBatalla* pCapturas = nullptr;
    };
    SLado atacante{0, 0, &batalla.capturasJugAtacante};
    SLado defensor{0, 0, &batalla.capturasJugDefensor};
    // At sea the figures count ships: those each side lost, sunk or taken, and those it took and kept.
    if (batalla.tipoUbic != kTierra)
    {
        // Starting values: the sums below add to them any unit losses the record carries.
        atacante.uBajas = batalla.bajasJugAtacante.uNumBarcos;
        defensor.uBajas = batalla.bajasJugDefensor.uNumBarcos;
    }
    for (const auto& [pMandos, pLado] : {std::pair{&batalla.datosMandosAtacante, &atacante},
                                         std::pair{&batalla.datosMandosDefensor, &defensor}})
        for (const TInfoMandosHistBatalla& mando : *pMandos)
        {
            // Held at 0 per commander, before adding: one who goes from 100 to 120 units adds 0
            // and does not hide another's loss of 30.
            pLado->uBajas += RestaSinNegativo(mando.uNumUnidadesInicial, mando.uNumUnidadesFinal);
            pLado->uTotal += mando.uNumUnidadesInicial;
        }
    // The garrison counts for the defender but gets no row, since the rows come from the
    // commanders. From 40 units down to 25 it adds 15 to the losses and 40 to the total.
    const TInfoBatallonesAcuartelados& acuartelados = batalla.datosBatallonesAcuartelados;
    defensor.uBajas += RestaSinNegativo(acuartelados.uNumUnidadesIniciales, acuartelados.uNumUnidadesFinales);
    defensor.uTotal += acuartelados.uNumUnidadesIniciales;

    // Uses the same test as uJug1 and uJug2, so that numbers and flags agree.
    const SLado* lados[2] = {bAtacanteLocal ? &atacante : &defensor, bAtacanteLocal ? &defensor : &atacante};
    for (uint32_t i = 0; i < 2; ++i)
    {
        const char cColumna = static_cast<char>('1' + i);
        // Joins three letters and the column digit: WCA in the first column becomes WCA1. The base
        // must have at least three characters, as they are read unchecked.
        const auto Id = [cColumna](const char* pszBase)
        {
            const char codigo[5] = {pszBase[0], pszBase[1], pszBase[2], cColumna, '\0'};
            return FourCC(codigo);
        };
        const SLado& lado = *lados[i];
        // SetNumero takes 32 bits, so a larger sum shows as the largest value instead of wrapping.
        SetNumero(Id("WCA"), static_cast<uint32_t>(std::min<uint64_t>(lado.uBajas, UINT32_MAX)));
        SetNumero(Id("WEC"),
                  batalla.tipoUbic == kTierra ? lado.pCapturas->uNumUnidades : lado.pCapturas->uNumBarcos);
        // Away from land these three numbers are not written, and their controls keep the text
        // they had.
        if (batalla.tipoUbic == kTierra)
        {
            SetNumero(Id("WTO"), static_cast<uint32_t>(std::min<uint64_t>(lado.uTotal, UINT32_MAX)));
            SetNumero(Id("WBC"), lado.pCapturas->setEfecCapturados.GetCount());
            SetNumero(Id("WAC"), lado.pCapturas->uNumArtillerias);
        }
    }
    // The flag is negated for the defender, so the two lists land in opposite columns.
    if (batalla.tipoUbic != kTierra)
    {
        AddFilasBarcos(batalla.datosBarcosAtacante, bAtacanteLocal);
        AddFilasBarcos(batalla.datosBarcosDefensor, !bAtacanteLocal);
    }
    else
    {
        AddFilasMandos(batalla.datosMandosAtacante, bAtacanteLocal);
        AddFilasMandos(batalla.datosMandosDefensor, !bAtacanteLocal);
    }
    ShowBotones(batalla);
}

void CUIC_DlgEstadisticasBatallaAtuomatica::ShowResultado(const THistBatalla& batalla, bool bAtacanteLocal)
{
    // Any result other than 1 and 4 counts as the defender's win.
    const bool bGanaAtacante = batalla.resultado == 1 || batalla.resultado == 4;
    // True when the side in the first column won: a local attacker who wins, or an attacker who is
    // not local and loses. A battle without local humans is thus told from the defender's view.
    const bool bVictoria = bGanaAtacante == bAtacanteLocal;
    // Played before the title's checks, so the sound is heard even when the title control or the
    // province is not found.
    if (IUISound* pSonido = GetUIPorts().pSound)
        pSonido->Play(StrHandle(bVictoria ? "S_FXUI_VICTORIA" : "S_FXUI_DERROTA"), 1.0f);
    auto* pTitulo = dynamic_cast<CUIC_WrapText*>(GetControl(kWRES));
    const svcMapaGestion* pMapa = m_Mapa.Get();
    const CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(batalla.uIDProv) : nullptr;
    if (pTitulo == nullptr || pProvincia == nullptr)
        return;
    const StrHandle hProvincia = pProvincia->GetNombre();
    const StrHandle hResultado =
        GetLocalizedText(StrHandle(bVictoria ? "LTEXT_UI_VICTORIA_EN" : "LTEXT_UI_DERROTA_EN"));
    const std::u16string texto = std::u16string(StrHandleGetTextW(hResultado.Id())) + u" " +
                                 StrHandleGetTextW(GetLocalizedText(hProvincia).Id());
    pTitulo->SetText(StrHandle(std::u16string_view(texto)));
}

void CUIC_DlgEstadisticasBatallaAtuomatica::SetBandera(uint32_t uId, uint32_t uIDJugador)
{
    auto* pBandera = dynamic_cast<CUIC_Bitmap*>(GetControl(uId));
    if (pBandera == nullptr)
        return;
    // The player's definition identifier names its flag style.
    const svcEstadoJuego* pEstado = m_Estado.Get();
    StrHandle hEstilo = pEstado != nullptr ? pEstado->GetIDDefJugador(uIDJugador) : StrHandle();
    // A player without a definition, or whose definition has no style, gets the default flag.
    if (!hEstilo || !UIStyleExists(kEstiloBitmapEstadisticas, hEstilo))
        hEstilo = StrHandle("JUG_DEFAULT");
    CUIC_Bitmap::sUICBitmapInitParams params;
    // Copied before the control is touched, so a missing style leaves the old flag in place.
    if (!CopyUIStyle(kEstiloBitmapEstadisticas, hEstilo, params))
        return;
    // The style's params carry a position of their own, so the control's place and active state
    // are read before Stop and Init and put back after them.
    const int32_t iX = pBandera->GetX();
    const int32_t iY = pBandera->GetY();
    const bool bActivo = pBandera->IsActive();
    pBandera->Stop();
    if (!pBandera->Init(params))
        return;
    pBandera->SetPosition(iX, iY);
    pBandera->SetPriority(kPrioridadBandera);
    pBandera->SetLayer(GetVentana() != nullptr ? GetVentana()->GetLayer() : 0);
    pBandera->SetActive(bActivo);
}

void CUIC_DlgEstadisticasBatallaAtuomatica::SetNumero(uint32_t uId, uint32_t uValor)
{
    // A code with no control, or with one of another type, is passed over, so a layout may leave
    // out any of the numbers.
    if (auto* pTexto = dynamic_cast<CUIC_WrapText*>(GetControl(uId)))
        pTexto->SetText(NumeroEstadistica(uValor));
}

// The last step for each row control. One added some other way would not be in m_Controls, and
// ClearControls would miss it.
void CUIC_DlgEstadisticasBatallaAtuomatica::Colocar(CUIC* pControl, int32_t iX, int32_t iY, bool bColumna1,
                                                    uint32_t uFila)
{
    pControl->SetActive(true);
    pControl->SetLayer(GetVentana() != nullptr ? GetVentana()->GetLayer() : 0);
    // The second column lies below the first, not beside it. With a row step of 20 and a player
    // step of 200, row 3 of the second column stands 260 below the template's position.
    const int64_t iDy = static_cast<int64_t>(bColumna1 ? 0 : m_uIncYPlayer) + int64_t{m_uIncYRow} * uFila;
    const int32_t iFilaY = static_cast<int32_t>(std::clamp<int64_t>(iY + iDy, INT32_MIN, INT32_MAX));
    AddControl(pControl, iX, iFilaY);
    m_Controls.push_back(pControl);
}

const CUIC_Bitmap::sUICBitmapInitParams* CUIC_DlgEstadisticasBatallaAtuomatica::Bitmap(uint32_t uParam) const
{
    // The table holds ten icons, 0 to kIconoExp; the build stops if the enum's bitmap part changes
    // without it.
    static_assert(kIconoExp == 9);
    CUIC_Bitmap::sUICBitmapInitParams const* const iconos[] = {
        &m_paramsTeniente, &m_paramsCapitan, &m_paramsGeneral, &m_paramsMariscal, &m_paramsCorbeta,
        &m_paramsFragata,  &m_paramsNavio,   &m_paramsReparar, &m_paramsPerdido,  &m_paramsIconoExp};
    // The range test comes first, as it guards both the shift and the index.
    return uParam <= kIconoExp && (m_uPresentes & (1u << uParam)) != 0 ? iconos[uParam] : nullptr;
}

const CUIC_WrapText::sUICWrapTextInitParams*
CUIC_DlgEstadisticasBatallaAtuomatica::Texto(uint32_t uParam) const
{
    CUIC_WrapText::sUICWrapTextInitParams const* const textos[] = {
        &m_paramsNombre, &m_paramsCasualities, &m_paramsExpGained, &m_paramsExperience, &m_paramsDanos};
    // Texts begin at kNombre in the enum but at 0 in the table: kExperience, 13, reads entry 3.
    return uParam >= kNombre && uParam <= kDanos && (m_uPresentes & (1u << uParam)) != 0
               ? textos[uParam - kNombre]
               : nullptr;
}

void CUIC_DlgEstadisticasBatallaAtuomatica::AddBitmap(const CUIC_Bitmap::sUICBitmapInitParams* pParams,
                                                      bool bColumna1, uint32_t uFila)
{
    // Null means the definition gave no such template, so callers can pass on what Bitmap returns
    // without a check.
    if (pParams == nullptr)
        return;
    // Row controls share the code VOID, which is why they are tracked by pointer.
    if (CUIC_Bitmap* pBitmap = CreateChildBitmap("UIC_BITMAP", this, *pParams, FourCC("VOID")))
        Colocar(pBitmap, pParams->iXPos, pParams->iYPos, bColumna1, uFila);
}

void CUIC_DlgEstadisticasBatallaAtuomatica::AddTexto(const CUIC_WrapText::sUICWrapTextInitParams* pParams,
                                                     const StrHandle& hTexto, bool bColumna1, uint32_t uFila)
{
    if (pParams == nullptr)
        return;
    CProc* pProc = CObjectFactory::Create("UIC_WRAPTEXT", this);
    auto* pTexto = dynamic_cast<CUIC_WrapText*>(pProc);
    if (pTexto == nullptr)
    {
        // An object of the wrong type was still created under this dialog, so it is killed here.
        if (pProc != nullptr)
            pProc->Kill();
        return;
    }
    pTexto->m_uFliID = FourCC("VOID");
    pTexto->SetReceiverControl(this);
    if (!pTexto->Init(*pParams))
    {
        // Not yet in m_Controls, so ClearControls would never reach it.
        pTexto->Kill();
        return;
    }
    pTexto->SetText(hTexto);
    Colocar(pTexto, pParams->rAreaZona.left, pParams->rAreaZona.top, bColumna1, uFila);
}

void CUIC_DlgEstadisticasBatallaAtuomatica::AddFilasMandos(const std::vector<TInfoMandosHistBatalla>& mandos,
                                                           bool bColumna1)
{
    uint32_t uFila = 0;
    for (const TInfoMandosHistBatalla& mando : mandos)
    {
        const CUIC_Bitmap::sUICBitmapInitParams* pRango = nullptr;
        // An unlisted rank gets no icon, but the rest of its row is still filled.
        switch (mando.tipoMando)
        {
        case 0x40000:
            pRango = Bitmap(kTeniente);
            break;
        case 0x80000:
            pRango = Bitmap(kCapitan);
            break;
        case 0x100000:
            pRango = Bitmap(kGeneral);
            break;
        case 0x200000:
            pRango = Bitmap(kMariscal);
            break;
        default:
            break;
        }
        AddBitmap(pRango, bColumna1, uFila);
        AddTexto(Texto(kNombre), mando.hName, bColumna1, uFila);
        AddTexto(Texto(kCasualities),
                 NumeroEstadistica(RestaSinNegativo(mando.uNumUnidadesInicial, mando.uNumUnidadesFinal)),
                 bColumna1, uFila);
        // The final value comes first, the reverse of the casualties: 90 rising to 120 shows 30,
        // and a fall shows 0.
        AddTexto(Texto(kExpGained),
                 NumeroEstadistica(RestaSinNegativo(mando.uExperienciaFinal, mando.uExperienciaInicial)),
                 bColumna1, uFila);
        AddTexto(Texto(kExperience), NumeroEstadistica(mando.uExperienciaFinal), bColumna1, uFila);
        if (mando.nivelInicial != mando.nivelFinal)
            AddBitmap(Bitmap(kIconoExp), bColumna1, uFila);
        ++uFila;
    }
}

void CUIC_DlgEstadisticasBatallaAtuomatica::AddFilasBarcos(const std::vector<TInfoBarcosHistBatalla>& barcos,
                                                           bool bColumna1)
{
    uint32_t uFila = 0;
    for (const TInfoBarcosHistBatalla& barco : barcos)
    {
        const CUIC_Bitmap::sUICBitmapInitParams* pClase = nullptr;
        // The types run against the order of EParam (0 is kNavio, 2 is kCorbeta), so they cannot
        // be used as an offset into it.
        switch (barco.tipoBarco)
        {
        case 0:
            pClase = Bitmap(kNavio);
            break;
        case 1:
            pClase = Bitmap(kFragata);
            break;
        case 2:
            pClase = Bitmap(kCorbeta);
            break;
        default:
            break;
        }
        AddBitmap(pClase, bColumna1, uFila);
        AddTexto(Texto(kNombre), barco.hName, bColumna1, uFila);
        // A lost ship shows 100% whatever its condition. For the others the field holds the
        // fraction left, in spite of its name, so 0.75 shows 25%.
        const uint32_t uDanos = barco.bPerdido ? 100 : DanosEnteros(barco.fPorcentajeDanos);
        AddTexto(Texto(kDanos), StrHandle(std::string_view(std::to_string(uDanos) + "%")), bColumna1, uFila);
        if (barco.bPerdido)
            AddBitmap(Bitmap(kPerdido), bColumna1, uFila);
        else if (uDanos != 0)
            AddBitmap(Bitmap(kReparar), bColumna1, uFila);
        AddTexto(Texto(kExpGained),
                 NumeroEstadistica(RestaSinNegativo(barco.uExperienciaFinal, barco.uExperienciaInicial)),
                 bColumna1, uFila);
        AddTexto(Texto(kExperience), NumeroEstadistica(barco.uExperienciaFinal), bColumna1, uFila);
        if (barco.nivelInicial != barco.nivelFinal)
            AddBitmap(Bitmap(kIconoExp), bColumna1, uFila);
        ++uFila;
    }
}

void CUIC_DlgEstadisticasBatallaAtuomatica::ShowBotones(const THistBatalla& batalla)
{
    bool bOk = false;
    bool bPrisioneros = false;
    if (batalla.tipoUbic == kMar)
        bOk = true;
    else if (batalla.tipoUbic == kTierra)
    {
        // Prisoners on either side's list count, but the choice is offered only when the winner is
        // a local human.
        bPrisioneros =
            LocalHumano(batalla.uIDJugGanador) && (batalla.capturasJugAtacante.uNumPrisioneros != 0 ||
                                                   batalla.capturasJugDefensor.uNumPrisioneros != 0);
        // On land exactly one of the two flags is true, so the player has either the acknowledge
        // button or the pair for the prisoners.
        bOk = !bPrisioneros;
        if (CUIC* pAviso = GetControl(kPRIS))
            pAviso->SetActive(bPrisioneros);
    }
    else
        return;
    for (const auto& [uId, bMostrar] :
         {std::pair{kBTOK, bOk}, std::pair{kBTAJ, bPrisioneros}, std::pair{kBTDE, bPrisioneros}})
        if (CUIC* pBoton = GetControl(uId))
        {
            // Both states are set for each button, so what an earlier battle left shown or
            // suspended is undone.
            pBoton->SetActive(bMostrar);
            if (bMostrar)
                pBoton->Resume();
            else
                pBoton->Suspend();
        }
}
