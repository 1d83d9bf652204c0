/*
 * Holds the player's input bindings as integer codes laid over a default input map, and builds a
 * new map from them. The constructor flattens each default axis into two rows and each button into
 * one, with a parallel table of default codes. Get settles what a cell holds, a fitting saved code
 * or else the default, and both ConflictsOf and Map rely on it. Set, ResetToDefaults and Repair
 * change only the store, so a map built earlier does not follow them until Map is called again.
 */
#include "game/frontend/ControlBindings.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"
#include "engine/input/Pad.h"
#include "engine/save/Store.h"
#include "game/frontend/GameBindings.h"

namespace game {

namespace bind_code {

// None is mapped by hand, so the empty code stays 0 whatever number the enum gives None.
int Key(engine::Key key) {
    return key == engine::Key::None ? kNone : static_cast<int>(key);
}
int Mouse(int button) {
    return kMouse + button;
}
int PadButton(engine::PadButton button) {
    return kPadButton + static_cast<int>(button);
}
// None is tested first, because adding it to kPadAxis would give a code other than kNone.
int PadAxis(engine::PadAxis axis) {
    return axis == engine::PadAxis::None ? kNone : kPadAxis + static_cast<int>(axis);
}
int Drag(engine::MouseDrag drag) {
    switch (drag) {
        case engine::MouseDrag::X:
            return kDrag;
        case engine::MouseDrag::Y:
            return kDrag + 1;
        default:
            return kNone;
    }
}

// Each range is tested before the code is cast or used as an index: 1002 becomes index 2, "middle
// mouse". A code outside every range reads "-".
std::string Name(int code) {
    static constexpr const char* kMouseNames[] = {"left mouse", "right mouse", "middle mouse",
                                                  "mouse 4", "mouse 5"};
    if (code > kNone && code < engine::kKeyCount)
        return engine::KeyName(static_cast<engine::Key>(code));
    if (code >= kMouse && code < kMouse + engine::kMouseButtons) return kMouseNames[code - kMouse];
    if (code >= kPadButton && code < kPadButton + engine::kPadButtons)
        return std::string("pad ") + engine::PadButtonName(code - kPadButton);
    if (code >= kPadAxis && code < kPadAxis + engine::kPadAxes)
        return std::string("pad ") + engine::PadAxisName(code - kPadAxis);
    if (code == kDrag) return "mouse drag x";
    if (code == kDrag + 1) return "mouse drag y";
    return "-";
}

}  // namespace bind_code

namespace {

using namespace bind_code;

// The four tests cover separate ranges, so at most one of them holds for a code; Map relies on
// this to sort codes by device.
bool IsKey(int code) {
    return code > kNone && code < engine::kKeyCount;
}
bool IsMouse(int code) {
    return code >= kMouse && code < kMouse + engine::kMouseButtons;
}
bool IsPadButton(int code) {
    return code >= kPadButton && code < kPadButton + engine::kPadButtons;
}
bool IsPadAxis(int code) {
    return code >= kPadAxis && code < kPadAxis + engine::kPadAxes;
}

// Where a saved cell's value goes in a binding.
enum class Part { Keys, Mouse, PadButtons, PadAxes, Stick, Drag };

// Lets a short default list fill a fixed number of cells: places past its end read as `none`.
template <class T>
T At(const std::vector<T>& list, std::size_t i, T none) {
    return i < list.size() ? list[i] : none;
}

}  // namespace

bool Fits(SlotKind kind, int code) {
    // The empty code fits every kind, which lets a player clear any slot.
    if (code == kNone) return true;
    switch (kind) {
        case SlotKind::Desk:
            return IsKey(code) || IsMouse(code);
        case SlotKind::Pad:
            return IsPadButton(code) || IsPadAxis(code);
        case SlotKind::PadButton:
            return IsPadButton(code);
        case SlotKind::Stick:
            return IsPadAxis(code);
        case SlotKind::Drag:
            return code == kDrag || code == kDrag + 1;
    }
    return false;
}

ControlBindings::ControlBindings(engine::Store& store, engine::Log& log)
    : ControlBindings(store, log, DefaultBindings()) {}

// The store and the log are kept by reference and must outlive this object. The map is moved into
// defaults_, so the body reads the member and not the parameter.
ControlBindings::ControlBindings(engine::Store& store, engine::Log& log, engine::InputMap defaults)
    : store_(store), log_(log), defaults_(std::move(defaults)) {
    using K = SlotKind;
    // Panel names act only in menus and on the pause panel, so they may share an input with a
    // name that acts in play (pad A is both "Jump" and "Submit").
    auto isMenu = [&](const std::string& name) { return defaults_.IsPanelName(name); };
    for (const engine::AxisBinding& a : defaults_.axes()) {
        // Cell positions are a contract with Map, which reads an axis by number: 0 and 1 desk, 2
        // drag, 3 pad button, 4 stick. The slot ids become part of the store keys, so renaming one
        // would cut off values saved under it.
        BindingRow negative{a.name + " -",
                            a.name,
                            isMenu(a.name),
                            {"Neg1", "Neg2", "Drag", "PadNeg", "Stick"},
                            {K::Desk, K::Desk, K::Drag, K::PadButton, K::Stick}};
        // The drag and the stick work both directions at once: they are set on the "-" line.
        BindingRow positive{a.name + " +",
                            a.name,
                            isMenu(a.name),
                            {"Pos1", "Pos2", "", "PadPos", ""},
                            {K::Desk, K::Desk, K::Drag, K::PadButton, K::Stick}};
        // Count stands for "no button" here, so an empty list ends up as kNone.
        const engine::PadButton noPad = engine::PadButton::Count;
        auto pad = [&](const std::vector<engine::PadButton>& list) {
            engine::PadButton b = At(list, 0, noPad);
            return b == noPad ? kNone : PadButton(b);
        };
        // Keys come before mouse buttons and the row takes the first two codes: one key and the
        // left button fill the two cells with the key's code and 1000.
        auto desk = [&](const std::vector<engine::Key>& keys, const std::vector<int>& mouse) {
            std::vector<int> codes;
            for (engine::Key k : keys)
                codes.push_back(Key(k));
            for (int m : mouse)
                codes.push_back(Mouse(m));
            return codes;
        };
        const std::vector<int> neg = desk(a.negativeKeys, a.negativeMouse);
        const std::vector<int> posCodes = desk(a.positiveKeys, a.positiveMouse);
        // rows_ and defaultCodes_ share their index, so each row pushed needs its codes pushed
        // too, in slot order.
        rows_.push_back(negative);
        defaultCodes_.push_back({At(neg, 0, kNone), At(neg, 1, kNone), Drag(a.mouseDrag),
                                 pad(a.padNegative), PadAxis(a.padAxis)});
        rows_.push_back(positive);
        defaultCodes_.push_back(
            {At(posCodes, 0, kNone), At(posCodes, 1, kNone), kNone, pad(a.padPositive), kNone});
    }
    for (const engine::ButtonBinding& b : defaults_.buttons()) {
        rows_.push_back(BindingRow{b.name,
                                   b.name,
                                   isMenu(b.name),
                                   {"Key1", "Key2", "Key3", "Pad1", "Pad2"},
                                   {K::Desk, K::Desk, K::Desk, K::Pad, K::Pad}});
        std::vector<int> desk;
        for (engine::Key k : b.keys)
            desk.push_back(Key(k));
        for (int m : b.mouseButtons)
            desk.push_back(Mouse(m));
        std::vector<int> pad;
        for (engine::PadButton p : b.padButtons)
            pad.push_back(PadButton(p));
        for (engine::PadAxis p : b.padAxes)
            pad.push_back(PadAxis(p));
        // Three desk codes and two pad codes have cells; Map rebuilds a button from its cells
        // alone.
        defaultCodes_.push_back({At(desk, 0, kNone), At(desk, 1, kNone), At(desk, 2, kNone),
                                 At(pad, 0, kNone), At(pad, 1, kNone)});
    }
}

std::string ControlBindings::StoreKey(const BindingRow& row, int cell) {
    // Both rows of an axis share its name, so the slot id keeps their keys apart:
    // "Bind.Horizontal.Neg1" and "Bind.Horizontal.Pos1".
    return "Bind." + row.name + "." + row.slots[static_cast<std::size_t>(cell)];
}

namespace {
// Checks the ranges before indexing. An empty slot id also counts as no cell, as with the drag and
// stick places of a "+" row.
bool HasCell(const std::vector<BindingRow>& rows, int row, int cell) {
    return row >= 0 && row < static_cast<int>(rows.size()) && cell >= 0 &&
           cell < BindingRow::kCells &&
           !rows[static_cast<std::size_t>(row)].slots[static_cast<std::size_t>(cell)].empty();
}
}  // namespace

int ControlBindings::Default(int row, int cell) const {
    if (!HasCell(rows_, row, cell)) return kNone;
    return defaultCodes_[static_cast<std::size_t>(row)][static_cast<std::size_t>(cell)];
}

// Indexes without a check, so callers must pass HasCell first. An empty result means never saved,
// which differs from a saved 0, a slot the player cleared.
std::optional<int> ControlBindings::Saved(int row, int cell) const {
    const std::string key = StoreKey(rows_[static_cast<std::size_t>(row)], cell);
    if (!store_.HasKey(key)) return std::nullopt;
    return store_.GetInt(key);
}

int ControlBindings::Get(int row, int cell) const {
    if (!HasCell(rows_, row, cell)) return kNone;
    const std::optional<int> saved = Saved(row, cell);
    const SlotKind kind =
        rows_[static_cast<std::size_t>(row)].kinds[static_cast<std::size_t>(cell)];
    // A saved code of the wrong kind is passed over, not erased: 2000 in a desk slot reads as the
    // default until Repair or Set overwrites it.
    return saved && Fits(kind, *saved) ? *saved : Default(row, cell);
}

// Conflicts are not checked here; a code already used elsewhere is saved all the same, and
// ConflictsOf reports it.
bool ControlBindings::Set(int row, int cell, int code) {
    if (!HasCell(rows_, row, cell)) return false;
    const BindingRow& r = rows_[static_cast<std::size_t>(row)];
    if (!Fits(r.kinds[static_cast<std::size_t>(cell)], code)) return false;
    store_.SetInt(StoreKey(r, cell), code);
    return true;
}

void ControlBindings::ResetToDefaults() {
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        for (int cell = 0; cell < BindingRow::kCells; ++cell) {
            if (!HasCell(rows_, row, cell)) continue;
            const std::string key = StoreKey(rows_[static_cast<std::size_t>(row)], cell);
            // Only cells with a saved value are written. The others already read their default and
            // stay unsaved.
            if (store_.HasKey(key)) store_.SetInt(key, Default(row, cell));
        }
    }
}

