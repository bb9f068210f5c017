// A side made the local human, and timed UI events read from text and handed to that player.
#include "battle/mode/players/HumanInputFeed.h"

#include "campaign/state/records/TurnRecords.h"
#include "campaign/state/records/UnitRecords.h"
#include "campaign/state/records/ConflictRecords.h"
#include "battle/mode/players/AIJugadorBatallaLocalHumano.h"
#include "core/runtime/FourCC.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/Safeguards.h"

namespace
{
/// A whole number without sign or point, within 32 bits.
bool ReadWhole(const std::string& token, uint32_t& out)
{
    // The whole token must be consumed, so "12a" fails although its digits parse. In that case out
    // already holds 12, so callers must look at the result before using it. A value above
    // 4294967295 is reported as out of range.
    const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), out);
    return !token.empty() && token[0] != '-' && token[0] != '+' && ec == std::errc() &&
           p == token.data() + token.size();
}

/// An unsigned or signed 32-bit integer, or a finite number with a point as its float's bits.
bool ReadWord(const std::string& token, uint32_t& out)
{
    const char* pBegin = token.data();
    const char* pEnd = token.data() + token.size();
    // A point or an exponent selects the float reading: "1.5" is stored as 0x3FC00000, and "1e3"
    // is a float too. A token with an x goes on to the decimal integer reading, which stops at the
    // x and refuses it.
    if (token.find_first_of(".eE") != std::string::npos && token.find_first_of("xX") == std::string::npos)
    {
        float f = 0.0f;
        const auto [p, ec] = std::from_chars(pBegin, pEnd, f);
        if (ec != std::errc() || p != pEnd || !std::isfinite(f))
            return false;
        out = std::bit_cast<uint32_t>(f);
        return true;
    }
    if (!token.empty() && token[0] == '-')
    {
        // Negative numbers keep their two's complement bits, so "-1" becomes 0xFFFFFFFF. The
        // lowest value accepted is -2147483648.
        int32_t i = 0;
        const auto [p, ec] = std::from_chars(pBegin, pEnd, i);
        if (ec != std::errc() || p != pEnd)
            return false;
        out = static_cast<uint32_t>(i);
        return true;
    }
    const auto [p, ec] = std::from_chars(pBegin, pEnd, out);
    return ec == std::errc() && p == pEnd;
}
} // namespace

bool MakeSideLocalHuman(const TInfoConflicto& conflicto, uint32_t uBando,
                        const std::function<SJugador*(uint32_t)>& jugador)
{
    if (uBando > 1 || !jugador)
        return false;
    // This is a copy, so adding the main player below leaves the conflict's own set as it was. An
    // id of 0 means the side has no main player.
    CIdSet ids = uBando == 1 ? conflicto.setJugAtacantes : conflicto.setJugDefensores;
    const uint32_t uPrincipal = uBando == 1 ? conflicto.uIDJugAtacante : conflicto.uIDJugDefensor;
    if (uPrincipal != 0)
        ids.Insert(uPrincipal);
    bool bAlguno = false;
    // Ids the lookup does not know are passed over. One known player is enough for success.
    for (uint32_t id : ids)
        if (SJugador* pJugador = jugador(id))
        {
            pJugador->hTipo = StrHandle("JUGADOR_LOCAL_HUMANO");
            bAlguno = true;
        }
    return bAlguno;
}

// Events are gathered in a local list and replace the member only after the last line has been
// read. A failed load therefore keeps the previous script and its position.
bool CHumanInputFeed::Load(const std::string& text, std::string* pError)
{
    std::vector<SEvento> eventos;
    std::istringstream lines(text);
    std::string line;
    uint32_t uLinea = 0;
    // Returns false so that a failed check can leave Load in one statement. It reads the line
    // counter by reference and so names the line being read at that moment.
    const auto fail = [&](const char* pszPorque)
    {
        if (pError != nullptr)
            *pError = "line " + std::to_string(uLinea) + ": " + pszPorque;
        return false;
    };
    while (std::getline(lines, line))
    {
        // Counted before comments and blank lines are skipped, so the number in an error matches
        // the line in the text, starting from 1.
        ++uLinea;
        if (const size_t uHash = line.find('#'); uHash != std::string::npos)
            line.erase(uHash);
        std::istringstream words(line);
        std::string paso;
        if (!(words >> paso))
            continue;
        SEvento evento{};
        std::string numero;
        std::string emisor;
        if (!ReadWhole(paso, evento.uPaso))
            return fail("the step is a whole number from 0");
        if (!(words >> numero) || !ReadWhole(numero, evento.msg.uMsg))
            return fail("a step and a message number first");
        if (!(words >> emisor) || (emisor != "-" && emisor.size() != 4))
            return fail("the sender is four characters or -");
        evento.msg.uSender = 0;
        // The first character ends up in the highest byte: "VREF" gives 0x56524546. The cast to
        // unsigned char stops a character above 127 from spreading its sign over the other bytes.
        if (emisor != "-")
            for (const char c : emisor)
                evento.msg.uSender = (evento.msg.uSender << 8) | static_cast<unsigned char>(c);
        // Parameters are numbered from 1, and the limit is tested before Param is called, so the
        // index never passes kUIMsgParamCount.
        uint32_t uParam = 1;
        for (std::string token; words >> token; ++uParam)
        {
            if (uParam > kUIMsgParamCount)
                return fail("too many parameters");
            if (!ReadWord(token, evento.msg.Param(uParam)))
                return fail("a parameter is not a number");
        }
        // Step stops at the first event that is not yet due, so a later line with an earlier step
        // would be held back behind it. Equal steps are allowed and keep their order in the text.
        if (!eventos.empty() && evento.uPaso < eventos.back().uPaso)
            return fail("steps go backwards");
        eventos.push_back(evento);
    }
    // The cursor goes back to the start together with the new list, as the old position means
    // nothing in it.
    m_Eventos = std::move(eventos);
    m_uSiguiente = 0;
    return true;
}

uint32_t CHumanInputFeed::Step(uint32_t uPaso, CAIJugadorBatallaLocalHumano& jugador)
{
    return Step(uPaso, [&jugador](sUIMsg& msg) { jugador.OnUIMessage(msg); });
}

// Hands over overdue events as well as those of this very step: if it is called for step 5 and
// then for step 9, events of steps 6 and 7 are delivered in the second call. The cursor only moves
// forward, so each event is handed once per load.
uint32_t CHumanInputFeed::Step(uint32_t uPaso, const std::function<void(sUIMsg&)>& entregar)
{
    uint32_t uEntregados = 0;
    while (m_uSiguiente < m_Eventos.size() && m_Eventos[m_uSiguiente].uPaso <= uPaso)
    {
        // The receiver may change the message, so it gets a copy and the stored script stays as
        // loaded. The cursor has moved on before the call, so a nested Step would not deliver the
        // same event again.
        sUIMsg msg = m_Eventos[m_uSiguiente++].msg;
        entregar(msg);
        ++uEntregados;
    }
    return uEntregados;
}
