// The historical side choice: both sides read from the battle's map file, the flags, title, text, own
// units and participants shown, the side swap and the single-player start.
#include "frontend/setup/DlgSeleccionBandoHistorica.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/procs/ProcTree.h"
#include "core/files/FileSystem.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/setup/BatallaNoLanzada.h"
#include "frontend/lobby/LobbySesion.h"
#include "frontend/lobby/LobbyText.h"
#include "frontend/setup/DlgSelectEscenario.h"
#include "net/NetLockstep.h"
#include "net/NetMessage.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/network/UIC_Chat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace
{
// Pairs a name used in the data files with a number. What the number means depends on the table: a
// bit for land troops, a class number for ships.
struct SUnitType
{
    const char* pszTipo;
    uint32_t uValue;
};
// Each value is a separate bit, because CollectDefsPais takes a mask. The size must match the
// list: fewer entries than 19 would leave null names, which FindType would pass to strcmp.
constexpr std::array<SUnitType, 19> kLandTypes = {{
    {"INF_FUSILEROS", 0x1},      {"INF_TIRADORES", 0x2},   {"INF_CAZADORES", 0x4},    {"INF_GRANADEROS", 0x8},
    {"INF_MILICIA", 0x10},       {"INF_ELITE", 0x20},      {"CAB_HUSARES", 0x80},     {"CAB_LANCEROS", 0x100},
    {"CAB_DRAGONES", 0x200},     {"CAB_CORACEROS", 0x400}, {"CAM_TIRADOR", 0x800},    {"ART_MORTERO", 0x1000},
    {"ART_CANON", 0x2000},       {"ART_OBUS", 0x4000},     {"ART_CANON_CAB", 0x8000}, {"ART_OBUS_CAB", 0x10000},
    {"ART_CANON_CAMP", 0x20000}, {"CAM_LANCEROS", 0x400000}, {"CAB_ELITE", 0x800000},
}};
// Plain class numbers compared with a ship definition's tipo, not bits to be combined.
constexpr std::array<SUnitType, 3> kShipTypes = {{{"NAVIO_LINEA", 0}, {"FRAGATA", 1}, {"CORBETA", 2}}};
constexpr std::array<const char*, 6> kShipNations = {"AUSTRIA", "RUSIA", "PRUSIA", "GRAN_BRETANYA", "FRANCIA",
                                                     "ESPANYA"};
// Runs parallel to kShipNations: Start pairs the two by index, so an insertion or a new order must
// be made in both.
constexpr std::array<const char*, 6> kShipTextureKeys = {"FILE_BITMAPS_AUSTRIA", "FILE_BITMAPS_RUSIA",
                                                         "FILE_BITMAPS_PRUSIA",  "FILE_BITMAPS_GRANB",
                                                         "FILE_BITMAPS_FRANCIA", "FILE_BITMAPS_ESPANYA"};
/// Corvette, frigate, ship of the line: the class blocks and their definition classes.
constexpr std::array<SUnitType, 3> kShipIconBlocks = {{{"BITMAP_CORBETA", 2}, {"BITMAP_FRAGATA", 1}, {"BITMAP_NAVIO", 0}}};

constexpr uint32_t kIdAttack = FourCC("BTUA");
constexpr uint32_t kIdDefend = FourCC("BTUD");
// Starts the battle in single player, but switches the local player's ready state in a network
// session. The host's separate start button is kIdHostStart.
constexpr uint32_t kIdStart = FourCC("MREA");
constexpr uint32_t kIdHostStart = FourCC("SBHK");
constexpr uint32_t kIdCancel = FourCC("COEL");
constexpr uint32_t kIdGrid = FourCC("EJER");

/// The value of a type name in a table; false for a name it does not hold.
template <size_t N> bool FindType(const std::array<SUnitType, N>& table, const char* pszTipo, uint32_t& uValue)
{
    // The match is exact and case-sensitive. A null name matches nothing, and uValue is left
    // untouched when the answer is false.
    for (const SUnitType& entry : table)
        if (pszTipo != nullptr && std::strcmp(entry.pszTipo, pszTipo) == 0)
        {
            uValue = entry.uValue;
            return true;
        }
    return false;
}

/// The map file of a battle block; false when it is missing or does not parse.
bool LoadMap(const CSBNode& battle, CSBNode& map)
{
    // A battle without a "MAPA" value fails here before any file is opened.
    const StrHandle hMapa = battle.GetChild("MAPA").GetValueHandle();
    return hMapa && map.LoadFile(hMapa);
}

} // namespace

// The services are looked up once, here. Without a process tree none of them is set, which is why
// later methods test the pointers.
CUIC_DlgSeleccionBandoHistorica::CUIC_DlgSeleccionBandoHistorica(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pDefTropas = pTree->FindService<svcDefTropas>();
        m_pDefBarcos = pTree->FindService<svcDefBarcos>();
        m_pDefPaises = pTree->FindService<svcDefPaises>();
        m_pDefProvincias = pTree->FindService<svcDefProvincias>();
        m_pDefJugadores = pTree->FindService<svcDefJugadores>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pConverter = pTree->FindService<svcIdxDefsConverter>();
        m_pLanzador = pTree->FindService<svcLanzadorPartidaRapida>();
        m_pCommonMB = pTree->FindService<svcCommonMB>();
    }
}

CUIC_DlgSeleccionBandoHistorica::~CUIC_DlgSeleccionBandoHistorica() = default;

