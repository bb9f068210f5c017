// The value of trade routes, how it is split between a route's player and the owners of its ends, and the
// trade income and friendship of a campaign turn.
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/comercio/MundoComercio.h"

#include <algorithm>
#include <set>

using enum TRutaComercial::EEstado;

namespace
{
// Drops the fraction toward zero, so 69.9 becomes 69 and -1.5 becomes -1. The calculations below
// truncate after several of their steps, so merging or reordering those steps can change a result
// by a unit.
int32_t Trunca(float f)
{
    return static_cast<int32_t>(f);
}

// A player not yet in the table gets an entry here through operator[], even when the amount added
// is 0.
void Sumar(svcGestorComercial::TTablaRiquezas& tabla, uint32_t uIDJugador, int32_t iDinero)
{
    tabla[uIDJugador].iDinero += iDinero;
}
} // namespace

// Goes from an end's definition index to its province and from there to its country. The index
// means a capital for land routes and a port for sea routes, so the type must match it. An end
// without a province gives country 0.
uint32_t svcGestorComercial::PaisExtremo(uint32_t uTipo, uint32_t uIdx) const
{
    const uint32_t uProvincia =
        uTipo == RUTA_TERRESTRE ? m_pMundo->GetProvinciaCapital(uIdx) : m_pMundo->GetProvinciaPuerto(uIdx);
    return uProvincia != 0 ? m_pMundo->GetPaisProvincia(uProvincia) : 0;
}

// Adds the weighted trade values of both end countries, then applies the level factor, the
// player's factor and, at sea, the maritime bonus, truncating after each. With country values 101
// and 51, modifiers 1.0 and 0.5, level factor 0.5, player factor 1.1 and sea bonus 1.5, it goes
// 126.5 to 126, 63, 69.3 to 69, and 103.5 to 103. The result is in trade points; Reparto turns it
// into money.
int32_t svcGestorComercial::ValorRuta(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB,
                                      uint32_t uNivel) const
{
    if (m_pMundo == nullptr)
        return 0;
    // Reads the figures that CalcularComercio stores in m_ProduccionPaises rather than asking the
    // world again. An end without a country reads the entry of country 0.
    auto valor = [this, uTipo](uint32_t uIdx)
    {
        // A country without an entry gets one, as the turn's figures would have given it.
        return static_cast<float>(m_ProduccionPaises[PaisExtremo(uTipo, uIdx)].iValorComercial);
    };
    const int32_t s = Trunca(m_pMundo->GetModificadorCategoria(uTipo, uIdxA) * valor(uIdxA) +
                             m_pMundo->GetModificadorCategoria(uTipo, uIdxB) * valor(uIdxB));
    // Level 0 is a request to look up the level of this player's route; any other value prices the
    // route at that level, whatever it has now.
    if (uNivel == 0)
        uNivel = m_pMundo->GetNivelRuta(uTipo, uIDJugador, uIdxA, uIdxB);
    const int32_t w = Trunca(m_pMundo->GetFactorNivelRuta(uNivel) * static_cast<float>(s));
    const int32_t r = Trunca(m_pMundo->GetFactorComercioJugador(uIDJugador) * static_cast<float>(w));
    // Land routes leave before the maritime bonus is applied.
    if (uTipo == RUTA_TERRESTRE)
        return r;
    return Trunca(m_pMundo->GetBonusRutaMaritima() * static_cast<float>(r));
}

int32_t svcGestorComercial::GetValorRutaTerrestre(uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB,
                                                  uint32_t uNivel) const
{
    return ValorRuta(RUTA_TERRESTRE, uIDJugador, uIdxA, uIdxB, uNivel);
}

int32_t svcGestorComercial::GetValorRutaMaritima(uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB,
                                                 uint32_t uNivel) const
{
    return ValorRuta(RUTA_MARITIMA, uIDJugador, uIdxA, uIdxB, uNivel);
}

