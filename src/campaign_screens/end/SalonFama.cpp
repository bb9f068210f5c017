// The ranks by score and the hall of fame's registry entries.
#include "campaign_screens/end/SalonFama.h"

#include "core/runtime/RegistryKey.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/Safeguards.h"

namespace
{
/// The value, only when it is of that kind and no larger than the buffer.
bool LeerValorSalonFama(platform::HKEY hKey, const char* pszNombre, platform::DWORD uTipo, uint8_t* pDestino,
                        platform::DWORD uTamanyo, platform::DWORD& uLeidos)
{
    platform::DWORD uTipoLeido = platform::REG_NONE;
    // The count goes in as the buffer's capacity and comes back as the size of the stored value,
    // so it has to be set again for each read.
    uLeidos = uTamanyo;
    return platform::RegQueryValueEx(hKey, pszNombre, nullptr, &uTipoLeido, pDestino, &uLeidos) ==
               platform::ERROR_SUCCESS &&
           uTipoLeido == uTipo && uLeidos <= uTamanyo;
}
} // namespace

// One pass notes a candidate for each rule by index, and the order of the tests after the loop
// sets which rule wins. With bounds {0,100} and {100,200}, 150 lies inside the second; 100 lies
// inside neither but is the first's upper bound, so it gives index 0; 250 is above both and gives
// index 1; 0 meets no rule and gives index 0.
std::optional<size_t> RangoDePuntuacion(const std::vector<SLimitesRango>& rangos, uint32_t uPuntuacion)
{
    if (rangos.empty())
        return std::nullopt;
    std::optional<size_t> dentro;
    std::optional<size_t> enTecho;
    size_t uMayor = 0;
    for (size_t i = 0; i < rangos.size(); ++i)
    {
        // No break here: where ranks overlap, the later one overwrites the earlier.
        if (rangos[i].uMinimo < uPuntuacion && uPuntuacion < rangos[i].uMaximo)
            dentro = i;
        if (uPuntuacion == rangos[i].uMaximo)
            enTecho = i;
        // The strict comparison keeps the first rank when several share the largest upper bound.
        if (rangos[i].uMaximo > rangos[uMayor].uMaximo)
            uMayor = i;
    }
    if (dentro)
        return dentro;
    if (enTecho)
        return enTecho;
    if (uPuntuacion > rangos[uMayor].uMaximo)
        return uMayor;
    // Reached by scores not above the lowest minimum and by those in a gap: with {10,20} and
    // {30,40}, both 25 and 30 end here.
    return 0;
}

uint32_t PuntuacionMaxima(const std::vector<SLimitesRango>& rangos)
{
    uint32_t uMax = 0;
    for (const SLimitesRango& r : rangos)
        uMax = std::max(uMax, r.uMaximo);
    return uMax;
}

std::string ClaveSalonFama(const std::string& sClaveJuego, uint32_t uIDRango)
{
    std::string clave = sClaveJuego;
    // Trailing separators of either kind are dropped, so the result has exactly one before
    // "Enciclopedia". A key that is empty or made only of separators gives "Enciclopedia\3" for
    // rank 3, with no leading separator.
    while (!clave.empty() && (clave.back() == '\\' || clave.back() == '/'))
        clave.pop_back();
    if (!clave.empty())
        clave += '\\';
    return clave + "Enciclopedia\\" + std::to_string(uIDRango);
}

std::optional<SEntradaSalonFama> LeerSalonFama(const std::string& sClaveJuego, uint32_t uIDRango)
{
    const std::string clave = ClaveSalonFama(sClaveJuego, uIDRango);
    // An entry counts only when one hive holds both values; points from one hive are never joined
    // with a name from the other.
    for (const platform::HKEY hRaiz : {platform::HKEY_CURRENT_USER, platform::HKEY_LOCAL_MACHINE})
    {
        CRegistryKey key;
        if (!key.Open(hRaiz, clave.c_str()))
            continue;
        uint32_t uPuntos = 0;
        // One byte more than the longest name, and zeroed, so a full name still has its
        // terminator.
        std::array<char, kMaxNombreSalonFama + 1> nombre{};
        platform::DWORD uLeidos = 0;
        const bool bPuntos =
            LeerValorSalonFama(key.GetInnermost(), "Puntos", platform::REG_DWORD,
                               reinterpret_cast<uint8_t*>(&uPuntos), sizeof uPuntos, uLeidos) &&
            uLeidos == sizeof uPuntos;
        // A longer name does not fit and counts as absent, as a value of another kind does.
        const bool bNombre = LeerValorSalonFama(key.GetInnermost(), "Nombre", platform::REG_SZ,
                                                reinterpret_cast<uint8_t*>(nombre.data()),
                                                static_cast<platform::DWORD>(nombre.size()), uLeidos);
        key.CloseAll();
        if (bPuntos && bNombre)
            return SEntradaSalonFama{
                // The second read has left the name's byte count in uLeidos. The length ends at
                // the terminator or, for a value stored without one, at that count, and never goes
                // past kMaxNombreSalonFama.
                uPuntos, std::string(nombre.data(),
                                     strnlen(nombre.data(), std::min<size_t>(uLeidos, kMaxNombreSalonFama)))};
    }
    return std::nullopt;
}

bool EscribirSalonFama(const std::string& sClaveJuego, uint32_t uIDRango, const SEntradaSalonFama& entrada)
{
    CRegistryKey key;
    if (!key.Create(platform::HKEY_CURRENT_USER, ClaveSalonFama(sClaveJuego, uIDRango).c_str()))
        return false;
    // Cut to what LeerSalonFama accepts: 255 characters and the terminator just fill its 256-byte
    // buffer, while a longer name would be read back as no entry.
    const std::string nombre = entrada.sNombre.substr(0, kMaxNombreSalonFama);
    const bool bBien = key.WriteDword("Puntos", entrada.uPuntos) &&
                       key.WriteString("Nombre", nombre.c_str(), static_cast<uint32_t>(nombre.size() + 1));
    key.CloseAll();
    return bBien;
}
