// The conflict dialogs' shared part: flags, difficulty, retreat and objectives, the grids and their cells.
#include "campaign_screens/conflicts/DlgConflictoBase.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/cells/CeldasHijos.h"
#include "campaign_screens/cells/InfoBarcoVisorMatrizObj.h"
#include "campaign_screens/cells/InfoEjercitoVisorMatrizObj.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/UIChildCreation.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
// Runs the common part of a battle dialog whose contents are rebuilt on each activation. Start
// reads the flag positions and makes the grids; SetActive empties the grids and cells, copies the
// current scenario's conflict data and calls Fill, which adds the flags and asks the derived class
// for its sizes and cells. Much of the display depends on whether the local player is the
// attacker. The grids only point to the cells; m_Celdas owns them, so a grid has to be emptied
// before its cells are deleted. Button messages come through OnChildMessage, which turns a retreat
// into a battle result plus a cancel.
const uint32_t kEQTX = FourCC("EQTX");
const uint32_t kBTDC = FourCC("BTDC");
const uint32_t kBTOB = FourCC("BTOB");
const uint32_t kDLOB = FourCC("DLOB");
constexpr uint32_t kEstiloBitmapConflicto = 0;
constexpr uint32_t kResultadoRetiradaAtacante = 3;
constexpr uint32_t kResultadoRetiradaDefensor = 4;

/// A cell's controls are children of the dialog, which lives on: they are killed with the cell.
void MatarCelda(iObjVisorMatriz* pCelda)
{
    if (auto* pEjercito = dynamic_cast<CInfoEjercitoVisorMatrizObj*>(pCelda))
        pEjercito->Release(true);
    else if (auto* pBarco = dynamic_cast<CInfoBarcoVisorMatrizObj*>(pCelda))
        pBarco->Release(true);
    delete pCelda;
}

// The array is taken by reference with its size, so only a two-element position compiles. A
// missing X or Y reads as 0.
void LeerPosicion(const CSBNode& params, const char* pszClave, int32_t (&pos)[2])
{
    const CSBNode bloque = params.GetChild(pszClave);
    pos[0] = bloque.GetChild("X").GetInt(0);
    pos[1] = bloque.GetChild("Y").GetInt(0);
}
} // namespace

CDlgConflictoBase::CDlgConflictoBase(CProc* pParent) : CUIC_Dialogo(pParent) {}

// Stop empties the list, so cells are deleted here only if it still holds some; none is deleted
// twice.
CDlgConflictoBase::~CDlgConflictoBase()
{
    for (iObjVisorMatriz* pCelda : m_Celdas)
        delete pCelda;
}

bool CDlgConflictoBase::Start(const CSBNode& params)
{
    m_Definicion = params;
    if (!CUIC_Dialogo::Start(params))
        return false;
    LeerPosicion(params, "ATTACKER_FLAG", m_posAtacante);
    LeerPosicion(params, "DEFENDER_FLAG", m_posDefensor);
    bool bOk = true;
    m_pMatrizAtacantes = CrearMatriz(params, "MATRIZ_ICONOS_MANDOS", FourCC("MVAT"), bOk);
    // The result is kept and tested at the end, so the defenders' grid is still made when the
    // derived class's grids fail.
    const bool bPropias = StartMatricesPropias(params);
    m_pMatrizDefensores = CrearMatriz(params, "MATRIZ_ICONOS_DEFENSORES", FourCC("MVDE"), bOk);
    return bOk && bPropias;
}

CUIC_VisorMatrizCtrls* CDlgConflictoBase::CrearMatriz(const CSBNode& params, const char* pszClave,
                                                      uint32_t uId, bool& bOk)
{
    // A key missing from the definition is no error: the dialog just has no such grid, and
    // AddCelda and ClearCeldas accept the null.
    if (!params.HasKey(pszClave))
        return nullptr;
    auto* pMatriz = dynamic_cast<CUIC_VisorMatrizCtrls*>(
        CreateChildControl("UIC_VISORMATRIZCTRLS", this, params.GetChild(pszClave), uId));
    bOk = pMatriz != nullptr;
    if (pMatriz != nullptr)
    {
        m_Ctrls.push_back(pMatriz);
        AddControl(pMatriz, pMatriz->GetX(), pMatriz->GetY());
        // Made after the dialog took its first state: a grid of a closed dialog would take the mouse from
        // what lies under it.
        pMatriz->SetActive(IsActive());
    }
    return pMatriz;
}

