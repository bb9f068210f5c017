// A province's comparison chart.
#include "campaign/world/players/BarraComparativas.h"

#include "app/plugins/Plugins.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "core/procs/ProcTree.h"
#include "core/strings/StrHandle.h"

#include <string>

namespace
{
// Shows a province's bars as a single map object owned by this class and drawn through the
// campaign engine. Init creates the object, loads its model and textures, places it and leaves it
// hidden; the setters then forward to the engine, and Release gives the object back. An object id
// of 0 means there is none, and setters do nothing unless both the id and the init flag are set.
constexpr uint32_t kTipoObjetoBarras = 27;
constexpr const char* kModelo = "Game\\GameModes\\Gestion\\Iconos3D\\BarrasdeEstado\\BarraEstado.V3D";
constexpr const char* kTextura = "Game\\GameModes\\Gestion\\Iconos3D\\BarrasdeEstado\\BarraColor";
constexpr uint32_t kColores = 9;
constexpr const char* kDummy = "DUMMY_BARRARECURSOS";
} // namespace

CGestorBarraComparativas::CGestorBarraComparativas(const CProcTree* pTree)
{
    m_Servicios.pEngine = Plugins().pCampaignEngine;
    if (pTree == nullptr)
        return;
    m_Servicios.pConverter = pTree->FindService<svcIdxDefsConverter>();
    m_Servicios.pLocalizador = pTree->FindService<svcDefLocalizadorConstrucciones>();
}

CGestorBarraComparativas::~CGestorBarraComparativas()
{
    Release();
}

bool CGestorBarraComparativas::Init(uint32_t uIdxProvincia)
{
    // Frees the object of an earlier Init, so calling again for another province does not leak it.
    Release();
    ICampaignEngine* pEngine = m_Servicios.pEngine;
    if (pEngine == nullptr)
        return true;
    m_uObjeto = pEngine->CrearObjetoMapa(kTipoObjetoBarras);
    // True is returned here with m_bInitOk still false, so IsInitOk, not the result, tells whether
    // a chart exists.
    if (m_uObjeto == 0)
        return true;
    StrHandle texturas[kColores];
    // File names count from 1 and colours from 0: i = 0 loads BarraColor1.tga and i = 8 loads
    // BarraColor9.tga.
    for (uint32_t i = 0; i < kColores; ++i)
        texturas[i] = StrHandle((kTextura + std::to_string(i + 1) + ".tga").c_str());
    if (!pEngine->CargarBarras(m_uObjeto, StrHandle(kModelo), texturas, kColores))
    {
        pEngine->LiberarObjetoMapa(m_uObjeto);
        m_uObjeto = 0;
        m_bInitOk = false;
        return false;
    }
    // The chart stays at the origin when either lookup service is absent.
    TVector3 pos{0.0f, 0.0f, 0.0f};
    if (m_Servicios.pConverter != nullptr && m_Servicios.pLocalizador != nullptr)
        pos = m_Servicios.pLocalizador->GetPosicion(m_Servicios.pConverter->GetIdxFromID(StrHandle(kDummy), DEFCTX_ALL),
                                                    uIdxProvincia);
    pEngine->SetPosicionObjeto(m_uObjeto, pos);
    pEngine->SetNumBarras(m_uObjeto, 1);
    pEngine->SetVisibleObjeto(m_uObjeto, false, 0.0f);
    // Set last, since the setters ignore calls until then; the steps above therefore call the
    // engine directly.
    m_bInitOk = true;
    return true;
}

void CGestorBarraComparativas::Release()
{
    // Zeroing the id below makes a repeated Release harmless, including the destructor's.
    if (m_uObjeto != 0 && m_Servicios.pEngine != nullptr)
        m_Servicios.pEngine->LiberarObjetoMapa(m_uObjeto);
    m_uObjeto = 0;
    m_bInitOk = false;
}

void CGestorBarraComparativas::SetVisible(bool bVisible)
{
    // Activa also covers the engine pointer, because a non-zero id can only have come from an
    // engine.
    if (Activa())
        m_Servicios.pEngine->SetVisibleObjeto(m_uObjeto, bVisible, 0.0f);
}

void CGestorBarraComparativas::SetTexto(uint32_t uBarra, const char* pszTexto)
{
    if (Activa())
        m_Servicios.pEngine->SetTextoBarra(m_uObjeto, uBarra, pszTexto != nullptr ? pszTexto : "");
}

void CGestorBarraComparativas::SetValor(uint32_t uBarra, float fValor)
{
    if (Activa())
        m_Servicios.pEngine->SetValorBarra(m_uObjeto, uBarra, fValor);
}

void CGestorBarraComparativas::SetTextoEntero(uint32_t uBarra, int32_t iValor)
{
    // The temporary string lives until the call returns, so SetTexto must not rely on the pointer
    // afterwards.
    SetTexto(uBarra, std::to_string(iValor).c_str());
}

void CGestorBarraComparativas::SetNumBarras(uint32_t uNum)
{
    if (Activa())
        m_Servicios.pEngine->SetNumBarras(m_uObjeto, uNum);
}

void CGestorBarraComparativas::SetColor(uint32_t uBarra, uint32_t uColor)
{
    if (Activa())
        m_Servicios.pEngine->SetColorBarra(m_uObjeto, uBarra, uColor);
}

#include "platform/Safeguards.h"
