// The window layer: builds the form from its description, decodes messages into the form's events.

#include "runtime/Form.h"

#include <commctrl.h>

#include <utility>

#include "runtime/Dpi.h"
#include "runtime/ErrorReport.h"
#include "runtime/FormWindowStyle.h"
#include "runtime/PictureButton.h"
#include "runtime/SystemColors.h"

namespace {

constexpr wchar_t kFormClass[] = L"GromelLauncherForm";
constexpr int kPictureSizeAt96 = 32;
constexpr wchar_t kWindowFailed[] = L"The launcher's window could not be created.";

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;

ControlWindow* FindControl(FormState& form, UINT id) noexcept {
    for (std::size_t i = 0; i < form.controlCount; ++i) {
        if (form.controls[i].description->id == id) return &form.controls[i];
    }
    return nullptr;
}

bool IsPictureButton(const FormState& form, HWND hwnd) noexcept {
    for (std::size_t i = 0; i < form.controlCount; ++i) {
        const ControlWindow& c = form.controls[i];
        if (c.hwnd == hwnd) return c.description->kind == ControlKind::PictureButton;
    }
    return false;
}

// The button that Enter presses: the focused one, or else the form's default button.
UINT DefaultButtonId(const FormState& form) noexcept {
    const HWND focus = GetFocus();
    if (focus && IsPictureButton(form, focus)) return static_cast<UINT>(GetDlgCtrlID(focus));
    for (std::size_t i = 0; i < form.controlCount; ++i) {
        if (form.controls[i].description->isDefault) return form.controls[i].description->id;
    }
    return 0;
}

void RegisterFormClass(HINSTANCE hinst, const FormDescription& description) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = hinst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kFormClass;
    // Shared icons: the system frees them with the module.
    wc.hIcon = static_cast<HICON>(LoadImageW(hinst, MAKEINTRESOURCEW(description.iconId),
                                             IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    wc.hIconSm = static_cast<HICON>(LoadImageW(hinst, MAKEINTRESOURCEW(description.iconId),
                                               IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    // No background brush: WM_PAINT covers every pixel, so nothing is erased first.
    if (!RegisterClassExW(&wc)) throw Win32Error(kWindowFailed);
}

void CreateControls(FormState& form) {
    if (form.description->controlCount > kMaxControls) throw RunTimeError{kWindowFailed};
    const HWND parent = form.window.get();
    // Created in tab order: the dialog keys walk the controls in the order they were made.
    const TabOrder order = ControlsInTabOrder(*form.description);
    for (std::size_t i = 0; i < order.count; ++i) {
        const ControlDescription& c = *order.controls[i];
        const bool button = c.kind == ControlKind::PictureButton;
        const HWND hwnd = CreateWindowExW(
            button ? 0 : WS_EX_CLIENTEDGE, button ? L"BUTTON" : L"EDIT", c.text,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                (button ? BS_OWNERDRAW | BS_NOTIFY : ES_READONLY | ES_AUTOHSCROLL | ES_LEFT),
            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.id)), form.hinst,
            nullptr);
        if (!hwnd) throw Win32Error(kWindowFailed);
        form.controls[i].description = &c;
        form.controls[i].hwnd = hwnd;
        form.controlCount = i + 1;
    }
    if (form.controlCount) form.lastFocus = form.controls[0].hwnd;
}

void CreateToolTips(FormState& form) {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    const HWND parent = form.window.get();
    HWND hwndTip = nullptr;
    for (std::size_t i = 0; i < form.controlCount; ++i) {
        const ControlWindow& c = form.controls[i];
        if (!c.description->toolTip) continue;
        if (!hwndTip) {
            // Owned by the form, so it goes when the form goes.
            hwndTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
                                      form.hinst, nullptr);
            if (!hwndTip) throw Win32Error(kWindowFailed);
        }
        TOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = parent;
        tool.uId = reinterpret_cast<UINT_PTR>(c.hwnd);
        tool.lpszText = const_cast<LPWSTR>(c.description->toolTip);
        SendMessageW(hwndTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// Sizes everything from twips at the window's DPI; the artwork is scaled by the same factor.
void LayOut(FormState& form, int dpi) {
    form.dpi = dpi;
    // The controls let go of the old font before it is deleted.
    UniqueFont font = CreateInterfaceFont(dpi);
    form.picture = LoadBackgroundPicture(form.hinst, form.description->pictureId, dpi);
    const int pictureSize = ScaleForDpi(kPictureSizeAt96, dpi);
    for (std::size_t i = 0; i < form.controlCount; ++i) {
        ControlWindow& c = form.controls[i];
        const PixelRect r = ToPixels(c.description->place, dpi);
        SetWindowPos(c.hwnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        if (c.description->pictureId) {
            c.picture.reset(static_cast<HICON>(
                LoadImageW(form.hinst, MAKEINTRESOURCEW(c.description->pictureId), IMAGE_ICON,
                           pictureSize, pictureSize, 0)));
        }
        InvalidateRect(c.hwnd, nullptr, TRUE);
    }
    form.font = std::move(font);
    InvalidateRect(form.window.get(), nullptr, FALSE);
}

SIZE OuterSize(const FormState& form) noexcept {
    return WindowSizeForClient(TwipsToPixels(form.description->clientWidth, form.dpi),
                               TwipsToPixels(form.description->clientHeight, form.dpi), kFormStyle,
                               kFormExStyle, form.dpi);
}

// Moves the window's top-left corner to (x, y) and sizes it for its client area at form.dpi.
void PlaceWindow(FormState& form, int x, int y) noexcept {
    const HWND hwnd = form.window.get();
    SIZE size = OuterSize(form);
    SetWindowPos(hwnd, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the frame is not drawn at the new DPI yet (Wine keeps the old one), the computed
    // outer size misses; the client area is what must come out exact.
    RECT client{};
    GetClientRect(hwnd, &client);
    const int missingX = TwipsToPixels(form.description->clientWidth, form.dpi) - client.right;
    const int missingY = TwipsToPixels(form.description->clientHeight, form.dpi) - client.bottom;
    if (missingX || missingY) {
        size.cx += missingX;
        size.cy += missingY;
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
}

void CentreOnWorkArea(FormState& form) noexcept {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const SIZE size = OuterSize(form);
    PlaceWindow(form, work.left + (work.right - work.left - size.cx) / 2,
                work.top + (work.bottom - work.top - size.cy) / 2);
}

void Paint(FormState& form) {
    const PaintDC paint{form.window.get()};
    RECT client{};
    GetClientRect(form.window.get(), &client);
    const ColorValue back = form.description->backColor;
    UniqueBrush own;
    HBRUSH brush = nullptr;
    if (IsSystemColor(back)) {
        brush = GetSysColorBrush(SystemColorIndex(back));  // shared: never deleted
    } else {
        own.reset(CreateSolidBrush(ResolveColor(back)));
        brush = own.get();
    }
    DrawBackground(paint.get(), form.picture, client, brush);
}

void DrawItem(FormState& form, const DRAWITEMSTRUCT& item) noexcept {
    ControlWindow* c = FindControl(form, item.CtlID);
    if (!c || c->description->kind != ControlKind::PictureButton) return;
    const PictureButtonLook look{c->picture.get(), ScaleForDpi(kPictureSizeAt96, form.dpi),
                                 form.font.get(), form.dpi, DefaultButtonId(form) == item.CtlID};
    DrawPictureButton(item, look);
}

void RepaintPictureButtons(FormState& form) noexcept {
    for (std::size_t i = 0; i < form.controlCount; ++i) {
        if (form.controls[i].description->kind == ControlKind::PictureButton)
            InvalidateRect(form.controls[i].hwnd, nullptr, FALSE);
    }
}

void RaiseClick(FormState& form, UINT id) {
    const FormEvents& events = *form.events;
    for (std::size_t i = 0; i < events.clickCount; ++i) {
        if (events.clicks[i].controlId == id) {
            events.clicks[i].handler(form);
            return;
        }
    }
}

void OnCommand(FormState& form, UINT id, UINT code) {
    switch (code) {
    case BN_CLICKED: RaiseClick(form, id); break;
    case BN_SETFOCUS:
    case BN_KILLFOCUS:
    case EN_SETFOCUS:
    case EN_KILLFOCUS:
        // The default button's frame follows the focus.
        RepaintPictureButtons(form);
        break;
    }
}

// A close request of any kind; it is never refused once the handler lets it go.
void OnCloseRequest(FormState& form, UnloadMode mode) {
    bool cancel = false;
    if (form.events->queryUnload) form.events->queryUnload(form, cancel, mode);
    if (!cancel) DestroyWindow(form.window.get());
}

void OnActivate(FormState& form, WORD state) noexcept {
    if (state == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(form.window.get(), focus)) form.lastFocus = focus;
    } else if (form.lastFocus) {
        SetFocus(form.lastFocus);
    }
}

// The window has moved to a monitor of another DPI: the system suggests where it should stand.
void OnDpiChanged(FormState& form, int dpi, const RECT& suggested) {
    LayOut(form, dpi);
    PlaceWindow(form, suggested.left, suggested.top);
}

// Handlers are raised only while the program runs: not after it has been ended, and not
// once an error is on its way out.
bool RaisesEvents(const FormState& form) noexcept { return !form.ended && !form.pendingError; }

LRESULT Dispatch(FormState& form, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (RaisesEvents(form)) OnCommand(form, LOWORD(wp), HIWORD(wp));
        return 0;
    case WM_CLOSE:
        if (RaisesEvents(form)) OnCloseRequest(form, UnloadMode::FormControlMenu);
        return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
        if (wp && RaisesEvents(form)) OnCloseRequest(form, UnloadMode::AppWindows);
        return 0;
    case DM_GETDEFID: return MAKELRESULT(DefaultButtonId(form), DC_HASDEFID);
    case WM_ACTIVATE: OnActivate(form, LOWORD(wp)); return 0;
    case WM_SETFOCUS:
        if (form.lastFocus) SetFocus(form.lastFocus);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(form); return 0;
    case WM_DRAWITEM: DrawItem(form, *reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
    case WM_CTLCOLORSTATIC:
        // A read-only text field keeps the colours of an editable one.
        SetTextColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_DPICHANGED:
        OnDpiChanged(form, HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_DESTROY:
        form.ended = true;
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        // The system has destroyed the window; the owner must not do it again.
        (void)form.window.release();
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

FormState* StateOf(HWND hwnd, UINT msg, LPARAM lp) noexcept {
    if (msg == WM_NCCREATE) {
        auto* form = static_cast<FormState*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->window.reset(hwnd);
        return form;
    }
    return reinterpret_cast<FormState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Exceptions must not unwind through user32: the error is kept and the loop ends.
LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    FormState* form = StateOf(hwnd, msg, lp);
    if (!form) return DefWindowProcW(hwnd, msg, wp, lp);
    try {
        return Dispatch(*form, hwnd, msg, wp, lp);
    } catch (...) {
        if (!form->pendingError) form->pendingError = std::current_exception();
        PostQuitMessage(1);
        return 0;
    }
}

}  // namespace

void CreateForm(HINSTANCE hinst, FormState& form) {
    const FormDescription& description = *form.description;
    form.hinst = hinst;
    RegisterFormClass(hinst, description);
    if (!CreateWindowExW(kFormExStyle, kFormClass, description.caption, kFormStyle, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, hinst,
                         &form)) {
        throw Win32Error(kWindowFailed);
    }
    CreateControls(form);
    CreateToolTips(form);
    LayOut(form, DpiOfWindow(form.window.get()));
    CentreOnWorkArea(form);
}

void RaiseLoad(FormState& form) {
    if (form.events->load) form.events->load(form);
}

void ShowForm(FormState& form, int show) {
    ShowWindow(form.window.get(), show);
    UpdateWindow(form.window.get());
}

int RunMessageLoop(FormState& form) {
    MSG msg{};
    BOOL got = 0;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        // Tab, Enter, Space and the arrows, as in a dialog.
        if (form.window && IsDialogMessageW(form.window.get(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (form.pendingError) std::rethrow_exception(form.pendingError);
    if (got < 0) throw Win32Error(L"The launcher's messages could not be read.");
    return static_cast<int>(msg.wParam);
}

void EndProgram(FormState& form) noexcept {
    form.ended = true;
    PostQuitMessage(0);
}

HWND FormHandle(const FormState& form) noexcept { return form.window.get(); }
