// CConvNotificacionesGest: the icon of a notice, a bitmap style of the interface copied for the notice.
#include "campaign/turn/notices/ConvNotificacionesGest.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "core/files/FileSystem.h"

namespace
{
// Each folder ends with a slash because EstiloConBitmap joins the file name, or "default.tga",
// straight onto it.
constexpr const char* kCarpetaEdificios = "Game/UI/ModeloGestion/Iconos/Construcciones/";
constexpr const char* kCarpetaBarcos = "Game/UI/ModeloGestion/Iconos/Barcos/";
constexpr const char* kCarpetaTropas = "Game/UI/ModeloGestion/Iconos/Tropas/VentanaInfo/";

/// The image of a diplomatic message kind; null for kinds without one.
const char* ImagenMensaje(int32_t tipo)
{
    // Kind 3 falls to the default, as does the -1 that TipoMensajeDiplomatico gives when there is
    // no message. The null makes EstiloImagen fail, so the notice shows no icon.
    switch (tipo)
    {
    case 0: return "PERMISO_PASO";
    case 1: return "MEJORA_RELACIONES";
    case 2: return "DECLARACION_GUERRA";
    case 4: return "ARMISTICIO";
    case 5: return "PACTO_PROTECCION";
    case 6: return "TRATADO_COMERCIAL";
    case 7: return "MATRIMONIO";
    case 8: return "ALIANZA";
    case 9: return "PRESTAMO_EJERCITOS";
    case 10: return "AYUDA_MILITAR";
    default: return nullptr;
    }
}
} // namespace

std::string CConvNotificacionesGest::IDDef(uint32_t uIdx, int32_t iContexto) const
{
    if (m_Servicios.pConverter == nullptr)
        return {};
    const StrHandle& hID = m_Servicios.pConverter->GetIDFromIdx(uIdx, iContexto);
    return hID ? std::string(hID.Text()) : std::string();
}

bool CConvNotificacionesGest::Estilo(const std::string& sNombre) const
{
    // The reset comes first so that nothing of the previous notice's icon, such as a file name set
    // by EstiloConBitmap, carries over. It also overwrites what an earlier GetIcono result points
    // at.
    m_Icono = SPictureParams();
    return m_Servicios.pEngine != nullptr && m_Servicios.pEngine->GetUIStyle(StrHandle(sNombre), m_Icono);
}

bool CConvNotificacionesGest::EstiloImagen(const char* pszNombre) const
{
    // The null test must come before the concatenation, which needs a valid string. "ALIANZA"
    // becomes the style "IMG_ALIANZA".
    return pszNombre != nullptr && Estilo(std::string("IMG_") + pszNombre);
}

bool CConvNotificacionesGest::EstiloConBitmap(const char* pszEstilo, const std::string& sCarpeta,
                                              const std::string& sFichero) const
{
    // The style has to be loaded before the file name is set, since Estilo replaces the whole of
    // m_Icono.
    if (!Estilo(pszEstilo))
        return false;
    const std::string sRuta = sCarpeta + sFichero;
    // An empty file name is ruled out first, as the path would then be the folder itself. The
    // default file is not looked for on disk, so true means that the style was found, not that the
    // bitmap exists.
    m_Icono.hFileName = StrHandle(!sFichero.empty() && FileExists(sRuta) ? sRuta : sCarpeta + "default.tga");
    return true;
}

