// The diplomacy window's map of receivers, its hostility indicator and its comparison panel.
#include "campaign_screens/diplomacy/ComparativaDiplomacia.h"
#include "campaign_screens/diplomacy/UIC_VentanaDiplomacia.h"

#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/UIChildCreation.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
constexpr uint32_t kCBDG = FourCC("CBDG");
constexpr uint32_t kCBPR = FourCC("CBPR");
constexpr uint32_t kCBAL = FourCC("CBAL");
constexpr uint32_t kCBAR = FourCC("CBAR");
constexpr uint32_t kECOM = FourCC("ECOM");
constexpr uint32_t kCBPT = FourCC("CBPT");

/// The message kind whose receivers a proposal lists; -1 for the kinds that list nobody.
int32_t TipoListado(uint32_t uPropuestaID)
{
    struct SListado
    {
        uint32_t uId;
        int32_t tipo;
    };
    // The numbers are the kinds handed to PuedeEnviar, so they must match what the source expects.
    // They are not positions in this table: 3 has no entry, and CBTC, sixth in the list, gives 6.
    // The lookup compares ids, so the entries may stand in any order.
    static constexpr SListado kListados[] = {{FourCC("CBPP"), 0}, {FourCC("CBMR"), 1}, {FourCC("CBDG"), 2},
                                             {FourCC("CBAR"), 4}, {FourCC("CBPR"), 5}, {FourCC("CBTC"), 6},
                                             {FourCC("CBMT"), 7}, {FourCC("CBAL"), 8}, {FourCC("CBPE"), 9},
                                             {FourCC("CBAM"), 10}};
    for (const SListado& l : kListados)
        if (l.uId == uPropuestaID)
            return l.tipo;
    return -1;
}

// The null test comes first so that Text() is not called on a null handle. A handle to "" counts
// as empty too.
bool Vacio(const StrHandle& h)
{
    return !h || h.Text()[0] == '\0';
}
} // namespace

// The shared first step of the three player listings. It leaves MAPA_NADA, in which OnMapa picks
// nothing, so each caller has to set its own state once it has filled the map.
void CUIC_VentanaDiplomacia::ReiniciarMapa()
{
    m_pMapaPaises->EnableAll(false);
    m_pMapaPaises->Clear();
    m_pMapaPaises->SetSelectionMode(CUIC_MapaPaises::MODE_GROUPS);
    m_estadoMapa = MAPA_NADA;
}

// Puts the player's provinces into group uGrupo, tinted by the hostility between the local player
// and uIDJugador. The colour follows the player and not the group, so a group with several players
// can show several colours.
void CUIC_VentanaDiplomacia::ColorearJugador(uint32_t uIDJugador, uint32_t uGrupo)
{
    if (!m_bStarted)
        return;
    const float fHostilidad = m_pFuente->GetHostilidad(m_uIDJugador, uIDJugador);
    const uint32_t uColor =
        m_vColoresAmistad[IndiceColorAmistad(fHostilidad, static_cast<uint32_t>(m_vColoresAmistad.size()))];
    // The group may already exist, because the members of a bloc are added one after another under
    // the same id.
    if (m_pMapaPaises->FindGroup(uGrupo) == nullptr)
        m_pMapaPaises->AddGroup(uGrupo);
    IFuenteDiplomacia::SProvincia provincia;
    // A province that the source does not know or the map refuses to enable is left out of the
    // group and keeps its colour.
    for (const uint32_t uIDProvincia : m_pFuente->GetProvinciasJugador(uIDJugador))
        if (m_pFuente->GetProvincia(uIDProvincia, provincia) &&
            m_pMapaPaises->EnableProvince(provincia.uIdxDef, true))
        {
            m_pMapaPaises->AddProvinceToGroup(uGrupo, provincia.uIdxDef);
            m_pMapaPaises->SetProvinceColor(provincia.uIdxDef, uColor);
        }
}

