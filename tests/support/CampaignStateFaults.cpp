// The checker of the campaign state's cross-references between units, groups, owners and provinces.
#include "support/CampaignStateFaults.h"

#include "campaign/state/EstadoJuego.h"

#include <sstream>

namespace
{
// Compares the links between the state's records and writes one line of text for each mismatch.
// Run walks the lists of battalions, armies, ships, fleets, merchant ships, players and provinces,
// and hands most records to a method that looks up what they name. Most links are tested from both
// ends, so a single broken link can give two lines. The methods share only the output stream and
// never stop at a mismatch, so the order of the walks decides nothing but the order of the lines.
class CChecker
{
public:
    // Both members refer into the caller's state, which must outlive the checker.
    explicit CChecker(const CEstadoJuego& estado) : m_Estado(estado), m_Mapa(estado.GetDatosMapa()) {}

    // The text gathers in m_Out and is not cleared, so a second call on the same checker would
    // repeat the first call's lines.
    std::string Run()
    {
        for (const SBatallon* p = m_Estado.FirstBatallon(); p != nullptr; p = m_Estado.NextBatallon(p))
            Batallon(*p);
        for (const SEjercito* p = m_Estado.FirstEjercito(); p != nullptr; p = m_Estado.NextEjercito(p))
            Ejercito(*p);
        for (const TBarco* p = m_Estado.FirstBarco(); p != nullptr; p = m_Estado.NextBarco(p))
            Barco(*p);
        for (const TFlota* p = m_Estado.FirstFlota(); p != nullptr; p = m_Estado.NextFlota(p))
            Flota(*p);
        // A merchant ship must be held somewhere: zero holders is reported just as two are, while
        // a loose battalion or warship may be in no province.
        for (const TBarcoComercial* p = m_Estado.FirstBarcoComercial(); p != nullptr;
             p = m_Estado.NextBarcoComercial(p))
            if (MerchantHolders(p->uIDBarco) != 1)
                m_Out << "merchant ship " << p->uIDBarco << " is not in exactly one province\n";
        for (const SJugador* p = m_Estado.FirstJugador(); p != nullptr; p = m_Estado.NextJugador(p))
            Jugador(*p);
        for (const sProvincia* p = m_Mapa.FirstProvincia(); p != nullptr; p = m_Mapa.NextProvincia(p))
            Provincia(*p);
        return m_Out.str();
    }

private:
    /// How many provinces hold the merchant ship.
    uint32_t MerchantHolders(uint32_t uID) const
    {
        uint32_t n = 0;
        // Land and sea provinces both count here, unlike in the two counts below.
        for (const sProvincia* p = m_Mapa.FirstProvincia(); p != nullptr; p = m_Mapa.NextProvincia(p))
            n += p->efectivoComecial.setElementos.Contains(uID) ? 1 : 0;
        return n;
    }
    // Land provinces list battalions and armies, sea provinces ships and fleets: each list numbers its
    // records apart, so a battalion and a ship, or an army and a fleet, may share a number.
    uint32_t Elementos(uint32_t uID, uint32_t uTipo) const
    {
        // If battalion 7 stands in a land province and ship 7 in a sea province, each type gives
        // 1; without the type test both would seem to stand twice.
        uint32_t n = 0;
        for (const sProvincia* p = m_Mapa.FirstProvincia(); p != nullptr; p = m_Mapa.NextProvincia(p))
            if (m_Mapa.GetTipoProvincia(*p) == uTipo && p->efectivoMilitar.setElementos.Contains(uID))
                ++n;
        return n;
    }
    uint32_t Agrupaciones(uint32_t uID, uint32_t uTipo) const
    {
        uint32_t n = 0;
        for (const sProvincia* p = m_Mapa.FirstProvincia(); p != nullptr; p = m_Mapa.NextProvincia(p))
            if (m_Mapa.GetTipoProvincia(*p) == uTipo && p->efectivoMilitar.setAgrupaciones.Contains(uID))
                ++n;
        return n;
    }

