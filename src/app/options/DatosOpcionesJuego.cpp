// The game options under "\GAME" and the audio options under "\AUDIO", and the audio options' sound groups.
#include "app/options/DatosOpcionesJuego.h"

#include "app/input/DeviceLinks.h"
#include "app/options/OptionRecord.h"
#include "core/runtime/RegistryKey.h"

#include <array>
#include <string>

namespace
{
// Loads, holds and stores two option records, one for the game and one for the audio. Both go the
// same way: a plain struct collects the values as uint32_t, Describe pairs each with its registry
// name, and the shared record functions read or write through those pointers. Init reads once and
// writes straight back, so that a missing or refused record is replaced by a complete one. The
// audio options also send their switches and volumes to the sound groups reached through
// GetInputOptionsLinks.
struct SStoredGame
{
    uint32_t uScroll = 0;
    uint32_t uCamera = 0;
    uint32_t uPieces = 0;
    uint32_t uCounsellors = 0;
    uint32_t uParchments = 0;
    uint32_t uAutoSave = 0;
};

// The order of the members matters: WriteRegistry fills the struct by position, each switch
// followed by its volume.
struct SStoredAudio
{
    uint32_t uMaster = 0;
    uint32_t uMasterVol = 0;
    uint32_t uMusic = 0;
    uint32_t uMusicVol = 0;
    uint32_t uEffects = 0;
    uint32_t uEffectsVol = 0;
    uint32_t uVoices = 0;
    uint32_t uVoicesVol = 0;
};

/// The records' values in the order they are written.
std::array<SOptionValue, 6> Describe(SStoredGame& stored)
{
    return {{
        {"scrSpd", &stored.uScroll},
        {"CamSpd", &stored.uCamera},
        {"PiecMov", &stored.uPieces},
        {"Couns", &stored.uCounsellors},
        {"Pergaminos", &stored.uParchments},
        {"AutoSave", &stored.uAutoSave},
    }};
}

// The array holds pointers into the struct passed in, so it can be used only while that struct
// lives; reading and writing keep both as locals of one call.
std::array<SOptionValue, 8> Describe(SStoredAudio& stored)
{
    return {{
        {"Master", &stored.uMaster},
        {"MasterVol", &stored.uMasterVol},
        {"music", &stored.uMusic},
        {"musicVol", &stored.uMusicVol},
        {"effects", &stored.uEffects},
        {"effectsVol", &stored.uEffectsVol},
        {"voices", &stored.uVoices},
        {"voicesVol", &stored.uVoicesVol},
    }};
}
} // namespace

uint32_t VolumePercent(uint32_t uVolume)
{
    // Multiplied before dividing, since 5 / 9 alone would already be 0. A volume of 5 gives 500 /
    // 9 = 55, rounded down.
    return uVolume * 100 / CDatosOpcionesAudio::kMaxVolume;
}

bool CDatosOpcionesJuego::Init()
{
    if (m_bInitd)
        return true;
    m_bInitd = true;
    ReadRegistry("");
    // The result is dropped: when the registry cannot be written, the options still hold for this
    // run and Init still returns true.
    WriteRegistry("");
    return true;
}

void CDatosOpcionesJuego::SetDefaults()
{
    m_uVelocidadScroll = 4;
    m_uVelocidadCamara = 0;
    m_uMovimientoFichas = 2;
    m_Asesores = true;
    m_bAnimacionPergaminos = true;
    m_Autoguardar = true;
}

void CDatosOpcionesJuego::ReadRegistry(const char* pszPath)
{
    SStoredGame stored;
    const std::array<SOptionValue, 6> values = Describe(stored);
    if (!ReadOptionRecord(OptionRecordPath(pszPath, kRegistryKey), values.data(), values.size()))
    {
        SetDefaults();
        return;
    }
    m_uVelocidadScroll = stored.uScroll;
    m_uVelocidadCamara = stored.uCamera;
    m_uMovimientoFichas = stored.uPieces;
    // Any non-zero number counts as on for the three switches.
    m_Asesores = stored.uCounsellors != 0;
    m_bAnimacionPergaminos = stored.uParchments != 0;
    m_Autoguardar = stored.uAutoSave != 0;
}

