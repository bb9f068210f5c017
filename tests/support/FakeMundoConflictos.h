// The province, player and controller operations of a conflict's outcome, answered as a test sets them and
// recorded in the order they are called.
#pragma once

#include "campaign/conflicts/MundoConflictos.h"
#include "campaign/state/records/IdSet.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// Plays the world that a conflict's outcome acts on. Questions are answered from public fields the
// test sets beforehand, while orders add a line of text to one shared list, so a test can check
// both what was done and in which sequence. The orders do not touch the fields that the questions
// read: conquering a province or lifting a siege leaves later answers as they were. Battle codes
// are the exception to the list and go to a map by player.
class CFakeMundoConflictos final : public IMundoConflictos
{
public:
    bool HayFuerzas(uint32_t uIDProvincia) const override { return provinciasConFuerzas.count(uIDProvincia) != 0; }
    void OrdenarAgrupaciones(uint32_t /*uIDProvincia*/, const CIdSet& grupos, std::vector<uint32_t>& out) const override
    {
        // Keeps the order in which the set is walked, so the expected lines follow from the set
        // alone.
        out.assign(grupos.begin(), grupos.end());
    }
    bool AceptaRetirada(uint32_t uIDProvincia, uint32_t /*uIDAgrupacion*/, uint32_t /*uIDPerdedor*/,
                        uint32_t /*uIDGanador*/) const override
    {
        return provinciasRefugio.count(uIDProvincia) != 0;
    }
    bool AcogerRetirada(uint32_t uIDProvincia, uint32_t uIDAgrupacion, uint32_t uIDPerdedor,
                        uint32_t uIDGanador) override
    {
        // Uses the same test as AceptaRetirada, so the question and the order cannot disagree. A
        // refusal returns before the line is written, and the list therefore holds accepted
        // retreats only.
        if (!AceptaRetirada(uIDProvincia, uIDAgrupacion, uIDPerdedor, uIDGanador))
            return false;
        llamadas.push_back("acoger " + std::to_string(uIDAgrupacion) + " en " + std::to_string(uIDProvincia));
        return true;
    }
    void DevolverAgrupacion(uint32_t uIDEjercito, uint32_t /*uIDDesde*/, uint32_t uIDHacia) override
    {
        llamadas.push_back("devolver " + std::to_string(uIDEjercito) + " a " + std::to_string(uIDHacia));
    }
    void GetProvinciasAdyacentes(uint32_t /*uIDProvincia*/, std::vector<uint32_t>& out) const override
    {
        // The same neighbours are given whatever province is asked about.
        out = adyacentes;
    }
    void ConquistarProvincia(uint32_t uIDJugador, uint32_t uIDProvincia) override
    {
        llamadas.push_back("conquistar " + std::to_string(uIDProvincia) + " por " + std::to_string(uIDJugador));
    }
    uint32_t GetAsediador(uint32_t /*uIDProvincia*/) const override { return uAsediador; }
    void LevantarAsedio(uint32_t uIDProvincia) override
    {
        llamadas.push_back("levantar asedio " + std::to_string(uIDProvincia));
    }
    void CapturarEjercito(uint32_t uIDJugador, uint32_t uIDEjercito, uint32_t& uPrisioneros,
                          uint32_t& uSoldados) override
    {
        llamadas.push_back("capturar " + std::to_string(uIDEjercito) + " por " + std::to_string(uIDJugador));
        // The prisoners per army come from the test, while the soldiers are fixed at 100.
        uPrisioneros = uPrisionerosPorEjercito;
        uSoldados = 100;
    }
    uint32_t CapturarBarcos(uint32_t uIDJugador, const CIdSet& barcos) override
    {
        llamadas.push_back("capturar " + std::to_string(barcos.GetCount()) + " barcos por " + std::to_string(uIDJugador));
        // With five ships and uBarcosRetenidos at 2 the answer is 2, though the line above still
        // names five. The default limit keeps them all.
        return std::min(barcos.GetCount(), uBarcosRetenidos);
    }
    void AjusticiarPrisioneros(uint32_t uIDJugador, uint32_t /*uIDPerdedor*/, uint32_t uPrisioneros) override
    {
        llamadas.push_back("ajusticiar " + std::to_string(uPrisioneros) + " por " + std::to_string(uIDJugador));
    }
    uint32_t DesterrarPrisioneros(uint32_t uIDJugador, uint32_t /*uIDPerdedor*/, uint32_t uPrisioneros) override
    {
        llamadas.push_back("desterrar " + std::to_string(uPrisioneros) + " por " + std::to_string(uIDJugador));
        // Whole division rounds down: 7 prisoners give 3, and a single one gives 0.
        return uPrisioneros / 2;
    }
    // A second code for the same player replaces the first, and no line is added to llamadas.
    void ContarBatalla(uint32_t uIDJugador, uint32_t uCodigo) override { codigos[uIDJugador] = uCodigo; }
    // A player is run by the computer unless listed in humanos, so with the set left empty
    // everyone is.
    bool EsOrdenador(uint32_t uIDJugador) const override { return humanos.count(uIDJugador) == 0; }
    bool IsEliminado(uint32_t uIDJugador) const override { return eliminados.count(uIDJugador) != 0; }

    std::set<uint32_t> provinciasConFuerzas;
    std::set<uint32_t> provinciasRefugio;
    std::vector<uint32_t> adyacentes;
    uint32_t uAsediador = 0;
    uint32_t uPrisionerosPorEjercito = 0;
    uint32_t uBarcosRetenidos =
        UINT32_MAX; ///< the most ships a capture keeps (the rest sink for want of a port)
    std::set<uint32_t> humanos;
    std::set<uint32_t> eliminados;
    std::vector<std::string> llamadas;
    std::map<uint32_t, uint32_t> codigos; ///< each player's outcome code
};
