// IJugadorHumanoMapa: what the campaign's turn helpers ask of the local human's controller, whichever it
// is: the map controller that shows the campaign map, or the automatic one of runs without a screen.
#pragma once

class IJugadorHumanoMapa
{
public:
    virtual ~IJugadorHumanoMapa() = default;
    /// A message box of the map screen, by localised keys.
    virtual void MostrarMensaje(const char* pszTitulo, const char* pszTexto) = 0;
    /// The end-of-campaign window, as a defeat or a victory.
    virtual void MostrarFinJuego(bool bPerdida) = 0;
};
