// Saved records with a non-default value in every field.
#include "RecordSamples.h"

#include <cstring>

// Builds sample records whose fields are filled from small base numbers, so that a value found in
// the wrong place can be traced to its source. The small builders feed the larger ones: amounts go
// into the report, the report and a notice go into the player, and orders go into both player and
// province. Each call returns a new object with the same contents, which a test may alter freely.
// Builders that make text handles must be called while a string table scope is alive.
sRiquezas Amounts(int32_t iBase)
{
    // The sizes are consecutive and two are negative, so both order and sign are tested:
    // Amounts(10) gives 10, -11, 12, 13, -14, 15.
    return sRiquezas(iBase, -iBase - 1, iBase + 2, iBase + 3, -iBase - 4, iBase + 5);
}

// Fills the number fields with five consecutive values from the base, so Orden(40) holds 40 to 44,
// and neighbouring orders in a list still differ in each of them.
sProduccion Orden(uint32_t uBase)
{
    sProduccion p;
    p.uIDJugador = uBase;
    p.uIDUbicacion = uBase + 1;
    p.uIdxConstruible = uBase + 2;
    p.uTurnos = uBase + 3;
    p.uExtraParam = uBase + 4;
    // The two flags are opposites, so exchanging them is visible.
    p.bEnEspera = false;
    p.bProdPausada = true;
    return p;
}

sProvPosInfo Lugar(uint32_t uProvincia)
{
    // The position is the same for every place; only the province tells two apart. The tiny third
    // coordinate would turn into zero if it were rounded to a few decimals on the way.
    return sProvPosInfo(uProvincia, TVector3{1.5f, -2.25f, 1e-30f});
}

sNotificacion Aviso()
{
    sNotificacion n;
    n.prioridad = 7;
    n.uIDJugadorSrc = 11;
    n.uIDJugadorDest = 12;
    n.hText = StrHandle("NG_AVISO");
    n.tipo = 3;
    n.tipoMsgBox = 4;
    // One narrow and one wide text, the wide one with a letter outside ASCII, so both stored text
    // forms occur within a single list.
    n.hStrParams = {StrHandle("uno"), StrHandle(std::u16string_view(u"dos\u00f1"))};
    n.params = {1, 2, 3};
    n.iconParams.hFileName = StrHandle("icono.tga");
    n.iconParams.iXPos = 1;
    n.iconParams.iYPos = 2;
    n.iconParams.iAncho = 3;
    n.iconParams.iAlto = 4;
    n.iconParams.iUPos = 5;
    n.iconParams.iVPos = 6;
    n.iconParams.bAlpha = false;
    n.iconParams.bAditivo = true;
    n.iconParams.transparency = 9;
    n.iconParams.priority = 8;
    // Four different bytes, so a change of byte order would show.
    n.iconParams.m_color = 0x12345678;
    // Negative offsets check that the sign is kept.
    n.iconParams.iDXPos = -1;
    n.iconParams.iDYPos = -2;
    return n;
}

// Gives every amount in the report a base of its own, so that two categories mixed up by a reader
// cannot produce equal bytes.
TInfoReporteEconomico Informe()
{
    TInfoReporteEconomico r;
    TInfoReporteEconomico::TInfoProduccionProvincias::TInfoProvincia provincia;
    provincia.uIDProvincia = 44;
    provincia.produccion = Amounts(1);
    // The same province appears twice: the entries form a plain sequence, and a reader that merged
    // them by identifier would lose one.
    r.produccion.provincias = {provincia, provincia};
    r.produccion.produccionTurno = Amounts(2);
    r.produccion.produccionPartida = Amounts(3);
    // Counts from 10 and is multiplied by 10 below: licencia gets Amounts(100), diplomacia
    // Amounts(110), and netoPartida, the last, Amounts(340). An amount spans only 6 consecutive
    // sizes, so a step of 10 keeps neighbours from overlapping.
    int32_t i = 10;
    for (sRiquezas* p : {&r.otrosIngresos.licencia,
                         &r.otrosIngresos.diplomacia,
                         &r.otrosIngresos.comercioInterior,
                         &r.otrosIngresos.rutasTerrestres,
                         &r.otrosIngresos.rutasMaritimas,
                         &r.otrosIngresos.intercambioCiencia,
                         &r.otrosIngresos.total,
                         &r.otrosIngresos.totalPartida,
                         &r.gastos.construcciones,
                         &r.gastos.barcosProduccion,
                         &r.gastos.batallonesProduccion,
                         &r.gastos.reparacionBarcos,
                         &r.gastos.curaBatallones,
                         &r.gastos.diplomacia,
                         &r.gastos.mantenimientoBarcos,
                         &r.gastos.mantenimientoTropas,
                         &r.gastos.quests,
                         &r.gastos.total,
                         &r.gastos.totalPartida,
                         &r.totales.ingresosTurno,
                         &r.totales.gastosTurno,
                         &r.totales.netoTurno,
                         &r.totales.ingresosPartida,
                         &r.totales.gastosPartida,
                         &r.totales.netoPartida})
        *p = Amounts(i++ * 10);
    return r;
}

