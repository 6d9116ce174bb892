// The windowed game: an SDL window and renderer, events turned into pointer, key and text input,
// minimising or losing focus pausing the application, closing it pausing it a last time.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace zv {

int App::runWindow() {
    SDL_Window* window = SDL_CreateWindow("Zentrovan", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                          options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::error(std::string("cannot open a window: ") + SDL_GetError());
        return 1;
    }
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        Log::error(std::string("cannot make a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return 1;
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl, &ow, &oh);
    Renderer renderer(sdl, ow, oh);
    // SDL's software renderer draws into the window's surface, which the studio is written to.
    if (SDL_RendererInfo info{}; SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        renderer.setOutputSurface([window] { return SDL_GetWindowSurface(window); });
    engine_->setRenderer(&renderer);
    SDL_StopTextInput();

    auto logical = [&](int x, int y) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return renderer.toLogical(x * static_cast<float>(ow) / ww, y * static_cast<float>(oh) / wh);
    };
    auto touch = [&](float fx, float fy) { return renderer.toLogical(fx * ow, fy * oh); };

    Uint64 last = SDL_GetPerformanceCounter();
    const Uint64 began = last;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    bool running = true;
    while (running && !engine_->quitRequested) {
        if (options_.exitAfter > 0 && (SDL_GetPerformanceCounter() - began) / freq >= options_.exitAfter) break;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            Scene* s = engine_->scene();
            Input& in = engine_->input();
            switch (e.type) {
                case SDL_QUIT: running = false; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        SDL_GetRendererOutputSize(sdl, &ow, &oh);
                        renderer.resize(ow, oh);
                    } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                               e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                        engine_->setPaused(true);
                    } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                               e.window.event == SDL_WINDOWEVENT_SHOWN) {
                        engine_->setPaused(false);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (s && e.motion.which != SDL_TOUCH_MOUSEID) in.pointerMove(*s, logical(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (s && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                        in.pointerDown(*s, logical(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (s && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                        in.pointerUp(*s, logical(e.button.x, e.button.y));
                    break;
                case SDL_FINGERDOWN: if (s) in.pointerDown(*s, touch(e.tfinger.x, e.tfinger.y)); break;
                case SDL_FINGERUP: if (s) in.pointerUp(*s, touch(e.tfinger.x, e.tfinger.y)); break;
                case SDL_FINGERMOTION: if (s) in.pointerMove(*s, touch(e.tfinger.x, e.tfinger.y)); break;
                case SDL_MOUSEWHEEL: {
                    int mx = 0, my = 0;
                    SDL_GetMouseState(&mx, &my);
                    if (s) in.wheel(*s, logical(mx, my), e.wheel.y * 60.0f);
                    break;
                }
                case SDL_TEXTINPUT: in.textTyped(e.text.text); break;
                case SDL_KEYDOWN:
                    if (in.typing() && e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) {
                        if (e.key.keysym.sym == SDLK_BACKSPACE) in.backspace();
                        else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) in.submit();
                    } else if (!e.key.repeat) {
                        // Escape and the back key leave a text input and go on to the scene.
                        if (in.typing()) in.submit();
                        engine_->key(SDL_GetKeyName(e.key.keysym.sym));
                    }
                    break;
                default: break;
            }
            if (in.typing() && !SDL_IsTextInputActive()) SDL_StartTextInput();
            if (!in.typing() && SDL_IsTextInputActive()) SDL_StopTextInput();
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a debugger, a dragged window) counts as one ordinary frame, not a jump.
        double dt = std::min(0.1, (now - last) / freq);
        last = now;
        engine_->frame(dt);
        SDL_RenderPresent(sdl);
    }
    // Closing the window is leaving the game, as minimising it is: the scene hears of it (the
    // comeback reminder is scheduled then) before the game goes.
    engine_->setPaused(true);
    int rc = 0;
    if (!options_.screenshot.empty()) {
        // What the back buffer holds after a present is undefined, so draw the frame once more
        // and read it back before it is shown.
        std::string err = "no scene to draw";
        if (engine_->scene()) {
            renderer.draw(*engine_->scene());
            err = renderer.savePNG(options_.screenshot);
        }
        if (!err.empty()) {
            Log::error("cannot save the screenshot " + options_.screenshot + ": " + err);
            rc = 1;
        }
    }
    engine_->setRenderer(nullptr);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    return rc;
}

}  // namespace zv
