// The empire choice: flags, stars and name per empire, bars and texts of the chosen one, the difficulty,
// and the accept of each mode.
#include "frontend/menu/DlgSelectEmpire.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/state/Riquezas.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"

#include <algorithm>
#include <string>

namespace
{
/// Sums of a country's initial provinces.
struct SSums
{
    int32_t nProvincias = 0;
    int32_t nPuertos = 0;
    int32_t v[5] = {0, 0, 0, 0, 0}; ///< money, raw materials, food, population, science
};

// Adds up the starting provinces of one country. A missing country or service yields all zeros, so
// callers need no check of their own. Start uses it to find the maxima and BuildRecord uses it for
// the figures of one empire, so both work from the same totals.
SSums SumProvinces(const svcDefPaises* pPaises, const svcDefProvincias* pProvincias, uint32_t uIdxPais)
{
    SSums sums;
    const sDefPais* pPais = pPaises != nullptr ? pPaises->GetDef(uIdxPais) : nullptr;
    if (pPais == nullptr || pProvincias == nullptr)
        return sums;
    for (const auto* pNode = pPais->setProvIniciales.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
    {
        const sDefProvincia* pProv = pProvincias->GetDef(pNode->m_data);
        // An index with no definition is skipped before the count, so the number of provinces
        // covers only those that also fed the sums.
        if (pProv == nullptr)
            continue;
        ++sums.nProvincias;
        // A province counts as having a port when its port index is non-zero, and adds at most
        // one.
        sums.nPuertos += pProv->uIdxPuerto != 0 ? 1 : 0;
        // The order of these five slots must match the first five values of EMax, because Start
        // copies them into its maxima by position.
        sums.v[0] += pProv->prodInicial.iDinero;
        sums.v[1] += pProv->prodInicial.iMatPrimas;
        sums.v[2] += pProv->prodInicial.iComida;
        sums.v[3] += pProv->prodInicial.iPoblacion;
        sums.v[4] += pProv->prodInicial.iCiencia;
    }
    return sums;
}

/// Maxima in the order money, raw materials, food, population, science, troops, ships; the array holds
/// the first six, ships being the sixth.
enum EMax
{
    MAX_DINERO,
    MAX_RECURSOS,
    MAX_COMIDA,
    MAX_POBLACION,
    MAX_CIENCIA,
    // Index 5, the last slot of the array in Start. Unlike the five before it, it is filled from
    // the number of initial armies, not from province sums.
    MAX_TROPAS,
};

// Does nothing for a missing control, so callers can pass lookups that failed. They pass a single
// space to blank a label.
void SetTextOf(CUIC_Text* pText, const std::string& text)
{
    if (pText != nullptr)
        pText->SetText(StrHandle(std::string_view(text)));
}

void ShowControl(CUIC* pControl, bool bShow)
{
    if (pControl != nullptr)
        pControl->SetActive(bShow);
}
} // namespace

// Looks up the shared services once. One that isn't found is tolerated: the methods below test
// these pointers for null before use.
CUIC_DlgSelectEmpire::CUIC_DlgSelectEmpire(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pDefJugadores = pTree->FindService<svcDefJugadores>();
        m_pDefPaises = pTree->FindService<svcDefPaises>();
        m_pDefProvincias = pTree->FindService<svcDefProvincias>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pConverter = pTree->FindService<svcIdxDefsConverter>();
    }
}

// Scales a value to 0 to 3 stars against the highest value among the players, dropping the
// fraction. With a maximum of 40, a value of 30 gives 2.25 and so 2 stars, 10 gives 0.75 and so
// none, and only 40 reaches 3.
uint32_t CUIC_DlgSelectEmpire::Rating(int32_t iValue, int32_t iMax)
{
    // When no player has any of this quantity the maximum is 0, and the division below must not
    // run.
    if (iMax == 0)
        return 0;
    const float fRating = static_cast<float>(iValue) / static_cast<float>(iMax) * 3.0f;
    // A negative ratio has to be caught before the cast, since converting a negative float to
    // unsigned is undefined once it reaches -1.
    return fRating <= 0.0f ? 0u : static_cast<uint32_t>(fRating);
}

