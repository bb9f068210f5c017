// The campaign map's script functions and constants.
#include "ui/widgets/scripting/UI_LUAGestionManager.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "core/script/ScriptHost.h"
#include "ui/framework/scripting/LuaEvento.h"
#include "ui/widgets/scripting/CampaignMapServices.h"
#include "ui/widgets/scripting/ScriptManagerNames.h"

#include "platform/Safeguards.h"

namespace
{
// Gives the script the campaign map's constants and turns its calls into orders to the map's
// services. Provinces arrive as text and go through ResolveProvincia, while pieces arrive as a
// kind and an identifier that PieceKindArg and WordArg check. Zero stands for no province, player
// or building, and handlers test for it before they act. Handlers with a result push a zero or
// false value when the arguments are unusable, so the script still gets its answer.
constexpr uint32_t kTamEjercito = ICampaignMapServices::kEjercito;
constexpr uint32_t kTamFlota = ICampaignMapServices::kFlota;
// These four repeat SMG_OFICIAL, SMG_FLOTA, MIC_CUARTEL and MIC_PUERTO_MILITAR from the table
// below. The MIC pair is compared with what scripts pass, so both places must change together.
constexpr uint32_t kSmgOficial = 2;
constexpr uint32_t kSmgFlota = 3;
constexpr uint32_t kMicCuartel = 4;
constexpr uint32_t kMicPuertoMilitar = 5;

struct SConstante
{
    const char* pszName;
    int32_t iValue;
};

// Values are unique only within a family, and not even there for SMG_OFICIAL and SMG_TROPA, which
// are both 2. The value 4 is SMG_CAPITAL as well as MIC_CUARTEL, so a number means nothing without
// its prefix. The TAM_ values have to equal kEjercito and kFlota of ICampaignMapServices, because
// PieceKindArg compares against those.
constexpr SConstante kConstantes[] = {
    {"MSG_GESTION_INICIO_TURNO", 1},
    {"MSG_GESTION_DESACUARTELAMIENTO", 2},
    {"MSG_GESTION_DESACUARTELAMIENTO_TROPA", 3},
    {"MSG_GESTION_START_DRAG_AGRUPACION", 4},
    {"MSG_GESTION_END_DRAG_AGRUPACION", 5},
    {"MSG_GESTION_END_DROP_AGRUPACION_EN_PROVINCIA", 6},
    {"TAM_EJERCITO", 0},
    {"TAM_FLOTA", 1},
    {"SMG_PROVINCIA_TERRESTRE", 0},
    {"SMG_PROVINCIA_MARITIMA", 1},
    {"SMG_OFICIAL", 2},
    {"SMG_TROPA", 2},
    {"SMG_FLOTA", 3},
    {"SMG_CAPITAL", 4},
    {"SMG_PUERTO", 5},
    {"SMG_PUERTO_MILITAR", 6},
    {"SMG_PUERTO_COMERCIAL", 7},
    {"SMG_CUARTEL", 8},
    {"SMG_EDIFICIO", 9},
    {"SMG_RUTA_TERRESTRE", 10},
    {"SMG_RUTA_MARITIMA", 11},
    {"SMG_ESTANDARTE_INVASION", 12},
    {"MIC_CUARTEL", 4},
    {"MIC_PUERTO_MILITAR", 5},
};

/// A kind or identifier argument as a word; false when it is no number.
bool WordArg(const VariantList& args, size_t i, uint32_t& uWord)
{
    return i < args.size() && ScriptNumberToWord(args[i], uWord);
}

/// A piece kind: army or fleet only.
bool PieceKindArg(const VariantList& args, size_t i, uint32_t& uKind)
{
    // A number that is neither kind returns false but has already been stored in uKind, so callers
    // may use uKind only after a true result.
    return WordArg(args, i, uKind) && (uKind == kTamEjercito || uKind == kTamFlota);
}
} // namespace

CUI_LUAGestionManager::CUI_LUAGestionManager(CProc* pParent) : CUI_LUAManager(pParent) {}

bool CUI_LUAGestionManager::InitLua(const char* pszPath)
{
    if (!CUI_LUAManager::InitLua(pszPath))
        return false;
    // The base has already run the script by now, so its top-level code cannot see these
    // constants. They serve the functions that are called later.
    if (CScriptHost* pHost = CScriptHost::Get())
        for (const SConstante& constante : kConstantes)
            pHost->SetGlobalInt(constante.iValue, constante.pszName);
    using M = CUI_LUAGestionManager;
    RegisterFunction<M>("set_provincia_seleccionada", 1, &M::LuaSetProvinciaSeleccionada);
    RegisterFunction<M>("destruye_elementos", 1, &M::LuaDestruyeElementos);
    RegisterFunction<M>("crea_ficha", -1, &M::LuaCreaFicha);
    RegisterFunction<M>("selecciona_ficha", 2, &M::LuaSeleccionaFicha);
    RegisterFunction<M>("selecciona_edificio", 2, &M::LuaSeleccionaEdificio);
    RegisterFunction<M>("limita_movimiento_a_provincias", -1, &M::LuaLimitaMovimiento);
    RegisterFunction<M>("mueve_ficha", 3, &M::LuaMueveFicha);
    RegisterFunction<M>("ha_terminado_movimiento_ficha", 2, &M::LuaHaTerminadoMovimiento);
    RegisterFunction<M>("terminar_movimiento_ficha", 7, &M::LuaTerminarMovimiento);
    return CMsgQueueReceiver::Register(StrHandle(kLuaManagerTutorialName));
}