void CDlgConflictoBase::Stop()
{
    CUIC_Dialogo::Stop();
    // Plain delete instead of MatarCelda: the cells' controls are children of the dialog and go
    // down with it, so they must not be killed again from here.
    for (iObjVisorMatriz* pCelda : m_Celdas)
        delete pCelda;
    m_Celdas.clear();
    m_pMatrizAtacantes = m_pMatrizDefensores = nullptr;
    m_pImgBandoAtacante = m_pImgBandoDefensor = nullptr;
}

void CDlgConflictoBase::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    // Done on closing as well as on opening, so no cell of an earlier battle is left when Fill
    // adds the new ones.
    ClearCeldas();
    if (bActive)
    {
        const svcEstadoJuego* pEstado = m_Estado.Get();
        const auto* pEscenario = pEstado != nullptr ? pEstado->GetEscenarioBatalla() : nullptr;
        // A copy, so later changes to the scenario show only at the next activation. Without a
        // scenario the default values are shown.
        m_infoConflicto = pEscenario != nullptr ? pEscenario->infoEscenarioBatalla : TInfoConflicto();
        Fill();
    }
    else
        ClearBanderas();
}

void CDlgConflictoBase::ClearCeldas()
{
    // The grids let go of the cells first, since MatarCelda frees them below. A derived class with
    // grids of its own has to empty them in ClearMatricesPropias for the same reason.
    for (CUIC_VisorMatrizCtrls* pMatriz : {m_pMatrizAtacantes, m_pMatrizDefensores})
        if (pMatriz != nullptr)
            pMatriz->Clear();
    ClearMatricesPropias();
    for (iObjVisorMatriz* pCelda : m_Celdas)
        MatarCelda(pCelda);
    m_Celdas.clear();
}

// Takes over the cell in every case: without a grid it is killed here, so the caller must not use
// it after a 0.
uint32_t CDlgConflictoBase::AddCelda(CUIC_VisorMatrizCtrls* pMatriz, iObjVisorMatriz* pCelda)
{
    if (pCelda == nullptr)
        return 0;
    if (pMatriz == nullptr)
    {
        MatarCelda(pCelda);
        return 0;
    }
    m_Celdas.push_back(pCelda);
    return pMatriz->AddObj(pCelda);
}

CUIC_Bitmap* CDlgConflictoBase::CrearBandera(uint32_t uIDJugador, const int32_t (&pos)[2])
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    CUIC_Bitmap::sUICBitmapInitParams params;
    const StrHandle hDef = pEstado != nullptr ? pEstado->GetIDDefJugador(uIDJugador) : StrHandle();
    // The player's own style is tried first, and JUG_DEFAULT only when there is no definition or
    // its style cannot be copied. If both fail there is no flag, and the callers keep a null.
    if (!(hDef && CopyUIStyle(kEstiloBitmapConflicto, hDef, params)) &&
        !CopyUIStyle(kEstiloBitmapConflicto, StrHandle("JUG_DEFAULT"), params))
        return nullptr;
    CUIC_Bitmap* pBandera = CreateChildBitmap("UIC_BITMAP", this, params, m_uFliID);
    if (pBandera == nullptr)
        return nullptr;
    AddControl(pBandera, pos[0], pos[1]);
    // One step above the dialog in priority and layer: in a dialog on layer 10 the flag is on
    // layer 11.
    pBandera->SetPriority(GetPriority() + 1);
    pBandera->SetLayer(GetLayer() + 1);
    pBandera->SetActive(true);
    return pBandera;
}

void CDlgConflictoBase::ClearBanderas()
{
    // Goes through the addresses of the two members, so that setting null clears the members
    // themselves.
    for (CUIC_Bitmap** ppBandera : {&m_pImgBandoAtacante, &m_pImgBandoDefensor})
        if (*ppBandera != nullptr)
        {
            // Taken out of the dialog's controls before the kill, so the dialog does not keep a
            // pointer to a dead flag.
            RemoveControl(*ppBandera);
            (*ppBandera)->Kill();
            *ppBandera = nullptr;
        }
}

bool CDlgConflictoBase::LocalEsAtacante() const
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    // False without the game state service, so the callers then treat the local player as the
    // defender.
    return pEstado != nullptr && pEstado->GetJugadorLocalHumano() == m_infoConflicto.uIDJugAtacante;
}

StrHandle CDlgConflictoBase::NombreProvincia(uint32_t uIDProvincia) const
{
    return NombreProvinciaCelda(m_Mapa.Get(), uIDProvincia);
}

uint64_t CDlgConflictoBase::SumaSoldados(const CIdSet& setBatallones) const
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    uint64_t uSuma = 0;
    // The service is tested inside the loop, so without it no unit is found and the sum is 0. The
    // 64-bit total leaves room for many units.
    for (uint32_t uID : setBatallones)
        if (const SBatallon* pBatallon = pEstado != nullptr ? pEstado->GetBatallon(uID) : nullptr)
            uSuma += pBatallon->Atributos.m_uValTropa;
    return uSuma;
}