// Prices a sea route as if it had at least level 1: a present level of 0 counts as 1, while a
// level of 2 stays 2. The minimum also keeps ValorRuta from taking the 0 as a request to look the
// level up.
int32_t svcGestorComercial::GetValorRutaMaritimaConstruible(uint32_t uIDJugador, uint32_t uIdxA,
                                                            uint32_t uIdxB) const
{
    if (m_pMundo == nullptr)
        return 0;
    const uint32_t uNivel =
        std::max<uint32_t>(m_pMundo->GetNivelRuta(RUTA_MARITIMA, uIDJugador, uIdxA, uIdxB), 1);
    return ValorRuta(RUTA_MARITIMA, uIDJugador, uIdxA, uIdxB, uNivel);
}

// Turns a route's value into money and shares it out. The status is compared as a whole, not as a
// mask, so anything other than exactly active or exactly blocked yields zero income, though the
// countries and owners of the ends are still filled in.
TRepartoRuta svcGestorComercial::Reparto(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB,
                                         uint32_t uEstado, uint32_t uNivel) const
{
    TRepartoRuta reparto;
    if (m_pMundo == nullptr)
        return reparto;
    const int32_t x = ValorRuta(uTipo, uIDJugador, uIdxA, uIdxB, uNivel);
    reparto.uIDPaisOrigen = PaisExtremo(uTipo, uIdxA);
    reparto.uIDPaisDestino = PaisExtremo(uTipo, uIdxB);
    // Country 0 means the end has none, so its owner becomes player 0 without asking the world.
    reparto.uIDJugadorOrigen = reparto.uIDPaisOrigen != 0 ? m_pMundo->GetJugadorPais(reparto.uIDPaisOrigen) : 0;
    reparto.uIDJugadorDestino = reparto.uIDPaisDestino != 0 ? m_pMundo->GetJugadorPais(reparto.uIDPaisDestino) : 0;
    const float v = m_pMundo->GetValorPuntosComerciales();
    if (uEstado == RUTA_ACTIVA)
    {
        // An end whose country nobody holds pays nobody.
        auto parte = [&](uint32_t uDueno)
        {
            // An end held by the route's own player gets no separate share; that money stays in
            // iIngreso.
            if (uDueno == 0 || uDueno == uIDJugador)
                return 0;
            return Trunca(static_cast<float>(x) * m_pMundo->GetPorcentajeRutaAjena(uDueno) * v);
        };
        reparto.iIngresoOrigen = parte(reparto.uIDJugadorOrigen);
        reparto.iIngresoDestino = parte(reparto.uIDJugadorDestino);
        // The route's player takes what is left after both shares, so the three amounts add up
        // exactly to the truncated total. With x = 101, v = 1 and 10% for each foreign owner, the
        // owners get 10 each and the player gets 81, keeping the fractions cut from the shares.
        reparto.iIngreso = Trunca(static_cast<float>(x) * v) - reparto.iIngresoDestino - reparto.iIngresoOrigen;
    }
    else if (uEstado == RUTA_BLOQUEADA)
    {
        // A blocked route pays its player alone; both owner shares stay 0. The percentage is
        // truncated before the money factor is applied: x = 101, k = 0.5 and v = 2 give 50 and
        // then 100, not 101.
        const float k = m_pMundo->GetPorcentajeBloqueada(uTipo, uIDJugador);
        reparto.iIngreso = Trunca(static_cast<float>(Trunca(k * static_cast<float>(x))) * v);
    }
    return reparto;
}

TRepartoRuta svcGestorComercial::RepartoRutaTerrestre(uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB,
                                                      uint32_t uEstado, uint32_t uNivel) const
{
    return Reparto(RUTA_TERRESTRE, uIDJugador, uIdxA, uIdxB, uEstado, uNivel);
}

TRepartoRuta svcGestorComercial::RepartoRutaMaritima(uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB,
                                                     uint32_t uEstado, uint32_t uNivel) const
{
    return Reparto(RUTA_MARITIMA, uIDJugador, uIdxA, uIdxB, uEstado, uNivel);
}