bool CUIC_DlgSeleccionBandoHistorica::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    // Mode 1 means a network session and gives 0; a missing entry or any other value gives 1,
    // single player.
    bUnJugador = params.GetChild("MODO_FUNCIONAMIENTO").GetInt(0) == 1 ? 0 : 1;
    m_TablaBanderas.clear();
    const CSBNode flags = params.GetChild("BITMAP_PAISES");
    fBaseU = static_cast<float>(flags.GetChild("BASE_U").GetInt(0));
    fBaseV = static_cast<float>(flags.GetChild("BASE_V").GetInt(0));
    if (!flags.IsEmpty() && m_pDefPaises != nullptr)
    {
        // Goes by the country definitions, not by the blocks of the file, so a country without its
        // own block simply gets no entry and LoadNations draws no flag for it.
        for (const auto& pPais : m_pDefPaises->GetDefs())
        {
            const StrHandle& hKey = m_pDefPaises->GetIDFromIdx(pPais->uIdxIDThis);
            const CSBNode block = hKey ? flags.GetChild(hKey.Text()) : CSBNode();
            if (block.IsEmpty())
                continue;
            SBanderaPais flag;
            flag.uIdxPais = pPais->uIdxIDThis;
            flag.iU = block.GetChild("U").GetInt(0);
            flag.iV = block.GetChild("V").GetInt(0);
            flag.iSX = block.GetChild("SX").GetInt(0);
            flag.iSY = block.GetChild("SY").GetInt(0);
            flag.hFile = block.GetChild("FILE").GetValueHandle();
            m_TablaBanderas.push_back(flag);
        }
    }
    m_hBitmapReady = params.GetChild("BITMAP_READY").GetValueHandle();
    ReadBitmapParams(params.GetChild("IMG_MINIMAPA"), m_ImgMinimapa);
    m_hRutaMinimapas = params.GetChild("RUTA_MINIMAPAS").GetValueHandle();
    m_TablaIconosBarcos.clear();
    // Builds one record for each nation and ship class, 6 x 3 = 18. The three class blocks supply
    // the picture's geometry and the nation supplies the texture file, so MakeShipIcon can search
    // by country and class alone.
    for (size_t i = 0; i < kShipNations.size(); ++i)
    {
        // Without the converter the country is 0 for these records.
        const uint32_t uIdxPais =
            m_pConverter != nullptr ? m_pConverter->GetIdxFromID(StrHandle(kShipNations[i]), DEFCTX_PAISES) : 0;
        const StrHandle hFile = params.GetChild(kShipTextureKeys[i]).GetValueHandle();
        for (const SUnitType& block : kShipIconBlocks)
        {
            SIconoBarco icon;
            ReadBitmapParams(params.GetChild(block.pszTipo), icon.params);
            icon.uIdxPais = uIdxPais;
            icon.hFile = hFile;
            icon.uTipoBarco = block.uValue;
            m_TablaIconosBarcos.push_back(std::move(icon));
        }
    }
    return true;
}

void CUIC_DlgSeleccionBandoHistorica::Stop()
{
    // The base's Stop is not run: the dialog's parts die with its node, and may be gone already.
    for (auto& pIcon : m_Iconos)
        pIcon->Release(false);
    m_Iconos.clear();
    m_Banderas.clear();
    m_TextosParticipantes.clear();
    m_MarcasListo.clear();
    m_pMapa = nullptr;
}

void CUIC_DlgSeleccionBandoHistorica::Update()
{
    // The fades of the base still run: without them the parts would stay drawn after a fading close.
    CUIC_Dialogo::Update();
    // Only a visible network dialog watches the session. bConexionPerdida latches the loss, so the
    // error is raised once rather than at each update, until SetActive(true) clears it.
    if (!IsActive() || bUnJugador != 0 || bConexionPerdida)
        return;
    if (const CNetPeer* pPeer = Peer(); pPeer == nullptr || !pPeer->IsInSession())
    {
        bConexionPerdida = true;
        ShowError();
    }
}

// This and the three accessors below choose between the single-player and network records by
// bUnJugador. They return references into the start-up data, so assigning to them changes what the
// battle will read, and m_pDatosArranque must not be null.
svcDatosArranque::TConfigArmy& CUIC_DlgSeleccionBandoHistorica::LocalArmy() const
{
    return bUnJugador != 0 ? m_pDatosArranque->m_SPartidaRapida.localArmy
                           : m_pDatosArranque->m_SPartidaRed.ejercitoPropio;
}

svcDatosArranque::TConfigArmy& CUIC_DlgSeleccionBandoHistorica::OtherArmy() const
{
    return bUnJugador != 0 ? m_pDatosArranque->m_SPartidaRapida.CPUArmy
                           : m_pDatosArranque->m_SPartidaRed.ejercitoRival;
}

svcDatosArranque::TConfigNavy& CUIC_DlgSeleccionBandoHistorica::LocalNavy() const
{
    return bUnJugador != 0 ? m_pDatosArranque->m_SPartidaRapida.localNavy
                           : m_pDatosArranque->m_SPartidaRed.flotaPropia;
}

svcDatosArranque::TConfigNavy& CUIC_DlgSeleccionBandoHistorica::OtherNavy() const
{
    return bUnJugador != 0 ? m_pDatosArranque->m_SPartidaRapida.CPUNavy
                           : m_pDatosArranque->m_SPartidaRed.flotaRival;
}