bool CDatosOpcionesJuego::WriteRegistry(const char* pszPath)
{
    // Filled by position in the order of SStoredGame, where the parchments come before automatic
    // saving. The class declares these two the other way round, so copying its order would swap
    // them in the registry.
    SStoredGame stored{m_uVelocidadScroll,
                       m_uVelocidadCamara,
                       m_uMovimientoFichas,
                       OptionBool(m_Asesores),
                       OptionBool(m_bAnimacionPergaminos),
                       OptionBool(m_Autoguardar)};
    const std::array<SOptionValue, 6> values = Describe(stored);
    const std::string path = OptionRecordPath(pszPath, kRegistryKey);
    // The controls key is created only after the record has been written, and a failure of either
    // step gives false.
    if (!WriteOptionRecord(path, values.data(), values.size()))
        return false;
    CRegistryKey controls;
    return controls.Create(platform::HKEY_CURRENT_USER, (path + kControlsKey).c_str());
}

bool CDatosOpcionesAudio::Init()
{
    if (m_bInitd)
        return true;
    // Has to be set before Apply, which returns at once while it is false.
    m_bInitd = true;
    ReadRegistry("");
    Apply();
    WriteRegistry("");
    return true;
}

void CDatosOpcionesAudio::SetDefaults()
{
    m_bMaster = m_bMusica = m_bEfectos = m_bAcks = true;
    m_uMaster = m_uMusica = m_uEfectos = m_uAcks = kMaxVolume;
}

void CDatosOpcionesAudio::ReadRegistry(const char* pszPath)
{
    SStoredAudio stored;
    const std::array<SOptionValue, 8> values = Describe(stored);
    // A volume above the scale would ask the sound manager for more than full volume.
    if (!ReadOptionRecord(OptionRecordPath(pszPath, kRegistryKey), values.data(), values.size()) ||
        stored.uMasterVol > kMaxVolume || stored.uMusicVol > kMaxVolume || stored.uEffectsVol > kMaxVolume ||
        stored.uVoicesVol > kMaxVolume)
    {
        // One volume out of range costs the whole record: a stored music volume of 10 also resets
        // the switches and the other three volumes, and Init then writes the defaults over it.
        SetDefaults();
        return;
    }
    m_bMaster = stored.uMaster != 0;
    m_uMaster = stored.uMasterVol;
    m_bMusica = stored.uMusic != 0;
    m_uMusica = stored.uMusicVol;
    m_bEfectos = stored.uEffects != 0;
    m_uEfectos = stored.uEffectsVol;
    m_bAcks = stored.uVoices != 0;
    m_uAcks = stored.uVoicesVol;
}

bool CDatosOpcionesAudio::WriteRegistry(const char* pszPath)
{
    SStoredAudio stored{OptionBool(m_bMaster),  m_uMaster,  OptionBool(m_bMusica), m_uMusica,
                        OptionBool(m_bEfectos), m_uEfectos, OptionBool(m_bAcks),   m_uAcks};
    const std::array<SOptionValue, 8> values = Describe(stored);
    return WriteOptionRecord(OptionRecordPath(pszPath, kRegistryKey), values.data(), values.size());
}

void CDatosOpcionesAudio::Apply()
{
    ISoundGroups* pGroups = GetInputOptionsLinks().pSoundGroups;
    if (!m_bInitd || pGroups == nullptr)
        return;
    const struct
    {
        // The group number is carried explicitly because it is not the position in this table:
        // effects come third here but are group 4, voices fourth but group 3.
        uint32_t uGroup;
        bool bOn;
        uint32_t uVolume;
    } groups[] = {
        {kGroupMaster, m_bMaster, m_uMaster},
        {kGroupMusic, m_bMusica, m_uMusica},
        {kGroupEffects, m_bEfectos, m_uEfectos},
        {kGroupVoices, m_bAcks, m_uAcks},
    };
    for (const auto& group : groups)
        pGroups->SetGroupEnabled(group.uGroup, group.bOn);
    // Volumes are sent for the groups that are switched off as well.
    for (const auto& group : groups)
        pGroups->SetGroupVolume(group.uGroup, VolumePercent(group.uVolume));
}

#include "platform/Safeguards.h"