std::vector<std::string> ControlBindings::ConflictsOf(int row, int cell) const {
    std::vector<std::string> others;
    const int code = Get(row, cell);
    // This also covers a row or cell out of range, for which Get gives kNone, so the indexing
    // below needs no check of its own.
    if (code == kNone) return others;
    const bool menu = rows_[static_cast<std::size_t>(row)].menu;
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        if (rows_[static_cast<std::size_t>(r)].menu != menu) continue;
        for (int c = 0; c < BindingRow::kCells; ++c) {
            // Only the cell itself is skipped, not its row: with the same key in Key1 and Key2 of
            // "Jump", the result names "Jump".
            if ((r == row && c == cell) || !HasCell(rows_, r, c) || Get(r, c) != code) continue;
            const std::string& caption = rows_[static_cast<std::size_t>(r)].caption;
            // A row that holds the code in several cells is listed once.
            if (std::find(others.begin(), others.end(), caption) == others.end())
                others.push_back(caption);
        }
    }
    return others;
}

bool ControlBindings::AnyConflict() const {
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row)
        for (int cell = 0; cell < BindingRow::kCells; ++cell)
            if (HasCell(rows_, row, cell) && !ConflictsOf(row, cell).empty()) return true;
    return false;
}

// Get already hides unfit codes behind the default; this makes the store agree with what Get
// returns.
int ControlBindings::Repair() {
    int repaired = 0;
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        const BindingRow& r = rows_[static_cast<std::size_t>(row)];
        for (int cell = 0; cell < BindingRow::kCells; ++cell) {
            if (!HasCell(rows_, row, cell)) continue;
            const std::optional<int> saved = Saved(row, cell);
            if (!saved || Fits(r.kinds[static_cast<std::size_t>(cell)], *saved)) continue;
            const int fallback = Default(row, cell);
            log_.Warning("settings: saved " + StoreKey(r, cell) + " = " + std::to_string(*saved) +
                         " is no input for it; back to " + bind_code::Name(fallback));
            store_.SetInt(StoreKey(r, cell), fallback);
            ++repaired;
        }
    }
    return repaired;
}