// Finds the battle of the chosen province and fills the local and opposing force from its map
// file, the attacker going to the local side. When the province, the battles file or a fitting
// battle is missing it returns early and the forces keep their earlier contents. TakeCopies has to
// run afterwards to pick up the result.
void CUIC_DlgSeleccionBandoHistorica::LoadSides()
{
    m_pDatosArranque->hIntroAtacante = StrHandle();
    m_pDatosArranque->hIntroDefensor = StrHandle();
    const uint32_t uIdx = bUnJugador != 0 ? m_pDatosArranque->m_SPartidaRapida.uIdxProvincia
                                          : m_pDatosArranque->m_SPartidaRed.uIdxProvincia;
    const sDefProvincia* pProvincia = m_pDefProvincias != nullptr ? m_pDefProvincias->GetDef(uIdx) : nullptr;
    if (pProvincia == nullptr)
        return;
    CSBNode file;
    if (!file.LoadFile(StrHandle(kFicheroBatallasHistoricas)))
        return;
    CSBNode map;
    bool bFound = false;
    for (CSBNode battle = file.GetFirstChild(); !battle.IsEmpty() && !bFound; battle = battle.GetNextSibling())
    {
        m_pDatosArranque->hIntroAtacante = battle.GetChild("INTRO_ATACANTE").GetValueHandle();
        m_pDatosArranque->hIntroDefensor = battle.GetChild("INTRO_DEFENSOR").GetValueHandle();
        // The map is loaded only when the province matches. If that map fails to load, the search
        // goes on to later battles. Once found, the loop has already moved battle on, so the code
        // below reads from map.
        bFound = static_cast<uint32_t>(battle.GetChild("PROVINCIA").GetInt(0)) == pProvincia->uIdxIDThis &&
                 LoadMap(battle, map);
    }
    if (!bFound)
        return;
    const auto player = [this](const CSBNode& side)
    {
        const auto uJugador = static_cast<uint32_t>(side.GetChild("IMPERIO").GetInt(0));
        // A player that names no definition leaves the side without one.
        return m_pDefJugadores != nullptr && m_pDefJugadores->GetDef(uJugador) != nullptr ? uJugador : 0u;
    };
    // A non-zero ubicacion means a battle at sea: the "BARCOS" block fills the navies and the
    // armies are left alone.
    if (pProvincia->ubicacion != 0)
    {
        const CSBNode ships = map.GetChild("BARCOS");
        for (bool bAtacante : {true, false})
        {
            const CSBNode side = ships.GetChild(bAtacante ? "ATACANTE" : "DEFENSOR");
            // The attacker is stored as the local force, in step with SetActive, which starts with
            // iBandoLocal at 1. ChooseSide can exchange the two later.
            auto& target = bAtacante ? LocalNavy() : OtherNavy();
            target.flotas.clear();
            target.experiencia.clear();
            target.bAtacante = bAtacante;
            target.uIdxJugador = player(side);
            const CSBNode units = side.GetChild("EFECTIVOS");
            for (CSBNode unit = units.GetFirstChild(); !unit.IsEmpty(); unit = unit.GetNextSibling())
            {
                uint32_t uTipo = 0;
                // A type name outside the table skips the unit without a message. If that leaves a
                // side with no units, MissingFromBattle reports it before a single-player start.
                if (m_pDefBarcos == nullptr || !FindType(kShipTypes, unit.GetChild("TIPO").GetText(nullptr), uTipo))
                    continue;
                const auto uPais = static_cast<uint32_t>(unit.GetChild("PAIS").GetInt(0));
                // The first definition with the same country and class is taken. Fleet and
                // experience grow together, so experiencia[i] belongs to flotas[i]; a unit without
                // a definition adds to neither.
                for (const auto& pDef : m_pDefBarcos->GetDefs())
                {
                    if (pDef->uIdxPais != uPais || pDef->tipo != uTipo)
                        continue;
                    target.flotas.push_back(pDef->uIdxIDThis);
                    target.experiencia.push_back(static_cast<uint32_t>(unit.GetChild("EXPERIENCIA").GetInt(0)));
                    break;
                }
            }
        }
        return;
    }
    const CSBNode troops = map.GetChild("TROPAS");
    for (bool bAtacante : {true, false})
    {
        const CSBNode side = troops.GetChild(bAtacante ? "ATACANTE" : "DEFENSOR");
        auto& target = bAtacante ? LocalArmy() : OtherArmy();
        target.batallones.clear();
        target.experiencia.clear();
        target.bAtacante = bAtacante;
        // The keys in the map file and the fields bear different names, so the pairing is given by
        // these five lines alone. A missing key counts as false.
        target.tecnologias.bInstruccionOficiales = side.GetChild("TACTICAS_GUERRA_BASICAS").GetBool(false);
        target.tecnologias.bInfanteriaAvanzada = side.GetChild("TACTICAS_GUERRA_AVANZADAS").GetBool(false);
        target.tecnologias.bManiobrasMilitares = side.GetChild("INVESTIGACION_ARMAMENTISTICA").GetBool(false);
        target.tecnologias.bManiobrasNacionales = side.GetChild("MEJORA_COMBATE").GetBool(false);
        target.tecnologias.bAltoMando = side.GetChild("INGENIERIA_GUERRA").GetBool(false);
        target.uIdxJugador = player(side);
        const CSBNode units = side.GetChild("EFECTIVOS");
        for (CSBNode unit = units.GetFirstChild(); !unit.IsEmpty(); unit = unit.GetNextSibling())
        {
            uint32_t uMask = 0;
            if (m_pDefTropas == nullptr || !FindType(kLandTypes, unit.GetChild("TIPO").GetText(nullptr), uMask))
                continue;
            CKeyedPoolList defs;
            // The type bit and the country may fit several definitions; the first in the list is
            // used. As with ships, battalion and experience are added as a pair, or not at all.
            m_pDefTropas->CollectDefsPais(uMask, static_cast<uint32_t>(unit.GetChild("PAIS").GetInt(0)), defs);
            if (defs.GetFirst() == nullptr)
                continue;
            target.batallones.push_back(defs.GetFirst()->m_data);
            target.experiencia.push_back(static_cast<uint32_t>(unit.GetChild("EXPERIENCIA").GetInt(0)));
        }
    }
}

// Creates the bitmap as a child of the dialog and shows it. A bitmap that fails Init is killed
// before null is returned. The caller keeps a plain pointer and has to pass it to KillControl to
// remove the picture earlier than the dialog.
CUIC_Bitmap* CUIC_DlgSeleccionBandoHistorica::MakeBitmap(const CUIC_Bitmap::sUICBitmapInitParams& params,
                                                         uint32_t uId)
{
    auto* pBitmap = dynamic_cast<CUIC_Bitmap*>(CreateControlUnder(StrHandle("UIC_BITMAP"), this, uId));
    if (pBitmap == nullptr)
        return nullptr;
    if (!pBitmap->Init(params))
    {
        pBitmap->Kill();
        return nullptr;
    }
    pBitmap->SetActive(true);
    return pBitmap;
}

// Accepts null, so SetActive can pass m_pMapa without a test. Callers must drop their own pointer
// afterwards.
void CUIC_DlgSeleccionBandoHistorica::KillControl(CUIC* pControl)
{
    if (pControl == nullptr)
        return;
    pControl->SetActive(false);
    pControl->Kill();
}

