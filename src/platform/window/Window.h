#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/App.h"
#include "platform/input/Input.h"

struct SDL_Window;
union SDL_Event;

namespace sh {

class GLRenderer;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    std::string title = "Safe Hands";
    std::string windowClass;  // the X11 class and Wayland app id; empty: the executable's name

    // Takes the window flags out of `args` (--size WxH, --fullscreen, --no-vsync) and leaves the rest.
    // A bad size is logged and the default kept.
    static WindowOptions FromArgs(std::vector<std::string>& args);
    // "1280x720" into its two numbers; false (and nothing written) for anything else.
    static bool ParseSize(const std::string& text, int& width, int& height);
};

// The SDL window with its OpenGL 3.3 context, as a subsystem of a window app: every frame it draws
// the world and the UI, swaps, turns SDL's events into Input, and keeps to the target frame rate.
class Window : public Subsystem {
  public:
    explicit Window(App& app);
    ~Window() override;
    bool FreedByTheSystem() const override { return true; }

    // Why a window could not be opened: no display at all (then `safehands simulate` still plays),
    // or a display without a working OpenGL 3.3 driver (then a package is missing).
    enum class Failure { None, NoDisplay, NoOpenGL };

    // Opens the window (once). On failure returns false with a reason in `error`, and failure()
    // tells which kind it was.
    bool Open(const WindowOptions& options, std::string& error);
    Failure failure() const { return failure_; }
    // The picture the desktop shows for the window (taskbar, switcher): RGBA, size x size.
    void SetIcon(const std::vector<uint8_t>& rgba, int size);
    bool isOpen() const { return window_ != nullptr; }

    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // Saves the next finished frame (read before it is shown) as a PNG. The result is logged.
    void SaveScreenshot(const std::filesystem::path& path);
    bool screenshotPending() const { return !screenshotPath_.empty(); }
    // The pixels of the frame just drawn, RGBA, first row at the top (tests and screenshots).
    std::vector<uint8_t> ReadPixels(int& width, int& height) const;

    // Seconds the last frame spent on this thread drawing and presenting: recording the world, the
    // UI and the GUI, sending what changed to the driver (`replay`), and presenting. With a software
    // rasteriser most of the drawing is done by its threads and shows up in `present`, which waits
    // for them and hands the image to the display.
    struct FrameTiming {
        double world = 0.0;
        double ui = 0.0;
        double gui = 0.0;
        double replay = 0.0;
        double present = 0.0;
        double total() const { return world + ui + gui + replay + present; }
    };
    // Kept only once asked for: in a browser every reading of the clock is a call out to the page.
    void MeasureFrameTiming(bool on) { measureTiming_ = on; }
    const FrameTiming& lastFrameTiming() const { return timing_; }

    GLRenderer* renderer() { return gl_.get(); }
    SDL_Window* sdlWindow() { return window_; }
    unsigned long nativeWindowId() const;  // the X11 window (0 elsewhere), for xdotool

    void Render() override;
    void EndFrame() override;

    // Feeds every pending SDL event to Input (called by EndFrame).
    void PumpEvents();

  private:
    void HandleEvent(const SDL_Event& e);
    void UpdateDrawableSize();
    void PaceFrame();
    // The GL context asked for: OpenGL 3.3 core on a desktop, OpenGL ES 3.0 (WebGL 2) in a browser.
    static void SetContextAttributes();
    // What the log says of the context: the driver's version and renderer on a desktop.
    static std::string ContextName();
    void PublishTouches();

    App& app_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GLRenderer> gl_;
    bool fullscreen_ = false;
    Failure failure_ = Failure::None;
    int drawW_ = 0, drawH_ = 0;
    std::filesystem::path screenshotPath_;
    double nextFrameDue_ = 0.0;
    FrameTiming timing_;
    bool measureTiming_ = false;
    struct Finger {
        long long id;
        int fingerId;  // the smallest number free when it went down, as touch screens number them
        Vector2 position;
        TouchPhase phase;
    };
    std::vector<Finger> fingers_;
    std::vector<Touch> touchList_;
};

}  // namespace sh