// A nonzero result also proves that the map and converter links are set. Callers rely on this and
// use m_Mapa without testing it again, so the null checks here must stay.
uint32_t CUI_LUAGestionManager::ResolveProvincia(const SVariant& name) const
{
    if (name.GetType() != VARIANT_TEXT || name.GetText() == nullptr || m_Converter.Get() == nullptr ||
        m_Mapa.Get() == nullptr)
        return 0;
    const uint32_t uIdx = m_Converter.Get()->GetIdxFromID(StrHandle(name.GetText()), DEFCTX_PROVINCIAS);
    return uIdx != 0 ? m_Mapa.Get()->FindProvinciaByIdx(uIdx) : 0;
}

int CUI_LUAGestionManager::LuaSetProvinciaSeleccionada(const VariantList& args)
{
    if (const uint32_t uProvincia = args.empty() ? 0 : ResolveProvincia(args[0]); uProvincia != 0)
        m_Mapa.Get()->SelectProvince(uProvincia);
    return 0;
}

int CUI_LUAGestionManager::LuaDestruyeElementos(const VariantList& args)
{
    uint32_t uKind = 0;
    if (m_Mapa.Get() != nullptr && PieceKindArg(args, 0, uKind))
        m_Mapa.Get()->DestruirAgrupaciones(uKind);
    return 0;
}

// Takes a kind, a province and a type. An army may add further texts and belongs to the player the
// map gives for the province; a fleet needs a fourth argument that names its player. Returns the
// new piece's identifier, or 0 when nothing was created.
int CUI_LUAGestionManager::LuaCreaFicha(const VariantList& args)
{
    uint32_t uID = 0;
    uint32_t uKind = 0;
    ICampaignMapServices* pMapa = m_Mapa.Get();
    if (args.size() >= 3 && PieceKindArg(args, 0, uKind) && IsScriptText(args, 2))
    {
        const uint32_t uProvincia = ResolveProvincia(args[1]);
        const StrHandle hTipo(args[2].GetText());
        if (uProvincia != 0 && uKind == kTamEjercito)
        {
            // Arguments that are not text are skipped without ending the list: texts at 3 and 5
            // with a number at 4 give two entries.
            std::vector<StrHandle> otros;
            for (size_t i = 3; i < args.size(); ++i)
                if (IsScriptText(args, i))
                    otros.emplace_back(args[i].GetText());
            uID = pMapa->CrearEjercito(pMapa->GetIDJugador(uProvincia), hTipo, otros, uProvincia);
        }
        else if (uProvincia != 0 && IsScriptText(args, 3) && m_DefJugadores.Get() != nullptr)
        {
            // The player's name becomes a definition index, then a definition, then the player in
            // this campaign. A miss at any of these stages leaves uID at 0 and creates no fleet.
            const uint32_t uIdx =
                m_Converter.Get()->GetIdxFromID(StrHandle(args[3].GetText()), DEFCTX_JUGADORES);
            const sDefJugador* pDef = uIdx != 0 ? m_DefJugadores.Get()->GetDef(uIdx) : nullptr;
            const uint32_t uJugador = pDef != nullptr ? pMapa->GetIDJugadorDeDef(pDef->uIdxIDThis) : 0;
            if (uJugador != 0)
                uID = pMapa->CrearFlota(uJugador, {hTipo}, uProvincia);
        }
    }
    if (CScriptHost* pHost = CScriptHost::Get())
        pHost->PushReturnUInt(uID);
    return 1;
}

int CUI_LUAGestionManager::LuaSeleccionaFicha(const VariantList& args)
{
    ICampaignMapServices* pMapa = m_Mapa.Get();
    if (pMapa == nullptr)
        return 0;
    uint32_t uKind = 0;
    uint32_t uID = 0;
    // The map selects by other kind numbers than the script passes: an army is selected as 2 and a
    // fleet as 3. With bad arguments nothing is selected, yet the province contents are still
    // cleared below.
    if (PieceKindArg(args, 0, uKind) && WordArg(args, 1, uID))
        pMapa->SelectElement(uKind == kTamEjercito ? kSmgOficial : kSmgFlota, uID);
    // The pieces' own panel replaces the province's, whatever was selected.
    pMapa->ClearProvinceContents();
    return 0;
}

