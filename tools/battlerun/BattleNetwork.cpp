// battlerun's network battles: session, granted steps and forged messages.
#include "BattleNetwork.h"

#include "CommandLine.h"
#include "RunSteps.h"

#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/Startup.h"
#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"
#include "core/runtime/GameTimer.h"
#include "net/NetLockstep.h"
#include "net/NetPeer.h"
#include "render/RendererService.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
using Reloj = std::chrono::steady_clock;
// Real-time limits, measured on the steady clock so that setting the machine's time moves none of
// them. Game time runs apart from them, on the fake clock that Marco advances by hand.
constexpr auto kEsperaUnion = std::chrono::seconds(30);
constexpr auto kEsperaJugador = std::chrono::seconds(60);
constexpr auto kEsperaPaso = std::chrono::seconds(60);
constexpr uint32_t kJugadores = 2;

void Dormir(int iMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(iMs));
}

// Takes "0" itself because NumeroArgumento serves values that start at 1, such as ports and steps,
// while a forged channel, subtype, parameter or payload value may well be 0.
bool Numero(const std::string& sTexto, uint32_t& uValor)
{
    if (sTexto == "0")
    {
        uValor = 0;
        return true;
    }
    return NumeroArgumento(sTexto.c_str(), uValor);
}
} // namespace

// Splits at the last colon, so an address may hold colons itself: "myhost:7000" gives "myhost" and
// 7000, while ":7000" or a text without a colon is refused. `sesion` is written only after every
// check has passed.
bool LeerDireccionRed(const std::string& sTexto, SSesionRed& sesion)
{
    const size_t uDosPuntos = sTexto.rfind(':');
    uint32_t uPuerto = 0;
    if (uDosPuntos == std::string::npos || uDosPuntos == 0 ||
        !NumeroArgumento(sTexto.c_str() + uDosPuntos + 1, uPuerto) || uPuerto > 65535)
        return false;
    sesion.sDireccion = sTexto.substr(0, uDosPuntos);
    sesion.uPuerto = uPuerto;
    return true;
}

// Both roles start the peer on the session's port before they part: the host then waits until two
// players are counted, the joiner searches until a connection holds. A quit request ends either
// wait early, and `sError` is filled before each false return.
bool AbrirSesionRed(const SSesionRed& sesion, std::string& sError)
{
    INetworkService* pRed = Plugins().pNetwork;
    if (pRed == nullptr)
    {
        sError = "battlerun: the game has no network service";
        return false;
    }
    // The peer is made anew on the asked port; nothing has hosted or joined yet.
    GetNetPeer()->Shutdown();
    if (!pRed->InitPeer(kGameAppGuid, static_cast<int32_t>(sesion.uPuerto)))
    {
        sError = "battlerun: the network could not be started";
        return false;
    }
    CNetPeer& peer = *GetNetPeer();
    peer.SetPlayerName(StrHandle(sesion.bHost ? "battlerun host" : "battlerun joiner"));
    if (sesion.bHost)
    {
        if (!peer.Host(StrHandle("battlerun"), StrHandle(), kJugadores))
        {
            sError = "battlerun: a game cannot be hosted on port " + std::to_string(sesion.uPuerto);
            return false;
        }
        const auto limite = Reloj::now() + kEsperaJugador;
        while (peer.EnumPlayers() < kJugadores && Reloj::now() < limite && !IsQuitRequested())
        {
            peer.DispatchMessages();
            Dormir(10);
        }
        // The wait also ends on the deadline or a quit, so the count decides once more whether
        // there is anybody to fight.
        if (peer.EnumPlayers() < kJugadores)
        {
            sError = "battlerun: nobody joined within 60 s";
            return false;
        }
        return true;
    }
    // The host may start after the joiner: a missing game is looked for again until the time is up.
    const auto limite = Reloj::now() + kEsperaUnion;
    // The search takes the address alone; the port was already handed over through InitPeer.
    const StrHandle hDireccion(sesion.sDireccion.c_str());
    while (Reloj::now() < limite && !IsQuitRequested())
    {
        // The order of the tests matters: Connect(0) takes the first game listed, so the list must
        // have been filled and found not empty before it. A failure at any of the four costs a 200
        // ms pause and a fresh search.
        if (peer.EnumHosts(hDireccion) && peer.GetSessionCount() > 0 && peer.Connect(0, StrHandle()) &&
            peer.IsInSession())
            return true;
        Dormir(200);
    }
    sError = "battlerun: no game to join at " + sesion.sDireccion + ":" + std::to_string(sesion.uPuerto) +
             " within 30 s";
    return false;
}

