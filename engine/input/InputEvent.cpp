/*
 * Builds input events and converts them to and from one line of text. The static constructors set
 * the fields a kind uses and leave the others at their defaults; FormatEvent writes the used
 * fields in a fixed order, and ParseEvent reads them back in that order through a Words cursor.
 * The readers do not throw or stop on bad input: they note a fault in the caller's error string,
 * and an empty string at the end means success. A new kind therefore needs a case in FormatEvent
 * and a matching branch in ParseEvent.
 */
#include "engine/input/InputEvent.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/NumberText.h"

namespace engine {

namespace {

// Fields the kind does not use must stay at their defaults, because operator== compares all of
// them. ParseEvent starts from a default event too, so an event that was written and read back can
// equal the one built here.
InputEvent Make(InputEventKind kind) {
    InputEvent e;
    e.kind = kind;
    return e;
}

InputEvent MakeTouch(InputEventKind kind, std::int64_t finger, Vec2 position) {
    InputEvent e = Make(kind);
    e.finger = finger;
    e.position = position;
    return e;
}

// The argument's type picks the overload: coordinates and axis values go through ExactText, finger
// ids stay whole 64-bit numbers. A plain int converts equally well to both and would be ambiguous,
// so callers pass e.index to std::to_string instead.
std::string Number(float value) {
    return ExactText(value);
}

std::string Number(std::int64_t value) {
    return std::to_string(value);
}

// Reads the words of one event line; `error` holds the first fault found.
class Words {
public:
    // `error` must be empty on entry, since failed() looks at nothing else. Neither the text nor
    // the string is copied, so both must outlive this object.
    Words(std::string_view text, std::string& error) : text_(text), error_(error) {}

    // Returns a view into the line, and an empty one once the words run out. That case is already
    // noted as a fault here, so callers test for an empty word only to avoid judging it a second
    // time.
    std::string_view Next(const char* what) {
        SkipSpace();
        std::size_t end = pos_;
        while (end < text_.size() && !IsSpace(text_[end]))
            ++end;
        std::string_view word = text_.substr(pos_, end - pos_);
        pos_ = end;
        if (word.empty()) Fail(std::string("missing ") + what);
        return word;
    }

    // A missing word gives 0 along with the fault, so callers can go on reading and check failed()
    // once at the end.
    float Real(const char* what) {
        std::string_view word = Next(what);
        float value = 0;
        if (!word.empty() && ReadNumber(word, value) != NumberRead::Ok) {
            Fail(std::string(what) + " \"" + std::string(word) + "\" is not a number");
        }
        return value;
    }

    std::int64_t Integer(const char* what) {
        std::string_view word = Next(what);
        std::int64_t value = 0;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // from_chars stops at the first character it can't use, so the end check is what rejects
        // "3x" or "2.5". A number too large for 64 bits is rejected through ec.
        if (!word.empty() && (ec != std::errc() || end != word.data() + word.size())) {
            Fail(std::string(what) + " \"" + std::string(word) + "\" is not a whole number");
        }
        return value;
    }

    // The rest of the line, for names that may hold spaces.
    std::string Rest(const char* what) {
        // Trims both ends but keeps inner spaces: what follows the value in "axis 0.5 Move Left "
        // becomes "Move Left". The cursor then jumps to the end of the line, so a later End()
        // finds nothing left over.
        SkipSpace();
        std::size_t end = text_.size();
        while (end > pos_ && IsSpace(text_[end - 1]))
            --end;
        std::string rest(text_.substr(pos_, end - pos_));
        pos_ = text_.size();
        if (rest.empty()) Fail(std::string("missing ") + what);
        return rest;
    }

    // Rejects surplus words: after "key down a b" has given up its key, the "b" is still unread
    // and becomes the fault.
    void End() {
        SkipSpace();
        if (pos_ < text_.size()) Fail("unexpected \"" + std::string(text_.substr(pos_)) + "\"");
    }

    // Keeps the first message only. Readers carry on after a fault, and the later ones it causes,
    // such as more missing words, must not hide the real one.
    void Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }
    bool failed() const { return !error_.empty(); }

private:
    // A carriage return counts as space so that lines with Windows endings parse the same way.
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_]))
            ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string& error_;
};

Vec2 ReadPosition(Words& words) {
    float x = words.Real("x");
    float y = words.Real("y");
    return {x, y};
}

std::string Position(Vec2 p) {
    return Number(p.x) + " " + Number(p.y);
}

void ReadKey(Words& words, InputEvent& e) {
    std::string_view name = words.Next("key name");
    if (words.failed()) return;
    if (auto key = KeyFromName(name)) {
        e.key = *key;
    } else {
        words.Fail("unknown key \"" + std::string(name) + "\"");
    }
}

