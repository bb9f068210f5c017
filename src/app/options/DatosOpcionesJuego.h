// CDatosOpcionesJuego and CDatosOpcionesAudio: the game options (scroll and camera speed, piece movement,
// counsellors, automatic saving, animated parchments) and the audio options (four sound groups on or off
// with their volumes), each kept in the registry as one record.
#pragma once

#include <cstdint>

class CDatosOpcionesJuego final
{
public:
    static constexpr const char* kRegistryKey = "\\GAME";
    static constexpr const char* kControlsKey = "\\Controls";

    /// Once: reads the record (or its defaults) and writes it back complete. True.
    bool Init();
    /// An empty path: the default key. A record missing any value gives every member its default; values
    /// present are taken as stored.
    void ReadRegistry(const char* pszPath);
    /// Also creates the empty "\Controls" key below the record's.
    bool WriteRegistry(const char* pszPath);

    bool IsInitialised() const { return m_bInitd; }

    uint32_t m_uVelocidadScroll = 0;
    uint32_t m_uVelocidadCamara = 0;
    uint32_t m_uMovimientoFichas = 0;
    bool m_Asesores = false;
    bool m_Autoguardar = false;
    bool m_bAnimacionPergaminos = false;

private:
    void SetDefaults();

    bool m_bInitd = false;
};

class CDatosOpcionesAudio final
{
public:
    static constexpr const char* kRegistryKey = "\\AUDIO";
    static constexpr uint32_t kMaxVolume = 9;
    // The sound manager's groups.
    static constexpr uint32_t kGroupMaster = 0;
    static constexpr uint32_t kGroupMusic = 1;
    static constexpr uint32_t kGroupVoices = 3;
    static constexpr uint32_t kGroupEffects = 4;

    /// Once: reads the record (or its defaults), applies it and writes it back complete. True.
    bool Init();
    /// An empty path: the default key. A record missing any value, or with a volume above 9, gives every
    /// member its default.
    void ReadRegistry(const char* pszPath);
    bool WriteRegistry(const char* pszPath);
    /// Once initialised: each group's switch, then each group's volume in whole percent.
    void Apply();

    bool IsInitialised() const { return m_bInitd; }

    bool m_bMaster = false;
    bool m_bMusica = false;
    bool m_bEfectos = false;
    bool m_bAcks = false;
    uint32_t m_uMaster = 0; ///< 0-9
    uint32_t m_uMusica = 0;
    uint32_t m_uEfectos = 0;
    uint32_t m_uAcks = 0;

private:
    void SetDefaults();

    bool m_bInitd = false;
};

/// A volume of 0 to 9 in whole percent (0, 11, 22 ... 88, 100).
uint32_t VolumePercent(uint32_t uVolume);
