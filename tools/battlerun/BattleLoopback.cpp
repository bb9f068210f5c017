// battlerun's loopback: a host and a joiner run as children, their lines compared.
#include "BattleLoopback.h"
#include "ChildRun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/// A local UDP port nobody holds now; 0 when none can be had.
uint32_t PuertoLibre()
{
    const int iSocket = socket(AF_INET, SOCK_DGRAM, 0);
    if (iSocket < 0)
        return 0;
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    direccion.sin_port = 0;
    socklen_t uLargo = sizeof direccion;
    uint32_t uPuerto = 0;
    if (bind(iSocket, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) == 0 &&
        getsockname(iSocket, reinterpret_cast<sockaddr*>(&direccion), &uLargo) == 0)
        uPuerto = ntohs(direccion.sin_port);
    close(iSocket);
    return uPuerto;
}

/// The step, losses and outcome lines of a run.
std::vector<std::string> LineasDeBatalla(const std::string& sSalida)
{
    std::vector<std::string> lineas;
    std::istringstream texto(sSalida);
    std::string sLinea;
    while (std::getline(texto, sLinea))
        if (sLinea.rfind("step ", 0) == 0 || sLinea.rfind("losses: ", 0) == 0 || sLinea.rfind("outcome: ", 0) == 0)
            lineas.push_back(sLinea);
    return lineas;
}
} // namespace

int RunLoopback(const char* pszPrograma, int argc, char** argv)
{
    std::string sComun = Citado(pszPrograma);
    std::string sForja;
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        if ((sArg == "--loopback" || sArg == "--forge") && i + 1 < argc)
        {
            if (sArg == "--forge")
                sForja = " --forge " + Citado(argv[i + 1]);
            ++i;
            continue;
        }
        sComun += " " + Citado(sArg);
    }
    const uint32_t uPuerto = PuertoLibre();
    if (uPuerto == 0)
    {
        std::fprintf(stderr, "battlerun: no free local port for the loopback game\n");
        return 1;
    }
    const std::string sPuerto = std::to_string(uPuerto);
    std::fflush(stdout);
    FILE* pHost = popen((sComun + " --host " + sPuerto).c_str(), "r");
    FILE* pUnido = popen((sComun + " --join 127.0.0.1:" + sPuerto + sForja).c_str(), "r");
    std::string sHost;
    std::string sUnido;
    // The host stays until the joiner has left, and the joiner's few lines fit its pipe: reading one after
    // the other cannot hold either up.
    const bool bHost = TerminarHijo(pHost, sHost);
    const bool bUnido = TerminarHijo(pUnido, sUnido);
    if (!bHost || !bUnido)
    {
        std::fprintf(stderr, "battlerun: the loopback's %s failed\nhost:\n%sjoiner:\n%s",
                     !bHost ? "host" : "joiner", sHost.c_str(), sUnido.c_str());
        return 1;
    }
    if (LineasDeBatalla(sHost) != LineasDeBatalla(sUnido))
    {
        std::fprintf(stderr, "battlerun: the host and the joiner fought different battles\nhost:\n%sjoiner:\n%s",
                     sHost.c_str(), sUnido.c_str());
        return 1;
    }
    std::fputs(sHost.c_str(), stdout);
    return 0;
}
