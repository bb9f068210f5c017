// battlerun's tournament: each battle is a child run of the program, so every seed starts from a fresh game.
#include "BattleTournament.h"
#include "ChildRun.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

// Plays a series of battles as child runs with consecutive seeds and turns their printed text into
// one line per battle and a closing summary. RunTournament starts the children one after another,
// and this function picks the known lines out of each output into an SBatallaTorneo, which the two
// formatting functions then read. `bLeida` is set by the outcome line alone and decides whether a
// battle counts at all. Lines that match no pattern are skipped, and a later line of the same kind
// replaces the earlier one.
void LeerBatallaTorneo(const std::string& sSalida, SBatallaTorneo& batalla)
{
    std::istringstream lineas(sSalida);
    std::string sLinea;
    while (std::getline(lineas, sLinea))
    {
        char szGanador[8] = {};
        unsigned uResultado = 0;
        unsigned uPaso = 0;
        int64_t aiBajas[2] = {};
        int64_t aiTotal[2] = {};
        // All three conversions must succeed, so a cut-off line is not taken as an outcome. The
        // width 7 leaves room for the terminator in the eight-character buffer.
        if (std::sscanf(sLinea.c_str(), "outcome: result %u winner side %7s step %u", &uResultado, szGanador,
                        &uPaso) == 3)
        {
            batalla.bLeida = true;
            batalla.uResultado = uResultado;
            batalla.uPaso = uPaso;
            const std::string sGanador = szGanador;
            // Any word other than "0" or "1" becomes -1, the mark of an undecided battle that the
            // functions below test for.
            batalla.iGanador = sGanador == "0" ? 0 : sGanador == "1" ? 1 : -1;
        }
        else if (std::sscanf(sLinea.c_str(),
                             "losses: side 0 %" SCNd64 " of %" SCNd64 ", side 1 %" SCNd64 " of %" SCNd64,
                             &aiBajas[0], &aiTotal[0], &aiBajas[1], &aiTotal[1]) == 4)
        {
            for (int i = 0; i < 2; ++i)
            {
                batalla.aiBajas[i] = aiBajas[i];
                batalla.aiTotal[i] = aiTotal[i];
            }
        }
        else if (std::sscanf(sLinea.c_str(),
                             "beyond the sea: side 0 %" SCNd64 " of %" SCNd64 ", side 1 %" SCNd64 " of %" SCNd64,
                             &aiBajas[0], &aiTotal[0], &aiBajas[1], &aiTotal[1]) == 4)
        {
            // Just the first number of each pair is kept; the totals are read so that the whole
            // pattern has to match.
            batalla.bFuera = true;
            batalla.aiFuera[0] = aiBajas[0];
            batalla.aiFuera[1] = aiBajas[1];
        }
        else if (sLinea.rfind("stall: ", 0) == 0)
            batalla.bQuieta = true;
        else if (sLinea.rfind("battle: side ", 0) == 0 && !sLinea.empty() && sLinea.back() == ')' &&
                 (sLinea.find(" wins at step ") != std::string::npos ||
                  sLinea.find(" retreats at step ") != std::string::npos))
        {
            // "... wins at step N (result R, reason)" or "... retreats at step N (reason)".
            const size_t uAbre = sLinea.find('(');
            // The length leaves out both brackets: "(result 2, time limit)" gives "result 2, time
            // limit", and the next step cuts that to "time limit". With "(result 2)" there is no
            // comma and the reason ends up empty.
            std::string sDentro = sLinea.substr(uAbre + 1, sLinea.size() - uAbre - 2);
            if (const size_t uComa = sDentro.find(", "); sDentro.rfind("result ", 0) == 0)
                sDentro = uComa != std::string::npos ? sDentro.substr(uComa + 2) : std::string();
            batalla.sMotivo = sDentro;
        }
    }
}

// Builds a line such as "seed 7: side 1 wins at step 420 (result 2, time limit); lost: ...". A
// battle without an outcome line stops after the seed, since its other fields hold no result to
// show.
std::string LineaBatallaTorneo(const SBatallaTorneo& batalla)
{
    std::ostringstream linea;
    linea << "seed " << batalla.uSemilla << ": ";
    if (!batalla.bLeida)
        return linea.str() + "the battle did not run";
    if (batalla.iGanador < 0)
        linea << "undecided at step " << batalla.uPaso;
    else
        linea << "side " << batalla.iGanador << " wins at step " << batalla.uPaso << " (result "
              << batalla.uResultado << (batalla.sMotivo.empty() ? "" : ", " + batalla.sMotivo) << ")";
    linea << "; lost: side 0 " << batalla.aiBajas[0] << " of " << batalla.aiTotal[0] << ", side 1 "
          << batalla.aiBajas[1] << " of " << batalla.aiTotal[1];
    if (batalla.bFuera)
        linea << "; beyond the sea: side 0 " << batalla.aiFuera[0] << ", side 1 " << batalla.aiFuera[1];
    if (batalla.bQuieta)
        linea << "; stood still";
    return linea.str();
}

