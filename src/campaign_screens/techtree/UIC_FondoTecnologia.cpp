// The technology node's background: five pictures of the icon atlas, one shown at a time.
#include "campaign_screens/techtree/UIC_FondoTecnologia.h"

#include "campaign_screens/techtree/RepresentacionVisual.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/panels/UIC_BitmapTecnologias.h"

#include "platform/Safeguards.h"

namespace
{
// Builds a picture for each definition block it finds, all at one screen position, and lets
// SetActive leave at most one of them on. SetEstado only records a number; SetActive then switches
// every picture off and turns on the one GetImagen finds for that number, so a new state needs a
// SetActive call to be seen. Position, priority, layer and suspension go through ForEachImagen to
// every existing picture, shown or hidden, so they stay in step when the state changes. Init also
// stores two atlas cells for the large icon, which this class does not draw.
constexpr int32_t kPrioridadImagen = 120;
} // namespace

CUIC_FondoTecnologia::CUIC_FondoTecnologia(CProc* pParent) : CUIC(pParent) {}

CUIC_FondoTecnologia::~CUIC_FondoTecnologia() = default;

template <class F> void CUIC_FondoTecnologia::ForEachImagen(F f) const
{
    // Missing pictures are skipped here, so the callers' lambdas can take a reference and need no
    // null test of their own.
    for (CUIC_BitmapTecnologias* pImagen : {m_pDeshabilitado, m_pNormal, m_pIluminado, m_pPulsado, m_pInvestigado})
        if (pImagen != nullptr)
            f(*pImagen);
}

bool CUIC_FondoTecnologia::Init(const CSBNode& entrada, int32_t iX, int32_t iY)
{
    // The result comes from the base start alone: a picture that is missing or fails leaves its
    // pointer null and does not make Init fail.
    const bool bOk = CUIC::Start(entrada);
    const CSBNode params = entrada.GetChild("PARAMS");
    struct
    {
        const char* pszClave;
        CUIC_BitmapTecnologias** ppImagen;
    } const imagenes[] = {{"NORMAL", &m_pNormal},
                          {"PULSADO", &m_pPulsado},
                          {"ILUMINADO", &m_pIluminado},
                          {"INVESTIGADO", &m_pInvestigado},
                          {"DESACTIVADO", &m_pDeshabilitado}};
    for (const auto& imagen : imagenes)
    {
        const CSBNode bloque = params.GetChild(imagen.pszClave);
        // A slot that is already filled is kept, so a repeated Init does not make a second picture
        // over the first.
        if (bloque.IsEmpty() || *imagen.ppImagen != nullptr)
            continue;
        CUIC_BitmapTecnologias::sUICBitmapTecnologiasInitParams record;
        record.hFileName = ArchivoImagen(bloque);
        record.iCoordenadaX = bloque.GetChild("COORDX").GetInt(0);
        record.iCoordenadaY = bloque.GetChild("COORDY").GetInt(0);
        // The priority is narrowed to eight bits, so the definition has to stay within 0 to 255:
        // 300 would end up as 44.
        record.priority = static_cast<uint8_t>(bloque.GetChild("PRIORITY").GetInt(kPrioridadImagen));
        record.transparency = 255;
        record.iXPos = iX;
        record.iYPos = iY;
        auto* pImagen = CreateChildControl<CUIC_BitmapTecnologias>("UIC_BITMAPTECNOLOGIAS", this);
        if (pImagen != nullptr && !pImagen->Init(record))
            KillChild(pImagen);
        *imagen.ppImagen = pImagen;
    }
    const CSBNode fondo = params.GetChild("FONDO");
    // These are cell numbers, not pixels. CUIC_InfoTecnologia::Show multiplies them by the pitch
    // of the large icons' sheet.
    m_paramsIconoGrande.iUBarraFondo = fondo.GetChild("COORDX").GetInt(0);
    m_paramsIconoGrande.iVBarraFondo = fondo.GetChild("COORDY").GetInt(0);
    const CSBNode barra = params.GetChild("BARRA");
    m_paramsIconoGrande.iUBarraSup = barra.GetChild("COORDX").GetInt(0);
    m_paramsIconoGrande.iVBarraSup = barra.GetChild("COORDY").GetInt(0);
    m_Estado = ESTADO_NORMAL;
    return bOk;
}

void CUIC_FondoTecnologia::Stop()
{
    // The pictures are procs under this one: the tree frees them.
    if (IsInit())
        m_pDeshabilitado = m_pInvestigado = m_pNormal = m_pIluminado = m_pPulsado = nullptr;
    CUIC::Stop();
}

void CUIC_FondoTecnologia::Resume()
{
    ForEachImagen([](CUIC_BitmapTecnologias& imagen) { imagen.Resume(); });
    CUIC::Resume();
}

void CUIC_FondoTecnologia::Suspend()
{
    ForEachImagen([](CUIC_BitmapTecnologias& imagen) { imagen.Suspend(); });
    CUIC::Suspend();
}

CUIC_BitmapTecnologias* CUIC_FondoTecnologia::GetImagen(int32_t iEstado) const
{
    switch (iEstado)
    {
    case ESTADO_DESHABILITADO:
        return m_pDeshabilitado;
    case ESTADO_NORMAL:
        return m_pNormal;
    case ESTADO_ILUMINADO:
        return m_pIluminado;
    case ESTADO_PULSADO:
        return m_pPulsado;
    case ESTADO_INVESTIGADO:
        return m_pInvestigado;
    default:
        return nullptr;
    }
}

void CUIC_FondoTecnologia::SetActive(bool bActive)
{
    // All go off first because the picture of the previous state is not remembered. A state
    // without a picture then shows nothing; there is no fall back to the normal one.
    ForEachImagen([](CUIC_BitmapTecnologias& imagen) { imagen.SetActive(false); });
    if (CUIC_BitmapTecnologias* pImagen = GetImagen(m_Estado); bActive && pImagen != nullptr)
        pImagen->SetActive(true);
    CUIC::SetActive(bActive);
}

void CUIC_FondoTecnologia::SetPosition(int32_t iX, int32_t iY)
{
    ForEachImagen([iX, iY](CUIC_BitmapTecnologias& imagen) { imagen.SetPosition(iX, iY); });
}

void CUIC_FondoTecnologia::SetPriority(int32_t iPriority)
{
    ForEachImagen([iPriority](CUIC_BitmapTecnologias& imagen) { imagen.SetPriority(iPriority); });
}

void CUIC_FondoTecnologia::SetLayer(int32_t iLayer)
{
    ForEachImagen([iLayer](CUIC_BitmapTecnologias& imagen) { imagen.SetLayer(iLayer); });
}

CUIC_FondoTecnologia::TRect CUIC_FondoTecnologia::GetRect() const
{
    TRect rect;
    // The normal picture stands for all five, whatever the state. The node takes its own position,
    // size and mouse zone from this box.
    if (m_pNormal != nullptr)
        rect = {m_pNormal->GetX(), m_pNormal->GetY(), m_pNormal->GetWidth(), m_pNormal->GetHeight()};
    return rect;
}

#include "platform/Safeguards.h"