void CDlgConflictoBase::SetTexto(uint32_t uId, const StrHandle& hTexto)
{
    // An id that is missing or is not a text is passed over, so a dialog layout may leave out any
    // of these texts.
    if (auto* pTexto = dynamic_cast<CUIC_Text*>(GetControl(uId)))
        pTexto->SetText(hTexto);
}

void CDlgConflictoBase::SetNumero(uint32_t uId, uint64_t uValor)
{
    SetTexto(uId, StrHandle(std::string_view(std::to_string(uValor))));
}

void CDlgConflictoBase::ShowDificultad()
{
    static const char* const kTextos[] = {"LTEXT_UI_GESTIONMAPA_DLG_CONFLICTO_FACIL",
                                          "LTEXT_UI_GESTIONMAPA_DLG_CONFLICTO_EQUILIBRADO",
                                          "LTEXT_UI_GESTIONMAPA_DLG_CONFLICTO_DIFICIL"};
    // Each side has its own rating of the same battle, and the local player's is the one shown.
    const uint32_t uDificultad =
        LocalEsAtacante() ? m_infoConflicto.dificultadJugAtacante : m_infoConflicto.dificultadJugDefensor;
    // Guards the table of three: 0 is easy, 1 balanced, 2 hard. Any other value leaves the text as
    // it was.
    if (uDificultad < 3)
        SetTexto(kEQTX, StrHandle(kTextos[uDificultad]));
}

// Reads m_infoConflicto, so SetActive has to store it first. The two calls to the derived class
// run here, after the cells have been cleared.
void CDlgConflictoBase::Fill()
{
    m_pImgBandoAtacante = CrearBandera(m_infoConflicto.uIDJugAtacante, m_posAtacante);
    m_pImgBandoDefensor = CrearBandera(m_infoConflicto.uIDJugDefensor, m_posDefensor);
    FillTamanos();
    ShowDificultad();
    FillMatrices();
    if (CUIC* pRetirada = GetControl(kBTDC))
    {
        // Whether retreat is possible is stored per side; the button is resumed or suspended to
        // match the local player's side.
        const bool bPuede = LocalEsAtacante() ? m_infoConflicto.bRetiradaAtacantePosible
                                              : m_infoConflicto.bRetiradaDefensorPosible;
        if (bPuede)
            pRetirada->Resume();
        else
            pRetirada->Suspend();
    }
}

void CDlgConflictoBase::ShowObjetivos()
{
    svcCommonMB* pCajas = m_CommonMB.Get();
    if (pCajas == nullptr)
        return;
    StrHandle hCuerpo;
    const svcMapaGestion* pMapa = m_Mapa.Get();
    const CProvincia* pProvincia =
        pMapa != nullptr ? pMapa->GetProvincia(m_infoConflicto.uIDProvincia) : nullptr;
    // If the province or its definitions are not available the body stays empty, but the box still
    // opens.
    if (pProvincia != nullptr && m_DefProvincias.Get() != nullptr)
        hCuerpo = m_DefProvincias.Get()->BuildObjectivesKey(pProvincia->GetIdxIDDef(), true, false);
    pCajas->ShowMessageBoxSmall(this, kDLOB, NombreProvincia(m_infoConflicto.uIDProvincia), hCuerpo,
                                svcCommonMB::MB_NORMAL, 1, {}, CUIC_Bitmap::sUICBitmapInitParams());
}

void CDlgConflictoBase::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kBTDC)
    {
        // The result is stored before the cancel goes on, so it is already set when the base class
        // handles the closing: 3 for a retreating attacker, 4 for a retreating defender.
        if (svcEstadoJuego* pEstado = m_Estado.Get())
            pEstado->SetResultadoBatalla(LocalEsAtacante() ? kResultadoRetiradaAtacante
                                                           : kResultadoRetiradaDefensor);
        // The base class gets a copy that seems to come from the cancel button, so retreating
        // follows the same path as cancelling. The original message is not passed on.
        sUIMsg cancelar = msg;
        cancelar.uSender = BUTTON_CANCELAR;
        CUIC_Dialogo::OnChildMessage(cancelar);
        return;
    }
    // The objectives click opens the box and still goes on to the base class. The closing of that
    // box stops here, so the base class does not see it.
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kBTOB)
        ShowObjetivos();
    else if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO && msg.uSender == kDLOB)
        return;
    CUIC_Dialogo::OnChildMessage(msg);
}
