// What a screen reader hears for a control: its accessible name and role, through the system's
// proxies.

#include "Commands.h"

#include <windows.h>

#include <oleacc.h>

#include "DriverError.h"
#include "Json.h"
#include "TopLevelWindow.h"

// Finds one control in the window with the given title, asks its accessible object for name and
// role, and returns both as a line of JSON. COM is started before the object is fetched and shut
// down only after it is released.
std::string AccessibleNameCommand(const Options& options, const Deadline&) {
    const HWND control = RequireControl(RequireWindow(options.title), options.args[0]);

    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        throw DriverError(1, "CoInitializeEx");
    IAccessible* accessible = nullptr;
    const HRESULT hr =
        AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void**>(&accessible));
    if (FAILED(hr) || !accessible) {
        CoUninitialize();
        throw DriverError(1, "AccessibleObjectFromWindow failed");
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    VARIANT role;
    VariantInit(&role);
    accessible->get_accName(self, &name);
    accessible->get_accRole(self, &role);
    // A control without a name gives an empty text. The view points into name, so the JSON is
    // built before SysFreeString.
    const std::wstring_view text = name ? std::wstring_view{name, SysStringLen(name)} : L"";
    // A role may also come as a string; that, or none, is given as -1.
    const Json json{{"name", JsonText(text)}, {"role", role.vt == VT_I4 ? role.lVal : -1}};
    SysFreeString(name);
    accessible->Release();
    CoUninitialize();
    return JsonLine(json);
}
