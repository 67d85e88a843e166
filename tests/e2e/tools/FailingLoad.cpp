// failing-load [LEFT TOP WIDTH HEIGHT]: the launcher's form with a load handler that fails as the
// launcher's own can, with the effect's overflow error, so that a test sees what the effect and
// the runtime then do. Given a rectangle, it puts the window there, and the effect overflows
// where its frames pass the 16-bit range; else far beyond it, before the first frame.
//
// failing-load click: the form loads and shows as the launcher's does; a click on its first button
// ends the program, then fails, as a handler would whose last step runs after it has ended the
// program.

#include <windows.h>

#include <cwchar>

#include "effects/modExplode.h"
#include "launcher/core/Form1Description.h"
#include "runtime/FormProgram.h"
#include "runtime/core/RunTimeError.h"

namespace {

// Read once from the command line, before the form is made; empty for the far place. The load
// handler is handed only the form, so it lives here.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
RECT place{};

void Form_Load(FormState& form) {
    const HWND hwnd = FormHandle(form);
    if (IsRectEmpty(&place))
        SetWindowPos(hwnd, nullptr, 40000, 40000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(hwnd, nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ExplodeEffect(EffectWindow{hwnd, FormBackColor(form)}, kEffectSteps);
}

const FormEvents kFailingLoadEvents = {Form_Load, nullptr, nullptr, 0};

void FirstButton_Click(FormState& form) {
    EndProgram(form);
    throw RunTimeError{L"The click failed after it had ended the program."};
}

// The first button in the form's tab order.
std::uint16_t FirstButtonId() noexcept {
    const TabOrder order = ControlsInTabOrder(kForm1);
    for (std::size_t i = 0; i < order.count; ++i) {
        if (order.controls[i]->kind == ControlKind::PictureButton) return order.controls[i]->id;
    }
    return 0;
}

const ClickEvent kFailingClicks[] = {{FirstButtonId(), FirstButton_Click}};
const FormEvents kFailingClickEvents = {nullptr, nullptr, kFailingClicks, 1};

}  // namespace

int WINAPI wWinMain(HINSTANCE hinst, HINSTANCE, PWSTR args, int show) {
    if (std::wcscmp(args, L"click") == 0)
        return RunFormProgram(hinst, show, kForm1, kFailingClickEvents);
    int left = 0, top = 0, width = 0, height = 0;
    const int given = std::swscanf(args, L"%d %d %d %d", &left, &top, &width, &height);
    if (given == 4)
        place = RECT{left, top, left + width, top + height};
    else if (given > 0)
        return 2;
    return RunFormProgram(hinst, show, kForm1, kFailingLoadEvents);
}
