// The army cell: its controls under the parent, its look by enabled state, and the battalion icons chosen
// through its selection viewer.
#include "campaign_screens/cells/InfoEjercitoVisorMatrizObj.h"

#include "campaign_screens/cells/CeldasHijos.h"
#include "campaign_screens/cells/UIC_VisorIconosSeleccion.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/UIChildCreation.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
/// Left click and left double click.
constexpr uint32_t kEventosZona = 0x50;

// Builds and drives an army's cell: a commander's picture, name and province in an enabled and a
// disabled look, and a viewer holding an icon for each listed troop. Crear is the way in: it runs
// Init, which makes the controls as children of the parent, then shows the cell. Init also records
// which viewer icon stands for which troop, and the selection methods translate between the two
// through that list. Release ends the cell's hold on the controls and has to come with bKill set
// if they are to be killed too.
bool VacioEjercito(const StrHandle& h)
{
    return h.Text()[0] == '\0';
}

StrHandle Estilo(const StrHandle& hBase, const char* pszSufijo)
{
    return EstiloSiExiste(StrHandle(std::string_view(std::string(hBase.Text()) + pszSufijo)));
}

void Mostrar(CUIC* pControl, bool bVisible)
{
    if (pControl != nullptr)
        pControl->SetActive(bVisible);
}

void Colocar(CUIC* pControl, int32_t iX, int32_t iY)
{
    if (pControl != nullptr)
        pControl->SetPosition(iX, iY);
}

// The area covers the picture where it stands now, with right and bottom as left plus width and
// top plus height: a 30 by 40 picture at (10, 20) gives {10, 20, 40, 60}. SetPosition has to move
// it along afterwards.
CUIC_ZonaSensible* CrearZona(CUIC* pParent, const CUIC_Bitmap& imagen)
{
    CUIC_ZonaSensible::sUICZonaSensibleInitParams params;
    params.rZona = {imagen.GetX(), imagen.GetY(), imagen.GetX() + imagen.GetWidth(),
                    imagen.GetY() + imagen.GetHeight()};
    params.uEventos = kEventosZona;
    CProc* pProc = CObjectFactory::Create("UIC_ZONASENSIBLE", pParent);
    auto* pZona = dynamic_cast<CUIC_ZonaSensible*>(pProc);
    // A failed creation and an object of another class both end here, as a cast of null is null.
    // Only the second leaves something to kill, which would otherwise stay under the parent.
    if (pZona == nullptr)
    {
        if (pProc != nullptr)
            pProc->Kill();
        return nullptr;
    }
    // The ID stays 0 until SetClaves gives the area the cell's key.
    pZona->m_uFliID = 0;
    pZona->SetReceiverControl(pParent);
    if (!pZona->Init(params))
    {
        pZona->Kill();
        return nullptr;
    }
    pZona->SetActive(true);
    return pZona;
}
} // namespace

CInfoEjercitoVisorMatrizObj::~CInfoEjercitoVisorMatrizObj()
{
    // Forgets the controls without killing them. The call is bound to this class, since a derived
    // override cannot be reached from here.
    CInfoEjercitoVisorMatrizObj::Release(false);
}