// Each eligible player becomes a group whose id is the player's own id. OnMapa relies on this when
// it passes the clicked group straight to ElegirReceptor.
void CUIC_VentanaDiplomacia::ListarDestinatarios(uint32_t uPropuestaID)
{
    if (!m_bStarted)
        return;
    ReiniciarMapa();
    const int32_t tipo = TipoListado(uPropuestaID);
    // CBDG and CBPR have a kind but are listed by ListarBloques, and CBAL with the box ticked is
    // listed by ListarTerceros under another test. In these cases the map stays empty, yet the
    // state still becomes MAPA_RECEPTOR.
    const bool bNadie = tipo < 0 || uPropuestaID == kCBDG || uPropuestaID == kCBPR ||
                        (uPropuestaID == kCBAL && m_pChkContra->IsChecked());
    if (!bNadie)
        for (const uint32_t uID : m_pFuente->GetIDsJugadores())
            if (uID != m_uIDJugador && uID != m_uIdDestinatario &&
                m_pFuente->PuedeEnviar(tipo, m_uIDJugador, uID))
                ColorearJugador(uID, uID);
    m_estadoMapa = MAPA_RECEPTOR;
}

// The counterpart of ListarDestinatarios for CBAL with the box ticked: it offers the players
// against whom the local player and the chosen receiver can ally. With any other proposal the map
// is left empty in MAPA_TERCERO.
void CUIC_VentanaDiplomacia::ListarTerceros(uint32_t uPropuestaID)
{
    if (!m_bStarted)
        return;
    ReiniciarMapa();
    if (uPropuestaID == kCBAL && m_pChkContra->IsChecked())
        for (const uint32_t uID : m_pFuente->GetIDsJugadores())
            if (uID != m_uIDJugador && uID != m_uIdDestinatario &&
                m_pFuente->PuedeAliarseContra(m_uIDJugador, m_uIdDestinatario, uID))
                ColorearJugador(uID, uID);
    m_estadoMapa = MAPA_TERCERO;
}

// Members are tested and coloured one by one, so a bloc may appear only in part. Its group keeps
// the first member's id even if that member fails the test; ElegirReceptorBloque can then find a
// member who passes.
void CUIC_VentanaDiplomacia::ListarBloques(uint32_t uPropuestaID)
{
    if (!m_bStarted)
        return;
    ReiniciarMapa();
    const int32_t tipo = TipoListado(uPropuestaID);
    if (uPropuestaID == kCBDG || uPropuestaID == kCBPR)
    {
        // A bloc is one group under its first member: a click on any of them picks that member.
        for (const std::vector<uint32_t>& bloque : m_pFuente->GetBloquesProteccion())
            for (const uint32_t uMiembro : bloque)
                if (m_pFuente->PuedeEnviar(tipo, m_uIDJugador, uMiembro))
                    ColorearJugador(uMiembro, bloque.front());
        // Players outside the blocs form groups under their own id, so a clicked group is a player
        // id in both cases.
        for (const uint32_t uID : m_pFuente->GetJugadoresSinBloque())
            if (m_pFuente->PuedeEnviar(tipo, m_uIDJugador, uID))
                ColorearJugador(uID, uID);
    }
    m_estadoMapa = MAPA_RECEPTOR_O_BLOQUE;
}

