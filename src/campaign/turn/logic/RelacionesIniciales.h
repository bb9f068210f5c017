// The hostility and diplomatic states between the players at the start of a new campaign, read from the
// general relations file and the local human's own.
#pragma once

class CEstadoJuego;
class CSBNode;

/// Each player with a node in its file (the local human in its own file, every other player in the
/// general one) gives, for each other player its node names, the hostility of the pair and its diplomatic
/// state: war, mutual protection (the new partner joins every pact the player already has) or a passage
/// permit one way.
void AplicarRelacionesIniciales(CEstadoJuego& estado, const CSBNode& general, const CSBNode& local);
