// Sizes and places from twips: the window, its controls, their fonts and pictures.

#include "runtime/FormLayout.h"

#include <algorithm>
#include <array>
#include <utility>

#include "runtime/Dpi.h"
#include "runtime/ErrorReport.h"
#include "runtime/FormIcons.h"
#include "runtime/FormWindowStyle.h"
#include "runtime/PictureButton.h"
#include "runtime/TextFit.h"
#include "runtime/core/Placement.h"

namespace {

constexpr wchar_t kFormClass[] = L"GromelForm";
constexpr wchar_t kWindowFailed[] = L"The window could not be created.";
// More changes than one move across monitors can bring, each from inside the one before.
constexpr std::size_t kMostMovesOfOneRun = 8;

void RegisterFormClass(HINSTANCE hinst, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = hinst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kFormClass;
    // No class icons: the window has its own, for its DPI.
    // No background brush: WM_PAINT covers every pixel, so nothing is erased first.
    if (!RegisterClassExW(&wc)) throw Win32Error(kWindowFailed);
}

int ClientWidth(const FormState& form) noexcept {
    return TwipsToPixels(form.description->clientWidth, form.dpi);
}
int ClientHeight(const FormState& form) noexcept {
    return TwipsToPixels(form.description->clientHeight, form.dpi);
}

SIZE OuterSize(const FormState& form) noexcept { return WindowSizeAtDpi(form, form.dpi); }

PixelRect FirstPlace(const FormState& form) noexcept {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const SIZE size = OuterSize(form);
    return PlaceOnWorkArea(PixelRect{work.left, work.top, work.right, work.bottom}, size.cx,
                           size.cy);
}

// Where the frame is not drawn at the window's DPI, the computed outer size misses; the client area
// is what must come out exact. Windows 8.1 and 10 up to 1511 draw a per-monitor (v1) window's frame
// at the system's metrics; 10 1607 does too unless the window asked in its WM_NCCREATE, as ours
// does; from 1703 (v2) it is drawn at the window's DPI. Wine keeps the system's metrics always.
void MakeClientAreaExact(FormState& form) noexcept {
    const HWND hwnd = form.window.get();
    RECT client{};
    GetClientRect(hwnd, &client);
    const int missingX = ClientWidth(form) - client.right;
    const int missingY = ClientHeight(form) - client.bottom;
    if (!missingX && !missingY) return;
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left + missingX,
                 outer.bottom - outer.top + missingY, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

void MoveWindowTo(FormState& form, int x, int y) noexcept {
    const SIZE size = OuterSize(form);
    SetWindowPos(form.window.get(), nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    MakeClientAreaExact(form);
}

bool TextFits(const FormState& form, const ControlWindow& c, HFONT font, HDC measuring) noexcept {
    if (c.description->kind == ControlKind::TextField)
        return TextFitsField(c.hwnd, c.description->text, measuring);
    RECT button{};
    GetClientRect(c.hwnd, &button);
    const PictureButtonLook look{nullptr, ScaleForDpi(kPictureSizeAt96, form.dpi), font, form.dpi,
                                 false};
    return CaptionFitsPictureButton(measuring, button, c.description->text, look);
}

void SetFont(HWND hwnd, HFONT font) noexcept {
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// The form's font where the control's text fits it, or the largest smaller size that does.
void FitFont(FormState& form, ControlWindow& c, HDC measuring) {
    SetFont(c.hwnd, form.font.get());
    c.ownFont.reset();
    if (TextFits(form, c, form.font.get(), measuring)) return;
    LOGFONTW smaller = InterfaceFont(form.dpi);
    smaller.lfHeight += smaller.lfHeight < 0 ? 1 : -1;
    c.ownFont = LargestFontThatFits(smaller, [&](HFONT font) {
        SetFont(c.hwnd, font);
        return TextFits(form, c, font, measuring);
    });
    // CreateFontIndirectW sets no error code: the system has no reason to give.
    if (!c.ownFont) throw RunTimeError{kWindowFailed};
}

void CreateInterfaceFont(FormState& form) {
    const LOGFONTW font = InterfaceFont(form.dpi);
    form.font.reset(CreateFontIndirectW(&font));
    if (!form.font) throw RunTimeError{kWindowFailed};  // with no error code, as above
}

// After the size query (per-monitor v2, Windows 10 1703 on), Windows frames the window at its new
// DPI as AdjustWindowRectExForDpi says and suggests the size we answered, so the client area comes
// out exact in the rectangle as given; where the frame is drawn otherwise (Wine keeps the
// system's), the client area is corrected, but only where the suggested size is ours: a rectangle
// of another size is the system's decision (clamped to the monitor, say), and it is kept. Without
// the query (v1: Windows 8.1, and 10 up to 1607), Windows suggests the old rectangle scaled by the
// change, frame and all, while the frame itself keeps the system's metrics on 8.1 and 10 up to
// 1511: kept as given, the client area would come out too large after a move to a higher DPI and
// too small after one to a lower there, and off by the scaled frame's rounding on 1607, which
// draws it at the new DPI as ours asks. So only its corner is taken, and the client area is given
// the layout's size.
void TakeSuggestedRectangle(FormState& form, const DpiMove& move) noexcept {
    const RECT& suggested = move.suggested;
    if (!move.sizeAsked) {
        MoveWindowTo(form, suggested.left, suggested.top);
        return;
    }
    const int width = suggested.right - suggested.left;
    const int height = suggested.bottom - suggested.top;
    SetWindowPos(form.window.get(), nullptr, suggested.left, suggested.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE own = OuterSize(form);
    if (width == own.cx && height == own.cy) MakeClientAreaExact(form);
}

// What a layout at a new DPI does with the window itself.
enum class WindowPlace { Suggested, Kept };

// One whole layout at the move's DPI: the window in the suggested rectangle, or left as it stands,
// then every control, font and picture.
void LayOutAt(FormState& form, const DpiMove& move, WindowPlace place) {
    const int dpi = move.dpi;
    form.dpi = dpi;
    // The controls let go of the old fonts before they are deleted.
    UniqueFont oldFont = std::move(form.font);
    CreateInterfaceFont(form);
    // Left as it stands, neither moved nor resized, the window gives the system no cause for
    // another change; its client area is then the one place where it need not have the layout's
    // exact size, and the controls keep their places from its top left.
    if (place == WindowPlace::Suggested) TakeSuggestedRectangle(form, move);
    const MemoryDC measuring{nullptr};
    for (std::size_t i = 0; i < form.controlCount; ++i) {
        ControlWindow& c = form.controls[i];
        const PixelRect r = ToPixels(c.description->place, dpi);
        SetWindowPos(c.hwnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        FitFont(form, c, measuring.get());
        InvalidateRect(c.hwnd, nullptr, TRUE);
    }
    LoadPictures(form);
    GiveWindowIcons(form);
    InvalidateRect(form.window.get(), nullptr, FALSE);
}

}  // namespace

void TakePictures(FormState& form, FormPictures& pictures) noexcept {
    form.picture = std::move(pictures.background);
    for (std::size_t i = 0; i < form.controlCount; ++i)
        form.controls[i].picture = std::move(pictures.icons[i]);
}

void LoadPictures(FormState& form) {
    FormPictures pictures;
    LoadFormPictures(form.hinst, *form.description, form.dpi, pictures);
    TakePictures(form, pictures);
}

void CreateFormWindow(FormState& form, WNDPROC proc) {
    RegisterFormClass(form.hinst, proc);
    // A window opens at the system DPI unless per-monitor scaling puts it on another.
    form.dpi = SystemDpi();
    // Before the window, which takes them as it is made (FormProc's WM_NCCREATE), as a class's
    // icons would be: it mostly opens at that DPI.
    form.icons = LoadWindowIcons(form.hinst, form.description->iconId, form.dpi);
    PixelRect place = FirstPlace(form);
    if (!CreateWindowExW(kFormExStyle, kFormClass, form.description->caption, kFormStyle,
                         place.left, place.top, place.Width(), place.Height(), nullptr, nullptr,
                         form.hinst, &form)) {
        throw Win32Error(kWindowFailed);
    }
    if (const int dpi = DpiOfWindow(form.window.get()); dpi != form.dpi) {
        form.dpi = dpi;
        place = FirstPlace(form);
        MoveWindowTo(form, place.left, place.top);
        GiveWindowIcons(form);
    } else {
        MakeClientAreaExact(form);
    }
}

void CreateControls(FormState& form) {
    if (form.description->controlCount > kMaxControls) throw RunTimeError{kWindowFailed};
    CreateInterfaceFont(form);
    const MemoryDC measuring{nullptr};
    // Created in tab order: the dialog keys walk the controls in the order they were made.
    const TabOrder order = ControlsInTabOrder(*form.description);
    for (std::size_t i = 0; i < order.count; ++i) {
        const ControlDescription& d = *order.controls[i];
        const bool button = d.kind == ControlKind::PictureButton;
        const PixelRect r = ToPixels(d.place, form.dpi);
        const HWND hwnd = CreateWindowExW(
            button ? 0 : WS_EX_CLIENTEDGE, button ? L"BUTTON" : L"EDIT", d.text,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                (button ? BS_OWNERDRAW | BS_NOTIFY : ES_READONLY | ES_AUTOHSCROLL | ES_LEFT),
            r.left, r.top, r.Width(), r.Height(), form.window.get(),
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(d.id)), form.hinst, nullptr);
        if (!hwnd) throw Win32Error(kWindowFailed);
        if (button) MakePictureButton(hwnd);
        ControlWindow& c = form.controls[i];
        c.description = &d;
        c.hwnd = hwnd;
        form.controlCount = i + 1;
        FitFont(form, c, measuring.get());
    }
    if (form.controlCount) form.lastFocus = form.controls[0].hwnd;
}

SIZE WindowSizeAtDpi(const FormState& form, int dpi) noexcept {
    return WindowSizeForClient(TwipsToPixels(form.description->clientWidth, dpi),
                               TwipsToPixels(form.description->clientHeight, dpi), kFormStyle,
                               kFormExStyle, dpi);
}

void NoteSizeQuery(FormState& form, int dpi) noexcept { form.dpiChange.askedDpi = dpi; }

void LayOutAgain(FormState& form, int dpi, const RECT& suggested) {
    DpiChange& change = form.dpiChange;
    const bool sizeAsked = change.askedDpi == dpi;
    change.askedDpi = 0;
    change.next = DpiMove{dpi, suggested, sizeAsked};
    change.pending = true;
    // Windows may send the next change from inside this one's SetWindowPos, where the window
    // crosses another monitor: it is only noted, and the layout under way takes it up after.
    if (change.layingOut) return;
    // A layout that fails ends the program, which takes no further change: the flag stays.
    change.layingOut = true;
    // Windows holds the window's DPI to be the last one it sent, so each change is laid out, the
    // last one last. But a window whose every layout puts it on the other of two monitors would be
    // sent one change after another for ever: once a change repeats one laid out already, or the
    // run has moved the window more often than any real move makes, the window is moved no more,
    // and each change from then on is laid out without touching the window. Nothing of such a
    // layout can make the system send another, so the run ends, laid out at the last DPI sent.
    std::array<DpiMove, kMostMovesOfOneRun> moves{};
    std::size_t moved = 0;
    bool stopped = false;
    while (change.pending) {
        change.pending = false;
        const DpiMove move = change.next;
        const auto movesEnd = moves.begin() + static_cast<std::ptrdiff_t>(moved);
        stopped = stopped || moved == moves.size() ||
                  std::find(moves.begin(), movesEnd, move) != movesEnd;
        if (!stopped) moves[moved++] = move;
        LayOutAt(form, move, stopped ? WindowPlace::Kept : WindowPlace::Suggested);
    }
    change.layingOut = false;
}

HFONT FontOf(const FormState& form, const ControlWindow& control) noexcept {
    return control.ownFont ? control.ownFont.get() : form.font.get();
}
