// failing-load: the launcher's form with a load handler that fails as the launcher's own can,
// with the effect's overflow error, so that a test sees what the runtime then does.

#include <windows.h>

#include "effects/modExplode.h"
#include "launcher/Form1Description.h"
#include "runtime/FormProgram.h"

namespace {

void Form_Load(FormState& form) {
    // Far beyond the 16-bit screen coordinates that the effect's frames can reach.
    SetWindowPos(FormHandle(form), nullptr, 40000, 40000, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ExplodeEffect(EffectWindow{FormHandle(form), FormBackColor(form)}, kEffectSteps);
}

const FormEvents kFailingLoadEvents = {Form_Load, nullptr, nullptr, 0};

}  // namespace

int WINAPI wWinMain(HINSTANCE hinst, HINSTANCE, PWSTR, int show) {
    return RunFormProgram(hinst, show, kForm1, kFailingLoadEvents);
}