// The kind may be any number, but only 4 and 5 look for a building. For another kind, or when the
// building is not found, the province's contents are shown without a new selection.
int CUI_LUAGestionManager::LuaSeleccionaEdificio(const VariantList& args)
{
    uint32_t uKind = 0;
    if (!WordArg(args, 0, uKind) || args.size() < 2)
        return 0;
    const uint32_t uProvincia = ResolveProvincia(args[1]);
    if (uProvincia == 0)
        return 0;
    ICampaignMapServices* pMapa = m_Mapa.Get();
    if (uKind == kMicCuartel || uKind == kMicPuertoMilitar)
    {
        // The building lookup has its own class numbers: kind 4 asks for class 0 and kind 5 for
        // class 3, both for the player the map gives for the province.
        const uint32_t uClase = uKind == kMicCuartel ? 0 : 3;
        const uint32_t uEdificio =
            pMapa->GetIDEdificioDeTipo(uProvincia, uClase, pMapa->GetIDJugador(uProvincia));
        if (uEdificio != 0)
            pMapa->SelectElement(uKind, uEdificio);
    }
    pMapa->ShowProvinceContents(uProvincia);
    return 0;
}

int CUI_LUAGestionManager::LuaLimitaMovimiento(const VariantList& args)
{
    // The list is emptied before it is refilled, so each call replaces the earlier limit instead
    // of adding to it. Names that resolve to no province are left out, and a call without
    // arguments leaves the list empty.
    m_ProvinciasPermitidas.Destroy();
    m_ProvinciasPermitidas.Init(16);
    for (const SVariant& value : args)
        if (const uint32_t uProvincia = ResolveProvincia(value); uProvincia != 0)
            m_ProvinciasPermitidas.Insert(uProvincia);
    return 0;
}

int CUI_LUAGestionManager::LuaMueveFicha(const VariantList& args)
{
    float point[3] = {0.0f, 0.0f, 0.0f};
    uint32_t uKind = 0;
    uint32_t uID = 0;
    // After a refused move the point is zeroed again, so nothing MoverFicha wrote before refusing
    // reaches the script. The script gets three floats in either case.
    if (PieceKindArg(args, 0, uKind) && WordArg(args, 1, uID) && args.size() >= 3)
        if (const uint32_t uProvincia = ResolveProvincia(args[2]); uProvincia != 0)
            if (!m_Mapa.Get()->MoverFicha(uKind, uID, uProvincia, point))
                point[0] = point[1] = point[2] = 0.0f;
    CScriptHost* pHost = CScriptHost::Get();
    if (pHost == nullptr)
        return 0;
    for (const float fValue : point)
        pHost->PushReturnFloat(fValue);
    return 3;
}

int CUI_LUAGestionManager::LuaHaTerminadoMovimiento(const VariantList& args)
{
    uint32_t uKind = 0;
    uint32_t uID = 0;
    // The link test comes first so that the later call through it is reached only with a map. Bad
    // arguments answer false, the same as a piece that has not arrived.
    const bool bDone = m_Mapa.Get() != nullptr && PieceKindArg(args, 0, uKind) && WordArg(args, 1, uID) &&
                       m_Mapa.Get()->FichaEnDestino(uKind, uID);
    if (CScriptHost* pHost = CScriptHost::Get())
        pHost->PushReturnBool(bDone);
    return 1;
}

// Takes a kind, an identifier, three position numbers, the origin province and the destination
// province. The move itself uses only the identifier; the kind serves the arrival check.
int CUI_LUAGestionManager::LuaTerminarMovimiento(const VariantList& args)
{
    bool bDone = false;
    uint32_t uKind = 0;
    uint32_t uID = 0;
    // The size test also covers arguments 5 and 6, which are read below without a check of their
    // own.
    if (args.size() >= 7 && PieceKindArg(args, 0, uKind) && WordArg(args, 1, uID) &&
        IsScriptNumber(args, 2) && IsScriptNumber(args, 3) && IsScriptNumber(args, 4))
    {
        const uint32_t uOrigen = ResolveProvincia(args[5]);
        const uint32_t uDestino = ResolveProvincia(args[6]);
        if (uOrigen != 0 && uDestino != 0)
        {
            const float pos[3] = {ScriptNumberToFloat(args[2].GetNumber()),
                                  ScriptNumberToFloat(args[3].GetNumber()),
                                  ScriptNumberToFloat(args[4].GetNumber())};
            m_Mapa.Get()->MoverAgrupacion(uID, uOrigen, uDestino, pos);
            // Asked after the move, so true means the map reports the piece at its destination,
            // not merely that the order was given.
            bDone = m_Mapa.Get()->FichaEnDestino(uKind, uID);
        }
    }
    if (CScriptHost* pHost = CScriptHost::Get())
        pHost->PushReturnBool(bDone);
    return 1;
}