    void Batallon(const SBatallon& b)
    {
        if (b.uIDEjercito == 0)
        {
            // Zero places passes: a battalion outside any army may be held by no province. The
            // message says two for any higher count as well.
            if (Elementos(b.uIDBatallon, CDatosMapaGestion::PROVINCIA_TIERRA) > 1)
                m_Out << "battalion " << b.uIDBatallon << " stands in two provinces\n";
            return;
        }
        const SEjercito* pEjercito = m_Estado.GetEjercito(b.uIDEjercito);
        // The commander is named by uIDMando and not by setBatallones, so a battalion belongs to
        // its army through either one.
        if (pEjercito == nullptr)
            m_Out << "battalion " << b.uIDBatallon << " names a missing army\n";
        else if (pEjercito->uIDMando != b.uIDBatallon && !pEjercito->setBatallones.Contains(b.uIDBatallon))
            m_Out << "battalion " << b.uIDBatallon << " is not in the army it names\n";
        if (Elementos(b.uIDBatallon, CDatosMapaGestion::PROVINCIA_TIERRA) != 0)
            m_Out << "battalion " << b.uIDBatallon << " is in an army and among a province's units\n";
    }

    void Ejercito(const SEjercito& e)
    {
        const SBatallon* pMando = m_Estado.GetBatallon(e.uIDMando);
        // An army with commander 0 is accepted as having none. Otherwise the commander must exist
        // and name this army back.
        if (e.uIDMando != 0 && (pMando == nullptr || pMando->uIDEjercito != e.uIDEjercito))
            m_Out << "army " << e.uIDEjercito << " has a commander that does not name it\n";
        if (e.setBatallones.Contains(e.uIDMando))
            m_Out << "army " << e.uIDEjercito << " lists its commander among its battalions\n";
        for (uint32_t uID : e.setBatallones)
        {
            // This also finds a battalion listed by two armies: it can name only one of them, so
            // the other is reported.
            const SBatallon* pBatallon = m_Estado.GetBatallon(uID);
            if (pBatallon == nullptr || pBatallon->uIDEjercito != e.uIDEjercito)
                m_Out << "army " << e.uIDEjercito << " lists battalion " << uID << " that does not name it\n";
        }
        const SJugador* pJugador = m_Estado.GetJugador(e.uIDJugador);
        if (pJugador == nullptr || !pJugador->setEjercitos.Contains(e.uIDEjercito))
            m_Out << "army " << e.uIDEjercito << " is not among its owner's armies\n";
        const sProvincia* pDonde = m_Mapa.GetProvincia(e.actProv.uIDProvincia);
        // An army with a ship from GetBarcoDeEjercito is exempt from standing on land. Any other
        // must be listed by the province it names and by no second land province: listed in
        // provinces 5 and 8, it counts 2 and is reported. Other armies may share the province;
        // "alone" in the message concerns only this count.
        if (m_Estado.GetBarcoDeEjercito(e.uIDEjercito) == 0 &&
            (pDonde == nullptr || !pDonde->efectivoMilitar.setAgrupaciones.Contains(e.uIDEjercito) ||
             Agrupaciones(e.uIDEjercito, CDatosMapaGestion::PROVINCIA_TIERRA) != 1))
            m_Out << "army " << e.uIDEjercito << " does not stand in its province alone\n";
    }

    void Barco(const TBarco& b)
    {
        if (b.uIDFlota == 0)
        {
            if (Elementos(b.uIDBarco, CDatosMapaGestion::PROVINCIA_MAR) > 1)
                m_Out << "ship " << b.uIDBarco << " stands in two provinces\n";
            return;
        }
        const TFlota* pFlota = m_Estado.GetFlota(b.uIDFlota);
        // One message covers both a missing fleet and a fleet that does not list the ship. There
        // is no exception like the army's commander: every ship of a fleet has to be in setBarcos.
        if (pFlota == nullptr || !pFlota->setBarcos.Contains(b.uIDBarco))
            m_Out << "ship " << b.uIDBarco << " is not in the fleet it names\n";
        if (Elementos(b.uIDBarco, CDatosMapaGestion::PROVINCIA_MAR) != 0)
            m_Out << "ship " << b.uIDBarco << " is in a fleet and among a province's units\n";
    }