// Gives the part of the full width that the value earns, cut down to whole pixels: 30 of 40 on a
// bar 200 wide gives 150. A maximum of 0 gives width 0, which SelectImperio relies on to empty the
// bars.
int32_t CUIC_DlgSelectEmpire::BarWidth(int32_t iValue, int32_t iMax, int32_t iFull)
{
    if (iMax == 0)
        return 0;
    return static_cast<int32_t>(static_cast<float>(iValue) / static_cast<float>(iMax) *
                                static_cast<float>(iFull));
}

// Creates an inactive bitmap at the given place, trying the specific style first and the fallback
// next. Returns null if neither style exists or the control can't be made, so the pointers kept in
// a record may be null and are tested wherever they are used.
CUIC_Bitmap* CUIC_DlgSelectEmpire::MakeBitmap(const std::string& style, const char* pszFallback, int32_t iX,
                                              int32_t iY)
{
    CUIC_Bitmap::sUICBitmapInitParams record;
    if (!CopyUIStyle(UI_STYLE_BITMAP, StrHandle(std::string_view(style)), record) &&
        !CopyUIStyle(UI_STYLE_BITMAP, StrHandle(pszFallback), record))
        return nullptr;
    auto* pBitmap = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
    if (pBitmap == nullptr)
        return nullptr;
    record.bIsActive = false;
    if (!pBitmap->Init(record))
    {
        // The control already exists as a child at this point, so a failed Init must also remove
        // it.
        pBitmap->Kill();
        return nullptr;
    }
    AddControl(pBitmap, iX, iY);
    pBitmap->SetActive(false);
    return pBitmap;
}

// Works in a fixed order: maxima over all players, then layout parameters, then one record per
// player, then the named controls. BuildRecord reads both the maxima and the layout, so neither
// step can move below it.
bool CUIC_DlgSelectEmpire::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    int32_t maxima[6] = {0, 0, 0, 0, 0, 0};
    int32_t iMaxBarcos = 0;
    if (m_pDefJugadores != nullptr)
    {
        // This pass must finish before any record is built, because a rating depends on the
        // highest value of every player, including those later in the list.
        for (const auto& pJugador : m_pDefJugadores->GetDefs())
        {
            const SSums sums = SumProvinces(m_pDefPaises, m_pDefProvincias, pJugador->uIdxIDPaisGobernado);
            // The maxima start at 0, so negative totals never pull them below it.
            for (int i = 0; i < 5; ++i)
                maxima[i] = std::max(maxima[i], sums.v[i]);
            // Troops and ships are rated by how many initial armies and fleets the definition
            // lists, not by their strength.
            maxima[MAX_TROPAS] =
                std::max(maxima[MAX_TROPAS], static_cast<int32_t>(pJugador->listEjercitosIniciales.size()));
            iMaxBarcos = std::max(iMaxBarcos, static_cast<int32_t>(pJugador->listFlotasIniciales.size()));
        }
    }
    m_maxDinero = maxima[MAX_DINERO];
    m_maxRecursos = maxima[MAX_RECURSOS];
    m_maxComida = maxima[MAX_COMIDA];
    m_maxPoblacion = maxima[MAX_POBLACION];

    const auto intOf = [&params](const char* pszKey) { return params.GetChild(pszKey).GetInt(0); };
    // The mode drives most of the dialog. In 0 it shows stars, counts and bars and reports the
    // choice in a message; in 1 it picks the local player's empire along with the difficulty; in 2
    // it picks the CPU's empire.
    m_modoFuncionamiento = static_cast<uint32_t>(intOf("MODO_FUNCIONAMIENTO"));
    m_posBanderas = {intOf("BANDERA_X"), intOf("BANDERA_Y")};
    m_despBanderas = intOf("SEPARACION_BANDERAS");
    m_posBanderasMapa = {intOf("BANDERA_MAPA_X"), intOf("BANDERA_MAPA_Y")};
    m_posPrimeraEstrella = {intOf("DESP_PRIMERA_ESTRELLA_X"), intOf("DESP_PRIMERA_ESTRELLA_Y")};
    m_despEstrella[0] = intOf("SEPARACION_ESTELLA1");
    m_despEstrella[1] = intOf("SEPARACION_ESTELLA2");
    m_despEstrella[2] = intOf("SEPARACION_ESTELLA3");
    m_despEstrella[3] = intOf("SEPARACION_ESTELLA4");
    m_posNombreImperio = {intOf("DESP_NOMBRE_IMPERIO_X"), intOf("DESP_NOMBRE_IMPERIO_Y")};

    // Ships are rated against their own maximum, kept apart from the six of the array.
    const int32_t allMaxima[6] = {
        maxima[MAX_DINERO], maxima[MAX_TROPAS], iMaxBarcos, maxima[MAX_CIENCIA], 0, 0};
    if (m_pDefJugadores != nullptr)
    {
        int32_t iRow = 0;
        // The row number follows the order of the definitions and sets the vertical place of each
        // empire.
        for (const auto& pJugador : m_pDefJugadores->GetDefs())
            BuildRecord(*pJugador, iRow++, allMaxima);
    }

    m_botonMenosDificultad = GetControl(FourCC("BTIZ"));
    m_botonMasDificultad = GetControl(FourCC("BTDE"));
    m_bmpFondoDificultad = GetControl(FourCC("BMFD"));
    m_botonOK = GetControl(FourCC("SIK_"));
    // The casts give null when the control is absent or of another type, and the code that uses
    // these members checks for that.
    m_labelDificultad = dynamic_cast<CUIC_Text*>(GetControl(FourCC("LBSD")));
    m_wrapInformacionImperio = dynamic_cast<CUIC_WrapText*>(GetControl(FourCC("WTIS")));
    m_nombreImperioMapa = dynamic_cast<CUIC_Text*>(GetControl(FourCC("LBNS")));
    m_textNumeroPuertos = dynamic_cast<CUIC_Text*>(GetControl(FourCC("LBNM")));
    m_textNumeroProvincias = dynamic_cast<CUIC_Text*>(GetControl(FourCC("LBNP")));
    const auto bar = [this](uint32_t uId, SPoint& size)
    {
        // Records the size the bar has before anything resizes it. That size stands for 100
        // percent in SetBar from then on.
        auto* pBar = dynamic_cast<CUIC_Bitmap*>(GetControl(uId));
        if (pBar != nullptr)
            size = SPoint{pBar->GetParams().iAncho, pBar->GetParams().iAlto};
        return pBar;
    };
    m_bmpBarraDinero = bar(FourCC("BMBD"), m_sizeBarraDinero);
    m_bmpBarraRecursos = bar(FourCC("BMBR"), m_sizeBarraRecursos);
    m_bmpBarraComida = bar(FourCC("BMBC"), m_sizeBarraComida);
    m_bmpBarraPoblacion = bar(FourCC("BMBP"), m_sizeBarraPoblacion);
    m_pMapaPaises = dynamic_cast<CUIC_MapaPaises*>(GetControl(FourCC("MAPP")));
    // Must come after the lookups above, since it writes to the label and buttons just found.
    ShowDificultad();
    SetTextOf(m_nombreImperioMapa, " ");
    SetTextOf(m_textNumeroProvincias, " ");
    SetTextOf(m_textNumeroPuertos, " ");
    m_imperioSeleccionado = 0;
    return true;
}

