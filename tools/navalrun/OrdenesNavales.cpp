// Reading and sending navalrun's timed orders.
#include "OrdenesNavales.h"

#include "core/messaging/ReceptorMsg.h"
#include "naval/ships/BarcoBase.h"
#include "naval/mode/GestorGruposNaval.h"
#include "naval/mode/NavalOrderCheck.h"
#include "naval/ships/GestorBarcos.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
/// Orders have numbers 0 to 20; a few more are let through, to be ignored as any unknown number is.
constexpr uint32_t kOrdenMaxima = 255;
/// Ships a battle may hold.
constexpr uint32_t kBarcoMaximo = 0xFFFFFF;

// The whole string must be digits: from_chars skips no blanks and takes no sign for an unsigned
// number, and the end check refuses "12x". That text still leaves 12 in u, so u counts only when
// the result is true.
bool LeerEntero(const std::string& s, uint32_t& u)
{
    const char* pFin = s.data() + s.size();
    const auto r = std::from_chars(s.data(), pFin, u);
    return r.ec == std::errc() && r.ptr == pFin;
}

bool LeerParametro(const std::string& s, MsgParam& p)
{
    // The point alone picks the type: "2" goes as an integer and "2.0" as a float, while "1e5" is
    // refused because the integer read stops at the "e".
    if (s.find('.') == std::string::npos)
    {
        // Whole numbers may be negative: they travel as their 32-bit pattern.
        int64_t i = 0;
        const char* pFin = s.data() + s.size();
        const auto r = std::from_chars(s.data(), pFin, i);
        if (r.ec != std::errc() || r.ptr != pFin || i < INT32_MIN || i > UINT32_MAX)
            return false;
        // -1 becomes 0xFFFFFFFF, the same pattern as 4294967295; the 64-bit read lets both ends of
        // the range be checked first.
        p = static_cast<uint32_t>(i);
        return true;
    }
    float f = 0.0f;
    const char* pFin = s.data() + s.size();
    const auto r = std::from_chars(s.data(), pFin, f);
    if (r.ec != std::errc() || r.ptr != pFin || !std::isfinite(f))
        return false;
    p = MsgParamFromFloat(f);
    return true;
}
} // namespace

// sError must be empty on entry, since it doubles as the failure flag for each line. Orders are
// appended to what the vector holds, and after a failure the good lines before the bad one remain
// in it.
bool LeerOrdenesNavales(const std::string& sFichero, std::vector<SOrdenNaval>& ordenes, std::string& sError)
{
    std::ifstream entrada(sFichero);
    if (!entrada)
    {
        sError = sFichero + ":0: the orders file could not be read";
        return false;
    }
    std::string sLinea;
    uint32_t uLinea = 0;
    uint32_t uPasoAnterior = 0;
    while (std::getline(entrada, sLinea))
    {
        ++uLinea;
        std::istringstream campos(sLinea);
        std::vector<std::string> v;
        // Brackets are dropped only when blanks set them apart; "[5" stays one field and fails as
        // a step.
        for (std::string s; campos >> s;)
            if (s != "[" && s != "]")
                v.push_back(s);
        if (v.empty() || v[0][0] == '#')
            continue;
        const std::string sDonde = sFichero + ":" + std::to_string(uLinea) + ": ";
        SOrdenNaval orden;
        // The count comes first because the tests below index v[0] to v[2], and at most six fields
        // keep i - 3 within p[3].
        if (v.size() < 3 || v.size() > 6)
            sError = sDonde + "an order is STEP SHIP ORDER and up to three parameters";
        else if (!LeerEntero(v[0], orden.uPaso) || orden.uPaso == 0)
            sError = sDonde + "the step must be a whole number from 1";
        else if (orden.uPaso < uPasoAnterior)
            sError = sDonde + "the orders must come in step order";
        else if (!LeerEntero(v[1], orden.uBarco) || orden.uBarco == 0 || orden.uBarco > kBarcoMaximo)
            sError = sDonde + "the ship must be its creation number from 1";
        else if (!LeerEntero(v[2], orden.uOrden) || orden.uOrden > kOrdenMaxima)
            sError = sDonde + "the order must be a number from 0 to 255";
        for (size_t i = 3; sError.empty() && i < v.size(); ++i)
            if (!LeerParametro(v[i], orden.p[i - 3]))
                sError = sDonde + "bad parameter \"" + v[i] + "\"";
        if (!sError.empty())
            return false;
        // Equal steps pass the order test, so one step may hold several orders.
        uPasoAnterior = orden.uPaso;
        ordenes.push_back(orden);
    }
    return true;
}

void EnviarOrdenesNavales(const std::vector<SOrdenNaval>& ordenes, uint32_t uPaso, const svcGestorBarcos& barcos)
{
    for (const SOrdenNaval& orden : ordenes)
    {
        if (orden.uPaso != uPaso)
            continue;
        // LeerOrdenesNavales caps uBarco at 24 bits, so the number leaves the bits above them as
        // the prefix has them.
        const uint32_t uID = svcGestorBarcos::kPrefijoID | orden.uBarco;
        const CBarcoBase* pBarco = barcos.GetBarco(uID);
        if (pBarco == nullptr)
        {
            std::printf("order %u at step %u: no ship %u\n", orden.uOrden, uPaso, orden.uBarco);
            continue;
        }
        // Parameters left out of the line go as 0.
        const sMsg msg = sMsg::Make(orden.uOrden, orden.p[0], orden.p[1], orden.p[2]);
        SendMsg(pBarco->GetDatos().m_Nombre, &msg);
    }
}

void DarOrdenesNavales(const std::vector<SOrdenNaval>& ordenes, uint32_t uPaso, const svcGestorBarcos& barcos,
                       CGestorGruposNaval& grupos)
{
    for (const SOrdenNaval& orden : ordenes)
    {
        const uint32_t uID = svcGestorBarcos::kPrefijoID | orden.uBarco;
        // One null covers both another step and a missing ship, so here a missing ship is passed
        // over without a report.
        const CBarcoBase* pBarco = orden.uPaso == uPaso ? barcos.GetBarco(uID) : nullptr;
        if (pBarco == nullptr || BandoDeBarco(*pBarco) != static_cast<int32_t>(grupos.GetPlayerID()))
            continue;
        // Emptied for each order, or a second order in the same step would also reach the ship
        // selected for the first. The earlier selection is not put back.
        grupos.ClearGroup(CGestorGruposBase::kGrupoSeleccion);
        grupos.AddToGroup(uID, CGestorGruposBase::kGrupoSeleccion);
        grupos.SendOrderToSelection(sMsg::Make(orden.uOrden, orden.p[0], orden.p[1], orden.p[2]));
    }
}
