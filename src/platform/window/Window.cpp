/*
 * Owns the SDL window, its OpenGL context and the renderer, and turns SDL's events into Input and
 * Screen state. Open has to succeed first: Render and EndFrame return at once while window_ is
 * null. In a frame, Render draws the world and UI; EndFrame then draws the GUI, presents, takes a
 * requested screenshot, swaps, reads events and paces. Drawing, pixel reads and event coordinates
 * share drawW_ and drawH_, the last known drawable size in pixels.
 */
#include "platform/window/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Screen.h"
#include "platform/render/GLRenderer.h"
#include "platform/window/LibraryNoise.h"

namespace sh {
namespace {

// The steady clock does not jump when the system time is set. Only differences between two
// readings mean anything.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

KeyCode KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // a phone's back key
        case SDLK_F9:
            return KeyCode::F9;
        case SDLK_F11:
            return KeyCode::F11;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        default:
            // HandleEvent does not pass None on to Input, so a key has to be listed above to reach
            // the game.
            return KeyCode::None;
    }
}

// SDL numbers buttons left 1, middle 2, right 3; the game counts left 0, right 1, middle 2.
int ButtonOf(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            // For other buttons, HandleEvent still moves the mouse but sets no button.
            return -1;
    }
}

}  // namespace

// "1280x720" splits at index 4 into "1280" and "720". In "1280x720x2" the second part is "720x2",
// which fails the digit check.
bool WindowOptions::ParseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& s, int& out) {
        // Five digits at most keep std::stoi from overflowing, and the digit check turns away the
        // signs and spaces that std::stoi would accept.
        if (s.empty() || s.size() > 5 || !std::all_of(s.begin(), s.end(), ::isdigit)) return false;
        out = std::stoi(s);
        return true;
    };
    // Both halves go into locals first, so "1280xabc" leaves the caller's width alone. FromArgs
    // relies on this to keep its defaults.
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

WindowOptions WindowOptions::FromArgs(std::vector<std::string>& args) {
    WindowOptions o;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--vsync") {
            o.vsync = true;
        } else if (a == "--size" || a.rfind("--size=", 0) == 0) {
            // The ++i consumes the value as well, so it does not end up in `rest`. The 7 is the
            // length of "--size=".
            std::string value = a == "--size" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(7);
            if (!ParseSize(value, o.width, o.height)) {
                Debug::LogError("--size wants WIDTHxHEIGHT (64 to 16384), such as 1280x720; got \"" + value +
                                "\"; using " + std::to_string(o.width) + "x" + std::to_string(o.height));
            }
        } else {
            rest.push_back(a);
        }
    }
    // Replaced only after the loop, because `a` refers into the old vector.
    args = std::move(rest);
    return o;
}

// Constructor and destructor are defined here because the header only declares GLRenderer, and the
// unique_ptr needs the full type to destroy it.
Window::Window(App& app) : app_(app) {}

Window::~Window() {
    // The renderer is destroyed first, while its context still exists and is current; then the
    // context goes, then the window.
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    gl_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // The video system stays up until the process ends: quitting it unloads the GL driver, and a
    // later window in the same process (tests, benchmarks) would load it all over again.
}

bool Window::Open(const WindowOptions& options, std::string& error) {
    // A second call succeeds without applying the new options.
    if (window_) return true;
    if (Application::IsTouchPlatform()) {
        // A touch build on a desktop: the mouse stands in for a finger.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    }
    // Set ahead of each stage, so every early return below already reports the right kind of
    // failure.
    failure_ = Failure::NoDisplay;
    if (!options.windowClass.empty()) {
        // Read by SDL when it makes the window; the launcher's StartupWMClass matches it.
        setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 0);
        // The final 0 keeps a value that is already in the environment.
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.windowClass.c_str(), 0);
    }
    // Lives until Open returns, so it also covers creating the window and the context, and its
    // destructor restores stderr on the error paths too.
    LibraryNoise noise("Window");  // the display libraries' own complaints go to the log
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that draw where nobody can see.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
        // Undoes the successful start above, since SDL counts starts for each subsystem.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display to open a window on (SDL video driver \"" + driver + "\"; is DISPLAY set?)";
        return false;
    }
    // From here on the display is there: what fails is OpenGL (the library, the driver, its version).
    failure_ = Failure::NoOpenGL;
    // SDL uses these attributes when it creates the window and the context, so they have to be set
    // before both.
    SetContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed, the drawable can have more pixels than the window has points. That is
    // why UpdateDrawableSize asks for both sizes and HandleEvent scales positions.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_) {
        error = std::string("cannot create a window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot create an OpenGL context: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        // A non-null window_ is what isOpen() and a repeated Open take as success, so a failure
        // has to clear it.
        window_ = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Not fatal: the window works without the requested setting, so a refusal is only logged.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0) {
        Debug::Log(std::string("Window: could not turn vsync ") + (options.vsync ? "on" : "off") + " (" +
                   SDL_GetError() + ")");
    }
    gl_ = std::make_unique<GLRenderer>();
    if (!gl_->Init(error)) {
        // Same order as in the destructor: renderer, context, window.
        gl_.reset();
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
        return false;
    }
    failure_ = Failure::None;
    fullscreen_ = options.fullscreen;
    // Has to come before PumpEvents below, which scales mouse and finger positions by this size.
    UpdateDrawableSize();
    Debug::Log("Window: " + std::to_string(drawW_) + "x" + std::to_string(drawH_) + " pixels on " +
               SDL_GetCurrentVideoDriver() + ", " + ContextName());
    PumpEvents();
    return true;
}