// Builds the controls and figures of one empire and appends them to m_vInfoImperio. Everything is
// created inactive; SetActive and SelectImperio decide later what is seen. The maxima come in the
// order money, troops, ships, science.
void CUIC_DlgSelectEmpire::BuildRecord(const sDefJugador& jugador, int32_t iRow, const int32_t (&maxima)[6])
{
    sInfoImperio info;
    info.uIdImperio = jugador.uIdxIDThis;
    const std::string key = m_pConverter != nullptr
                                ? m_pConverter->GetIDFromIdx(jugador.uIdxIDThis, DEFCTX_JUGADORES).Text()
                                : "";
    // Rows are evenly spaced: with a base of 100 and a spacing of 60, row 2 lies at 220.
    const int32_t iRowY = m_posBanderas.y + iRow * m_despBanderas;
    // This flag has one common place for all empires, so only the selected one may be visible. The
    // two row bitmaps below share a position as well, the selected look lying over the plain one.
    info.pBandera = MakeBitmap(key + "_BANDERA_INFO", "JUG_DEFAULT_BANDERA_INFO", m_posBanderasMapa.x,
                               m_posBanderasMapa.y);
    info.pFondo = MakeBitmap(key + "_BANDERA_FONDO", "JUG_DEFAULT_BANDERA_FONDO", m_posBanderas.x, iRowY);
    info.pFondoSel = MakeBitmap(key + "_BANDERA_SEL", "JUG_DEFAULT_BANDERA_SEL", m_posBanderas.x, iRowY);

    const SSums sums = SumProvinces(m_pDefPaises, m_pDefProvincias, jugador.uIdxIDPaisGobernado);
    info.nProvincias = sums.nProvincias;
    info.nPuertos = sums.nPuertos;
    info.nDinero = sums.v[0];
    info.nRecursos = sums.v[1];
    info.nComida = sums.v[2];
    info.nPoblacion = sums.v[3];
    // Values, maxima, stars and m_despEstrella are all read with the same index in the loop below,
    // so their orders must change together.
    const int32_t values[4] = {sums.v[0], static_cast<int32_t>(jugador.listEjercitosIniciales.size()),
                               static_cast<int32_t>(jugador.listFlotasIniciales.size()), sums.v[4]};
    CUIC_Bitmap** stars[4] = {&info.pEstrellasDinero, &info.pEstrellasTropas, &info.pEstrellasBarcos,
                              &info.pEstrellasCiencia};
    for (int i = 0; i < 4; ++i)
    {
        // A value never exceeds its maximum, since this player took part in finding it, so the
        // name ends in 0, 1, 2 or 3.
        std::string style = "ESTRELLAS_" + std::to_string(Rating(values[i], maxima[i]));
        if (!UIStyleExists(UI_STYLE_BITMAP, StrHandle(std::string_view(style))))
            style = "ESTRELLAS_DEFAULT";
        // Keeps the style name settled on here, after the check has replaced a missing one with
        // the default.
        info.hEstrellas[i] = StrHandle(std::string_view(style));
        *stars[i] = MakeBitmap(style, "ESTRELLAS_DEFAULT",
                               m_posBanderas.x + m_posPrimeraEstrella.x + m_despEstrella[i],
                               iRowY + m_posPrimeraEstrella.y);
    }

    const StrHandle hNameStyle("TEXT_NOMBRE_IMPERIO_MENU_SELECCION");
    CUIC_Text::sUICTextInitParams textRecord;
    if (CopyUIStyle(UI_STYLE_TEXT, hNameStyle, textRecord))
    {
        // The label carries the player's name handle, which SelectImperio later reads back from
        // this control for the map label.
        textRecord.hText = jugador.hName;
        textRecord.bIsActive = false;
        info.pNombreImperio = CreateChildControl<CUIC_Text>("UIC_TEXT", this);
        if (info.pNombreImperio != nullptr && info.pNombreImperio->Init(textRecord))
            AddControl(info.pNombreImperio, m_posBanderas.x + m_posNombreImperio.x,
                       iRowY + m_posNombreImperio.y);
        else
            KillChild(info.pNombreImperio);
    }

    CUIC_ZonaSensible::sUICZonaSensibleInitParams zone;
    // The clickable area takes the size of the row's background. Without that bitmap it is 0 by 0.
    const int32_t iWidth = info.pFondo != nullptr ? info.pFondo->GetWidth() : 0;
    const int32_t iHeight = info.pFondo != nullptr ? info.pFondo->GetHeight() : 0;
    zone.rZona = {0, 0, iWidth, iHeight};
    zone.uEventos = MOUSE_L_CLICK;
    zone.bIsActive = false;
    info.pZSAreaImperio = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
    if (info.pZSAreaImperio != nullptr && info.pZSAreaImperio->Init(zone))
    {
        // The zone is tagged with the player index, the same value OnChildMessage looks up from
        // the sender of a click.
        info.pZSAreaImperio->m_uFliID = jugador.uIdxIDThis;
        AddControl(info.pZSAreaImperio, m_posBanderas.x, iRowY);
        // The position is read back after AddControl and kept, because SetActive may move the zone
        // away and needs this to restore it.
        info.posZSImperio[0] = info.pZSAreaImperio->GetX();
        info.posZSImperio[1] = info.pZSAreaImperio->GetY();
    }
    else
        KillChild(info.pZSAreaImperio);
    info.hDescripcion = jugador.hDesc;
    // The second player in the list becomes the preselected empire. Mode 2 gets no default here,
    // as that empire could be the one already taken by the local player. With fewer than two
    // definitions none is set either.
    if (iRow == 1 && m_modoFuncionamiento != 2)
        m_defaultImperioSeleccionado = jugador.uIdxIDThis;
    m_vInfoImperio.push_back(info);
}