// Rebuilds the four tables from the world, player by player. The country values must be stored
// before the first route is shared out, because Reparto reads them through ValorRuta.
void svcGestorComercial::CalcularComercio(TTablaRiquezas& total, TTablaRiquezas& terrestre,
                                          TTablaRiquezas& maritimo, TTablaAmistad& amistad) const
{
    // The tables hold one computation: a second one must not add the same income again.
    total.clear();
    terrestre.clear();
    maritimo.clear();
    amistad.clear();
    // Without a world the tables stay empty and m_bComercioCalculado is not set, so
    // AsegurarCalculo tries again on the next query.
    if (m_pMundo == nullptr)
        return;
    std::vector<uint32_t> jugadores;
    m_pMundo->GetJugadores(jugadores);
    // Gathered for all players before any route is classified, as each classification receives the
    // whole table and not just the current player's part.
    TConocidas conocidas;
    for (const uint32_t j : jugadores)
        m_pMundo->GetProvinciasConocidas(j, conocidas[j]);

    m_ProduccionPaises.clear();
    std::vector<uint32_t> paises;
    m_pMundo->GetPaises(paises);
    for (const uint32_t uPais : paises)
        m_ProduccionPaises[uPais].iValorComercial = m_pMundo->GetValorComercialPais(uPais);

    std::vector<TRutaComercial> rutas;
    for (const uint32_t p : jugadores)
    {
        if (m_pMundo->IsEliminado(p))
            continue;
        const float g = m_pMundo->GetFactorAmistadJugador(p);
        std::map<uint32_t, float>& amigos = amistad[p];
        // Countries this player reaches by an active land route that gives friendship. It lives
        // across both passes of the loop below, which is why land has to come before sea.
        std::set<uint32_t> enlazadosPorTierra;
        for (const uint32_t uTipo : {RUTA_TERRESTRE, RUTA_MARITIMA})
        {
            // The vector is shared by all players and both types, so the routes of the previous
            // pass are dropped first.
            rutas.clear();
            if (uTipo == RUTA_TERRESTRE)
                ClasificarRutasTerrestres(p, conocidas, rutas, MASCARA_RUTAS_INGRESO);
            else
                ClasificarRutasMaritimas(p, conocidas, rutas, MASCARA_RUTAS_INGRESO);
            TTablaRiquezas& parcial = uTipo == RUTA_TERRESTRE ? terrestre : maritimo;
            for (const TRutaComercial& r : rutas)
            {
                // Level 0 makes each route count at the level it really has.
                const TRepartoRuta rep = Reparto(uTipo, p, r.uIdxOrigen, r.uIdxDestino, r.estado, 0);
                // Each amount goes into the total and into the table of its type, which keeps the
                // total equal to land plus sea.
                for (TTablaRiquezas* pTabla : {&total, &parcial})
                {
                    Sumar(*pTabla, p, rep.iIngreso);
                    // Player 0 stands for no owner and must not get an entry. When the owner is p
                    // itself the share is 0, so nothing is counted twice.
                    if (rep.uIDJugadorOrigen != 0)
                        Sumar(*pTabla, rep.uIDJugadorOrigen, rep.iIngresoOrigen);
                    if (rep.uIDJugadorDestino != 0)
                        Sumar(*pTabla, rep.uIDJugadorDestino, rep.iIngresoDestino);
                }
                // Blocked routes earn money but give no friendship.
                if (r.estado != RUTA_ACTIVA)
                    continue;
                const std::pair<uint32_t, uint32_t> extremos[] = {{rep.uIDPaisOrigen, rep.uIDJugadorOrigen},
                                                                  {rep.uIDPaisDestino, rep.uIDJugadorDestino}};
                for (const auto& [uPais, uDueno] : extremos)
                {
                    if (uDueno == 0 || !m_pMundo->EsPaisBonusAmistad(p, uPais))
                        continue;
                    if (uTipo == RUTA_TERRESTRE)
                    {
                        // The bonus is assigned, not added, so several routes to the same owner do
                        // not pile up. A later sea route to that owner replaces the value set
                        // here.
                        amigos[uDueno] = m_pMundo->GetBonusAmistadTurno(false) * g;
                        // Remembered by country, so the sea pass can ask for the bonus of a
                        // country already linked by land.
                        enlazadosPorTierra.insert(uPais);
                    }
                    else
                        amigos[uDueno] = m_pMundo->GetBonusAmistadTurno(enlazadosPorTierra.count(uPais) != 0) * g;
                }
            }
        }
    }
    m_bComercioCalculado = true;
}

