/*
 * Samples a screen rectangle on a grid, keeps the points the caller's test accepts, and picks the
 * one closest to their average. The average itself may fall in a hole of the shape, so an accepted
 * point is returned instead. With hits at x 10, 20 and 60 on one row the mean is 30, and 20 wins.
 */
#include "PuntoCentral.h"

#include <vector>

std::optional<SPuntoPantalla> PuntoCentral(int x0, int y0, int x1, int y1, int iPaso,
                                           const std::function<bool(int, int)>& bMuestra)
{
    // A step of zero or less would keep the loops from ever reaching their end.
    if (iPaso <= 0)
        return std::nullopt;
    std::vector<SPuntoPantalla> puntos;
    double fX = 0.0;
    double fY = 0.0;
    for (int y = y0; y <= y1; y += iPaso)
        for (int x = x0; x <= x1; x += iPaso)
            if (x >= 0 && y >= 0 && x < 1024 && y < 768 && bMuestra(x, y))
            {
                puntos.push_back({x, y});
                fX += x;
                fY += y;
            }
    if (puntos.empty())
        return std::nullopt;
    fX /= static_cast<double>(puntos.size());
    fY /= static_cast<double>(puntos.size());
    const SPuntoPantalla* pMejor = &puntos.front();
    // The negative start marks that no distance has been measured yet.
    double fMejor = -1.0;
    for (const SPuntoPantalla& p : puntos)
        if (const double d = (p.x - fX) * (p.x - fX) + (p.y - fY) * (p.y - fY); fMejor < 0.0 || d < fMejor)
        {
            fMejor = d;
            pMejor = &p;
        }
    return *pMejor;
}
