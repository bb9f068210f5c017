// CUIC_ContadorBajas: reading, the bars and the country pictures.
#include "ui/widgets/panels/UIC_ContadorBajas.h"

#include "campaign/state/EstadoJuegoService.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/UIChildCreation.h"

#include "platform/Safeguards.h"

namespace
{
// Reads one side's block. Both inner blocks must exist, while a missing coordinate counts as 0;
// pos is written before the bar is read, so on false the outputs may be half filled.
bool ReadSide(const CSBNode& side, CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams& barra,
              int32_t (&pos)[2])
{
    const CSBNode img = side.GetChild("IMG");
    const CSBNode bar = side.GetChild("BARRA");
    if (img.IsEmpty() || bar.IsEmpty())
        return false;
    pos[0] = img.GetChild("X").GetInt(0);
    pos[1] = img.GetChild("Y").GetInt(0);
    return ReadBarraPorcentajeParams(bar, barra);
}
} // namespace

bool ReadContadorBajasParams(const CSBNode& node, CUIC_ContadorBajas::sUICContadorBajasInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    const CSBNode atacante = node.GetChild("ATACANTE");
    const CSBNode defensor = node.GetChild("DEFENSOR");
    if (atacante.IsEmpty() || defensor.IsEmpty())
        return false;
    const CSBNode marco = node.GetChild("IMG_FONDO");
    // A frame may be missing, but one that is present has to be readable.
    params.bHasMarco = !marco.IsEmpty();
    if (params.bHasMarco && !ReadBitmapParams(marco, params.bitmapMarco))
        return false;
    return ReadSide(atacante, params.barraAtacante, params.posAtacante) &&
           ReadSide(defensor, params.barraDefensor, params.posDefensor);
}

CUIC_ContadorBajas::CUIC_ContadorBajas(CProc* pParent) : CUIC(pParent) {}

CUIC_ContadorBajas::~CUIC_ContadorBajas()
{
    // In a destructor the call resolves to this class's Stop, which drops the child pointers
    // without killing the children.
    Stop();
}

bool CUIC_ContadorBajas::Start(const CSBNode& params)
{
    sUICContadorBajasInitParams record;
    if (!ReadContadorBajasParams(params, record) || !Init(record))
        return false;
    const CSBNode zona = params.GetChild("ZONASENSIBLE");
    if (!zona.IsEmpty())
        m_pZonaSensible = CreateChildControl("UIC_ZONASENSIBLE", this, zona.GetChild("PARAMS"), m_uFliID);
    return true;
}

bool CUIC_ContadorBajas::Init(const sUICContadorBajasInitParams& params)
{
    if (!CUIC::Init(params))
        return false;
    if (params.bHasMarco)
    {
        m_pImgInfoMarco = CreateChildBitmap("UIC_BITMAP", this, params.bitmapMarco, m_uFliID);
        if (m_pImgInfoMarco == nullptr)
        {
            Stop();
            return false;
        }
    }
    m_pBarraBandoAtacante =
        CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, params.barraAtacante, m_uFliID);
    // The second bar is tried only after the first exists, so on a fresh control the null test
    // below covers a failure of either.
    if (m_pBarraBandoAtacante != nullptr)
        m_pBarraBandoDefensor =
            CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, params.barraDefensor, m_uFliID);
    if (m_pBarraBandoDefensor == nullptr)
    {
        // Kill before Stop, which nulls the pointers KillChildren works from.
        KillChildren();
        Stop();
        return false;
    }
    // The maximum goes in before the value, so the value is set against its final scale. Both come
    // from the derived class, whose GetMaximo and GetValor must be able to answer by the time Init
    // runs.
    for (const uint32_t uBando : {kBandoAtacante, kBandoDefensor})
    {
        GetBarra(uBando)->SetMaxValue(GetMaximo(uBando));
        GetBarra(uBando)->SetValue(GetValor(uBando));
    }
    // Kept because the side pictures aren't made here but in SetBandos.
    m_posAtacante[0] = params.posAtacante[0];
    m_posAtacante[1] = params.posAtacante[1];
    m_posDefensor[0] = params.posDefensor[0];
    m_posDefensor[1] = params.posDefensor[1];
    return true;
}

void CUIC_ContadorBajas::KillChildren()
{
    KillChild(m_pImgInfoMarco);
    KillChild(m_pImgBandoAtacante);
    KillChild(m_pImgBandoDefensor);
    KillChild(m_pBarraBandoAtacante);
    KillChild(m_pBarraBandoDefensor);
    KillChild(m_pZonaSensible);
}

