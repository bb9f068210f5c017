// The technology tree's visual definitions: the file, its entry for a node's visual name, and the picture
// files it names.
#pragma once

#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"

inline constexpr const char* kRutaRepresentacionVisual =
    "Game/GameModes/Gestion/ArbolTecnologias/RepresentacionVisual.sb";
/// The entry that draws a node with no visual name.
inline constexpr const char* kNodoSinNombre = "DUMMYNODO";

/// The first entry of the list NODOS whose TECNOLOGIA is the name; empty when none is.
CSBNode BuscarEntradaNodo(const CSBNode& definicion, const StrHandle& hNombre);
/// A picture block's FILE; none, with a log line, when it would leave the data tree.
StrHandle ArchivoImagen(const CSBNode& bloque);