// The tables are computed on the first query and reused while m_bComercioCalculado holds, so the
// getters below go through here before reading them.
void svcGestorComercial::AsegurarCalculo() const
{
    if (!m_bComercioCalculado)
        CalcularComercio(m_DatosComercioInternacional, m_DatosComercioInternacionalTerrestre,
                         m_DatosComercioInternacionalMaritimo, m_DatosAmistad);
}

// Empties the results but leaves m_bComercioCalculado as it is, so this call alone does not bring
// on a new computation.
void svcGestorComercial::VaciarTablas() const
{
    m_DatosComercioInternacional.clear();
    m_DatosComercioInternacionalTerrestre.clear();
    m_DatosComercioInternacionalMaritimo.clear();
    m_DatosAmistad.clear();
}

// Uses find so that asking about a player without trade adds no entry; such a player gets a
// default sRiquezas.
sRiquezas svcGestorComercial::Entrada(const TTablaRiquezas& tabla, uint32_t uIDJugador)
{
    const auto it = tabla.find(uIDJugador);
    return it != tabla.end() ? it->second : sRiquezas();
}

sRiquezas svcGestorComercial::GetComercioInternacional(uint32_t uIDJugador) const
{
    AsegurarCalculo();
    return Entrada(m_DatosComercioInternacional, uIDJugador);
}

sRiquezas svcGestorComercial::GetComercioInternacionalTerrestre(uint32_t uIDJugador) const
{
    AsegurarCalculo();
    return Entrada(m_DatosComercioInternacionalTerrestre, uIDJugador);
}

sRiquezas svcGestorComercial::GetComercioInternacionalMaritimo(uint32_t uIDJugador) const
{
    AsegurarCalculo();
    return Entrada(m_DatosComercioInternacionalMaritimo, uIDJugador);
}

// The output is emptied first, so a player without an entry gets an empty map and not the caller's
// old contents.
void svcGestorComercial::GetDatosAmistad(uint32_t uIDJugador, std::map<uint32_t, float>& out) const
{
    out.clear();
    AsegurarCalculo();
    if (const auto it = m_DatosAmistad.find(uIDJugador); it != m_DatosAmistad.end())
        out = it->second;
}

// Domestic trade is not kept in the tables: each call computes it from the world, with a single
// truncation at the end. A value of 100, a money factor of 1.5 and an interior factor of 0.5 give
// 75.
sRiquezas svcGestorComercial::GetComercioInterior(uint32_t uIDJugador, uint32_t uIDPais) const
{
    sRiquezas r;
    if (m_pMundo == nullptr)
        return r;
    r.iDinero = Trunca(static_cast<float>(m_pMundo->GetValorComercialPais(uIDPais)) *
                       m_pMundo->GetValorPuntosComerciales() * m_pMundo->GetFactorComercioInterior(uIDJugador, uIDPais));
    return r;
}