void CUIC_ContadorBajas::Stop()
{
    m_pImgInfoMarco = nullptr;
    m_pImgBandoAtacante = nullptr;
    m_pImgBandoDefensor = nullptr;
    m_pBarraBandoAtacante = nullptr;
    m_pBarraBandoDefensor = nullptr;
    m_pZonaSensible = nullptr;
    CUIC::Stop();
}

// Gathers the pointers as they are at the call, so pictures swapped by SetBandos are included.
// Entries can be null and callers must test them; a new child has to be added here, in
// KillChildren and in Stop.
std::array<CUIC*, 6> CUIC_ContadorBajas::Children() const
{
    return {m_pImgInfoMarco,       m_pImgBandoAtacante,   m_pImgBandoDefensor,
            m_pBarraBandoAtacante, m_pBarraBandoDefensor, m_pZonaSensible};
}

void CUIC_ContadorBajas::Resume()
{
    CUIC::Resume();
    for (CUIC* pChild : Children())
        if (pChild != nullptr)
            pChild->Resume();
}

void CUIC_ContadorBajas::Suspend()
{
    for (CUIC* pChild : Children())
        if (pChild != nullptr)
            pChild->Suspend();
}

void CUIC_ContadorBajas::SetActive(bool bActive)
{
    for (CUIC* pChild : Children())
        if (pChild != nullptr)
            pChild->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_ContadorBajas::SetLayer(int32_t iLayer)
{
    for (CUIC* pChild : Children())
        if (pChild != nullptr)
            pChild->SetLayer(iLayer);
}

// Passes mouse enter and leave on as if the counter itself had sent them: the sender becomes its
// own id, and parameters 1 and 2 are copied. Messages of other kinds end here.
void CUIC_ContadorBajas::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg != MSG_MOUSE_ENTER && msg.uMsg != MSG_MOUSE_LEAVE)
        return;
    sUIMsg out;
    out.uMsg = msg.uMsg;
    out.uSender = m_uFliID;
    out.Param(1) = msg.Param(1);
    out.Param(2) = msg.Param(2);
    SendMessage(out);
}

void CUIC_ContadorBajas::Refresh(uint32_t uBando)
{
    if (CUIC_BarraPorcentaje* pBarra = GetBarra(uBando))
        pBarra->SetValue(GetValor(uBando));
}

// Moves the bar only; the strength behind it is untouched, so a later Refresh replaces the result
// with GetValor. An amount of -5 becomes 4294967291 as unsigned, and 0 minus that wraps to 5, the
// amount to decrease by.
void CUIC_ContadorBajas::AddToSide(uint32_t uBando, int32_t iDelta)
{
    CUIC_BarraPorcentaje* pBarra = GetBarra(uBando);
    if (pBarra == nullptr)
        return;
    // The magnitude in unsigned arithmetic: the most negative amount has no positive int.
    if (iDelta >= 0)
        pBarra->Increase(static_cast<uint32_t>(iDelta));
    else
        pBarra->Decrease(0u - static_cast<uint32_t>(iDelta));
}

// Looks up the player's style, and takes the default one when there is no game state, no style
// name or no such style. pImg refers to the member itself, so the new picture, or null on failure,
// replaces the old one in place.
CUIC_Bitmap* CUIC_ContadorBajas::MakeImgBando(uint32_t uIDJugador, const int32_t (&pos)[2],
                                              CUIC_Bitmap*& pImg)
{
    StrHandle hEstilo;
    if (const svcEstadoJuego* pEstado = GetEstadoJuego())
        hEstilo = pEstado->GetIDDefJugador(uIDJugador);
    CUIC_Bitmap::sUICBitmapInitParams style;
    if (!hEstilo || !CopyUIStyle(UI_STYLE_BITMAP, hEstilo, style))
        CopyUIStyle(UI_STYLE_BITMAP, StrHandle("JUG_DEFAULT"), style);
    // The position goes on a copy: other users of the style keep theirs.
    style.iXPos = pos[0];
    style.iYPos = pos[1];
    KillChild(pImg);
    pImg = CreateChildBitmap("UIC_BITMAP", this, style, m_uFliID);
    return pImg;
}

// Needs Init to have stored the two points; before that they are 0, 0. It can be called again, as
// each call replaces both pictures.
bool CUIC_ContadorBajas::SetBandos(uint32_t uIDJugadorAtacante, uint32_t uIDJugadorDefensor)
{
    MakeImgBando(uIDJugadorAtacante, m_posAtacante, m_pImgBandoAtacante);
    MakeImgBando(uIDJugadorDefensor, m_posDefensor, m_pImgBandoDefensor);
    return true;
}
