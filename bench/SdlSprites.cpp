// The draw pass's yardstick: a bare SDL_Renderer window of 1280 x 720 that
// draws N tinted 32 x 32 sprites a frame (a light disc on a transparent
// square, blended, each with its own colour and alpha), as many frames as
// asked, then ends. bench/draw_pass.py runs it beside the game and takes the
// difference of a short and a long run, as it does for the game.
//
//     bench_sdl_sprites SPRITES FRAMES
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {
struct Quad {
    SDL_Rect place;
    Uint8 r, g, b, a;
};

SDL_Texture* discTexture(SDL_Renderer* renderer, int size) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    for (int y = 0; y < size; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < size; ++x) {
            const double dx = x - size / 2.0 + 0.5, dy = y - size / 2.0 + 0.5;
            const bool inside = dx * dx + dy * dy <= (size / 2.0) * (size / 2.0);
            row[x] = (inside ? 0xFF000000u : 0u) | 0x00E6E6E6u;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_sdl_sprites SPRITES FRAMES\n");
        return 2;
    }
    const int count = std::atoi(argv[1]), frames = std::atoi(argv[2]);
    if (count < 0 || frames < 0) {
        std::fprintf(stderr, "bench_sdl_sprites: SPRITES and FRAMES are counts\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_sdl_sprites: %s\n", SDL_GetError());
        return 1;
    }
    const int width = 1280, height = 720, size = 32;
    SDL_Window* window =
        SDL_CreateWindow("sprites", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_Texture* texture = renderer ? discTexture(renderer, size) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "bench_sdl_sprites: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) std::printf("renderer %s\n", info.name);

    // The same spread as the game's level: anywhere in the view, tints from
    // 0.3 to 1 and alphas from 0.5 to 1.
    std::mt19937 rng{unsigned(count)};
    std::uniform_real_distribution<double> across(-72.0 / 73.64, 72.0 / 73.64), down(-40.0 / 41.42, 40.0 / 41.42),
        tint(0.3, 1.0), alpha(0.5, 1.0);
    std::vector<Quad> quads(static_cast<std::size_t>(count));
    for (Quad& q : quads) {
        const int cx = int((across(rng) + 1.0) * width / 2), cy = int((down(rng) + 1.0) * height / 2);
        q.place = {cx - size / 2, cy - size / 2, size, size};
        q.r = Uint8(tint(rng) * 255), q.g = Uint8(tint(rng) * 255), q.b = Uint8(tint(rng) * 255);
        q.a = Uint8(alpha(rng) * 255);
    }
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Quad& q : quads) {
            SDL_SetTextureColorMod(texture, q.r, q.g, q.b);
            SDL_SetTextureAlphaMod(texture, q.a);
            SDL_RenderCopy(renderer, texture, nullptr, &q.place);
        }
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