void ReadMouseButton(Words& words, InputEvent& e) {
    std::int64_t button = words.Integer("mouse button");
    // The range is tested on the 64-bit value, before the cast to int could wrap a huge number
    // into range. With five buttons, 4 passes and 5 gives "mouse button 5 is not 0 to 4". After an
    // earlier fault the test is skipped, as the number is then only a placeholder.
    if (!words.failed() && (button < 0 || button >= kMouseButtons)) {
        words.Fail("mouse button " + std::to_string(button) + " is not 0 to " +
                   std::to_string(kMouseButtons - 1));
    }
    e.index = static_cast<int>(button);
}

void ReadPadSlot(Words& words, InputEvent& e) {
    std::int64_t slot = words.Integer("pad number");
    // Slots 0 and 255 are both accepted, 256 is not; as with mouse buttons, the test comes before
    // the narrowing cast.
    if (!words.failed() && (slot < 0 || slot > 255)) {
        words.Fail("pad number " + std::to_string(slot) + " is not 0 to 255");
    }
    e.index = static_cast<int>(slot);
}

// Sets the kind as a side effect of a match. On any other word it leaves the event alone and notes
// no fault, which lets ParseEvent use it as a condition and fall through to its "unknown event"
// branch.
bool ReadDownUp(std::string_view word, InputEventKind down, InputEventKind up, InputEvent& e) {
    if (word == "down") {
        e.kind = down;
    } else if (word == "up") {
        e.kind = up;
    } else {
        return false;
    }
    return true;
}

float ReadAxisValue(Words& words, const char* what) {
    float value = words.Real(what);
    // Both limits are allowed: -1 and 1 pass, while 1.25 is reported as outside the range.
    if (!words.failed() && (value < -1 || value > 1)) {
        words.Fail(std::string(what) + " " + Number(value) + " is outside -1 to 1");
    }
    return value;
}

}  // namespace

std::string ExactText(float value) {
    return ShortestText(value);
}

InputEvent InputEvent::KeyDown(Key key) {
    InputEvent e = Make(InputEventKind::KeyDown);
    e.key = key;
    return e;
}
InputEvent InputEvent::KeyUp(Key key) {
    InputEvent e = Make(InputEventKind::KeyUp);
    e.key = key;
    return e;
}
InputEvent InputEvent::PointerMove(Vec2 position) {
    InputEvent e = Make(InputEventKind::PointerMove);
    e.position = position;
    return e;
}
InputEvent InputEvent::PointerDown(int button) {
    InputEvent e = Make(InputEventKind::PointerDown);
    e.index = button;
    return e;
}
InputEvent InputEvent::PointerUp(int button) {
    InputEvent e = Make(InputEventKind::PointerUp);
    e.index = button;
    return e;
}
InputEvent InputEvent::TouchDown(std::int64_t finger, Vec2 position) {
    return MakeTouch(InputEventKind::TouchDown, finger, position);
}
InputEvent InputEvent::TouchMove(std::int64_t finger, Vec2 position) {
    return MakeTouch(InputEventKind::TouchMove, finger, position);
}
InputEvent InputEvent::TouchUp(std::int64_t finger, Vec2 position) {
    return MakeTouch(InputEventKind::TouchUp, finger, position);
}
InputEvent InputEvent::TouchCancel(std::int64_t finger, Vec2 position) {
    return MakeTouch(InputEventKind::TouchCancel, finger, position);
}
// The value is stored unchecked, but ParseEvent accepts only -1 to 1, so a caller must keep to
// that range for the event to survive a recording.
InputEvent InputEvent::Axis(std::string name, float value) {
    InputEvent e = Make(InputEventKind::AxisSet);
    e.name = std::move(name);
    e.value = value;
    return e;
}
// The direction lives in the kind alone. Spaces inside the name survive the text form; spaces at
// its ends do not, because Words::Rest trims them.
InputEvent InputEvent::Button(std::string name, bool down) {
    InputEvent e = Make(down ? InputEventKind::ButtonDown : InputEventKind::ButtonUp);
    e.name = std::move(name);
    return e;
}
// The parameter type is written engine::PadAxis because inside InputEvent the plain name means
// this function. `control` holds pad axes and pad buttons alike as an int, so it can only be read
// together with the kind.
InputEvent InputEvent::PadAxis(int pad, engine::PadAxis axis, float value) {
    InputEvent e = Make(InputEventKind::PadAxis);
    e.index = pad;
    e.control = static_cast<int>(axis);
    e.value = value;
    return e;
}
InputEvent InputEvent::PadButton(int pad, engine::PadButton button, bool down) {
    InputEvent e = Make(down ? InputEventKind::PadButtonDown : InputEventKind::PadButtonUp);
    e.index = pad;
    e.control = static_cast<int>(button);
    return e;
}