// Lists the player's routes of one type whatever their status; those neither active nor blocked
// show an income of 0. The output is not emptied here.
void svcGestorComercial::InfoRutas(uint32_t uTipo, uint32_t uIDJugador, TTablaInfoRutas& out) const
{
    std::vector<TRutaComercial> rutas;
    Rutas(uTipo, uIDJugador, rutas, MASCARA_RUTAS_TODAS);
    for (const TRutaComercial& r : rutas)
    {
        const TRepartoRuta rep = Reparto(uTipo, uIDJugador, r.uIdxOrigen, r.uIdxDestino, r.estado, 0);
        TInfoRutaComercial info;
        info.estado = r.estado;
        info.iIngreso = rep.iIngreso;
        // Priced at level 3 and left in trade points, before the money factor and the owners'
        // shares, so it is not on the same scale as iIngreso.
        info.iValorMaximo = ValorRuta(uTipo, uIDJugador, r.uIdxOrigen, r.uIdxDestino, 3);
        info.uIDJugadorOrigen = rep.uIDJugadorOrigen;
        info.uIDJugadorDestino = rep.uIDJugadorDestino;
        info.iIngresoOrigen = rep.iIngresoOrigen;
        info.iIngresoDestino = rep.iIngresoDestino;
        out.emplace(std::make_pair(r.uIdxOrigen, r.uIdxDestino), info);
        // The route can be looked up from either end. Both entries hold the same info, so its
        // origin and destination fields follow r and not the order of the key.
        out.emplace(std::make_pair(r.uIdxDestino, r.uIdxOrigen), info);
    }
}

void svcGestorComercial::GetInfoRutasTerrestres(uint32_t uIDJugador, TTablaInfoRutas& out) const
{
    InfoRutas(RUTA_TERRESTRE, uIDJugador, out);
}

void svcGestorComercial::GetInfoRutasMaritimas(uint32_t uIDJugador, TTablaInfoRutas& out) const
{
    InfoRutas(RUTA_MARITIMA, uIDJugador, out);
}

// Estimates what an end would earn the player if the routes to all its neighbours were active,
// whatever their real status. The sum holds the player's own part, after the shares of foreign
// owners.
int32_t svcGestorComercial::SumaRutas(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIdx, uint32_t uNivel) const
{
    if (m_pMundo == nullptr)
        return 0;
    std::vector<uint32_t> vecinos;
    m_pMundo->GetAdyacentes(uIdx, vecinos, uTipo);
    int32_t iSuma = 0;
    for (const uint32_t v : vecinos)
        iSuma += Reparto(uTipo, uIDJugador, uIdx, v, RUTA_ACTIVA, uNivel).iIngreso;
    return iSuma;
}

int32_t svcGestorComercial::GetValorRutasCapital(uint32_t uIDJugador, uint32_t uIdxCapital,
                                                 uint32_t uIdxDefConstruccion) const
{
    // Checked here as well as in SumaRutas, because the building's level is read from the world
    // before that call is made.
    if (m_pMundo == nullptr)
        return 0;
    return SumaRutas(RUTA_TERRESTRE, uIDJugador, uIdxCapital, m_pMundo->GetNivelConstruccion(uIdxDefConstruccion));
}

int32_t svcGestorComercial::GetValorRutasPuerto(uint32_t uIDJugador, uint32_t uIdxPuerto, uint32_t uNivelFlota) const
{
    // Fleet levels 0, 1 and 2 become route levels 1, 2 and 3. Anything higher passes 0, which
    // makes each route use its present level.
    return SumaRutas(RUTA_MARITIMA, uIDJugador, uIdxPuerto, uNivelFlota <= 2 ? uNivelFlota + 1 : 0);
}

int32_t svcGestorComercial::GetValorRutasPuertoFlota(uint32_t uIDJugador, uint32_t uIdxPuerto, uint32_t uIDBarco) const
{
    // The merchant fleet trades at the level its ship's type gives.
    const TBarcoComercial* pBarco =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBarcoComercial(uIDBarco) : nullptr;
    // An unknown ship, or no game state, is worth nothing.
    if (pBarco == nullptr)
        return 0;
    return GetValorRutasPuertoBarco(uIDJugador, uIdxPuerto, pBarco->uIdxIDDef);
}

int32_t svcGestorComercial::GetValorRutasPuertoBarco(uint32_t uIDJugador, uint32_t uIdxPuerto,
                                                     uint32_t uIdxDefBarco) const
{
    // The ship's type is read from the world while the arguments are built, so the null check has
    // to come first.
    if (m_pMundo == nullptr)
        return 0;
    return GetValorRutasPuerto(uIDJugador, uIdxPuerto, NivelFlotaDeTipo(m_pMundo->GetTipoDefBarco(uIdxDefBarco)));
}

#include "platform/Safeguards.h"