// Shows the provinces of uIDJugador that can enter the deal. They are enabled but neither grouped
// nor coloured, and the selection mode differs from that of ReiniciarMapa because ElegirProvincia
// presses either one province or a whole group.
void CUIC_VentanaDiplomacia::ListarProvincias(uint32_t /*uPropuestaID*/, uint32_t uIDJugador)
{
    if (!m_bStarted)
        return;
    m_MensajeActual.oferta.setProvincias.Clear();
    m_pMapaPaises->Clear();
    m_pMapaPaises->SetSelectionMode(CUIC_MapaPaises::MODE_PROVINCE_AND_GROUP);
    m_pMapaPaises->EnableAll(false);
    const bool bPropias = uIDJugador == m_uIDJugador;
    // The other party is the receiver when the local player's provinces are listed, and the local
    // player when someone else's are. ElegirProvincia derives it the same way, so both must change
    // together.
    const uint32_t uOtro = bPropias ? m_uIdDestinatario : m_uIDJugador;
    IFuenteDiplomacia::SProvincia provincia;
    for (const uint32_t uIDProvincia : m_pFuente->GetProvinciasJugador(uIDJugador))
        if (m_pFuente->PuedeActuarEnProvincia(uIDJugador, uIDProvincia, uOtro, !bPropias) &&
            m_pFuente->GetProvincia(uIDProvincia, provincia))
            m_pMapaPaises->EnableProvince(provincia.uIdxDef, true);
    m_estadoMapa = MAPA_PROVINCIA;
}

// Takes the map's index, which is not the province id the source and the message use, and converts
// it first. Picking the current province again returns early, so the message is not composed a
// second time.
void CUIC_VentanaDiplomacia::ElegirProvincia(uint32_t uIdxDef)
{
    if (!m_bStarted)
        return;
    IFuenteDiplomacia::SProvincia provincia;
    const uint32_t uIDProvincia = m_pFuente->GetIDProvinciaPorIndice(uIdxDef);
    if (uIDProvincia == 0 || uIDProvincia == m_uIdProvincia ||
        !m_pFuente->GetProvincia(uIDProvincia, provincia))
        return;
    const uint32_t uDueno = provincia.uIDJugador;
    const bool bPropia = uDueno == m_uIDJugador;
    const uint32_t uOtro = bPropia ? m_uIdDestinatario : m_uIDJugador;
    // The province cannot be part of this deal: its owner's provinces are listed afresh and the
    // pick is dropped, leaving 0 as "none chosen".
    if (!m_pFuente->PuedeActuarEnProvincia(uDueno, uIDProvincia, uOtro, !bPropia))
    {
        ListarProvincias(m_uPropuestaID, uDueno);
        m_uIdProvincia = 0;
        return;
    }
    m_uIdProvincia = uIDProvincia;
    // Decides which side of the message gets the province. CBAR always offers it; any other
    // proposal offers it only if Marcado(kECOM, kCBPT) holds, and otherwise it goes into the
    // exchange.
    const bool bOferta = m_uPropuestaID == kCBAR || Marcado(kECOM, kCBPT);
    CIdSet& destino =
        bOferta ? m_MensajeActual.oferta.setProvincias : m_MensajeActual.intercambio.setProvincias;
    // The set is emptied first, so a new pick replaces the former one and the chosen side holds a
    // single province.
    destino.Clear();
    destino.Insert(uIDProvincia);
    // A province is something to offer or ask: the proposal may go without touching an amount.
    if (m_uPropuestaID == kCBAR || m_uPropuestaID == FourCC("CBTC"))
        ActualizarBotonEnviar();
    RecomponerMensaje();

    // From here on only the map's display changes; the message is already composed. The capital of
    // a power returns with nothing pressed.
    m_pMapaPaises->Clear();
    if (provincia.bCapitalPotencia)
        return;
    if (!provincia.bCapital)
    {
        m_pMapaPaises->PressProvinceByIdx(uIdxDef);
        return;
    }
    // A minor capital shows with the rest of its country; the map's report of that group is the window's own.
    m_pMapaPaises->AddGroup(uDueno);
    m_pMapaPaises->AddProvinceToGroup(uDueno, uIdxDef);
    IFuenteDiplomacia::SProvincia otra;
    for (const uint32_t uOtra : m_pFuente->GetProvinciasDePais(provincia.uIDPaisInicial))
        if (uOtra != uIDProvincia && m_pFuente->GetProvincia(uOtra, otra))
            m_pMapaPaises->AddProvinceToGroup(uDueno, otra.uIdxDef);
    // While the flag is up, OnMapa drops a report that carries both a province and a group, so
    // pressing the group does not start another pick. It must be lowered straight afterwards, or
    // the player's own clicks on grouped provinces would be dropped too.
    m_bIgnoraMensajes = true;
    m_pMapaPaises->PressGroupByIdx(uDueno);
    m_bIgnoraMensajes = false;
}

