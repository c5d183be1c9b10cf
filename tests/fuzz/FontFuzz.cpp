// Font files through the font library as the text renderer uses them: opened at a size, asked which
// glyphs they have (the per-glyph fallback) and drawn.
#include "FuzzSupport.h"

#include <SDL.h>
#include <SDL_ttf.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = TTF_Init() == 0;
    if (!ready)
        return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, 24) : nullptr;
    if (!font)
        return 0;
    (void)TTF_GlyphIsProvided32(font, 0x2665);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Aa \xe2\x99\xa5 Mia", SDL_Color{40, 20, 60, 255}))
        SDL_FreeSurface(s);
    TTF_CloseFont(font);
    return 0;
}
