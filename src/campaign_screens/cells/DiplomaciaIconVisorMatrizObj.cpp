// The diplomacy cell: flag, allies and enemies of one player.
#include "campaign_screens/cells/DiplomaciaIconVisorMatrizObj.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "core/containers/KeyedPoolList.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/UIChildCreation.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
// Builds a cell with a flag button and two small grids, one of icons for allies and one for
// enemies. Init creates the controls under the parent grid and notes their positions as offsets;
// Refresh then fills the grids from the current relations. The cell owns the icons while the small
// grids only receive plain pointers to them, so a grid has to be cleared before its icons are
// freed. Moves, layers, priorities and visibility are passed on to whichever of the three controls
// exist.
constexpr uint32_t kEstadoGuerra = 0;
constexpr uint32_t kEstadoProteccionMutua = 3;

// DEFAULT gives BANDERA_DEFAULT_IMG_NORMAL; a null handle counts as empty text.
StrHandle EstiloBandera(const StrHandle& hPais)
{
    return StrHandle((std::string("BANDERA_") + (hPais ? hPais.Text() : "") + "_IMG_NORMAL").c_str());
}
} // namespace

CDiplomaciaIconVisorMatrizObj::~CDiplomaciaIconVisorMatrizObj()
{
    // Releases and frees the icons without killing their controls.
    LiberarIconos(false);
}

CUIC_VisorMatrizCtrls* CDiplomaciaIconVisorMatrizObj::CrearVisor(const CSBNode& nodo, int32_t (&pos)[2]) const
{
    auto* pVisor = dynamic_cast<CUIC_VisorMatrizCtrls*>(
        CreateChildControl("UIC_VISORMATRIZCTRLS", m_pParent, nodo, m_pParent->m_uFliID));
    if (pVisor != nullptr)
    {
        // Taken right after creation, while the position is still the one the definition block
        // gives; SetPosition later uses it as the offset from the cell's corner.
        pos[0] = pVisor->GetX();
        pos[1] = pVisor->GetY();
    }
    return pVisor;
}

bool CDiplomaciaIconVisorMatrizObj::CrearBandera(const CSBNode& nodo, const StrHandle* pNombre)
{
    CUIC_BotonTexto::sUICBotonTextoInitParams params;
    const CJugador* pJugador =
        m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetJugador(m_uIDJugador) : nullptr;
    if (nodo.IsEmpty() || !ReadBotonTextoParams(nodo, params) || pJugador == nullptr)
        return false;
    const StrHandle hPais = m_Converter.Get() != nullptr
                                ? m_Converter.Get()->GetIDFromIdx(pJugador->GetIdxIDDefPais(), DEFCTX_PAISES)
                                : StrHandle();
    // A country without its own flag style gets the default flag; if that cannot be copied either,
    // the flag fails and so does Init.
    StrHandle hEstilo = EstiloBandera(hPais);
    if (!UIStyleExists(UI_STYLE_BITMAP, hEstilo))
        hEstilo = EstiloBandera(StrHandle("DEFAULT"));
    CUIC_Bitmap::sUICBitmapInitParams estilo;
    if (!CopyUIStyle(UI_STYLE_BITMAP, hEstilo, estilo))
        return false;
    // Only the picture of the released look comes from the flag style; the other looks keep what
    // the definition block gave them.
    params.hFileBacks[CUIC_BotonTexto::LOOK_SOLTADO] = estilo.hFileName;
    params.iU[CUIC_BotonTexto::LOOK_SOLTADO] = estilo.iUPos;
    params.iV[CUIC_BotonTexto::LOOK_SOLTADO] = estilo.iVPos;
    m_posBandera[0] = params.iX;
    m_posBandera[1] = params.iY;
    if (pNombre != nullptr)
        params.toolTipInitParams.hText = *pNombre;
    auto* pBoton = CreateChildControl<CUIC_BotonTexto>("UIC_BOTONTEXTO", m_pParent);
    if (pBoton == nullptr)
        return false;
    if (!pBoton->Init(params))
    {
        pBoton->Kill();
        return false;
    }
    // Stored only after Init has succeeded, so the other methods never meet a button that was
    // killed above.
    m_pBandera = pBoton;
    return true;
}

