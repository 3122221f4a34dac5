/* The floor a start of the game is measured against: SDL's video, events and timer
   subsystems started and stopped, and nothing else linked in. */
#include <SDL.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
  SDL_Quit();
  return 0;
}