bool CInfoEjercitoVisorMatrizObj::Init(CUIC* pParent, const CSBNode& node, const TInitInfoEjercito& info)
{
    m_pParent = pParent;
    m_bEnabled = true;
    m_pFondo = CrearBitmapCelda(pParent, node, "FONDO");
    m_ImagenMandoDesp[0] = node.GetChild("ICONO_DX").GetInt(0);
    m_ImagenMandoDesp[1] = node.GetChild("ICONO_DY").GetInt(0);
    m_pImagenMando = CrearBitmapDeEstilo(pParent, info.hIconoMando);
    m_pImagenMandoDisable = CrearBitmapDeEstilo(pParent, info.hIconoMandoDisable);
    // The cell starts enabled, so the disabled picture is hidden at once; the disabled texts are
    // hidden by the SetVisible call in Crear.
    Mostrar(m_pImagenMandoDisable, false);
    if (node.GetChild("CREAR_ZONA_SENSIBLE_ICONO").GetBool(false) && m_pImagenMando != nullptr)
        m_pZSImagenMando = CrearZona(pParent, *m_pImagenMando);
    m_pTextMando = CrearWrapTextCelda(pParent, node, "TEXTO_NOMBRE");
    m_pTextMandoDisable = CrearWrapTextCelda(pParent, node, "TEXTO_NOMBRE_DISABLE");
    m_pTextProvincia = CrearWrapTextCelda(pParent, node, "TEXTO_PROVINCIA");
    m_pTextProvinciaDisable = CrearWrapTextCelda(pParent, node, "TEXTO_PROVINCIA_DISABLE");
    // Both looks receive the same text, so SetEnabled only has to swap which control is shown.
    // With an empty name the control keeps the text it was made with.
    for (auto [pTexto, hTexto] :
         {std::pair{m_pTextMando, info.hNombreMando}, std::pair{m_pTextMandoDisable, info.hNombreMando},
          std::pair{m_pTextProvincia, info.hNombreProvincia},
          std::pair{m_pTextProvinciaDisable, info.hNombreProvincia}})
        if (pTexto != nullptr && !VacioEjercito(hTexto))
            pTexto->SetText(hTexto);
    m_hTip = info.hNombreMando;
    m_vInfoTropas.clear();
    if (node.HasKey("MATRIZ_TROPAS"))
        m_visorTropas = dynamic_cast<CUIC_VisorIconosSeleccion*>(CreateChildControl(
            CUIC_VisorIconosSeleccion::kFactoryKey, pParent, node.GetChild("MATRIZ_TROPAS"), FourCC("MTIT")));
    if (m_visorTropas != nullptr)
        for (const TInitInfoTropa& tropa : info.vInfoTropas)
        {
            // The first troop without an icon name ends the list, not just its own turn: with
            // icons A, none and C, only A is added.
            if (VacioEjercito(tropa.hIdIconoTropa))
                break;
            // The copy ties the caller's troop ID to the icon ID that the viewer hands out; Tropa
            // and GetTropasSeleccionadas depend on this pair.
            TInitInfoTropa entrada = tropa;
            entrada.idControl =
                m_visorTropas->AddIcon(Estilo(tropa.hIdIconoTropa, "_BTN_NORMAL_SMALL"),
                                       Estilo(tropa.hIdIconoTropa, "_BTN_SELECCIONADO_SMALL"),
                                       Estilo(tropa.hIdIconoTropa, "_BTN_PULSADO_SMALL"),
                                       Estilo(tropa.hIdIconoTropa, "_BTN_DISABLE_SMALL"), tropa.hNombreTropa);
            m_vInfoTropas.push_back(entrada);
        }
    // The viewer alone decides success. Background, pictures and texts may be missing, and the
    // other methods test for null.
    m_bInit = m_visorTropas != nullptr;
    return m_bInit;
}

CInfoEjercitoVisorMatrizObj* CInfoEjercitoVisorMatrizObj::Crear(CUIC* pParent, const CSBNode& node,
                                                               const TInitInfoEjercito& info)
{
    auto* pCelda = new CInfoEjercitoVisorMatrizObj();
    if (!pCelda->Init(pParent, node, info))
    {
        // Release(true) has to come before the delete, because the destructor would leave the
        // controls already made under the parent. It works after a failed Init too, as it looks at
        // the pointers as well as at m_bInit.
        pCelda->Release(true);
        delete pCelda;
        return nullptr;
    }
    // Applies the enabled look to all controls. The cell returned was made with new and is the
    // caller's to release and delete.
    pCelda->SetVisible(true);
    return pCelda;
}

// Must follow Init: a viewer or click area that does not exist yet is skipped and would not get
// the keys later. The area carries uObjKey as its ID, by which the parent can tell the cells
// apart.
void CInfoEjercitoVisorMatrizObj::SetClaves(uint32_t uObjKey, uint32_t uIdMatriz)
{
    m_uObjKey = uObjKey;
    m_uIdMatriz = uIdMatriz;
    if (m_visorTropas != nullptr)
        m_visorTropas->SetClaves(uObjKey, uIdMatriz);
    if (m_pZSImagenMando != nullptr)
    {
        m_pZSImagenMando->SetReceiverControl(m_pParent);
        m_pZSImagenMando->m_uFliID = uObjKey;
    }
}

