// The requirement lines of a quest: each localised template filled with typed arguments, never as a format
// of its own.
#include "campaign/state/records/QuestRecords.h"
#include "campaign_screens/quests/FuenteQuests.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"

#include "platform/Safeguards.h"

namespace
{
// The key picks a localised template and FormatText places the arguments in it. Names passed as
// arguments go in as they come from nombres, with no lookup made here.
template <typename... A> StrHandle Linea(const char* pszClave, const A&... args)
{
    const std::u16string texto = FormatText(GetLocalizedText(StrHandle(pszClave)), args...);
    return StrHandle(std::u16string_view(texto));
}

// Ties a line's text to the requirement it stands for. A building or a route link is identified by
// uIdx; a unit requirement leaves uIdx at 0 and is identified by hClave. Money and route counts
// use neither.
void Anyadir(std::vector<IFuenteQuests::SRequisito>& out, StrHandle hTexto, uint32_t uTipo, uint32_t uIdx = 0,
             StrHandle hClave = StrHandle())
{
    IFuenteQuests::SRequisito r;
    r.hTexto = std::move(hTexto);
    r.req.tipo = uTipo;
    r.req.uIdxObj = uIdx;
    r.req.hIdxObj = std::move(hClave);
    out.push_back(std::move(r));
}
} // namespace

std::vector<IFuenteQuests::SRequisito> ComponerRequisitos(const TRequerimientoQuest& req,
                                                          const INombresRequisitos& nombres)
{
    std::vector<IFuenteQuests::SRequisito> out;
    const struct
    {
        int32_t iCantidad;
        const char* pszClave;
        uint32_t uTipo;
    } riquezas[] = {{req.riquezas.iDinero, "LTEXT_MQ_DINERO", CQuest::TR_RIQUEZA_DINERO},
                    {req.riquezas.iMatPrimas, "LTEXT_MQ_MATERIA_PRIMA", CQuest::TR_RIQUEZA_MAT_PRIMAS},
                    {req.riquezas.iPoblacion, "LTEXT_MQ_POBLACION", CQuest::TR_RIQUEZA_POBLACION},
                    {req.riquezas.iComida, "LTEXT_MQ_COMIDA", CQuest::TR_RIQUEZA_COMIDA}};
    // An amount of zero or less means the quest does not ask for that resource, so it gets no
    // line. The table's order is the order of the lines shown.
    for (const auto& r : riquezas)
        if (r.iCantidad >= 1)
            Anyadir(out, Linea(r.pszClave, r.iCantidad), r.uTipo);
    for (const uint32_t uIdx : req.setIdxEdificios)
        Anyadir(out, Linea("LTEXT_MQ_CONSTRUCCION", nombres.Edificio(uIdx)), CQuest::TR_EDIFICIO, uIdx);
    // The amount picks the wording: 1 gives the singular template, 3 the plural one. It reaches
    // the text but not the requirement record, which keeps the unit's key for matching against the
    // units chosen in the window.
    for (const auto& e : req.setBatallones)
        Anyadir(out,
                Linea(e.uCantidad > 1 ? "LTEXT_MQ_BATALLONES" : "LTEXT_MQ_BATALLON", e.uCantidad,
                      nombres.Tropa(e.hIdxEfectivo)),
                CQuest::TR_EFECTIVO_TERRESTRE, 0, e.hIdxEfectivo);
    for (const auto& e : req.setBarcos)
        Anyadir(out,
                Linea(e.uCantidad > 1 ? "LTEXT_MQ_BARCOS" : "LTEXT_MQ_BARCO", e.uCantidad,
                      nombres.Barco(e.hIdxEfectivo)),
                CQuest::TR_EFECTIVO_MARITIMO, 0, e.hIdxEfectivo);
    // The count and the named links are independent conditions: uCantidad 2 with one entry in
    // setEnlaces gives two lines, one for the count and one for that link. A count of 0 adds no
    // line, yet the links are still listed.
    const auto Rutas = [&](const TRequerimientoQuest::TRutasComerciales& rutas, bool bMar)
    {
        if (rutas.uCantidad != 0)
            Anyadir(out,
                    Linea(bMar ? (rutas.uCantidad > 1 ? "LTEXT_MQ_RUTAS_MARITIMAS" : "LTEXT_MQ_RUTA_MARITIMA")
                               : (rutas.uCantidad > 1 ? "LTEXT_MQ_RUTAS_TERRESTRES" : "LTEXT_MQ_RUTA_TERRESTRE"),
                          rutas.uCantidad),
                    bMar ? CQuest::TR_CANTIDAD_RUTAS_MARITIMAS : CQuest::TR_CANTIDAD_RUTAS_TERRESTRES);
        for (const uint32_t uIdx : rutas.setEnlaces)
            Anyadir(out,
                    bMar ? Linea("LTEXT_MQ_ENLACE_RUTA_MARITIMA", nombres.Puerto(uIdx))
                         : Linea("LTEXT_MQ_ENLACE_RUTA_TERRESTRE", nombres.Capital(uIdx)),
                    bMar ? CQuest::TR_ENLACE_RUTA_MARITIMA : CQuest::TR_ENLACE_RUTA_TERRESTRE, uIdx);
    };
    Rutas(req.rutasTerrestres, false);
    Rutas(req.rutasMaritimas, true);
    return out;
}