// Stops with false at the first part that fails. Parts made before that stay in their members,
// where Release can still kill them.
bool CDiplomaciaIconVisorMatrizObj::Init(CUIC_VisorMatrizCtrls* pVisor, uint32_t uIDJugador,
                                         const StrHandle& hFichero, const StrHandle* pNombre)
{
    CSBNode defs;
    m_uIDJugador = uIDJugador;
    m_pParent = pVisor;
    if (pVisor == nullptr || !hFichero || !defs.LoadFile(hFichero))
        return false;
    CUIC_Bitmap::sUICBitmapInitParams fondo;
    // The cell's background gets a blank as its tooltip text, while the player's name goes to the
    // flag button.
    const StrHandle hSinTip(" ");
    if (!ReadBitmapParams(defs.GetChild("FONDO_CELDA"), fondo) ||
        !CIconVisorMatrizObj::Init(pVisor, &fondo, nullptr, nullptr, nullptr, &hSinTip))
        return false;
    if (!CrearBandera(defs.GetChild("BTN_BANDERA"), pNombre))
        return false;
    m_pVisorAliados = CrearVisor(defs.GetChild("VISOR_ALIADOS"), m_posVisorAliados);
    if (m_pVisorAliados == nullptr)
        return false;
    m_pVisorEnemigos = CrearVisor(defs.GetChild("VISOR_ENEMIGOS"), m_posVisorEnemigos);
    return m_pVisorEnemigos != nullptr;
}

// Each icon is released before clear destroys it, because the list holds the owning pointers.
void CDiplomaciaIconVisorMatrizObj::LiberarIconos(bool bKill)
{
    for (TIconos* pIconos : {&m_iconosAliados, &m_iconosEnemigos})
    {
        for (auto& pIcono : *pIconos)
            pIcono->Release(bKill);
        pIconos->clear();
    }
}