engine::InputMap ControlBindings::Map(int sensitivityPercent, bool invertLook) const {
    // The range shrinks as sensitivity grows: 100 gives 150 pixels, 200 gives 75 and 50 gives 300.
    // The floor of 1 prevents division by zero or a negative range.
    const float dragRange = 150.0f * 100.0f / static_cast<float>(std::max(1, sensitivityPercent));
    auto row = [&](const std::string& caption) {
        for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
            if (rows_[static_cast<std::size_t>(r)].caption == caption) return r;
        // Get reads row -1 as kNone, so a caption without a row yields an unbound input.
        return -1;
    };
    // A desk cell may hold a key or a mouse button, so the same cells go through both this filter
    // and the mouse one, and each keeps its own kind.
    auto keys = [](std::initializer_list<int> codes) {
        std::vector<engine::Key> out;
        for (int c : codes)
            if (IsKey(c)) out.push_back(static_cast<engine::Key>(c));
        return out;
    };
    auto mouse = [](std::initializer_list<int> codes) {
        std::vector<int> out;
        for (int c : codes)
            if (IsMouse(c)) out.push_back(c - kMouse);
        return out;
    };
    auto padButtons = [](std::initializer_list<int> codes) {
        std::vector<engine::PadButton> out;
        for (int c : codes)
            if (IsPadButton(c)) out.push_back(static_cast<engine::PadButton>(c - kPadButton));
        return out;
    };
    engine::InputMap map;
    map.SetPanelNames(defaults_.panelNames());
    // The loop works on a copy, so settings not replaced below, such as dead zones, carry over
    // from the defaults.
    for (engine::AxisBinding a : defaults_.axes()) {
        const int neg = row(a.name + " -");
        const int pos = row(a.name + " +");
        a.negativeKeys = keys({Get(neg, 0), Get(neg, 1)});
        a.positiveKeys = keys({Get(pos, 0), Get(pos, 1)});
        a.negativeMouse = mouse({Get(neg, 0), Get(neg, 1)});
        a.positiveMouse = mouse({Get(pos, 0), Get(pos, 1)});
        a.padNegative = padButtons({Get(neg, 3)});
        a.padPositive = padButtons({Get(pos, 3)});
        // Stick and drag come from the "-" row alone, because the "+" row has no such cells.
        const int stick = Get(neg, 4);
        a.padAxis = IsPadAxis(stick) ? static_cast<engine::PadAxis>(stick - kPadAxis)
                                     : engine::PadAxis::None;
        const int drag = Get(neg, 2);
        a.mouseDrag = drag == kDrag       ? engine::MouseDrag::X
                      : drag == kDrag + 1 ? engine::MouseDrag::Y
                                          : engine::MouseDrag::None;
        a.mouseDragRange = dragRange;
        if (invertLook && a.name == kLookVertical) {
            // The flags are toggled rather than set, so an axis inverted by default turns back to
            // normal.
            a.invertPadAxis = !a.invertPadAxis;
            a.invertMouseDrag = !a.invertMouseDrag;
        }
        map.Add(std::move(a));
    }
    for (engine::ButtonBinding b : defaults_.buttons()) {
        const int r = row(b.name);
        // The copy still carries the default inputs; without clearing them, a key the player
        // replaced would go on working.
        b.keys.clear();
        b.mouseButtons.clear();
        b.padButtons.clear();
        b.padAxes.clear();
        for (int cell = 0; cell < BindingRow::kCells; ++cell) {
            // An empty cell passes none of the tests below and adds nothing.
            const int c = Get(r, cell);
            if (IsKey(c)) b.keys.push_back(static_cast<engine::Key>(c));
            if (IsMouse(c)) b.mouseButtons.push_back(c - kMouse);
            if (IsPadButton(c))
                b.padButtons.push_back(static_cast<engine::PadButton>(c - kPadButton));
            if (IsPadAxis(c)) b.padAxes.push_back(static_cast<engine::PadAxis>(c - kPadAxis));
        }
        map.Add(std::move(b));
    }
    return map;
}

}  // namespace game