// Collects the distinct countries among one side's units and draws a flag for each that has an
// entry in m_TablaBanderas. It reads uProvincia and uUbicacion, so SetActive sets both first. The
// country lists go to the single-player record in both modes.
void CUIC_DlgSeleccionBandoHistorica::LoadNations(bool bAtacantes)
{
    auto& paises = bAtacantes ? m_pDatosArranque->m_SPartidaRapida.paisesAtacantes
                              : m_pDatosArranque->m_SPartidaRapida.paisesDefensores;
    paises.clear();
    CSBNode file;
    if (file.LoadFile(StrHandle(kFicheroBatallasHistoricas)))
    {
        for (CSBNode battle = file.GetFirstChild(); !battle.IsEmpty(); battle = battle.GetNextSibling())
        {
            CSBNode map;
            // The cheap province test comes first, so map files of other provinces are not read.
            if (static_cast<uint32_t>(battle.GetChild("PROVINCIA").GetInt(0)) != uProvincia || !LoadMap(battle, map))
                continue;
            const CSBNode units = map.GetChild(uUbicacion != 0 ? "BARCOS" : "TROPAS")
                                      .GetChild(bAtacantes ? "ATACANTE" : "DEFENSOR")
                                      .GetChild("EFECTIVOS");
            for (CSBNode unit = units.GetFirstChild(); !unit.IsEmpty(); unit = unit.GetNextSibling())
            {
                const auto uPais = static_cast<uint32_t>(unit.GetChild("PAIS").GetInt(0));
                // Keeps the order of first appearance: units from countries 3, 1, 3 give the list
                // 3, 1 and so two flags.
                if (std::find(paises.begin(), paises.end(), uPais) == paises.end())
                    paises.push_back(uPais);
            }
        }
    }
    const int32_t iPriority = GetPriority() + 1;
    for (size_t i = 0; i < paises.size(); ++i)
    {
        for (const SBanderaPais& flag : m_TablaBanderas)
        {
            if (flag.uIdxPais != paises[i])
                continue;
            CUIC_Bitmap::sUICBitmapInitParams params;
            params.hFileName = flag.hFile;
            // Flags stand 39 apart: attackers at 182, 221, 260 and defenders at 653, 692, 731. The
            // index counts countries, so one without a flag leaves a gap in the row.
            params.iXPos = (bAtacantes ? 182 : 653) + 39 * static_cast<int32_t>(i);
            params.iYPos = 386;
            params.iAncho = flag.iSX;
            params.iAlto = flag.iSY;
            // The base offsets are shared by the whole flag sheet and are added to the flag's own
            // coordinates: a U of 40 with a base of 100 reads from 140.
            params.iUPos = static_cast<int32_t>(static_cast<float>(flag.iU) + fBaseU);
            params.iVPos = static_cast<int32_t>(static_cast<float>(flag.iV) + fBaseV);
            params.bAlpha = true;
            params.bAditivo = false;
            params.transparency = 255;
            params.m_color = 0xFFFFFFFF;
            params.priority = static_cast<uint8_t>(iPriority);
            if (CUIC_Bitmap* pFlag = MakeBitmap(params, 0))
                m_Banderas.push_back(pFlag);
        }
    }
}

void CUIC_DlgSeleccionBandoHistorica::ClearFlags()
{
    for (CUIC_Bitmap* pFlag : m_Banderas)
        KillControl(pFlag);
    m_Banderas.clear();
}

// One localized text carries both title and body, parted by the first "@": "A@B" puts A in 'TABL'
// and B in 'LFEC'. Any further "@" stays in the body. Nothing is changed unless both controls
// exist.
void CUIC_DlgSeleccionBandoHistorica::ShowTitle()
{
    CSBNode file;
    if (!file.LoadFile(StrHandle(kFicheroBatallasHistoricas)))
        return;
    StrHandle hDescripcion;
    for (CSBNode battle = file.GetFirstChild(); !battle.IsEmpty(); battle = battle.GetNextSibling())
        if (static_cast<uint32_t>(battle.GetChild("PROVINCIA").GetInt(0)) == uProvincia)
            hDescripcion = battle.GetChild("DESCRIPCION").GetValueHandle();
    CUIC* pTitle = GetControl(FourCC("TABL"));
    CUIC* pText = GetControl(FourCC("LFEC"));
    if (pTitle == nullptr || pText == nullptr)
        return;
    const std::u16string text = StrHandleGetWString(GetLocalizedText(hDescripcion).Id());
    const size_t uAt = text.find(u'@');
    // Without "@" there is no title to tell from the text: both stay empty.
    const std::u16string title = uAt == std::u16string::npos ? std::u16string() : text.substr(0, uAt);
    const std::u16string body = uAt == std::u16string::npos ? std::u16string() : text.substr(uAt + 1);
    // An empty part is written as a single space.
    SetTextOf(pTitle, StrHandle(std::u16string_view(title.empty() ? u" " : title)));
    SetTextOf(pText, StrHandle(std::u16string_view(body.empty() ? u" " : body)));
}

// Looks up the ship's country and class in the records built by Start and puts the nation's
// texture into a copy of the shared parameters. The result is a raw pointer that the caller owns;
// null means no definition, record, texture or successful Init.
CIconVisorMatrizObj* CUIC_DlgSeleccionBandoHistorica::MakeShipIcon(uint32_t uIdxDefBarco, CUIC* pOwner) const
{
    const sDefBarco* pDef = m_pDefBarcos != nullptr ? m_pDefBarcos->GetDef(uIdxDefBarco) : nullptr;
    if (pDef == nullptr)
        return nullptr;
    for (const SIconoBarco& record : m_TablaIconosBarcos)
    {
        if (record.uIdxPais != pDef->uIdxPais || record.uTipoBarco != pDef->tipo)
            continue;
        // The class block was found but Start read no texture file for this nation, so there is
        // nothing to draw.
        if (!record.hFile)
            return nullptr;
        CUIC_Bitmap::sUICBitmapInitParams params = record.params;
        params.hFileName = record.hFile;
        auto pIcon = std::make_unique<CIconVisorMatrizObj>();
        const StrHandle hCaption;
        if (!pIcon->Init(pOwner, &params, nullptr, nullptr, nullptr, &hCaption))
        {
            // Released before the unique_ptr deletes it, the same order ClearOwnUnits uses for
            // finished icons.
            pIcon->Release(true);
            return nullptr;
        }
        return pIcon.release();
    }
    return nullptr;
}

// The style name is the troop's key with "_BTN_SOLTADO" added, so the icon reuses the picture of
// that troop's button. Null is returned when the key, the style or its file is missing; otherwise
// the caller owns the icon.
CIconVisorMatrizObj* CUIC_DlgSeleccionBandoHistorica::MakeTroopIcon(uint32_t uIdxDefTropa, CUIC* pOwner) const
{
    const StrHandle hBase = m_pDefTropas != nullptr ? m_pDefTropas->MakeClavePaisTropa(uIdxDefTropa) : StrHandle();
    CUIC_Bitmap::sUICBitmapInitParams params;
    if (!hBase ||
        !CopyUIStyle(UI_STYLE_BITMAP, StrHandle(std::string_view(std::string(hBase.Text()) + "_BTN_SOLTADO")), params) ||
        !params.hFileName)
        return nullptr;
    auto pIcon = std::make_unique<CIconVisorMatrizObj>();
    const StrHandle hCaption;
    if (!pIcon->Init(pOwner, &params, nullptr, nullptr, nullptr, &hCaption))
    {
        pIcon->Release(true);
        return nullptr;
    }
    return pIcon.release();
}

void CUIC_DlgSeleccionBandoHistorica::ClearOwnUnits()
{
    // The grid is emptied before the icons are released and destroyed, so that it is not left with
    // pointers to deleted objects.
    if (auto* pGrid = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIdGrid)))
        pGrid->Clear();
    for (auto& pIcon : m_Iconos)
        pIcon->Release(true);
    m_Iconos.clear();
}

