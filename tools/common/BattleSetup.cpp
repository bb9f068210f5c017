// Reading the battle set-up and its orders.
#include "BattleSetup.h"

#include "battle/mode/players/GestorGruposBase.h"
#include "battle/troops/ai/TropaAI.h"
#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace
{
/// The notation holds numbers past the signed 32-bit range as its largest: that value cannot be told from a
/// larger one and is refused.
constexpr uint32_t kMayorEntero = INT32_MAX - 1;

/// The first complaint of a reading; later ones are dropped.
class CLector
{
public:
    explicit CLector(std::string sFichero) : m_sFichero(std::move(sFichero)) {}

    // Returns false in every case, so a reader can complain and give up in one return statement.
    // Because the first complaint is kept, a caller may add a broader one after a failed read
    // without hiding the precise one.
    bool Fallo(uint32_t uLinea, const std::string& sMensaje)
    {
        if (m_sError.empty())
            m_sError = ErrorAt(m_sFichero, uLinea, sMensaje);
        return false;
    }
    bool Cargar(CSBNode& raiz)
    {
        std::error_code error;
        // The overload with an error code reports a path that cannot be examined as false instead
        // of throwing.
        if (!std::filesystem::is_regular_file(m_sFichero, error))
            return Fallo(0, "no such file");
        // Read from the disk as named: a set-up may live outside the data tree the game reads.
        CStream* pStream = OpenDiskFile(m_sFichero, FILE_MODE_READ);
        const bool bLeido = pStream != nullptr && raiz.LoadFromStream(pStream);
        // Released before the result is looked at, so the success and failure paths below both
        // leave no stream open.
        if (pStream != nullptr)
            StreamRelease(pStream);
        if (bLeido)
            return true;
        // The parser says "LINE:COLUMN: why" where it stopped.
        const std::string& sFallo = CSBNode::LastParseFault();
        // Without a stream nothing was parsed in this call, so the parser's last fault would not
        // be about this file.
        if (pStream == nullptr || sFallo.empty())
            return Fallo(1, "not a readable definition file");
        // Bypasses Fallo because the parser's text already starts with its own line and column;
        // ErrorAt would put a second line number in front.
        if (m_sError.empty())
            m_sError = m_sFichero + ":" + sFallo;
        return false;
    }
    // A number counts whether or not it carries a key, so the same test serves PASO and the bare
    // positions in a list. A node without data is no number.
    static bool EsNumero(const CSBNode& nodo)
    {
        const uint32_t uKind = nodo.GetData() != nullptr ? nodo.GetData()->uKind : SB_KIND_NONE;
        return uKind == SB_KIND_NUMBER || uKind == SB_KIND_KEYED_NUMBER;
    }
    static bool EsTexto(const CSBNode& nodo)
    {
        return nodo.GetData() != nullptr && SBIsTextKind(nodo.GetData()->uKind);
    }
    static bool EsBloque(const CSBNode& nodo)
    {
        return nodo.GetData() != nullptr && nodo.GetData()->uKind == SB_KIND_BLOCK;
    }
    /// A whole number from 0 to the maximum.
    bool Entero(const CSBNode& nodo, const char* pszQue, uint32_t uMax, uint32_t& uValor)
    {
        const int32_t iValor = nodo.GetInt(-1);
        // The sign is tested before the cast: -1 turned unsigned would be 4294967295 and could
        // slip under a large maximum. uValor is written only on success, so a refused value leaves
        // the caller's default in place.
        if (!EsNumero(nodo) || iValor < 0 || static_cast<uint32_t>(iValor) > uMax)
            return Fallo(nodo.GetLine(),
                         std::string(pszQue) + " wants a whole number from 0 to " + std::to_string(uMax));
        uValor = static_cast<uint32_t>(iValor);
        return true;
    }
    bool Texto(const CSBNode& nodo, const char* pszQue, std::string& sValor)
    {
        // An empty text is refused like a missing one, so a name read through here has at least
        // one character.
        if (!EsTexto(nodo) || nodo.GetText(nullptr) == nullptr || *nodo.GetText("") == '\0')
            return Fallo(nodo.GetLine(), std::string(pszQue) + " wants a quoted text");
        sValor = nodo.GetText("");
        return true;
    }
    /// Every keyed child of the block is one of the known keys.
    bool SoloClaves(const CSBNode& bloque, std::initializer_list<const char*> claves)
    {
        // Checks only the block's direct children and only their keys. Absent keys pass, so the
        // callers test for those they require.
        for (CSBNode hijo = bloque.GetFirstChild(); !hijo.IsEmpty(); hijo = hijo.GetNextSibling())
        {
            const StrHandle hClave = hijo.GetKeyHandle();
            const bool bConocida =
                hClave && std::any_of(claves.begin(), claves.end(),
                                      [&](const char* c) { return hClave == StrHandle(c); });
            if (!bConocida)
                return Fallo(hijo.GetLine(), hClave ? std::string("unknown key ") + hClave.Text()
                                                    : std::string("a value without a key"));
        }
        return true;
    }
    const std::string& GetError() const { return m_sError; }
    const std::string& GetFichero() const { return m_sFichero; }

private:
    std::string m_sFichero;
    std::string m_sError;
};

/// Messages some of whose parameters are addresses in the game (a distance, a soldier, the reinforcements'
/// lists): a word of a file would be taken as one.
bool LlevaDirecciones(uint32_t uMensaje)
{
    return uMensaje == kMsgEnemigoEnRango || uMensaje == kMsgMatarUnidad ||
           uMensaje == CGestorGruposBase::kMsgRefuerzos;
}

/// The key of a side's units and how its complaints name them.
struct SUnidades
{
    const char* pszClave;
    const char* pszUna;        ///< "a battalion"
    const char* pszDefinicion; ///< "troop"
};
constexpr SUnidades kBatallones{"BATALLONES", "a battalion", "troop"};
constexpr SUnidades kBarcos{"BARCOS", "a ship", "ship"};

// Reads one side in the order player, kind, units, stopping at the first complaint. SUnidades
// supplies the only unit key allowed, so BATALLONES in a naval set-up is refused as an unknown
// key, and BARCOS likewise on land.
bool LeerBando(CLector& lector, const CSBNode& raiz, const char* pszClave, const SUnidades& unidades,
               SBandoPrueba& bando)
{
    const CSBNode nodo = raiz.GetChild(pszClave);
    if (!CLector::EsBloque(nodo))
        return lector.Fallo(nodo.IsEmpty() ? 1 : nodo.GetLine(),
                            std::string(pszClave) + " [ ... ] is missing");
    bando.uLinea = nodo.GetLine();
    if (!lector.SoloClaves(nodo, {"JUGADOR", "TIPO", unidades.pszClave}))
        return false;
    const CSBNode jugador = nodo.GetChild("JUGADOR");
    if (jugador.IsEmpty())
        return lector.Fallo(nodo.GetLine(), std::string(pszClave) + " has no JUGADOR");
    if (!lector.Texto(jugador, "JUGADOR", bando.sJugador))
        return false;
    bando.uLineaJugador = jugador.GetLine();
    const CSBNode tipo = nodo.GetChild("TIPO");
    // TIPO may be left out and then means the computer. The refusal further down is thus reached
    // only with a TIPO that was written, whose line it can name.
    std::string sTipo = "ORDENADOR";
    if (!tipo.IsEmpty() && !lector.Texto(tipo, "TIPO", sTipo))
        return false;
    if (sTipo == "ORDENADOR")
        bando.eTipo = SBandoPrueba::kOrdenador;
    else if (sTipo == "RED")
        bando.eTipo = SBandoPrueba::kRed;
    else
        return lector.Fallo(tipo.GetLine(),
                            "TIPO is \"ORDENADOR\" (computer) or \"RED\" (network), not \"" + sTipo + "\"");
    const CSBNode batallones = nodo.GetChild(unidades.pszClave);
    if (!CLector::EsBloque(batallones) || batallones.GetCount() == 0)
    {
        std::string sDefinicion = unidades.pszDefinicion;
        // Makes the placeholder of the complaint from the definition's name: "troop" becomes
        // "TROOP". The cast to unsigned char is needed because toupper is undefined for negative
        // char values.
        for (char& c : sDefinicion)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return lector.Fallo(batallones.IsEmpty() ? nodo.GetLine() : batallones.GetLine(),
                            std::string(pszClave) + " wants " + unidades.pszClave + " [ \"" + sDefinicion +
                                "\" ... ] with one at least");
    }
    for (CSBNode b = batallones.GetFirstChild(); !b.IsEmpty(); b = b.GetNextSibling())
    {
        std::string sTropa;
        // Units are bare texts, so one with a key is refused before its text is read. If Texto
        // fails instead, its own complaint came first and is the one kept.
        if (b.GetKeyHandle() || !lector.Texto(b, unidades.pszUna, sTropa))
            return lector.Fallo(b.GetLine(), std::string(unidades.pszUna) + " is a quoted " +
                                                 unidades.pszDefinicion + " definition");
        bando.batallones.push_back(sTropa);
        bando.lineasBatallones.push_back(b.GetLine() != 0 ? b.GetLine() : batallones.GetLine());
    }
    return true;
}

// Needs a set-up already read with success, since the side's kind and the lengths of both unit
// lists decide which values are accepted. Fields are filled as they are read, so after a false
// return the order may be half filled.
bool LeerOrden(CLector& lector, const CSBNode& nodo, const SBatallaPrueba& batalla, SOrdenPrueba& orden)
{
    orden.uLinea = nodo.GetLine();
    if (!CLector::EsBloque(nodo))
        return lector.Fallo(nodo.GetLine(), "an order is a block [ .PASO .BANDO .BATALLONES .MENSAJE ... ]");
    if (!lector.SoloClaves(nodo, {"PASO", "BANDO", "BATALLONES", "MENSAJE", "PUNTO", "OBJETIVO", "P1", "P2",
                                  "P3", "P4", "P5"}))
        return false;
    // Tested before any value is read, so that a missing key is named as missing and not reported
    // as a bad number.
    for (const char* pszClave : {"PASO", "BANDO", "BATALLONES", "MENSAJE"})
        if (!nodo.HasKey(pszClave))
            return lector.Fallo(nodo.GetLine(), std::string("the order has no ") + pszClave);
    // The limit of 1 on BANDO is what keeps the indexing of batalla.bandos below within its two
    // sides. A PASO of 0 passes here and gets its own message next.
    if (!lector.Entero(nodo.GetChild("PASO"), "PASO", 1000000, orden.uPaso) ||
        !lector.Entero(nodo.GetChild("BANDO"), "BANDO", 1, orden.uBando) ||
        !lector.Entero(nodo.GetChild("MENSAJE"), "MENSAJE", kNumMsgTropa - 1, orden.uMensaje))
        return false;
    if (orden.uPaso == 0)
        return lector.Fallo(nodo.GetChild("PASO").GetLine(), "PASO counts from 1");
    if (LlevaDirecciones(orden.uMensaje))
        return lector.Fallo(nodo.GetChild("MENSAJE").GetLine(),
                            "message " + std::to_string(orden.uMensaje) + " cannot be given from a file");
    const SBandoPrueba& bando = batalla.bandos[orden.uBando];
    if (bando.eTipo == SBandoPrueba::kRed)
        return lector.Fallo(nodo.GetChild("BANDO").GetLine(),
                            "side " + std::to_string(orden.uBando) +
                                " is played over the network: its orders come from the other machine");
    const CSBNode batallones = nodo.GetChild("BATALLONES");
    if (!CLector::EsBloque(batallones) || batallones.GetCount() == 0)
        return lector.Fallo(batallones.GetLine(), "BATALLONES wants [ positions ] with one at least");
    const auto uNum = static_cast<uint32_t>(bando.batallones.size());
    for (CSBNode b = batallones.GetFirstChild(); !b.IsEmpty(); b = b.GetNextSibling())
    {
        uint32_t uPos = 0;
        // LeerBando refuses a side without units, so uNum is at least 1 and the subtraction does
        // not wrap. A side of three battalions accepts positions 0 to 2.
        if (!lector.Entero(b, "a battalion position", uNum - 1, uPos))
            return false;
        orden.batallones.push_back(uPos);
    }
    static constexpr const char* kParams[] = {"P1", "P2", "P3", "P4", "P5"};
    // Parameters left out of the file stay 0. kParams must keep as many names as orden.params has
    // places, as the index runs over both.
    for (size_t i = 0; i < orden.params.size(); ++i)
        if (nodo.HasKey(kParams[i]) &&
            !lector.Entero(nodo.GetChild(kParams[i]), kParams[i], kMayorEntero, orden.params[i]))
            return false;
    if (nodo.HasKey("PUNTO"))
    {
        const CSBNode punto = nodo.GetChild("PUNTO");
        bool bBien = CLector::EsBloque(punto) && punto.GetCount() == 2;
        // Stops at the first bad coordinate, so bBien ends up true only if both are good.
        for (uint32_t i = 0; bBien && i < 2; ++i)
        {
            const CSBNode c = punto.GetChildAt(i);
            // A 12 written without its point reads as about 1.7e-44, far under the 0.001 limit,
            // and is refused; a bare 0 has the same bits as 0.0 and passes. A small negative whole
            // number such as -5 reads as a NaN, which isfinite catches.
            orden.afPunto[i] = c.GetFloat(0.0f);
            // A whole number read as a float is a tiny denormal: the coordinate lacks its decimal point.
            bBien = CLector::EsNumero(c) && std::isfinite(orden.afPunto[i]) &&
                    (orden.afPunto[i] == 0.0f || std::fabs(orden.afPunto[i]) >= 1e-3f);
        }
        if (!bBien)
            return lector.Fallo(punto.GetLine(), "PUNTO wants [ x z ], two numbers with a decimal point");
        orden.bPunto = true;
    }
    if (nodo.HasKey("OBJETIVO"))
    {
        // The sides are 0 and 1, so 1 - uBando is the other one: an order of the attackers (1) is
        // checked against the list of the defenders (0).
        const auto uEnemigos = static_cast<uint32_t>(batalla.bandos[1 - orden.uBando].batallones.size());
        if (!lector.Entero(nodo.GetChild("OBJETIVO"), "OBJETIVO (an enemy battalion's position)",
                           uEnemigos - 1, orden.uObjetivo))
            return false;
        // Both would claim P1, the point for a coordinate and the target for a troop.
        if (orden.bPunto)
            return lector.Fallo(nodo.GetChild("OBJETIVO").GetLine(),
                                "an order has PUNTO or OBJETIVO, not both");
        orden.bObjetivo = true;
    }
    return true;
}
} // namespace