// Enabled and disabled controls get opposite values, so one look replaces the other at the same
// place. The background belongs to both and is left alone.
void CInfoEjercitoVisorMatrizObj::SetEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    Mostrar(m_pImagenMando, bEnabled);
    Mostrar(m_pZSImagenMando, bEnabled);
    Mostrar(m_pTextMando, bEnabled);
    Mostrar(m_pTextProvincia, bEnabled);
    Mostrar(m_pImagenMandoDisable, !bEnabled);
    Mostrar(m_pTextMandoDisable, !bEnabled);
    Mostrar(m_pTextProvinciaDisable, !bEnabled);
    if (m_visorTropas != nullptr)
        m_visorTropas->SetTodosHabilitados(bEnabled);
}

// A result other than null also promises that the viewer exists and the icon ID is not 0, which is
// why HabilitarTropa and SeleccionarTropa use m_visorTropas untested. The pointer leads into
// m_vInfoTropas and is good only until that vector changes. The first entry with the ID decides,
// even if it has no icon.
const CInfoEjercitoVisorMatrizObj::TInitInfoTropa* CInfoEjercitoVisorMatrizObj::Tropa(uint32_t idTropa) const
{
    for (const TInitInfoTropa& tropa : m_vInfoTropas)
        if (tropa.idTropa == idTropa)
            return m_visorTropas != nullptr && tropa.idControl != 0 ? &tropa : nullptr;
    return nullptr;
}

void CInfoEjercitoVisorMatrizObj::HabilitarTropa(uint32_t idTropa, bool bHabilitada)
{
    if (const TInitInfoTropa* pTropa = Tropa(idTropa))
        m_visorTropas->SetIconoHabilitado(pTropa->idControl, bHabilitada);
}

void CInfoEjercitoVisorMatrizObj::SeleccionarTropa(uint32_t idTropa)
{
    if (const TInitInfoTropa* pTropa = Tropa(idTropa))
        m_visorTropas->SeleccionarIcono(pTropa->idControl);
}

void CInfoEjercitoVisorMatrizObj::SeleccionarTodo(bool bSeleccionar)
{
    if (m_visorTropas != nullptr)
        m_visorTropas->SeleccionarTodos(bSeleccionar);
}

bool CInfoEjercitoVisorMatrizObj::IsTodoSeleccionado() const
{
    return m_visorTropas != nullptr && m_visorTropas->IsTodoSeleccionado();
}

// Adds to what out already holds, without clearing it. The order is that of the viewer's selection
// list, not that of the troops given to Init.
void CInfoEjercitoVisorMatrizObj::GetTropasSeleccionadas(std::vector<TInitInfoTropa>& out) const
{
    if (m_visorTropas == nullptr)
        return;
    std::vector<uint32_t> elegidos;
    m_visorTropas->GetIconosSeleccionados(elegidos);
    for (uint32_t uID : elegidos)
        for (const TInitInfoTropa& tropa : m_vInfoTropas)
            if (tropa.idControl == uID)
                out.push_back(tropa);
}

void CInfoEjercitoVisorMatrizObj::SetPosition(int32_t iX, int32_t iY)
{
    Colocar(m_pFondo, iX, iY);
    Colocar(m_pImagenMando, iX + m_ImagenMandoDesp[0], iY + m_ImagenMandoDesp[1]);
    Colocar(m_pImagenMandoDisable, iX + m_ImagenMandoDesp[0], iY + m_ImagenMandoDesp[1]);
    // Must come after the picture has moved, since the area is taken from its new place. A cell at
    // (100, 50) with offset (8, 4) and a 32 by 32 picture gives {108, 54, 140, 86}.
    if (m_pZSImagenMando != nullptr && m_pImagenMando != nullptr)
        m_pZSImagenMando->SetRect({m_pImagenMando->GetX(), m_pImagenMando->GetY(),
                                   m_pImagenMando->GetX() + m_pImagenMando->GetWidth(),
                                   m_pImagenMando->GetY() + m_pImagenMando->GetHeight()});
    // Texts and viewer get the bare corner of the cell, without the picture's offset. The casts
    // give the list one element type, which the loop needs to deduce it.
    for (CUIC* pControl : {static_cast<CUIC*>(m_pTextMando), static_cast<CUIC*>(m_pTextMandoDisable),
                           static_cast<CUIC*>(m_pTextProvincia), static_cast<CUIC*>(m_pTextProvinciaDisable),
                           static_cast<CUIC*>(m_visorTropas)})
        Colocar(pControl, iX, iY);
}

