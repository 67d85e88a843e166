// The launcher window as designed: every position and size in twips, 15 to a pixel at 96 DPI.

#include "launcher/Form1Description.h"

#include <iterator>

#include "resources/resource.h"

namespace {

// COLOR_BTNTEXT: black in the standard scheme, but it follows the user's colours.
constexpr ColorValue kButtonTextColor = kSystemColorFlag | 18u;

// Listed by tab index: Command1 takes the focus when the window opens.
constexpr ControlDescription kForm1Controls[] = {
    {IDC_COMMAND1, ControlKind::PictureButton, 0, {1920, 5040, 1215, 1095},
     L"READY FOR ACTION", IDI_COMMAND1, nullptr, false},
    {IDC_TEXT1, ControlKind::TextField, 1, {1680, 6240, 4935, 285},
     L"   SELECT YOUR DIFFICULTY SETTING AND START ROCKIN !", 0, L"ROCKIN!", false},
    {IDC_COMMAND2, ControlKind::PictureButton, 2, {3600, 5040, 1215, 1095},
     L"LET'S KICK SOME ASS", IDI_COMMAND2, nullptr, false},
    {IDC_COMMAND3, ControlKind::PictureButton, 3, {5160, 5040, 1215, 1095},
     L"IMPOSSIBLE!", IDI_COMMAND3, nullptr, true},
};

static_assert(std::size(kForm1Controls) <= kMaxControls);

}  // namespace

const FormDescription kForm1 = {
    L"GROMEL: BY PELLITOR",
    8985,
    6675,
    kButtonTextColor,
    IDR_BACKGROUND,
    IDI_APP,
    kForm1Controls,
    std::size(kForm1Controls),
};
