// What the two conflict dialogs show of their own: soldiers and army cells on land, with the garrison in
// cells of six; fleet counts and fleet cells at sea.
#include "campaign_screens/conflicts/UIC_DlgResolucionConflictos.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/cells/InfoBarcoVisorMatrizObj.h"
#include "campaign_screens/cells/InfoEjercitoVisorMatrizObj.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
// Fills the number fields and cell grids of the two conflict dialogs from m_infoConflicto, which
// they inherit. Each overrides FillTamanos and FillMatrices: the land dialog adds up soldiers and
// builds army or garrison cells, the sea dialog counts fleets and builds a cell for each. Records
// are reached through services that may be absent, in which case no cells are added. The land
// dialog also has a grid of its own for the attacker's reinforcements, created at start, emptied
// on clearing and forgotten in Stop.
const uint32_t kUATX = FourCC("UATX");
const uint32_t kUDTX = FourCC("UDTX");

StrHandle ConConflicto(const StrHandle& hBase, const char* pszSufijo)
{
    return StrHandle(std::string_view(std::string(hBase.Text()) + pszSufijo));
}
} // namespace

bool CUIC_DlgResolucionConflictos::StartMatricesPropias(const CSBNode& params)
{
    bool bOk = true;
    m_pMatrizRefuerzos = CrearMatriz(params, "MATRIZ_ICONOS_REFUERZOS", FourCC("MVRE"), bOk);
    return bOk;
}

void CUIC_DlgResolucionConflictos::ClearMatricesPropias()
{
    // The pointer stays set until Stop, even if the grid has died in the meantime, so IsDead is
    // asked before Clear.
    if (m_pMatrizRefuerzos != nullptr && !m_pMatrizRefuerzos->IsDead())
        m_pMatrizRefuerzos->Clear();
}

// Groups and reinforcements of a side are gathered into one set and summed together, so the
// figures cover reinforcements that FillMatrices may not draw.
void CUIC_DlgResolucionConflictos::FillTamanos()
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    if (pEstado == nullptr)
        return;
    CIdSet atacantes;
    pEstado->GetEfectivosDeAgrupaciones(TInfoConflicto::kTierra, m_infoConflicto.setAgrupAtacantes,
                                        atacantes);
    pEstado->GetEfectivosDeAgrupaciones(TInfoConflicto::kTierra, m_infoConflicto.setRefuerzosAtacantes,
                                        atacantes);
    CIdSet defensores;
    pEstado->GetEfectivosDeAgrupaciones(TInfoConflicto::kTierra, m_infoConflicto.setAgrupDefensoras,
                                        defensores);
    pEstado->GetEfectivosDeAgrupaciones(TInfoConflicto::kTierra, m_infoConflicto.setRefuerzosDefensores,
                                        defensores);
    SetNumero(kUATX, SumaSoldados(atacantes));
    // The garrison is held as battalions, not as groups, so it needs no gathering and is added
    // straight to the defender.
    SetNumero(kUDTX, SumaSoldados(defensores) + SumaSoldados(m_infoConflicto.setEfectivosAcuartelados));
}

void CUIC_DlgResolucionConflictos::FillMatrices()
{
    AddEjercitos(m_pMatrizAtacantes, m_infoConflicto.setAgrupAtacantes);
    AddEjercitos(m_pMatrizRefuerzos, m_infoConflicto.setRefuerzosAtacantes);
    // A garrison takes the defender's grid in place of the armies, which then count only in the
    // totals. The defender's reinforcements have no grid in either case.
    if (!m_infoConflicto.setEfectivosAcuartelados.IsEmpty())
        AddAcuartelados(m_pMatrizDefensores);
    else
        AddEjercitos(m_pMatrizDefensores, m_infoConflicto.setAgrupDefensoras);
}

void CUIC_DlgResolucionConflictos::AddEjercitos(CUIC_VisorMatrizCtrls* pMatriz, const CIdSet& setEjercitos)
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const svcDefTropas* pDefTropas = m_DefTropas.Get();
    if (pMatriz == nullptr || pEstado == nullptr || pMilitar == nullptr ||
        !m_Definicion.HasKey("ICONOS_MANDOS"))
        return;
    // pDefTropas is not among the services checked above: without it the cells are still built,
    // with an empty texture handle.
    const auto Textura = [&](uint32_t uIDBatallon)
    {
        const SBatallon* pBatallon = pEstado->GetBatallon(uIDBatallon);
        return pDefTropas != nullptr && pBatallon != nullptr
                   ? pDefTropas->GetTexturaBoton(pBatallon->uIdxIDDef)
                   : StrHandle();
    };
    for (uint32_t uIDEjercito : setEjercitos)
    {
        const CEjercito* pVivo = pMilitar->GetEjercito(uIDEjercito);
        const SEjercito* pRegistro = pEstado->GetEjercito(uIDEjercito);
        // The name comes from the live army, the commander and battalions from its record; an army
        // lacking either one is skipped.
        if (pVivo == nullptr || pRegistro == nullptr)
            continue;
        CInfoEjercitoVisorMatrizObj::TInitInfoEjercito info;
        info.hNombreMando = pVivo->GetNombreCompleto();
        // The commander is looked up as a battalion, so its picture is found the same way as the
        // troops'.
        const StrHandle hMando = Textura(pRegistro->uIDMando);
        info.hIconoMando = ConConflicto(hMando, "_BTN_NORMAL");
        info.hIconoMandoDisable = ConConflicto(hMando, "_BTN_DISABLE");
        for (uint32_t uIDBatallon : pRegistro->setBatallones)
        {
            const SBatallon* pBatallon = pEstado->GetBatallon(uIDBatallon);
            if (pBatallon == nullptr)
                continue;
            info.vInfoTropas.push_back({pBatallon->hNombre, Textura(uIDBatallon), uIDBatallon, 0, 0});
        }
        AddCeldaEjercito(pMatriz, "ICONOS_MANDOS", info);
    }
}