// The largest sample, nesting a report, a notice and several orders, so it also exercises those
// forms inside another record.
SJugador Jugador()
{
    SJugador j;
    j.uIDJugador = 101;
    j.uIdxIDDef = 2;
    j.uIDBando = 103;
    j.hNombre = StrHandle("Francia");
    // Made from a wide string although its letters are plain ASCII, so the wide form is covered
    // here whatever the letters are.
    j.hTipo = StrHandle(std::u16string_view(u"JUGADOR_RED"));
    j.hNivelTecnologias = StrHandle("NIVEL_2");
    j.vHistorialNiveles = {StrHandle("NIVEL_1"), StrHandle("NIVEL_2")};
    j.vNivelesDescartados = {StrHandle("NIVEL_X")};
    j.riquezas = Amounts(100);
    j.saldoInicioTurnoActual = Amounts(200);
    j.produccionEnTurnoActual = Amounts(300);
    j.ingresoEnTurnoActual = Amounts(400);
    j.consumoEnTurnoActual = Amounts(500);
    j.infoReporteEconomico = Informe();
    // Tenths have no exact binary form, so the shares must travel as raw float bits to come back
    // unchanged.
    for (uint32_t i = 0; i < sPorcentajeRiquezas::kShares; ++i)
        j.invCienciaRiquezas.vRiqueza[i] = 0.1f * static_cast<float>(i + 1);
    j.estadoRiquezas.dinero = 2;
    j.estadoRiquezas.comida = 3;
    j.estadoRiquezas.matPrimas = 4;
    j.estadoRiquezas.poblacion = 5;
    j.uIDPaisInicial = 77;
    j.setPaises = {77, 78};
    j.setImperiosInvadidos = {79};
    j.setEjercitos = {301, 302};
    j.setFlotas = {401};
    j.sublevacionesNoPosibles = {501};
    // Player 9 stands before player 8, so a reader that sorted the entries would be noticed.
    j.carceles = {TInfoCarcel(9, 100), TInfoCarcel(8, 50)};
    j.setArtilleriasCapturadas = {601};
    j.habilitados.construcciones = {701, 702};
    j.habilitados.tecnologias = {801};
    j.tecnologiasInvestigandose = {Orden(1000)};
    j.tecnologiasCanceladas = {Orden(2000), Orden(3000)};
    j.contadorTropasProducidas = {sContadorEfectivosProducidos(1, 5)};
    j.contadorBarcosProducidos = {sContadorEfectivosProducidos(2, 6), sContadorEfectivosProducidos(3, 7)};
    j.tecnologiasInvestigadas = {901, 902};
    j.notificaciones = {Aviso()};
    j.banderasCapturadas = 13;
    j.infoBatallas.uNumGanadas = 1;
    j.infoBatallas.uNumHuidas = 2;
    j.infoBatallas.uNumPerdidas = 3;
    j.infoHerederos.vecHerederosDisp = {31, 32};
    // One of the two identifiers listed just above, which keeps the sample consistent in itself.
    j.infoHerederos.uIDHerederoElegido = 32;
    j.infoSaldoNegativo.uEnfadoCiudadanos = 14;
    return j;
}

SBatallon Batallon()
{
    SBatallon b;
    b.uIDBatallon = 21;
    b.uIdxIDDef = 22;
    b.uIdxIDDefPais = 23;
    b.uIdxIDDefPaisDonde = 24;
    b.uIDJugador = 25;
    b.uIDJugadorCede = 26;
    b.hNombre = StrHandle("1er Granaderos");
    b.hNombreMsj = StrHandle("Granaderos");
    b.uExperiencia = 27;
    b.rango = 3;
    b.uMaxTropas = 28;
    b.uBonusMoral = 29;
    b.uIDEjercito = 30;
    // Every word of the descriptor but the reserved one gets its own value.
    uint32_t words[44];
    // 0x3F800000 is 1.0f, and adding i steps to the floats just above it. Each word is therefore a
    // valid number whether its field is an integer or a float, and differs from its neighbours in
    // the lowest bits.
    for (uint32_t i = 0; i < 44; ++i)
        words[i] = i == 25 ? 0 : 0x3F800000u + i;
    // Copies 176 bytes straight over the descriptor, so its members must stay plain data laid out
    // as 44 words; a member inserted in the middle would shift the word that has to stay 0.
    std::memcpy(&b.Atributos, words, sizeof(words));
    b.TipoTropa = 4;
    b.uTurnoCreacion = 31;
    b.infoBatallas.uNumGanadas = 5;
    b.infoBatallas.uNumHuidas = 6;
    b.infoBatallas.uNumPerdidas = 7;
    return b;
}

// The plain numbers count up through the record, so a wrong one points to the field it came from.
sProvincia Provincia()
{
    sProvincia p;
    p.uIDThis = 1;
    p.uIdxIDDefThis = 2;
    p.uIDInitPais = 3;
    p.uIDActPais = 4;
    p.uIDPaisImperial = 5;
    p.uIDCapital = 6;
    p.uIDPuerto = 7;
    p.produccion = Amounts(8);
    p.setConstrucciones = {9, 10};
    p.construccionesConstruyendose = {Orden(11)};
    p.historial.construcciones = {THistorial(12, 13, 14, 15, 16)};
    p.efectivoMilitar.setAgrupaciones = {17, 18};
    p.efectivoMilitar.setElementos = {19};
    // The same two groups as in setAgrupaciones but reversed, so the list cannot be rebuilt from
    // the set without a difference.
    p.efectivoMilitar.listOrdenAgrupaciones = {18, 17};
    p.efectivoComecial.setElementos = {20};
    p.infoUltimoSaqueo.uTurno = 21;
    p.infoUltimoSaqueo.uIDJugador = 22;
    p.infoAsedio.uIDJugador = 23;
    p.infoAsedio.uTurnos = 24;
    p.infoAsedio.fEnfado = 0.75f;
    return p;
}

#include "platform/Safeguards.h"