// Rebuilds the grid from the local force as it stands now, so a change of side has to write the
// forces first. Units beyond the limit for land or sea get no icon but remain in the force.
void CUIC_DlgSeleccionBandoHistorica::ShowOwnUnits()
{
    ClearOwnUnits();
    auto* pGrid = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIdGrid));
    if (pGrid == nullptr)
        return;
    const bool bNaval = uUbicacion != 0;
    const std::vector<uint32_t>& units = bNaval ? LocalNavy().flotas : LocalArmy().batallones;
    const size_t uMax = std::min<size_t>(units.size(), bNaval ? kMaxIconosMar : kMaxIconosTierra);
    for (size_t i = 0; i < uMax; ++i)
    {
        // Takes over the raw pointer from the maker at once, so every way out of the loop body
        // frees the icon or passes it on.
        std::unique_ptr<CIconVisorMatrizObj> pIcon(bNaval ? MakeShipIcon(units[i], pGrid) : MakeTroopIcon(units[i], pGrid));
        if (pIcon == nullptr)
            continue;
        // A result of 0 means the grid did not take the icon; it is released and the next unit is
        // tried.
        if (pGrid->AddObj(pIcon.get()) == 0)
        {
            pIcon->Release(true);
            continue;
        }
        pIcon->SetVisible(true);
        pIcon->SetState(CIconVisorMatrizObj::STATE_NORMAL);
        pIcon->SetPriority(100);
        // m_Iconos owns the icon from here, while the grid works with the same object, which is
        // why both are cleared together in ClearOwnUnits.
        m_Iconos.push_back(std::move(pIcon));
    }
}

// Builds the single-player list: the computer first and the local player second. StartBattle
// checks for exactly this order before it reads the sides. Both count as ready, and the computer
// takes the side the player did not choose.
void CUIC_DlgSeleccionBandoHistorica::BuildParticipants()
{
    m_Participantes.clear();
    SParticipante computer;
    computer.iTipo = -1;
    computer.iBando = iBandoLocal != 0 ? 0 : 1;
    computer.bListo = 1;
    SParticipante local;
    local.iTipo = 0;
    local.iBando = iBandoLocal;
    local.bListo = 1;
    m_Participantes.push_back(computer);
    m_Participantes.push_back(local);
}

// Adds a text and, where it applies, a ready mark for each participant without removing earlier
// ones, so ClearParticipants has to run before a redraw.
void CUIC_DlgSeleccionBandoHistorica::ShowParticipants()
{
    int32_t aRows[2] = {0, 0};
    int32_t iMarkPriority = GetPriority();
    // Finds the highest priority among the dialog and the two side buttons; the marks get one more
    // than that, so 10, 12 and 11 give 13.
    for (uint32_t uId : {kIdAttack, kIdDefend})
        if (const auto* pButton = dynamic_cast<const CUIC_BotonTexto*>(GetControl(uId)))
            iMarkPriority = std::max<int32_t>(iMarkPriority, pButton->GetPriority());
    for (const SParticipante& participant : m_Participantes)
    {
        const bool bAtacante = participant.iBando == 1;
        // Each side counts its own rows, 30 apart: two attackers stand at 300 and 330, while the
        // first defender still starts at 300.
        const int32_t iY = 300 + 30 * aRows[bAtacante ? 0 : 1]++;
        CUIC_Text::sUICTextInitParams text;
        text.iXPos = bAtacante ? 216 : 688;
        text.iYPos = iY;
        text.hText = StrHandle(participant.iTipo == -1 ? "LTEXT_UI_ORDENADOR" : "LTEXT_UI_JUGADOR");
        if (auto* pText = dynamic_cast<CUIC_Text*>(CreateControlUnder(StrHandle("UIC_TEXT"), this, 0)))
        {
            if (pText->Init(text))
            {
                pText->SetActive(true);
                m_TextosParticipantes.push_back(pText);
            }
            else
                pText->Kill();
        }
        // In single player the computer gets its name but no ready mark.
        if (participant.iTipo != 0 && bUnJugador != 0)
            continue;
        CUIC_Bitmap::sUICBitmapInitParams mark;
        mark.hFileName = m_hBitmapReady;
        mark.iXPos = bAtacante ? 196 : 668;
        mark.iYPos = iY;
        mark.iAncho = 15;
        mark.iAlto = 15;
        mark.iUPos = 930;
        // The ready and not-ready pictures lie in the same bitmap file and differ only in their
        // row, 796 against 778.
        mark.iVPos = participant.bListo != 0 ? 796 : 778;
        mark.priority = static_cast<uint8_t>(iMarkPriority + 1);
        if (CUIC_Bitmap* pMark = MakeBitmap(mark, 0))
            m_MarcasListo.push_back(pMark);
    }
}

void CUIC_DlgSeleccionBandoHistorica::ClearParticipants()
{
    for (CUIC_Text* pText : m_TextosParticipantes)
        KillControl(pText);
    m_TextosParticipantes.clear();
    for (CUIC_Bitmap* pMark : m_MarcasListo)
        KillControl(pMark);
    m_MarcasListo.clear();
}

// Keeps both forces by role, attacker and defender, instead of by owner. ChooseSide assigns from
// these copies, so switching sides back and forth loses nothing. It must run after LoadSides, and
// before the first ChooseSide.
void CUIC_DlgSeleccionBandoHistorica::TakeCopies()
{
    if (uUbicacion != 0)
    {
        const bool bLocalAttacks = LocalNavy().bAtacante;
        m_ArmadaAtacante = bLocalAttacks ? LocalNavy() : OtherNavy();
        m_ArmadaDefensora = bLocalAttacks ? OtherNavy() : LocalNavy();
    }
    else
    {
        const bool bLocalAttacks = LocalArmy().bAtacante;
        m_EjercitoAtacante = bLocalAttacks ? LocalArmy() : OtherArmy();
        m_EjercitoDefensor = bLocalAttacks ? OtherArmy() : LocalArmy();
    }
}