// Returns a pointer into the vector, which stays valid only until another record is appended. An
// unknown index gives null.
CUIC_DlgSelectEmpire::sInfoImperio* CUIC_DlgSelectEmpire::FindInfo(uint32_t uId)
{
    for (sInfoImperio& info : m_vInfoImperio)
        if (info.uIdImperio == uId)
            return &info;
    return nullptr;
}

// Scales from the size saved in Start, not from the current width; otherwise each selection would
// shrink an already shortened bar. The height stays as it was.
void CUIC_DlgSelectEmpire::SetBar(CUIC_Bitmap* pBar, const SPoint& size, int32_t iValue, int32_t iMax)
{
    if (pBar != nullptr)
        pBar->SetSize(BarWidth(iValue, iMax, size.x), size.y, true);
}

// Makes one empire the current choice and refreshes all that depends on it. An index of 0 means no
// choice: it disables the OK button, blanks the texts and empties the bars.
void CUIC_DlgSelectEmpire::SelectImperio(uint32_t uId)
{
    // Tested before the member is overwritten, as it compares old and new choice. Choosing the
    // same empire again is silent, and so is going from none to one, except in mode 2. This keeps
    // the preselection made by SetActive quiet.
    if (uId != 0 && uId != m_imperioSeleccionado && (m_imperioSeleccionado != 0 || m_modoFuncionamiento == 2))
        if (IUISound* pSound = GetUIPorts().pSound)
            pSound->Play(StrHandle("S_FXSELECCION_IMPERIO"), 1.0f);
    m_imperioSeleccionado = uId;
    if (m_botonOK != nullptr)
        m_botonOK->Enable(uId != 0);
    const sInfoImperio* pSelected = uId != 0 ? FindInfo(uId) : nullptr;
    if (pSelected != nullptr)
    {
        if (m_nombreImperioMapa != nullptr && pSelected->pNombreImperio != nullptr)
            m_nombreImperioMapa->SetText(pSelected->pNombreImperio->GetTextInfo().hText);
        // The counts and bars are filled only in mode 0; the name and description are shown in
        // every mode.
        if (m_modoFuncionamiento == 0)
        {
            SetTextOf(m_textNumeroProvincias, std::to_string(pSelected->nProvincias));
            SetTextOf(m_textNumeroPuertos, std::to_string(pSelected->nPuertos));
            SetBar(m_bmpBarraDinero, m_sizeBarraDinero, pSelected->nDinero, m_maxDinero);
            SetBar(m_bmpBarraRecursos, m_sizeBarraRecursos, pSelected->nRecursos, m_maxRecursos);
            SetBar(m_bmpBarraComida, m_sizeBarraComida, pSelected->nComida, m_maxComida);
            SetBar(m_bmpBarraPoblacion, m_sizeBarraPoblacion, pSelected->nPoblacion, m_maxPoblacion);
        }
        if (m_wrapInformacionImperio != nullptr)
            m_wrapInformacionImperio->SetText(pSelected->hDescripcion);
    }
    else
    {
        SetTextOf(m_nombreImperioMapa, " ");
        SetTextOf(m_textNumeroProvincias, " ");
        SetTextOf(m_textNumeroPuertos, " ");
        // A maximum of 0 makes BarWidth return 0, which collapses the bar.
        SetBar(m_bmpBarraDinero, m_sizeBarraDinero, 0, 0);
        SetBar(m_bmpBarraRecursos, m_sizeBarraRecursos, 0, 0);
        SetBar(m_bmpBarraComida, m_sizeBarraComida, 0, 0);
        SetBar(m_bmpBarraPoblacion, m_sizeBarraPoblacion, 0, 0);
    }
    // Visits every record, not just the old and new choice, so at most one empire keeps its map
    // flag and highlighted row whatever was shown before.
    for (sInfoImperio& info : m_vInfoImperio)
    {
        const bool bThis = pSelected != nullptr && info.uIdImperio == pSelected->uIdImperio;
        ShowControl(info.pBandera, bThis);
        ShowControl(info.pFondoSel, bThis);
    }
}