// The last candidate able to receive the proposal wins, and uIDReceptor is appended last so that
// it has priority. With receiver 5 and partners 2 and 7, the result is 5 if 5 qualifies, 7 if only
// 2 and 7 do, and 5 again if nobody does.
uint32_t CUIC_VentanaDiplomacia::ElegirReceptorBloque(uint32_t uIDReceptor, uint32_t uPropuestaID) const
{
    if (m_pFuente == nullptr)
        return uIDReceptor;
    std::vector<uint32_t> candidatos = m_pFuente->GetJugadoresProteccionMutua(uIDReceptor);
    candidatos.push_back(uIDReceptor);
    const int32_t tipo = TipoListado(uPropuestaID);
    uint32_t uElegido = uIDReceptor;
    for (const uint32_t uID : candidatos)
        if (m_pFuente->PuedeEnviar(tipo, m_uIDJugador, uID))
            uElegido = uID;
    return uElegido;
}

void CUIC_VentanaDiplomacia::ActualizarBarraHostilidad()
{
    if (!m_bStarted)
        return;
    const bool bAmbos = m_uIDJugador != 0 && m_uIdDestinatario != 0;
    // Without both players there is no hostility to ask for, so 50 is used, and bAmbos tells
    // PasoBarraHostilidad which case it is.
    const float fHostilidad = bAmbos ? m_pFuente->GetHostilidad(m_uIDJugador, m_uIdDestinatario) : 50.0f;
    const int32_t a = PasoBarraHostilidad(bAmbos, fHostilidad);
    // The position is worked out from the stored origin each time, so repeated calls do not drift.
    // Step 3 gives iX + 28.
    m_pBitmapBarraHostilidad->SetPosition(m_posBarraHostilidad.iX + 9 * a + 1, m_posBarraHostilidad.iY);
}

// A selection message only refreshes the tooltip and returns. Any other message is taken as a
// pick, whose meaning depends on the state left by the last listing. A 0 in either parameter means
// no province or no group.
void CUIC_VentanaDiplomacia::OnMapa(const sUIMsg& msg)
{
    const uint32_t uIdxProvincia = msg.Param(1);
    const uint32_t uGrupo = msg.Param(2);
    if (msg.uMsg == CUIC_MapaPaises::MSG_MAPA_PAISES_SELECCION)
    {
        // The tooltip may be some other control than a text; it is then still shown and hidden,
        // but no text is written.
        auto* pTexto = dynamic_cast<CUIC_Text*>(m_pTooltip);
        if (pTexto != nullptr)
            pTexto->SetText(StrHandle(""));
        m_pTooltip->SetActive(false);
        IFuenteDiplomacia::SProvincia provincia;
        if (uIdxProvincia != 0 &&
            m_pFuente->GetProvincia(m_pFuente->GetIDProvinciaPorIndice(uIdxProvincia), provincia))
        {
            if (pTexto != nullptr)
                pTexto->SetText(provincia.hNombre);
            m_pTooltip->SetActive(true);
        }
        // Runs after the province step, so a group's name replaces the province's. In the states
        // for third parties and provinces hNombre stays null and the province name remains.
        if (uGrupo != 0)
        {
            m_pTooltip->SetActive(true);
            StrHandle hNombre;
            if (m_estadoMapa == MAPA_RECEPTOR)
                hNombre = m_pFuente->GetNombreJugador(uGrupo);
            else if (m_estadoMapa == MAPA_RECEPTOR_O_BLOQUE)
            {
                const StrHandle hBloque = m_pFuente->GetNombreBloque(uGrupo);
                hNombre = Vacio(hBloque) ? m_pFuente->GetNombreJugador(uGrupo) : hBloque;
            }
            if (pTexto != nullptr && hNombre)
                pTexto->SetText(GetLocalizedText(hNombre));
        }
        return;
    }
    switch (m_estadoMapa)
    {
    case MAPA_RECEPTOR:
    case MAPA_RECEPTOR_O_BLOQUE:
        if (uGrupo != 0)
            ElegirReceptor(uGrupo, m_estadoMapa == MAPA_RECEPTOR_O_BLOQUE);
        break;
    case MAPA_TERCERO:
        if (uGrupo != 0)
            ElegirTercero(uGrupo);
        break;
    case MAPA_PROVINCIA:
        if (uIdxProvincia != 0)
        {
            // Only a report with a group is held back by the flag; one without a group goes
            // through.
            if (uGrupo == 0 || !m_bIgnoraMensajes)
                ElegirProvincia(uIdxProvincia);
        }
        else
        {
            // A click beside the provinces keeps the last pick.
            m_pMapaPaises->Clear();
            IFuenteDiplomacia::SProvincia provincia;
            if (m_uIdProvincia != 0 && m_pFuente->GetProvincia(m_uIdProvincia, provincia))
                m_pMapaPaises->PressProvinceByIdx(provincia.uIdxDef);
        }
        break;
    default:
        break;
    }
    // A pick may have changed the receiver, so the indicator is brought up to date after it.
    ActualizarBarraHostilidad();
}

