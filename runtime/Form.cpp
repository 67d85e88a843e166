// The window layer: builds the form from its description, decodes messages into the form's events.

#include "runtime/Form.h"

#include "runtime/Dpi.h"
#include "runtime/ErrorReport.h"
#include "runtime/FormIcons.h"
#include "runtime/FormLayout.h"
#include "runtime/FormState.h"
#include "runtime/PictureButton.h"
#include "runtime/SystemColors.h"
#include "runtime/ToolTips.h"

namespace {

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
    // The focus alone has moved: the focus notifications repaint every picture button, as the
    // default button's frame moves with it, so a face drawn now would be drawn over at once.
    if (item.itemAction == ODA_FOCUS) return;
    const PictureButtonLook look{c->picture.get(), ScaleForDpi(kPictureSizeAt96, form.dpi),
                                 FontOf(form, *c), form.dpi, DefaultButtonId(form) == item.CtlID};
    DrawPictureButton(item, c->description->text, look);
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

// Handlers are raised only while the program runs: not after it has been ended, not once an
// error is on its way out, and not while its message box waits for the user.
bool RaisesEvents(const FormState& form) noexcept { return !form.ended; }

LRESULT Dispatch(FormState& form, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE:
        // Before the system measures the frame, so that it is drawn at the window's DPI, which
        // the layout's sizes assume.
        ScaleFrameWithDpi(hwnd);
        // And before it first places the window: what the system makes of the window's icons
        // (Wine, an icon of its X window) it then makes once, from these.
        GiveWindowIcons(form);
        break;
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
    case WM_GETDPISCALEDSIZE:
        // Asked before WM_DPICHANGED, so that the suggested rectangle has the layout's own size.
        NoteSizeQuery(form, static_cast<int>(wp));
        *reinterpret_cast<SIZE*>(lp) = WindowSizeAtDpi(form, static_cast<int>(wp));
        return TRUE;
    case WM_DPICHANGED:
        // The window has moved to a monitor of another DPI; the system suggests where it goes.
        // Not once the program is ending: the window is about to go, or waits disabled behind
        // the error's box, and the user could not be told of a layout that failed there.
        if (RaisesEvents(form)) LayOutAgain(form, HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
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

bool IsMouseMessage(UINT msg) noexcept { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

FormState* StateOf(HWND hwnd, UINT msg, LPARAM lp) noexcept {
    if (msg == WM_NCCREATE) {
        auto* form = static_cast<FormState*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->window.reset(hwnd);
        return form;
    }
    return reinterpret_cast<FormState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Exceptions must not unwind through user32: the error is kept and the loop ends. A form that
// has ended has its quit request already, or has its error's box up, which a quit request would
// close before it is read.
LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    FormState* form = StateOf(hwnd, msg, lp);
    if (!form) return DefWindowProcW(hwnd, msg, wp, lp);
    try {
        return Dispatch(*form, hwnd, msg, wp, lp);
    } catch (...) {
        if (!form->pendingError) form->pendingError = std::current_exception();
        if (!form->ended) {
            form->ended = true;
            PostQuitMessage(1);
        }
        return 0;
    }
}

}  // namespace

void CreateForm(HINSTANCE hinst, FormState& form) {
    form.hinst = hinst;
    // The pictures are loaded while the window and its controls are made and the load event's
    // effect is drawn: at the system DPI, which the window opens at unless per-monitor scaling
    // puts it on a monitor of another.
    form.pictureThread.Start(hinst, *form.description, SystemDpi());
    CreateFormWindow(form, FormProc);
    CreateControls(form);
}

void RaiseLoad(FormState& form) {
    if (form.events->load) form.events->load(form);
}

void ShowForm(FormState& form, int show) {
    FormPictures& pictures = form.pictureThread.Finish();
    if (form.pictureThread.Dpi() == form.dpi) {
        TakePictures(form, pictures);
    } else {
        // Loaded for a DPI the window does not have: let go now, before any more are loaded,
        // rather than kept for the form's life.
        pictures = FormPictures{};
        // The window opened at another DPI than the system's, and nothing has laid it out since;
        // else a load event that moved the window had it laid out again, pictures and all.
        if (!form.picture.rows.bytes) LoadPictures(form);
    }
    ShowWindow(form.window.get(), show);
    UpdateWindow(form.window.get());
}

int RunMessageLoop(FormState& form) {
    MSG msg{};
    BOOL got = 0;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        // Only the mouse shows a tooltip. Its tooltips are in place before the first mouse
        // message reaches a control, even one resting there as the window opens; until then
        // nothing of comctl32 delays the start, and a keyboard user never loads it.
        if (!form.toolTipsCreated && IsMouseMessage(msg.message)) {
            form.toolTipsCreated = true;
            CreateToolTips(form);
        }
        // Tab, Enter, Space and the arrows, as in a dialog.
        if (form.window && IsDialogMessageW(form.window.get(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (form.pendingError) std::rethrow_exception(form.pendingError);
    if (got < 0) throw Win32Error(L"The window's messages could not be read.");
    return static_cast<int>(msg.wParam);
}

void EndProgram(FormState& form) noexcept {
    form.ended = true;
    PostQuitMessage(0);
}

HWND FormHandle(const FormState& form) noexcept { return form.window.get(); }

ColorValue FormBackColor(const FormState& form) noexcept { return form.description->backColor; }
