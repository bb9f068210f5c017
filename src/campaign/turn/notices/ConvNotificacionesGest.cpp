// CConvNotificacionesGest: the notice definitions, the kinds and the exchanges named by parameters.
#include "campaign/turn/notices/ConvNotificacionesGest.h"

#include "app/plugins/Plugins.h"
#include "app/services/TreeAttachment.h"
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/notices/ConvNotificacionesTipos.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

// Holds the notice definitions read from a file and the numbered exchanges that notices refer to,
// and gathers the services that notices need. Init fills the list through CargarFichero, which
// classifies each identifier into a kind and a message box kind; FindInfo then searches that list
// by identifier. Exchanges live apart from the definitions: AnotarIntercambio stores one and
// returns its number, OlvidarIntercambio drops it, and neither Init nor Limpiar touches them. The
// engine is taken before the tree is tested, so it is set even when there is no tree and the other
// services stay as they were.
CConvNotificacionesGest::CConvNotificacionesGest()
{
    m_Servicios.pEngine = Plugins().pCampaignEngine;
    CTreeAttachment tree;
    CProcTree* pTree = tree.GetTree();
    if (pTree == nullptr)
        return;
    m_Servicios.pEstado = pTree->FindService<CEstadoJuego>();
    m_Servicios.pDefTropas = pTree->FindService<svcDefTropas>();
    m_Servicios.pDefTecnologias = pTree->FindService<svcDefTecnologias>();
    m_Servicios.pDefConstrucciones = pTree->FindService<svcDefConstrucciones>();
    m_Servicios.pDefPaises = pTree->FindService<svcDefPaises>();
    m_Servicios.pDefProvincias = pTree->FindService<svcDefProvincias>();
    m_Servicios.pDefCapitales = pTree->FindService<svcDefCapitales>();
    m_Servicios.pDefJugadores = pTree->FindService<svcDefJugadores>();
    m_Servicios.pDefArbolTecnologias = pTree->FindService<svcDefArbolTecnologias>();
    m_Servicios.pDefQuests = pTree->FindService<svcDefQuests>();
    m_Servicios.pDefNivelesTecnologias = pTree->FindService<svcDefNivelesTecnologias>();
    m_Servicios.pDefBarcos = pTree->FindService<svcDefBarcos>();
    m_Servicios.pDefPuertos = pTree->FindService<svcDefPuertos>();
    m_Servicios.pDefSisPoliticos = pTree->FindService<svcDefSisPoliticos>();
    m_Servicios.pConverter = pTree->FindService<svcIdxDefsConverter>();
}

// The list is cleared once to forget the previous file and again on failure, because CargarFichero
// may have added entries before it reached the broken one. After a failure there are no
// definitions, not even the earlier ones.
bool CConvNotificacionesGest::Init(const StrHandle& hFichero)
{
    m_InfoNotificaciones.clear();
    m_bCargado = CargarFichero(hFichero);
    if (!m_bCargado)
    {
        m_InfoNotificaciones.clear();
        platform::LogLine(std::string("notice definitions ") + hFichero.Text() + " could not be read");
    }
    return m_bCargado;
}

// One entry lacking "ID" or "TEXT" rejects the whole file: with a fault in the third entry, the
// two already added are thrown away by Init. Callers should go through Init, which does that
// cleaning.
bool CConvNotificacionesGest::CargarFichero(const StrHandle& hFichero)
{
    CSBNode raiz;
    if (!raiz.LoadFile(hFichero))
        return false;
    for (CSBNode hijo = raiz.GetFirstChild(); !hijo.IsEmpty(); hijo = hijo.GetNextSibling())
    {
        const CSBNode id = hijo.GetChild("ID");
        const CSBNode texto = hijo.GetChild("TEXT");
        if (id.IsEmpty() || texto.IsEmpty())
        {
            platform::LogLine(std::string("notice definitions ") + hFichero.Text() + ":" +
                              std::to_string(hijo.GetLine()) + ": an entry lacks \"ID\" or \"TEXT\"");
            return false;
        }
        sInfoNotificacion info;
        info.hIDNotificacion = StrHandle(id.GetText(""));
        info.tipo = GetTipo(info.hIDNotificacion);
        info.tipoMsgBox = GetTipoMsgBox(info.hIDNotificacion);
        info.hText = StrHandle(texto.GetText(""));
        m_InfoNotificaciones.push_back(std::move(info));
    }
    return true;
}

void CConvNotificacionesGest::Limpiar()
{
    if (!m_bCargado)
        return;
    m_InfoNotificaciones.clear();
    m_bCargado = false;
}

// A null code gives kTipoDesconocido without consulting the table of kinds.
int32_t CConvNotificacionesGest::GetTipo(const StrHandle& hCodigo) const
{
    return hCodigo ? GetTipoNotificacion(StrHandleGetString(hCodigo.Id())) : kTipoDesconocido;
}

// The box kind depends on the notice kind alone, so the code is first turned into its kind; a null
// code gets whatever box kTipoDesconocido maps to.
int32_t CConvNotificacionesGest::GetTipoMsgBox(const StrHandle& hCodigo) const
{
    return GetTipoMsgBoxDeTipo(GetTipo(hCodigo));
}

int32_t CConvNotificacionesGest::GetTipoMsgBoxDeTipo(int32_t tipo)
{
    return GetTipoMsgBoxNotificacion(tipo);
}

// Searches in file order and returns the first match, or null for a null or unlisted code. The
// pointer refers to an element of the list, so it must not be kept across an Init or a Limpiar.
const CConvNotificacionesGest::sInfoNotificacion* CConvNotificacionesGest::FindInfo(const StrHandle& hCodigo) const
{
    if (!hCodigo)
        return nullptr;
    const std::string& sCodigo = StrHandleGetString(hCodigo.Id());
    for (const sInfoNotificacion& info : m_InfoNotificaciones)
        if (StrHandleGetString(info.hIDNotificacion.Id()) == sCodigo)
            return &info;
    return nullptr;
}

uint32_t CConvNotificacionesGest::AnotarIntercambio(const std::u16string& sTexto, int32_t iDinero)
{
    // Zero stays "no exchange"; after a wrap the numbers of the earliest postings come round again, long
    // after their postings ended.
    if (m_uSiguienteIntercambio == 0)
        m_uSiguienteIntercambio = 1;
    // The number is taken before the counter advances. After 4294967295 the counter wraps to 0,
    // and the next call moves it on to 1.
    const uint32_t uID = m_uSiguienteIntercambio++;
    // Storing under a number that is still in use replaces the older exchange.
    m_Intercambios[uID] = {sTexto, iDinero};
    return uID;
}

// Entries stay in the table until they are erased here, so each posting's end should lead to this
// call. A number that is not in the table is ignored.
void CConvNotificacionesGest::OlvidarIntercambio(uint32_t uID)
{
    m_Intercambios.erase(uID);
}

#include "platform/Safeguards.h"