// One frame of the network battle. Messages are dispatched before the lockstep is updated, so that
// it works with what has just arrived, and the timer is read last, when the frame's grants are
// known.
void CPasosRed::Marco()
{
    const uint32_t uFps = GetGameTimer().GetRate();
    // A step's length in whole milliseconds: rate 30 moves the clock 33 ms, rate 10 moves it 100
    // ms. A rate of 0 is treated as 10, which keeps the division valid.
    m_Reloj.Advance(1000u / (uFps != 0 ? uFps : 10u));
    if (INetworkService* pRed = Plugins().pNetwork)
    {
        pRed->DispatchMessages();
        pRed->UpdateLockstep();
    }
    // Assigned, not added: Paso runs a frame only with nothing pending, so no step still owed is
    // overwritten there.
    m_uPendientes = GetGameTimer().Tick();
}

// Runs exactly one logic step per successful call. If a frame yields three steps, this call runs
// the first and the next two calls run the others without a new frame, even if the session has
// ended meanwhile, unless the host's check for a lost player stops them.
uint32_t CPasosRed::Paso()
{
    const auto limite = Reloj::now() + kEsperaPaso;
    if (CNetPeer* pPeer = GetNetPeer(); pPeer != nullptr && pPeer->IsHost() && !m_bOtroFuera &&
                                        pPeer->EnumPlayers() < kJugadores)
    {
        // A joiner that ended its battle leaves too, but never past what it was granted: the battle goes on
        // to that step, and needing one more means the other machine went away in the middle of it.
        m_bOtroFuera = true;
        // Noted once, when the loss is first seen. With a send tick of 120 the battle still runs
        // on to tick 120; only the call after that reports the player lost and returns 0.
        m_uUltimoConcedido = GetNetLockstep().GetSendTick();
    }
    if (m_bOtroFuera && GetNetLockstep().GetTickCount() >= m_uUltimoConcedido)
    {
        m_bOtroPerdido = true;
        return 0;
    }
    // Frames follow each other until one yields a step. The 1 ms sleep comes only after an empty
    // frame, so a granted step starts at once and waiting does not keep the processor busy.
    while (m_uPendientes == 0)
    {
        const CNetPeer* pPeer = GetNetPeer();
        if (pPeer == nullptr || !pPeer->IsInSession() || IsQuitRequested() || Reloj::now() >= limite)
            return 0;
        Marco();
        if (m_uPendientes == 0)
            Dormir(1);
    }
    // What a step draws is kept only until the next one, as in the game's frame.
    if (IRendererService* pRenderer = Plugins().pRenderer)
    {
        pRenderer->ClearDebug();
        pRenderer->ClearQueuedTexts();
    }
    GameRootTick();
    --m_uPendientes;
    // Reported after GameRootTick, once per step, so the lockstep hears of a step only when it has
    // really run.
    if (INetworkService* pRed = Plugins().pNetwork; pRed != nullptr && pRed->IsLockstepActive())
        pRed->OnLogicTick();
    return 1;
}

// Ends the session from either side. A joiner goes straight to Close; the host first keeps running
// frames, whose steps are counted but not played, until it is alone, the minute is up or a quit is
// asked.
void CPasosRed::Terminar()
{
    CNetPeer* pPeer = GetNetPeer();
    if (pPeer == nullptr || !pPeer->IsInSession())
        return;
    if (pPeer->IsHost())
    {
        const auto limite = Reloj::now() + kEsperaJugador;
        while (pPeer->IsInSession() && pPeer->EnumPlayers() > 1 && Reloj::now() < limite && !IsQuitRequested())
        {
            Marco();
            Dormir(1);
        }
    }
    pPeer->Close();
}