// Reaches the pictures only; texts, click area and viewer keep the priority they were created
// with.
void CInfoEjercitoVisorMatrizObj::SetPriority(uint8_t uPriority)
{
    for (CUIC_Bitmap* pImagen : {m_pFondo, m_pImagenMando, m_pImagenMandoDisable})
        if (pImagen != nullptr)
            pImagen->SetPriority(uPriority);
}

// The background sets the size of the cell; without one, width and height are both 0.
uint32_t CInfoEjercitoVisorMatrizObj::GetWidth() const
{
    return m_pFondo != nullptr ? static_cast<uint32_t>(m_pFondo->GetWidth()) : 0;
}

uint32_t CInfoEjercitoVisorMatrizObj::GetHeight() const
{
    return m_pFondo != nullptr ? static_cast<uint32_t>(m_pFondo->GetHeight()) : 0;
}

void CInfoEjercitoVisorMatrizObj::SetVisible(bool bVisible)
{
    Mostrar(m_pFondo, bVisible);
    Mostrar(m_pZSImagenMando, bVisible);
    Mostrar(m_visorTropas, bVisible);
    // Visibility is combined with the stored look, so showing a disabled cell brings back its
    // disabled picture and texts, and hiding it turns off both sets.
    Mostrar(m_pImagenMando, bVisible && m_bEnabled);
    Mostrar(m_pTextMando, bVisible && m_bEnabled);
    Mostrar(m_pTextProvincia, bVisible && m_bEnabled);
    Mostrar(m_pImagenMandoDisable, bVisible && !m_bEnabled);
    Mostrar(m_pTextMandoDisable, bVisible && !m_bEnabled);
    Mostrar(m_pTextProvinciaDisable, bVisible && !m_bEnabled);
}

void CInfoEjercitoVisorMatrizObj::SetLayer(int32_t iLayer)
{
    for (CUIC* pControl : {static_cast<CUIC*>(m_pFondo), static_cast<CUIC*>(m_pImagenMando),
                           static_cast<CUIC*>(m_pImagenMandoDisable), static_cast<CUIC*>(m_pZSImagenMando),
                           static_cast<CUIC*>(m_pTextMando), static_cast<CUIC*>(m_pTextMandoDisable),
                           static_cast<CUIC*>(m_pTextProvincia), static_cast<CUIC*>(m_pTextProvinciaDisable),
                           static_cast<CUIC*>(m_visorTropas)})
        if (pControl != nullptr)
            pControl->SetLayer(iLayer);
}

void CInfoEjercitoVisorMatrizObj::Release(bool bKill)
{
    // A repeated release stops here. The pointers are tested too because a failed Init leaves
    // m_bInit false with controls already made.
    if (!m_bInit && m_pFondo == nullptr && m_pImagenMando == nullptr && m_pTextMando == nullptr &&
        m_visorTropas == nullptr)
        return;
    if (bKill)
    {
        // The icons are cleared while the viewer is still there, before DestroyControls ends it.
        if (m_visorTropas != nullptr)
            m_visorTropas->Clear(true);
        DestroyControls();
    }
    // Done with or without killing, so no pointer outlives the release. The troop list stays
    // filled, but Tropa then returns null because the viewer is gone.
    Olvidar();
    m_bInit = false;
}

// Needs the pointers intact, so Release calls it before Olvidar.
void CInfoEjercitoVisorMatrizObj::DestroyControls()
{
    MatarHijo(m_pFondo);
    MatarHijo(m_pImagenMando);
    MatarHijo(m_pImagenMandoDisable);
    MatarHijo(m_pZSImagenMando);
    MatarHijo(m_pTextMando);
    MatarHijo(m_pTextMandoDisable);
    MatarHijo(m_pTextProvincia);
    MatarHijo(m_pTextProvinciaDisable);
    MatarHijo(m_visorTropas);
}

void CInfoEjercitoVisorMatrizObj::Olvidar()
{
    m_pFondo = m_pImagenMando = m_pImagenMandoDisable = nullptr;
    m_pZSImagenMando = nullptr;
    m_pTextMando = m_pTextMandoDisable = m_pTextProvincia = m_pTextProvinciaDisable = nullptr;
    m_visorTropas = nullptr;
}