void CUIC_DlgSeleccionBandoHistorica::ChooseSide(int32_t iBando)
{
    iBandoLocal = iBando;
    ClearParticipants();
    // In single player the list is rebuilt on the spot. In a network session the choice is just
    // sent, and the list changes when OnNetMessage handles a side message; ShowParticipants here
    // redraws it as it stands.
    if (bUnJugador != 0)
        BuildParticipants();
    else
        SendSide();
    ShowParticipants();
    {
        const bool bAttack = iBandoLocal == 1;
        if (uUbicacion != 0)
        {
            // Both forces come from the stored copies and not from each other, so the first
            // assignment cannot destroy what the second needs. The bAtacante flag travels inside
            // the copied record.
            LocalNavy() = bAttack ? m_ArmadaAtacante : m_ArmadaDefensora;
            OtherNavy() = bAttack ? m_ArmadaDefensora : m_ArmadaAtacante;
        }
        else
        {
            LocalArmy() = bAttack ? m_EjercitoAtacante : m_EjercitoDefensor;
            OtherArmy() = bAttack ? m_EjercitoDefensor : m_EjercitoAtacante;
        }
    }
    // Comes last because it reads the local force just assigned.
    ShowOwnUnits();
}

void CUIC_DlgSeleccionBandoHistorica::StartBattle()
{
    auto& rapida = m_pDatosArranque->m_SPartidaRapida;
    if (bUnJugador == 0)
    {
        // Over the network the sides were written as they were chosen.
        if (m_pLanzador == nullptr || !m_pLanzador->Launch(FourCC("MENU"), 1))
            platform::LogLine("historical battle: the network battle could not be launched");
        return;
    }
    // Matches the list made by BuildParticipants. The army flags are set again from the chosen
    // sides, one the opposite of the other.
    if (m_Participantes.size() == 2 && m_Participantes[0].iTipo == -1 && m_Participantes[1].iTipo == 0)
    {
        rapida.CPUArmy.bAtacante = m_Participantes[0].iBando == 1;
        rapida.localArmy.bAtacante = !rapida.CPUArmy.bAtacante;
    }
    rapida.bSeleccionLocal = true;
    // A battle without its field or without a side's units would open on a black screen or never end.
    if (const std::string sFalta = MissingFromBattle(); !sFalta.empty())
    {
        platform::LogLine("historical battle: " + sFalta + "; no battle");
        ShowBattleNotLaunched(m_pCommonMB, this);
        return;
    }
    if (m_pLanzador == nullptr || !m_pLanzador->Launch(FourCC("MENU"), 1))
    {
        platform::LogLine("historical battle: the battle could not be launched");
        ShowBattleNotLaunched(m_pCommonMB, this);
    }
}

// Returns an empty string when the single-player battle can start, or else a phrase that
// StartBattle puts into its log line. It tests in order the province, the battles file, the map
// file, the units of both sides and, on land, the battlefield. Its answer rests on the first
// battle listed for the province.
std::string CUIC_DlgSeleccionBandoHistorica::MissingFromBattle() const
{
    const sDefProvincia* pProvincia = m_pDefProvincias != nullptr ? m_pDefProvincias->GetDef(uProvincia) : nullptr;
    if (pProvincia == nullptr)
        return "the province " + std::to_string(uProvincia) + " has no definition";
    CSBNode file;
    if (!file.LoadFile(StrHandle(kFicheroBatallasHistoricas)))
        return std::string(kFicheroBatallasHistoricas) + " does not load";
    for (CSBNode battle = file.GetFirstChild(); !battle.IsEmpty(); battle = battle.GetNextSibling())
    {
        if (static_cast<uint32_t>(battle.GetChild("PROVINCIA").GetInt(0)) != uProvincia)
            continue;
        CSBNode map;
        if (!LoadMap(battle, map))
            return std::string("the map file \"") + battle.GetChild("MAPA").GetText("") + "\" does not load";
        const auto& rapida = m_pDatosArranque->m_SPartidaRapida;
        const bool bNaval = uUbicacion != 0;
        // The choice between sea and land covers the whole condition: the fleets are tested at
        // sea, the battalions on land, and one empty side is enough to refuse.
        if (bNaval ? rapida.localNavy.flotas.empty() || rapida.CPUNavy.flotas.empty()
                   : rapida.localArmy.batallones.empty() || rapida.CPUArmy.batallones.empty())
            return "a side of the map file \"" + std::string(battle.GetChild("MAPA").GetText("")) +
                   "\" has no unit the definitions know";
        // The remaining checks concern the land battlefield, so a naval battle is complete here.
        if (bNaval)
            return {};
        // The battle finds its field by the province's battlefield name.
        const char* pszFichero = battle.GetChild("FICHERO_ESCENARIO").GetText("");
        // A battle whose "ESCENARIO" differs from the province's hEscenario is refused, since the
        // field that opened would not be the one this battle names.
        if (battle.GetChild("ESCENARIO").GetValueHandle() != pProvincia->hEscenario)
            return std::string("the battle names the battlefield \"") + battle.GetChild("ESCENARIO").GetText("") +
                   "\", not the province's \"" + pProvincia->hEscenario.Text() + "\"";
        if (!FileExists(pszFichero))
            return std::string("the battlefield file \"") + pszFichero + "\" is missing";
        return {};
    }
    return "no historical battle is fought in " + std::string(pProvincia->hName.Text());
}