std::string ErrorAt(const std::string& sFichero, uint32_t uLinea, const std::string& sMensaje)
{
    return sFichero + ":" + std::to_string(uLinea) + ": " + sMensaje;
}

// Resets the set-up first, so nothing of an earlier reading survives in a reused one. Each step
// runs only while bBien holds, and after a failure batalla keeps what was read up to then, so use
// it only on true.
bool LeerBatallaPrueba(const std::string& sFichero, SBatallaPrueba& batalla, std::string& sError, bool bNaval)
{
    CLector lector(sFichero);
    batalla = SBatallaPrueba{};
    batalla.sFichero = sFichero;
    batalla.bNaval = bNaval;
    const SUnidades& unidades = bNaval ? kBarcos : kBatallones;
    CSBNode raiz;
    bool bBien =
        lector.Cargar(raiz) && lector.SoloClaves(raiz, {"ESCENARIO", "SEMILLA", "DEFENSOR", "ATACANTE"});
    if (bBien)
    {
        const CSBNode escenario = raiz.GetChild("ESCENARIO");
        bBien = escenario.IsEmpty() ? lector.Fallo(1, "ESCENARIO \"name\" is missing")
                                    : lector.Texto(escenario, "ESCENARIO", batalla.sEscenario);
        batalla.uLineaEscenario = escenario.GetLine();
    }
    // Without SEMILLA the seed keeps the default of 1 from SBatallaPrueba.
    if (bBien && raiz.HasKey("SEMILLA"))
        bBien = lector.Entero(raiz.GetChild("SEMILLA"), "SEMILLA", kMayorEntero, batalla.uSemilla);
    // The defenders are read first and the && stops there on failure, so a file with faults in
    // both sides reports the defenders' one.
    bBien = bBien && LeerBando(lector, raiz, "DEFENSOR", unidades, batalla.bandos[kBandoDefensor]) &&
            LeerBando(lector, raiz, "ATACANTE", unidades, batalla.bandos[kBandoAtacante]);
    if (bBien && batalla.bandos[0].sJugador == batalla.bandos[1].sJugador)
        bBien = lector.Fallo(batalla.bandos[1].uLineaJugador,
                             "both sides name the player " + batalla.bandos[1].sJugador);
    // Assigned on success too, when it is empty, so an old complaint in the caller's string is
    // cleared.
    sError = lector.GetError();
    return bBien;
}