// The comparison panel.

bool CUIC_VentanaDiplomacia::ConComparativa() const
{
    return m_bShowPanelComparativa && m_pBitmapFondoComparativa != nullptr;
}

void CUIC_VentanaDiplomacia::MostrarComparativa()
{
    if (!m_bStarted)
        return;
    for (CUIC* p : {static_cast<CUIC*>(m_pBitmapFondoComparativa), static_cast<CUIC*>(m_pTextComparativa),
                    m_pTextValoracion})
        p->SetActive(true);
    m_bShowPanelComparativa = true;
    // The old bitmaps go before a new flag is stored, since overwriting the pointer would leave
    // the former one on the window with nothing to remove it by. Only the local flag returns here;
    // ActualizarComparativa builds the other three.
    for (CUIC_Bitmap** pp : {&m_pBitmapBanderaJugador, &m_pBitmapBanderaDestinatario,
                             &m_pBitmapMontonMonedasLocal, &m_pBitmapMontonMonedasDestino})
        DestruirBitmap(*pp);
    m_pBitmapBanderaJugador = CrearBandera(m_uIDJugador, m_posicionBanderaLocal);
}

void CUIC_VentanaDiplomacia::OcultarComparativa()
{
    if (!m_bStarted)
        return;
    for (CUIC* p : {static_cast<CUIC*>(m_pBitmapFondoComparativa), static_cast<CUIC*>(m_pTextComparativa),
                    m_pTextValoracion})
        p->SetActive(false);
    // With this false, ActualizarComparativa still writes the texts but creates no bitmaps.
    m_bShowPanelComparativa = false;
    for (CUIC_Bitmap** pp : {&m_pBitmapBanderaJugador, &m_pBitmapBanderaDestinatario,
                             &m_pBitmapMontonMonedasLocal, &m_pBitmapMontonMonedasDestino})
        DestruirBitmap(*pp);
}