// Refreshes the difficulty label and, in mode 1, the two arrow buttons. It must be called after
// each change of m_dificultadSeleccionada.
void CUIC_DlgSelectEmpire::ShowDificultad()
{
    static const char* const kTexts[3] = {"LTEXT_UI_DIFFICULTY_EASY", "LTEXT_UI_DIFFICULTY_MEDIUM",
                                          "LTEXT_UI_DIFFICULTY_HARD"};
    if (m_labelDificultad != nullptr)
        m_labelDificultad->SetText(
            StrHandle(kTexts[m_dificultadSeleccionada <= 2 ? m_dificultadSeleccionada : 1]));
    if (m_modoFuncionamiento != 1)
        return;
    // Each arrow is disabled at its end of the range, 0 for easy and 2 for hard.
    if (m_botonMenosDificultad != nullptr)
        m_botonMenosDificultad->Enable(m_dificultadSeleccionada != 0);
    if (m_botonMasDificultad != nullptr)
        m_botonMasDificultad->Enable(m_dificultadSeleccionada != 2);
}

// Stores the choice for modes 1 and 2, then tells the parent through a button message whose sender
// code depends on the mode. The data is written first, so it is in place when the message is
// handled.
void CUIC_DlgSelectEmpire::Accept()
{
    if (m_pDatosArranque != nullptr && m_modoFuncionamiento != 0)
    {
        svcDatosArranque::SPartidaRapida& pr = m_pDatosArranque->m_SPartidaRapida;
        if (m_modoFuncionamiento == 1)
        {
            // Army and navy both get the same player, so the choice holds for either battle type;
            // SetActive reads back one or the other in mode 2.
            pr.localArmy.uIdxJugador = m_imperioSeleccionado;
            pr.localNavy.uIdxJugador = m_imperioSeleccionado;
            m_pDatosArranque->m_SConfigCampana.Dif = m_dificultadSeleccionada;
        }
        else if (m_modoFuncionamiento == 2)
        {
            pr.CPUArmy.uIdxJugador = m_imperioSeleccionado;
            pr.CPUNavy.uIdxJugador = m_imperioSeleccionado;
        }
    }
    sUIMsg msg;
    msg.uMsg = MSG_GAME_BUTTON_RELEASE;
    if (m_modoFuncionamiento == 0)
    {
        msg.uSender = FourCC("MSIX");
        // Mode 0 stores nothing in the start data, so the message itself must carry the chosen
        // index.
        msg.Param(1) = m_imperioSeleccionado;
    }
    else
    {
        // Battle type 1 selects the SET codes. Any other type, or a missing service, selects the
        // SEN codes.
        const bool bLand = m_pDatosArranque != nullptr && m_pDatosArranque->m_SPartidaRapida.TipoBatalla == 1;
        msg.uSender = m_modoFuncionamiento == 1 ? (bLand ? FourCC("SET1") : FourCC("SEN1"))
                                                : (bLand ? FourCC("SET2") : FourCC("SEN2"));
    }
    SendMessage(msg);
}

