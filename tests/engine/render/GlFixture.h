#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestWorld.h"
#include "app/ClickCounter.h"
#include "engine/input/Input.h"
#include "engine/input/InputSetup.h"
#include "engine/render/EventRouter.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/VirtualDisplay.h"
#include "engine/render/Window.h"
#include "engine/setup/PointerBridge.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UISetup.h"
#include "engine/ui/UISystem.h"

namespace render_test {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;

// One virtual display and one hidden window with its GL context for the tests of a process:
// started before the first test, stopped after the last, also when tests fail.
class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        KeepGraphicsLibrariesLoaded();
        display_ = std::make_unique<engine::VirtualDisplay>(1280, 720);
        display_->Use();
        engine::WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.hidden = true;
        settings.vsync = false;
        window_ = std::make_unique<engine::Window>(settings);
    }
    static void TearDownTestSuite() {
        window_.reset();
        display_.reset();
    }

    engine::Window& window() { return *window_; }

    // Mesa and libX11 keep memory in their globals until the program ends. SDL unloads them
    // when the window closes, and the leak sanitizer would then count that memory as leaked;
    // kept loaded, its report stays about our own code.
    static void KeepGraphicsLibrariesLoaded() {
        for (const char* library : {"libGL.so.1", "libGLX_mesa.so.0", "libX11.so.6",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        }
    }

private:
    static inline std::unique_ptr<engine::VirtualDisplay> display_;
    static inline std::unique_ptr<engine::Window> window_;
};

inline void RegisterAll(engine::ClassRegistry& registry) {
    engine::RegisterRenderClasses(registry);
    engine::RegisterUIClasses(registry);
    app::RegisterDemoClasses(registry);
}

// A world with the render system, the interface and input, loaded from scene text, and the
// renderers that draw it into a picture the size of the test window.
struct GlScene : testing_support::TestWorld {
    explicit GlScene(const std::string& json, const std::string& assets = "/nonexistent-assets")
        : TestWorld(RegisterAll),
          system(engine::InstallRenderSystem(*world)),
          ui(engine::InstallUI(*world)),
          renderer(log, assets, 1024),
          interface(log, assets),
          target(kWidth, kHeight) {
        // The pointer reaches the widgets as in the program: from the input, once a frame.
        engine::Input& input = engine::InstallInput(*world);
        world->Add(std::make_unique<engine::PointerBridge>(input, ui));
        input.SetScreenSize(kWidth, kHeight);
        ui.SetScreenSize(kWidth, kHeight);
        Load(json);
    }

    // Draws a frame as the window does: the scene, then the widgets and the overlay's labels.
    engine::Picture Draw() {
        stats = renderer.Render(system, target);
        engine::Overlay& overlay = world->Get<engine::Overlay>();
        overlay.RunPass(*world);
        stats.uiDrawCalls = interface.Draw(ui.BuildDrawList(), overlay.labels(), target);
        return target.Read();
    }

    engine::RenderSystem& system;
    engine::UISystem& ui;
    engine::Renderer renderer;
    engine::UiRenderer interface;
    engine::RenderTarget target;
    engine::RenderStats stats;
};

// The mean colour (0 to 1) of the pixels in [x0, x1) x [y0, y1), counted in screen pixels
// from the bottom-left corner as the interface and the camera count them.
inline engine::Color Mean(const engine::Picture& image, int x0, int y0, int x1, int y1) {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = image.At(x, image.height - 1 - y);
            for (int c = 0; c < 3; ++c)
                sum[c] += p[c] / 255.0;
            ++n;
        }
    }
    n = n > 0 ? n : 1;
    return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n),
            static_cast<float>(sum[2] / n), 1};
}

// The same around a point, `r` pixels each way.
inline engine::Color MeanAround(const engine::Picture& image, engine::Vec2 at, int r = 3) {
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    return Mean(image, x - r, y - r, x + r + 1, y + r + 1);
}

inline float Brightness(const engine::Color& c) {
    return (c.r + c.g + c.b) / 3;
}

// Sum of the per-channel differences of two pictures over a region (screen pixels).
inline double Difference(const engine::Picture& a, const engine::Picture& b, int x0, int y0, int x1,
                         int y1) {
    double total = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = a.At(x, a.height - 1 - y);
            const std::uint8_t* q = b.At(x, b.height - 1 - y);
            for (int c = 0; c < 3; ++c)
                total += std::abs(p[c] - q[c]) / 255.0;
        }
    }
    return total;
}

}  // namespace render_test
