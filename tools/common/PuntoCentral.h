// The point a run tool clicks to reach something on the screen: of the grid points where it shows, the one
// nearest their mean, so that a click lands well inside a province's shape or a group's icon.
#pragma once

#include <functional>
#include <optional>

struct SPuntoPantalla
{
    int x = 0;
    int y = 0;
};

/// Of the points from (x0, y0) to (x1, y1) a step apart, inside the 1024x768 screen, for which bMuestra
/// holds, the one nearest their mean (the first of equals); none when it holds for none.
std::optional<SPuntoPantalla> PuntoCentral(int x0, int y0, int x1, int y1, int iPaso,
                                           const std::function<bool(int, int)>& bMuestra);