void CUIC_VentanaDiplomacia::ActualizarComparativa()
{
    if (!m_bStarted)
        return;
    m_pTextComparativa->SetText(StrHandle(""));
    auto* pValoracion = dynamic_cast<CUIC_Text*>(m_pTextValoracion);
    if (pValoracion != nullptr)
        pValoracion->SetText(StrHandle(""));
    IFuenteDiplomacia::SValoracion valoracion;
    const bool bReceptor = m_uIdDestinatario != 0;
    // CBAL is valued only once the third party is chosen as well. Until then both texts stay
    // blank.
    if (bReceptor && (m_uPropuestaID != kCBAL || m_uIdContraDest != 0))
    {
        // Without the AI the valuation keeps its initial values, and the texts and coin piles are
        // derived from those.
        if (m_pFuente->IsConIA())
            valoracion = m_pFuente->Valorar(m_MensajeActual);
        const int32_t p = PorcentajeComparativa(valoracion.iValor, valoracion.iDinero);
        // The first range whose limit reaches p supplies the text, so the ranges must be in
        // ascending order. With limits 40, 60 and 100, a p of 55 takes the text of 60. If no limit
        // reaches p, the text stays blank.
        for (const sMensajeComparativa& m : m_vRangosComparativa)
            if (m.uRango >= static_cast<uint32_t>(p))
            {
                m_pTextComparativa->SetText(m.hTexto);
                break;
            }
        if (pValoracion != nullptr)
            pValoracion->SetText(StrHandle(std::to_string(CantidadComparativa(valoracion.iValor)).c_str()));
    }
    // The local player's flag is not in this list because it does not depend on the receiver or
    // the valuation.
    for (CUIC_Bitmap** pp :
         {&m_pBitmapBanderaDestinatario, &m_pBitmapMontonMonedasLocal, &m_pBitmapMontonMonedasDestino})
        DestruirBitmap(*pp);
    if (!ConComparativa())
        return;
    if (bReceptor)
        m_pBitmapBanderaDestinatario = CrearBandera(m_uIdDestinatario, m_posicionBanderaDestino);
    // Coins are drawn only if at least five pile styles were loaded. The local pile follows
    // iDinero and appears even without a receiver; the other follows iValor and needs one.
    if (m_vParamsBmpMonedas.size() > 4)
    {
        m_pBitmapMontonMonedasLocal =
            CrearBitmap(m_vParamsBmpMonedas[TamanyoMonton(valoracion.iDinero, m_vRangosMontonesMonedas)],
                        m_posicionMonedasLocal);
        if (bReceptor)
            m_pBitmapMontonMonedasDestino =
                CrearBitmap(m_vParamsBmpMonedas[TamanyoMonton(valoracion.iValor, m_vRangosMontonesMonedas)],
                            m_posicionMonedasDestino);
    }
}

CUIC_Bitmap* CUIC_VentanaDiplomacia::CrearBitmap(const CUIC_Bitmap::sUICBitmapInitParams& params,
                                                 const SPunto& pos)
{
    CUIC_Bitmap* pBitmap = CreateChildBitmap("UIC_BITMAP", this, params, m_uFliID);
    if (pBitmap != nullptr)
        AddControl(pBitmap, pos.iX, pos.iY);
    return pBitmap;
}

// The flag's style bears the name of the player's definition, with JUG_DEFAULT when that is empty
// or has no style. The result is null for an unknown player or if the style cannot be copied, and
// callers store it as it comes.
CUIC_Bitmap* CUIC_VentanaDiplomacia::CrearBandera(uint32_t uIDJugador, const SPunto& pos)
{
    if (!m_pFuente->ExisteJugador(uIDJugador))
        return nullptr;
    StrHandle hEstilo = m_pFuente->GetDefJugador(uIDJugador);
    if (Vacio(hEstilo) || !UIStyleExists(UI_STYLE_BITMAP, hEstilo))
        hEstilo = StrHandle("JUG_DEFAULT");
    CUIC_Bitmap::sUICBitmapInitParams params;
    if (!CopyUIStyle(UI_STYLE_BITMAP, hEstilo, params))
        return nullptr;
    return CrearBitmap(params, pos);
}

// The bitmap leaves the window's controls before it is killed, so the window does not keep a dead
// control. Clearing the caller's pointer makes a second call harmless.
void CUIC_VentanaDiplomacia::DestruirBitmap(CUIC_Bitmap*& pBitmap)
{
    if (pBitmap == nullptr)
        return;
    RemoveControl(pBitmap);
    pBitmap->SetActive(false);
    pBitmap->Stop();
    pBitmap->Kill();
    pBitmap = nullptr;
}