void CUIC_DlgResolucionConflictos::AddCeldaEjercito(
    CUIC_VisorMatrizCtrls* pMatriz, const char* pszParams,
    const CInfoEjercitoVisorMatrizObj::TInitInfoEjercito& info)
{
    // AddCelda runs first because SetClaves needs the key it returns. pMatriz is used unchecked,
    // so callers must have tested it, as both do.
    if (auto* pCelda = CInfoEjercitoVisorMatrizObj::Crear(this, m_Definicion.GetChild(pszParams), info))
        pCelda->SetClaves(AddCelda(pMatriz, pCelda), pMatriz->m_uFliID);
}

// Splits the garrison into cells of at most six: 13 battalions give cells of 6, 6 and 1.
void CUIC_DlgResolucionConflictos::AddAcuartelados(CUIC_VisorMatrizCtrls* pMatriz)
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    if (pMatriz == nullptr || pEstado == nullptr)
        return;
    const bool bParams = m_Definicion.HasKey("ICONOS_ACUARTELADAS");
    const svcMapaGestion* pMapa = m_Mapa.Get();
    const CProvincia* pProvincia =
        pMapa != nullptr ? pMapa->GetProvincia(m_infoConflicto.uIDProvincia) : nullptr;
    // A province was found only through pMapa, so testing pProvincia covers both.
    const CEdificio* pCuartel =
        pProvincia != nullptr
            ? pMapa->GetEdificio(pProvincia->GetIDEdificioMilitar(m_infoConflicto.uIDJugDefensor))
            : nullptr;
    StrHandle hImagen;
    if (pCuartel != nullptr && m_DefConstrucciones.Get() != nullptr)
        hImagen =
            ConConflicto(m_DefConstrucciones.Get()->GetIDFromIdx(pCuartel->GetIdxIDDef()), "_IMG_NORMAL");

    CInfoEjercitoVisorMatrizObj::TInitInfoEjercito info;
    // The garrison has no commander, so the province's name and the barracks' picture take the
    // commander's place.
    info.hNombreMando =
        pProvincia != nullptr ? NombreProvincia(m_infoConflicto.uIDProvincia) : StrHandle(" ");
    info.hNombreProvincia = StrHandle(" ");
    info.hIconoMando = info.hIconoMandoDisable = hImagen;
    // Captures info by reference, so each call shows what has been gathered up to that moment.
    const auto Celda = [&]()
    {
        if (bParams)
            AddCeldaEjercito(pMatriz, "ICONOS_ACUARTELADAS", info);
    };
    const svcDefTropas* pDefTropas = m_DefTropas.Get();
    for (uint32_t uIDBatallon : m_infoConflicto.setEfectivosAcuartelados)
    {
        const SBatallon* pBatallon = pEstado->GetBatallon(uIDBatallon);
        if (pBatallon == nullptr)
            continue;
        const StrHandle hTextura =
            pDefTropas != nullptr ? pDefTropas->GetTexturaBoton(pBatallon->uIdxIDDef) : StrHandle();
        info.vInfoTropas.push_back({pBatallon->hNombre, hTextura, uIDBatallon, 0, 0});
        if (info.vInfoTropas.size() == kBatallonesPorCeldaAcuartelada)
        {
            Celda();
            // Clears the name and picture along with the battalions, so only the first cell
            // carries the province and its barracks.
            info = CInfoEjercitoVisorMatrizObj::TInitInfoEjercito();
        }
    }
    // The remainder. After an exact multiple of six the list is empty, and no blank cell is added.
    if (!info.vInfoTropas.empty())
        Celda();
}

// Counts fleets, not the ships in them: two fleets of five ships show 2.
void CUIC_DlgResolucionConflictosBarcos::FillTamanos()
{
    SetNumero(FourCC("UATX"), m_infoConflicto.setAgrupAtacantes.GetCount());
    SetNumero(FourCC("UDTX"), m_infoConflicto.setAgrupDefensoras.GetCount());
}

void CUIC_DlgResolucionConflictosBarcos::FillMatrices()
{
    if (m_infoConflicto.ubicacion != TInfoConflicto::kMar)
        return;
    AddFlotas(m_pMatrizAtacantes, m_infoConflicto.setAgrupAtacantes);
    // The attacker's fleets are drawn in any sea conflict, the defender's only when there is no
    // garrison.
    if (m_infoConflicto.setEfectivosAcuartelados.IsEmpty())
        AddFlotas(m_pMatrizDefensores, m_infoConflicto.setAgrupDefensoras);
}

void CUIC_DlgResolucionConflictosBarcos::AddFlotas(CUIC_VisorMatrizCtrls* pMatriz, const CIdSet& setFlotas)
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    if (pMatriz == nullptr || pEstado == nullptr || !m_Definicion.HasKey("ICONOS_BARCOS"))
        return;
    for (uint32_t uIDFlota : setFlotas)
    {
        const TFlota* pFlota = pEstado->GetFlota(uIDFlota);
        if (pFlota == nullptr)
            continue;
        auto* pCelda = new CInfoBarcoVisorMatrizObj(pEstado, m_DefBarcos.Get());
        // One cell per fleet, built from the first ship of its set.
        if (!pCelda->Init(this, m_Definicion.GetChild("ICONOS_BARCOS"), pFlota->setBarcos.GetAt(0)))
        {
            // The cell has not joined a grid yet, so it is released and deleted here before going
            // on to the next fleet.
            pCelda->Release(true);
            delete pCelda;
            continue;
        }
        pCelda->SetVisible(true);
        AddCelda(pMatriz, pCelda);
    }
}