// Opening loads the forces, draws the dialog's own controls and, in a network session, joins the
// exchange of messages. Closing undoes that: it stops listening and removes the controls made
// here, so that the next opening does not draw over old ones.
void CUIC_DlgSeleccionBandoHistorica::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
    {
        ListenToSession(false);
        ClearFlags();
        ClearOwnUnits();
        ClearParticipants();
        KillControl(m_pMapa);
        // Cleared because the control has been killed; a second closing then does nothing to it.
        m_pMapa = nullptr;
        return;
    }
    bConexionPerdida = false;
    bMensajeError = false;
    m_Participantes.clear();
    if (m_pDatosArranque == nullptr)
        return;
    if (bUnJugador == 0)
    {
        // Listening starts before anything is sent, so answers to the messages below find the
        // dialog subscribed.
        ListenToSession(true);
        // Everybody starts as an attacker.
        const uint8_t uAtacante = 0;
        // On the wire 0 means attacker, the reverse of iBando, where 1 is the attacker.
        SendToAll(SUB_BANDO, &uAtacante, 1);
    }
    // Has to come before TakeCopies and ShowOwnUnits, which both read the forces it fills.
    LoadSides();
    uProvincia = bUnJugador != 0 ? m_pDatosArranque->m_SPartidaRapida.uIdxProvincia
                                 : m_pDatosArranque->m_SPartidaRed.uIdxProvincia;
    m_pDatosArranque->m_bPartidaRed = bUnJugador == 0;
    // The chat group 'GF_C' and the 'USER' control are hidden when there is no network session.
    if (bUnJugador != 0)
        for (uint32_t uId : {FourCC("GF_C"), FourCC("USER")})
            if (CUIC* pControl = GetControl(uId))
                pControl->SetActive(false);
    iBandoLocal = 1;
    const sDefProvincia* pProvincia = m_pDefProvincias != nullptr ? m_pDefProvincias->GetDef(uProvincia) : nullptr;
    if (pProvincia != nullptr)
    {
        // Set before LoadNations, TakeCopies and ShowOwnUnits, which use it to choose between
        // ships and troops.
        uUbicacion = pProvincia->ubicacion;
        ClearOwnUnits();
        LoadNations(true);
        LoadNations(false);
        ShowTitle();
        if (bUnJugador != 0)
        {
            BuildParticipants();
            ShowParticipants();
        }
    }
    TakeCopies();
    ShowOwnUnits();
    UpdateStartButton();
    // Asks the others for their state. They answer with side and ready messages, and those fill
    // the list emptied above.
    if (bUnJugador == 0)
        SendToAll(SUB_PREGUNTA, nullptr, 0);
    const StrHandle hKey =
        m_pConverter != nullptr ? m_pConverter->GetIDFromIdx(uProvincia, DEFCTX_PROVINCIAS) : StrHandle();
    CUIC_Bitmap::sUICBitmapInitParams picture;
    // The map picture is a bitmap style named "ESCENARIO_RED_" plus the province's key. Without
    // the key or the style, m_pMapa stays null and the dialog opens without a picture.
    if (hKey && CopyUIStyle(UI_STYLE_BITMAP, StrHandle(std::string_view(std::string("ESCENARIO_RED_") + hKey.Text())),
                            picture))
    {
        picture.iXPos = 440;
        picture.iYPos = 272;
        m_pMapa = MakeBitmap(picture, FourCC("MMAP"));
    }
}

// Buttons handled here return before the base sees them. The side and start buttons are also
// passed on with SendMessage, whereas the host's start button is not.
void CUIC_DlgSeleccionBandoHistorica::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && (msg.uSender == kIdAttack || msg.uSender == kIdDefend) &&
        m_pDatosArranque != nullptr)
    {
        ChooseSide(msg.uSender == kIdAttack ? 1 : 0);
        SendMessage(msg);
        return;
    }
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kIdStart && m_pDatosArranque != nullptr)
    {
        // In a network session this button is a switch: it sends the opposite of the local
        // player's recorded state, and the mark changes when a ready message is handled.
        if (bUnJugador != 0)
            StartBattle();
        else
            SendReady(!IsLocalReady());
        SendMessage(msg);
        return;
    }
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kIdHostStart && bUnJugador == 0)
    {
        // The host does not call StartBattle here. It sends SUB_EMPEZAR, and OnNetMessage starts
        // the battle when that message arrives from the host.
        if (const CNetPeer* pPeer = Peer(); pPeer != nullptr && pPeer->IsHost())
            SendToAll(SUB_EMPEZAR, nullptr, 0);
        return;
    }
    // The error box has been closed, so ShowError may open one again.
    if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
        bMensajeError = false;
    // Closing a message box leaves the dialog just as the cancel button does. In single player the
    // parent is told by a release of 'POEL'; in a network session Cancel decides, and uses 'MOEL'.
    if ((msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kIdCancel) || msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
    {
        if (bUnJugador == 0)
            Cancel();
        else
        {
            sUIMsg back;
            back.uMsg = MSG_GAME_BUTTON_RELEASE;
            back.uSender = FourCC("POEL");
            SendMessage(back);
        }
        if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
            SendMessage(msg);
        return;
    }
    CUIC_Dialogo::OnChildMessage(msg);
}

// Prefers the peer this dialog is subscribed to and falls back on the global one, which is what
// makes it usable before ListenToSession.
CNetPeer* CUIC_DlgSeleccionBandoHistorica::Peer() const
{
    return GetPeer() != nullptr ? GetPeer() : GetNetPeer();
}

// Channel 0 brings the notice of a player leaving and channel 1 the dialog's own messages. The
// subscription tests make repeated calls harmless, such as a close without an open before it. The
// chat is switched along with them.
void CUIC_DlgSeleccionBandoHistorica::ListenToSession(bool bEscuchar)
{
    for (uint8_t uCanal : {uint8_t{0}, uint8_t{1}})
    {
        if (bEscuchar && !IsSubscribed(uCanal))
            Subscribe(uCanal);
        else if (!bEscuchar && IsSubscribed(uCanal))
            Unsubscribe(uCanal);
    }
    if (auto* pChat = dynamic_cast<CUIC_Chat*>(InDialogOrFocus(*this, FourCC("GF_C"), FourCC("CHAT"))))
        pChat->SetNetActive(bEscuchar, true);
}

// Sends on channel 1. Without a session, or when the message cannot be built, nothing is sent and
// the caller is not told.
void CUIC_DlgSeleccionBandoHistorica::SendToAll(uint8_t uSubtipo, const uint8_t* pDatos, uint32_t uLongitud)
{
    CNetPeer* pPeer = Peer();
    SNetMessage msg;
    if (pPeer != nullptr && pPeer->IsInSession() && msg.Set(1, uSubtipo, pDatos, uLongitud, 0))
        pPeer->Send(msg, CNetPeer::kTodos, true);
}

void CUIC_DlgSeleccionBandoHistorica::SendSide()
{
    // Converts to the wire form: iBandoLocal 1, the attacker, goes out as 0, and the defender as
    // 1. OnNetMessage turns it back.
    const uint8_t uByte = iBandoLocal == 1 ? 0 : 1;
    SendToAll(SUB_BANDO, &uByte, 1);
}

void CUIC_DlgSeleccionBandoHistorica::SendReady(bool bListo)
{
    const uint8_t uByte = bListo ? 1 : 0;
    SendToAll(SUB_LISTO, &uByte, 1);
}

// Only entries with iTipo 0 count, so the computer's entry is not mistaken for a player whatever
// id it holds. Erasing or adding participants invalidates the iterator.
std::vector<CUIC_DlgSeleccionBandoHistorica::SParticipante>::iterator
CUIC_DlgSeleccionBandoHistorica::FindParticipant(uint32_t uIDJugador)
{
    return std::find_if(m_Participantes.begin(), m_Participantes.end(), [uIDJugador](const SParticipante& p)
                        { return p.iTipo == 0 && p.uIDJugador == uIDJugador; });
}

