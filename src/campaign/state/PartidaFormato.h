// The chunk identifiers of a save game and the versions that changed its layout, shared by its writer and
// reader.
#pragma once

#include <cstdint>

namespace partida
{
enum EChunk : uint32_t
{
    CHUNK_CABECERA = 0,
    CHUNK_JUGADORES = 1,
    CHUNK_BANDOS = 2,
    CHUNK_EJERCITOS = 3,
    CHUNK_BATALLONES = 4,
    CHUNK_FLOTAS = 5,
    CHUNK_BARCOS = 6,
    CHUNK_OBSOLETO = 7,
    CHUNK_BARCOS_COMERCIALES = 8,
    CHUNK_RELACIONES = 9,
    CHUNK_VACIO = 10,
    CHUNK_NOTICIAS = 11,
    CHUNK_QUESTS = 12,
    CHUNK_MENSAJES = 13,
    CHUNK_IA = 25,
    CHUNK_PALABRAS = 26,
    CHUNK_HEREDEROS = 29,
    CHUNK_DECLARACIONES = 30,
    CHUNK_AUTOSAVE = 32,
    CHUNK_ALEATORIOS = 33,
    CHUNK_IA_MILITAR = 34,
    CHUNK_RUTAS_MENSAJES = 35,
    CHUNK_RANKING = 36,
};

/// The header chunk is this long in files of 4.2 on: 8 + 4 + 6 * 4 + 3 * 4.
inline constexpr uint32_t kTamanoCabecera = 48;
/// The largest header chunk LeerCabecera reads.
inline constexpr uint32_t kMaxTamanoCabecera = 4096;

inline constexpr float kVersionMinima = 1.0f;
inline constexpr float kVersionCabeceraCompleta = 4.2f;
inline constexpr float kVersionSinChunk7 = 1.9f;
inline constexpr float kVersionPactos = 3.5f;
inline constexpr float kVersionQuests = 2.3f;
inline constexpr float kVersionMensajes = 2.2f;
inline constexpr float kVersionDeclaraciones = 4.0f;
inline constexpr double kVersionHerederos = 3.2;
inline constexpr float kVersionAutoSave = 5.2f;
} // namespace partida