    void Flota(const TFlota& f)
    {
        for (uint32_t uID : f.setBarcos)
        {
            const TBarco* pBarco = m_Estado.GetBarco(uID);
            if (pBarco == nullptr || pBarco->uIDFlota != f.uIDFlota)
                m_Out << "fleet " << f.uIDFlota << " lists ship " << uID << " that does not name it\n";
        }
        const SJugador* pJugador = m_Estado.GetJugador(f.uIDJugador);
        if (pJugador == nullptr || !pJugador->setFlotas.Contains(f.uIDFlota))
            m_Out << "fleet " << f.uIDFlota << " is not among its owner's fleets\n";
        const sProvincia* pDonde = m_Mapa.GetProvincia(f.actProv.uIDProvincia);
        // Fleets have no exemption like that of carried armies, so each must stand in exactly one
        // sea province.
        if (pDonde == nullptr || !pDonde->efectivoMilitar.setAgrupaciones.Contains(f.uIDFlota) ||
            Agrupaciones(f.uIDFlota, CDatosMapaGestion::PROVINCIA_MAR) != 1)
            m_Out << "fleet " << f.uIDFlota << " does not stand in its province alone\n";
    }

    void Jugador(const SJugador& j)
    {
        // The other end of the owner test in Ejercito: an army listed by two players is found
        // here, since it names one owner.
        for (uint32_t uID : j.setEjercitos)
        {
            const SEjercito* pEjercito = m_Estado.GetEjercito(uID);
            if (pEjercito == nullptr || pEjercito->uIDJugador != j.uIDJugador)
                m_Out << "player lists army " << uID << " that is not its own\n";
        }
        for (uint32_t uID : j.setFlotas)
        {
            const TFlota* pFlota = m_Estado.GetFlota(uID);
            if (pFlota == nullptr || pFlota->uIDJugador != j.uIDJugador)
                m_Out << "player lists fleet " << uID << " that is not its own\n";
        }
    }

    void Provincia(const sProvincia& p)
    {
        // The province's type decides whether its ids are looked up as ships and fleets or as
        // battalions and armies.
        const bool bMar = m_Mapa.GetTipoProvincia(p) == CDatosMapaGestion::PROVINCIA_MAR;
        const auto& militar = p.efectivoMilitar;
        for (uint32_t uID : militar.setAgrupaciones)
        {
            const bool bExiste = bMar ? m_Estado.GetFlota(uID) != nullptr : m_Estado.GetEjercito(uID) != nullptr;
            if (!bExiste)
                m_Out << "province holds missing group " << uID << "\n";
        }
        CIdSet orden;
        for (uint32_t uID : militar.listOrdenAgrupaciones)
            orden.Insert(uID);
        // The sizes are compared too because a set hides repeats: the order 4, 4, 9 gives the same
        // set as the groups 4 and 9, but 3 entries against 2.
        if (orden != militar.setAgrupaciones ||
            militar.listOrdenAgrupaciones.size() != militar.setAgrupaciones.GetCount())
            m_Out << "province's group order differs from its groups\n";
        for (uint32_t uID : militar.setElementos)
        {
            // Only units outside any group may be listed by a province; a grouped one is placed
            // through its army or fleet.
            const bool bSuelto = bMar ? m_Estado.GetBarco(uID) != nullptr && m_Estado.GetBarco(uID)->uIDFlota == 0
                                      : m_Estado.GetBatallon(uID) != nullptr &&
                                            m_Estado.GetBatallon(uID)->uIDEjercito == 0;
            if (!bSuelto)
                m_Out << "province holds unit " << uID << " that is missing or grouped\n";
        }
        // Only existence is tested here, as Run already counts the holders of each merchant ship.
        for (uint32_t uID : p.efectivoComecial.setElementos)
            if (m_Estado.GetBarcoComercial(uID) == nullptr)
                m_Out << "province holds missing merchant ship " << uID << "\n";
    }

    const CEstadoJuego& m_Estado;
    const CDatosMapaGestion& m_Mapa;
    std::ostringstream m_Out;
};
} // namespace

// An empty result means that no mismatch was found; otherwise each one ends with a line break.
std::string CampaignStateFaults(const CEstadoJuego& estado)
{
    return CChecker(estado).Run();
}

#include "platform/Safeguards.h"