std::string FormatEvent(const InputEvent& e) {
    switch (e.kind) {
        case InputEventKind::KeyDown:
            return std::string("key down ") + KeyName(e.key);
        case InputEventKind::KeyUp:
            return std::string("key up ") + KeyName(e.key);
        case InputEventKind::PointerMove:
            return "pointer move " + Position(e.position);
        case InputEventKind::PointerDown:
            return "pointer down " + std::to_string(e.index);
        case InputEventKind::PointerUp:
            return "pointer up " + std::to_string(e.index);
        case InputEventKind::TouchDown:
            return "touch down " + Number(e.finger) + " " + Position(e.position);
        case InputEventKind::TouchMove:
            return "touch move " + Number(e.finger) + " " + Position(e.position);
        case InputEventKind::TouchUp:
            return "touch up " + Number(e.finger) + " " + Position(e.position);
        case InputEventKind::TouchCancel:
            return "touch cancel " + Number(e.finger) + " " + Position(e.position);
        case InputEventKind::AxisSet:
            return "axis " + Number(e.value) + " " + e.name;
        case InputEventKind::ButtonDown:
            return "button down " + e.name;
        case InputEventKind::ButtonUp:
            return "button up " + e.name;
        case InputEventKind::PadAxis:
            return "pad axis " + std::to_string(e.index) + " " + PadAxisName(e.control) + " " +
                   Number(e.value);
        case InputEventKind::PadButtonDown:
            return "pad down " + std::to_string(e.index) + " " + PadButtonName(e.control);
        case InputEventKind::PadButtonUp:
            return "pad up " + std::to_string(e.index) + " " + PadButtonName(e.control);
    }
    // Reached only by a kind outside the enumerators. ParseEvent refuses this text, since it has
    // no action word.
    return "?";
}

bool ParseEvent(std::string_view text, InputEvent& e, std::string& error) {
    // Words takes any text in `error` as a failure, so a message left from an earlier call would
    // make a good line fail. Resetting the event likewise keeps old fields out; after a failure it
    // may be partly filled and should not be used.
    error.clear();
    e = InputEvent();
    Words words(text, error);
    std::string_view device = words.Next("event");
    if (words.failed()) return false;
    if (device == "axis") {
        // The value comes first so that the name may hold spaces.
        e.kind = InputEventKind::AxisSet;
        e.value = ReadAxisValue(words, "axis value");
        e.name = words.Rest("axis name");
        // End() is not needed here, as the name has taken the rest of the line.
        return !words.failed();
    }
    std::string_view action = words.Next("action");
    if (words.failed()) return false;

    // The order of tests matters little between devices, but each condition that calls ReadDownUp
    // also sets the kind. For "touch move 3 10 20.5" the touch branch matches, then reads finger 3
    // and position (10, 20.5).
    if (device == "key" && ReadDownUp(action, InputEventKind::KeyDown, InputEventKind::KeyUp, e)) {
        ReadKey(words, e);
    } else if (device == "pointer" && action == "move") {
        e.kind = InputEventKind::PointerMove;
        e.position = ReadPosition(words);
    } else if (device == "pointer" &&
               ReadDownUp(action, InputEventKind::PointerDown, InputEventKind::PointerUp, e)) {
        ReadMouseButton(words, e);
    } else if (device == "touch" &&
               (action == "down" || action == "move" || action == "up" || action == "cancel")) {
        e.kind = action == "down"   ? InputEventKind::TouchDown
                 : action == "move" ? InputEventKind::TouchMove
                 : action == "up"   ? InputEventKind::TouchUp
                                    : InputEventKind::TouchCancel;
        e.finger = words.Integer("finger");
        e.position = ReadPosition(words);
    } else if (device == "button" &&
               ReadDownUp(action, InputEventKind::ButtonDown, InputEventKind::ButtonUp, e)) {
        e.name = words.Rest("button name");
    } else if (device == "pad" && action == "axis") {
        e.kind = InputEventKind::PadAxis;
        ReadPadSlot(words, e);
        std::string_view name = words.Next("pad axis");
        // After an earlier fault the name may be empty or beside the point, so it is not looked
        // up. An unknown name leaves -1 in `control`, and the noted fault makes the parse fail.
        if (!words.failed()) {
            std::optional<engine::PadAxis> axis = PadAxisFromName(name);
            if (!axis) words.Fail("unknown pad axis \"" + std::string(name) + "\"");
            e.control = axis ? static_cast<int>(*axis) : -1;
        }
        e.value = ReadAxisValue(words, "pad axis value");
    } else if (device == "pad" &&
               ReadDownUp(action, InputEventKind::PadButtonDown, InputEventKind::PadButtonUp, e)) {
        ReadPadSlot(words, e);
        std::string_view name = words.Next("pad button");
        if (!words.failed()) {
            std::optional<engine::PadButton> button = PadButtonFromName(name);
            if (!button) words.Fail("unknown pad button \"" + std::string(name) + "\"");
            e.control = button ? static_cast<int>(*button) : -1;
        }
    } else {
        words.Fail("unknown event \"" + std::string(device) + " " + std::string(action) + "\"");
    }
    // Runs after every branch that gets here, so no event can carry extra words; after a fault it
    // changes nothing.
    words.End();
    return !words.failed();
}

}  // namespace engine
