// The statistics mode's bars and colourings.
#include "campaign_screens/map/EstadisticasMapa.h"

#include "campaign/world/players/BarraComparativas.h"
#include "core/runtime/FourCC.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Safeguards.h"

namespace estadisticas_mapa
{
namespace
{
// Turns a statistics button's code into what the map shows: bars or colours on the provinces, and
// a legend. Seleccionar drives the work. It clears the previous statistic and settles a reference
// province, then either evaluates the land provinces with Evaluar and draws bars in a second pass,
// or colours provinces directly through Colorear. While evaluating, a cache in front of the world
// keeps the figures that provinces of one owner share. State that outlasts a call belongs to the
// screen and is reached through the references in SEstadoEstadisticas, so passing that struct by
// value still updates the screen.
constexpr uint32_t kBEAR = FourCC("BEAR");
constexpr uint32_t kBEPR = FourCC("BEPR");
constexpr uint32_t kBEGI = FourCC("BEGI");
constexpr uint32_t kBEQR = FourCC("BEQR");
constexpr uint32_t kBENC = FourCC("BENC");
constexpr uint32_t kBEVD = FourCC("BEVD");
constexpr uint32_t kBEPC = FourCC("BEPC");
constexpr uint32_t kBEPM = FourCC("BEPM");
constexpr uint32_t kBEMI = FourCC("BEMI");
constexpr uint32_t kBEDC = FourCC("BEDC");
constexpr uint32_t kBEND = FourCC("BEND");
constexpr uint32_t kBEER = FourCC("BEER");
constexpr uint32_t kBEPP = FourCC("BEPP");
constexpr uint32_t kBPPM = FourCC("BPPM");
constexpr uint32_t kBESP = FourCC("BESP");

struct SLeyenda
{
    uint32_t uBoton;
    uint32_t uEstilo;
};
// Holds the eleven bar buttons and the four colouring ones (BEER, BEPP, BPPM, BESP). A button
// without an entry here gets style 0, and Seleccionar then stops before drawing anything, so a new
// statistic needs its entry as well as its evaluation or colouring.
constexpr SLeyenda kLeyendas[] = {{kBEAR, FourCC("LYBR")}, {kBEPR, FourCC("LYBP")}, {kBEGI, FourCC("LYBG")},
                                  {kBEQR, FourCC("LYBQ")}, {kBENC, FourCC("LYNC")}, {kBEVD, FourCC("LYVD")},
                                  {kBEPC, FourCC("LYBC")}, {kBEPM, FourCC("LYPM")}, {kBEMI, FourCC("LYPR")},
                                  {kBEDC, FourCC("LYDC")}, {kBEND, FourCC("LYND")}, {kBEER, FourCC("LYER")},
                                  {kBEPP, FourCC("LYPP")}, {kBPPM, FourCC("LYMU")}, {kBESP, FourCC("LYSP")}};

// The position in this table is the index into the sistemasPoliticos colours, so reordering the
// names would shift the colours. IndiceSistemaPolitico walks it with a fixed count of 7, which has
// to follow any change in length.
const char* const kSistemasPoliticos[] = {"LTEXT_RAMA_I",    "LTEXT_RAMA_IIA",  "LTEXT_RAMA_IIB",
                                          "LTEXT_RAMA_IIIA", "LTEXT_RAMA_IIIB", "LTEXT_RAMA_IIIC",
                                          "LTEXT_RAMA_IIID"};

// Icons of the wealth bars: money, raw materials, population, food.
constexpr uint32_t kIconosRiqueza[4] = {6, 5, 7, 4};
// Slots follow the order in which GetTecnologias fills its arrays, one per level.
constexpr uint32_t kIconosTecnologia[3] = {1, 4, 2};
// Slots follow the branch order of GetEdificios, which is 3, 2, 1, 0: icon 6 belongs to branch 3
// and icon 7 to branch 0.
constexpr uint32_t kIconosEdificios[4] = {6, 8, 4, 7};

// Overwrites all three fields, so nothing from an earlier use of the bar survives.
void Poner(sValorBarra& barra, float fValor, uint32_t uIcono)
{
    barra.fValor = fValor;
    barra.uIcono = uIcono;
    barra.hTexto = StrHandle();
}

// For these four statistics the bar is labelled with its raw figure, while its height is still a
// percentage. The others get no number.
bool MuestraValor(uint32_t uBoton)
{
    return uBoton == kBEGI || uBoton == kBEPR || uBoton == kBEQR || uBoton == kBEVD;
}

// Truncates towards zero, so 12.9 gives 12 and -12.9 gives -12. Converting a float outside the
// target range is undefined in C++, hence the checks before the cast.
int32_t Entero(float fValor)
{
    // NaN compares false with everything, so it would slip past both range checks below and reach
    // the cast.
    if (std::isnan(fValor))
        return 0;
    if (fValor <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    // As a float this limit rounds up to 2147483648. The comparison still works, because the next
    // smaller float, 2147483520, fits in an int32_t.
    if (fValor >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(fValor);
}

void ColorDeTabla(IMundoEstadisticas& mundo, uint32_t uIDProvincia, const std::vector<uint32_t>& tabla,
                  int64_t iEntrada)
{
    // The signed 64-bit entry can carry both the -1 of an unknown political system and the
    // unsigned indices of the other tables. A negative entry, or one past the end of a short
    // table, becomes colour 0.
    const uint32_t uColor = iEntrada >= 0 && static_cast<size_t>(iEntrada) < tabla.size()
                                ? tabla[static_cast<size_t>(iEntrada)]
                                : 0;
    // Colour 0 means no colour, whether it was read from the table or stands for a missing entry,
    // so any earlier colour is taken off.
    if (uColor == 0)
        mundo.QuitarColor(uIDProvincia);
    else
        mundo.SetColor(uIDProvincia, uColor);
}

void Colorear(IMundoEstadisticas& mundo, const SColoresEstadisticas& colores, uint32_t uBoton,
              uint32_t uIDProvincia, uint32_t uIDReferencia)
{
    if (!mundo.IsTierra(uIDProvincia))
        return;
    const uint32_t uPropietario = mundo.GetPropietario(uIDProvincia);
    // The political system belongs to the owner alone and needs no reference player. It is
    // therefore handled before the check below, and the reference player's own provinces are
    // coloured too.
    if (uBoton == kBESP)
    {
        ColorDeTabla(mundo, uIDProvincia, colores.sistemasPoliticos,
                     IndiceSistemaPolitico(mundo.GetNombreNivel(uPropietario)));
        return;
    }
    // A relation with oneself has no colour. These provinces stay as LimpiarMapa left them earlier
    // in the same selection.
    if (uPropietario == uIDReferencia)
        return;
    // Relations are asked from the reference player towards the owner. For passage and mutual
    // protection, entry 0 of the table is the colour for having it and entry 1 for lacking it.
    if (uBoton == kBEER)
        ColorDeTabla(mundo, uIDProvincia, colores.amistad,
                     IndiceAmistad(mundo.GetHostilidad(uIDReferencia, uPropietario)));
    else if (uBoton == kBEPP)
        ColorDeTabla(mundo, uIDProvincia, colores.permisosPaso,
                     mundo.TienePermisoPaso(uIDReferencia, uPropietario) ? 0 : 1);
    else if (uBoton == kBPPM)
        ColorDeTabla(mundo, uIDProvincia, colores.proteccionMutua,
                     mundo.IsProteccionMutua(uIDReferencia, uPropietario) ? 0 : 1);
}

/// A land province's bars as the statistic evaluated them, with the owner's own totals where the statistic
/// measures against them. Bars carry no text of their own here, so only their values and icons are kept.
struct SEvaluada
{
    uint32_t uIDProvincia = 0;
    // 0 means the province has no bars for this statistic; the other arrays are then left at zero.
    uint32_t uNum = 0;
    float afValores[4] = {};
    uint32_t auIconos[4] = {};
    // Filled with meaningful totals only for BEDC and BEND; Barras does not read it for the other
    // statistics.
    float afPropios[4] = {};
};

// Second pass of a bar statistic: it can run only when the maxima of the whole map are known. A
// province without bars is left alone, and its chart stays hidden since LimpiarMapa.
void Barras(IMundoEstadisticas& mundo, uint32_t uBoton, const SEvaluada& e, const sValorBarra maximosMapa[4])
{
    CGestorBarraComparativas* pBarras = e.uNum > 0 ? mundo.GetBarras(e.uIDProvincia) : nullptr;
    if (pBarras == nullptr)
        return;
    // Technologies and buildings are measured against what the owner itself could have, so 5 of 20
    // gives 25 whatever other owners reach. The other statistics use the map's maximum of the same
    // slot.
    const bool bPropios = uBoton == kBEDC || uBoton == kBEND;
    const bool bValor = MuestraValor(uBoton);
    pBarras->SetNumBarras(e.uNum);
    pBarras->SetVisible(true);
    for (uint32_t i = 0; i < e.uNum; ++i)
    {
        // A bar that shows its raw value has no text of its own to write first.
        if (bValor)
            pBarras->SetTextoEntero(i, Entero(e.afValores[i]));
        else
            pBarras->SetTexto(i, "");
        // Each slot has its own maximum. With values 30 and 10 and slot maxima 60 and 10, the bars
        // stand at 50 and 100, so heights within one province are not comparable with each other.
        pBarras->SetValor(i, Porcentaje(e.afValores[i], bPropios ? e.afPropios[i] : maximosMapa[i].fValor));
        pBarras->SetColor(i, e.auIconos[i]);
    }
}

/// The figures of an owner that every province of the owner shares, read once for a statistic's whole map:
/// the rest goes to the world unchanged.
class CMundoPorDueno final : public IMundoEstadisticas
{
public:
    // Keeps only a reference, so the wrapped world must outlive this object. Cached figures are
    // never refreshed; the object is meant to last for one pass.
    explicit CMundoPorDueno(IMundoEstadisticas& mundo) : m_Mundo(mundo) {}

    void GetProvinciasEnAmbito(uint32_t uIDJugador, uint32_t uAmbito,
                               std::vector<uint32_t>& out) const override
    {
        m_Mundo.GetProvinciasEnAmbito(uIDJugador, uAmbito, out);
    }
    void GetProvinciasTierra(std::vector<uint32_t>& out) const override { m_Mundo.GetProvinciasTierra(out); }
    bool IsTierra(uint32_t u) const override { return m_Mundo.IsTierra(u); }
    uint32_t GetPropietario(uint32_t u) const override { return m_Mundo.GetPropietario(u); }
    bool HasCapital(uint32_t u) const override { return m_Mundo.HasCapital(u); }
    bool HasCapitalObjeto(uint32_t u) const override { return m_Mundo.HasCapitalObjeto(u); }
    bool IsPaisInicialActivo(uint32_t u) const override { return m_Mundo.IsPaisInicialActivo(u); }
    bool IsEnVista(uint32_t u) const override { return m_Mundo.IsEnVista(u); }
    uint32_t GetProvinciaCapitalJugador(uint32_t u) const override
    {
        return m_Mundo.GetProvinciaCapitalJugador(u);
    }
    void GetProduccionProvincia(uint32_t u, float afOut[4]) const override
    {
        m_Mundo.GetProduccionProvincia(u, afOut);
    }
    uint32_t GetNumQuestsTotal() const override { return m_Mundo.GetNumQuestsTotal(); }
    float GetPoderMilitarProvincia(uint32_t u, uint32_t uJugador) const override
    {
        return m_Mundo.GetPoderMilitarProvincia(u, uJugador);
    }
    float GetHostilidad(uint32_t a, uint32_t b) const override { return m_Mundo.GetHostilidad(a, b); }
    bool TienePermisoPaso(uint32_t a, uint32_t b) const override { return m_Mundo.TienePermisoPaso(a, b); }
    bool IsProteccionMutua(uint32_t a, uint32_t b) const override { return m_Mundo.IsProteccionMutua(a, b); }
    std::string GetNombreNivel(uint32_t u) const override { return m_Mundo.GetNombreNivel(u); }
    CGestorBarraComparativas* GetBarras(uint32_t u) const override { return m_Mundo.GetBarras(u); }
    void SetColor(uint32_t u, uint32_t uColor) override { m_Mundo.SetColor(u, uColor); }
    void QuitarColor(uint32_t u) override { m_Mundo.QuitarColor(u); }
    void SetParpadeoJugador(uint32_t u, bool b) override { m_Mundo.SetParpadeoJugador(u, b); }
    uint32_t GetProvinciaMostrada() const override { return m_Mundo.GetProvinciaMostrada(); }
    void MostrarProvincia(uint32_t u, uint32_t uJugador) override { m_Mundo.MostrarProvincia(u, uJugador); }
    void LimpiarContenido() override { m_Mundo.LimpiarContenido(); }
    void MostrarLeyenda(uint32_t uEstilo) override { m_Mundo.MostrarLeyenda(uEstilo); }
    void MarcarBoton(uint32_t uBoton) override { m_Mundo.MarcarBoton(uBoton); }

    // Pattern of the cached getters: find the owner's record, read from the world if its flag is
    // unset, then answer from the record. The flag is needed because 0 is a valid figure and
    // cannot mark an unread one.
    void GetRiquezas(uint32_t u, float afOut[4]) const override
    {
        SDueno& d = Dueno(u);
        if (!d.bRiquezas)
        {
            m_Mundo.GetRiquezas(u, d.afRiquezas);
            d.bRiquezas = true;
        }
        std::copy(d.afRiquezas, d.afRiquezas + 4, afOut);
    }
    float GetPuntuacion(uint32_t u) const override
    {
        SDueno& d = Dueno(u);
        if (!d.bPuntuacion)
        {
            d.fPuntuacion = m_Mundo.GetPuntuacion(u);
            d.bPuntuacion = true;
        }
        return d.fPuntuacion;
    }
    uint32_t GetNumQuests(uint32_t u) const override
    {
        SDueno& d = Dueno(u);
        if (!d.bQuests)
        {
            d.uQuests = m_Mundo.GetNumQuests(u);
            d.bQuests = true;
        }
        return d.uQuests;
    }
    uint32_t GetNumRutas(uint32_t u) const override
    {
        SDueno& d = Dueno(u);
        if (!d.bRutas)
        {
            d.uRutas = m_Mundo.GetNumRutas(u);
            d.bRutas = true;
        }
        return d.uRutas;
    }
    void GetBatallas(uint32_t u, uint32_t& uGanadas, uint32_t& uPerdidas) const override
    {
        SDueno& d = Dueno(u);
        if (!d.bBatallas)
        {
            m_Mundo.GetBatallas(u, d.uGanadas, d.uPerdidas);
            d.bBatallas = true;
        }
        uGanadas = d.uGanadas;
        uPerdidas = d.uPerdidas;
    }
    float GetCiencia(uint32_t u) const override
    {
        SDueno& d = Dueno(u);
        if (!d.bCiencia)
        {
            d.fCiencia = m_Mundo.GetCiencia(u);
            d.bCiencia = true;
        }
        return d.fCiencia;
    }
    void GetPoderMilitar(uint32_t u, uint32_t uObservador, float& fTierra, float& fMar) const override
    {
        // The military power is asked for one viewer only in a statistic's pass.
        SDueno& d = Dueno(u);
        // A single viewer's result is kept per owner. Another viewer's question reads again and
        // replaces it, since the power depends on which provinces the viewer has in scope.
        if (!d.bPoder || d.uObservador != uObservador)
        {
            m_Mundo.GetPoderMilitar(u, uObservador, d.fTierra, d.fMar);
            d.bPoder = true;
            d.uObservador = uObservador;
        }
        fTierra = d.fTierra;
        fMar = d.fMar;
    }
    void GetTecnologias(uint32_t u, float afHechas[3], float afTotales[3]) const override
    {
        SDueno& d = Dueno(u);
        if (!d.bTecnologias)
        {
            m_Mundo.GetTecnologias(u, d.afHechas, d.afTotalesTec);
            d.bTecnologias = true;
        }
        std::copy(d.afHechas, d.afHechas + 3, afHechas);
        std::copy(d.afTotalesTec, d.afTotalesTec + 3, afTotales);
    }
    void GetEdificios(uint32_t u, float afUsables[4], float afPosibles[4]) const override
    {
        SDueno& d = Dueno(u);
        if (!d.bEdificios)
        {
            m_Mundo.GetEdificios(u, d.afUsables, d.afPosibles);
            d.bEdificios = true;
        }
        std::copy(d.afUsables, d.afUsables + 4, afUsables);
        std::copy(d.afPosibles, d.afPosibles + 4, afPosibles);
    }

private:
    // One owner's figures with a flag for each group, so a statistic reads from the world only the
    // group it asks for.
    struct SDueno
    {
        uint32_t uIDJugador = 0;
        bool bRiquezas = false, bPuntuacion = false, bQuests = false, bRutas = false, bBatallas = false,
             bCiencia = false, bPoder = false, bTecnologias = false, bEdificios = false;
        float afRiquezas[4] = {};
        float fPuntuacion = 0.0f;
        uint32_t uQuests = 0, uRutas = 0, uGanadas = 0, uPerdidas = 0, uObservador = 0;
        float fCiencia = 0.0f, fTierra = 0.0f, fMar = 0.0f;
        float afHechas[3] = {}, afTotalesTec[3] = {};
        float afUsables[4] = {}, afPosibles[4] = {};
    };
    /// A map has few owners: a short list searched in order.
    SDueno& Dueno(uint32_t uIDJugador) const
    {
        for (SDueno& d : m_Duenos)
            if (d.uIDJugador == uIDJugador)
                return d;
        // Adding a record can move the others in memory, so a reference returned earlier must not
        // be used after asking for a new owner. The getters above each look up one owner and
        // finish with it.
        m_Duenos.emplace_back();
        m_Duenos.back().uIDJugador = uIDJugador;
        return m_Duenos.back();
    }

    IMundoEstadisticas& m_Mundo;
    // Mutable because the getters are const in the interface but fill the cache as they go. This
    // also means the object cannot be shared between threads without locking.
    mutable std::vector<SDueno> m_Duenos;
};
} // namespace

// Decides which path Seleccionar takes. The four colouring buttons give false here although they
// do have a legend.
bool EsBotonEstadistica(uint32_t uBoton)
{
    switch (uBoton)
    {
    case kBEAR:
    case kBEDC:
    case kBEGI:
    case kBEMI:
    case kBENC:
    case kBEND:
    case kBEPC:
    case kBEPM:
    case kBEPR:
    case kBEQR:
    case kBEVD:
        return true;
    default:
        return false;
    }
}

uint32_t EstiloLeyenda(uint32_t uBoton)
{
    for (const SLeyenda& leyenda : kLeyendas)
        if (leyenda.uBoton == uBoton)
            return leyenda.uEstilo;
    return 0;
}

// The limits are inclusive at 20 and 40 but exclusive at 60 and 80: 40 gives 1, 59.9 gives 2, 60
// gives 3 and 80 gives 4.
uint32_t IndiceAmistad(float fHostilidad)
{
    if (fHostilidad <= 20.0f)
        return 0;
    if (fHostilidad <= 40.0f)
        return 1;
    if (fHostilidad < 60.0f)
        return 2;
    if (fHostilidad < 80.0f)
        return 3;
    return 4;
}

// The comparison is exact, including case. The -1 for an unknown name makes ColorDeTabla remove
// the colour.
int32_t IndiceSistemaPolitico(const std::string& sNivel)
{
    for (int32_t i = 0; i < 7; ++i)
        if (sNivel == kSistemasPoliticos[i])
            return i;
    return -1;
}

// For example, 30 of 120 gives 25. The result is not capped, so a value above its maximum gives
// more than 100. The test also avoids a division by zero when no province has a positive value.
float Porcentaje(float fValor, float fMaximo)
{
    return fMaximo > 0.0f ? fValor / fMaximo * 100.0f : 0.0f;
}

// Fills the first entries of valores and returns how many. It writes maximos only for BEDC and
// BEND and leaves it untouched otherwise, so the caller should pass fresh arrays.
uint32_t Evaluar(const IMundoEstadisticas& mundo, uint32_t uBoton, uint32_t uIDProvincia, uint32_t uIDJugador,
                 sValorBarra valores[4], sValorBarra maximos[4])
{
    if (!mundo.IsTierra(uIDProvincia))
        return 0;
    // BEPR and BEMI are figures of the province itself. The rest are figures of the owner, shown
    // only where there is a capital whose province's initial country is active, instead of being
    // repeated over all its land.
    if (uBoton != kBEPR && uBoton != kBEMI)
    {
        // BEGI and BEQR accept a capital that is merely recorded; the others need its object to
        // exist.
        const bool bCapital = uBoton == kBEGI || uBoton == kBEQR ? mundo.HasCapital(uIDProvincia)
                                                                 : mundo.HasCapitalObjeto(uIDProvincia);
        if (!bCapital || !mundo.IsPaisInicialActivo(uIDProvincia))
            return 0;
    }
    const uint32_t uPropietario = mundo.GetPropietario(uIDProvincia);
    float af[4] = {};
    switch (uBoton)
    {
    // Both statistics share the four wealth slots and icons, and differ only in the source: the
    // owner's holdings or this province's production.
    case kBEAR:
    case kBEPR:
        if (uBoton == kBEAR)
            mundo.GetRiquezas(uPropietario, af);
        else
            mundo.GetProduccionProvincia(uIDProvincia, af);
        for (int i = 0; i < 4; ++i)
            Poner(valores[i], af[i], kIconosRiqueza[i]);
        return 4;
    case kBEGI:
        Poner(valores[0], mundo.GetPuntuacion(uPropietario), 2);
        return 1;
    case kBEQR:
        Poner(valores[0], static_cast<float>(mundo.GetNumQuests(uPropietario)), 3);
        return 1;
    case kBENC:
        Poner(valores[0], static_cast<float>(mundo.GetNumRutas(uPropietario)), 6);
        return 1;
    case kBEVD:
    {
        uint32_t uGanadas = 0;
        uint32_t uPerdidas = 0;
        mundo.GetBatallas(uPropietario, uGanadas, uPerdidas);
        Poner(valores[0], static_cast<float>(uGanadas), 1);
        Poner(valores[1], static_cast<float>(uPerdidas), 0);
        return 2;
    }
    case kBEPC:
        Poner(valores[0], mundo.GetCiencia(uPropietario), 8);
        return 1;
    case kBEPM:
    {
        // A province out of view gives no bars, so it adds nothing to the maxima either.
        if (!mundo.IsEnVista(uIDProvincia))
            return 0;
        float fTierra = 0.0f;
        float fMar = 0.0f;
        mundo.GetPoderMilitar(uPropietario, uIDJugador, fTierra, fMar);
        Poner(valores[0], fTierra, 4);
        Poner(valores[1], fMar, 1);
        // The third bar is the sum, so land 30 and sea 10 give 40. It is scaled against the
        // largest sum on the map, not against the other two bars.
        Poner(valores[2], fTierra + fMar, 2);
        return 3;
    }
    case kBEMI:
    {
        if (!mundo.IsEnVista(uIDProvincia))
            return 0;
        const float fPoder = mundo.GetPoderMilitarProvincia(uIDProvincia, uPropietario);
        // Written as a negation so that NaN is rejected along with zero and negative power.
        if (!(fPoder > 0.0f))
            return 0;
        Poner(valores[0], fPoder, 1);
        return 1;
    }
    case kBEDC:
    {
        float afTotales[3] = {};
        mundo.GetTecnologias(uPropietario, af, afTotales);
        for (int i = 0; i < 3; ++i)
        {
            Poner(valores[i], af[i], kIconosTecnologia[i]);
            // The owner's total travels in maximos and ends up as afPropios, the base of the
            // percentage in Barras.
            Poner(maximos[i], afTotales[i], kIconosTecnologia[i]);
        }
        return 3;
    }
    case kBEND:
    {
        float afPosibles[4] = {};
        mundo.GetEdificios(uPropietario, af, afPosibles);
        for (int i = 0; i < 4; ++i)
        {
            Poner(valores[i], af[i], kIconosEdificios[i]);
            Poner(maximos[i], afPosibles[i], kIconosEdificios[i]);
        }
        return 4;
    }
    default:
        return 0;
    }
}

// Uses scope 1, the same one Seleccionar draws over, so what a selection put up is what the next
// one takes down. Changing the scope in one place only would leave old bars or colours behind.
void LimpiarMapa(IMundoEstadisticas& mundo, SEstadoEstadisticas estado, uint32_t uIDJugador)
{
    std::vector<uint32_t> provincias;
    mundo.GetProvinciasEnAmbito(uIDJugador, 1, provincias);
    for (const uint32_t uIDProvincia : provincias)
    {
        mundo.QuitarColor(uIDProvincia);
        if (CGestorBarraComparativas* pBarras = mundo.GetBarras(uIDProvincia); pBarras != nullptr)
            pBarras->SetVisible(false);
    }
    // 0 means nobody is flashing. The id is needed to switch the flashing off, so it is reset only
    // after the call.
    if (estado.uIDJugadorParpadeoAct != 0)
        mundo.SetParpadeoJugador(estado.uIDJugadorParpadeoAct, false);
    estado.uIDJugadorParpadeoAct = 0;
}

// Stopping comes first, so at most one player tracked by this state flashes. With bActivar false,
// or with no province shown, it only stops.
void ActualizarParpadeo(IMundoEstadisticas& mundo, SEstadoEstadisticas estado, bool bActivar)
{
    if (estado.uIDJugadorParpadeoAct != 0)
        mundo.SetParpadeoJugador(estado.uIDJugadorParpadeoAct, false);
    estado.uIDJugadorParpadeoAct = 0;
    const uint32_t uMostrada = bActivar ? mundo.GetProvinciaMostrada() : 0;
    if (uMostrada == 0)
        return;
    estado.uIDJugadorParpadeoAct = mundo.GetPropietario(uMostrada);
    if (estado.uIDJugadorParpadeoAct != 0)
        mundo.SetParpadeoJugador(estado.uIDJugadorParpadeoAct, true);
}

// The order matters: the old statistic is cleared before the state changes, the reference is read
// before the contents dialog may be emptied, and the maxima are complete before the first bar is
// drawn.
void Seleccionar(IMundoEstadisticas& mundo, SEstadoEstadisticas estado, const SColoresEstadisticas& colores,
                 uint32_t uIDJugador, uint32_t uBoton)
{
    mundo.MostrarLeyenda(0);
    LimpiarMapa(mundo, estado, uIDJugador);
    estado.chkEstadisticasActual = uBoton;
    // The reference is the province shown; failing that, the last one remembered; failing that,
    // the player's capital. Remembering it keeps a reference available after the dialog has been
    // emptied. It stays 0 if none of the three exists.
    uint32_t uReferencia = mundo.GetProvinciaMostrada();
    if (uReferencia != 0)
        estado.uIDUltimaProvinciaSel = uReferencia;
    else
    {
        if (estado.uIDUltimaProvinciaSel == 0)
            estado.uIDUltimaProvinciaSel = mundo.GetProvinciaCapitalJugador(uIDJugador);
        uReferencia = estado.uIDUltimaProvinciaSel;
        if (uReferencia != 0)
            mundo.MostrarProvincia(uReferencia, uIDJugador);
    }
    const bool bBarras = EsBotonEstadistica(uBoton);
    // Bars and political systems do not depend on the reference, so the dialog is emptied for
    // them. The relation statistics keep it showing whose relations are coloured.
    if (bBarras || uBoton == kBESP)
        mundo.LimpiarContenido();
    const uint32_t uEstilo = EstiloLeyenda(uBoton);
    // An unknown button ends here with the map cleared and the legend hidden, yet it has already
    // been stored as the current statistic.
    if (uEstilo == 0)
        return;

    // Each land province is evaluated once: its bars measure against the map's maxima afterwards.
    sValorBarra maximos[4];
    std::vector<SEvaluada> evaluadas;
    std::vector<uint64_t> indice; ///< province in the high half, its evaluation's position in the low one
    if (bBarras)
    {
        // Built anew for each selection, so figures are shared within the pass but never carried
        // over to a later one.
        const CMundoPorDueno porDueno(mundo);
        std::vector<uint32_t> tierra;
        mundo.GetProvinciasTierra(tierra);
        evaluadas.reserve(tierra.size());
        indice.reserve(tierra.size());
        for (const uint32_t uIDProvincia : tierra)
        {
            sValorBarra valores[4];
            sValorBarra propios[4];
            // The limit of 4 matches the size of the arrays filled below.
            const uint32_t uNum =
                std::min<uint32_t>(Evaluar(porDueno, uBoton, uIDProvincia, uIDJugador, valores, propios), 4);
            // Provinces without bars get an entry too, so positions in evaluadas follow the order
            // of tierra.
            SEvaluada& e = evaluadas.emplace_back();
            e.uIDProvincia = uIDProvincia;
            e.uNum = uNum;
            for (uint32_t i = 0; i < uNum; ++i)
            {
                e.afValores[i] = valores[i].fValor;
                e.auIconos[i] = valores[i].uIcono;
                e.afPropios[i] = propios[i].fValor;
                // Maxima start at 0, so negative values and NaN never replace them. They cover all
                // the land provinces evaluated, including those outside the player's scope.
                if (valores[i].fValor > maximos[i].fValor)
                    maximos[i] = valores[i];
            }
            // Province 7 evaluated third becomes 7 in the high half and 2 in the low one. Sorting
            // these numbers orders them by province.
            indice.push_back((uint64_t{uIDProvincia} << 32) | (evaluadas.size() - 1));
        }
        // Quests are measured against all there are, not against the best player: 3 out of 12 fill
        // a quarter of the bar, even if nobody has more.
        if (uBoton == kBEQR)
            maximos[0].fValor = static_cast<float>(mundo.GetNumQuestsTotal());
        std::sort(indice.begin(), indice.end());
    }
    else if (uBoton != kBESP)
        ActualizarParpadeo(mundo, estado, true);

    const uint32_t uIDReferencia = uReferencia != 0 ? mundo.GetPropietario(uReferencia) : 0;
    std::vector<uint32_t> provincias;
    mundo.GetProvinciasEnAmbito(uIDJugador, 1, provincias);
    for (const uint32_t uIDProvincia : provincias)
    {
        if (!bBarras)
        {
            Colorear(mundo, colores, uBoton, uIDProvincia, uIDReferencia);
            continue;
        }
        // A province of the scope that is no land province has no bars.
        const uint64_t uClave = uint64_t{uIDProvincia} << 32;
        // The key has position 0, the lowest possible for the province, so the search stops at its
        // first entry if there is one. Otherwise it stops at a higher province or at the end,
        // which the next test rules out.
        const auto it = std::lower_bound(indice.begin(), indice.end(), uClave);
        if (it != indice.end() && (*it >> 32) == uIDProvincia)
            Barras(mundo, uBoton, evaluadas[static_cast<size_t>(*it & 0xFFFFFFFFu)], maximos);
    }
    // Shown last, replacing the hidden legend set at the start.
    mundo.MostrarLeyenda(uEstilo);
}

void Refrescar(IMundoEstadisticas& mundo, SEstadoEstadisticas estado, const SColoresEstadisticas& colores,
               uint32_t uIDJugador)
{
    // Seleccionar will fall back on the remembered province, so leftovers in the dialog are
    // removed first.
    if (mundo.GetProvinciaMostrada() == 0)
        mundo.LimpiarContenido();
    if (estado.chkEstadisticasActual == 0)
    {
        // MarcarBoton only changes how the buttons look and notifies nobody, so the state has to
        // be set here by hand before Seleccionar is called.
        mundo.MarcarBoton(kBEAR);
        estado.chkEstadisticasActual = kBEAR;
    }
    Seleccionar(mundo, estado, colores, uIDJugador, estado.chkEstadisticasActual);
}
} // namespace estadisticas_mapa