void CDiplomaciaIconVisorMatrizObj::Llenar(uint32_t uEstado, CUIC_VisorMatrizCtrls* pVisor, TIconos& iconos)
{
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    if (pVisor == nullptr || pJugadores == nullptr || m_Relaciones.Get() == nullptr)
        return;
    CKeyedPoolList otros(true);
    m_Relaciones.Get()->GetJugadoresEnEstado(m_uIDJugador, uEstado, otros);
    for (const CKeyedPoolList::SNode* pNodo = otros.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
    {
        const uint32_t uOtro = pNodo->m_data;
        // Eliminated players may still appear in the relations, so they are left out here.
        if (pJugadores->IsJugadorEliminado(uOtro))
            continue;
        // The style carries the name of the other player's definition; without a definition or a
        // style of that name the icon uses JUG_DEFAULT.
        StrHandle hEstilo = m_Estado.Get() != nullptr ? m_Estado.Get()->GetIDDefJugador(uOtro) : StrHandle();
        if (!hEstilo || !UIStyleExists(UI_STYLE_BITMAP, hEstilo))
            hEstilo = StrHandle("JUG_DEFAULT");
        const StrHandle* pNombre = pJugadores->GetNombreJugador(uOtro);
        auto pIcono = std::make_unique<CIconVisorMatrizObj>();
        // An icon that fails is destroyed at the end of this pass and never reaches the grid; the
        // remaining players are still listed.
        if (!pIcono->InitWithState(pVisor, &hEstilo, nullptr, nullptr, nullptr, pNombre, 0))
            continue;
        pIcono->SetVisible(true);
        // The grid gets a plain pointer and the list keeps ownership. Moving the owner into the
        // list afterwards does not change the icon's address.
        pVisor->AddObj(pIcono.get());
        iconos.push_back(std::move(pIcono));
    }
}

// The order matters: the grids drop their pointers first, then the icons are killed and freed, and
// only then are new ones made. Freeing first would leave the grids pointing at destroyed icons.
void CDiplomaciaIconVisorMatrizObj::Refresh()
{
    if (m_pVisorAliados != nullptr)
        m_pVisorAliados->Clear();
    if (m_pVisorEnemigos != nullptr)
        m_pVisorEnemigos->Clear();
    LiberarIconos(true);
    Llenar(kEstadoProteccionMutua, m_pVisorAliados, m_iconosAliados);
    Llenar(kEstadoGuerra, m_pVisorEnemigos, m_iconosEnemigos);
}

// Each control keeps its offset from the cell: with the cell at 100, 50 and a flag offset of 8, 4,
// the flag goes to 108, 54.
void CDiplomaciaIconVisorMatrizObj::SetPosition(int32_t iX, int32_t iY)
{
    CIconVisorMatrizObj::SetPosition(iX, iY);
    if (m_pBandera != nullptr)
        m_pBandera->SetPosition(iX + m_posBandera[0], iY + m_posBandera[1]);
    if (m_pVisorAliados != nullptr)
        m_pVisorAliados->SetPosition(iX + m_posVisorAliados[0], iY + m_posVisorAliados[1]);
    if (m_pVisorEnemigos != nullptr)
        m_pVisorEnemigos->SetPosition(iX + m_posVisorEnemigos[0], iY + m_posVisorEnemigos[1]);
}

void CDiplomaciaIconVisorMatrizObj::SetPriority(uint8_t uPriority)
{
    CIconVisorMatrizObj::SetPriority(uPriority);
    // The controls get one priority more than the cell, so a cell at 5 has them at 6.
    const int32_t iEncima = static_cast<uint8_t>(uPriority + 1);
    for (CUIC* pControl : {static_cast<CUIC*>(m_pBandera), static_cast<CUIC*>(m_pVisorAliados),
                           static_cast<CUIC*>(m_pVisorEnemigos)})
        if (pControl != nullptr)
            pControl->SetPriority(iEncima);
}

void CDiplomaciaIconVisorMatrizObj::SetVisible(bool bVisible)
{
    CIconVisorMatrizObj::SetVisible(bVisible);
    // The flag and the grids are controls, not cell objects, so they are shown and hidden through
    // their active state.
    for (CUIC* pControl : {static_cast<CUIC*>(m_pBandera), static_cast<CUIC*>(m_pVisorAliados),
                           static_cast<CUIC*>(m_pVisorEnemigos)})
        if (pControl != nullptr)
            pControl->SetActive(bVisible);
}

void CDiplomaciaIconVisorMatrizObj::SetLayer(int32_t iLayer)
{
    CIconVisorMatrizObj::SetLayer(iLayer);
    for (CUIC* pControl : {static_cast<CUIC*>(m_pBandera), static_cast<CUIC*>(m_pVisorAliados),
                           static_cast<CUIC*>(m_pVisorEnemigos)})
        if (pControl != nullptr)
            pControl->SetLayer(iLayer);
}

void CDiplomaciaIconVisorMatrizObj::Release(bool bKill)
{
    CIconVisorMatrizObj::Release(bKill);
    // The icons' pictures live under the small grids: they go first.
    LiberarIconos(bKill);
    if (bKill)
        for (CUIC* pControl : {static_cast<CUIC*>(m_pBandera), static_cast<CUIC*>(m_pVisorAliados),
                               static_cast<CUIC*>(m_pVisorEnemigos)})
            if (pControl != nullptr)
                pControl->Kill();
    // Forgotten in both cases, so that a later call to SetPosition, SetVisible or Release finds
    // null and leaves the old controls alone.
    m_pBandera = nullptr;
    m_pVisorAliados = nullptr;
    m_pVisorEnemigos = nullptr;
}
