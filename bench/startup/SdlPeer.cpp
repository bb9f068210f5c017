// The least a windowed SDL program does at start: load SDL, start its video and open a hidden window. Without
// a display the window cannot open; the program still ends normally, having loaded what it would use.
#include <SDL.h>

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) == 0)
    {
        SDL_Window* window =
            SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64, SDL_WINDOW_HIDDEN);
        if (window != nullptr)
            SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return 0;
}