const SPictureParams* CConvNotificacionesGest::GetIcono(const StrHandle& hCodigo,
                                                        const std::vector<uint32_t>& params) const
{
    const auto P = [&params](size_t i) { return i < params.size() ? params[i] : 0u; };
    bool bIcono = false;
    const int32_t tipo = GetTipo(hCodigo);
    switch (tipo)
    {
    case 0:
    {
        const std::string sID = IDDef(P(0), DEFCTX_TECNOLOGIAS);
        const std::string sNombre = "ICON_TECNOLOGIA_" + sID;
        // The style is probed before it is loaded, and any failure on the left falls through to
        // the default style. That second Estilo call starts again from a reset m_Icono.
        bIcono = (!sID.empty() && m_Servicios.pEngine != nullptr &&
                  m_Servicios.pEngine->UIStyleExists(StrHandle(sNombre)) && Estilo(sNombre)) ||
                 Estilo("ICON_TECNOLOGIA_DEFAULT");
        break;
    }
    case 2: case 149: case 150: case 151: case 152: case 153: case 154:
    {
        const std::string sID = IDDef(P(0), DEFCTX_CONSTRUCCIONES);
        // An empty ID is passed on as it is, not as ".tga", so that EstiloConBitmap goes straight
        // to the default bitmap.
        bIcono = EstiloConBitmap("ICON_EDIFICIO", kCarpetaEdificios, sID.empty() ? sID : sID + ".tga");
        break;
    }
    case 9: case 45: case 85:
        bIcono = EstiloImagen("DECLARACION_GUERRA");
        break;
    case 24: case 25:
    {
        const std::string sID = IDDef(P(0), DEFCTX_QUESTS);
        const std::string sNombre = "BTN_" + sID + "_NORMAL";
        bIcono = (!sID.empty() && m_Servicios.pEngine != nullptr &&
                  m_Servicios.pEngine->UIStyleExists(StrHandle(sNombre)) && Estilo(sNombre)) ||
                 Estilo("BTN_DEFAULT_NORMAL");
        break;
    }
    case 30: case 31: case 32:
        // The size is tested because P reads 0 for a missing parameter, and 0 is a valid message
        // index: a short list could otherwise show the icon of the player's first message.
        bIcono = params.size() >= 2 && EstiloImagen(ImagenMensaje(TipoMensajeDiplomatico(P(0), P(1))));
        break;
    case 33: case 35: case 37:
        bIcono = EstiloImagen("PERMISO_PASO");
        break;
    case 41: case 42: case 43:
        bIcono = EstiloImagen("MEJORA_RELACIONES");
        break;
    case 49:
        bIcono = EstiloImagen("ARMISTICIO");
        break;
    case 53: case 54: case 55:
        bIcono = EstiloImagen("PACTO_PROTECCION");
        break;
    case 57: case 59: case 60:
        bIcono = EstiloImagen("TRATADO_COMERCIAL");
        break;
    case 65: case 67: case 68:
        bIcono = EstiloImagen("MATRIMONIO");
        break;
    case 69: case 71: case 72:
        bIcono = EstiloImagen("ALIANZA");
        break;
    case 75:
    {
        // The parameter is the ship's id, so the state must first give its definition index, which
        // IDDef can turn into a file name.
        const uint32_t uIdx = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBarcoIdxDef(P(0)) : 0;
        const std::string sID = IDDef(uIdx, DEFCTX_BARCOS);
        bIcono = EstiloConBitmap("ICON_EFECTIVO", kCarpetaBarcos, sID.empty() ? sID : sID + ".tga");
        break;
    }
    case 76:
    {
        // The battalion is the second parameter; the first is the province, which only the text
        // uses.
        const uint32_t uIdx = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBatallonIdxDef(P(1)) : 0;
        const sDefTropa* pTropa = m_Servicios.pDefTropas != nullptr ? m_Servicios.pDefTropas->GetDef(uIdx) : nullptr;
        std::string sFichero;
        if (pTropa != nullptr)
        {
            const std::string sTropa = IDDef(uIdx, DEFCTX_TROPAS);
            const std::string sPais = IDDef(pTropa->uIdxPais, DEFCTX_PAISES);
            sFichero = sPais + "/" + sTropa + ".tga";
            // The country's own picture is tried first, then the generic one: with country A and
            // troop B, "A/B.tga" and then "GENERICO/B.tga". EstiloConBitmap checks the chosen file
            // again and ends at "default.tga".
            if (sPais.empty() || !FileExists(std::string(kCarpetaTropas) + sFichero))
                sFichero = "GENERICO/" + sTropa + ".tga";
        }
        bIcono = EstiloConBitmap("ICON_EFECTIVO", kCarpetaTropas, sFichero);
        break;
    }
    default:
        break;
    }
    // m_Icono may have been reset or partly filled by a failed attempt, so bIcono alone decides
    // whether it is handed out.
    return bIcono ? &m_Icono : nullptr;
}

#include "platform/Safeguards.h"