// Reads one message per line and stops at the first bad one. Messages from the lines before it
// stay in `mensajes`, so the list is complete only when true comes back.
bool LeerForja(const std::string& sFichero, std::vector<SMensajeForjado>& mensajes, std::string& sError)
{
    std::ifstream fichero(sFichero, std::ios::binary);
    if (!fichero)
    {
        sError = sFichero + ":1: cannot be read";
        return false;
    }
    std::string sLinea;
    uint32_t uLinea = 0;
    // Captures `uLinea` by reference, so the complaint names the line being read. It returns false
    // so that a check can complain and leave in one statement.
    const auto queja = [&](const std::string& sMotivo)
    {
        sError = sFichero + ":" + std::to_string(uLinea) + ": " + sMotivo;
        return false;
    };
    while (std::getline(fichero, sLinea))
    {
        // Counted before blank and comment lines are skipped, which keeps the numbers equal to
        // those an editor shows.
        ++uLinea;
        if (const size_t uComentario = sLinea.find('#'); uComentario != std::string::npos)
            sLinea.erase(uComentario);
        std::istringstream palabras(sLinea);
        std::string sPaso;
        if (!(palabras >> sPaso))
            continue;
        SMensajeForjado mensaje;
        std::string sCanal, sSubtipo, sParam, sPara;
        uint32_t uCanal = 0;
        uint32_t uSubtipo = 0;
        if (!NumeroArgumento(sPaso.c_str(), mensaje.uPaso))
            return queja("the step is a whole number from 1");
        if (!(palabras >> sCanal >> sSubtipo >> sParam >> sPara))
            return queja("a message is STEP CHANNEL SUBTYPE PARAM host|all ITEM...");
        if (!Numero(sCanal, uCanal) || uCanal > 3)
            return queja("the channel is 0 to 3");
        if (!Numero(sSubtipo, uSubtipo) || uSubtipo > 255)
            return queja("the subtype is 0 to 255");
        if (!Numero(sParam, mensaje.uParam))
            return queja("the parameter is a whole number");
        if (sPara != "host" && sPara != "all")
            return queja("a message goes to host or all, not " + sPara);
        mensaje.uCanal = static_cast<uint8_t>(uCanal);
        mensaje.uSubtipo = static_cast<uint8_t>(uSubtipo);
        mensaje.bATodos = sPara == "all";
        std::string sItem;
        while (palabras >> sItem)
        {
            // Only the first colon parts the class from its value, so "troop:1:4" leaves "1:4" to
            // be split again below.
            const size_t uDos = sItem.find(':');
            const std::string sClase = sItem.substr(0, uDos);
            const std::string sValor = uDos == std::string::npos ? std::string() : sItem.substr(uDos + 1);
            uint32_t uValor = 0;
            // Appends four bytes, lowest first, whatever the machine's byte order: 258 becomes 2,
            // 1, 0, 0. EnviarForjado writes troop ids in the same order.
            const auto poner = [&](uint32_t v)
            {
                for (int i = 0; i < 4; ++i)
                    mensaje.bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
            };
            // A value that is malformed or out of range fails its own condition and falls through
            // to the last complaint: "u8:300" ends there, as an unknown class does.
            if (sClase == "u32" && Numero(sValor, uValor))
                poner(uValor);
            else if (sClase == "u8" && Numero(sValor, uValor) && uValor <= 255)
                mensaje.bytes.push_back(static_cast<uint8_t>(uValor));
            else if (sClase == "f32" && !sValor.empty())
            {
                char* pFin = nullptr;
                // The end pointer must reach the end of the text, so "1.5x" is refused. The words
                // strtof knows, such as "inf" and "nan", pass.
                const float f = std::strtof(sValor.c_str(), &pFin);
                if (pFin == nullptr || *pFin != '\0')
                    return queja("f32 wants a number, not " + sValor);
                // Copies the float's bits rather than converting its value, so "f32:1" goes out as
                // 0x3F800000 and not as the integer 1.
                std::memcpy(&uValor, &f, sizeof uValor);
                poner(uValor);
            }
            else if (sClase == "zeros" && Numero(sValor, uValor) && uValor <= 65536)
                mensaje.bytes.insert(mensaje.bytes.end(), uValor, 0);
            else if (sClase == "troop")
            {
                // The offset is taken before the four zero bytes are added, so it points at their
                // start. EnviarForjado overwrites exactly those bytes once the id is known;
                // without them it would write past the payload.
                SMensajeForjado::STropa tropa{mensaje.bytes.size(), 0, 0};
                const size_t uSegundo = sValor.find(':');
                if (uSegundo == std::string::npos || !Numero(sValor.substr(0, uSegundo), tropa.uBando) ||
                    tropa.uBando > 1 || !Numero(sValor.substr(uSegundo + 1), tropa.uPos))
                    return queja("troop wants SIDE:POSITION, the side 0 or 1");
                mensaje.tropas.push_back(tropa);
                poner(0);
            }
            else
                return queja("an item is u32:N, u8:N, f32:X, zeros:N or troop:SIDE:POSITION, not " + sItem);
        }
        mensajes.push_back(std::move(mensaje));
    }
    return true;
}

// Sends a payload whose troop ids are already in place. An empty one is passed as a null pointer
// with size 0, and false comes back when there is no peer or the message cannot be set or sent.
bool EnviarForjadoBytes(const SMensajeForjado& mensaje, const std::vector<uint8_t>& bytes)
{
    CNetPeer* pPeer = GetNetPeer();
    SNetMessage msg;
    if (pPeer == nullptr ||
        !msg.Set(mensaje.uCanal, mensaje.uSubtipo, bytes.empty() ? nullptr : bytes.data(),
                 static_cast<uint32_t>(bytes.size()), mensaje.uParam))
        return false;
    return pPeer->Send(msg, mensaje.bATodos ? CNetPeer::kTodos : pPeer->GetHostPlayerId(), true);
}

// A 0 can come only from a network battle. The framed branch repeats frames until one runs a step
// or a quit is asked, and answers 1 in both cases.
uint32_t PasoDeBatalla(bool bRed, CPasosJuego& pasos, CPasosRed& pasosRed)
{
    if (bRed)
        return pasosRed.Paso();
    while (pasos.Paso() == 0 && !IsQuitRequested())
        continue;
    return 1;
}