// The set-up must come from a successful LeerBatallaPrueba, because the orders are checked against
// its sides. An empty ORDENES block is accepted and gives no orders.
bool LeerOrdenesPrueba(const std::string& sFichero, const SBatallaPrueba& batalla,
                       std::vector<SOrdenPrueba>& ordenes, std::string& sError)
{
    CLector lector(sFichero);
    ordenes.clear();
    CSBNode raiz;
    bool bBien = lector.Cargar(raiz) && lector.SoloClaves(raiz, {"ORDENES"});
    const CSBNode lista = raiz.GetChild("ORDENES");
    if (bBien && !CLector::EsBloque(lista))
        bBien = lector.Fallo(lista.IsEmpty() ? 1 : lista.GetLine(), "ORDENES [ [ order ] ... ] is missing");
    for (CSBNode nodo = lista.GetFirstChild(); bBien && !nodo.IsEmpty(); nodo = nodo.GetNextSibling())
    {
        SOrdenPrueba orden;
        bBien = LeerOrden(lector, nodo, batalla, orden);
        // The order is added even when its reading failed, which also ends the loop; after a false
        // return the list is not to be used.
        ordenes.push_back(orden);
    }
    // Stability keeps the file order within a step: orders for steps 5, 2 and 2 come out as the
    // first 2, the second 2, then 5.
    std::stable_sort(ordenes.begin(), ordenes.end(),
                     [](const SOrdenPrueba& a, const SOrdenPrueba& b) { return a.uPaso < b.uPaso; });
    sError = lector.GetError();
    return bBien;
}
