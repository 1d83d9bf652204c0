#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputMap.h"

namespace engine {
class Log;
class Store;
}  // namespace engine

namespace game {

// One input a player can put on a named axis or button, saved as one integer:
//   0 nothing; 1 .. keys-1 a key (engine::Key); 1000 + m mouse button m (0 left .. 4);
//   2000 + b pad button b; 3000 + a pad axis a; 4000 a mouse drag across, 4001 up and down.
namespace bind_code {
inline constexpr int kNone = 0;
inline constexpr int kMouse = 1000;
inline constexpr int kPadButton = 2000;
inline constexpr int kPadAxis = 3000;
inline constexpr int kDrag = 4000;
int Key(engine::Key key);
int Mouse(int button);
int PadButton(engine::PadButton button);
int PadAxis(engine::PadAxis axis);
int Drag(engine::MouseDrag drag);
// What a player reads on the remap screen: "space", "left mouse", "pad a", "pad leftx",
// "mouse drag y", "-" for nothing.
std::string Name(int code);
}  // namespace bind_code

// Which inputs a slot takes.
enum class SlotKind {
    Desk,       // a key or a mouse button (a button's key slots, an axis direction's)
    Pad,        // a pad button or a trigger (a button's pad slots)
    PadButton,  // a pad button (an axis's direction on the cross)
    Stick,      // a pad stick or trigger axis
    Drag,       // a mouse drag direction
};
bool Fits(SlotKind kind, int code);

// One line of the remap screen: a name's button, or one direction of a name's axis, with up to
// five slots (three for keyboard and mouse, two for the pad). An empty slot id has no cell.
struct BindingRow {
    static constexpr int kCells = 5;
    std::string caption;  // "Jump", "Horizontal -"
    std::string name;     // the input map's name
    bool menu = false;    // a menu name ("Submit", "Cancel"): may share inputs with play names
    std::array<std::string, kCells> slots;
    std::array<SlotKind, kCells> kinds{};
};

// The player's bindings, saved in the store as "Bind.<name>.<slot>" over the game's defaults:
// every named button and axis for keys, mouse and pad. A slot never saved reads its default.
class ControlBindings {
public:
    ControlBindings(engine::Store& store, engine::Log& log);
    ControlBindings(engine::Store& store, engine::Log& log, engine::InputMap defaults);

    const std::vector<BindingRow>& rows() const { return rows_; }
    static std::string StoreKey(const BindingRow& row, int cell);

    // The code in a cell: saved, else the default. Cells out of range read kNone.
    int Get(int row, int cell) const;
    int Default(int row, int cell) const;
    // Saves `code` into the cell; false (nothing saved) when it does not fit the cell's kind.
    bool Set(int row, int cell, int code);
    // Every cell back to the game's default.
    void ResetToDefaults();
    // The captions of the other cells of the same context (play or menu) that hold this
    // cell's input: a key used twice. Empty when the cell is free of conflict or empty.
    std::vector<std::string> ConflictsOf(int row, int cell) const;
    bool AnyConflict() const;
    // Saved codes that fit no input of their cell go back to the default, one log line each.
    // Returns how many were put right.
    int Repair();

    // The live map: the defaults' tuning (dead zones, easing) with the saved inputs; mouse drags
    // scaled by `sensitivityPercent` (100: 150 pixels of drag for a full turn rate) and the
    // camera's up and down flipped when `invertLook`.
    engine::InputMap Map(int sensitivityPercent, bool invertLook) const;

private:
    std::optional<int> Saved(int row, int cell) const;

    engine::Store& store_;
    engine::Log& log_;
    engine::InputMap defaults_;
    std::vector<BindingRow> rows_;
    std::vector<std::array<int, BindingRow::kCells>> defaultCodes_;
};

}  // namespace game