// Routes clicks on empires, the difficulty arrows, the OK button and the map. Every message,
// handled or not, then goes on to the base dialog.
void CUIC_DlgSelectEmpire::OnChildMessage(sUIMsg& msg)
{
    const bool bPressed = msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_CHECKBOX_PUSHED;
    // A click counts only if its sender matches both a record and a player definition, since other
    // controls can send clicks too.
    if (msg.uMsg == MSG_MOUSE_L_CLICK && FindInfo(msg.uSender) != nullptr && m_pDefJugadores != nullptr &&
        m_pDefJugadores->GetDef(msg.uSender) != nullptr)
    {
        SelectImperio(msg.uSender);
        // A click on a row must also press the group on the map to keep the two in step. A press
        // on the map takes the other branch and needs only SelectImperio.
        if (m_pMapaPaises != nullptr)
            m_pMapaPaises->PressGroupByIdx(msg.uSender);
    }
    else if (bPressed && msg.uSender == FourCC("BTDE"))
    {
        // The limits are checked here too, so the level stays within 0 to 2 even if a press
        // arrives from a disabled button.
        if (m_dificultadSeleccionada <= 1)
            ++m_dificultadSeleccionada;
        ShowDificultad();
    }
    else if (bPressed && msg.uSender == FourCC("BTIZ"))
    {
        if (m_dificultadSeleccionada > 0)
            --m_dificultadSeleccionada;
        ShowDificultad();
    }
    else if (bPressed && msg.uSender == FourCC("SIK_"))
        Accept();
    else if (msg.uMsg == CUIC_MapaPaises::MSG_MAPA_PAISES_PULSACION)
        SelectImperio(msg.Param(2));
    CUIC_Dialogo::OnChildMessage(msg);
}