void Window::SetIcon(const std::vector<uint8_t>& rgba, int size) {
    // Four bytes a pixel: a 64 x 64 icon needs exactly 16384 bytes. A wrong length is ignored, as
    // SDL would otherwise read past the end of the vector.
    if (!window_ || size <= 0 || rgba.size() != static_cast<size_t>(size) * static_cast<size_t>(size) * 4)
        return;
    // The surface borrows the pixels of `rgba` instead of copying them. SDL_SetWindowIcon makes
    // its own copy, so the surface can be freed straight afterwards.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), size, size, 32,
                                                           size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        Debug::Log(std::string("Window: no icon (") + SDL_GetError() + ")");
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void Window::UpdateDrawableSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return;  // minimised: keep the last size
    drawW_ = w;
    drawH_ = h;
    Screen::width = w;
    Screen::height = h;
    int winW = 0;
    SDL_GetWindowSize(window_, &winW, nullptr);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
        // The display's DPI is scaled by pixels per window point: 96 DPI with a 2560-pixel
        // drawable on a 1280-point window gives 192. If SDL cannot tell the DPI, the earlier value
        // stays.
        Screen::dpi = ddpi * (winW > 0 ? static_cast<float>(w) / static_cast<float>(winW) : 1.0f);
    }
}

void Window::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::Log(std::string("Window: could not switch full screen: ") + SDL_GetError());
        return;
    }
    // Changed only once SDL has agreed, so a failed switch can be tried again.
    fullscreen_ = on;
    UpdateDrawableSize();
}

void Window::SaveScreenshot(const std::filesystem::path& path) {
    // Only noted here; EndFrame does the work. A second call before then replaces the first path.
    screenshotPath_ = path;
}

std::vector<uint8_t> Window::ReadPixels(int& width, int& height) const {
    width = drawW_;
    height = drawH_;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);  // the renderer leaves its canvas bound for reading
    // The back buffer holds the finished frame only until the swap, after which its contents are
    // undefined. Call this between Present and SDL_GL_SwapWindow, as EndFrame does.
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, whatever alignment was set before, to match the buffer size
    // above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // OpenGL returns the bottom row first. At height 720, output row 0 comes from row 719 of
        // `bottomUp`.
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * row], row,
                    &topDown[static_cast<size_t>(y) * row]);
    }
    return topDown;
}

void Window::Render() {
    if (!window_) return;
    // Another window on this thread may have left its own context current. EndFrame does not
    // repeat this and uses the context set here.
    SDL_GL_MakeCurrent(window_, context_);
    // Read once, so that switching the measurement on midway cannot pair a real clock reading with
    // a start of 0.0.
    const bool timed = measureTiming_;
    const double start = timed ? SteadySeconds() : 0.0;
    gl_->DrawWorld(drawW_, drawH_);
    const double worldDone = timed ? SteadySeconds() : 0.0;
    gl_->DrawUI(drawW_, drawH_);
    if (timed) {
        timing_.world = worldDone - start;
        timing_.ui = SteadySeconds() - worldDone;
    }
}

void Window::EndFrame() {
    if (!window_) return;
    const bool timed = measureTiming_;
    const double start = timed ? SteadySeconds() : 0.0;
    gl_->DrawGUI(drawW_, drawH_);
    const double guiDone = timed ? SteadySeconds() : 0.0;
    gl_->Present(drawW_, drawH_);
    const double replayDone = timed ? SteadySeconds() : 0.0;
    // After Present the back buffer has the whole picture, GUI included, and the swap has not yet
    // given it away.
    if (!screenshotPath_.empty()) {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels = ReadPixels(w, h);
        std::string path = screenshotPath_.string();
        if (stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
            Debug::Log("Screenshot saved to " + path);
        } else {
            Debug::LogError("Could not write the screenshot " + path);
        }
        // Cleared after a failed write too, so each request is tried once.
        screenshotPath_.clear();
    }
    // A fresh reading, so the time spent writing a screenshot does not count as presenting.
    const double presentStart = timed ? SteadySeconds() : 0.0;
    SDL_GL_SwapWindow(window_);
    if (timed) {
        timing_.gui = guiDone - start;
        timing_.replay = replayDone - guiDone;
        timing_.present = SteadySeconds() - presentStart;
    }
    PumpEvents();
    // Comes last and outside the timings, so a sleep here is not measured as work.
    PaceFrame();
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    // Once per pump, after the queue is empty, so several motions of a finger become one touch. It
    // also runs when no event came, because phases still have to move on.
    if (Application::IsTouchPlatform()) PublishTouches();
}