// The first side message from an unknown player adds that player to the list; later ones just move
// the entry. Fields not set here keep the values SParticipante starts with.
void CUIC_DlgSeleccionBandoHistorica::SetParticipantSide(uint32_t uIDJugador, int32_t iBando)
{
    const auto it = FindParticipant(uIDJugador);
    if (it != m_Participantes.end())
    {
        it->iBando = iBando;
        return;
    }
    SParticipante nuevo;
    nuevo.uIDJugador = uIDJugador;
    nuevo.iBando = iBando;
    m_Participantes.push_back(nuevo);
}

// A ready message from a player not yet in the list is ignored, so the player's side has to arrive
// first.
void CUIC_DlgSeleccionBandoHistorica::SetParticipantReady(uint32_t uIDJugador, bool bListo)
{
    if (const auto it = FindParticipant(uIDJugador); it != m_Participantes.end())
        it->bListo = bListo ? 1 : 0;
}

// A missing peer, or a local player not yet in the list, counts as not ready, so the first press
// of the start button then sends ready.
bool CUIC_DlgSeleccionBandoHistorica::IsLocalReady()
{
    const CNetPeer* pPeer = Peer();
    const auto it = pPeer != nullptr ? FindParticipant(pPeer->GetLocalPlayerId()) : m_Participantes.end();
    return it != m_Participantes.end() && it->bListo != 0;
}

// The host's button works only in a network session, on the host, with everyone in the list ready
// and both sides taken. Two ready attackers leave it suspended; one ready attacker and one ready
// defender release it. An empty list is refused separately, since the loop would find nobody
// unready in it.
void CUIC_DlgSeleccionBandoHistorica::UpdateStartButton()
{
    CUIC* pHostStart = GetControl(kIdHostStart);
    if (pHostStart == nullptr)
        return;
    const CNetPeer* pPeer = Peer();
    bool bPuede = bUnJugador == 0 && pPeer != nullptr && pPeer->IsHost() && !m_Participantes.empty();
    bool bAtacan = false;
    bool bDefienden = false;
    for (const SParticipante& participante : m_Participantes)
    {
        bPuede = bPuede && participante.bListo != 0;
        bAtacan = bAtacan || participante.iBando == 1;
        bDefienden = bDefienden || participante.iBando == 0;
    }
    bPuede = bPuede && bAtacan && bDefienden;
    // Changed only when it differs: suspending a button under the mouse would lose the press on it.
    if (bPuede && pHostStart->IsSuspended())
        pHostStart->Resume();
    else if (!bPuede && !pHostStart->IsSuspended())
        pHostStart->Suspend();
}

// Called after each change the network makes to the list. The old texts and marks are killed first
// because ShowParticipants only adds.
void CUIC_DlgSeleccionBandoHistorica::RefreshParticipants()
{
    ClearParticipants();
    ShowParticipants();
    UpdateStartButton();
}

void CUIC_DlgSeleccionBandoHistorica::ShowError()
{
    // One box at a time: the flag stays set until the box is closed or the dialog is opened again.
    if (bMensajeError)
        return;
    bMensajeError = true;
    ShowConnectionLost(m_pCommonMB, this);
}

void CUIC_DlgSeleccionBandoHistorica::Cancel()
{
    // When this returns true there is no menu to go back to from here: no message is sent, and
    // setting the flag keeps Update from raising the connection error for a session closed on
    // purpose.
    if (CloseSessionAndQuitIfLobby(Peer()))
    {
        bMensajeError = true;
        return;
    }
    sUIMsg back;
    back.uMsg = MSG_GAME_BUTTON_RELEASE;
    // The parent is told by a button release of 'MOEL', the network counterpart of the 'POEL' sent
    // in single player.
    back.uSender = FourCC("MOEL");
    SendMessage(back);
}

// Reads the messages through the subscribed peer rather than Peer(), and ignores them in single
// player.
void CUIC_DlgSeleccionBandoHistorica::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = GetPeer();
    if (pPeer == nullptr || bUnJugador != 0)
        return;
    for (uint32_t i = 0, uCount = pPeer->GetMessageCount(uChannel); i < uCount; ++i)
        if (const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i))
            OnNetMessage(*pPeer, uChannel, *pMsg);
}

// Length, value and, for the start, the sender are checked before a message changes anything; what
// does not fit is dropped without an answer.
void CUIC_DlgSeleccionBandoHistorica::OnNetMessage(const CNetPeer& peer, uint8_t uChannel, const SNetMessage& msg)
{
    if (uChannel == 0)
    {
        // A player left: the transport's own notice carries the id.
        if (msg.m_uSubtype != 3 || msg.m_uLength != 4 || msg.m_pData == nullptr)
            return;
        // The payload is the id of the player who left. Erasing the entry can change whether both
        // sides are taken, so the start button is judged again along with the redraw.
        if (const auto it = FindParticipant(NetLoadU32(msg.m_pData)); it != m_Participantes.end())
        {
            m_Participantes.erase(it);
            RefreshParticipants();
        }
        return;
    }
    // Side and ready messages must carry exactly one byte of value 0 or 1; a longer message or a
    // value of 2 is ignored.
    const bool bByte = msg.m_uLength == 1 && msg.m_pData != nullptr && msg.m_pData[0] <= 1;
    if (uChannel != 1)
        return;
    if (msg.m_uSubtype == SUB_EMPEZAR && msg.m_uLength == 0)
    {
        // Only the host starts the battle.
        if (msg.m_uSender == peer.GetHostPlayerId())
            StartBattle();
    }
    else if (msg.m_uSubtype == SUB_PREGUNTA && msg.m_uLength == 0)
    {
        // A newcomer asks: everybody says again where it stands.
        const bool bListo = IsLocalReady();
        // The side goes before the ready state because the receiver creates the entry from the
        // side message and would drop a ready state for a player it does not know.
        SendSide();
        SendReady(bListo);
    }
    else if (msg.m_uSubtype == SUB_BANDO && bByte)
    {
        // Back from the wire form: 0 becomes 1, the attacker, and 1 becomes 0. The lockstep is
        // given this converted value, not the byte received.
        const int32_t iBando = msg.m_pData[0] == 0 ? 1 : 0;
        SetParticipantSide(msg.m_uSender, iBando);
        GetNetLockstep().SetPlayerSide(msg.m_uSender, static_cast<uint32_t>(iBando));
        RefreshParticipants();
    }
    else if (msg.m_uSubtype == SUB_LISTO && bByte)
    {
        SetParticipantReady(msg.m_uSender, msg.m_pData[0] != 0);
        RefreshParticipants();
    }
}

#include "platform/Safeguards.h"