// Rebuilds the map with one group per player, keyed by player index and holding the starting
// provinces of the governed country. A player whose country is unknown still gets a group, but an
// empty one.
void CUIC_DlgSelectEmpire::FillMap()
{
    if (m_pMapaPaises == nullptr)
        return;
    // Clearing first keeps repeated calls from piling up groups, as SetActive calls this each
    // time.
    m_pMapaPaises->Clear();
    if (m_pDefJugadores == nullptr || m_pDefPaises == nullptr)
        return;
    for (const auto& pJugador : m_pDefJugadores->GetDefs())
    {
        m_pMapaPaises->AddGroup(pJugador->uIdxIDThis);
        const sDefPais* pPais = m_pDefPaises->GetDef(pJugador->uIdxIDPaisGobernado);
        if (pPais == nullptr)
            continue;
        for (const auto* pNode = pPais->setProvIniciales.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
            m_pMapaPaises->AddProvinceToGroup(pJugador->uIdxIDThis, pNode->m_data);
    }
}

// Shows or hides the dialog and resets the choice both ways. The base call comes first, so the
// finer visibility set below has the last word over it.
void CUIC_DlgSelectEmpire::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    // Clears the old choice, which hides the flags and highlighted rows. It also means the default
    // chosen at the end counts as a first choice and plays no sound outside mode 2.
    SelectImperio(0);
    FillMap();
    if (!bActive && m_pDatosArranque != nullptr)
    {
        m_dificultadSeleccionada = m_pDatosArranque->m_SConfigCampana.Dif;
        ShowDificultad();
    }
    const bool bStars = bActive && m_modoFuncionamiento == 0;
    for (sInfoImperio& info : m_vInfoImperio)
    {
        if (info.pZSAreaImperio != nullptr)
        {
            info.pZSAreaImperio->SetActive(bActive);
            // Puts back a zone that mode 2 moved away on an earlier activation, so an empire isn't
            // left unclickable after the local choice changes.
            info.pZSAreaImperio->SetPosition(info.posZSImperio[0], info.posZSImperio[1]);
        }
        ShowControl(info.pFondo, bActive);
        ShowControl(info.pNombreImperio, bActive);
        for (CUIC_Bitmap* pStar :
             {info.pEstrellasDinero, info.pEstrellasTropas, info.pEstrellasBarcos, info.pEstrellasCiencia})
            ShowControl(pStar, bStars);
    }
    if (!bActive)
        return;
    // The difficulty controls belong to mode 1 alone and are hidden in the others.
    for (CUIC* pControl : {m_botonMenosDificultad, m_botonMasDificultad,
                           static_cast<CUIC*>(m_labelDificultad), m_bmpFondoDificultad})
        ShowControl(pControl, m_modoFuncionamiento == 1);
    if (m_modoFuncionamiento == 2 && m_pDatosArranque != nullptr)
    {
        const svcDatosArranque::SPartidaRapida& pr = m_pDatosArranque->m_SPartidaRapida;
        // Reads the local player's empire from the army or navy entry according to the battle
        // type, the same pair that Accept fills in mode 1.
        const uint32_t uOwn = pr.TipoBatalla == 1 ? pr.localArmy.uIdxJugador : pr.localNavy.uIdxJugador;
        // Has to follow FillMap, which empties and refills the map.
        if (m_pMapaPaises != nullptr)
            m_pMapaPaises->EnableProvince(uOwn, false);
        // Moves the zone far from its row so the empire already taken by the local player can't be
        // clicked there. The loop above has just restored all zones, so this must stay after it.
        if (sInfoImperio* pOwn = FindInfo(uOwn); pOwn != nullptr && pOwn->pZSAreaImperio != nullptr)
            pOwn->pZSAreaImperio->SetPosition(8000, 8000);
    }
    // Done last, once the map is filled and the controls are shown. The map group is pressed as
    // well, so the preselection looks the same as a click.
    if (m_defaultImperioSeleccionado != 0)
    {
        SelectImperio(m_defaultImperioSeleccionado);
        if (m_pMapaPaises != nullptr)
            m_pMapaPaises->PressGroupByIdx(m_defaultImperioSeleccionado);
    }
}

void CUIC_DlgSelectEmpire::Resume()
{
    CUIC_Dialogo::Resume();
}

void CUIC_DlgSelectEmpire::Suspend()
{
    CUIC_Dialogo::Suspend();
}

#include "platform/Safeguards.h"