// Battles without an outcome are counted only in the total, so wins and undecided ones may add up
// to less than it. Undecided battles count towards the losses but not towards the mean deciding
// step.
std::string ResumenTorneo(const std::vector<SBatallaTorneo>& batallas)
{
    uint32_t auVictorias[2] = {};
    uint32_t uSinDecidir = 0;
    uint32_t uAntesDelLimite = 0;
    uint64_t uPasos = 0;
    int64_t aiBajas[2] = {};
    uint32_t uLeidas = 0;
    uint32_t uQuietas = 0;
    bool bFuera = false;
    int64_t iFuera = 0;
    int64_t iBarcos = 0;
    for (const SBatallaTorneo& batalla : batallas)
    {
        if (!batalla.bLeida)
            continue;
        ++uLeidas;
        uQuietas += batalla.bQuieta ? 1 : 0;
        aiBajas[0] += batalla.aiBajas[0];
        aiBajas[1] += batalla.aiBajas[1];
        if (batalla.bFuera)
        {
            bFuera = true;
            iFuera += batalla.aiFuera[0] + batalla.aiFuera[1];
            // The ships' total comes from the "losses:" line, and only battles that printed a
            // "beyond the sea" line add to it.
            iBarcos += batalla.aiTotal[0] + batalla.aiTotal[1];
        }
        // Leaves before the winner is used as an index, which -1 must never be.
        if (batalla.iGanador < 0)
        {
            ++uSinDecidir;
            continue;
        }
        ++auVictorias[batalla.iGanador];
        uPasos += batalla.uPaso;
        // Only the exact reason "time limit" is held back; a win with an empty reason counts as
        // decided earlier.
        uAntesDelLimite += batalla.sMotivo != "time limit" ? 1 : 0;
    }
    const uint32_t uDecididas = auVictorias[0] + auVictorias[1];
    std::ostringstream linea;
    // The means are whole-number divisions: deciding steps 100 and 251 give 175. Each divisor is
    // tested first, so a series with nothing decided or nothing read prints 0.
    linea << "summary: " << batallas.size() << " battles: side 0 won " << auVictorias[0] << ", side 1 won "
          << auVictorias[1] << ", undecided " << uSinDecidir << "; " << uAntesDelLimite
          << " decided before the time limit; mean deciding step "
          << (uDecididas != 0 ? uPasos / uDecididas : 0) << "; mean losses: side 0 "
          << (uLeidas != 0 ? aiBajas[0] / uLeidas : 0) << ", side 1 "
          << (uLeidas != 0 ? aiBajas[1] / uLeidas : 0) << "; stood still " << uQuietas;
    if (bFuera)
        linea << "; beyond the sea at the end: " << iFuera << " of " << iBarcos << " ships";
    return linea.str();
}

// A failed child sets the exit code to 1 but does not stop the series, so the remaining seeds are
// still played and the summary is still printed.
int RunTournament(const std::string& sPrograma, const std::string& sBatalla, uint32_t uPrimeraSemilla,
                  uint32_t uBatallas, uint32_t uPasos)
{
    std::vector<SBatallaTorneo> batallas;
    int iCodigo = 0;
    for (uint32_t i = 0; i < uBatallas; ++i)
    {
        SBatallaTorneo batalla;
        // First seed 5 and three battles give seeds 5, 6 and 7.
        batalla.uSemilla = uPrimeraSemilla + i;
        // popen hands the order to a shell, so the program and battle names go through Citado
        // first.
        std::string sOrden =
            Citado(sPrograma) + " " + Citado(sBatalla) + " --seed " + std::to_string(batalla.uSemilla);
        // 0 means that no limit was asked for, and the child then keeps its own default.
        if (uPasos != 0)
            sOrden += " --steps " + std::to_string(uPasos);
        std::string sSalida;
        // The error stream is joined to the output, so the text read back holds the child's
        // complaints as well.
        if (!TerminarHijo(popen((sOrden + " 2>&1").c_str(), "r"), sSalida))
            iCodigo = 1;
        // Read even after a failure: a child that printed its outcome first still gets a full
        // line.
        LeerBatallaTorneo(sSalida, batalla);
        std::printf("%s\n", LineaBatallaTorneo(batalla).c_str());
        batallas.push_back(batalla);
    }
    std::printf("%s\n", ResumenTorneo(batallas).c_str());
    return iCodigo;
}
