/*
 * Runs the remap and controls screens and decides which panel a Cancel press closes. On the remap
 * screen a pressed cell either steps at once or starts a wait: Capture swaps in an input map with
 * nothing bound, Update reads the devices directly until something is pressed, and Finish stores
 * the result. After a wait the real map comes back through GameSettings::Apply, on the next Update
 * or when the panel is disabled. Show redraws everything from the bindings and the waiting cell,
 * so the handlers call it after a change.
 */
#include "game/frontend/SettingsScreens.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/UISystem.h"
#include "game/frontend/ControlBindings.h"
#include "game/frontend/GameBindings.h"
#include "game/frontend/GameSettings.h"

namespace game {

namespace {

constexpr int kCells = BindingRow::kCells;
constexpr float kPulled = 0.6f;  // a stick or trigger this far from where it rested binds it
// An axis can bind only once its magnitude has been below this, either when the wait began or
// later.
constexpr float kRested = 0.3f;

const engine::Color kPlain{0.08f, 0.07f, 0.05f, 1};
const engine::Color kConflict{0.8f, 0.05f, 0.05f, 1};
const engine::Color kWaiting{0.1f, 0.3f, 0.85f, 1};

// The button a cell's caption sits on, which is what the player sees and presses.
engine::GameObject& CellObject(engine::Text& label) {
    // A caption whose parent carries no Button stands for itself, so hiding the cell then hides
    // just the text.
    if (const engine::Transform* parent = label.transform().parent()) {
        engine::GameObject& button = parent->gameObject();
        if (button.GetComponent<engine::Button>()) return button;
    }
    return label.gameObject();
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

void BindingsPanel::OnEnable() {
    capture_ = -1;
    Show();
}

void BindingsPanel::OnDisable() {
    // The delayed restore in Update cannot be counted on once the panel is closed, so a map
    // silenced by Capture is put back here, whether a cell is still waiting or the restore is
    // pending.
    if (capture_ >= 0 || restoreMap_) InstallSettings(world()).Apply();
    capture_ = -1;
    restoreMap_ = false;
}

void BindingsPanel::Show() {
    GameSettings& settings = InstallSettings(world());
    const ControlBindings bindings = settings.bindings();
    const int rows = static_cast<int>(bindings.rows().size());
    // Holds the first conflict in line order for the hint; later ones only mark their own cells.
    std::string conflict;
    for (int line = 0; line < RowLabels.size(); ++line) {
        RowLabels[line]->text =
            line < rows ? bindings.rows()[static_cast<std::size_t>(line)].caption : "";
        for (int cell = 0; cell < kCells; ++cell) {
            const int index = line * kCells + cell;
            if (!CellLabels.Contains(index)) continue;
            engine::Text& label = *CellLabels[index];
            const bool exists = line < rows && !bindings.rows()[static_cast<std::size_t>(line)]
                                                    .slots[static_cast<std::size_t>(cell)]
                                                    .empty();
            // A line without the cell (the drag and the stick are set once, on an axis's "-"
            // line) shows no button there, rather than one that does nothing.
            CellObject(label).SetActive(exists);
            if (!exists) {
                label.text = "";
                continue;
            }
            // The waiting cell is drawn before any conflict check, so its old input is neither
            // shown nor reported while it waits.
            if (index == capture_) {
                label.text = "press...";
                label.color = kWaiting;
                continue;
            }
            const int code = bindings.Get(line, cell);
            const std::vector<std::string> others = bindings.ConflictsOf(line, cell);
            label.text = (others.empty() ? "" : "! ") + bind_code::Name(code);
            label.color = others.empty() ? kPlain : kConflict;
            if (!others.empty() && conflict.empty()) {
                conflict = "Conflict: " + bind_code::Name(code) + " is on " +
                           bindings.rows()[static_cast<std::size_t>(line)].caption + " and " +
                           Joined(others);
            }
        }
    }
    // Spare lines were blanked above, but bindings beyond the last line have nowhere to appear, so
    // the shortfall goes to the log.
    if (rows > RowLabels.size()) {
        world().log().Warning("the remap screen " + gameObject().Path() + " has " +
                              std::to_string(RowLabels.size()) + " lines for " +
                              std::to_string(rows) + " bindings");
    }
    // The prompt takes precedence over a conflict message, since it tells the player how to end
    // the wait.
    if (capture_ >= 0) {
        Hint->text = "Press a key, mouse button or pad control for " +
                     bindings.rows()[static_cast<std::size_t>(capture_ / kCells)].caption +
                     " (Backspace: none, Escape: keep it)";
    } else {
        Hint->text = conflict.empty() ? "Press a cell to change it. Keys and mouse buttons go on "
                                        "every line, an axis's directions too."
                                      : conflict;
    }
}

void BindingsPanel::Capture(int index) {
    GameSettings& settings = InstallSettings(world());
    ControlBindings bindings = settings.bindings();
    const int line = index / kCells;
    const int cell = index % kCells;
    // The tests run left to right, so a negative index or a line past the last binding is refused
    // before its slots are looked up. An empty slot means the line has no such cell.
    if (index < 0 || line >= static_cast<int>(bindings.rows().size()) ||
        bindings.rows()[static_cast<std::size_t>(line)]
            .slots[static_cast<std::size_t>(cell)]
            .empty())
        return;
    const BindingRow& row = bindings.rows()[static_cast<std::size_t>(line)];
    if (row.kinds[static_cast<std::size_t>(cell)] == SlotKind::Drag) {
        // Nothing to press for a drag: the cell steps through its three choices.
        const int code = bindings.Get(line, cell);
        // The steps are kNone, kDrag, kDrag + 1 and back to kNone; no wait starts, so the change
        // is applied at once.
        bindings.Set(line, cell,
                     code == bind_code::kNone   ? bind_code::kDrag
                     : code == bind_code::kDrag ? bind_code::kDrag + 1
                                                : bind_code::kNone);
        settings.Apply();
        Show();
        return;
    }
    capture_ = index;
    // Update skips this frame, because the click that chose the cell may still count as a press
    // and would be bound to it.
    captureFrame_ = world().time().frameCount;
    // Remembers where each axis stands now, so that a trigger already held does not bind itself as
    // soon as the wait begins.
    auto& input = world().Get<engine::Input>();
    for (int a = 0; a < engine::kPadAxes; ++a)
        rest_[static_cast<std::size_t>(a)] = input.GetPadAxis(static_cast<engine::PadAxis>(a));
    // While it waits, no named button acts: the key pressed for the cell does nothing else.
    engine::InputMap silent;
    // Each axis keeps its name and other settings and loses just its inputs. Update still hears
    // the press because it asks for keys, buttons and axes directly, not by name.
    for (engine::AxisBinding a : input.map().axes()) {
        a.negativeKeys.clear();
        a.positiveKeys.clear();
        a.padNegative.clear();
        a.padPositive.clear();
        a.padAxis = engine::PadAxis::None;
        a.mouseDrag = engine::MouseDrag::None;
        silent.Add(std::move(a));
    }
    for (const engine::ButtonBinding& b : input.map().buttons())
        silent.Add(engine::ButtonBinding{b.name, {}, {}, {}, {}});
    input.SetMap(std::move(silent));
    // Drops a restore still pending from a wait that has just ended; otherwise the next Update
    // would bring the names back during this one.
    restoreMap_ = false;
    Show();
}

// Leaves the silent map in place and only asks for the restore, which Update carries out on its
// next run. Finish also ends here once a binding is accepted.
void BindingsPanel::StopCapture() {
    capture_ = -1;
    restoreMap_ = true;
    Show();
}

void BindingsPanel::Finish(int code) {
    GameSettings& settings = InstallSettings(world());
    ControlBindings bindings = settings.bindings();
    const int line = capture_ / kCells;
    const int cell = capture_ % kCells;
    // A refused code leaves capture_ set, so the cell goes on waiting for another input. The hint
    // is written directly, without Show, which would replace it with the general prompt.
    if (!bindings.Set(line, cell, code)) {
        const SlotKind kind =
            bindings.rows()[static_cast<std::size_t>(line)].kinds[static_cast<std::size_t>(cell)];
        const char* takes = kind == SlotKind::Desk        ? "a key or a mouse button"
                            : kind == SlotKind::Pad       ? "a pad button or trigger"
                            : kind == SlotKind::PadButton ? "a pad button"
                                                          : "a pad stick";
        Hint->text = bind_code::Name(code) + " does not fit here: it takes " + takes;
        return;
    }
    StopCapture();
}

void BindingsPanel::Update() {
    auto& input = world().Get<engine::Input>();
    if (restoreMap_) {
        // A frame later than the press, so that the key that ended the wait is not also a
        // press of its name ("Escape" closing the pause panel).
        restoreMap_ = false;
        InstallSettings(world()).Apply();
    }
    if (capture_ < 0 || world().time().frameCount == captureFrame_) return;
    // The first press found ends the search, in the order keys, mouse buttons, pad buttons, pad
    // axes. Escape and Backspace are taken as commands here and so cannot be bound themselves.
    for (int k = 1; k < engine::kKeyCount; ++k) {
        const auto key = static_cast<engine::Key>(k);
        if (!input.GetKeyDown(key)) continue;
        if (key == engine::Key::Escape) return StopCapture();
        return Finish(key == engine::Key::Backspace ? bind_code::kNone : bind_code::Key(key));
    }
    for (int m = 0; m < engine::kMouseButtons; ++m)
        if (input.GetMouseButtonDown(m)) return Finish(bind_code::Mouse(m));
    for (int b = 0; b < engine::kPadButtons; ++b) {
        const auto button = static_cast<engine::PadButton>(b);
        if (input.GetPadButtonDown(button)) return Finish(bind_code::PadButton(button));
    }
    for (int a = 0; a < engine::kPadAxes; ++a) {
        const auto axis = static_cast<engine::PadAxis>(a);
        const float value = std::fabs(input.GetPadAxis(axis));
        float& rest = rest_[static_cast<std::size_t>(a)];
        // Once an axis drops below kRested its starting value is forgotten. A trigger held at 0.8
        // when the wait began is ignored until it falls under 0.3; after that, a pull to 0.6 binds
        // it.
        if (value < kRested) rest = 0;
        if (value >= kPulled && std::fabs(rest) < kRested) return Finish(bind_code::PadAxis(axis));
    }
}

void BindingsPanel::ResetBindings() {
    GameSettings& settings = InstallSettings(world());
    settings.bindings().ResetToDefaults();
    // Ends any wait as well; Apply follows at once, so no delayed restore is requested here.
    capture_ = -1;
    settings.Apply();
    Show();
}

void ControlsPanel::OnEnable() {
    auto* input = world().Find<engine::Input>();
    // Without an Input in the world the default bindings are listed instead.
    const std::string text = DescribeControls(input ? input->map() : DefaultBindings());
    // Two columns, split between forms where the lines are about half way.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Stays at the end when no heading is found in the second half, which puts the whole text in
    // the left column.
    std::size_t split = lines.size();
    // A heading is a non-empty line that does not start with a space. With 20 lines the search
    // starts at index 10; a heading at 12 puts 0 to 11 on the left and 12 to 19 on the right, so
    // no form is cut in two.
    for (std::size_t i = lines.size() / 2; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i][0] != ' ') {
            split = i;
            break;
        }
    }
    std::string left, right;
    for (std::size_t i = 0; i < lines.size(); ++i)
        (i < split ? left : right) += lines[i] + "\n";
    Listing->text = left;
    Listing2->text = right;
}

void CancelCloses::Update() {
    auto* input = world().Find<engine::Input>();
    if (!input || !input->GetButtonDown("Cancel")) return;
    // A modal panel closes only when it was the top one as the frame began, so that the press
    // that closes it is not also heard by the panel under it.
    const auto* ui = world().Find<engine::UISystem>();
    if (ui && gameObject().GetComponent<engine::ModalPanel>()) {
        if (ui->modalPanel() != &gameObject()) return;
    } else if (const engine::Transform* parent = gameObject().transform().parent()) {
        // Of open siblings, only the one drawn on top (the one opened last) closes.
        const CancelCloses* top = nullptr;
        // Later children replace earlier ones, so the last open sibling with a CancelCloses wins.
        // With A, B and C open in that order, one press closes C and leaves B for the next.
        for (const engine::Transform* sibling : parent->children()) {
            if (!sibling->gameObject().activeInHierarchy()) continue;
            if (auto* closes = sibling->gameObject().GetComponent<CancelCloses>()) top = closes;
        }
        if (top != this) return;
    }
    gameObject().SetActive(false);
}

void ClosedOnReopen::OnEnable() {
    for (int i = 0; i < Panels.size(); ++i)
        Panels[i]->SetActive(false);
}

void ClosedOnReopen::Bind(engine::ClassRegistry& r) {
    engine::Class<ClosedOnReopen>(r, "ClosedOnReopen").Field("Panels", &ClosedOnReopen::Panels);
}

void BindingsPanel::Bind(engine::ClassRegistry& r) {
    engine::Class<BindingsPanel>(r, "BindingsPanel")
        .Field("RowLabels", &BindingsPanel::RowLabels)
        .Field("CellLabels", &BindingsPanel::CellLabels)
        .Field("Hint", &BindingsPanel::Hint)
        .Method("Capture", &BindingsPanel::Capture)
        .Method("ResetBindings", &BindingsPanel::ResetBindings);
}

void ControlsPanel::Bind(engine::ClassRegistry& r) {
    engine::Class<ControlsPanel>(r, "ControlsPanel")
        .Field("Listing", &ControlsPanel::Listing)
        .Field("Listing2", &ControlsPanel::Listing2);
}

void CancelCloses::Bind(engine::ClassRegistry& r) {
    engine::Class<CancelCloses>(r, "CancelCloses");
}

}  // namespace game
