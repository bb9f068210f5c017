// The NG_ notice keys with their kind numbers and message-box types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr int32_t kTipoNotificacionDesconocido = 161;
/// Kinds a key never has: a technology notice under the tutorial setting is turned into this one.
inline constexpr int32_t kTipoNotificacionTecTutorial = 158;

/// The kind of a key, compared exactly; kTipoNotificacionDesconocido for any other key.
int32_t GetTipoNotificacion(std::string_view sClave);
/// 1 for the finished-construction kinds and the gold penalty, 2 for the government buildings, else 0.
int32_t GetTipoMsgBoxNotificacion(int32_t tipo);
/// The keys in table order, for the tools and tests that list them.
size_t GetNumClavesNotificacion();
/// Null past the end.
const char* GetClaveNotificacion(size_t i, int32_t& tipo);