void Window::HandleEvent(const SDL_Event& e) {
    int winW = 1, winH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    // Window points to drawable pixels, origin at the bottom left.
    auto toPixels = [&](float x, float y) {
        // With a 1280x720 window on a 2560x1440 drawable, the point (100, 50) becomes (200, 1340).
        // The std::max avoids dividing by zero.
        float sx = static_cast<float>(drawW_) / static_cast<float>(std::max(winW, 1));
        float sy = static_cast<float>(drawH_) / static_cast<float>(std::max(winH, 1));
        return Vector2(x * sx, static_cast<float>(drawH_) - y * sy);
    };
    switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                UpdateDrawableSize();
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                // SDL adds SDL_QUIT by itself only when the last window closes.
                Application::Quit();
            }
            break;
        case SDL_MOUSEMOTION: {
            Vector2 p = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            Input::MoveMouse(p.x, p.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            const float steps = static_cast<float>(e.wheel.y);
            // A flipped wheel reports the opposite sign, so it is turned back: y = 1 becomes -1.
            Input::ScrollMouse(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Vector2 p = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // Moves the pointer first, so the press counts at the event's own position and not at
            // that of the last motion.
            Input::MoveMouse(p.x, p.y);
            int b = ButtonOf(e.button.button);
            if (b >= 0) Input::SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Without this, holding F11 would keep switching full screen on and off.
            if (e.key.repeat) break;
            KeyCode k = KeyOf(e.key.keysym.sym);
            bool down = e.type == SDL_KEYDOWN;
            if (k != KeyCode::None) Input::SetKey(k, down);
            if (k == KeyCode::F11 && down) SetFullscreen(!fullscreen_);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Off a touch platform SDL already turns fingers into mouse events.
            if (!Application::IsTouchPlatform()) break;
            // SDL gives finger positions as 0 to 1 of the window from the top left. With a height
            // of 720, y = 0.25 becomes 540 from the bottom.
            Vector2 p(e.tfinger.x * static_cast<float>(drawW_),
                      (1.0f - e.tfinger.y) * static_cast<float>(drawH_));
            // The device goes into the upper half, so equal finger ids on two touch devices stay
            // apart.
            long long id = static_cast<long long>(e.tfinger.fingerId) ^
                           (static_cast<long long>(e.tfinger.touchId) << 32);
            auto it =
                std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
            if (e.type == SDL_FINGERDOWN) {
                // With fingers 0 and 2 down, the new one gets 1. A lifted finger holds its number
                // until PublishTouches removes it.
                int n = 0;
                while (std::any_of(fingers_.begin(), fingers_.end(),
                                   [&](const Finger& f) { return f.fingerId == n; })) {
                    ++n;
                }
                // A repeated down for a finger already in the list changes nothing, and moves or
                // lifts of an unlisted one are ignored.
                if (it == fingers_.end()) fingers_.push_back({id, n, p, TouchPhase::Began});
            } else if (it != fingers_.end()) {
                it->position = p;
                if (e.type == SDL_FINGERUP) {
                    it->phase = TouchPhase::Ended;
                } else if (it->phase != TouchPhase::Began) {
                    // A finger still in Began keeps that phase when it moves before being
                    // published; otherwise the game would miss the start of the touch.
                    it->phase = TouchPhase::Moved;
                }
            }
            break;
        }
        default:
            break;
    }
}

void Window::PublishTouches() {
    // The list is handed to Input before the phases below change, so a lifted finger is seen once
    // as Ended and then dropped.
    touchList_.clear();
    for (const Finger& f : fingers_) touchList_.push_back({f.fingerId, f.position, f.phase});
    Input::SetTouches(touchList_);
    // What the next frame sees unless new events arrive: lifted fingers gone, the rest at rest.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [](const Finger& f) { return f.phase == TouchPhase::Ended; }),
                   fingers_.end());
    for (Finger& f : fingers_) f.phase = TouchPhase::Stationary;
}

}  // namespace sh
