// Builds and injects the INPUT records for clicks and keys, with short pauses between them
// so the launcher sees each step as a separate message, as it would from real hardware.

#include "SyntheticInput.h"

#include <memory>
#include <string>

#include "DriverError.h"

namespace {

constexpr DWORD kStepPauseMs = 30;
constexpr DWORD kSettlePauseMs = 100;  // after the pointer arrives and between keys

void Inject(INPUT input) {
    if (SendInput(1, &input, sizeof input) != 1) throw Win32Error("SendInput");
}

// Wine maps an absolute coordinate to (value * size) >> 16, so the value is rounded up;
// rounding down would land one pixel short of most targets.
LONG Normalise(int offset, int size) {
    return static_cast<LONG>((static_cast<long long>(offset) * 65536 + size - 1) / size);
}

// Every mouse event carries the position, not only the first move. Shortly after a
// process's first synthetic move, Wine's X11 desktop puts the cursor back where the X
// pointer was, so a bare button event would land at the previous click's point.
INPUT MouseInput(DWORD buttonFlags, LONG dx, LONG dy) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.dwFlags =
        MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | buttonFlags;
    return input;
}

INPUT KeyInput(WORD vk, bool extended, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0u) | (up ? KEYEVENTF_KEYUP : 0u);
    return input;
}

// A key held for the life of the object. The key-up also runs when a later step fails,
// so no key stays down in the desktop's key state for the next test.
class HeldKey {
public:
    HeldKey(WORD vk, bool extended) : vk_(vk), extended_(extended) {
        Inject(KeyInput(vk_, extended_, false));
        Sleep(kStepPauseMs);
    }
    ~HeldKey() {
        INPUT input = KeyInput(vk_, extended_, true);
        SendInput(1, &input, sizeof input);
        Sleep(kStepPauseMs);
    }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

    // Another key-down while held: the launcher sees it as auto-repeat.
    void Repeat() const {
        Inject(KeyInput(vk_, extended_, false));
        Sleep(kStepPauseMs);
    }

private:
    WORD vk_;
    bool extended_;
};

struct KeyName {
    const wchar_t* name;
    WORD vk;
    bool extended;
};

constexpr KeyName kKeys[] = {
    {L"TAB", VK_TAB, false},       {L"RETURN", VK_RETURN, false}, {L"SPACE", VK_SPACE, false},
    {L"ESCAPE", VK_ESCAPE, false}, {L"F4", VK_F4, false},         {L"LEFT", VK_LEFT, true},
    {L"RIGHT", VK_RIGHT, true},    {L"UP", VK_UP, true},          {L"DOWN", VK_DOWN, true},
};

constexpr KeyName kModifiers[] = {
    {L"SHIFT", VK_SHIFT, false}, {L"CTRL", VK_CONTROL, false}, {L"ALT", VK_MENU, false}};

template <std::size_t N>
const KeyName* Lookup(const KeyName (&table)[N], std::wstring_view name) {
    for (const KeyName& key : table) {
        if (CompareStringOrdinal(name.data(), static_cast<int>(name.size()), key.name, -1, TRUE) ==
            CSTR_EQUAL)
            return &key;
    }
    return nullptr;
}

// The absolute position of a screen point in SendInput's units.
POINT Absolute(POINT point) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0 || point.x < left || point.y < top || point.x >= left + width ||
        point.y >= top + height)
        throw DriverError(kExitFailure, "point (" + std::to_string(point.x) + ", " +
                                            std::to_string(point.y) + ") is off the screen");
    return POINT{Normalise(point.x - left, width), Normalise(point.y - top, height)};
}

}  // namespace

void MoveTo(POINT point, const Deadline& deadline) {
    const POINT at = Absolute(point);
    const POINT beside = Absolute(POINT{point.x > 0 ? point.x - 1 : point.x + 1, point.y});
    for (;;) {
        Inject(MouseInput(0, at.x, at.y));
        // Under Wine a program that ends right after its move can leave the display's pointer
        // where it was, and Wine answers where the pointer is from the input it was given for a
        // tenth of a second, from the display only after that: the pointer is asked once that
        // has passed, and moved again until the display has it there.
        Sleep(kSettlePauseMs + kStepPauseMs);
        POINT now{};
        if (GetCursorPos(&now) && now.x == point.x && now.y == point.y) return;
        if (deadline.Passed())
            throw DriverError(kExitTimeout, "the pointer stays at " + std::to_string(now.x) + ", " +
                                                std::to_string(now.y));
        // A move to where the system already has it moves nothing: by way of the next pixel.
        Inject(MouseInput(0, beside.x, beside.y));
        Sleep(kStepPauseMs);
    }
}

void ClickAt(POINT point, bool doubleClick, const Deadline& deadline) {
    MoveTo(point, deadline);
    const POINT at = Absolute(point);
    const LONG dx = at.x, dy = at.y;
    for (int click = 0; click < (doubleClick ? 2 : 1); ++click) {
        Inject(MouseInput(MOUSEEVENTF_LEFTDOWN, dx, dy));
        Sleep(kStepPauseMs);
        Inject(MouseInput(MOUSEEVENTF_LEFTUP, dx, dy));
        Sleep(kStepPauseMs);
    }
}

KeyChord ParseKeyChord(std::wstring_view name) {
    KeyChord chord{{}, 0, false};
    std::wstring_view rest = name;
    for (std::size_t plus = 0; (plus = rest.find(L'+')) != std::wstring_view::npos;
         rest.remove_prefix(plus + 1)) {
        const KeyName* modifier = Lookup(kModifiers, rest.substr(0, plus));
        if (!modifier) throw DriverError(kExitFailure, "unknown modifier in key " + Utf8(name));
        chord.modifiers.push_back(modifier->vk);
    }
    const KeyName* key = Lookup(kKeys, rest);
    if (!key) throw DriverError(kExitFailure, "unknown key " + Utf8(name));
    chord.key = key->vk;
    chord.extended = key->extended;
    return chord;
}

void PressChord(const KeyChord& chord, int repeat) {
    std::vector<std::unique_ptr<HeldKey>> modifiers;
    for (WORD vk : chord.modifiers) modifiers.push_back(std::make_unique<HeldKey>(vk, false));
    {
        const HeldKey key{chord.key, chord.extended};
        for (int i = 1; i < repeat; ++i) key.Repeat();
    }
    // Released last-pressed first, as fingers would; a vector does not promise that order.
    while (!modifiers.empty()) modifiers.pop_back();
    Sleep(kSettlePauseMs);
}

void SendBurst(const std::vector<InputStep>& steps) {
    std::vector<INPUT> inputs;
    for (const InputStep& step : steps) {
        if (step.isClick) {
            const POINT at = Absolute(step.point);
            inputs.push_back(MouseInput(0, at.x, at.y));
            inputs.push_back(MouseInput(MOUSEEVENTF_LEFTDOWN, at.x, at.y));
            inputs.push_back(MouseInput(MOUSEEVENTF_LEFTUP, at.x, at.y));
            continue;
        }
        const KeyChord& chord = step.chord;
        for (WORD vk : chord.modifiers) inputs.push_back(KeyInput(vk, false, false));
        inputs.push_back(KeyInput(chord.key, chord.extended, false));
        inputs.push_back(KeyInput(chord.key, chord.extended, true));
        for (auto vk = chord.modifiers.rbegin(); vk != chord.modifiers.rend(); ++vk)
            inputs.push_back(KeyInput(*vk, false, true));
    }
    const auto count = static_cast<UINT>(inputs.size());
    if (SendInput(count, inputs.data(), sizeof(INPUT)) != count) throw Win32Error("SendInput");
}
